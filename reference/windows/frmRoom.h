#pragma once

#include "LocationFrame.h"

#include "reference/clsRoom.h"

class QPushButton;

namespace tandrel {

class CodeCombo;
class NumberEdit;

// "Room": the rooms of the current site by code, description, floor and
// building, narrowed by a building and a floor of it; each room on a floor
// of a building, charged to a cost centre, of a room type, with its floor
// area. "..." keeps the room types.
class frmRoom : public LocationFrame<clsRoom> {
    Q_OBJECT
public:
    frmRoom();
    ~frmRoom() override;

    void Form_Load() override;

    CodeCombo* building() const { return cboBuilding_; }
    CodeCombo* floor() const { return cboFloor_; }
    CodeCombo* costCenter() const { return cboCostCenter_; }
    CodeCombo* roomType() const { return cboRoomType_; }
    NumberEdit* sqft() const { return txtSqft_; }
    QPushButton* roomTypeButton() const { return cmdRoomType_; }
    CodeCombo* buildingCriterion() const { return criterion(0); }
    CodeCombo* floorCriterion() const { return criterion(1); }

    // The room types, the chosen one kept chosen.
    void FillRoomTypeCombo();
    // Shows the room type dialog; nothing comes back.
    void ShowRoomTypes();

protected:
    bool LoadStored() override;
    void SetRecordKey(int row) override;
    void ShowRecord() override;
    void ReadDetail() override;
    void ClearDetail() override;
    QString BuildGridRow() const override;
    QString resultKey() const override;
    TextCollection SearchList(const QString& code, const QString& description, const QString& active) override;
    QList<ModeRule> ScreenModeRules() override;

private:
    void BuildingPicked();
    void CriterionBuildingChanged();

    CodeCombo* cboBuilding_;
    CodeCombo* cboFloor_;
    CodeCombo* cboCostCenter_;
    NumberEdit* txtSqft_;
    CodeCombo* cboRoomType_;
    QPushButton* cmdRoomType_;
};

} // namespace tandrel
