/*
 * Ties the shared choice dialog to one screen: the key kept by Load answers choiceKey() and is
 * written into each link that AddChoice creates.
 */
#include "frmLinkedReport.h"

#include "reports/clsLinkedReport.h"

namespace tandrel {

frmLinkedReport::frmLinkedReport(QWidget* parent)
    : ReportChoiceDialog(QStringLiteral("frmLinkedReport"), QStringLiteral("Linked Report"), parent) {}

frmLinkedReport::~frmLinkedReport() = default;

void frmLinkedReport::Display(const QString& sFormName) {
    Load(sFormName);
    RunModal();
}

// The key is set before LoadChoices, so choiceKey() already answers for the new screen; dropping
// link_ makes linkedReport() null again.
void frmLinkedReport::Load(const QString& sFormName) {
    screenKey_ = sFormName;
    link_.reset();
    LoadChoices();
}

QString frmLinkedReport::choiceLookup() const { return QStringLiteral("availablereports"); }

QString frmLinkedReport::choiceKey() const { return screenKey_; }

bool frmLinkedReport::AddChoice(int reportId) {
    link_ = std::make_unique<clsLinkedReport>();
    link_->ReportID = reportId;
    link_->FormName = screenKey_;
    return link_->Add();
}

} // namespace tandrel
