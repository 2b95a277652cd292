#include "frmMinorLoc.h"

#include "modLocationWindows.h"

#include "common/clsTandrel.h"
#include "common/widgets/DataGrid.h"
#include "reference/clsMinorLocation.h"

#include <QCheckBox>
#include <QVBoxLayout>

namespace tandrel {

namespace {

MaintenanceValues minorLocationValues() {
    MaintenanceValues v = LocationValues(QStringLiteral("Minor Location"), QStringLiteral("<Code.      |<Description "),
                                         QStringLiteral("No Minor Location ID was found which matches the existing "
                                                        "criteria."));
    v.noneSelectedDisablesFields = true;
    return v;
}

} // namespace

frmMinorLoc::frmMinorLoc() : MaintenanceFrame(QStringLiteral("frmMinorLoc"), minorLocationValues()) {
    chkQRT_ = new QCheckBox(QStringLiteral("Show On QRT"), detailArea());
    chkQRT_->setObjectName(QStringLiteral("chkQRT"));
    auto* fields = new QVBoxLayout(detailArea());
    fields->setContentsMargins(0, 0, 0, 0);
    fields->addWidget(chkQRT_);
    fields->addStretch();
    watchField(chkQRT_);
    addDetailControl(chkQRT_);
    resize(640, 360);
}

frmMinorLoc::~frmMinorLoc() = default;

void frmMinorLoc::NewRecordObject() { record_ = gFacade->getMinorLocation(); }

void frmMinorLoc::ReleaseRecordObject() { record_.reset(); }

void frmMinorLoc::SetRecordKey(int row) { record_->minorlocid = grid()->textMatrix(row, 0); }

bool frmMinorLoc::LoadRecordObject() {
    // By the code alone, as for a reload after a refused change.
    record_->Description.clear();
    record_->Active.clear();
    record_->Load(false);
    return record_->bIsLoaded;
}

bool frmMinorLoc::AddRecordObject() { return record_->Add(); }
bool frmMinorLoc::SaveRecordObject() { return record_->Save(); }
bool frmMinorLoc::DeleteRecordObject() { return record_->Delete(); }

void frmMinorLoc::ShowRecord() {
    if (record_)
        chkQRT_->setChecked(record_->ShowOnQRT);
    MaintenanceFrame::ShowRecord();
}

void frmMinorLoc::ReadDetail() {
    MaintenanceFrame::ReadDetail();
    record_->ShowOnQRT = chkQRT_->isChecked();
}

void frmMinorLoc::ClearDetail() {
    MaintenanceFrame::ClearDetail();
    chkQRT_->setChecked(false);
}

QString frmMinorLoc::recordCode() const { return record_ ? record_->minorlocid : QString(); }
QString frmMinorLoc::recordDescription() const { return record_ ? record_->Description : QString(); }
QString frmMinorLoc::recordActive() const { return record_ ? record_->Active : QString(); }

void frmMinorLoc::setRecordFields(const QString& code, const QString& description, const QString& active) {
    record_->minorlocid = code;
    record_->Description = description;
    record_->Active = active;
}

TextCollection frmMinorLoc::SearchList(const QString& code, const QString& description, const QString& active) {
    return gFacade->GetMinorLocationList(code, description, active, true);
}

} // namespace tandrel
