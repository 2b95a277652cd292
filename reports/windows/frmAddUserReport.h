#pragma once

#include "ReportChoiceDialog.h"

#include <memory>

namespace tandrel {

class clsUserReport;

// "User Report": the dialog through which My Reports puts catalogue reports
// on the logged-on user's list. The combo offers the reports not yet on the
// list.
class frmAddUserReport : public ReportChoiceDialog {
    Q_OBJECT
public:
    explicit frmAddUserReport(QWidget* parent = nullptr);
    ~frmAddUserReport() override;

    // Opens the dialog modally and returns once the user has closed it.
    void Display();
    // Display's steps before the dialog is shown.
    void Load();

    // The entry added by the last save; null before the first.
    const clsUserReport* userReport() const { return entry_.get(); }

protected:
    QString choiceLookup() const override;
    QString choiceKey() const override;
    bool AddChoice(int reportId) override;

private:
    std::unique_ptr<clsUserReport> entry_;
};

} // namespace tandrel
