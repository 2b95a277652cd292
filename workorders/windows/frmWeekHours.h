#pragma once

#include "workorders/modWeekHours.h"

#include "common/PromptService.h"

#include <QDate>
#include <QDialog>
#include <QString>

class QLabel;
class QProgressBar;

namespace tandrel {

class DataGrid;
class KeyedStatusBar;
class KeyedToolBar;
class KeyPreview;
class MonthView;

// The window of one week of labour hours at the current major location: one
// grid row per employee or cost centre, one column per day from Sunday to
// Saturday. A changed day cell is marked until it is saved; Save writes each
// marked cell on its own, with the change token the week was read with, so
// that hours another user saved meanwhile are never written over.
//
// The time sheet and the cost-centre hours are this window, each with its
// own row of WeekHoursKind and its own record class.
class frmWeekHours : public QDialog {
    Q_OBJECT
public:
    // Back colours that carry the cells' state.
    static constexpr quint32 kChangedColor = 0x80FFFF;
    static constexpr quint32 kSelectedDayColor = 0x80C0FF;

    // What sets the two windows apart.
    struct WeekHoursKind {
        QString formName;
        QString caption;
        // While a cell is being edited: true refuses the commands with a
        // notice, false commits the edit first.
        bool refuseWhileEditing;
        bool hasWeekLabel;
        // The main window's image that the window takes as its icon; empty
        // for the window's own.
        QString iconKey;
        // The month view's two display options that Display sets.
        bool gridLines;
        bool todayMarked;
    };

    // Shows the week of today, modally; returns when the window has closed.
    void Display();

    // Closing asks before unsaved hours are dropped; any answer but Yes keeps
    // the window open.
    void reject() override;

    DataGrid* flxList() const { return flxList_; }
    MonthView* mvwTimeSheet() const { return mvwTimeSheet_; }
    KeyedToolBar* tlbTimeSheet() const { return tlbTimeSheet_; }
    QProgressBar* pbTimeSheet() const { return pbTimeSheet_; }
    KeyedStatusBar* sbTimesheet() const { return sbTimesheet_; }
    // Null for a window without a week label.
    QLabel* lblWeek() const { return lblWeek_; }
    bool saveEnabled() const;

protected:
    frmWeekHours(WeekHoursKind kind, QWidget* parent);

    // The week of a date ("mm/dd/yyyy") with its day tokens.
    virtual weekhours::WeekList ReadWeek(const QString& workDate) = 0;
    // Writes one day of the row key; token holds the day's token as read and
    // receives the new one.
    virtual weekhours::SaveOutcome SaveDay(const QString& key, const QString& workDate, const QString& hours,
                                           QString* token) = 0;

private:
    void ResetWeekGrid();
    void FillWeekGrid(const QString& workDate);
    void SetSaveEnabled(bool enabled);
    MsgResult ConfirmDiscardChanges();
    void DoWeekCommand(const QString& command);
    bool SaveChangedCells();
    // True when the date is not in the week shown (the caller reloads).
    bool HighlightDayColumn(const QDate& day);

    void beforeDateChange(const QDate& oldDate, const QDate& newDate, bool& cancel);
    void ShowWeekLabel(const QDate& day);
    QDate dayOfColumn(int col) const;
    // Lets the window repaint without taking the user's input meanwhile.
    void Repaint();

    WeekHoursKind kind_;
    bool displaying_ = false;
    bool saving_ = false;

    KeyedToolBar* tlbTimeSheet_;
    MonthView* mvwTimeSheet_;
    QLabel* lblWeek_ = nullptr;
    DataGrid* flxList_;
    QProgressBar* pbTimeSheet_;
    KeyedStatusBar* sbTimesheet_;
    KeyPreview* keyPreview_;
};

} // namespace tandrel
