#include "frmAsheGroup.h"

#include "equipment/clsAsheGroup.h"

#include "common/clsTandrel.h"
#include "common/Globals.h"
#include "common/widgets/DataGrid.h"

namespace tandrel {

namespace {

MaintenanceValues groupValues() {
    MaintenanceValues v;
    v.caption = QStringLiteral("Risk Group");
    v.gridFormat = QStringLiteral("<Risk Group.      |<Description");
    v.notFoundText = QStringLiteral("No Ashe Group was found which matches the existing criteria.");
    v.typingRules = false;
    return v;
}

} // namespace

frmAsheGroup::frmAsheGroup(QWidget* parent) : MaintenanceFrame(kFormName, groupValues(), parent) { resize(720, 420); }

frmAsheGroup::~frmAsheGroup() = default;

void frmAsheGroup::ReleaseRecordObject() { record_.reset(); }

void frmAsheGroup::NewRecordObject() { record_ = gFacade ? gFacade->getAsheGroup() : std::make_unique<clsAsheGroup>(); }

void frmAsheGroup::SetRecordKey(int row) { record_->AsheGroup = grid()->textMatrix(row, 0); }

// A row another user deleted meanwhile loads nothing, and is said so.
bool frmAsheGroup::LoadRecordObject() { return record_->Load(true) && record_->Found(); }
bool frmAsheGroup::AddRecordObject() { return record_->Add(true); }
bool frmAsheGroup::SaveRecordObject() { return record_ && record_->Save(true); }
bool frmAsheGroup::DeleteRecordObject() { return record_ && record_->Delete(true); }

QString frmAsheGroup::recordCode() const { return record_ ? record_->AsheGroup : QString(); }
QString frmAsheGroup::recordDescription() const { return record_ ? record_->Description : QString(); }
QString frmAsheGroup::recordActive() const { return record_ ? record_->Active : QString(); }

void frmAsheGroup::setRecordFields(const QString& code, const QString& description, const QString& active) {
    if (!record_)
        return;
    record_->AsheGroup = code;
    record_->Description = description;
    record_->Active = active;
}

TextCollection frmAsheGroup::SearchList(const QString& code, const QString& description, const QString& active) {
    return gFacade ? gFacade->getAsheGroupList(code, description, active, true) : TextCollection();
}

} // namespace tandrel
