/*
 * Fills in the maintenance frame's steps for settings: a row of the search list gives the type and
 * name, the record is loaded by them, and its value can be changed or the whole setting deleted.
 * The frame's hooks share one object, record_, which must be created before a key is set, a load
 * is tried or the fields are shown, since those steps use it untested. ShowRecord and ReadDetail
 * carry it to and from three line edits. Running an SQL script is a separate path that does not
 * touch the record and starts with a check of the login name.
 */
#include "frmProgramSettings.h"

#include "frmMainMDI.h"
#include "modScriptRunner.h"
#include "modTANDREL.h"

#include "common/clsTandrel.h"
#include "common/Globals.h"
#include "common/modIni.h"
#include "common/modOdbc.h"
#include "common/modPaths.h"
#include "common/PromptService.h"
#include "common/widgets/DataGrid.h"

#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>

namespace tandrel {

namespace {

MaintenanceValues settingValues() {
    MaintenanceValues v;
    v.caption = QStringLiteral("Settings");
    // Two left-aligned columns, type then name. SetRecordKey reads columns 0 and 1 by number, so a
    // change of order here must be made there too.
    v.gridFormat = QStringLiteral("<Type.      |<Description");
    v.notFoundText = QStringLiteral("No Setting was found which matches the existing criteria.");
    v.searchCodeLabel = QStringLiteral("Type:");
    v.showActiveBox = false;
    // Types and names hold blanks and either case ("Equipment Screen").
    v.typingRules = false;
    v.standardFields = false;
    // This goes with AddRecordObject, which returns false in this window.
    v.newButton = false;
    // Three short fields below the list, which takes the width for the
    // setting names.
    v.stacked = true;
    v.loadOnRowChange = true;
    // A refused deletion keeps the setting shown and Apply offered.
    v.failedDeleteLeavesChanged = true;
    return v;
}

} // namespace

frmProgramSettings::frmProgramSettings() : MaintenanceFrame(QStringLiteral("frmProgramSettings"), settingValues()) {
    fldType_ = new QLineEdit(detailArea());
    fldType_->setObjectName(QStringLiteral("fldType"));
    fldDesc_ = new QLineEdit(detailArea());
    fldDesc_->setObjectName(QStringLiteral("fldDesc"));
    fldValue_ = new QLineEdit(detailArea());
    fldValue_->setObjectName(QStringLiteral("fldValue"));
    // A setting is named by its type and name: only its value changes.
    fldType_->setReadOnly(true);
    fldDesc_->setReadOnly(true);
    auto* fields = new QFormLayout(detailArea());
    fields->setContentsMargins(0, 0, 0, 0);
    fields->addRow(QStringLiteral("Type:"), fldType_);
    fields->addRow(QStringLiteral("Description:"), fldDesc_);
    fields->addRow(QStringLiteral("Value:"), fldValue_);
    // Of the three fields, the value alone is handed over as a detail control, because the other
    // two stay read-only.
    addDetailControl(fldValue_);
    for (QLineEdit* field : {fldType_, fldDesc_, fldValue_})
        watchField(field);

    cmdSQLScript_ = addButton(QStringLiteral("cmdSQLScript"), QStringLiteral("Run SQL Script"));
    cmdSQLScript_->setToolTip(QStringLiteral("Run SQL Script"));
    connect(cmdSQLScript_, &QPushButton::clicked, this, &frmProgramSettings::RunSqlScript);
    resize(560, 520);
}

frmProgramSettings::~frmProgramSettings() = default;

// Looks the field up by the object name given in the constructor, for example "fldValue". An
// unknown name gives null.
QLineEdit* frmProgramSettings::field(const char* name) const { return findChild<QLineEdit*>(QLatin1String(name)); }
QPushButton* frmProgramSettings::button(const char* name) const { return findChild<QPushButton*>(QLatin1String(name)); }

void frmProgramSettings::Tick() { stateTimer()->tick(); }

// The record owns what the facade returns; a record held before is destroyed by the assignment.
void frmProgramSettings::NewRecordObject() { record_ = gFacade->getProgramSetting(); }

void frmProgramSettings::ReleaseRecordObject() { record_.reset(); }

// Sets just the key, from a row of the list; the value comes with LoadRecordObject. It needs a
// record made by NewRecordObject.
void frmProgramSettings::SetRecordKey(int row) {
    record_->SettingType = grid()->textMatrix(row, 0);
    record_->SettingDesc = grid()->textMatrix(row, 1);
}

bool frmProgramSettings::LoadRecordObject() { return record_->Load(); }

// Without a record this reports failure instead of using a null pointer; DeleteRecordObject does
// the same.
bool frmProgramSettings::SaveRecordObject() { return record_ && record_->Save(); }

bool frmProgramSettings::DeleteRecordObject() { return record_ && record_->Delete(); }

void frmProgramSettings::ShowRecord() {
    fldType_->setText(record_->SettingType);
    fldDesc_->setText(record_->SettingDesc);
    fldValue_->setText(record_->SettingValue);
}

// Type and name are copied back as well. The user cannot type in them, so they still hold what
// ShowRecord put there, but after ClearDetail they are empty and would blank the record's key.
void frmProgramSettings::ReadDetail() {
    if (!record_)
        return;
    record_->SettingType = fldType_->text();
    record_->SettingDesc = fldDesc_->text();
    record_->SettingValue = fldValue_->text();
}

void frmProgramSettings::ClearDetail() {
    fldType_->clear();
    fldDesc_->clear();
    fldValue_->clear();
}

QString frmProgramSettings::recordCode() const { return record_ ? record_->SettingType : QString(); }

// With no record both parts are empty, and resultKey is then a single tab.
QString frmProgramSettings::recordDescription() const { return record_ ? record_->SettingDesc : QString(); }

// The search's texts are keyed by themselves: type TAB name.
QString frmProgramSettings::resultKey() const { return recordCode() + QLatin1Char('\t') + recordDescription(); }

// The third argument, the active filter, is left unused, as this window shows no active box.
TextCollection frmProgramSettings::SearchList(const QString& type, const QString& name, const QString&) {
    return gFacade->getSettingList(type, name, QString(), true);
}

// The options are loaded before the menus are set, so that the menus follow the new values. With
// no main window the reload is all that happens.
void frmProgramSettings::RecordStored() {
    // A changed option takes effect at once, the menus included.
    LoadGlobalOptions();
    if (frmMainMDI::exists())
        frmMainMDI::instance()->ApplyMenuOptions();
}

QList<ChangedRule> frmProgramSettings::ScreenChangedRules() {
    // Changes given up for a row that then did not load leave the search to
    // find another setting.
    return {{{searchCode(), searchDesc(), searchButton()}, kKeep, kKeep, {{Transient, kEnable}}}};
}

void frmProgramSettings::RunSqlScript() {
    const QString administrator =
        ReadIni(QStringLiteral("Settings"), QStringLiteral("AdministratorLogin"), gProgramIni);
    // An ini file without an administrator entry locks everyone out, rather than letting an empty
    // login name match. Case does not count: "Admin" matches "ADMIN".
    if (administrator.isEmpty() || OdbcConnectionInfo.LoginName.compare(administrator, Qt::CaseInsensitive) != 0) {
        MsgBox(QStringLiteral("Only the Tandrel administrator login has access to this feature."), MsgButtons::Ok,
               MsgIcon::Critical, kProgramTitle);
        return;
    }
    // The question comes up just when the program was not found, and any answer but Yes ends the
    // run.
    if (PsqlProgram().isEmpty() &&
        MsgBox(QStringLiteral("The OSQL utility cannot be located in the default program directory, Continue?"),
               MsgButtons::YesNo, MsgIcon::Question, kProgramTitle) != MsgResult::Yes)
        return;
    const std::optional<QString> script = PromptService::instance().openFile(
        QStringLiteral("Select SQL Script"), QStringLiteral("SQL Scripts (*.sql)|*.sql"), ProgramFolder());
    // No file was chosen, so nothing runs and no message appears.
    if (!script)
        return;
    // The namespace must be written out: inside this class the plain name finds the member without
    // arguments and hides the free function. A script that never started takes the error text
    // below, just as one with a non-zero exit status does. Of long output the last 2000 characters
    // are shown, so 5000 characters lose their first 3000.
    const ScriptOutcome outcome =
        tandrel::RunSqlScript(OdbcConnectionInfo.LoginName, OdbcConnectionInfo.Password, OdbcConnectionInfo.ServerName,
                              OdbcConnectionInfo.DatabaseName, *script);
    // What psql said is shown to the administrator.
    MsgBox(outcome.started && outcome.exitCode == 0
               ? QStringLiteral("The script has finished.\n\n%1").arg(outcome.output.trimmed().right(2000))
               : QStringLiteral("The script stopped with an error (exit status %1):\n\n%2")
                     .arg(outcome.exitCode)
                     .arg(outcome.output.trimmed().right(2000)),
           MsgButtons::Ok, MsgIcon::Information, kProgramTitle);
}

void RegisterProgramSettingsWindow() {
    // The name is the one the constructor passes to the frame.
    RegisterChildForm(QStringLiteral("frmProgramSettings"), [] { return new frmProgramSettings(); });
}

} // namespace tandrel
