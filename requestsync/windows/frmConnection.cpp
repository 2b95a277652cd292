/*
 * Builds a modal dialog of four text boxes, fills them from the INI file and writes them back on
 * OK. The constructor makes the boxes before it calls Form_Load, which sets their texts. OK
 * protects the password before it writes the first value and closes the dialog after the last one;
 * Cancel writes nothing.
 */
#include "frmConnection.h"

#include "requestsync/modRequestSync.h"

#include "common/modIni.h"
#include "common/PromptService.h"
#include "common/ProtectedText.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace tandrel::qrt {

namespace {
const QString kSection = QStringLiteral("Settings");
}

frmConnection::frmConnection(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frmConnection"));
    setWindowTitle(QStringLiteral("Connection Settings"));
    setModal(true);
    // The dialog is the parent of each box and deletes it. The object name lets findChild reach
    // the box from outside.
    auto make = [this](const char* name) {
        auto* box = new QLineEdit(this);
        box->setObjectName(QLatin1String(name));
        return box;
    };
    txtServer = make("txtServer");
    txtDatabase = make("txtDatabase");
    txtUser = make("txtUser");
    txtPassword = make("txtPassword");
    txtPassword->setEchoMode(QLineEdit::Password);
    cmdOK = new QPushButton(QStringLiteral("&OK"), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    // Makes Return in a text box press OK.
    cmdOK->setDefault(true);
    cmdCancel = new QPushButton(QStringLiteral("&Cancel"), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));

    auto* boxes = new QFormLayout;
    boxes->addRow(new QLabel(QStringLiteral("Server:"), this), txtServer);
    boxes->addRow(new QLabel(QStringLiteral("Database:"), this), txtDatabase);
    boxes->addRow(new QLabel(QStringLiteral("User:"), this), txtUser);
    boxes->addRow(new QLabel(QStringLiteral("Password:"), this), txtPassword);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdOK);
    buttons->addWidget(cmdCancel);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(boxes);
    layout->addLayout(buttons);
    resize(340, 180);

    connect(cmdOK, &QPushButton::clicked, this, [this] { cmdOK_Click(); });
    connect(cmdCancel, &QPushButton::clicked, this, &QDialog::reject);
    // The settings are read once, at construction: the same dialog object shown again keeps the
    // texts last typed, even after Cancel.
    Form_Load();
}

void frmConnection::Form_Load() {
    txtUser->setText(ReadRequestSetting(QStringLiteral("User")));
    // A clear value of an earlier installation is the password itself; one
    // that does not open shows empty.
    txtPassword->setText(UnprotectText(ReadRequestSetting(QStringLiteral("Password"))).value_or(QString()));
    txtServer->setText(ReadRequestSetting(QStringLiteral("Server")));
    txtDatabase->setText(ReadRequestSetting(QStringLiteral("Database")));
}

void frmConnection::cmdOK_Click() {
    // Never in the clear: a password that cannot be protected is not
    // written, and the dialog stays open with nothing stored, so that the
    // user knows the settings were not kept.
    const std::optional<QString> sealed = ProtectText(txtPassword->text());
    if (!sealed) {
        MsgBox(QStringLiteral("The password could not be stored protected (the machine's key file cannot be read or "
                              "made). Nothing was saved."),
               MsgButtons::Ok, MsgIcon::Exclamation, QStringLiteral("Reqferry"));
        return;
    }
    const QString ini = RequestSyncIniPath();
    // These keys are also read by Form_Load and ReadRequestConnectionSettings, so a key renamed
    // here must be renamed there too. The password goes in sealed because both of them open it
    // with UnprotectText.
    WriteIni(kSection, QStringLiteral("User"), txtUser->text(), ini);
    WriteIni(kSection, QStringLiteral("Password"), *sealed, ini);
    WriteIni(kSection, QStringLiteral("Server"), txtServer->text(), ini);
    WriteIni(kSection, QStringLiteral("Database"), txtDatabase->text(), ini);
    // Comes after the writes, so that a caller that sees Accepted can read the settings again at
    // once.
    accept();
}

} // namespace tandrel::qrt
