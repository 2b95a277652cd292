#pragma once

#include <functional>
#include <optional>
#include <QDialog>
#include <QList>
#include <QString>
#include <QStringList>
#include <vector>

#include "common/TextCollection.h"

class QLineEdit;
class QPushButton;

namespace tandrel {

class CodeCombo;
class DataGrid;
class DateEdit;

// The frame of the three pick lists: search fields (text boxes and pairs of
// code and description combos), Refresh, the result list, Select and Cancel.
// The criteria are remembered per user; the pick is column 0 of the current
// row. Each pick list has one program-wide instance.
class PickListDialog : public QDialog {
    Q_OBJECT
public:
    // One search field: a text box, or a combo pair filled from a lookup type.
    struct Field {
        const char* label;
        const char* control;               // the text box or the code combo
        const char* descControl = nullptr; // the description combo of a pair
        int lookupType = 0;
        bool wildcard = false; // "%" is appended when not blank
        // A date field (DateEdit, "mm/dd/yyyy"): its text when it holds a
        // date, else empty; a stored text that is no date leaves it empty.
        bool date = false;
    };
    struct Spec {
        const char* window;
        const char* caption;
        std::vector<Field> fields;
        std::vector<const char*> remembered; // load and save order of the keys
        const char* format;
        std::vector<int> hiddenColumns;
        bool searchOnShow = false;
        const char* widthSection = nullptr; // widths kept in the per-user INI file
        // The search: the criteria by control name and the getter's select
        // list, the rows found.
        std::function<TextCollection(const std::function<QString(const char*)>& criterion, const QString& select)>
            search;
        // Leading columns of each row found that the list does not show: a
        // getter shared with a list screen may lead with that screen's row
        // key.
        int skippedColumns = 0;
        // The getter's list catalogue and the columns it is asked for, which
        // fill the list's last columns: what each holds is the catalogue's.
        const char* table = "";
        const char* select = "";
        // The list's columns are a list screen's, as its user chose them:
        // the section key of "Columns" and "Column Names" ("Part Ship
        // Screen"), and the defaults written there when "Columns" is empty.
        // The header is format followed by the column names, the select
        // list and the sort order ("Sort Order") the screen's.
        const char* layoutKey = nullptr;
        const char* defaultColumns = "";
        const char* defaultColumnNames = "";
    };

    explicit PickListDialog(Spec spec, QWidget* parent = nullptr);

    // Shows the dialog modally; the key picked, or an empty text.
    QString pick();

    // The steps behind the controls, for the dialog and its tests.
    void Search();
    void Select();
    void Cancel();

    DataGrid* list() const { return flxList_; }
    QLineEdit* textBox(const char* control) const;
    CodeCombo* combo(const char* control) const;
    DateEdit* dateField(const char* control) const;
    // The criterion a field sends: its text or code, with "%" appended where
    // the field asks for it and the text is not blank.
    QString criterion(const char* control) const;

protected:
    void done(int result) override;
    void reject() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void setUpList();
    void fitWidths(int extraTwips);
    void loadCriteria();
    void saveCriteria();
    void updateSelect();
    void syncPair(CodeCombo* changed, CodeCombo* other);
    // layoutKey: the screen's column list, its defaults written when empty.
    QString layoutColumns() const;

    Spec spec_;
    // The catalogue's field types, once read.
    std::optional<TextCollection> columnTypes_;
    QString result_;
    bool syncing_ = false;
    DataGrid* flxList_;
    QPushButton* cmdRefresh_;
    QPushButton* cmdSelect_;
    QPushButton* cmdCancel_;
};

// "Search Work Order": the chosen work order number, or "".
class frmGetWorkOrder : public PickListDialog {
    Q_OBJECT
public:
    static frmGetWorkOrder& instance();
    QString GetWorkOrder() { return pick(); }

private:
    frmGetWorkOrder();
};

// "Search Equipment": the chosen equipment id, or "".
class frmGetEquipment : public PickListDialog {
    Q_OBJECT
public:
    static frmGetEquipment& instance();
    QString GetEquipment() { return pick(); }

private:
    frmGetEquipment();
};

// "Search Part": the chosen part number, or "".
class frmGetPartNumber : public PickListDialog {
    Q_OBJECT
public:
    static frmGetPartNumber& instance();
    QString GetPartNo() { return pick(); }

private:
    frmGetPartNumber();
};

// "Search Packing Slip": the packing slips other sites sent to this one and
// not yet received in full, in the columns the user chose for the shipped
// parts list; the chosen slip's number, or 0.
class frmGetPartShipDetail : public PickListDialog {
    Q_OBJECT
public:
    static frmGetPartShipDetail& instance();
    int GetPartShipID();

private:
    frmGetPartShipDetail();
};

} // namespace tandrel
