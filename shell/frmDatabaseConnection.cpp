/*
 * Shows the connection settings held in the global variables and writes server and database back
 * to the program INI file. The login handed to the constructor decides once, for the life of the
 * dialog, whether the database field is unlocked; databaseEditable() later reads that decision
 * from the field itself. Text is brought into its final form both when a field loses the focus and
 * again in Save(), which ends by reading the INI file anew.
 */
#include "frmDatabaseConnection.h"

#include "modTANDREL.h"

#include "common/Globals.h"
#include "common/modGeneral.h"
#include "common/widgets/modWindows.h"
#include "common/modIni.h"

#include <QEvent>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace tandrel {

namespace {

// Changes only the Base role, the background of the text area. Grey is taken from the field's own
// Window colour, so a locked field blends into the dialog under the current colour scheme, while
// an unlocked one is plain white.
void setGrey(QLineEdit* field, bool grey) {
    QPalette palette = field->palette();
    palette.setColor(QPalette::Base, grey ? field->palette().color(QPalette::Window) : QColor(255, 255, 255));
    field->setPalette(palette);
}

} // namespace

frmDatabaseConnection::frmDatabaseConnection(const QString& typedLogin, QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frmDatabaseConnection"));
    setWindowTitle(QStringLiteral("Configure Connection Information"));
    setModal(true);
    auto* frame = new QGroupBox(this);
    auto* form = new QFormLayout(frame);
    txtODBCSource_ = new QLineEdit(gDataSourceName, frame);
    txtODBCSource_->setObjectName(QStringLiteral("txtODBCSource"));
    txtODBCSource_->setToolTip(QStringLiteral("ODBC Source Name.  This field cannot be edited."));
    txtODBCSource_->setReadOnly(true);
    setGrey(txtODBCSource_, true);
    txtServer_ = new QLineEdit(gServerName, frame);
    txtServer_->setObjectName(QStringLiteral("txtServer"));
    txtServer_->setToolTip(
        QStringLiteral("Name of the Server.  Should correspond to the server name specified in the SQL Client Network Utility."));
    txtDatabase_ = new QLineEdit(gDatabaseName, frame);
    txtDatabase_->setObjectName(QStringLiteral("txtDatabase"));
    txtDatabase_->setToolTip(QStringLiteral("Name of the Database."));
    txtDatabase_->setReadOnly(true);
    setGrey(txtDatabase_, true);
    form->addRow(QStringLiteral("ODBC Source:"), txtODBCSource_);
    form->addRow(QStringLiteral("Server:"), txtServer_);
    form->addRow(QStringLiteral("Database:"), txtDatabase_);

    const QString administrator = ReadIni(QStringLiteral("Settings"), QStringLiteral("AdministratorLogin"), gProgramIni);
    // Both sides are upper-cased, so "admin" matches an INI entry "Admin". A missing or empty
    // entry unlocks nothing, not even for an empty login.
    if (!administrator.isEmpty() && typedLogin.toUpper() == administrator.toUpper()) {
        txtDatabase_->setReadOnly(false);
        setGrey(txtDatabase_, false);
    }

    cmdOK_ = new QPushButton(QStringLiteral("&OK"), this);
    cmdOK_->setObjectName(QStringLiteral("cmdOK"));
    cmdOK_->setDefault(true);
    cmdCancel_ = new QPushButton(QStringLiteral("&Cancel"), this);
    cmdCancel_->setObjectName(QStringLiteral("cmdCancel"));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdOK_);
    buttons->addWidget(cmdCancel_);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(frame);
    layout->addLayout(buttons);
    resize(460, 180);

    for (QLineEdit* field : {txtODBCSource_, txtServer_, txtDatabase_})
        field->installEventFilter(this);
    // Save() runs before accept(), so the settings are already written and read back when exec()
    // returns to the opener.
    connect(cmdOK_, &QPushButton::clicked, this, [this] {
        Save();
        accept();
    });
    connect(cmdCancel_, &QPushButton::clicked, this, &QDialog::reject);
}

bool frmDatabaseConnection::databaseEditable() const { return !txtDatabase_->isReadOnly(); }

// Leading blanks are ignored only for the test, not removed: "db01" becomes "DB01", while "
// /tmp/Sock" comes back unchanged, blank included. Save() trims the text when it writes it.
QString frmDatabaseConnection::ServerFieldText(const QString& text) {
    return text.trimmed().startsWith(QLatin1Char('/')) ? text : text.toUpper();
}

bool frmDatabaseConnection::eventFilter(QObject* watched, QEvent* event) {
    auto* field = qobject_cast<QLineEdit*>(watched);
    // The selection waits for the next turn of the event loop, because a mouse click that gives
    // the focus would otherwise place the cursor afterwards and clear it. With the field as
    // context object, the call is dropped if the field is destroyed first.
    if (field && event->type() == QEvent::FocusIn)
        QTimer::singleShot(0, field, [field] { SelectAllText(field); });
    if (field && event->type() == QEvent::FocusOut) {
        if (field == txtServer_)
            field->setText(ServerFieldText(field->text()));
        else if (field == txtDatabase_)
            field->setText(field->text().toUpper());
    }
    return QDialog::eventFilter(watched, event);
}

void frmDatabaseConnection::Save() {
    // OK takes the focus from the field being left, which gets its final
    // form first; a field that cannot be edited keeps its text.
    txtServer_->setText(ServerFieldText(txtServer_->text()));
    if (databaseEditable())
        txtDatabase_->setText(txtDatabase_->text().toUpper());
    WriteIni(QStringLiteral("Settings"), QStringLiteral("Database"), txtDatabase_->text().trimmed(), gProgramIni);
    WriteIni(QStringLiteral("Settings"), QStringLiteral("Server"), txtServer_->text().trimmed(), gProgramIni);
    // Must follow both writes, or the program would go on with a mixture of new and old settings.
    ReadProgramIni();
}

} // namespace tandrel
