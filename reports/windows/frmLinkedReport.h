#pragma once

#include "ReportChoiceDialog.h"

#include <memory>

namespace tandrel {

class clsLinkedReport;

// "Linked Report": the dialog through which a screen's Reports tab links
// catalogue reports to the screen's key. The combo offers the reports not yet
// linked to the key. The screen refreshes its list afterwards in any case:
//
//     frmLinkedReport dlg(this);
//     dlg.Display(QStringLiteral("Open Work Orders Screen"));
//     LoadLinkedReports();
class frmLinkedReport : public ReportChoiceDialog {
    Q_OBJECT
public:
    explicit frmLinkedReport(QWidget* parent = nullptr);
    ~frmLinkedReport() override;

    // Opens the dialog modally for the screen key and returns once the user
    // has closed it.
    void Display(const QString& sFormName);
    // Display's steps before the dialog is shown: the choices of the key
    // filled, a new choice started, the timer running.
    void Load(const QString& sFormName);

    const QString& screenKey() const { return screenKey_; }
    // The link stored by the last save; null before the first.
    const clsLinkedReport* linkedReport() const { return link_.get(); }

protected:
    QString choiceLookup() const override;
    QString choiceKey() const override;
    bool AddChoice(int reportId) override;

private:
    QString screenKey_;
    std::unique_ptr<clsLinkedReport> link_;
};

} // namespace tandrel
