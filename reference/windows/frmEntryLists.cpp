/*
 * Runs two code list windows, for priorities and for action codes, whose search results stay in
 * memory as entries. FindEntries fills entries_ and count_, and the index given to the other
 * methods is a position in that list. Adding and updating call the database function first and
 * touch the list only when it succeeds, so a refused store leaves the entries as they were. Each
 * entry carries its LastUpdateDate, which goes along with every update and delete.
 */
#include "frmEntryLists.h"

#include "common/modOdbc.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QSignalBlocker>
#include <QTextCursor>

namespace tandrel {

namespace {

// Both windows share these settings and differ in caption and icon alone, so a change here reaches
// both.
MaintenanceValues entryListValues(const char* caption, const char* icon) {
    MaintenanceValues v;
    v.caption = QString::fromLatin1(caption);
    v.iconKey = QString::fromLatin1(icon);
    v.inMemoryList = true;
    v.noneSelectedDisablesFields = true;
    v.failedLoadMessage = false;
    v.deleteTitle = QStringLiteral("Delete Record");
    v.inactiveText = QStringLiteral("Inactive");
    return v;
}

QGridLayout* ownFieldsLayout(QWidget* area) {
    auto* layout = new QGridLayout(area);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setColumnStretch(1, 1);
    return layout;
}

// A new entry is stored with the status the box shows; without a choice it
// is active.
QString newStatus(const QString& shown) { return shown.isEmpty() ? QStringLiteral("Y") : shown; }

} // namespace

// ---- priorities ----

frmPriority::frmPriority(QWidget* parent)
    : EntryListWindow(kFormName, entryListValues("Priority Code", "prioritycode"), parent) {
    resize(720, 420);
    auto* layout = ownFieldsLayout(detailArea());
    chkShowQRT_ = new QCheckBox(QStringLiteral("Show On QRT"), detailArea());
    chkShowQRT_->setObjectName(QStringLiteral("chkShowQRT"));
    layout->addWidget(chkShowQRT_, 0, 1);
    layout->setRowStretch(1, 1);
    watchField(chkShowQRT_);
    addDetailControl(chkShowQRT_);
}

int frmPriority::FindEntries(const QString& code, const QString& description, const QString& active) {
    // The search starts from a list with one blank entry, so count_ and not the size of entries_
    // tells how many are real. With no hits the blank one may still be there; append() cuts the
    // list to count_ before it adds.
    entries_ = {PriorityInfo{}};
    count_ = FindPriorities(entries_, code, description, active, true);
    return count_;
}

void frmPriority::ShowEntry(int index) {
    const PriorityInfo& e = entries_.at(index);
    showStandard(e);
    chkShowQRT_->setChecked(e.ShowOnQRT);
    // Stands last because e refers into entries_ and must not be used once other events may have
    // replaced the list.
    letEventsRun();
}

void frmPriority::ClearDetail() {
    EntryListWindow::ClearDetail();
    chkShowQRT_->setChecked(false);
}

bool frmPriority::AddEntry() {
    // The values follow the member order of PriorityInfo. The token starts empty, is handed to
    // AddPriority, and the entry is appended with whatever it then holds.
    PriorityInfo e{
        codeField()->text(),         descField()->text(), newStatus(shownStatus()), chkShowQRT_->isChecked(), {},
        OdbcConnectionInfo.LoginName};
    if (!AddPriority(e.Code, e.Description, e.Active, e.LastUpdateDate, e.ShowOnQRT, true))
        return false;
    append(std::move(e));
    return true;
}

bool frmPriority::UpdateEntry(int index) {
    // Works on a copy, so a failed update leaves the entry's token untouched. After a success the
    // token is written back, ready for the next update or delete of the same entry.
    QString token = entries_.at(index).LastUpdateDate;
    // Passed on as shown, possibly empty; the "Y" for a missing choice applies to new entries
    // only.
    const QString active = shownStatus();
    if (!UpdatePriority(codeField()->text(), descField()->text(), active, token, chkShowQRT_->isChecked(), true))
        return false;
    PriorityInfo& e = entries_[index];
    e.Code = codeField()->text();
    e.Description = descField()->text();
    e.Active = active;
    e.LastUpdateDate = token;
    e.ShowOnQRT = chkShowQRT_->isChecked();
    return true;
}

bool frmPriority::DeleteEntry(int index) {
    return DeletePriority(codeField()->text(), entries_.at(index).LastUpdateDate, true);
}

// ---- action codes ----

frmFailCode::frmFailCode(QWidget* parent)
    : EntryListWindow(kFormName, entryListValues("Action Code", "actioncode"), parent) {
    resize(720, 420);
    auto* layout = ownFieldsLayout(detailArea());
    auto* caption = new QLabel(QStringLiteral("Default Work Description"), detailArea());
    txtDefaultWorkDesc_ = new QPlainTextEdit(detailArea());
    txtDefaultWorkDesc_->setObjectName(QStringLiteral("txtDefaultWorkDesc"));
    // Tab moves on to the next control instead of being typed into the text.
    txtDefaultWorkDesc_->setTabChangesFocus(true);
    caption->setBuddy(txtDefaultWorkDesc_);
    layout->addWidget(caption, 0, 0, 1, 2);
    layout->addWidget(txtDefaultWorkDesc_, 1, 0, 1, 2);
    // At most 255 characters: what is typed or pasted beyond them is cut.
    connect(txtDefaultWorkDesc_, &QPlainTextEdit::textChanged, this, [this] {
        const QString text = txtDefaultWorkDesc_->toPlainText();
        if (text.size() <= kDefaultWorkDescLength)
            return;
        // Setting the text would fire textChanged again and re-enter this handler. Of 300 pasted
        // characters the first 255 stay.
        const QSignalBlocker quiet(txtDefaultWorkDesc_);
        txtDefaultWorkDesc_->setPlainText(text.left(kDefaultWorkDescLength));
        // setPlainText puts the cursor at the start, and typing would go on there.
        txtDefaultWorkDesc_->moveCursor(QTextCursor::End);
    });
    watchField(txtDefaultWorkDesc_);
    addDetailControl(txtDefaultWorkDesc_);
}

int frmFailCode::FindEntries(const QString& code, const QString& description, const QString& active) {
    entries_ = {FailureCodeInfo{}};
    count_ = FindFailureCodes(entries_, code, description, active, true);
    return count_;
}

void frmFailCode::ShowEntry(int index) {
    const FailureCodeInfo& e = entries_.at(index);
    showStandard(e);
    txtDefaultWorkDesc_->setPlainText(e.DefaultWorkDesc);
    letEventsRun();
}

bool frmFailCode::AddEntry() {
    // Here the work description comes before the status, unlike the order of the AddFailureCode
    // arguments below.
    FailureCodeInfo e{codeField()->text(),
                      descField()->text(),
                      txtDefaultWorkDesc_->toPlainText(),
                      newStatus(shownStatus()),
                      {},
                      OdbcConnectionInfo.LoginName};
    if (!AddFailureCode(e.Code, e.Description, e.Active, e.LastUpdateDate, e.DefaultWorkDesc, true))
        return false;
    append(std::move(e));
    return true;
}

bool frmFailCode::UpdateEntry(int index) {
    QString token = entries_.at(index).LastUpdateDate;
    const QString active = shownStatus();
    // Read once, so the database and the entry receive the same text.
    const QString work = txtDefaultWorkDesc_->toPlainText();
    // The work description is the third argument here but comes after the token in AddFailureCode.
    // All of these are strings, so the compiler would not notice a mix-up.
    if (!UpdateFailureCode(codeField()->text(), descField()->text(), work, active, token, true))
        return false;
    FailureCodeInfo& e = entries_[index];
    e.Code = codeField()->text();
    e.Description = descField()->text();
    e.DefaultWorkDesc = work;
    e.Active = active;
    e.LastUpdateDate = token;
    return true;
}

bool frmFailCode::DeleteEntry(int index) {
    return DeleteFailureCode(codeField()->text(), entries_.at(index).LastUpdateDate, true);
}

} // namespace tandrel
