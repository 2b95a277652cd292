#include "frmAddUserReport.h"

#include "reports/clsUserReport.h"

#include "common/modOdbc.h"

namespace tandrel {

frmAddUserReport::frmAddUserReport(QWidget* parent)
    : ReportChoiceDialog(QStringLiteral("frmAddUserReport"), QStringLiteral("User Report"), parent) {}

frmAddUserReport::~frmAddUserReport() = default;

void frmAddUserReport::Display() {
    Load();
    RunModal();
}

void frmAddUserReport::Load() {
    entry_.reset();
    LoadChoices();
}

QString frmAddUserReport::choiceLookup() const { return QStringLiteral("availableuserreports"); }

QString frmAddUserReport::choiceKey() const { return QString::number(OdbcConnectionInfo.AppUserID); }

bool frmAddUserReport::AddChoice(int reportId) {
    entry_ = std::make_unique<clsUserReport>();
    entry_->ReportID = reportId;
    entry_->AppUserID = OdbcConnectionInfo.AppUserID;
    return entry_->Add();
}

} // namespace tandrel
