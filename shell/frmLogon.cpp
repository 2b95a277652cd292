/*
 * Takes a login name and password through to a working session, or leaves the dialog open for
 * another try. An attempt picks the database, looks for a server, connects, fills the global
 * connection data, checks the application user and settles the major location; the user's paths
 * and menu options follow only after that. The login "SA" leaves this path right after connecting
 * and can only run a script, which ends the dialog without a logon. Later steps rely on the
 * globals filled by earlier ones, so the order matters. The wait cursor is taken down before a
 * message or another dialog appears.
 */
#include "frmLogon.h"

#include "clsAppUser.h"
#include "frmDatabaseConnection.h"
#include "frmSetLoc.h"
#include "modScriptRunner.h"
#include "modTANDREL.h"
#include "modUserAccount.h"

#include "common/Globals.h"
#include "common/PasswordHash.h"
#include "common/PromptService.h"
#include "common/WinSock.h"
#include "common/modGeneral.h"
#include "common/widgets/modWindows.h"
#include "common/modIni.h"
#include "common/modOdbc.h"
#include "common/modPaths.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace tandrel {

frmLogon::frmLogon(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frmLogon"));
    setWindowTitle(QStringLiteral("Tandrel Login"));
    setModal(true);
    txtLogin_ = new QLineEdit(this);
    txtLogin_->setObjectName(QStringLiteral("txtLogin"));
    txtPassword_ = new QLineEdit(this);
    txtPassword_->setObjectName(QStringLiteral("txtPassword"));
    txtPassword_->setEchoMode(QLineEdit::Password);
    chkDefaultLoc_ = new QCheckBox(QStringLiteral("Use Default Location"), this);
    chkDefaultLoc_->setObjectName(QStringLiteral("chkDefaultLoc"));
    cmdLogin_ = new QPushButton(QStringLiteral("&Login"), this);
    cmdLogin_->setObjectName(QStringLiteral("cmdLogin"));
    cmdCancel_ = new QPushButton(QStringLiteral("&Exit"), this);
    cmdCancel_->setObjectName(QStringLiteral("cmdCancel"));
    cmdShowConfig_ = new QPushButton(QStringLiteral("&Setup ..."), this);
    cmdShowConfig_->setObjectName(QStringLiteral("cmdShowConfig"));
    // Buttons in a QDialog are auto-default, so Enter in a field could press one of them. Here the
    // event filter alone decides what Enter does in the two fields.
    for (QPushButton* b : {cmdLogin_, cmdCancel_, cmdShowConfig_})
        b->setAutoDefault(false);

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Login Name:"), txtLogin_);
    form->addRow(QStringLiteral("Password:"), txtPassword_);
    form->addRow(QString(), chkDefaultLoc_);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(cmdShowConfig_);
    buttons->addStretch();
    buttons->addWidget(cmdLogin_);
    buttons->addWidget(cmdCancel_);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(buttons);
    resize(380, 160);

    txtLogin_->installEventFilter(this);
    txtPassword_->installEventFilter(this);
    connect(cmdLogin_, &QPushButton::clicked, this, &frmLogon::Logon);
    connect(cmdCancel_, &QPushButton::clicked, this, &frmLogon::Exit);
    connect(cmdShowConfig_, &QPushButton::clicked, this, &frmLogon::ShowConfig);

    // Until a logon succeeds the user INI file is the program INI file.
    gUserIni = ProgramFile(kProgramName + QStringLiteral(".ini"));
    const QString last = ReadIni(QStringLiteral("Settings"), QStringLiteral("LastLogin"), gUserIni);
    if (!last.isEmpty())
        txtLogin_->setText(last);
    chkDefaultLoc_->setChecked(ReadIni(QStringLiteral("Settings"), QStringLiteral("UseDefaultLocation"), gUserIni) ==
                               QLatin1String("1"));
}

// Blocks until the dialog is closed and reports loggedOn_ instead of the result of exec(). False
// covers both leaving the dialog and a finished script run; endProgram_ is set only by the latter.
bool frmLogon::run() {
    raise();
    activateWindow();
    exec();
    return loggedOn_;
}

