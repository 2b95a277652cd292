#pragma once

#include "LocationFrame.h"

#include "reference/clsFloors.h"

class QLineEdit;

namespace tandrel {

class CodeCombo;

// "Floor": the floors of the current site's buildings, listed by building
// (a criterion of the search) and moved between buildings. The list's
// hidden fourth column holds each floor's building, half of its key.
class frmFloor : public LocationFrame<clsFloors> {
    Q_OBJECT
public:
    frmFloor();
    ~frmFloor() override;

    void Form_Load() override;

    CodeCombo* building() const { return cboBuildingID_; }
    QLineEdit* buildingCode() const { return txtBuildingID_; }
    CodeCombo* buildingCriterion() const { return criterion(0); }

protected:
    void SetRecordKey(int row) override;
    bool LoadStored() override;
    void ShowRecord() override;
    void ReadDetail() override;
    void ClearDetail() override;
    QString BuildGridRow() const override;
    QString resultKey() const override;
    TextCollection SearchList(const QString& code, const QString& description, const QString& active) override;
    QList<ModeRule> ScreenModeRules() override;

private:
    void BuildingChosen();

    CodeCombo* cboBuildingID_;
    QLineEdit* txtBuildingID_;
    // On while the drop-down's choice writes its code into the code box.
    bool coupling_ = false;
};

} // namespace tandrel
