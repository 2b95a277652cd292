/*
 * Runs the group window on top of the maintenance frame, whose hooks here create, key, load, add
 * and delete a group record. The list and the copy-from combo are filled from the same group
 * query, asked through the current record or, when there is none, through a temporary one.
 * ShowRecord and ReadDetail carry values between the controls and the record, and a store ends
 * with the list being read again. The rules near the end say which controls are usable in each
 * mode.
 */
#include "frmAppGroup.h"

#include "clsAppGroup.h"
#include "modTANDREL.h"

#include "common/Globals.h"
#include "common/PromptService.h"
#include "common/TandrelError.h"
#include "common/clsTandrel.h"
#include "common/widgets/CodeCombo.h"
#include "common/widgets/DataGrid.h"
#include "common/widgets/modWindows.h"

#include <QEvent>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>
#include <exception>

namespace tandrel {

namespace {

enum Column { GroupId = 0, GroupName = 1 };

MaintenanceValues groupValues() {
    MaintenanceValues v;
    v.caption = QStringLiteral("Group");
    v.gridName = QStringLiteral("vsfGroups");
    v.gridFormat = QStringLiteral("<GroupID|<Group name") + QString(40, QLatin1Char(' '));
    v.hiddenColumns = {GroupId};
    v.searchArea = false;
    v.standardFields = false;
    v.stacked = true;
    v.loadOnRowChange = true;
    // The group record shows its own database errors.
    v.failedLoadMessage = false;
    v.refillAfterStore = true;
    return v;
}

// The groups, [column][row]: id, name. Without a record (after a failed
// load) a fresh one reads the list.
QList<QStringList> groupList(const clsAppGroup* record) {
    if (record)
        return record->GetGroupList(true, false);
    // The temporary record serves only this query, so a failed load does not empty the list or the
    // combo.
    clsAppGroup reader;
    return reader.GetGroupList(true, false);
}

} // namespace

frmAppGroup::frmAppGroup() : MaintenanceFrame(QStringLiteral("frmAppGroup"), groupValues()) {
    tabAppUser_ = new QTabWidget(detailArea());
    tabAppUser_->setObjectName(QStringLiteral("tabAppUser"));
    auto* general = new QWidget(tabAppUser_);
    txtName_ = new QLineEdit(general);
    txtName_->setObjectName(QStringLiteral("txtFields0"));
    cboGroup_ = new CodeCombo(general);
    cboGroup_->setObjectName(QStringLiteral("cboGroup"));
    cboGroup_->setColumnSeparator(QString());  // a name is one part, whatever it holds
    auto* nameLabel = new QLabel(QStringLiteral("&Group name:"), general);
    nameLabel->setBuddy(txtName_);
    auto* fields = new QGridLayout(general);
    fields->addWidget(nameLabel, 0, 0);
    fields->addWidget(txtName_, 0, 1);
    fields->addWidget(new QLabel(QStringLiteral("Copy Permissions From:"), general), 1, 0);
    fields->addWidget(cboGroup_, 1, 1);
    fields->setRowStretch(2, 1);
    tabAppUser_->addTab(general, QStringLiteral("General"));
    auto* area = new QVBoxLayout(detailArea());
    area->setContentsMargins(0, 0, 0, 0);
    area->addWidget(tabAppUser_);

    cmdRefresh_ = addButton(QStringLiteral("cmdRefresh"), QStringLiteral("&Refresh"), Qt::Key_F6);
    connect(cmdRefresh_, &QPushButton::clicked, this, &frmAppGroup::Refresh);
    connect(cboGroup_, &CodeCombo::dropDownOpening, this, &frmAppGroup::FillGroupCombo);
    watchField(txtName_);
    // Without this filter eventFilter would not see the name field gain the focus.
    txtName_->installEventFilter(this);
    resize(480, 420);
}

// Defined here, where clsAppGroup is a complete type, because the header only declares it and the
// unique_ptr member must be able to delete it.
frmAppGroup::~frmAppGroup() = default;

// Works without a facade too; the record is then made directly.
void frmAppGroup::NewRecordObject() { record_ = gFacade ? gFacade->getAppGroup() : std::make_unique<clsAppGroup>(); }

void frmAppGroup::ReleaseRecordObject() { record_.reset(); }

void frmAppGroup::SetRecordKey(int row) {
    // The id comes from the hidden first column; text that is no number gives 0.
    record_->AppGroupID = grid()->textMatrix(row, GroupId).trimmed().toInt();
}

bool frmAppGroup::LoadRecordObject() { return record_->Load(true); }

bool frmAppGroup::AddRecordObject() {
    return StoreShowingErrors(
        [this] {
            // Reaching the return counts as success, so a failed addition has to arrive as an
            // exception.
            record_->Add();
            return true;
        },
        kProgramName);
}

bool frmAppGroup::DeleteRecordObject() {
    // A stale row or a group that still has users: the database says why.
    return StoreShowingErrors(
        [this] {
            record_->Delete();
            return true;
        },
        kProgramName);
}

void frmAppGroup::Form_Load() {
    // The hourglass lasts until the list is read.
    WaitCursor busy;
    tabAppUser_->setCurrentIndex(0);
    MaintenanceFrame::Form_Load();
    FillGroupGrid();
}

bool frmAppGroup::Form_QueryUnload() { return MaintenanceFrame::Form_QueryUnload(); }

void frmAppGroup::Tick() { stateTimer()->tick(); }

void frmAppGroup::FillGroupGrid() {
    QStringList lines;
    const QList<QStringList> rows = groupList(record_.get());
    // The rows come as columns and are turned round here: the columns {1, 2} and {A, B} become the
    // lines "1 TAB A" and "2 TAB B". The first column sets the number of lines, and a shorter
    // column gives empty cells.
    for (qsizetype r = 0; !rows.isEmpty() && r < rows.at(0).size(); ++r) {
        QStringList cells;
        for (const QStringList& column : rows)
            cells << column.value(r);
        lines << cells.join(QLatin1Char('\t'));
    }
    FillGrid(lines);
}

void frmAppGroup::RecordStored() {
    // The list is read again after every store and shows its first group.
    focusList();
    FillGroupGrid();
}

void frmAppGroup::Refresh() {
    if (!allowed(cmdRefresh_))
        return;
    FillGroupGrid();
}

void frmAppGroup::FillGroupCombo() {
    // The choice is remembered by group id, not by position, because a refill can move it: a group
    // with id 7 at index 2 may come back at index 3. If it is gone, nothing is selected.
    const int index = cboGroup_->listIndex();
    const int remembered = index < 0 ? -1 : cboGroup_->itemData(index);
    const bool wasSelected = index >= 0;
    cboGroup_->clear();
    const QList<QStringList> rows = groupList(record_.get());
    // Both the id and the name column are needed; an empty result just leaves the combo empty.
    for (qsizetype r = 0; rows.size() >= 2 && r < rows.at(0).size(); ++r)
        cboGroup_->addItem(rows.at(1).at(r), rows.at(0).at(r).toInt());
    if (wasSelected)
        for (int i = 0; i < cboGroup_->listCount(); ++i)
            if (cboGroup_->itemData(i) == remembered)
                cboGroup_->setListIndex(i);
}

void frmAppGroup::ShowRecord() { txtName_->setText(record_->GroupName); }

void frmAppGroup::ClearDetail() {
    txtName_->clear();
    cboGroup_->setListIndex(-1);
}

void frmAppGroup::ReadDetail() {
    record_->GroupName = txtName_->text();
    const int index = cboGroup_->listIndex();
    // The group's id goes to the record, or -1 when no group was picked to copy from.
    record_->GroupProfile = index < 0 ? -1 : cboGroup_->itemData(index);
}

QWidget* frmAppGroup::NewRecordFocus() const { return txtName_; }

QList<ModeRule> frmAppGroup::ScreenModeRules() {
    // Both states leave the first setting as it is and switch only the second, so the name is
    // locked against typing without being greyed out.
    const ControlState readOnly{Tri::Keep, Tri::Off};
    const ControlState editable{Tri::Keep, Tri::On};
    return {
        {{txtName_}, {{Shown, readOnly}, {Adding, editable}, {NoneSelected, readOnly}}},
        // Only a new group copies the permissions of another.
        {{cboGroup_}, {{Shown, kDisable}, {Adding, kEnable}, {NoneSelected, kEnable}}},
        {{cmdRefresh_}, {{Adding, kDisable}, {NoneSelected, kEnable}}},
    };
}

QList<ChangedRule> frmAppGroup::ScreenChangedRules() {
    // Refresh is off while the detail holds unsaved changes and comes back once the window shows a
    // record or has none selected.
    return {{{cmdRefresh_}, kDisable, kKeep, {{Shown, kEnable}, {NoneSelected, kEnable}}}};
}

bool frmAppGroup::eventFilter(QObject* watched, QEvent* event) {
    if (watched == txtName_ && event->type() == QEvent::FocusIn)
        SelectAllText(txtName_);
    return MaintenanceFrame::eventFilter(watched, event);
}

void RegisterGroupWindow() {
    RegisterChildForm(QStringLiteral("frmAppGroup"), [] { return new frmAppGroup(); });
}

} // namespace tandrel