bool frmLogon::eventFilter(QObject* watched, QEvent* event) {
    auto* field = qobject_cast<QLineEdit*>(watched);
    if (field && event->type() == QEvent::FocusIn)
        QTimer::singleShot(0, field, [field] { SelectAllText(field); });
    if (field && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        // Return and the keypad's Enter are different keys in Qt and are treated alike: from the
        // login name to the password, from the password to the logon. Returning true keeps the key
        // from reaching the field and the dialog.
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            if (field == txtLogin_)
                txtPassword_->setFocus();
            else
                Logon();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void frmLogon::Exit() {
    if (!ConfirmExit())
        return;
    loggedOn_ = false;
    reject();
}

void frmLogon::ShowConfig() {
    // The name is passed as typed, before any logon, since the setup dialog uses it to decide
    // whether the database may be edited.
    frmDatabaseConnection dialog(txtLogin_->text(), this);
    dialog.exec();
}

// The special logins win over the INI file: "SA" gives "postgres" and "test" in any letter case
// gives "Tandrel_Test". Other logins get the configured database, or "Tandrel" if the entry is
// empty. "SA" is compared exactly, so callers must pass the login in upper case, as Logon() does.
QString frmLogon::DatabaseFor(const QString& login) {
    if (login == QLatin1String("SA"))
        return QStringLiteral("postgres");
    if (login.compare(QLatin1String("test"), Qt::CaseInsensitive) == 0)
        return QStringLiteral("Tandrel_Test");
    const QString configured = ReadIni(QStringLiteral("Settings"), QStringLiteral("Database"), gProgramIni);
    return configured.isEmpty() ? QStringLiteral("Tandrel") : configured;
}

// The qualified name is needed: without it the call would find this member again and recurse
// without end.
QString frmLogon::UserFolderName(const QString& login) { return tandrel::UserFolderName(login); }

// Returns false only when the user has been pointed to a candidate and the attempt should stop. A
// configured server is not pinged at all, and if nobody answers the result is still true, so that
// the connection attempt itself decides. Candidates are tried in list order and the first to
// answer is the one named.
bool frmLogon::probeServers() {
    if (!gServerName.isEmpty())
        return true;
    // This computer first: an empty server is the local default server.
    if (WinSock::Ping(QString(), 2000) >= 0)
        return true;
    // The typed login and password go only to a server that has been set up;
    // a candidate that answers is only suggested.
    for (const QString& candidate : gServerCandidates) {
        if (WinSock::Ping(candidate, 2000) >= 0) {
            MsgBox(QStringLiteral("No database server is set up for this program. The server \"%1\" answers: "
                                  "choose Setup to connect to it.")
                       .arg(candidate),
                   MsgButtons::Ok, MsgIcon::Information, kProgramName);
            return false;
        }
    }
    return true;
}

// Common end of an attempt that failed after connecting. The cursor is restored before the message
// so that the box does not appear under a wait cursor, and the connections are dropped so that the
// next attempt starts without them. An empty message means the user cancelled and needs no
// explanation.
void frmLogon::fail(const QString& message) {
    QApplication::restoreOverrideCursor();
    OdbcDisconnectAll();
    if (!message.isEmpty())
        MsgBox(message, MsgButtons::Ok, MsgIcon::Information, kProgramName);
}

void frmLogon::Logon() {
    if (txtLogin_->text().isEmpty()) {
        MsgBox(QStringLiteral("Please select a username first."), MsgButtons::Ok, MsgIcon::None, kProductName);
        return;
    }
    // The login is upper-cased for everything that follows, including the comparison with "SA" and
    // the stored LastLogin. The password is used exactly as typed.
    const QString login = txtLogin_->text().toUpper();
    const QString password = txtPassword_->text();
    // Worked out afresh at every attempt, so that an attempt as "test" or
    // "sa" never leaves the next user in another database.
    gDatabaseName = DatabaseFor(login);

    QApplication::setOverrideCursor(Qt::WaitCursor);
    if (!probeServers()) {
        QApplication::restoreOverrideCursor();
        return;
    }
    if (!OdbcConnect(login, password, gDataSourceName)) {
        // The login name stays and the password is selected, so the user can type over it at once.
        txtPassword_->setFocus();
        txtPassword_->selectAll();
        QApplication::restoreOverrideCursor();
        OdbcDisconnectAll();
        return;
    }

    OdbcConnectionInfo.LoginName = login;
    OdbcConnectionInfo.Password = password;
    OdbcConnectionInfo.DSN = gDataSourceName;
    OdbcConnectionInfo.DatabaseName = gDatabaseName;
    OdbcConnectionInfo.ServerName = gServerName;
    gDB = std::make_unique<clsDatabase>();
    gDB->Username = login;
    gDB->Password = password;
    gDB->DSN = gDataSourceName;
    gDB->Database = gDatabaseName;
    gDB->Server = gServerName;

    // Must come before the application user check: this login gets neither a group nor a location
    // and never reaches succeed().
    if (login == QLatin1String("SA")) {
        runScripts(login, password);
        return;
    }

    clsAppUser user;
    // An empty refusal means the user was accepted, and only then are the fields of user copied
    // into the connection data below.
    if (const QString refusal = AppUserRefusal(login, password, user); !refusal.isEmpty()) {
        fail(refusal);
        return;
    }
    OdbcConnectionInfo.AppGroupID = user.AppGroupID;
    OdbcConnectionInfo.AppUserID = user.AppUserID;
    OdbcConnectionInfo.Administrator = user.Administrator;
    // On false, chooseLocation() has already cleaned up through fail(), so nothing more is done
    // here.
    if (!chooseLocation(user))
        return;
    succeed(login);
}

// With the box ticked, takes the first assigned location marked as default. Rows are tab-separated
// as ID, name and flag: "7", "North", "1" sets gMajorLocID to "7" and gMajorLocName to "North".
// Rows with fewer than three fields are passed over. If no row is marked, or the box is not
// ticked, the user chooses in a dialog.
bool frmLogon::chooseLocation(const clsAppUser& user) {
    if (chkDefaultLoc_->isChecked()) {
        if (user.SelectedLocations.isEmpty()) {
            fail(QStringLiteral("There are no locations assigned to this user. Please see your system administrator."));
            return false;
        }
        for (const QString& row : user.SelectedLocations) {
            const QStringList fields = row.split(QLatin1Char('\t'));
            if (fields.size() >= 3 && fields.at(2) == QLatin1String("1")) {
                gMajorLocID = fields.at(0);
                gMajorLocName = fields.at(1);
                return true;
            }
        }
    }
    // fail() and succeed() restore the cursor again later; Qt ignores that call when no override
    // cursor is left.
    QApplication::restoreOverrideCursor();
    frmSetLoc choice(this);
    choice.Display(user.AppUserID);
    const bool selected = choice.Proceed();
    if (!selected) {
        fail(QString());
        return false;
    }
    return true;
}

void frmLogon::succeed(const QString& login) {
    // Both values are written before SetUserPaths(), while gUserIni is still the file the
    // constructor reads them from at the next start.
    WriteIni(QStringLiteral("Settings"), QStringLiteral("LastLogin"), login, gUserIni);
    WriteIni(QStringLiteral("Settings"), QStringLiteral("UseDefaultLocation"),
             chkDefaultLoc_->isChecked() ? QStringLiteral("1") : QStringLiteral("0"), gUserIni);

    SetUserPaths(login, kProgramName);

    try {
        ApplyCodeMenuOptions();
    } catch (...) {
        // Each step of a successful logon is tried; none stops it.
    }
    QApplication::restoreOverrideCursor();
    loggedOn_ = true;
    accept();
}

void frmLogon::runScripts(const QString& login, const QString& password) {
    QApplication::restoreOverrideCursor();
    MsgBox(QStringLiteral("You have logged in as the system administrator.  You can only run SQL scripts from this login.'"),
           MsgButtons::Ok, MsgIcon::Information, kProductName);
    if (PsqlProgram().isEmpty() &&
        MsgBox(QStringLiteral("The OSQL utility cannot be located in the default program directory, Continue?"),
               MsgButtons::YesNo, MsgIcon::Question, kProductName) != MsgResult::Yes)
        return;
    // No value means the file dialog was cancelled, which is reported below as no script run. The
    // connection is closed and the dialog ends in that case too.
    const std::optional<QString> script = PromptService::instance().openFile(
        QStringLiteral("Select SQL Script"), QStringLiteral("SQL Scripts (*.sql)|*.sql"), ProgramFolder());
    const QString administrator =
        ReadIni(QStringLiteral("Settings"), QStringLiteral("AdministratorLogin"), gProgramIni).toLower();
    const QString advice = QStringLiteral("Please log in using '") + administrator +
                           QStringLiteral("' for the full functionality of Tandrel");
    QString report;
    if (!script) {
        report = QStringLiteral("No script was run.  ") + advice;
    } else {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        const ScriptOutcome outcome = RunSqlScript(login, password, gServerName, gDatabaseName, *script);
        QApplication::restoreOverrideCursor();
        if (outcome.started && outcome.exitCode == 0) {
            report = QStringLiteral("The script has finished.  ") + advice;
        } else {
            // Tells a script that ran and failed from one that never started. Only the last 2000
            // characters of the output are shown, so of 5000 the first 3000 are dropped. The exit
            // status is filled in before the output, so a "%1" inside the output is left alone.
            report = (outcome.started ? QStringLiteral("The script stopped with an error (exit status %1):\n\n%2\n\n")
                                            .arg(outcome.exitCode)
                                            .arg(outcome.output.trimmed().right(2000))
                                      : QStringLiteral("The script could not be run: %1\n\n").arg(outcome.output)) +
                     advice;
        }
    }
    MsgBox(report, MsgButtons::Ok, MsgIcon::Information, kProductName);
    OdbcDisconnectAll();
    // Set together with a false loggedOn_, so the caller can tell this ending from a plain exit.
    endProgram_ = true;
    loggedOn_ = false;
    reject();
}

} // namespace tandrel
