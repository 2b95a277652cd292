#pragma once

#include <QDialog>

class QCheckBox;
class QLineEdit;
class QPushButton;

namespace tandrel {

// "Tandrel Login": logs a user on to the database with the login and
// password typed, checks the user's row, takes the working location and
// prepares the user's INI file and folders.
class frmLogon : public QDialog {
    Q_OBJECT
public:
    explicit frmLogon(QWidget* parent = nullptr);

    // Shows the dialog modally; true after a successful logon. False means
    // the program should end (the user gave up, or the script runner ran).
    bool run();

    // The steps behind the buttons, for the dialog and its tests.
    void Logon();
    void Exit();
    void ShowConfig();

    bool loggedOn() const { return loggedOn_; }
    // The script runner ran (or was offered) and the program should end.
    bool endProgram() const { return endProgram_; }

    QLineEdit* login() const { return txtLogin_; }
    QLineEdit* password() const { return txtPassword_; }
    QCheckBox* useDefaultLocation() const { return chkDefaultLoc_; }

    // The database a login works in: the administrator's maintenance
    // database for "SA", the test database for "test", else the program
    // INI file's.
    static QString DatabaseFor(const QString& login);
    // The folder name a login gets: the login itself when it is a plain
    // name, else a name made of its letters' codes.
    static QString UserFolderName(const QString& login);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool probeServers();
    void fail(const QString& message);
    void runScripts(const QString& login, const QString& password);
    bool chooseLocation(const class clsAppUser& user);
    void succeed(const QString& login);

    QLineEdit* txtLogin_;
    QLineEdit* txtPassword_;
    QCheckBox* chkDefaultLoc_;
    QPushButton* cmdLogin_;
    QPushButton* cmdCancel_;
    QPushButton* cmdShowConfig_;
    bool loggedOn_ = false;
    bool endProgram_ = false;
};

} // namespace tandrel
