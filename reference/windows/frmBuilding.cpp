/*
 * Shows and edits one building at a time, adding a combo of minor locations to the fields of the
 * maintenance frame. LocationFrame makes, keys and stores the record through the factory and the
 * BuildingID member given to it; this class carries minorlocid between record and combo when a
 * record is shown or read back.
 */
#include "frmBuilding.h"

#include "modLocationWindows.h"

#include "common/clsTandrel.h"
#include "common/Globals.h"
#include "common/widgets/CodeCombo.h"
#include "common/widgets/DataGrid.h"
#include "common/widgets/modCombo.h"

namespace tandrel {

frmBuilding::frmBuilding()
    : LocationFrame(QStringLiteral("frmBuilding"),
                    LocationValues(QStringLiteral("Building"), QStringLiteral("<Code.      |<Description"),
                                   QStringLiteral("No Building ID was found which matches the existing criteria.")),
                    &clsTandrel::getBuilding, &clsBuilding::BuildingID) {
    cboMinorloc_ = new CodeCombo(detailArea());
    cboMinorloc_->setObjectName(QStringLiteral("cboMinorloc"));
    addDetailRow(QStringLiteral("Location:"), cboMinorloc_);
    watchField(cboMinorloc_);
    // Filled again at each opening, so the list follows the current gMajorLocID and the stored
    // locations.
    connect(cboMinorloc_, &CodeCombo::dropDownOpening, this, &frmBuilding::FillMinorLocCombo);
    resize(640, 360);
}

frmBuilding::~frmBuilding() = default;

void frmBuilding::Form_Load() {
    MaintenanceFrame::Form_Load();
    FillMinorLocCombo();
}

void frmBuilding::FillMinorLocCombo() {
    FillCodeCombo(*cboMinorloc_, [] { return gFacade->getMinorLocList(gMajorLocID, QStringLiteral("Y"), true); });
}

// A load that ran but met no row also counts as not loaded.
bool frmBuilding::LoadStored() { return record_->Load() && record_->Found(); }

void frmBuilding::ShowRecord() {
    // Showing works without a record; ReadDetail uses record_ unchecked and needs one.
    if (record_)
        ShowStoredCode(*cboMinorloc_, record_->minorlocid);
    MaintenanceFrame::ShowRecord();
}

void frmBuilding::ReadDetail() {
    MaintenanceFrame::ReadDetail();
    record_->minorlocid = ReadStoredCode(*cboMinorloc_, record_->minorlocid);
}

void frmBuilding::ClearDetail() {
    MaintenanceFrame::ClearDetail();
    cboMinorloc_->setListIndex(-1);
}

TextCollection frmBuilding::SearchList(const QString& code, const QString& description, const QString& active) {
    return gFacade->getBuildingList(code, description, active, true, true);
}

QList<ModeRule> frmBuilding::ScreenModeRules() {
    return {
        {{cboMinorloc_}, {{Shown, kEnable}, {Adding, kEnable}, {NoneSelected, kDisable}}},
        // Another building can be chosen while one is being added.
        {{grid()}, {{Adding, kEnable}}},
    };
}

} // namespace tandrel
