#pragma once

#include <QDialog>
#include <QString>

class QLabel;
class QPushButton;

namespace tandrel {

class DataGrid;

// What the column chooser and the sort-order chooser share: the fields the
// screen's table offers on the left (flxSource), the chosen ones on the right
// (flxTarget), the buttons that move fields between and within them, and OK
// and Cancel. Each grid's column 0 holds the field name, hidden; column 1 the
// caption. The dialog lives for one choice: it is built, filled, shown
// modally and closed by OK or Cancel; closing it otherwise counts as Cancel.
class FieldChooser : public QDialog {
    Q_OBJECT
public:
    DataGrid* flxSource() const { return flxSource_; }
    DataGrid* flxTarget() const { return flxTarget_; }
    QPushButton* cmdAdd() const { return cmdAdd_; }
    QPushButton* cmdRemove() const { return cmdRemove_; }
    QPushButton* cmdUp() const { return cmdUp_; }
    QPushButton* cmdDown() const { return cmdDown_; }
    QPushButton* cmdOK() const { return cmdOK_; }
    QPushButton* cmdCancel() const { return cmdCancel_; }

    // The INI section of the screen being configured (empty for an unknown
    // screen) and whether the user confirmed with OK.
    const QString& section() const { return section_; }
    bool confirmed() const { return confirmed_; }

    // The steps behind the buttons and double clicks.
    void Add();    // the current Available field to the end of the Selected ones
    void Remove(); // the current Selected field to the end of the Available ones
    void MoveUp();
    void MoveDown();
    void OK();     // writes the choice and closes
    void Cancel(); // closes, writing nothing

    void reject() override; // Escape and the close box

protected:
    FieldChooser(QWidget* parent, const QString& objectName, const QString& caption);

    // Fills both grids for the screen and shows the dialog modally; true
    // when the user confirmed.
    bool Run(int screen);

    // Sets up flxTarget's columns (after the field name and caption).
    virtual void SetUpTarget() = 0;
    // Fills flxTarget from the screen's stored value, taking each placed
    // field out of flxSource.
    virtual void LoadSelected() = 0;
    // Appends a field that the user added.
    virtual void AppendAdded(const QString& field, const QString& caption) = 0;
    // Writes the Selected fields into the screen's section.
    virtual void Save() = 0;

    // The Available row whose field name equals the name, ignoring case,
    // searched from the first row down or from the last up; -1 when none.
    int FindAvailable(const QString& field, bool fromLast) const;
    // Appends a row to a grid, one cell per text; returns its row.
    static int AppendRow(DataGrid* grid, const QStringList& cells);
    // Column widths to the contents plus a small margin.
    static void FitColumns(DataGrid* grid);
    // The items of a stored list: split at each ",", the rest trimmed.
    static QStringList SplitItems(const QString& stored);
    // The number of Selected fields.
    int SelectedCount() const;
    // One header row, no fixed column, the columns of the format with the
    // first (the field name) hidden, whole rows selected, a bold header.
    static void SetUpGrid(DataGrid* grid, const QString& format);

    DataGrid* flxSource_;
    DataGrid* flxTarget_;
    QString section_;
    bool confirmed_ = false;

private:
    void FillSource(const QString& table);

    QLabel* lblSource_;
    QLabel* lblTarget_;
    QPushButton* cmdAdd_;
    QPushButton* cmdRemove_;
    QPushButton* cmdUp_;
    QPushButton* cmdDown_;
    QPushButton* cmdOK_;
    QPushButton* cmdCancel_;
};

} // namespace tandrel
