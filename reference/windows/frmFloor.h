#pragma once

#include "common/widgets/MaintenanceFrame.h"

#include <memory>

class QLineEdit;

namespace tandrel {

class clsFloors;
class CodeCombo;

// "Floor": the floors of the current site's buildings, listed by building
// (a criterion of the search) and moved between buildings. The list's
// hidden fourth column holds each floor's building, half of its key.
class frmFloor : public MaintenanceFrame {
    Q_OBJECT
public:
    frmFloor();
    ~frmFloor() override;

    void Form_Load() override;

    CodeCombo* building() const { return cboBuildingID_; }
    QLineEdit* buildingCode() const { return txtBuildingID_; }
    CodeCombo* buildingCriterion() const { return criterion(0); }
    const clsFloors* record() const { return record_.get(); }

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
    QString BuildGridRow() const override;
    QString resultKey() const override;
    TextCollection SearchList(const QString& code, const QString& description, const QString& active) override;
    QList<ModeRule> ScreenModeRules() override;

private:
    void BuildingChosen();

    std::unique_ptr<clsFloors> record_;
    CodeCombo* cboBuildingID_;
    QLineEdit* txtBuildingID_;
    // On while the drop-down's choice writes its code into the code box.
    bool coupling_ = false;
};

} // namespace tandrel
