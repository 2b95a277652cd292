#include "frmAddressBook.h"

#include "common/widgets/CodeCombo.h"
#include "common/widgets/DataGrid.h"
#include "common/widgets/FieldEdit.h"
#include "common/widgets/modGrid.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>

namespace tandrel {

namespace {

const QString kActive = QStringLiteral("Active");
const QString kInActive = QStringLiteral("InActive");
const QString kPhoneMask = QStringLiteral("###-###-####");

// Record fields 2 to 15 (name to the second contact's first name) and
// their edits, in record order.
const char* const kEditNames[] = {"fldName",      "fldAddr1",      "fldAddr2",     "fldCity",      "fldState",
                                  "fldZipCode",   "fldPhone1",     "fldPhone2",    "fldFax1",      "fldFax2",
                                  "fldLastName1", "fldFirstName1", "fldLastName2", "fldFirstName2"};
constexpr int kEdits = int(std::size(kEditNames));
constexpr int kComments = 15;
constexpr int kActiveField = 16;

MaintenanceValues frameValues(const AddressBookScreen& s) {
    MaintenanceValues v;
    v.caption = s.caption;
    v.iconKey = s.iconKey;
    v.gridFormat = s.gridFormat;
    v.notFoundText = s.notFoundText;
    v.standardFields = false;
    // Names and numbers take any character.
    v.typingRules = false;
    // Deleting asks under the window's own title.
    v.deleteTitle = QStringLiteral("Delete Record");
    return v;
}

QLabel* label(QWidget* parent, const QString& caption, QWidget* buddy) {
    auto* l = new QLabel(caption, parent);
    l->setBuddy(buddy);
    return l;
}

} // namespace

frmAddressBook::frmAddressBook(AddressBookScreen screen, QWidget* parent)
    : MaintenanceFrame(screen.formName, frameValues(screen), parent), screen_(std::move(screen)) {
    QWidget* area = detailArea();
    auto edit = [area](const QString& name) {
        auto* e = new FieldEdit(area);
        e->setObjectName(name);
        return e;
    };
    fldNumber_ = edit(screen_.numberName);
    fldNumber_->setReadOnly(true);
    fldNumber_->setFocusPolicy(Qt::ClickFocus);
    for (const char* name : kEditNames)
        edits_ << edit(QString::fromLatin1(name));
    for (const char* masked : {"fldPhone1", "fldPhone2", "fldFax1", "fldFax2"})
        field(QString::fromLatin1(masked))->setEditMask(kPhoneMask);
    txtComments_ = new QPlainTextEdit(area);
    txtComments_->setObjectName(QStringLiteral("txtComments"));
    txtComments_->setTabChangesFocus(true);
    cmbStatus_ = new CodeCombo(area);
    cmbStatus_->setObjectName(QStringLiteral("cmbStatus"));
    cmbStatus_->setColumnSeparator(QString());

    auto* grid = new QGridLayout(area);
    grid->setContentsMargins(0, 0, 0, 0);
    int row = 0;
    auto line = [&](const QString& caption, QWidget* first, const QString& secondCaption = {},
                    QWidget* second = nullptr) {
        grid->addWidget(label(area, caption, first), row, 0);
        if (!second) {
            grid->addWidget(first, row, 1, 1, 3);
        } else {
            grid->addWidget(first, row, 1);
            if (!secondCaption.isEmpty())
                grid->addWidget(label(area, secondCaption, second), row, 2);
            grid->addWidget(second, row, secondCaption.isEmpty() ? 2 : 3, 1, secondCaption.isEmpty() ? 2 : 1);
        }
        ++row;
    };
    line(screen_.numberLabel, fldNumber_);
    line(QStringLiteral("Name:"), field(QStringLiteral("fldName")));
    line(QStringLiteral("Address1:"), field(QStringLiteral("fldAddr1")));
    line(QStringLiteral("Address2:"), field(QStringLiteral("fldAddr2")));
    line(QStringLiteral("City:"), field(QStringLiteral("fldCity")));
    line(QStringLiteral("State:"), field(QStringLiteral("fldState")), QStringLiteral("Zip Code:"),
         field(QStringLiteral("fldZipCode")));
    line(QStringLiteral("Contact 1:"), field(QStringLiteral("fldLastName1")), {},
         field(QStringLiteral("fldFirstName1")));
    line(QStringLiteral("Phone:"), field(QStringLiteral("fldPhone1")), QStringLiteral("Fax:"),
         field(QStringLiteral("fldFax1")));
    line(QStringLiteral("Contact 2:"), field(QStringLiteral("fldLastName2")), {},
         field(QStringLiteral("fldFirstName2")));
    line(QStringLiteral("Phone:"), field(QStringLiteral("fldPhone2")), QStringLiteral("Fax:"),
         field(QStringLiteral("fldFax2")));
    grid->addWidget(label(area, QStringLiteral("Comments:"), txtComments_), row, 0, Qt::AlignTop);
    grid->addWidget(txtComments_, row, 1, 1, 3);
    grid->setRowStretch(row++, 1);
    line(QStringLiteral("Active:"), cmbStatus_);
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(3, 1);

    // Tab walks the details as they stand (each contact's names, then their
    // phone and fax), not in the record's order of the fields.
    QList<QWidget*> order;
    for (const char* name :
         {"fldName", "fldAddr1", "fldAddr2", "fldCity", "fldState", "fldZipCode", "fldLastName1", "fldFirstName1",
          "fldPhone1", "fldFax1", "fldLastName2", "fldFirstName2", "fldPhone2", "fldFax2"})
        order << field(QString::fromLatin1(name));
    order << txtComments_ << cmbStatus_->focusProxy();
    for (qsizetype i = 1; i < order.size(); ++i)
        setTabOrder(order.at(i - 1), order.at(i));

    for (FieldEdit* e : std::as_const(edits_)) {
        addDetailControl(e);
        watchField(e);
    }
    addDetailControl(txtComments_);
    watchField(txtComments_);
    addDetailControl(cmbStatus_);
    watchField(cmbStatus_);
    resize(900, 520);
}

frmAddressBook::~frmAddressBook() = default;

void frmAddressBook::Form_Load() {
    cmbStatus_->clear();
    cmbStatus_->addItem(kActive);
    cmbStatus_->addItem(kInActive);
    MaintenanceFrame::Form_Load();
}

FieldEdit* frmAddressBook::field(const QString& name) const {
    for (FieldEdit* e : edits_)
        if (e->objectName() == name)
            return e;
    return nullptr;
}

// ---- the record ----

void frmAddressBook::NewRecordObject() { record_ = screen_.newEntry(); }

void frmAddressBook::SetRecordKey(int row) { *record_->fields()[0] = GetGridCellText(*grid(), row, 0); }

// A fresh record of the number alone: after a refused Apply the record
// holds the edited name, which would find no entry, and the edits would be
// shown as if stored. An entry another user deleted meanwhile loads nothing.
bool frmAddressBook::LoadRecordObject() {
    if (!record_)
        return false;
    std::unique_ptr<AddressEntry> fresh = screen_.newEntry();
    *fresh->fields()[0] = *record_->fields()[0];
    if (!fresh->Load() || !fresh->Found())
        return false;
    record_ = std::move(fresh);
    return true;
}

bool frmAddressBook::AddRecordObject() { return record_->Add(); }
bool frmAddressBook::SaveRecordObject() { return record_ && record_->Save(); }
bool frmAddressBook::DeleteRecordObject() { return record_ && record_->Delete(); }

QString frmAddressBook::recordCode() const { return record_ ? *record_->fields()[0] : QString(); }
QString frmAddressBook::recordDescription() const { return record_ ? *record_->fields()[1] : QString(); }

QString frmAddressBook::BuildGridRow() const { return recordCode() + QLatin1Char('\t') + recordDescription(); }

// ---- the details ----

void frmAddressBook::ShowRecord() {
    if (!record_)
        return;
    const AddressFields f = record_->fields();
    fldNumber_->setText(*f[0]);
    for (int i = 0; i < kEdits; ++i)
        edits_[i]->setText(*f[i + 1]);
    txtComments_->setPlainText(*f[kComments]);
    const QString flag = f[kActiveField]->trimmed().toUpper();
    cmbStatus_->setListIndex(flag == QLatin1String("Y") ? 0 : flag == QLatin1String("N") ? 1 : -1);
    letEventsRun();
}

void frmAddressBook::ReadDetail() {
    if (!record_)
        return;
    const AddressFields f = record_->fields();
    for (int i = 0; i < kEdits; ++i)
        *f[i + 1] = edits_[i]->fieldText();
    *f[kComments] = txtComments_->toPlainText();
    if (cmbStatus_->listIndex() == 0)
        *f[kActiveField] = QStringLiteral("Y");
    else if (cmbStatus_->listIndex() == 1)
        *f[kActiveField] = QStringLiteral("N");
}

void frmAddressBook::ClearDetail() {
    fldNumber_->clear();
    for (FieldEdit* e : std::as_const(edits_))
        e->clear();
    txtComments_->clear();
    cmbStatus_->setListIndex(-1);
}

void frmAddressBook::PrepareNewRecord() { cmbStatus_->setListIndex(0); }

QWidget* frmAddressBook::NewRecordFocus() const { return edits_.first(); }

// The number the database gave is shown with the new entry.
void frmAddressBook::RecordAdded() {
    fldNumber_->setText(recordCode());
    MaintenanceFrame::RecordAdded();
}

// Without a record there is nothing to apply or delete: the window is idle
// until a row loads or New is pressed.
void frmAddressBook::RecordNotLoaded() { setMode(NoneSelected); }

QList<ModeRule> frmAddressBook::ScreenModeRules() {
    return {{{txtComments_}, {{Shown, kEnable}, {Adding, kEnable}, {NoneSelected, kDisable}}}};
}

TextCollection frmAddressBook::SearchList(const QString& code, const QString& description, const QString& active) {
    return screen_.list(code, description, active);
}

} // namespace tandrel
