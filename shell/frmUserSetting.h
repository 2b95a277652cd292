#pragma once

#include "common/widgets/modForms.h"

class QCheckBox;
class QGroupBox;
class QPushButton;

namespace tandrel {

// The user settings window: two options kept in INI files rather than in the
// database, each stored the moment its box changes. "Bypass Confirmation
// Messages" belongs to the logged-on user (gUserIni); "Find Active Printer"
// to every user of the installation (gProgramIni).
class frmUserSetting : public ChildForm {
    Q_OBJECT
public:
    frmUserSetting();

    void Form_Load() override;
    void Form_Activate() override;

    QCheckBox* chkBypassConfMsg() const { return chkBypassConfMsg_; }
    QCheckBox* chkFindActivePrinter() const { return chkFindActivePrinter_; }
    QPushButton* cmdClose() const { return cmdClose_; }

private:
    QGroupBox* Frame1_;
    QGroupBox* Frame2_;
    QCheckBox* chkBypassConfMsg_;
    QCheckBox* chkFindActivePrinter_;
    QPushButton* cmdClose_;
};

// Makes the window known to the program under its name "frmUserSetting".
void RegisterUserSettingWindow();

} // namespace tandrel
