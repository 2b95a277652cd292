/*
 * Maintains the major locations on top of LocationFrame, adding a time zone number and two check
 * boxes to the frame's detail area. ShowRecord copies the record into these controls and
 * ReadDetail copies the check boxes back. The time zone takes its own way: AddRecordObject and
 * SaveRecordObject read it through TimeZoneTyped, which can refuse it with a message before
 * anything is stored.
 */
#include "frmMajorLocation.h"

#include "modLocationWindows.h"

#include "common/clsTandrel.h"
#include "common/Globals.h"
#include "common/PromptService.h"
#include "common/widgets/NumberEdit.h"

#include <limits>
#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>

namespace tandrel {

namespace {

MaintenanceValues majorLocationValues() {
    MaintenanceValues v = LocationValues(QStringLiteral("Major Location"), QStringLiteral("<Code.      |<Description "),
                                         QStringLiteral("No Major Location ID was found which matches the existing "
                                                        "criteria."));
    v.noneSelectedDisablesFields = true;
    return v;
}

} // namespace

frmMajorLocation::frmMajorLocation()
    : LocationFrame(QStringLiteral("frmMajorLocation"), majorLocationValues(), &clsTandrel::getMajorLocation,
                    &clsMajorLocation::MajorlocID) {
    txtTimeZone_ = new NumberEdit(NumberEdit::Kind::Whole16, detailArea());
    txtTimeZone_->setObjectName(QStringLiteral("txtTimeZone"));
    chkShareParts_ = new QCheckBox(QStringLiteral("Share Parts"), detailArea());
    chkShareParts_->setObjectName(QStringLiteral("chkShareParts"));
    chkAllowPartOrders_ = new QCheckBox(QStringLiteral("Allow Part Orders"), detailArea());
    chkAllowPartOrders_->setObjectName(QStringLiteral("chkAllowPartOrders"));
    auto* label = new QLabel(QStringLiteral("Time Zone:"), detailArea());
    label->setBuddy(txtTimeZone_);
    auto* fields = new QGridLayout(detailArea());
    fields->setContentsMargins(0, 0, 0, 0);
    fields->addWidget(label, 0, 0);
    fields->addWidget(txtTimeZone_, 0, 1);
    fields->addWidget(chkShareParts_, 1, 1);
    fields->addWidget(chkAllowPartOrders_, 2, 1);
    // The empty fourth row takes the spare height and keeps the fields together at the top.
    fields->setRowStretch(3, 1);
    watchField(txtTimeZone_);
    watchField(chkShareParts_);
    watchField(chkAllowPartOrders_);
    // The time zone box is not registered here, as ScreenModeRules gives it rules of its own.
    addDetailControl(chkShareParts_);
    addDetailControl(chkAllowPartOrders_);
    resize(640, 360);
}

frmMajorLocation::~frmMajorLocation() = default;

bool frmMajorLocation::LoadStored() {
    record_->Load(false);
    // Success is judged by the record's own flag after the call.
    return record_->bIsLoaded;
}

// Blank text counts as 0. The text is read as a long before it is narrowed, so 40000 meets the
// range test instead of wrapping to -25536 in a short. The argument is written only on success.
bool frmMajorLocation::TimeZoneTyped(short& zone) const {
    const QString typed = txtTimeZone_->text().trimmed();
    bool ok = true;
    const long value = typed.isEmpty() ? 0 : typed.toLong(&ok);
    if (!ok || value < std::numeric_limits<short>::min() || value > std::numeric_limits<short>::max()) {
        MsgBox(QStringLiteral("The time zone is a whole number from -32768 to 32767."), MsgButtons::Ok,
               MsgIcon::Information, kProgramTitle);
        return false;
    }
    zone = short(value);
    return true;
}

bool frmMajorLocation::AddRecordObject() {
    // A refused entry leaves the record's time zone as it was, and Add is not tried.
    if (!TimeZoneTyped(record_->TimeZone))
        return false;
    return record_->Add();
}

bool frmMajorLocation::SaveRecordObject() {
    // The typed value goes into a local first, so the record still holds the stored one to be
    // remembered below.
    short zone = 0;
    if (!TimeZoneTyped(zone))
        return false;
    // A refused save leaves the stored time zone in the record.
    const short stored = record_->TimeZone;
    record_->TimeZone = zone;
    if (record_->Save())
        return true;
    // With 5 stored and 7 typed, a failed save puts 5 back into the record, while this method
    // leaves 7 in the box.
    record_->TimeZone = stored;
    return false;
}

void frmMajorLocation::ShowRecord() {
    // Without a record the three controls stay as they are, and the frame's part still runs.
    if (record_) {
        txtTimeZone_->setValue(record_->TimeZone);
        chkShareParts_->setChecked(record_->ShareParts);
        chkAllowPartOrders_->setChecked(record_->AllowPartOrders);
    }
    MaintenanceFrame::ShowRecord();
}

void frmMajorLocation::ReadDetail() {
    MaintenanceFrame::ReadDetail();
    // A record must be in place here: unlike ShowRecord, this uses the pointer without a test.
    record_->ShareParts = chkShareParts_->isChecked();
    record_->AllowPartOrders = chkAllowPartOrders_->isChecked();
    // The time zone is taken by the store, which can refuse it.
}

void frmMajorLocation::ClearDetail() {
    MaintenanceFrame::ClearDetail();
    txtTimeZone_->setValue(0);
    chkShareParts_->setChecked(false);
    chkAllowPartOrders_->setChecked(false);
}

TextCollection frmMajorLocation::SearchList(const QString& code, const QString& description, const QString& active) {
    return gFacade->getMajorLocationList(code, description, active, true);
}

QList<ModeRule> frmMajorLocation::ScreenModeRules() {
    // The time zone is never disabled, only locked while no site is shown.
    const ControlState editable{Tri::On, Tri::On};
    // In each pair the first value enables the control and the second lets it be edited, so On
    // with Off gives a box that is readable but locked.
    return {{{txtTimeZone_}, {{Shown, editable}, {Adding, editable}, {NoneSelected, {Tri::On, Tri::Off}}}}};
}

} // namespace tandrel
