#pragma once

#include "common/widgets/MaintenanceFrame.h"

#include <memory>

namespace tandrel {

class clsBuilding;
class CodeCombo;

// "Building": the buildings of the current site, each in one of its minor
// locations. The list stays open while a building is added.
class frmBuilding : public MaintenanceFrame {
    Q_OBJECT
public:
    frmBuilding();
    ~frmBuilding() override;

    void Form_Load() override;

    CodeCombo* minorLocation() const { return cboMinorloc_; }
    const clsBuilding* record() const { return record_.get(); }
    // The active minor locations of the site, the chosen one kept chosen.
    void FillMinorLocCombo();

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
    QString recordDescription() const override;
    QString recordActive() const override;
    void setRecordFields(const QString& code, const QString& description, const QString& active) override;
    TextCollection SearchList(const QString& code, const QString& description, const QString& active) override;
    QList<ModeRule> ScreenModeRules() override;

private:
    std::unique_ptr<clsBuilding> record_;
    CodeCombo* cboMinorloc_;
};

} // namespace tandrel
