/*
 * Drives the code list windows from one table: each row gives a window its texts and limits, a
 * maker of empty records and a search. A window finds its row by form name, has the row make its
 * record, and then reaches the fields by kind, so the same code serves every record class.
 * Departments and work groups add a field of their own by extending the steps that show, read back
 * and clear the detail; each calls the base step first.
 */
#include "frmCodeList.h"
#include "frmEmployee.h"
#include "frmWorkType.h"

#include "reference/clsCostCenterGroup.h"
#include "reference/clsDepartment.h"
#include "reference/clsEmployee.h"
#include "reference/clsUtilityCode.h"
#include "reference/clsWorkClass.h"
#include "reference/clsWorkGroup.h"
#include "reference/clsWorkType.h"

#include "common/clsTandrel.h"
#include "common/Globals.h"
#include "common/widgets/CodeCombo.h"
#include "common/widgets/DataGrid.h"
#include "common/widgets/FieldEdit.h"
#include "common/widgets/modCombo.h"

namespace tandrel {

using codelist::Field;

// The kind is used as an index into the record's table of member pointers, where null marks a
// field the class lacks. The order of Field and of that table must therefore agree.
QString CodeListRecordObject::value(Field field) {
    const QString* member = fields()[std::size_t(field)];
    return member ? *member : QString();
}

// A value for a field the record lacks is dropped without notice, so callers need not ask which
// fields a class has.
void CodeListRecordObject::set(Field field, const QString& value) {
    if (QString* member = fields()[std::size_t(field)])
        *member = value;
}

namespace {

// Turns a facade getter for one record class into a maker all the rows can share. The facade is
// looked up when the maker is called, not when the table is built; without one the record is
// simply default constructed.
template <class Record>
std::function<std::unique_ptr<CodeListRecordObject>()> factory(std::unique_ptr<Record> (clsTandrel::*make)() const) {
    return [make]() -> std::unique_ptr<CodeListRecordObject> {
        return std::make_unique<RecordObjectOf<Record>>(gFacade ? ((*gFacade).*make)() : std::make_unique<Record>());
    };
}

// Sets what every row has to give; the rest keeps the defaults of MaintenanceValues until a row
// changes it.
MaintenanceValues valuesOf(const char* caption, const char* icon, const char* format, const char* notFound,
                           int codeLimit, int descLimit) {
    MaintenanceValues v;
    v.caption = QString::fromLatin1(caption);
    v.iconKey = QString::fromLatin1(icon);
    v.gridFormat = QString::fromLatin1(format);
    v.notFoundText = QString::fromLatin1(notFound);
    v.codeMaxLength = codeLimit;
    v.descMaxLength = descLimit;
    return v;
}

// The order matters twice: it is that of the menu, and the first row is the one CodeListMemberOf
// falls back on.
QList<CodeListMember> makeMembers() {
    // The two formats differ only in the blank at the end.
    const char* const first = "<Code.      |<Description";
    const char* const second = "<Code.      |<Description ";
    QList<CodeListMember> members;

    CodeListMember group{frmCostCenterGroup::kFormName,
                         valuesOf("Cost Center Group", "costcentergroup", first,
                                  "No Cost Center Group ID was found which matches the existing criteria.", 0, 0),
                         factory(&clsTandrel::getCostCenterGroup),
                         [](const QString& c, const QString& d, const QString& a) {
                             return gFacade->getCostCenterGroupList(c, d, a, true);
                         }};
    // Rows that depart from the defaults are built as a local first. Such changes must come before
    // the append, which copies the row.
    group.values.noneSelectedEnablesGrid = false;
    members << group;

    members << CodeListMember{frmUtilCode::kFormName,
                              valuesOf("Utility Code", "utilitycode", second,
                                       "No Utility Code was found which matches the existing criteria.", 10, 50),
                              factory(&clsTandrel::getUtilityCode),
                              [](const QString& c, const QString& d, const QString& a) {
                                  return gFacade->getUtilityCodeList(c, d, a, true, true);
                              }};

    members << CodeListMember{frmWorkClass::kFormName,
                              valuesOf("Work Class Code", "workclass", second,
                                       "No Work Class Code(s) were found which match the existing criteria.", 10, 50),
                              factory(&clsTandrel::getWorkClass),
                              [](const QString& c, const QString& d, const QString& a) {
                                  return gFacade->getWorkClassList(c, d, a, true, true);
                              }};

    CodeListMember department{frmDepartment::kFormName,
                              valuesOf("Department", "department", first,
                                       "No Department ID was found which matches the existing criteria.", 10, 50),
                              factory(&clsTandrel::getDepartment),
                              [](const QString& c, const QString& d, const QString& a) {
                                  return gFacade->getDepartmentList(c, d, a, true, true);
                              }};
    department.values.noneSelectedEnablesGrid = false;
    members << department;

    CodeListMember workGroup{frmWorkGroup::kFormName,
                             valuesOf("Work Group", "workgroup", first,
                                      "No Work Group was found which matches the existing criteria.", 0, 0),
                             factory(&clsTandrel::getWorkGroup),
                             [](const QString& c, const QString& d, const QString& a) {
                                 return gFacade->getWorkgroupList(c, d, a, true, true);
                             }};
    workGroup.values.timerLeavesGrid = true;
    workGroup.values.deleteTitle = QStringLiteral("Delete Record");
    members << workGroup;

    // Work types and employees carry more than a code list: their windows add
    // their own fields, and their lists a third criterion.
    CodeListMember workType{frmWorkType::kFormName,
                            valuesOf("Work Type", "worktype", "<Work Type.      |<Description     |^Work Code ",
                                     "No Work Type Code(s) were found which match the existing criteria.", 0, 0),
                            factory(&clsTandrel::getWorktype),
                            [](const QString& c, const QString& d, const QString& a) {
                                // The search passes three criteria but this getter takes four, so
                                // the third is fixed at "%", which matches any text, and the
                                // status moves to fourth place.
                                return gFacade->getWorkTypeList(c, d, QStringLiteral("%"), a, true);
                            }};
    workType.values.searchCodeLabel = QStringLiteral("Work Type:");
    workType.values.codeLabel = QStringLiteral("Work Type:");
    workType.values.searchCriteria = {{QStringLiteral("fldSelWrkCode"), QStringLiteral("Work Code:"), {}, true}};
    // The only row that sets this; the loads of the others run with showErrors false.
    workType.loadShowsErrors = true;
    members << workType;

    CodeListMember employee{frmEmployee::kFormName,
                            valuesOf("Employees", "employee", "<Code.      |<Last Name     |^First Name ",
                                     "No Employee ID was found which matches the existing criteria.", 10, 0),
                            factory(&clsTandrel::getEmployee),
                            [](const QString& c, const QString& d, const QString& a) {
                                // The description criterion is the last name here, and again "%"
                                // fills the place before the status.
                                return gFacade->getEmployeeList(c, d, QStringLiteral("%"), a, true);
                            }};
    MaintenanceValues& e = employee.values;
    e.timerIntervalMs = 100;
    e.searchCodeLabel = QStringLiteral("Employee ID:");
    e.searchDescLabel = QStringLiteral("Last Name:");
    e.searchCodeMaxLength = 10;
    e.searchDescMaxLength = 25;
    e.searchCriteria = {
        {QStringLiteral("cmbSelWorkGroup"), QStringLiteral("Workgroup:"), QStringLiteral("cmdSelWGClear")}};
    e.codeFieldName = QStringLiteral("fldEmployeeid");
    e.codeLabel = QStringLiteral("Employee ID:");
    e.descriptionField = false;
    e.codeMarksChanged = false;
    members << employee;
    return members;
}

} // namespace

// Built at the first call and never changed after. The windows keep references to its rows, so the
// list must stay constant and live as long as they do.
const QList<CodeListMember>& CodeListMembers() {
    static const QList<CodeListMember> members = makeMembers();
    return members;
}

const CodeListMember& CodeListMemberOf(const QString& formName) {
    for (const CodeListMember& m : CodeListMembers())
        if (m.formName == formName)
            return m;
    // An unknown name gives the first row, Cost Center Group, instead of an error. A new window
    // thus needs its row here, or it opens with that row's texts and records.
    return CodeListMembers().front();
}

// ---- the window ----

frmCodeList::frmCodeList(const QString& formName, QWidget* parent)
    : MaintenanceFrame(formName, CodeListMemberOf(formName).values, parent), member_(CodeListMemberOf(formName)) {
    resize(720, 420);
}

frmCodeList::~frmCodeList() = default;

// Any record held before is destroyed, so pointers from record() or recordAs() do not outlast this
// call.
void frmCodeList::NewRecordObject() { record_ = member_.newRecord(); }

// Column 0 of the grid is the key. A record must have been made first, as none is checked for.
void frmCodeList::SetRecordKey(int row) { record_->set(Field::Code, grid()->textMatrix(row, 0)); }

// By the code alone: the description and status a record holds narrow the
// load, so Cancel after an edit would otherwise look for the edited entry
// and find nothing.
bool frmCodeList::LoadRecordObject() {
    if (!record_)
        return false;
    record_->set(Field::Description, QString());
    record_->set(Field::Active, QString());
    return record_->Load(member_.loadShowsErrors);
}
// Needs a record, whereas Save and Delete answer false without one.
bool frmCodeList::AddRecordObject() { return record_->Add(true); }
bool frmCodeList::SaveRecordObject() { return record_ && record_->Save(true); }
bool frmCodeList::DeleteRecordObject() { return record_ && record_->Delete(true); }

QString frmCodeList::recordValue(Field field) const { return record_ ? record_->value(field) : QString(); }
QString frmCodeList::recordCode() const { return recordValue(Field::Code); }
QString frmCodeList::recordDescription() const { return recordValue(Field::Description); }
QString frmCodeList::recordActive() const { return recordValue(Field::Active); }

// All three fields are replaced together; without a record the call does nothing.
void frmCodeList::setRecordFields(const QString& code, const QString& description, const QString& active) {
    if (!record_)
        return;
    record_->set(Field::Code, code);
    record_->set(Field::Description, description);
    record_->set(Field::Active, active);
}

// The searches in the table use gFacade unchecked, so the test has to be made here; without a
// facade the list is empty.
TextCollection frmCodeList::SearchList(const QString& code, const QString& description, const QString& active) {
    return gFacade ? member_.search(code, description, active) : TextCollection();
}

// The detail area is the field's parent and so deletes it; the pointer returned is only for use.
QLineEdit* frmCodeList::addTextField(const QString& name, const QString& label, int maxLength) {
    auto* edit = new FieldEdit(detailArea());
    edit->setObjectName(name);
    edit->setTypingRule(FieldEdit::TypingRule::Description);
    edit->setMaxLength(maxLength);
    addDetailRow(label, edit);
    watchField(edit);
    addDetailControl(edit);
    return edit;
}

// ---- departments ----

frmDepartment::frmDepartment(QWidget* parent) : frmCodeList(kFormName, parent) {
    // What the description takes, so no quotation mark, apostrophe, colon or
    // semicolon; a UNC name ("\\server\printer") can be typed.
    fldPrinter_ = addTextField(QStringLiteral("fldPrinter"), QStringLiteral("Printer Name:"), 80);
}

void frmDepartment::ShowRecord() {
    frmCodeList::ShowRecord();
    // Without a record recordValue gives an empty text, which blanks the field.
    fldPrinter_->setText(recordValue(Field::Printer));
}

void frmDepartment::ReadDetail() {
    frmCodeList::ReadDetail();
    if (record())
        record()->set(Field::Printer, fldPrinter_->text());
}

void frmDepartment::ClearDetail() {
    frmCodeList::ClearDetail();
    fldPrinter_->clear();
}

// ---- work groups ----

frmWorkGroup::frmWorkGroup(QWidget* parent) : frmCodeList(kFormName, parent) {
    cboDepartment_ = new CodeCombo(detailArea());
    cboDepartment_->setObjectName(QStringLiteral("cboDepartment"));
    cboDepartment_->setColumnSeparator(QStringLiteral("\t"));
    // The user sees and picks descriptions; the code is what is stored.
    cboDepartment_->setColumnWidths(QStringLiteral("0"));
    addDetailRow(QStringLiteral("Department:"), cboDepartment_);
    // Refilled at each opening, so a department added meanwhile can be picked.
    connect(cboDepartment_, &CodeCombo::dropDownOpening, this, [this] {
        if (gFacade)
            FillDepartmentCombo(*cboDepartment_);
    });
    connect(cboDepartment_, &CodeCombo::picked, this, [this] {
        // From here on the combo's choice counts and a stored department it could not show is
        // given up. Without this call ReadDetail could write the old code back over the pick.
        department_.picked();
        SetFormDirty();
    });
}

void frmWorkGroup::Form_Load() {
    // Filled before the base runs, so that a record shown from there on finds its department among
    // the rows.
    if (gFacade)
        FillDepartmentCombo(*cboDepartment_);
    frmCodeList::Form_Load();
}

QList<ModeRule> frmWorkGroup::ScreenModeRules() {
    // The combo is not registered as a detail control, as addTextField does for its fields, so its
    // states are given here.
    return {{{cboDepartment_}, {{Shown, kEnable}, {Adding, kEnable}, {NoneSelected, kDisable}}}};
}

void frmWorkGroup::ShowRecord() {
    frmCodeList::ShowRecord();
    const QString code = recordValue(Field::Department);
    SelectDepartmentComboByCode(*cboDepartment_, code);
    // Must follow the selection, whose outcome it reads: a row of -1 means the combo lacks the
    // code. If inactive "D7" is stored, the combo stays blank and department_ holds "D7".
    department_.shown(cboDepartment_->listIndex() >= 0, code);
}

void frmWorkGroup::ReadDetail() {
    frmCodeList::ReadDetail();
    if (!record())
        return;
    // The combo's code alone is not enough: with "D7" kept and nothing picked it would be empty,
    // and saving a new description would lose the department.
    record()->set(Field::Department, department_.stored(GetDepartmentComboCode(*cboDepartment_)));
}

void frmWorkGroup::ClearDetail() {
    frmCodeList::ClearDetail();
    // Both values have to be taken before the lines below wipe them; PrepareNewRecord puts them
    // back.
    departmentRowBeforeClear_ = cboDepartment_->listIndex();
    hiddenDepartmentBeforeClear_ = department_.hidden();
    cboDepartment_->setListIndex(-1);
    department_.clear();
}

// Relies on ClearDetail having run just before. With row 3 chosen, the clear notes 3 and sets -1,
// and this sets 3 again; with a hidden "D7" the row stays -1 and "D7" is kept for the new group.
// The row is a position, so it holds only while the combo is not refilled in between.
void frmWorkGroup::PrepareNewRecord() {
    cboDepartment_->setListIndex(departmentRowBeforeClear_);
    department_.keepHidden(hiddenDepartmentBeforeClear_);
}

} // namespace tandrel
