#pragma once

#include "equipment/clsPMInstruction.h"

#include "common/TextCollection.h"
#include "common/widgets/MaintenanceFrame.h"

#include <memory>
#include <optional>

class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace tandrel {

class CodeCombo;

// "PM Instructions": the PM instructions of the current site, searched by
// number and class code, added, changed, renumbered and deleted; an
// instruction's text edited in the long-text editor; and the rebuild of the
// site's whole PM schedule. A window of the maintenance frame.
//
// The class code of an instruction is chosen by its description or typed as
// its code: a typed code chooses the class code of exactly that code (letter
// case aside), and Apply stores the code of the class code chosen, never one
// looked up by its description. Every command checks its own button,
// Change ID among them.
class frmPMInstruction : public MaintenanceFrame {
    Q_OBJECT
public:
    frmPMInstruction();
    ~frmPMInstruction() override;

    void Form_Load() override;

    // The window's own commands.
    void ChangeInstructionNo();
    void Expand();
    void UpdateSched();
    void Equipment();

    bool Dirty() const { return changed(); }
    const clsPMInstruction* record() const { return record_.get(); }
    // The class codes the lists offer: code TAB description.
    const TextCollection& classCodes() const { return classCodes_; }

    QLineEdit* fldNumber() const { return fldNumber_; }
    QLineEdit* fldClassCode() const { return fldClassCode_; }
    CodeCombo* cmbClassCodeDesc() const { return cmbClassCodeDesc_; }
    CodeCombo* cmbSelClassCode() const { return searchList(); }
    CodeCombo* cmbType() const { return cmbType_; }
    CodeCombo* cmbFrequency() const { return cmbFrequency_; }
    QLineEdit* fldEstHours() const { return fldEstHours_; }
    QLineEdit* fldEstMinutes() const { return fldEstMinutes_; }
    CodeCombo* cmbStatus() const { return cmbStatus_; }
    QPlainTextEdit* rtbInstructions() const { return rtbInstructions_; }
    QPushButton* cmdChangeInstructionNo() const { return cmdChangeInstructionNo_; }
    QPushButton* cmdExpand() const { return cmdExpand_; }
    QPushButton* cmdUpdateSched() const { return cmdUpdateSched_; }
    QPushButton* cmdEquipment() const { return cmdEquipment_; }

    // The estimated time of the hours and minutes typed, in minutes: each
    // box's leading number (none is 0), hours times 60 plus minutes, rounded
    // to a whole minute; none when the time cannot be stored (below 0 or
    // above 32,767 minutes).
    static std::optional<short> MinutesOf(const QString& hours, const QString& minutes);

protected:
    void NewRecordObject() override;
    bool HasRecordObject() const override { return record_ != nullptr; }
    void ReleaseRecordObject() override;
    void SetRecordKey(int row) override;
    bool LoadRecordObject() override;
    bool AddRecordObject() override;
    bool SaveRecordObject() override;
    bool DeleteRecordObject() override;
    void ShowRecord() override;
    void ReadDetail() override;
    void ClearDetail() override;
    QString recordCode() const override;
    QString BuildGridRow() const override;
    TextCollection SearchList(const QString& number, const QString& classCode, const QString& active) override;
    QWidget* NewRecordFocus() const override;
    QList<ModeRule> ScreenModeRules() override;

private:
    // The code of a class code description as the search box holds it: the
    // chosen entry's own code, else the first class code whose description
    // begins with the typed text; empty for none.
    QString SearchClassCode() const;
    // The step of a typed class code: the description of exactly that code.
    void ClassCodeTyped();
    // The step of a chosen description: its own code.
    void ClassCodePicked();
    // Sets the changed flag unless the window itself is writing the fields.
    void MarkChanged();
    // The time typed can be stored; otherwise the user is told so.
    bool TimeCanBeStored();
    void RemoveExtraClassCode();

    std::unique_ptr<clsPMInstruction> record_;
    TextCollection classCodes_;
    bool filling_ = false;
    bool stepping_ = false;
    // What a new instruction is written with where the details leave a
    // field alone: the values of the instruction last shown or stored.
    short carriedFrequency_ = 0;
    QString carriedActive_;
    // The row of a class code the list does not offer (inactive, past the
    // row limit) that the instruction shown has; -1 for none.
    int extraClassCodeRow_ = -1;

    QLineEdit* fldNumber_;
    QLineEdit* fldClassCode_;
    CodeCombo* cmbClassCodeDesc_;
    CodeCombo* cmbType_;
    CodeCombo* cmbFrequency_;
    QLineEdit* fldEstHours_;
    QLineEdit* fldEstMinutes_;
    CodeCombo* cmbStatus_;
    QPlainTextEdit* rtbInstructions_;
    QPushButton* cmdChangeInstructionNo_;
    QPushButton* cmdExpand_;
    QPushButton* cmdUpdateSched_;
    QPushButton* cmdEquipment_;
};

} // namespace tandrel
