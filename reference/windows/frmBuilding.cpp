#include "frmBuilding.h"

#include "modLocationWindows.h"

#include "common/clsTandrel.h"
#include "common/Globals.h"
#include "common/widgets/CodeCombo.h"
#include "common/widgets/DataGrid.h"
#include "common/widgets/modCombo.h"
#include "reference/clsBuilding.h"

#include <QGridLayout>
#include <QLabel>

namespace tandrel {

frmBuilding::frmBuilding()
    : MaintenanceFrame(QStringLiteral("frmBuilding"),
                       LocationValues(QStringLiteral("Building"), QStringLiteral("<Code.      |<Description"),
                                      QStringLiteral("No Building ID was found which matches the existing "
                                                     "criteria."))) {
    cboMinorloc_ = new CodeCombo(detailArea());
    cboMinorloc_->setObjectName(QStringLiteral("cboMinorloc"));
    auto* label = new QLabel(QStringLiteral("Location:"), detailArea());
    label->setBuddy(cboMinorloc_);
    auto* fields = new QGridLayout(detailArea());
    fields->setContentsMargins(0, 0, 0, 0);
    fields->addWidget(label, 0, 0);
    fields->addWidget(cboMinorloc_, 0, 1);
    fields->setRowStretch(1, 1);
    fields->setColumnStretch(1, 1);
    watchField(cboMinorloc_);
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

void frmBuilding::NewRecordObject() { record_ = gFacade->getBuilding(); }

void frmBuilding::ReleaseRecordObject() { record_.reset(); }

void frmBuilding::SetRecordKey(int row) { record_->BuildingID = grid()->textMatrix(row, 0); }

bool frmBuilding::LoadRecordObject() {
    // By the code alone, as for a reload after a refused change.
    record_->Description.clear();
    record_->Active.clear();
    return record_->Load() && record_->Found();
}

bool frmBuilding::AddRecordObject() { return record_->Add(); }
bool frmBuilding::SaveRecordObject() { return record_->Save(); }
bool frmBuilding::DeleteRecordObject() { return record_->Delete(); }

void frmBuilding::ShowRecord() {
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

QString frmBuilding::recordCode() const { return record_ ? record_->BuildingID : QString(); }
QString frmBuilding::recordDescription() const { return record_ ? record_->Description : QString(); }
QString frmBuilding::recordActive() const { return record_ ? record_->Active : QString(); }

void frmBuilding::setRecordFields(const QString& code, const QString& description, const QString& active) {
    record_->BuildingID = code;
    record_->Description = description;
    record_->Active = active;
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
