#pragma once

#include "FieldChooser.h"

#include <QtGlobal>

namespace tandrel {

// "Sort Order": the fields by which a list window sorts its rows, each
// ascending or descending. Writes the screen's Sort Order (see
// modListLayout.h) on OK, nothing on Cancel. Of a row's two boxes at most one
// is ticked; a row with neither sorts ascending.
//
// A list window's sort command:
//     frmSort chooser(this);
//     bool ok = false;
//     chooser.GetSortOrder(3, ok);
//     if (ok) ... refill the list
class frmSort : public FieldChooser {
    Q_OBJECT
public:
    explicit frmSort(QWidget* parent = nullptr);

    // Shows the chooser for a list screen (1 to 10) modally and returns when
    // it closes; ok is true when the user confirmed with OK and Sort Order
    // was written, false when the user cancelled and nothing was.
    void GetSortOrder(qint32 screen, bool& ok);

    // The Selected grid's columns.
    static constexpr int kFieldCol = 0;   // the field name, hidden
    static constexpr int kCaptionCol = 1; // "Field"
    static constexpr int kAscCol = 2;     // check box
    static constexpr int kDescCol = 3;    // check box

private:
    void SetUpTarget() override;
    void LoadSelected() override;
    void AppendAdded(const QString& field, const QString& caption) override;
    void Save() override;

    void AppendSelected(const QString& field, const QString& caption, bool ascending, bool descending);
    void AfterEdit(int row, int col);
};

} // namespace tandrel
