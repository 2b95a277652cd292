#pragma once

#include "frmCodeList.h"

#include <array>

class QCheckBox;
class QPushButton;

namespace tandrel {

class clsWorkType;
class NumberEdit;

// "Work Type": the kinds of work a work order can be, with the work code and
// the defaults new work of the kind takes. Work types belong to every site.
class frmWorkType : public frmCodeList {
    Q_OBJECT
public:
    explicit frmWorkType(QWidget* parent = nullptr);
    static inline const QString kFormName = QStringLiteral("frmWorkType");

    // The four defaults, in the order of their kinds.
    enum DefaultKind { Priority = 1, UtilityCode = 2, WorkClass = 3, ActionCode = 4 };

    QLineEdit* workCodeField() const { return fldWrkCode_; }
    QLineEdit* searchWorkCode() const;
    CodeCombo* defaultCombo(DefaultKind kind) const { return defaults_[kind - 1].combo; }
    QPushButton* clearButton(DefaultKind kind) const { return defaults_[kind - 1].clear; }
    QCheckBox* woRequiredBox() const { return chkWORequired_; }
    QCheckBox* allowPartsBox() const { return chkAllowParts_; }
    QCheckBox* showSignatureBox() const { return chkShowSig_; }
    QCheckBox* showOnQrtBox() const { return chkQRT_; }
    NumberEdit* workTimeField() const { return txtDefaultWorkTime_; }

    // Fills a default combo with the active entries of its kind (codes
    // hidden, descriptions shown), keeping the chosen code chosen while the
    // list still has it.
    static void FillWorkTypeCombo(int kind, CodeCombo& combo);
    // Chooses the first row of exactly this code; none when no row has it.
    static void SelectDefaultComboByCode(CodeCombo& combo, const QString& code);

    void Form_Load() override;

protected:
    void ShowRecord() override;
    void ReadDetail() override;
    void ClearDetail() override;
    QString BuildGridRow() const override;
    QString resultText() const override;
    TextCollection SearchList(const QString& code, const QString& description, const QString& active) override;
    bool AddRecordObject() override;
    bool SaveRecordObject() override;
    QList<ModeRule> ScreenModeRules() override;

private:
    struct Default {
        CodeCombo* combo = nullptr;
        QPushButton* clear = nullptr;
        // A stored code the combo cannot show (inactive, or beyond the row
        // limit): written back unless the user chose or cleared.
        KeptCode kept;
    };
    clsWorkType* workType() const;
    QString defaultCode(const Default& d) const;
    void showDefault(Default& d, const QString& code);
    bool workTimeValid();

    QLineEdit* fldWrkCode_ = nullptr;
    QCheckBox* chkWORequired_ = nullptr;
    QCheckBox* chkAllowParts_ = nullptr;
    QCheckBox* chkShowSig_ = nullptr;
    QCheckBox* chkQRT_ = nullptr;
    std::array<Default, 4> defaults_;
    NumberEdit* txtDefaultWorkTime_ = nullptr;
};

} // namespace tandrel
