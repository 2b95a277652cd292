#pragma once

#include <optional>
#include <QDialog>
#include <QList>
#include <QString>
#include <QStringList>

class QCheckBox;
class QPushButton;
class QRadioButton;
class QWidget;

namespace tandrel {

class CodeCombo;
class FieldEdit;

// "Equipment List Filter": the criteria by which the Equipment List picks its
// rows, kept in the per-user INI file under section kSection. The list reads
// the section at every fill; the dialog reads it when it opens and writes all
// fourteen keys on OK. The list's filter command:
//
//     frmEquipmentFilter filter(this);
//     if (filter.GetEquipmentFilter())
//         ... describe the filter and refill the list
//
// Each criterion is a box and a field; a field is enabled exactly while its
// box is ticked. "Use Filter" and "No Filter" enable and disable the boxes
// of the item's own values (id, description, class code, manufacturer, work
// group, cost centre, model, serial number, active) and their fields; the
// cost centre name, category, work class and utility code stand apart from
// the option, yet OK under "No Filter" writes every criterion empty. The
// work class and the utility code are hidden where the site's options hide
// them; a value stored for a hidden one still applies and is written back.
// A stored code that a list no longer offers stays chosen as a row of its
// own rather than being dropped by the next OK.
class frmEquipmentFilter : public QDialog {
    Q_OBJECT
public:
    explicit frmEquipmentFilter(QWidget* parent = nullptr);

    // Fills the dialog from the section, shows it modally and returns once
    // it has closed: true after OK (the section has been written), false
    // when the user cancelled or closed it otherwise (nothing written).
    bool GetEquipmentFilter();

    static inline const QString kSection = QStringLiteral("Equipment List Filter");
    // "1" makes the list read the criteria; anything else means no filter.
    static inline const QString kUseFilter = QStringLiteral("UseFilter");
    // The thirteen criterion keys in the dialog's order, which OK writes
    // before kUseFilter.
    static QStringList CriterionKeys();

    QRadioButton* optUse() const { return optUse_; }
    QRadioButton* optNoFilter() const { return optNoFilter_; }
    // The box and the field of a criterion by its key; null for another key.
    QCheckBox* criterionBox(const QString& key) const;
    QWidget* criterionField(const QString& key) const;
    FieldEdit* criterionText(const QString& key) const;
    CodeCombo* criterionList(const QString& key) const;
    QPushButton* cmdOK() const { return cmdOK_; }
    QPushButton* cmdCancel() const { return cmdCancel_; }

    void cmdOK_Click();
    void cmdCancel_Click();
    // Escape and the close box count as Cancel.
    void reject() override;

private:
    enum class Kind { Text, Code, Lookup, Active, Category };
    struct Criterion {
        QString key;
        Kind kind;
        QCheckBox* box;
        QWidget* field;
        // Under the option's rule: its box and field follow "Use Filter".
        bool followsOption;
    };

    void Form_Load();
    void FillFromSection();
    // A box ticked or unticked, by the user or by the dialog itself.
    void BoxToggled(const Criterion& criterion, bool ticked);
    void ApplyOption();
    // The value a criterion writes; none for a category that matches no
    // entry, which keeps its stored value.
    std::optional<QString> StoredValue(const Criterion& criterion) const;
    const Criterion* find(const QString& key) const;

    QRadioButton* optUse_;
    QRadioButton* optNoFilter_;
    QPushButton* cmdOK_;
    QPushButton* cmdCancel_;
    QList<Criterion> criteria_;
    // Set by OK and Cancel; it outlives the dialog's closing.
    bool result_ = false;
};

} // namespace tandrel
