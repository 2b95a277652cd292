#pragma once

#include "common/widgets/ListScreenFrame.h"

#include <functional>
#include <QDateTime>
#include <QList>
#include <QString>

class QCheckBox;
class QMenu;
class QTimer;

namespace tandrel {

class clsWorkRequest;

// The state of a row of the open work order list. The grid keeps it with
// the row and colours the row from it (WorkOrderStateColors); the status
// panel, the right-click menu and the bulk actions read it, never the colour.
enum WorkOrderRowState : int {
    kWoNoState = 0, // a row added since the last fill
    kWoAssigned = 1,
    kWoUnassigned = 2,
    kWoReopened = 3,
    kWoDeleted = 4,
    kWoClosed = 5,
    kWoHidden = 6,
};

// The state from the row's key cells: the assignment, then the status (R, D,
// C), then the hidden flag, each later rule winning.
WorkOrderRowState WorkOrderStateOf(QStringView assignTo, QStringView status, QStringView hidden);
// The one table of the states' colours (0x00BBGGRR, system colours
// 0x800000nn) and the status panel's texts.
QList<std::pair<int, OleColor>> WorkOrderStateColors();
QString WorkOrderStatusText(int state);

// Which items of the main window's popup menu the selected rows allow.
struct WorkOrderMenuItems {
    bool assign = false;
    bool close = false;
    bool reopen = false;
    bool hide = false;
    bool unhide = false;
    bool operator==(const WorkOrderMenuItems&) const = default;
};
WorkOrderMenuItems WorkOrderMenuRules(const QList<int>& selectedStates);

// The screen values of the open work order list on the list-screen frame.
ListScreenValues OpenWorkOrderListValues();

// The Open Work Orders screen: the first window after logon. Its list is the
// frame's, with a numbering column, row states and their colours, list-box
// selection, heading sort, per-user widths and the right-click menu; the
// window adds its filter description, its status panel, the new-work-order
// watch and what it keeps per user. The Details tab is empty for now.
class frmOpenWorkOrdersList : public ListScreenFrame {
    Q_OBJECT
public:
    explicit frmOpenWorkOrdersList(QWidget* parent = nullptr);
    ~frmOpenWorkOrdersList() override;

    void Form_Load() override;
    void Form_Unload() override;

    // Puts a newly added work order at the top of the list, with neither a
    // state nor a row number until the next fill.
    void InsertWorkOrderRow(const clsWorkRequest& record);

    // ---- the new-work-order watch ----
    // The timers' handlers: at most one count every 10 seconds; the caption
    // flashes until the list is filled again.
    void tmrCheck_Timer();
    void tmrFlashCaption_Timer();
    QTimer* tmrCheck() const { return tmrCheck_; }
    bool countPaused() const { return countPaused_; }
    QTimer* tmrFlashCaption() const { return tmrFlashCaption_; }
    bool listRefreshed() const { return listRefreshed_; }
    // The watch's clock (the current time by default).
    void setClock(std::function<QDateTime()> now) { now_ = std::move(now); }

    static inline const QString kOpenCaption = QStringLiteral("Open Work Orders");
    static inline const QString kNoticeCaption =
        QStringLiteral("Open Work Orders  ** New Work Orders Loaded (Refresh your results) ** ");

    // ---- what opening read ----
    // The detail field groups that the "Option"/"Hide ..." settings hide:
    // "WorkClass", "Utility", "Priority", "WorkGroup".
    const QStringList& hiddenFieldGroups() const { return hiddenGroups_; }
    // The completion date fields show only at the location whose code is
    // the setting "Option"/"Completion Fields Location" (empty: nowhere).
    bool completionFieldsShown() const { return completionShown_; }
    QCheckBox* chkPrint() const { return chkPrint_; }

protected:
    bool ScreenBusy() const override;
    void FillStarting() override;
    void PrepareScreen() override;
    QString FilterCaption() const override;
    TextCollection FetchListRows(const ListQuery& query) override;
    int ListRowState(int row) const override;
    void ListSelectionChanged(bool hasSelection) override;
    void ListContextMenu(const QPoint& globalPos) override;
    bool RunFilterDialog() override;
    void RunScreenCommand(const QString& commandKey) override;

private:
    QMenu* popupMenu() const;

    QCheckBox* chkPrint_ = nullptr;
    QTimer* tmrCheck_ = nullptr;
    QTimer* tmrFlashCaption_ = nullptr;
    std::function<QDateTime()> now_;
    QDateTime lastCheck_;
    bool listRefreshed_ = true;
    bool checking_ = false;
    bool countFailureShown_ = false;
    // A count failed: the watch waits for the next fill of the list, so that
    // a lost connection is reported once, not at every check.
    bool countPaused_ = false;
    bool flashing_ = false;
    QStringList hiddenGroups_;
    bool completionShown_ = false;
};

// Registers the subsystem's windows with the child-window manager.
void RegisterWorkOrderWindows();

} // namespace tandrel
