/*
 * Maintains the floors of buildings, where a floor is identified by its own code together with
 * that of its building. A grid row supplies both codes to SetRecordKey, LoadStored fetches the
 * record, and ShowRecord and ReadDetail carry the building between record and combo. The record's
 * BuildingID stays the key of the stored floor, while a newly chosen building goes into
 * Building().
 */
#include "frmFloor.h"

#include "modLocationWindows.h"

#include "common/clsTandrel.h"
#include "common/Globals.h"
#include "common/widgets/CodeCombo.h"
#include "common/widgets/DataGrid.h"
#include "common/widgets/modCombo.h"

#include <QLineEdit>

namespace tandrel {

namespace {

// These positions have to match the grid heading in floorValues and the order in which
// BuildGridRow joins its values.
enum Column { FloorCode = 0, FloorDescription = 1, BuildingDescription = 2, BuildingCode = 3 };

MaintenanceValues floorValues() {
    MaintenanceValues v =
        LocationValues(QStringLiteral("Floor"), QStringLiteral("<Floor    |<Desc     |<Building   |<BuildingID"),
                       QStringLiteral("No floors were found which match the existing search criteria."));
    // Hidden from the user but still filled, as SetRecordKey reads the building's code from it.
    v.hiddenColumns = {BuildingCode};
    v.storeColumnWidths = true;
    v.searchCriteria = {
        {QStringLiteral("cboSelBuildingID"), QStringLiteral("Building:"), QStringLiteral("cmdSelBClear")}};
    return v;
}

} // namespace

frmFloor::frmFloor()
    : LocationFrame(QStringLiteral("frmFloor"), floorValues(), &clsTandrel::getFloor, &clsFloors::FloorID) {
    cboBuildingID_ = new CodeCombo(detailArea());
    cboBuildingID_->setObjectName(QStringLiteral("cboBuildingID"));
    txtBuildingID_ = new QLineEdit(detailArea());
    txtBuildingID_->setObjectName(QStringLiteral("txtBuildingID"));
    txtBuildingID_->setReadOnly(true);
    addDetailRow(QStringLiteral("Building:"), cboBuildingID_, txtBuildingID_);
    // The user's choice changes the floor; a refill that keeps the choice
    // does not. The code box follows every change of the choice.
    watchField(cboBuildingID_);
    connect(cboBuildingID_, &CodeCombo::changed, this, &frmFloor::BuildingChosen);
    connect(cboBuildingID_, &CodeCombo::dropDownOpening, this, [this] { FillBuildingCombo(*cboBuildingID_); });
    connect(buildingCriterion(), &CodeCombo::dropDownOpening, this,
            [this] { FillBuildingCombo(*buildingCriterion()); });
    resize(720, 400);
}

frmFloor::~frmFloor() = default;

void frmFloor::Form_Load() {
    MaintenanceFrame::Form_Load();
    FillBuildingCombo(*cboBuildingID_);
}

void frmFloor::BuildingChosen() {
    // Ignores a change that arrives while the code box is being set, so the two controls cannot
    // set each other off in a loop.
    if (coupling_)
        return;
    coupling_ = true;
    txtBuildingID_->setText(GetBuildingComboCode(*cboBuildingID_));
    coupling_ = false;
}

// The floor code alone does not settle the record: floor "1" can exist in building "A" and in "B".
void frmFloor::SetRecordKey(int row) {
    record_->FloorID = grid()->textMatrix(row, FloorCode);
    record_->BuildingID = grid()->textMatrix(row, BuildingCode);
}

// A load that ran without error may still have found no row, so both answers count.
bool frmFloor::LoadStored() { return record_->Load() && record_->Found(); }

void frmFloor::ShowRecord() {
    // The building is set before the frame shows the rest, and the frame's part runs even without
    // a record.
    if (record_)
        ShowStoredCode(*cboBuildingID_, record_->BuildingID);
    MaintenanceFrame::ShowRecord();
}

void frmFloor::ReadDetail() {
    MaintenanceFrame::ReadDetail();
    // The floor's own building stays: the change finds the floor by it.
    record_->Building().BuildingID = ReadStoredCode(*cboBuildingID_, record_->BuildingID);
}

void frmFloor::ClearDetail() {
    MaintenanceFrame::ClearDetail();
    cboBuildingID_->setListIndex(-1);
    txtBuildingID_->clear();
}

QString frmFloor::BuildGridRow() const {
    const QChar tab = QLatin1Char('\t');
    return record_->FloorID + tab + record_->Description + tab + record_->Building().Description + tab +
           record_->BuildingID;
}

QString frmFloor::resultKey() const {
    // Joins both codes, so floor "1" of building "A" becomes "1|A" and stays distinct from "1|B".
    // Without a record the key is empty.
    return record_ ? record_->FloorID + QLatin1Char('|') + record_->BuildingID : QString();
}

TextCollection frmFloor::SearchList(const QString& code, const QString& description, const QString& active) {
    return gFacade->getFloorList(code, GetBuildingComboCode(*buildingCriterion()), description, active, true);
}

QList<ModeRule> frmFloor::ScreenModeRules() {
    return {
        {{cboBuildingID_}, {{Shown, kEnable}, {Adding, kEnable}, {NoneSelected, kDisable}}},
        // Another floor can be chosen while one is being added.
        {{grid()}, {{Adding, kEnable}}},
    };
}

} // namespace tandrel
