/*
 * Maintains the minor locations by adding one check box to what LocationFrame provides. ShowRecord
 * sets the box from the record's ShowOnQRT, ReadDetail writes it back and ClearDetail unticks it.
 * The screen adds no mode rules and no store steps of its own, so those are left to the base
 * classes.
 */
#include "frmMinorLoc.h"

#include "modLocationWindows.h"

#include "common/clsTandrel.h"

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

frmMinorLoc::frmMinorLoc()
    : LocationFrame(QStringLiteral("frmMinorLoc"), minorLocationValues(), &clsTandrel::getMinorLocation,
                    &clsMinorLocation::minorlocid) {
    chkQRT_ = new QCheckBox(QStringLiteral("Show On QRT"), detailArea());
    chkQRT_->setObjectName(QStringLiteral("chkQRT"));
    auto* fields = new QVBoxLayout(detailArea());
    fields->setContentsMargins(0, 0, 0, 0);
    fields->addWidget(chkQRT_);
    // The stretch takes the spare height and keeps the box at the top.
    fields->addStretch();
    watchField(chkQRT_);
    addDetailControl(chkQRT_);
    resize(640, 360);
}

frmMinorLoc::~frmMinorLoc() = default;

bool frmMinorLoc::LoadStored() {
    record_->Load(false);
    // The record's flag, read after the call, decides whether the load succeeded.
    return record_->bIsLoaded;
}

void frmMinorLoc::ShowRecord() {
    // Without a record the tick stays as it is, and the frame's part still runs.
    if (record_)
        chkQRT_->setChecked(record_->ShowOnQRT);
    MaintenanceFrame::ShowRecord();
}

void frmMinorLoc::ReadDetail() {
    MaintenanceFrame::ReadDetail();
    // Needs a record in place, as the pointer is not tested here.
    record_->ShowOnQRT = chkQRT_->isChecked();
}

void frmMinorLoc::ClearDetail() {
    MaintenanceFrame::ClearDetail();
    chkQRT_->setChecked(false);
}

TextCollection frmMinorLoc::SearchList(const QString& code, const QString& description, const QString& active) {
    return gFacade->GetMinorLocationList(code, description, active, true);
}

} // namespace tandrel
