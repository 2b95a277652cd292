#include "frmProgramSettings.h"

#include "frmMainMDI.h"
#include "modScriptRunner.h"
#include "modTANDREL.h"

#include "common/widgets/DataGrid.h"
#include "common/Globals.h"
#include "common/PromptService.h"
#include "common/clsTandrel.h"
#include "common/modIni.h"
#include "common/modOdbc.h"
#include "common/modPaths.h"
#include "common/modPermission.h"
#include "common/modGeneral.h"
#include "common/widgets/modWindows.h"

#include <QApplication>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

namespace tandrel {

namespace {

QLineEdit* makeField(const char* name, QWidget* parent) {
    auto* field = new QLineEdit(parent);
    field->setObjectName(QLatin1String(name));
    return field;
}

QPushButton* makeButton(const char* name, const char* caption, QWidget* parent) {
    auto* button = new QPushButton(QLatin1String(caption), parent);
    button->setObjectName(QLatin1String(name));
    button->setAutoDefault(false);
    return button;
}

} // namespace

frmProgramSettings::frmProgramSettings() : ChildForm(QStringLiteral("frmProgramSettings")) {
    setWindowTitle(QStringLiteral("Settings"));
    auto* criteria = new QGroupBox(QStringLiteral("Search Criteria"), this);
    fldSelCode_ = makeField("fldSelCode", criteria);
    fldSelDesc_ = makeField("fldSelDesc", criteria);
    cmdSearch_ = makeButton("cmdSearch", "&Search", criteria);
    auto* criteriaLayout = new QFormLayout(criteria);
    criteriaLayout->addRow(QStringLiteral("Type:"), fldSelCode_);
    criteriaLayout->addRow(QStringLiteral("Description:"), fldSelDesc_);
    criteriaLayout->addRow(QString(), cmdSearch_);

    vsfSearchList_ = new DataGrid(this);
    vsfSearchList_->setObjectName(QStringLiteral("vsfSearchList"));

    auto* details = new QGroupBox(QStringLiteral("Details"), this);
    fldType_ = makeField("fldType", details);
    fldDesc_ = makeField("fldDesc", details);
    fldValue_ = makeField("fldValue", details);
    auto* detailLayout = new QFormLayout(details);
    detailLayout->addRow(QStringLiteral("Type:"), fldType_);
    detailLayout->addRow(QStringLiteral("Description:"), fldDesc_);
    detailLayout->addRow(QStringLiteral("Value:"), fldValue_);

    cmdApply_ = makeButton("cmdApply", "&Apply", this);
    cmdDelete_ = makeButton("cmdDelete", "&Delete", this);
    cmdCancel_ = makeButton("cmdCancel", "&Cancel", this);
    cmdSQLScript_ = makeButton("cmdSQLScript", "Run SQL Script", this);
    cmdSQLScript_->setToolTip(QStringLiteral("Run SQL Script"));
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(cmdSQLScript_);
    buttons->addStretch();
    for (QPushButton* b : {cmdApply_, cmdDelete_, cmdCancel_})
        buttons->addWidget(b);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(criteria);
    layout->addWidget(vsfSearchList_, 1);
    layout->addWidget(details);
    layout->addLayout(buttons);
    resize(560, 520);

    connect(cmdSearch_, &QPushButton::clicked, this, &frmProgramSettings::Search);
    connect(fldSelCode_, &QLineEdit::returnPressed, this, &frmProgramSettings::Search);
    connect(fldSelDesc_, &QLineEdit::returnPressed, this, &frmProgramSettings::Search);
    connect(cmdApply_, &QPushButton::clicked, this, &frmProgramSettings::Apply);
    connect(cmdDelete_, &QPushButton::clicked, this, &frmProgramSettings::Delete);
    connect(cmdCancel_, &QPushButton::clicked, this, &frmProgramSettings::Cancel);
    connect(cmdSQLScript_, &QPushButton::clicked, this, &frmProgramSettings::RunSqlScript);
    setFunctionKeys({{Qt::Key_F2, cmdDelete_, [this] { Delete(); }},
                     {Qt::Key_F3, cmdApply_, [this] { Apply(); }},
                     {Qt::Key_F4, cmdCancel_, [this] { Cancel(); }},
                     {Qt::Key_F6, cmdSearch_, [this] { Search(); }}});
    connect(vsfSearchList_, &DataGrid::rowColChange, this, &frmProgramSettings::RowChanged);
    for (QLineEdit* f : {fldType_, fldDesc_, fldValue_})
        connect(f, &QLineEdit::textEdited, this, [this] {
            if (mode_ != Loading)
                setChanged(true);
        });
}

QLineEdit* frmProgramSettings::field(const char* name) const { return findChild<QLineEdit*>(QLatin1String(name)); }
QPushButton* frmProgramSettings::button(const char* name) const { return findChild<QPushButton*>(QLatin1String(name)); }

void frmProgramSettings::Form_Load() {
    WaitCursor busy;
    results_ = TextCollection();
    changed_ = false;
    vsfSearchList_->setRows(0);
    vsfSearchList_->setCols(0);
    vsfSearchList_->setFixedRows(1);
    vsfSearchList_->setFixedCols(0);
    vsfSearchList_->setFormatString(QStringLiteral("<Type.      |<Description"));
    vsfSearchList_->setSelectionMode(DataGrid::SelectionMode::ByRow);
    vsfSearchList_->setRows(1);
    record_ = gFacade->getProgramSetting();
    setMode(Nothing);
}

void frmProgramSettings::setMode(Mode mode) {
    mode_ = mode;
    refreshStates();
}

void frmProgramSettings::setChanged(bool changed) {
    changed_ = changed;
    refreshStates();
}

void frmProgramSettings::refreshStates() {
    if (mode_ == Nothing) {
        fldType_->setReadOnly(true);
        fldDesc_->setReadOnly(true);
        fldValue_->setReadOnly(true);
        cmdDelete_->setEnabled(false);
    } else if (mode_ == Shown) {
        fldType_->setReadOnly(true);
        fldDesc_->setReadOnly(true);
        fldValue_->setReadOnly(false);  // only the value of a setting changes
        cmdDelete_->setEnabled(!changed_);
    }
    const bool searchable = !changed_ && (mode_ == Shown || mode_ == Nothing);
    cmdApply_->setEnabled(changed_);
    if (changed_)
        cmdDelete_->setEnabled(false);
    cmdSearch_->setEnabled(searchable || (!changed_ && mode_ == Loading));
    fldSelCode_->setEnabled(!changed_);
    fldSelDesc_->setEnabled(!changed_);
}

void frmProgramSettings::clearDetails() {
    fldType_->clear();
    fldDesc_->clear();
    fldValue_->clear();
}

bool frmProgramSettings::askSaveChanges() {
    return MsgBox(QStringLiteral("The current data has been modified.  Do you wish to continue without saving your changes?"),
                  MsgButtons::YesNo, MsgIcon::Question, QStringLiteral("Save Changes?"), MsgResult::No) == MsgResult::Yes;
}

void frmProgramSettings::Search() {
    if (!HasPermission(QStringLiteral("frmProgramSettings.cmdSearch")))
        return;
    if (changed_ && !askSaveChanges())
        return;
    changed_ = false;
    setMode(Nothing);
    clearDetails();
    vsfSearchList_->setRows(1);
    loadedRow_ = -1;
    WaitCursor busy;
    results_ = gFacade->getSettingList(fldSelCode_->text().trimmed() + QLatin1Char('%'),
                                       fldSelDesc_->text().trimmed() + QLatin1Char('%'), QString(), true);
    if (results_.Count() == 0) {
        MsgBox(QStringLiteral("No Setting was found which matches the existing criteria."), MsgButtons::Ok, MsgIcon::None,
               kProgramTitle);
        return;
    }
    for (int i = 1; i <= results_.Count(); ++i)
        vsfSearchList_->addItem(results_.Item(i));
    vsfSearchList_->widenToFit(0, vsfSearchList_->cols() - 1, 100);
    loadRow(1);
    if (gMaxRowCount > 0 && results_.Count() >= gMaxRowCount)
        MsgBox(QStringLiteral("Maximum record count of %1 exceeded.  Please refine your search criteria to see additional records")
                   .arg(gMaxRowCount),
               MsgButtons::Ok, MsgIcon::Information, kProgramTitle);
}

void frmProgramSettings::loadRow(int row) {
    // The grid reports the row it is given as a change of row: the step
    // makes the row current quietly and loads it once, so that a failed load
    // says so once.
    movingRow_ = true;
    vsfSearchList_->setRow(row);
    movingRow_ = false;
    RowChanged();
}

void frmProgramSettings::RowChanged() {
    const int row = vsfSearchList_->row();
    if (row < 1 || row == loadedRow_ || movingRow_)
        return;
    if (changed_ && !askSaveChanges()) {
        movingRow_ = true;
        vsfSearchList_->setRow(loadedRow_);
        movingRow_ = false;
        return;
    }
    WaitCursor wait;
    setMode(Loading);
    clearDetails();
    record_ = gFacade->getProgramSetting();
    record_->SettingType = vsfSearchList_->textMatrix(row, 0);
    record_->SettingDesc = vsfSearchList_->textMatrix(row, 1);
    if (!record_->Load()) {
        record_.reset();
        MsgBox(QStringLiteral("Error detected.  No record loaded."), MsgButtons::Ok, MsgIcon::None, kProgramTitle);
        return;
    }
    fldType_->setText(record_->SettingType);
    fldDesc_->setText(record_->SettingDesc);
    fldValue_->setText(record_->SettingValue);
    changed_ = false;
    loadedRow_ = row;
    setMode(Shown);
}

bool frmProgramSettings::applyStep() {
    if (!changed_ || !record_)
        return true;
    WaitCursor busy;
    bool ok = true;
    if (mode_ == Shown) {
        record_->SettingType = fldType_->text();
        record_->SettingDesc = fldDesc_->text();
        record_->SettingValue = fldValue_->text();
        ok = record_->Save();
        if (ok) {
            vsfSearchList_->setTextMatrix(loadedRow_, 0, record_->SettingType);
            vsfSearchList_->setTextMatrix(loadedRow_, 1, record_->SettingDesc);
        }
    } else if (mode_ == Deleting) {
        ok = record_->Delete();
        if (!ok) {
            setMode(Shown);
        } else {
            const QString key = record_->SettingType + QLatin1Char('\t') + record_->SettingDesc;
            results_.Remove(key);
            movingRow_ = true;
            vsfSearchList_->removeItem(loadedRow_);
            movingRow_ = false;
            clearDetails();
            changed_ = false;
            loadedRow_ = -1;
            setMode(Nothing);
            if (vsfSearchList_->rows() > 1)
                loadRow(std::max(vsfSearchList_->row(), 1));
        }
    }
    if (ok) {
        // A changed option takes effect at once, the menus included.
        LoadGlobalOptions();
        if (frmMainMDI::exists())
            frmMainMDI::instance()->ApplyMenuOptions();
    }
    return ok;
}

void frmProgramSettings::Apply() {
    if (!HasPermission(QStringLiteral("frmProgramSettings.cmdApply")))
        return;
    setChanged(!applyStep());
    if (!changed_)
        focusList();
}

void frmProgramSettings::focusList() {
    // After a store the next key must not press a button for another row.
    if (vsfSearchList_->isEnabled())
        vsfSearchList_->setFocus();
}

void frmProgramSettings::Delete() {
    if (!HasPermission(QStringLiteral("frmProgramSettings.cmdDelete")))
        return;
    if (MsgBox(QStringLiteral("Do you wish to delete the current record?"), MsgButtons::YesNo, MsgIcon::Question,
               QStringLiteral("Delete Record???"), MsgResult::No) != MsgResult::Yes)
        return;
    mode_ = Deleting;
    changed_ = true;
    const bool ok = applyStep();
    if (!ok)
        setChanged(true);
    else
        focusList();
}

void frmProgramSettings::Cancel() {
    if (mode_ == Shown && changed_) {
        if (record_ && record_->Load()) {
            fldType_->setText(record_->SettingType);
            fldDesc_->setText(record_->SettingDesc);
            fldValue_->setText(record_->SettingValue);
            changed_ = false;
            setMode(Shown);
        }
        return;
    }
    CloseChildForm(this);
}

bool frmProgramSettings::Form_QueryUnload() {
    if (changed_ &&
        MsgBox(QStringLiteral("The current data has been modified.  Do you wish to discard your changes and exit?"),
               MsgButtons::YesNo, MsgIcon::Question, QStringLiteral("Confirm Cancel"), MsgResult::No) != MsgResult::Yes)
        return false;
    results_ = TextCollection();
    return true;
}

void frmProgramSettings::RunSqlScript() {
    const QString administrator = ReadIni(QStringLiteral("Settings"), QStringLiteral("AdministratorLogin"), gProgramIni);
    if (administrator.isEmpty() || OdbcConnectionInfo.LoginName.compare(administrator, Qt::CaseInsensitive) != 0) {
        MsgBox(QStringLiteral("Only the Tandrel administrator login has access to this feature."), MsgButtons::Ok,
               MsgIcon::Critical, kProgramTitle);
        return;
    }
    if (PsqlProgram().isEmpty() &&
        MsgBox(QStringLiteral("The OSQL utility cannot be located in the default program directory, Continue?"),
               MsgButtons::YesNo, MsgIcon::Question, kProgramTitle) != MsgResult::Yes)
        return;
    const std::optional<QString> script = PromptService::instance().openFile(
        QStringLiteral("Select SQL Script"), QStringLiteral("SQL Scripts (*.sql)|*.sql"), ProgramFolder());
    if (!script)
        return;
    const ScriptOutcome outcome = tandrel::RunSqlScript(OdbcConnectionInfo.LoginName, OdbcConnectionInfo.Password,
                                                        OdbcConnectionInfo.ServerName, OdbcConnectionInfo.DatabaseName,
                                                        *script);
    // What psql said is shown to the administrator.
    MsgBox(outcome.started && outcome.exitCode == 0
               ? QStringLiteral("The script has finished.\n\n%1").arg(outcome.output.trimmed().right(2000))
               : QStringLiteral("The script stopped with an error (exit status %1):\n\n%2")
                     .arg(outcome.exitCode)
                     .arg(outcome.output.trimmed().right(2000)),
           MsgButtons::Ok, MsgIcon::Information, kProgramTitle);
}

void RegisterProgramSettingsWindow() {
    RegisterChildForm(QStringLiteral("frmProgramSettings"), [] { return new frmProgramSettings(); });
}

} // namespace tandrel
