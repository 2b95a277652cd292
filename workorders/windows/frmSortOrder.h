#pragma once

#include <QDialog>
#include <QList>
#include <QString>
#include <QStringList>

class QLabel;
class QPushButton;

namespace tandrel {

class DataGrid;

// One field of a stored sort order and its direction ("ascending",
// "descending", or empty when the text gave none).
struct SortOrderField {
    QString field;
    QString direction;
    bool operator==(const SortOrderField&) const = default;
};

// The stored text "Field,direction,Field,direction" read into its pairs: the
// text up to each comma is a field and the text up to the next comma its
// direction; a last direction without a comma after it is trimmed; a last
// field without a comma after it, when not blank, has no direction. Nothing
// is checked against the fields offered.
QList<SortOrderField> ParseSortOrder(const QString& stored);
// The pairs joined back: field, comma, direction, the pairs joined by commas;
// none gives an empty text.
QString JoinSortOrder(const QList<SortOrderField>& fields);

// "Sort": the fields, each ascending or descending, by which the PM list
// sorts its PMs due. The choice is kept in the per-user INI file, section
// "Sort Order", key "PM". Its caller:
//     frmSortOrder dialog;
//     dialog.Display(1);
//     if (dialog.RefreshList()) ... search again
// OK and Cancel only hide the dialog, so that RefreshList can still be read.
class frmSortOrder : public QDialog {
    Q_OBJECT
public:
    explicit frmSortOrder(QWidget* parent = nullptr);

    // Kind 1 (the PM list) is the only kind: fills both grids from the stored
    // text and shows the dialog modally; returns when it is hidden.
    void Display(int kind);
    // True when the user saved the sort order and asked for the list to be
    // refreshed.
    bool RefreshList() const { return refresh_; }

    // The steps behind the buttons and double clicks.
    void AddItem();    // the current available field to the end of the sort fields
    void RemoveItem(); // the current sort field to the end of the available fields
    void MoveUp();
    void MoveDown();
    void OK();
    void Cancel();

    // The fields offered for the PM list, in the order offered.
    static const QStringList& PmFields();

    // What Display fills the grids from, without showing the dialog.
    void Fill(int kind);

    DataGrid* vsfSource() const { return vsfSource_; }
    DataGrid* vsfTarget() const { return vsfTarget_; }
    QPushButton* cmdAddItem() const { return cmdAddItem_; }
    QPushButton* cmdRemoveItem() const { return cmdRemoveItem_; }
    QPushButton* cmdUp() const { return cmdUp_; }
    QPushButton* cmdDown() const { return cmdDown_; }
    QPushButton* cmdOK() const { return cmdOK_; }
    QPushButton* cmdCancel() const { return cmdCancel_; }
    int kind() const { return kind_; }

    static constexpr int kFieldCol = 0;
    static constexpr int kDirectionCol = 1;

private:
    // The current row of the grid when it is a data row and is selected;
    // -1 otherwise.
    static int ActingRow(const DataGrid* grid);
    // Removes a row; the row at its place becomes current, or the one above
    // when it was the last.
    static void RemoveRow(DataGrid* grid, int row);
    static int AppendRow(DataGrid* grid, const QStringList& cells);
    void SwapWith(int row, int other);

    int kind_ = 0;
    bool refresh_ = false;
    QLabel* lblSource_;
    QLabel* lblTarget_;
    DataGrid* vsfSource_;
    DataGrid* vsfTarget_;
    QPushButton* cmdAddItem_;
    QPushButton* cmdRemoveItem_;
    QPushButton* cmdUp_;
    QPushButton* cmdDown_;
    QPushButton* cmdOK_;
    QPushButton* cmdCancel_;
};

} // namespace tandrel
