#pragma once

#include "FieldChooser.h"

#include <QtGlobal>

class QAction;
class QMenu;
class QPoint;

namespace tandrel {

// "Columns": which fields a list window shows, in which order and alignment,
// and how many leading ones stay frozen when the list scrolls sideways.
// Writes the screen's Columns, Column Names and Frozen Columns (see
// modListLayout.h) on OK, nothing on Cancel. Frozen rows show red; the
// Selected grid's popup menu freezes the rows down to the current one or
// clears the marks.
//
// A list window's column command:
//     frmColumns chooser(this);
//     bool ok = false;
//     chooser.GetColumns(3, ok);
//     if (ok) ... re-read the section and refill the list
class frmColumns : public FieldChooser {
    Q_OBJECT
public:
    explicit frmColumns(QWidget* parent = nullptr);

    // Shows the chooser for a list screen (1 to 10) modally and returns when
    // it closes; ok is true when the user confirmed with OK and the three
    // values were written, false when the user cancelled and nothing was.
    void GetColumns(qint32 screen, bool& ok);

    // The Selected grid's columns.
    static constexpr int kFieldCol = 0;     // the field name, hidden
    static constexpr int kCaptionCol = 1;   // "Field"
    static constexpr int kAlignmentCol = 2; // "Left", "Center" or "Right"

    QMenu* mnuColumns() const { return mnuColumns_; }
    QAction* mnuFreeze() const { return mnuFreeze_; }
    QAction* mnuClear() const { return mnuClear_; }

    // The popup menu's commands: mark the Selected rows from the first down
    // to the current one frozen (every other row unmarked), or unmark all.
    void Freeze();
    void ClearFrozen();
    bool IsFrozen(int row) const;

private:
    void SetUpTarget() override;
    void LoadSelected() override;
    void AppendAdded(const QString& field, const QString& caption) override;
    void Save() override;

    int AppendSelected(const QString& field, const QString& caption, const QString& alignment);
    void MarkFrozen(int row, bool frozen);
    void OpenPopup(Qt::MouseButton button, int x, int y);

    QMenu* mnuColumns_;
    QAction* mnuFreeze_;
    QAction* mnuClear_;
};

} // namespace tandrel
