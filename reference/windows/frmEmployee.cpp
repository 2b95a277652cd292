/*
 * Builds the employee window on top of frmCodeList and moves one employee record between the
 * database class and the controls. ShowRecord copies the record into the fields, ReadDetail copies
 * them back before a store, and ClearDetail empties them. Adding and saving pass through the rate
 * check first, and RecordStored refreshes the two fields a store can alter. The work group takes a
 * detour through workGroup_, which has to be told of each show, pick and clear so that a group the
 * combo lacks survives a save. Renumbering an employee runs separately and updates the result list
 * and the grid itself.
 */
#include "frmEmployee.h"

#include "reference/clsEmployee.h"
#include "workorders/windows/frmTimeSheet.h"

#include "common/clsTandrel.h"
#include "common/Globals.h"
#include "common/modPermission.h"
#include "common/PromptService.h"
#include "common/TandrelError.h"
#include "common/widgets/CodeCombo.h"
#include "common/widgets/DataGrid.h"
#include "common/widgets/FieldEdit.h"
#include "common/widgets/KeyPreview.h"
#include "common/widgets/modCombo.h"
#include "common/widgets/modGrid.h"
#include "common/widgets/modWindows.h"
#include "common/widgets/NumberEdit.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QVBoxLayout>

namespace tandrel {

namespace {

// Separates the columns in the combo rows as well as in the result rows, so one change here
// affects both.
const QChar kTab = QLatin1Char('\t');

} // namespace

frmEmployee::frmEmployee(QWidget* parent) : frmCodeList(kFormName, parent) {
    resize(820, 460);
    auto* area = new QVBoxLayout(detailArea());
    area->setContentsMargins(0, 0, 0, 0);
    tabDetails_ = new QTabWidget(detailArea());
    tabDetails_->setObjectName(QStringLiteral("tabDetails"));
    area->addWidget(tabDetails_);

    auto* details = new QWidget(tabDetails_);
    auto* fields = new QGridLayout(details);
    fields->setColumnStretch(1, 1);
    tabDetails_->addTab(details, QStringLiteral("Details"));

    // The length limit also holds for text set by code: QLineEdit cuts a longer value. A limit
    // shorter than a stored value would make ShowRecord show a cut text and ReadDetail write that
    // cut text back.
    auto textField = [&](const char* name, int maxLength) {
        auto* edit = new FieldEdit(details);
        edit->setObjectName(QString::fromLatin1(name));
        edit->setMaxLength(maxLength);
        watchField(edit);
        return edit;
    };
    fldLastName_ = textField("fldLastName", 25);
    fldFirstName_ = textField("fldFirstName", 25);
    fldLoginName_ = textField("fldLoginName", 15);
    fldPassword_ = textField("fldPassword", 10);
    fldPassword_->setEchoMode(QLineEdit::Password);
    // Only a hash of the password is kept: there is nothing to show back.
    fldPassword_->setToolTip(
        QStringLiteral("Type a new handheld password to set it; left empty, the password stays as it is."));
    fldPalmPilotSN_ = textField("fldPalmPilotSN", 25);

    cmbWorkgroup_ = new CodeCombo(details);
    cmbWorkgroup_->setObjectName(QStringLiteral("cmbWorkgroup"));
    cmbWorkgroup_->setColumnSeparator(QString(kTab));
    cmbWorkgroup_->setColumnWidths(QStringLiteral("0;50"));
    // The list is filled again at each opening, so it follows changes made to the groups
    // meanwhile. Without gFacade it stays as it was.
    connect(cmbWorkgroup_, &CodeCombo::dropDownOpening, this, [this] {
        if (gFacade)
            FillWorkgroupCombo(*cmbWorkgroup_);
    });
    // A pick has to reach workGroup_ as well as mark the form changed. Otherwise ReadDetail could
    // still store the group that was kept from the record instead of the one just chosen.
    connect(cmbWorkgroup_, &CodeCombo::picked, this, [this] {
        workGroup_.picked();
        SetFormDirty();
    });

    fldRate_ = new NumberEdit(NumberEdit::Kind::Currency, details);
    fldRate_->setObjectName(QStringLiteral("fldRate"));
    // rateValid asks this field whether it is inRange(), so the minimum set here is what its
    // message about negative rates depends on.
    fldRate_->setMinimum(0);
    connect(fldRate_, &NumberEdit::changed, this, &frmEmployee::SetFormDirty);

    chkDefaultLocation_ = new QCheckBox(QStringLiteral("Default Location"), details);
    chkDefaultLocation_->setObjectName(QStringLiteral("chkDefaultLocation"));
    watchField(chkDefaultLocation_);

    const struct {
        const char* label;
        QWidget* control;
    } rows[] = {{"Last Name:", fldLastName_},        {"First Name:", fldFirstName_}, {"Login Name:", fldLoginName_},
                {"Palm Password:", fldPassword_},    {"Workgroup:", cmbWorkgroup_},  {"Rate:", fldRate_},
                {"Palm Pilot S/N:", fldPalmPilotSN_}};
    // The code field and the status list are the frame's; they stand on this
    // page with the rest of the employee.
    placeStandardField(codeField(), fields, 0);
    // Row 0 holds the code field. The seven controls of the table take rows 1 to 7, the status
    // list 8, the check box 9 and the buttons 10; row then stands at 11, an empty row that takes
    // the spare height. A new table entry moves everything after it down by itself.
    int row = 1;
    for (const auto& r : rows) {
        auto* label = new QLabel(QString::fromLatin1(r.label), details);
        label->setBuddy(r.control);
        fields->addWidget(label, row, 0);
        fields->addWidget(r.control, row, 1);
        ++row;
    }
    placeStandardField(statusList(), fields, row++);
    fields->addWidget(chkDefaultLocation_, row++, 1);

    cmdChangeEmployee_ = new QPushButton(QStringLiteral("Change ID"), details);
    cmdChangeEmployee_->setObjectName(QStringLiteral("cmdChangeEmployee"));
    // In a dialog, push buttons are auto-default unless told otherwise, and Enter pressed in a
    // field could then set off a command.
    cmdChangeEmployee_->setAutoDefault(false);
    cmdTimeSheet_ = new QPushButton(QStringLiteral("Time Sheet"), details);
    cmdTimeSheet_->setObjectName(QStringLiteral("cmdTimeSheet"));
    cmdTimeSheet_->setAutoDefault(false);
    cmdTimeSheet_->setToolTip(QStringLiteral("F7"));
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(cmdChangeEmployee_);
    buttons->addWidget(cmdTimeSheet_);
    buttons->addStretch();
    fields->addLayout(buttons, row++, 0, 1, 2);
    fields->setRowStretch(row, 1);
    connect(cmdChangeEmployee_, &QPushButton::clicked, this, &frmEmployee::ChangeEmployeeID);
    connect(cmdTimeSheet_, &QPushButton::clicked, this, &frmEmployee::TimeSheet);

    auto* syncPage = new QWidget(tabDetails_);
    auto* syncLayout = new QVBoxLayout(syncPage);
    txtSyncLog_ = new QPlainTextEdit(syncPage);
    txtSyncLog_->setObjectName(QStringLiteral("txtSyncLog"));
    // Written by the handheld sync; nothing typed here would be stored.
    txtSyncLog_->setReadOnly(true);
    syncLayout->addWidget(txtSyncLog_);
    tabDetails_->addTab(syncPage, QStringLiteral("Sync Log"));

    // F7 presses Time Sheet while it is enabled.
    QList<KeyPreview::Key> keys = this->keys()->keys();
    // The key is appended to the frame's own list, which is then set back whole, so the keys
    // already there stay. The local list hides the member function of the same name, hence the
    // explicit this-> around it.
    keys.append({Qt::Key_F7, cmdTimeSheet_, {}, false});
    this->keys()->setKeys(keys);

    // Choosing a search work group afresh each time its list drops down.
    if (CodeCombo* search = searchWorkGroup()) {
        // The criterion may be null, and SearchList makes the same check. The lambda captures the
        // pointer by value because the variable ends with this block.
        search->setColumnSeparator(QString(kTab));
        search->setColumnWidths(QStringLiteral("0;50"));
        connect(search, &CodeCombo::dropDownOpening, this, [search] {
            if (gFacade)
                FillWorkgroupCombo(*search);
        });
    }

    setTabOrder(codeField(), fldLastName_);
    QWidget* previous = fldLastName_;
    // setTabOrder links just two widgets at a time, so previous moves along the chain. The element
    // type is spelled out because the controls are of different classes and no common type could
    // be deduced. A new control has to be entered here to get its place in the order.
    for (QWidget* next : std::initializer_list<QWidget*>{fldFirstName_, fldLoginName_, fldPassword_, cmbWorkgroup_,
                                                         fldRate_, fldPalmPilotSN_, statusList(), chkDefaultLocation_,
                                                         cmdChangeEmployee_, cmdTimeSheet_}) {
        setTabOrder(previous, next);
        previous = next;
    }
    // The sheet is a local object, destroyed as soon as Display() returns. The member can be
    // replaced, so TimeSheet calls whatever it holds at that moment.
    showTimeSheet = [this] {
        frmTimeSheet sheet(this);
        sheet.Display();
    };
}

// May be null when there is no record. The methods here test for that, except changeEmployeeId,
// which relies on the test in ChangeEmployeeID.
clsEmployee* frmEmployee::employee() const { return recordAs<clsEmployee>(); }

// The combo is filled here and not just when it opens, because ShowRecord selects the group by its
// code and can find it only among rows already loaded.
void frmEmployee::Form_Load() {
    frmCodeList::Form_Load();
    if (gFacade)
        FillWorkgroupCombo(*cmbWorkgroup_);
}

// The details follow the mode as the description does elsewhere; the two
// commands as the table of the window says: Time Sheet is the site's and
// needs no employee, Change ID needs one shown without pending edits.
QList<ModeRule> frmEmployee::ScreenModeRules() {
    // The sync log is left out of this list: it is read-only in every mode and needs no switching.
    const QList<QPointer<QWidget>> details{fldLastName_,        fldFirstName_,   fldLoginName_,
                                           fldPassword_,        fldPalmPilotSN_, fldRate_,
                                           chkDefaultLocation_, cmbWorkgroup_,   statusList()};
    return {
        {details, {{Shown, kEnable}, {Adding, kEnable}, {NoneSelected, kDisable}}},
        {{cmdChangeEmployee_}, {{Shown, kEnable}, {Adding, kDisable}, {NoneSelected, kDisable}}},
        {{cmdTimeSheet_}, {{Shown, kEnable}, {Adding, kDisable}, {NoneSelected, kEnable}}},
    };
}

// The modes named here are the ones in which ScreenModeRules enables the same button: Shown for
// Change ID, Shown and NoneSelected for Time Sheet. The two tables have to be changed together.
QList<ChangedRule> frmEmployee::ScreenChangedRules() {
    return {
        {{cmdChangeEmployee_}, kDisable, kKeep, {{Shown, kEnable}}},
        {{cmdTimeSheet_}, kDisable, kKeep, {{Shown, kEnable}, {NoneSelected, kEnable}}},
    };
}

TextCollection frmEmployee::SearchList(const QString& code, const QString& description, const QString& active) {
    if (!gFacade)
        return {};
    // The group goes out with a trailing percent sign, the SQL wildcard. Group "ELEC" gives
    // "ELEC%", while no choice or no criterion gives "%" alone.
    const QString group = searchWorkGroup() ? GetComboCode(*searchWorkGroup()) : QString();
    return gFacade->getEmployeeList(code, description, group + QLatin1Char('%'), active, true);
}

void frmEmployee::ShowRecord() {
    frmCodeList::ShowRecord();
    clsEmployee* record = employee();
    if (!record)
        return;
    fldLastName_->setText(record->LastName);
    fldFirstName_->setText(record->FirstName);
    fldLoginName_->setText(record->LoginName);
    fldPassword_->setText(record->Password);
    fldPalmPilotSN_->setText(record->PalmPilotSN);
    // A blank rate leaves the field empty instead of showing zero. The text is read in the C
    // locale, the same one ReadDetail writes in: 12.5 is stored as "12.50" and reads back as 12.5
    // even on a desktop that uses a decimal comma.
    if (record->rate.trimmed().isEmpty())
        fldRate_->clear();
    else
        fldRate_->setValue(QLocale::c().toDouble(record->rate.trimmed()));
    chkDefaultLocation_->setChecked(record->DefaultLocation);
    txtSyncLog_->setPlainText(record->SyncLog);
    SelectComboByCode(*cmbWorkgroup_, record->WorkGroup);
    // Has to follow the selection above, since listIndex() tells whether the stored group was
    // found. The code is passed along with that answer so that ReadDetail can return it unchanged
    // when the combo cannot show it.
    workGroup_.shown(cmbWorkgroup_->listIndex() >= 0, record->WorkGroup);
}

void frmEmployee::ReadDetail() {
    frmCodeList::ReadDetail();
    clsEmployee* record = employee();
    if (!record)
        return;
    record->LastName = fldLastName_->text();
    record->FirstName = fldFirstName_->text();
    record->LoginName = fldLoginName_->text();
    // An empty field reaches the record as an empty text, which the field's tooltip describes as
    // leaving the password as it is.
    record->Password = fldPassword_->text();
    record->PalmPilotSN = fldPalmPilotSN_->text();
    // The combo's code alone is not enough: for a group missing from its list it would be empty,
    // and a save would lose the stored group.
    record->WorkGroup = workGroup_.stored(GetComboCode(*cmbWorkgroup_));
    // Whatever the desktop's locale, the statement takes a plain number.
    record->rate = QLocale::c().toString(fldRate_->value(), 'f', 2);
    record->DefaultLocation = chkDefaultLocation_->isChecked();
}

void frmEmployee::ClearDetail() {
    frmCodeList::ClearDetail();
    for (QLineEdit* edit : {fldLastName_, fldFirstName_, fldLoginName_, fldPassword_, fldPalmPilotSN_})
        edit->clear();
    fldRate_->clear();
    cmbWorkgroup_->setListIndex(-1);
    // Forgets the kept code too; a group left over from the previous employee could otherwise be
    // stored with the next one.
    workGroup_.clear();
    chkDefaultLocation_->setChecked(false);
    txtSyncLog_->clear();
}

// The trailing tab adds an empty fourth column after the ID, last name and first name.
QString frmEmployee::BuildGridRow() const { return resultText() + kTab; }

// changeEmployeeId puts together the same three columns by hand when it adds the renumbered row,
// so a change to this layout has to be made there as well.
QString frmEmployee::resultText() const {
    clsEmployee* record = employee();
    return record ? record->EmployeeID + kTab + record->LastName + kTab + record->FirstName : QString();
}

// An empty field passes, as an employee may have no rate. A refused value brings up the message
// and puts the focus back on the field for correction.
bool frmEmployee::rateValid() {
    if (fldRate_->isEmpty() || fldRate_->inRange())
        return true;
    MsgBox(QStringLiteral("The rate cannot be negative."), MsgButtons::Ok, MsgIcon::Exclamation, kProgramTitle);
    fldRate_->setFocus();
    return false;
}

// The check stands first, so a refused rate ends the call before the frame's own store begins.
// SaveRecordObject works the same way.
bool frmEmployee::AddRecordObject() { return rateValid() && frmCodeList::AddRecordObject(); }

bool frmEmployee::SaveRecordObject() { return rateValid() && frmCodeList::SaveRecordObject(); }

// After a stored add or change the login name is the database's, and the
// password typed has become a stored hash: the field is empty again.
void frmEmployee::RecordStored() {
    clsEmployee* record = employee();
    // In another mode the fields do not stand for the stored employee, so they are left alone.
    if (!record || mode() != Shown)
        return;
    // Both fields are watched for edits. With their signals held back until the method returns,
    // this refresh does not count as a change by the user.
    const QSignalBlocker loginQuiet(fldLoginName_);
    const QSignalBlocker passwordQuiet(fldPassword_);
    fldLoginName_->setText(record->LoginName);
    fldPassword_->clear();
}

// Tests permission, mode and pending edits itself, as it is public and can be called without the
// button. It returns silently when one of them fails. The exceptions of changeEmployeeId end here
// as message boxes, because Qt does not support letting them leave a slot.
void frmEmployee::ChangeEmployeeID() {
    if (!allowed(cmdChangeEmployee_))
        return;
    clsEmployee* record = employee();
    if (!record || mode() != Shown || changed())
        return;
    try {
        changeEmployeeId();
    } catch (const TandrelError& e) {
        MsgBox(e.description(), MsgButtons::Ok, MsgIcon::Information, kProgramTitle);
    } catch (const std::exception& e) {
        MsgBox(QString::fromLocal8Bit(e.what()), MsgButtons::Ok, MsgIcon::Information, kProgramTitle);
    }
}

void frmEmployee::changeEmployeeId() {
    clsEmployee* record = employee();
    const std::optional<QString> answer = PromptService::instance().input(
        QStringLiteral("Enter new Employee ID:"), QStringLiteral("Change Employee ID"), record->EmployeeID);
    // Blanks around the answer are not part of an id (the call text drops
    // them): an answer of blanks, or the id as it is, changes nothing.
    if (!answer || answer->trimmed().isEmpty() || answer->trimmed() == record->EmployeeID)
        return;
    // Created only after the prompt has closed, and undone on each way out, the throw below
    // included.
    WaitCursor busy;
    // A copy is needed: the record carries the new ID after the call, while the list still holds
    // the row under the old one.
    const QString oldId = record->EmployeeID;
    if (!record->ChangeEmployeeNumber(*answer, true))
        return;
    codeField()->setText(record->EmployeeID);
    TextCollection& rows = resultRows();
    // A change of case alone, such as "ab1" to "AB1", is not tested, since the row found could be
    // the employee's own. The number has already been changed by now, so the throw just stops the
    // update of the list and the grid.
    if (record->EmployeeID.compare(oldId, Qt::CaseInsensitive) != 0 && rows.Contains(record->EmployeeID))
        throw TandrelError(0, QStringLiteral("frmEmployee"),
                           QStringLiteral("The list already holds the employee ") + record->EmployeeID +
                               QLatin1Char('.'));
    // The old row goes before the new one is added, so that two IDs differing only in case do not
    // meet in the collection.
    rows.Remove(oldId);
    rows.Add(record->EmployeeID + kTab + record->LastName + kTab + record->FirstName, record->EmployeeID);
    // The loop below adds every entry again, not just the changed one, and therefore counts on a
    // grid without its old rows.
    SetGridHeader();
    for (const QString& entry : rows)
        grid()->addItem(entry);
    grid()->widenToFit(0, grid()->cols() - 1, 100);
    // The renumbered employee was added last, so the last grid row is the one to select.
    setGridRow(grid()->rows() - 1);
    SelectGridRow(*grid());
    ClickStep();
}

void frmEmployee::TimeSheet() {
    // The permission asked for is that of the window to be opened, not of this one.
    if (!HasPermission(QStringLiteral("frmTimeSheet")))
        return;
    // Calling an empty std::function would throw, so a cleared member simply opens nothing.
    if (showTimeSheet)
        showTimeSheet();
}

} // namespace tandrel
