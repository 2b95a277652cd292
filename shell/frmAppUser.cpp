#include "frmAppUser.h"

#include "clsAppLocation.h"
#include "frmChangePassword.h"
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
#include <QCheckBox>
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

namespace tandrel {

// Never a password anyone has: the field of a stored user shows it, and a
// field still holding it means "keep the password".
const QString frmAppUser::kPasswordPlaceholder = QStringLiteral("\u2022unchanged\u2022");

namespace {

enum UserColumn { UserId = 0, GroupId = 1 };

void showError(const QString& text) { MsgBox(text, MsgButtons::Ok, MsgIcon::Information, kProgramName); }

void letEventsRun() { QCoreApplication::processEvents(); }

void setUpLocationGrid(DataGrid* grid) {
    grid->setRows(0);
    grid->setCols(2);
    grid->setFixedRows(0);
    grid->setFixedCols(0);
    grid->setRows(0);
    grid->setSelectionMode(DataGrid::SelectionMode::ByRow);
    grid->setColWidth(0, 900);
    grid->setColWidth(1, 2400);
}

bool hasCurrentRow(const DataGrid* grid) { return grid->row() >= grid->fixedRows() && grid->row() < grid->rows(); }

} // namespace

frmAppUser::frmAppUser() : ChildForm(QStringLiteral("frmAppUser")) {
    setWindowTitle(QStringLiteral("User"));

    vsfUsers_ = new DataGrid(this);
    vsfUsers_->setObjectName(QStringLiteral("vsfUsers"));

    auto* pnlControls = new QWidget(this);
    pnlControls->setObjectName(QStringLiteral("pnlControls"));
    auto* buttons = new QHBoxLayout(pnlControls);
    buttons->setContentsMargins(0, 0, 0, 0);
    auto makeButton = [&](const char* name, const char* caption) {
        auto* b = new QPushButton(QLatin1String(caption), pnlControls);
        b->setObjectName(QLatin1String(name));
        buttons->addWidget(b);
        return b;
    };
    buttons->addStretch();
    cmdRefresh_ = makeButton("cmdRefresh", "&Refresh");
    cmdDelete_ = makeButton("cmdDelete", "&Delete");
    cmdApply_ = makeButton("cmdApply", "&Apply");
    cmdNew_ = makeButton("cmdNew", "&New");
    cmdCancel_ = makeButton("cmdCancel", "&Cancel");

    tabAppUser_ = new QTabWidget(this);
    tabAppUser_->setObjectName(QStringLiteral("tabAppUser"));

    auto* general = new QWidget(tabAppUser_);
    auto* generalGrid = new QGridLayout(general);
    const char* captions[] = {"&First name:", "&Last name:", "&Login name:", "&Password:"};
    const int lengths[] = {25, 25, 128, 128};
    for (int i = 0; i < 4; ++i) {
        txtFields_[i] = new QLineEdit(general);
        txtFields_[i]->setObjectName(QStringLiteral("txtFields%1").arg(i));
        txtFields_[i]->setMaxLength(lengths[i]);
        txtFields_[i]->installEventFilter(this);
        auto* label = new QLabel(QLatin1String(captions[i]), general);
        label->setBuddy(txtFields_[i]);
        generalGrid->addWidget(label, i, 0);
        generalGrid->addWidget(txtFields_[i], i, 1);
        connect(txtFields_[i], &QLineEdit::textChanged, this, &frmAppUser::MarkDirty);
    }
    txtFields_[Password]->setEchoMode(QLineEdit::Password);
    cmdChangePassword_ = new QPushButton(QStringLiteral("..."), general);
    cmdChangePassword_->setObjectName(QStringLiteral("cmdChangePassword"));
    cmdChangePassword_->setFixedWidth(30);
    generalGrid->addWidget(cmdChangePassword_, Password, 2);
    generalGrid->setRowStretch(4, 1);
    tabAppUser_->addTab(general, QStringLiteral(" General "));

    auto* security = new QWidget(tabAppUser_);
    auto* securityGrid = new QGridLayout(security);
    chkAdministrator_ = new QCheckBox(QStringLiteral("Administrator:"), security);
    chkAdministrator_->setObjectName(QStringLiteral("chkAdministrator"));
    chkAdministrator_->setLayoutDirection(Qt::RightToLeft);
    chkDisabled_ = new QCheckBox(QStringLiteral("Disabled:"), security);
    chkDisabled_->setObjectName(QStringLiteral("chkDisabled"));
    chkDisabled_->setLayoutDirection(Qt::RightToLeft);
    cboAppGroup_ = new CodeCombo(security);
    cboAppGroup_->setObjectName(QStringLiteral("cboAppGroup"));
    cboAppGroup_->setColumnSeparator(QString());
    securityGrid->addWidget(chkAdministrator_, 0, 0, 1, 2, Qt::AlignLeft);
    securityGrid->addWidget(chkDisabled_, 1, 0, 1, 2, Qt::AlignLeft);
    securityGrid->addWidget(new QLabel(QStringLiteral("Group:"), security), 2, 0);
    securityGrid->addWidget(cboAppGroup_, 2, 1);
    securityGrid->setRowStretch(3, 1);
    securityGrid->setColumnStretch(1, 1);
    tabAppUser_->addTab(security, QStringLiteral(" Security "));

    locationsTab_ = new QWidget(tabAppUser_);
    auto* locationsGrid = new QGridLayout(locationsTab_);
    lstAvailable_ = new DataGrid(locationsTab_);
    lstAvailable_->setObjectName(QStringLiteral("lstAvailable"));
    lstSelected_ = new DataGrid(locationsTab_);
    lstSelected_->setObjectName(QStringLiteral("lstSelected"));
    cmdAddLocation_ = new QPushButton(QStringLiteral(">"), locationsTab_);
    cmdAddLocation_->setObjectName(QStringLiteral("cmdAddLocation"));
    cmdRemoveLocation_ = new QPushButton(QStringLiteral("<"), locationsTab_);
    cmdRemoveLocation_->setObjectName(QStringLiteral("cmdRemoveLocation"));
    auto* moves = new QVBoxLayout;
    moves->addStretch();
    moves->addWidget(cmdAddLocation_);
    moves->addWidget(cmdRemoveLocation_);
    moves->addStretch();
    locationsGrid->addWidget(new QLabel(QStringLiteral("Available:"), locationsTab_), 0, 0);
    locationsGrid->addWidget(new QLabel(QStringLiteral("Selected:"), locationsTab_), 0, 2);
    locationsGrid->addWidget(lstAvailable_, 1, 0);
    locationsGrid->addLayout(moves, 1, 1);
    locationsGrid->addWidget(lstSelected_, 1, 2);
    tabAppUser_->addTab(locationsTab_, QStringLiteral("Locations"));

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(vsfUsers_, 1);
    layout->addWidget(tabAppUser_);
    layout->addWidget(pnlControls);
    resize(620, 520);

    Timer1_ = new QTimer(this);
    Timer1_->setObjectName(QStringLiteral("Timer1"));
    Timer1_->setInterval(250);
    connect(Timer1_, &QTimer::timeout, this, &frmAppUser::ApplyState);

    connect(cmdRefresh_, &QPushButton::clicked, this, &frmAppUser::Refresh);
    connect(cmdDelete_, &QPushButton::clicked, this, &frmAppUser::Delete);
    connect(cmdApply_, &QPushButton::clicked, this, &frmAppUser::Apply);
    connect(cmdNew_, &QPushButton::clicked, this, &frmAppUser::New);
    connect(cmdCancel_, &QPushButton::clicked, this, &frmAppUser::Cancel);
    connect(cmdChangePassword_, &QPushButton::clicked, this, &frmAppUser::ChangePassword);
    connect(cmdAddLocation_, &QPushButton::clicked, this, &frmAppUser::AddLocation);
    connect(cmdRemoveLocation_, &QPushButton::clicked, this, &frmAppUser::RemoveLocation);
    setFunctionKeys({{Qt::Key_F2, cmdDelete_, [this] { Delete(); }},
                     {Qt::Key_F3, cmdApply_, [this] { Apply(); }},
                     {Qt::Key_F4, cmdCancel_, [this] { Cancel(); }},
                     {Qt::Key_F5, cmdNew_, [this] { New(); }},
                     {Qt::Key_F6, cmdRefresh_, [this] { Refresh(); }}});
    connect(lstAvailable_, &DataGrid::dblClick, this, &frmAppUser::AddLocation);
    connect(lstSelected_, &DataGrid::dblClick, this, &frmAppUser::RemoveLocation);
    connect(chkAdministrator_, &QCheckBox::clicked, this, &frmAppUser::MarkDirty);
    connect(chkDisabled_, &QCheckBox::clicked, this, &frmAppUser::MarkDirty);
    connect(cboAppGroup_, &CodeCombo::picked, this, [this](int) { MarkDirty(); });
    connect(cboAppGroup_, &CodeCombo::dropDownOpening, this, &frmAppUser::FillGroupCombo);
    connect(vsfUsers_, &DataGrid::rowColChange, this, [this] {
        if (!settingRow_)
            LoadSelectedRow(false);
    });
    connect(vsfUsers_, &DataGrid::afterSort, this, [this] { LoadSelectedRow(true); });
}

QPushButton* frmAppUser::button(const char* name) const { return findChild<QPushButton*>(QLatin1String(name)); }

std::unique_ptr<clsAppUser> frmAppUser::NewRecord() const {
    return gFacade ? gFacade->getAppUser() : std::make_unique<clsAppUser>();
}

void frmAppUser::Form_Load() {
    WaitCursor busy;
    tabAppUser_->setCurrentIndex(0);
    vsfUsers_->setRows(0);
    vsfUsers_->setCols(0);
    vsfUsers_->setFixedRows(1);
    vsfUsers_->setFixedCols(0);
    vsfUsers_->setFormatString(QStringLiteral("<UserID|GroupID|<First name                    |<Last name                     "
                                              "|<Login name                    |<Group"));
    vsfUsers_->setColHidden(UserId, true);
    vsfUsers_->setColHidden(GroupId, true);
    vsfUsers_->setSelectionMode(DataGrid::SelectionMode::ByRow);
    vsfUsers_->setHeaderSort(true);
    vsfUsers_->setRows(1);
    setUpLocationGrid(lstAvailable_);
    setUpLocationGrid(lstSelected_);

    dirty_ = false;
    mode_ = NoneSelected;
    appliedMode_ = -1;
    appliedDirty_ = -1;
    loadedRow_ = 0;
    record_ = NewRecord();
    FillGroupCombo();
    FillUserGrid();
    ApplyState();
    Timer1_->start();
}

void frmAppUser::Form_Activate() { ActivateWindowTab(windowTitle()); }

void frmAppUser::FillUserGrid() {
    settingRow_ = true;
    vsfUsers_->setRows(1);
    settingRow_ = false;
    // The list does not depend on the user shown; after a failed load there
    // is none, so a record of its own asks for it.
    std::unique_ptr<clsAppUser> lister;
    const clsAppUser* source = record_.get();
    if (!source) {
        lister = NewRecord();
        source = lister.get();
    }
    const UserTextArray rows = source->GetUserList(true, false);
    for (qsizetype r = 0; !rows.isEmpty() && r < rows.at(0).size(); ++r) {
        QStringList cells;
        for (const QStringList& column : rows)
            cells << column.value(r);
        vsfUsers_->addItem(cells.join(QLatin1Char('\t')));
    }
    // The designed widths, grown where a name or a group needs more.
    vsfUsers_->widenToFit(0, vsfUsers_->cols() - 1, 100);
    if (vsfUsers_->rows() > 1) {
        settingRow_ = true;
        vsfUsers_->setRow(1);
        settingRow_ = false;
        LoadSelectedRow(true);
    }
}

void frmAppUser::FillGroupCombo() {
    const int index = cboAppGroup_->listIndex();
    const int remembered = index < 0 ? -1 : cboAppGroup_->itemData(index);
    cboAppGroup_->clear();
    std::unique_ptr<clsAppUser> lister;
    const clsAppUser* source = record_.get();
    if (!source) {
        lister = NewRecord();
        source = lister.get();
    }
    const UserTextArray rows = source->GetGroupList(true, false);
    for (qsizetype r = 0; rows.size() >= 2 && r < rows.at(0).size(); ++r)
        cboAppGroup_->addItem(rows.at(1).at(r), rows.at(0).at(r).toInt());
    for (int i = 0; i < cboAppGroup_->listCount(); ++i)
        if (cboAppGroup_->itemData(i) == remembered)
            cboAppGroup_->setListIndex(i);
}

void frmAppUser::LoadSelectedRow(bool force) {
    const int row = vsfUsers_->row();
    if (row <= 0)
        return;
    if (force || row != loadedRow_) {
        if (dirty_ &&
            MsgBox(QStringLiteral("The current data has been modified.  Do you wish to continue without saving your changes?"),
                   MsgButtons::YesNo, MsgIcon::Question, QStringLiteral("Save Changes?"), MsgResult::No) == MsgResult::No) {
            settingRow_ = true;
            vsfUsers_->setRow(loadedRow_);
            settingRow_ = false;
            return;
        }
        WaitCursor busy;
        mode_ = Transient;
        ClearDetail();
        record_ = NewRecord();
        record_->AppUserID = vsfUsers_->textMatrix(row, UserId).toInt();
        if (!record_->Load(true)) {
            // Nothing is shown, and nothing that needs a user stays usable
            // until one loads.
            record_.reset();
            dirty_ = false;
            LockRecordCommands();
            return;
        }
        ShowRecord();
        dirty_ = false;
        loadedRow_ = row;
        mode_ = Shown;
    }
    loadedRow_ = row;
}

void frmAppUser::ShowRecord() {
    txtFields_[FirstName]->setText(record_->FirstName);
    txtFields_[LastName]->setText(record_->LastName);
    txtFields_[LoginName]->setText(record_->LoginName);
    // The stored password is never known here.
    txtFields_[Password]->setText(kPasswordPlaceholder);
    int group = -1;
    for (int i = 0; i < cboAppGroup_->listCount(); ++i)
        if (cboAppGroup_->itemData(i) == record_->AppGroupID)
            group = i;
    cboAppGroup_->setListIndex(group);
    chkAdministrator_->setChecked(record_->Administrator);
    chkDisabled_->setChecked(record_->Disabled);
    lstAvailable_->setRows(0);
    for (const QString& location : record_->AvailableLocations)
        lstAvailable_->addItem(location);
    lstSelected_->setRows(0);
    for (const QString& location : record_->SelectedLocations) {
        // Code and name are shown; the assignment's change token goes with
        // its row, for the withdrawal.
        lstSelected_->addItem(location.section(QLatin1Char('\t'), 0, 1));
        lstSelected_->setRowData(lstSelected_->rows() - 1, location.section(QLatin1Char('\t'), 3, 3));
    }
}

void frmAppUser::ReadDetail() {
    record_->FirstName = txtFields_[FirstName]->text();
    record_->LastName = txtFields_[LastName]->text();
    record_->LoginName = txtFields_[LoginName]->text();
    const QString password = txtFields_[Password]->text();
    record_->Password = password == kPasswordPlaceholder ? QString() : password;
    const int group = cboAppGroup_->listIndex();
    record_->AppGroupID = group < 0 ? 0 : cboAppGroup_->itemData(group);
    record_->Administrator = chkAdministrator_->isChecked();
    record_->Disabled = chkDisabled_->isChecked();
}

void frmAppUser::ClearDetail() {
    for (QLineEdit* field : txtFields_)
        field->clear();
    cboAppGroup_->setListIndex(cboAppGroup_->listCount() > 0 ? 0 : -1);
    chkAdministrator_->setChecked(false);
    chkDisabled_->setChecked(false);
}

void frmAppUser::MarkDirty() {
    if (mode_ != Transient)
        dirty_ = true;
}

void frmAppUser::ApplyState() {
    if (mode_ != appliedMode_) {
        ApplyMode();
        appliedMode_ = mode_;
    }
    if (int(dirty_) != appliedDirty_) {
        ApplyDirty();
        appliedDirty_ = dirty_;
    }
}

void frmAppUser::ApplyMode() {
    if (mode_ != Shown && mode_ != Adding && mode_ != NoneSelected)
        return;
    const bool shown = mode_ == Shown;
    const bool adding = mode_ == Adding;
    txtFields_[FirstName]->setReadOnly(!(shown || adding));
    txtFields_[LastName]->setReadOnly(!(shown || adding));
    txtFields_[LoginName]->setReadOnly(!adding);
    txtFields_[Password]->setReadOnly(!adding);
    for (QWidget* w : std::initializer_list<QWidget*>{cboAppGroup_, chkAdministrator_, chkDisabled_})
        w->setEnabled(shown || adding);
    cmdChangePassword_->setEnabled(shown);
    if (!shown)
        cmdNew_->setEnabled(!adding);
    cmdDelete_->setEnabled(shown);
    if (!shown)
        cmdRefresh_->setEnabled(!adding);
    vsfUsers_->setEnabled(!adding);
    tabAppUser_->setTabEnabled(tabAppUser_->indexOf(locationsTab_), shown);
    cmdAddLocation_->setEnabled(shown);
    cmdRemoveLocation_->setEnabled(shown);
}

void frmAppUser::ApplyDirty() {
    cmdApply_->setEnabled(dirty_);
    cmdDelete_->setEnabled(!dirty_ && mode_ == Shown);
    cmdNew_->setEnabled(!dirty_ && (mode_ == Shown || mode_ == NoneSelected));
    cmdRefresh_->setEnabled(!dirty_ && (mode_ == Shown || mode_ == NoneSelected));
}

void frmAppUser::LockRecordCommands() {
    for (QLineEdit* field : txtFields_)
        field->setReadOnly(true);
    for (QWidget* w : std::initializer_list<QWidget*>{cboAppGroup_, chkAdministrator_, chkDisabled_, cmdChangePassword_,
                                                      cmdDelete_, cmdApply_, cmdAddLocation_, cmdRemoveLocation_})
        w->setEnabled(false);
    tabAppUser_->setTabEnabled(tabAppUser_->indexOf(locationsTab_), false);
    // Another user can still be chosen, listed again or added.
    vsfUsers_->setEnabled(true);
    cmdNew_->setEnabled(true);
    cmdRefresh_->setEnabled(true);
    appliedMode_ = mode_;
    appliedDirty_ = dirty_;
}

void frmAppUser::New() {
    if (!HasPermission(QStringLiteral("frmAppUser.cmdNew")))
        return;
    mode_ = Transient;
    settingRow_ = true;
    vsfUsers_->setRow(0);
    settingRow_ = false;
    // The user shown before is no longer the loaded one: choosing it again
    // after a cancelled addition loads it.
    loadedRow_ = 0;
    tabAppUser_->setCurrentIndex(0);
    ClearDetail();
    letEventsRun();
    txtFields_[FirstName]->setReadOnly(false);
    txtFields_[LoginName]->setReadOnly(false);
    txtFields_[FirstName]->setFocus();
    dirty_ = false;
    mode_ = Adding;
}

void frmAppUser::Apply() {
    if (!HasPermission(QStringLiteral("frmAppUser.cmdApply")))
        return;
    dirty_ = !SaveChanges();
    if (!dirty_)
        focusList();
}

void frmAppUser::focusList() {
    // After a store the list shows another user: the focus must not stay on
    // a button that the next key would press for that user.
    ApplyState();
    if (vsfUsers_->isEnabled())
        vsfUsers_->setFocus();
}

void frmAppUser::Delete() {
    if (!HasPermission(QStringLiteral("frmAppUser.cmdDelete")))
        return;
    if (!record_)
        return;
    if (MsgBox(QStringLiteral("Do you wish to delete the current record?"), MsgButtons::YesNo, MsgIcon::Question,
               QStringLiteral("Delete Record???"), MsgResult::No) != MsgResult::Yes)
        return;
    mode_ = Deleting;
    WaitCursor busy;
    if (SaveChanges())
        focusList();
}

void frmAppUser::Cancel() {
    if (mode_ == Shown && dirty_) {
        if (record_ && record_->Load(true)) {
            mode_ = Transient;
            ShowRecord();
            letEventsRun();
            dirty_ = false;
            mode_ = Shown;
        }
        return;
    }
    if (mode_ == Adding) {
        mode_ = NoneSelected;
        ClearDetail();
        letEventsRun();
        dirty_ = false;
        return;
    }
    CloseChildForm(this);
}

void frmAppUser::Refresh() {
    if (!HasPermission(QStringLiteral("frmAppUser.cmdRefresh")))
        return;
    FillUserGrid();
}

bool frmAppUser::SaveChanges() {
    if (!dirty_ && mode_ != Deleting)
        return true;
    if (mode_ == Shown && dirty_) {
        WaitCursor busy;
        if (!UpdateRecord())
            return false;
    } else if (mode_ == Adding && dirty_) {
        WaitCursor busy;
        if (!AddRecord())
            return false;
    } else if (mode_ == Deleting) {
        WaitCursor busy;
        if (!DeleteRecord())
            return false;
    }
    return true;
}

// Every user belongs to a group the administrator chose: no group is ever
// taken for granted.
static bool groupChosen(const CodeCombo* groups) {
    if (groups->listIndex() >= 0)
        return true;
    showError(QStringLiteral("Please choose the user's group on the Security tab."));
    return false;
}

bool frmAppUser::AddRecord() {
    if (!groupChosen(cboAppGroup_))
        return false;
    record_ = NewRecord();
    ReadDetail();
    try {
        record_->Add();
    } catch (const TandrelError& e) {
        showError(e.description());
        return false;
    }
    letEventsRun();
    dirty_ = false;
    mode_ = Shown;
    FillUserGrid();
    return true;
}

bool frmAppUser::UpdateRecord() {
    if (!record_ || !groupChosen(cboAppGroup_))
        return false;
    ReadDetail();
    try {
        record_->Save();
    } catch (const TandrelError& e) {
        showError(e.description());
        return false;
    }
    // A password that was just set is not kept on the screen.
    record_->Password.clear();
    const Mode mode = mode_;
    mode_ = Transient;
    txtFields_[Password]->setText(kPasswordPlaceholder);
    mode_ = mode;
    letEventsRun();
    dirty_ = false;
    return true;
}

bool frmAppUser::DeleteRecord() {
    if (!record_)
        return false;
    try {
        record_->Delete();
    } catch (const TandrelError& e) {
        showError(e.description());
        return false;
    }
    letEventsRun();
    ClearDetail();
    lstAvailable_->setRows(0);
    lstSelected_->setRows(0);
    dirty_ = false;
    mode_ = NoneSelected;
    FillUserGrid();
    return true;
}

void frmAppUser::ChangePassword() {
    frmChangePassword dialog(this);
    dialog.setOldPassword(txtFields_[Password]->text());
    dialog.exec();
    if (dialog.Proceed() && !dialog.newPassword().isEmpty()) {
        QLineEdit* field = txtFields_[Password];
        const bool readOnly = field->isReadOnly();
        field->setReadOnly(false);
        field->setText(dialog.newPassword());
        field->setReadOnly(readOnly);
    }
}

void frmAppUser::AddLocation() { MoveLocation(true); }

void frmAppUser::RemoveLocation() { MoveLocation(false); }

void frmAppUser::MoveLocation(bool assign) {
    // Only a stored user that is shown has locations to change.
    if (!record_ || mode_ != Shown)
        return;
    DataGrid* from = assign ? lstAvailable_ : lstSelected_;
    DataGrid* to = assign ? lstSelected_ : lstAvailable_;
    if (!hasCurrentRow(from))
        return;
    const int row = from->row();
    WaitCursor busy;
    clsAppLocation location;
    location.DefaultLocation = 0;
    location.AppUserID = record_->AppUserID;
    location.MajorlocID = from->textMatrix(row, 0);
    if (!assign)
        location.LastUpdateDate = from->rowData(row).toString();
    try {
        if (!(assign ? location.Add() : location.Delete()))
            return;
    } catch (const TandrelError& e) {
        busy.release();
        showError(e.description());
        return;
    }
    to->addItem(from->textMatrix(row, 0) + QLatin1Char('\t') + from->textMatrix(row, 1));
    if (assign)
        to->setRowData(to->rows() - 1, location.LastUpdateDate);
    from->removeItem(row);
}

bool frmAppUser::Form_QueryUnload() {
    if (dirty_ &&
        MsgBox(QStringLiteral("The current data has been modified.  Do you wish to discard your changes and exit?"),
               MsgButtons::YesNo, MsgIcon::Question, QStringLiteral("Confirm Cancel"), MsgResult::No) != MsgResult::Yes)
        return false;
    Timer1_->stop();
    record_.reset();
    return true;
}

bool frmAppUser::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::FocusIn)
        if (auto* field = qobject_cast<QLineEdit*>(watched))
            SelectAllText(field);
    return ChildForm::eventFilter(watched, event);
}

void RegisterUserWindow() {
    RegisterChildForm(QStringLiteral("frmAppUser"), [] { return new frmAppUser(); });
}

} // namespace tandrel
