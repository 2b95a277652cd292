#include "frmAppGroup.h"

#include "clsAppGroup.h"
#include "modTANDREL.h"

#include "common/widgets/CodeCombo.h"
#include "common/widgets/DataGrid.h"
#include "common/Globals.h"
#include "common/PromptService.h"
#include "common/TandrelError.h"
#include "common/clsTandrel.h"
#include "common/modGeneral.h"
#include "common/widgets/modWindows.h"
#include "common/modPermission.h"

#include <QApplication>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>
#include <exception>

namespace tandrel {

namespace {

enum Column { GroupId = 0, GroupName = 1 };

void letEventsRun() { QApplication::processEvents(); }

void showError(const QString& text) { MsgBox(text, MsgButtons::Ok, MsgIcon::Information, kProgramName); }

// The groups, [column][row]: id, name. Without a record (after a failed
// load) a fresh one reads the list.
QList<QStringList> groupList(const clsAppGroup* record) {
    if (record)
        return record->GetGroupList(true, false);
    clsAppGroup reader;
    return reader.GetGroupList(true, false);
}

} // namespace

frmAppGroup::frmAppGroup() : ChildForm(QStringLiteral("frmAppGroup")) {
    setWindowTitle(QStringLiteral("Group"));

    vsfGroups_ = new DataGrid(this);
    vsfGroups_->setObjectName(QStringLiteral("vsfGroups"));

    tabAppUser_ = new QTabWidget(this);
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

    pnlControls_ = new QWidget(this);
    pnlControls_->setObjectName(QStringLiteral("pnlControls"));
    auto makeButton = [this](const char* name, const char* caption) {
        auto* button = new QPushButton(QString::fromLatin1(caption), pnlControls_);
        button->setObjectName(QString::fromLatin1(name));
        return button;
    };
    cmdNew_ = makeButton("cmdNew", "&New");
    cmdApply_ = makeButton("cmdApply", "&Apply");
    cmdDelete_ = makeButton("cmdDelete", "&Delete");
    cmdCancel_ = makeButton("cmdCancel", "&Cancel");
    cmdRefresh_ = makeButton("cmdRefresh", "&Refresh");
    auto* buttons = new QHBoxLayout(pnlControls_);
    buttons->setContentsMargins(0, 0, 0, 0);
    buttons->addStretch();
    for (QPushButton* b : {cmdNew_, cmdApply_, cmdDelete_, cmdCancel_, cmdRefresh_})
        buttons->addWidget(b);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(vsfGroups_, 1);
    layout->addWidget(tabAppUser_);
    layout->addWidget(pnlControls_);
    resize(480, 420);

    Timer1_ = new QTimer(this);
    Timer1_->setObjectName(QStringLiteral("Timer1"));
    Timer1_->setInterval(250);
    connect(Timer1_, &QTimer::timeout, this, &frmAppGroup::Tick);

    connect(cmdNew_, &QPushButton::clicked, this, &frmAppGroup::New);
    connect(cmdApply_, &QPushButton::clicked, this, &frmAppGroup::Apply);
    connect(cmdDelete_, &QPushButton::clicked, this, &frmAppGroup::Delete);
    connect(cmdCancel_, &QPushButton::clicked, this, &frmAppGroup::Cancel);
    connect(cmdRefresh_, &QPushButton::clicked, this, &frmAppGroup::Refresh);
    setFunctionKeys({{Qt::Key_F2, cmdDelete_, [this] { Delete(); }},
                     {Qt::Key_F3, cmdApply_, [this] { Apply(); }},
                     {Qt::Key_F4, cmdCancel_, [this] { Cancel(); }},
                     {Qt::Key_F5, cmdNew_, [this] { New(); }},
                     {Qt::Key_F6, cmdRefresh_, [this] { Refresh(); }}});
    connect(cboGroup_, &CodeCombo::dropDownOpening, this, &frmAppGroup::FillGroupCombo);
    connect(txtName_, &QLineEdit::textChanged, this, [this] {
        if (mode_ != Loading)
            changed_ = true;
    });
    connect(vsfGroups_, &DataGrid::rowColChange, this, [this] { LoadSelectedRow(false); });
    txtName_->installEventFilter(this);
}

frmAppGroup::~frmAppGroup() = default;

std::unique_ptr<clsAppGroup> frmAppGroup::newRecord() const {
    return gFacade ? gFacade->getAppGroup() : std::make_unique<clsAppGroup>();
}

bool frmAppGroup::allowed(const char* command) const {
    return HasPermission(QStringLiteral("frmAppGroup.") + QLatin1String(command));
}

void frmAppGroup::setUpGrid() {
    vsfGroups_->setRows(0);
    vsfGroups_->setCols(0);
    vsfGroups_->setFixedRows(1);
    vsfGroups_->setFixedCols(0);
    vsfGroups_->setFormatString(QStringLiteral("<GroupID|<Group name") + QString(40, QLatin1Char(' ')));
    vsfGroups_->setColHidden(GroupId, true);
    vsfGroups_->setSelectionMode(DataGrid::SelectionMode::ByRow);
    vsfGroups_->setEditable(false);
    vsfGroups_->setRows(1);
}

void frmAppGroup::Form_Load() {
    WaitCursor busy;
    tabAppUser_->setCurrentIndex(0);
    setUpGrid();
    changed_ = false;
    shownMode_ = -1;
    shownChanged_ = -1;
    mode_ = NothingSelected;
    currentRow_ = previousRow_ = 0;
    record_ = newRecord();
    FillGroupGrid();
    Timer1_->start();
}

void frmAppGroup::Form_Activate() { ActivateWindowTab(windowTitle()); }

void frmAppGroup::FillGroupGrid() {
    vsfGroups_->setRows(1);
    const QList<QStringList> rows = groupList(record_.get());
    for (qsizetype r = 0; !rows.isEmpty() && r < rows.at(0).size(); ++r) {
        QStringList cells;
        for (const QStringList& column : rows)
            cells << column.value(r);
        vsfGroups_->addItem(cells.join(QLatin1Char('\t')));
    }
    vsfGroups_->widenToFit(0, vsfGroups_->cols() - 1, 100);
    if (vsfGroups_->rows() > 1) {
        vsfGroups_->setRow(1);
        LoadSelectedRow(true);
    }
}

void frmAppGroup::LoadSelectedRow(bool forced) {
    const int row = vsfGroups_->row();
    if (row <= 0)
        return;
    currentRow_ = row;
    if (row != previousRow_ || forced) {
        if (changed_ &&
            MsgBox(QStringLiteral("The current data has been modified.  Do you wish to continue without saving your changes?"),
                   MsgButtons::YesNo, MsgIcon::Question, QStringLiteral("Save Changes?"), MsgResult::No) == MsgResult::No) {
            currentRow_ = previousRow_;
            vsfGroups_->setRow(previousRow_);
            return;
        }
        WaitCursor busy;
        mode_ = Loading;
        ClearDetail();
        record_ = newRecord();
        record_->AppGroupID = vsfGroups_->textMatrix(row, GroupId).trimmed().toInt();
        if (!record_->Load(true)) {
            // Nothing is shown: the record commands wait for a record that loads.
            record_.reset();
            cmdDelete_->setEnabled(false);
            return;
        }
        ShowRecord();
        changed_ = false;
        previousRow_ = currentRow_;
        mode_ = Shown;
    }
    previousRow_ = currentRow_;
}

void frmAppGroup::FillGroupCombo() {
    const int index = cboGroup_->listIndex();
    const int remembered = index < 0 ? -1 : cboGroup_->itemData(index);
    const bool wasSelected = index >= 0;
    cboGroup_->clear();
    const QList<QStringList> rows = groupList(record_.get());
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
    record_->GroupProfile = index < 0 ? -1 : cboGroup_->itemData(index);
}

void frmAppGroup::New() {
    if (!allowed("cmdNew"))
        return;
    mode_ = Loading;
    vsfGroups_->setRow(0);
    previousRow_ = 0;  // no group is shown, so picking any group loads it
    ClearDetail();
    letEventsRun();
    txtName_->setReadOnly(false);
    txtName_->setFocus();
    changed_ = false;
    mode_ = Adding;
}

void frmAppGroup::Apply() {
    if (!allowed("cmdApply"))
        return;
    changed_ = !SaveChanges();
    if (!changed_)
        focusList();
}

void frmAppGroup::focusList() {
    // After a store the list shows another group: the focus must not stay
    // on a button that the next key would press for that group.
    Tick();
    if (vsfGroups_->isEnabled())
        vsfGroups_->setFocus();
}

bool frmAppGroup::SaveChanges() {
    if (mode_ == Adding && changed_) {
        WaitCursor busy;
        return AddRecord();
    }
    if (mode_ == Deleting) {
        WaitCursor busy;
        return DeleteRecord();
    }
    return true;
}

bool frmAppGroup::AddRecord() {
    record_ = newRecord();
    ReadDetail();
    try {
        record_->Add();
    } catch (const TandrelError& e) {
        showError(e.description());
        return false;
    } catch (const std::exception& e) {
        showError(QString::fromLocal8Bit(e.what()));
        return false;
    }
    letEventsRun();
    changed_ = false;
    mode_ = Shown;
    FillGroupGrid();
    return true;
}

void frmAppGroup::Delete() {
    if (!record_)  // nothing loaded: there is no group to delete
        return;
    if (!allowed("cmdDelete"))
        return;
    // Always asked here, whatever the user's confirmation setting says.
    if (MsgBox(QStringLiteral("Do you wish to delete the current record?"), MsgButtons::YesNo, MsgIcon::Question,
               QStringLiteral("Delete Record???"), MsgResult::No) != MsgResult::Yes)
        return;
    mode_ = Deleting;
    if (SaveChanges())
        focusList();
}

bool frmAppGroup::DeleteRecord() {
    try {
        record_->Delete();
    } catch (const TandrelError& e) {
        // A stale row or a group that still has users: the database says why.
        showError(e.description());
        return false;
    } catch (const std::exception& e) {
        showError(QString::fromLocal8Bit(e.what()));
        return false;
    }
    letEventsRun();
    ClearDetail();
    changed_ = false;
    mode_ = NothingSelected;
    FillGroupGrid();
    return true;
}

void frmAppGroup::Refresh() {
    if (!allowed("cmdRefresh"))
        return;
    FillGroupGrid();
}

void frmAppGroup::Cancel() {
    if (mode_ == Adding) {
        mode_ = NothingSelected;
        ClearDetail();
        letEventsRun();
        changed_ = false;
        return;
    }
    CloseChildForm(this);
}

void frmAppGroup::Tick() {
    if (ticking_)
        return;
    ticking_ = true;
    letEventsRun();
    if (mode_ != shownMode_) {
        switch (mode_) {
        case Shown:
            txtName_->setReadOnly(true);
            cboGroup_->setEnabled(false);
            cmdDelete_->setEnabled(record_ != nullptr);
            vsfGroups_->setEnabled(true);
            break;
        case Adding:
            txtName_->setReadOnly(false);
            cboGroup_->setEnabled(true);
            cmdNew_->setEnabled(false);
            cmdDelete_->setEnabled(false);
            vsfGroups_->setEnabled(false);
            cmdRefresh_->setEnabled(false);
            break;
        case NothingSelected:
            txtName_->setReadOnly(true);
            cboGroup_->setEnabled(true);
            cmdNew_->setEnabled(true);
            cmdDelete_->setEnabled(false);
            vsfGroups_->setEnabled(true);
            cmdRefresh_->setEnabled(true);
            break;
        case Loading:
        case Deleting:
            break;
        }
        shownMode_ = mode_;
    }
    letEventsRun();
    if (int(changed_) != shownChanged_) {
        if (!changed_) {
            cmdApply_->setEnabled(false);
            cmdDelete_->setEnabled(mode_ == Shown && record_ != nullptr);
            const bool idle = mode_ == Shown || mode_ == NothingSelected;
            cmdRefresh_->setEnabled(idle);
            cmdNew_->setEnabled(idle);
        } else {
            cmdApply_->setEnabled(true);
            cmdNew_->setEnabled(false);
            cmdDelete_->setEnabled(false);
            cmdRefresh_->setEnabled(false);
        }
        shownChanged_ = int(changed_);
    }
    letEventsRun();
    ticking_ = false;
}

bool frmAppGroup::ConfirmDiscard() {
    if (!changed_)
        return true;
    return MsgBox(QStringLiteral("The current data has been modified.  Do you wish to discard your changes and exit?"),
                  MsgButtons::YesNo, MsgIcon::Question, QStringLiteral("Confirm Cancel"), MsgResult::No) == MsgResult::Yes;
}

bool frmAppGroup::Form_QueryUnload() {
    if (!ConfirmDiscard())
        return false;
    Timer1_->stop();
    record_.reset();
    return true;
}

bool frmAppGroup::eventFilter(QObject* watched, QEvent* event) {
    if (watched == txtName_ && event->type() == QEvent::FocusIn)
        SelectAllText(txtName_);
    return ChildForm::eventFilter(watched, event);
}

void RegisterGroupWindow() {
    RegisterChildForm(QStringLiteral("frmAppGroup"), [] { return new frmAppGroup(); });
}

} // namespace tandrel
