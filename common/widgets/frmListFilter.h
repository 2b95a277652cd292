#pragma once

#include <QDialog>
#include <QHash>
#include <QList>
#include <QString>

class QCheckBox;
class QPushButton;
class QRadioButton;

namespace tandrel {

class CodeCombo;
class CodePairs;
class DateEdit;

// How a criterion of a list filter is entered.
enum class ListFilterEdit {
    Text,     // a text field, stored as typed
    Date,     // a date field, stored as "mm/dd/yyyy"; today's date at opening
    CodePair, // a code combo beside a description combo of one lookup type
    Lookup,   // one description combo of a lookup type, valued by the code
    Flag,     // the box alone: ticked, the criterion is flagValue
};

// One criterion: its box, the box's caption, how it is entered, the INI key
// it is kept under, the lookup type of its combos, and the names of its
// controls (a pair: the code combo, then the description combo).
struct ListFilterRow {
    QString box;     // "chkPartNo"
    QString caption; // "Part No."
    ListFilterEdit edit = ListFilterEdit::Text;
    QString key;        // "PartNo"
    int lookupType = 0; // CodePair and Lookup
    QString field;      // "txtPartNo", "cboOrderLocationID"
    QString descField;  // CodePair: "cboOrderLocationDesc"
    QString flagValue;  // Flag: the value kept while the box is ticked ("Y")
};

// A list filter: the dialog's name, its per-user INI section (also its
// caption) and its criteria in the order in which their keys are read and
// written. "UseFilter" follows the criteria.
struct ListFilterTable {
    QString formName; // "frmPartOrderFilter"
    QString section;  // "Part Order Filter"
    QString iconKey;  // the main window's image (ImageList1)
    QList<ListFilterRow> rows;
    // A code typed into a pair's code combo chooses its entry.
    bool typedCodeSelects = false;
};

// The filter dialog of a list screen, made from a table: a box and a field
// per criterion, and the options "Use Filter" and "No Filter". It reads its
// section when it opens and, on OK, writes every key of the section (the
// value of each ticked criterion under "Use Filter", the empty text
// otherwise, then "UseFilter" "1" or "0"):
//
//     frmListFilter filter(PartOrderFilterTable(), this);
//     if (filter.GetFilter())
//         ... describe the filter and refill the list
//
// "No Filter" disables every box and field, keeping what they hold; "Use
// Filter" enables the boxes, and each field while its box is ticked. The
// dialog validates nothing and touches the database only to fill its
// combos, afresh at every opening.
class frmListFilter : public QDialog {
    Q_OBJECT
public:
    explicit frmListFilter(ListFilterTable table, QWidget* parent = nullptr);
    ~frmListFilter() override;

    const ListFilterTable& table() const { return table_; }

    // Fills the dialog from the section, shows it modally and returns once
    // it has closed: true after OK (the section has been written), false
    // after Cancel, Escape or the close box (nothing written).
    bool GetFilter();

    QRadioButton* optUse() const { return optUse_; }
    QRadioButton* optNoFilter() const { return optNoFilter_; }
    QPushButton* cmdOK() const { return cmdOK_; }
    QPushButton* cmdCancel() const { return cmdCancel_; }
    // The controls by their names ("chkPartNo", "txtOrderDate", ...); null
    // for a name the table does not have or of another kind.
    QCheckBox* box(const QString& name) const;
    QWidget* field(const QString& name) const;
    CodeCombo* combo(const QString& name) const;
    DateEdit* dateField(const QString& name) const;

    void cmdOK_Click();
    void cmdCancel_Click();
    void reject() override;

private:
    struct Criterion {
        ListFilterRow row;
        QCheckBox* box = nullptr;
        QWidget* field = nullptr;
        CodeCombo* descCombo = nullptr;
    };
    void FillCombos();
    void ReadSection();
    void ApplyOption();
    void BoxToggled(const Criterion& c, bool ticked);
    QString ValueOf(const Criterion& c) const;
    void SetEnabled(const Criterion& c, bool on);

    ListFilterTable table_;
    QList<Criterion> criteria_;
    QHash<QString, QWidget*> controls_;
    CodePairs* pairs_ = nullptr;
    QRadioButton* optUse_ = nullptr;
    QRadioButton* optNoFilter_ = nullptr;
    QPushButton* cmdOK_ = nullptr;
    QPushButton* cmdCancel_ = nullptr;
    bool result_ = false;
};

} // namespace tandrel
