/*
 * Runs the user window on top of the maintenance frame: the list of users, and for the one shown
 * its name, login, group, flags and locations. The frame calls the hooks here to load, add, save
 * and delete a clsAppUser, while ShowRecord and ReadDetail carry values between it and the
 * controls. Passwords travel one way, with a placeholder in the field standing for "unchanged".
 * Locations do not wait for a save: each move between the two grids is written at once. Additions
 * and deletions set refillAfterStore_, which RecordStored uses to decide whether to read the list
 * again.
 */
#include "frmAppUser.h"

#include "clsAppLocation.h"
#include "frmChangePassword.h"
#include "modTANDREL.h"

#include "common/clsTandrel.h"
#include "common/Globals.h"
#include "common/PromptService.h"
#include "common/TandrelError.h"
#include "common/widgets/CodeCombo.h"
#include "common/widgets/DataGrid.h"
#include "common/widgets/modWindows.h"

#include <exception>
#include <QCheckBox>
#include <QEvent>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>
#include <utility>

namespace tandrel {

// Never a password anyone has: the field of a stored user shows it, and a
// field still holding it means "keep the password".
const QString frmAppUser::kPasswordPlaceholder = QStringLiteral("\u2022unchanged\u2022");

namespace {

// These are the two hidden columns of the list; the id is what a row is loaded by.
enum UserColumn { UserId = 0, GroupId = 1 };

void showError(const QString& text) { MsgBox(text, MsgButtons::Ok, MsgIcon::Information, kProgramName); }

MaintenanceValues userValues() {
    MaintenanceValues v;
    v.caption = QStringLiteral("User");
    v.gridName = QStringLiteral("vsfUsers");
    v.gridFormat = QStringLiteral("<UserID|GroupID|<First name                    |<Last name                     "
                                  "|<Login name                    |<Group");
    v.hiddenColumns = {UserId, GroupId};
    v.searchArea = false;
    v.standardFields = false;
    v.stacked = true;
    v.loadOnRowChange = true;
    // The user record shows its own database errors.
    v.failedLoadMessage = false;
    v.refillAfterStore = true;
    return v;
}

// The location grids have no heading row, so row 0 is already a location and an empty grid has no
// rows at all.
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

// False for an empty grid: with 0 rows no row number lies below the end. Without this test a move
// could read cells that do not exist.
bool hasCurrentRow(const DataGrid* grid) { return grid->row() >= grid->fixedRows() && grid->row() < grid->rows(); }

std::unique_ptr<clsAppUser> newUser() { return gFacade ? gFacade->getAppUser() : std::make_unique<clsAppUser>(); }

// The lists do not depend on the user shown; after a failed load there is
// none, so a record of its own asks for them.
template <class Read> UserTextArray readList(const clsAppUser* record, Read read) {
    if (record)
        return read(*record);
    // The temporary record lives until the read has returned its own list, so nothing refers to it
    // afterwards.
    const std::unique_ptr<clsAppUser> lister = newUser();
    return read(*lister);
}

} // namespace

frmAppUser::frmAppUser() : MaintenanceFrame(QStringLiteral("frmAppUser"), userValues()) {
    tabAppUser_ = new QTabWidget(detailArea());
    tabAppUser_->setObjectName(QStringLiteral("tabAppUser"));

    auto* general = new QWidget(tabAppUser_);
    auto* generalGrid = new QGridLayout(general);
    const char* captions[] = {"&First name:", "&Last name:", "&Login name:", "&Password:"};
    const int lengths[] = {25, 25, 128, 128};
    // The position i is at once the index into txtFields_ and the row in the layout, so both
    // arrays above have to follow the order of FirstName, LastName, LoginName and Password.
    for (int i = 0; i < 4; ++i) {
        txtFields_[i] = new QLineEdit(general);
        txtFields_[i]->setObjectName(QStringLiteral("txtFields%1").arg(i));
        txtFields_[i]->setMaxLength(lengths[i]);
        txtFields_[i]->installEventFilter(this);
        auto* label = new QLabel(QLatin1String(captions[i]), general);
        label->setBuddy(txtFields_[i]);
        generalGrid->addWidget(label, i, 0);
        generalGrid->addWidget(txtFields_[i], i, 1);
        watchField(txtFields_[i]);
    }
    txtFields_[Password]->setEchoMode(QLineEdit::Password);
    cmdChangePassword_ = new QPushButton(QStringLiteral("..."), general);
    cmdChangePassword_->setObjectName(QStringLiteral("cmdChangePassword"));
    cmdChangePassword_->setAutoDefault(false);
    cmdChangePassword_->setFixedWidth(30);
    // The field's index also serves as its layout row, which puts the button right beside the
    // password.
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
    cboAppGroup_->setColumnSeparator(QString()); // a name is one part, whatever it holds
    // The boxes follow their captions; their own right-to-left direction
    // must not carry them to the far side of the page.
    securityGrid->addWidget(chkAdministrator_, 0, 0, 1, 2, Qt::AlignLeft | Qt::AlignAbsolute);
    securityGrid->addWidget(chkDisabled_, 1, 0, 1, 2, Qt::AlignLeft | Qt::AlignAbsolute);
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
    cmdAddLocation_->setAutoDefault(false);
    cmdRemoveLocation_ = new QPushButton(QStringLiteral("<"), locationsTab_);
    cmdRemoveLocation_->setObjectName(QStringLiteral("cmdRemoveLocation"));
    cmdRemoveLocation_->setAutoDefault(false);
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
    // The timer turns the page on and off; its tab follows.
    locationsTab_->installEventFilter(this);

    auto* area = new QVBoxLayout(detailArea());
    area->setContentsMargins(0, 0, 0, 0);
    area->addWidget(tabAppUser_);

    // Names follow the frame's detail rule; the login, the password and the
    // security tab have rules of their own.
    addDetailControl(txtFields_[FirstName]);
    addDetailControl(txtFields_[LastName]);
    watchField(chkAdministrator_);
    watchField(chkDisabled_);
    watchField(cboAppGroup_);

    cmdRefresh_ = addButton(QStringLiteral("cmdRefresh"), QStringLiteral("&Refresh"), Qt::Key_F6);
    connect(cmdRefresh_, &QPushButton::clicked, this, &frmAppUser::Refresh);
    connect(cmdChangePassword_, &QPushButton::clicked, this, &frmAppUser::ChangePassword);
    connect(cmdAddLocation_, &QPushButton::clicked, this, &frmAppUser::AddLocation);
    connect(cmdRemoveLocation_, &QPushButton::clicked, this, &frmAppUser::RemoveLocation);
    // A double click on a location does the same as the arrow button for its grid.
    connect(lstAvailable_, &DataGrid::dblClick, this, &frmAppUser::AddLocation);
    connect(lstSelected_, &DataGrid::dblClick, this, &frmAppUser::RemoveLocation);
    // The groups are read again each time the list drops down, so one added in the meantime can be
    // chosen.
    connect(cboAppGroup_, &CodeCombo::dropDownOpening, this, &frmAppUser::FillGroupCombo);
    // A sort keeps the row number, with another user under it.
    grid()->setHeaderSort(true);
    connect(grid(), &DataGrid::afterSort, this, [this] { LoadSelectedRow(true); });
    resize(620, 520);
}

frmAppUser::~frmAppUser() = default;

QPushButton* frmAppUser::button(const char* name) const { return findChild<QPushButton*>(QLatin1String(name)); }

void frmAppUser::NewRecordObject() { record_ = newUser(); }

void frmAppUser::ReleaseRecordObject() { record_.reset(); }

void frmAppUser::SetRecordKey(int row) { record_->AppUserID = grid()->textMatrix(row, UserId).toInt(); }

bool frmAppUser::LoadRecordObject() { return record_->Load(true); }

void frmAppUser::Form_Load() {
    // The hourglass lasts until the list is read.
    WaitCursor busy;
    tabAppUser_->setCurrentIndex(0);
    // Both grids are prepared before the user list is filled, because showing a user adds rows to
    // them.
    setUpLocationGrid(lstAvailable_);
    setUpLocationGrid(lstSelected_);
    refillAfterStore_ = false;
    MaintenanceFrame::Form_Load();
    // The groups come before the users: ShowRecord looks for a user's group among the combo's
    // entries and would find none in an empty combo.
    FillGroupCombo();
    FillUserGrid();
}

void frmAppUser::Tick() { stateTimer()->tick(); }

void frmAppUser::FillUserGrid() {
    const UserTextArray rows = readList(record_.get(), [](const clsAppUser& r) { return r.GetUserList(true, false); });
    QStringList lines;
    // The result is held by column, so the loops turn it into one line per user. The first column
    // sets the number of users, and a column that is shorter gives an empty cell instead of
    // failing.
    for (qsizetype r = 0; !rows.isEmpty() && r < rows.at(0).size(); ++r) {
        QStringList cells;
        for (const QStringList& column : rows)
            cells << column.value(r);
        lines << cells.join(QLatin1Char('\t'));
    }
    FillGrid(lines);
}

void frmAppUser::FillGroupCombo() {
    // The chosen group is kept by id, because the refill can put it at another position. When that
    // id is no longer listed, nothing is selected, and a save asks for a group first.
    const int index = cboAppGroup_->listIndex();
    const int remembered = index < 0 ? -1 : cboAppGroup_->itemData(index);
    cboAppGroup_->clear();
    const UserTextArray rows = readList(record_.get(), [](const clsAppUser& r) { return r.GetGroupList(true, false); });
    // Column 0 holds the ids and column 1 the names; with fewer than two columns there is nothing
    // to add.
    for (qsizetype r = 0; rows.size() >= 2 && r < rows.at(0).size(); ++r)
        cboAppGroup_->addItem(rows.at(1).at(r), rows.at(0).at(r).toInt());
    for (int i = 0; i < cboAppGroup_->listCount(); ++i)
        if (cboAppGroup_->itemData(i) == remembered)
            cboAppGroup_->setListIndex(i);
}

void frmAppUser::ShowRecord() {
    txtFields_[FirstName]->setText(record_->FirstName);
    txtFields_[LastName]->setText(record_->LastName);
    txtFields_[LoginName]->setText(record_->LoginName);
    // The stored password is never known here.
    txtFields_[Password]->setText(kPasswordPlaceholder);
    // Stays -1 when the user's group is not among the entries. The combo then shows no group, and
    // groupChosen stops a save until one is picked.
    int group = -1;
    for (int i = 0; i < cboAppGroup_->listCount(); ++i)
        if (cboAppGroup_->itemData(i) == record_->AppGroupID)
            group = i;
    cboAppGroup_->setListIndex(group);
    chkAdministrator_->setChecked(record_->Administrator);
    chkDisabled_->setChecked(record_->Disabled);
    // Emptied first, since addItem only appends and the previous user's locations would otherwise
    // stay in front.
    lstAvailable_->setRows(0);
    for (const QString& location : record_->AvailableLocations)
        lstAvailable_->addItem(location);
    lstSelected_->setRows(0);
    for (const QString& location : record_->SelectedLocations) {
        // Code and name are shown; the assignment's change token goes with
        // its row, for the withdrawal.
        lstSelected_->addItem(location.section(QLatin1Char('\t'), 0, 1));
        // From "10 TAB North TAB 1 TAB T5" the grid shows "10" and "North", and the row keeps "T5"
        // as its data. The default flag in between is not carried over.
        lstSelected_->setRowData(lstSelected_->rows() - 1, location.section(QLatin1Char('\t'), 3, 3));
    }
}

void frmAppUser::ReadDetail() {
    if (!record_)
        return;
    record_->FirstName = txtFields_[FirstName]->text();
    record_->LastName = txtFields_[LastName]->text();
    record_->LoginName = txtFields_[LoginName]->text();
    const QString password = txtFields_[Password]->text();
    // The placeholder becomes an empty password, which a save takes as "keep the old one"; any
    // other text is sent as the new password.
    record_->Password = password == kPasswordPlaceholder ? QString() : password;
    const int group = cboAppGroup_->listIndex();
    // Without a choice the group is 0, a value that Add and Save do not send because groupChosen
    // turns them back first.
    record_->AppGroupID = group < 0 ? 0 : cboAppGroup_->itemData(group);
    record_->Administrator = chkAdministrator_->isChecked();
    record_->Disabled = chkDisabled_->isChecked();
}

void frmAppUser::ClearDetail() {
    // The location grids keep what they show until another user loads.
    for (QLineEdit* field : txtFields_)
        field->clear();
    cboAppGroup_->setListIndex(cboAppGroup_->listCount() > 0 ? 0 : -1);
    chkAdministrator_->setChecked(false);
    chkDisabled_->setChecked(false);
}

QString frmAppUser::BuildGridRow() const {
    // The list shows what it read until Refresh: a stored change leaves its
    // row as it was.
    QStringList cells;
    // The hidden ids are copied along with the visible cells, so the line has as many parts as the
    // grid has columns.
    for (int c = 0; c < grid()->cols(); ++c)
        cells << grid()->textMatrix(shownRow(), c);
    return cells.join(QLatin1Char('\t'));
}

void frmAppUser::RecordNotLoaded() {
    // Nothing that needs a user stays usable until one loads; another user
    // can still be chosen, listed again or added. The window stays
    // transient, which the timer leaves alone.
    for (QLineEdit* field : txtFields_)
        field->setReadOnly(true);
    for (QWidget* control :
         std::initializer_list<QWidget*>{cboAppGroup_, chkAdministrator_, chkDisabled_, cmdChangePassword_,
                                         deleteButton(), applyButton(), cmdAddLocation_, cmdRemoveLocation_})
        control->setEnabled(false);
    // The locations page itself is not disabled here, so eventFilter gets no event from it and the
    // tab has to be switched off directly.
    tabAppUser_->setTabEnabled(tabAppUser_->indexOf(locationsTab_), false);
    grid()->setEnabled(true);
    newButton()->setEnabled(true);
    cmdRefresh_->setEnabled(true);
}

void frmAppUser::PrepareNewRecord() {
    // The first name, which takes the focus for a new user, is on this page, and a field on a
    // hidden page could not take it.
    tabAppUser_->setCurrentIndex(0);
    txtFields_[LoginName]->setReadOnly(false);
}

QWidget* frmAppUser::NewRecordFocus() const { return txtFields_[FirstName]; }

QList<ModeRule> frmAppUser::ScreenModeRules() {
    const ControlState readOnly{Tri::Keep, Tri::Off};
    const ControlState editable{Tri::Keep, Tri::On};
    return {
        // A stored user's login stays; its password changes only through "...".
        {{txtFields_[LoginName], txtFields_[Password]},
         {{Shown, readOnly}, {Adding, editable}, {NoneSelected, readOnly}}},
        {{cboAppGroup_, chkAdministrator_, chkDisabled_},
         {{Shown, kEnable}, {Adding, kEnable}, {NoneSelected, kDisable}}},
        {{cmdChangePassword_}, {{Shown, kEnable}, {Adding, kDisable}, {NoneSelected, kDisable}}},
        {{cmdRefresh_}, {{Adding, kDisable}, {NoneSelected, kEnable}}},
        // A user has locations only once it is stored and shown.
        {{locationsTab_, cmdAddLocation_, cmdRemoveLocation_},
         {{Shown, kEnable}, {Adding, kDisable}, {NoneSelected, kDisable}}},
    };
}

QList<ChangedRule> frmAppUser::ScreenChangedRules() {
    // Refresh is off while there are unsaved changes and returns once a user is shown or none is
    // selected.
    return {{{cmdRefresh_}, kDisable, kKeep, {{Shown, kEnable}, {NoneSelected, kEnable}}}};
}

// Every user belongs to a group the administrator chose: no group is ever
// taken for granted.
bool frmAppUser::groupChosen() const {
    // Asked before a new or changed user is written, so without a group no statement is sent and
    // the message names the tab to go to.
    if (cboAppGroup_->listIndex() >= 0)
        return true;
    showError(QStringLiteral("Please choose the user's group on the Security tab."));
    return false;
}

bool frmAppUser::AddRecordObject() {
    if (!groupChosen())
        return false;
    // The flag takes the outcome of the store, so a refused addition leaves the list as it is.
    refillAfterStore_ = StoreShowingErrors([this] { return record_->Add(); }, kProgramName);
    return refillAfterStore_;
}

bool frmAppUser::SaveRecordObject() {
    if (!record_ || !groupChosen())
        return false;
    // After a failed save the method ends here, with the typed password still in the record and
    // the field, so the save can be repeated.
    if (!StoreShowingErrors([this] { return record_->Save(); }, kProgramName))
        return false;
    // A password that was just set is not kept on the screen.
    record_->Password.clear();
    // The field is rewritten in Transient mode, which keeps the program's own change to a watched
    // field apart from the user's typing, and the mode noted here is then put back.
    const Mode shown = mode();
    setMode(Transient);
    // Without this the next save would find text other than the placeholder and send the same
    // password again.
    txtFields_[Password]->setText(kPasswordPlaceholder);
    setMode(shown);
    return true;
}

bool frmAppUser::DeleteRecordObject() {
    // As with an addition, only a deletion that went through asks for the list to be read again.
    refillAfterStore_ = StoreShowingErrors([this] { return record_->Delete(); }, kProgramName);
    return refillAfterStore_;
}

// The flag is read and cleared in one step, so one addition or deletion causes one refill.
// SaveRecordObject does not set it, and after a plain change this returns at once.
void frmAppUser::RecordStored() {
    // After an addition or a deletion the list is read again and shows its
    // first user, not necessarily the one added; a change leaves the list.
    if (!std::exchange(refillAfterStore_, false))
        return;
    // ClearDetail leaves the location grids alone, so they are emptied here; otherwise a deleted
    // user's locations could stay visible when no other user is shown.
    lstAvailable_->setRows(0);
    lstSelected_->setRows(0);
    FillUserGrid();
}

void frmAppUser::Refresh() {
    if (!allowed(cmdRefresh_))
        return;
    FillUserGrid();
}

void frmAppUser::ChangePassword() {
    frmChangePassword dialog(this);
    // For a stored user this is normally the placeholder, or the new password if one was already
    // entered and not yet saved.
    dialog.setOldPassword(txtFields_[Password]->text());
    dialog.exec();
    // A cancelled dialog or an empty new password leaves the field, and with it the stored
    // password, unchanged.
    if (dialog.Proceed() && !dialog.newPassword().isEmpty()) {
        // The password only goes into the field here. It reaches the database with the next save,
        // when ReadDetail sees that the field no longer holds the placeholder.
        QLineEdit* field = txtFields_[Password];
        const bool readOnly = field->isReadOnly();
        field->setReadOnly(false);
        field->setText(dialog.newPassword());
        field->setReadOnly(readOnly);
    }
}

void frmAppUser::AddLocation() { MoveLocation(true); }

void frmAppUser::RemoveLocation() { MoveLocation(false); }

// Moves the current location of one grid to the other, with the database first and the grids
// second. A refused or failed write returns before either grid is touched, so both go on showing
// what is stored.
void frmAppUser::MoveLocation(bool assign) {
    // Only a stored user that is shown has locations to change.
    if (!record_ || mode() != Shown)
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
    // A withdrawal sends the change token kept with the row; a new assignment has none yet and
    // gets its token from Add.
    if (!assign)
        location.LastUpdateDate = from->rowData(row).toString();
    try {
        if (!(assign ? location.Add() : location.Delete()))
            return;
    } catch (const TandrelError& e) {
        // The hourglass goes before the message opens, so the user does not answer it under a wait
        // cursor.
        busy.release();
        showError(e.description());
        return;
    }
    to->addItem(from->textMatrix(row, 0) + QLatin1Char('\t') + from->textMatrix(row, 1));
    // The token of the new assignment goes with its row, so the location can be withdrawn again
    // without loading the user anew.
    if (assign)
        to->setRowData(to->rows() - 1, location.LastUpdateDate);
    // Removed last, because the code and name above are read by this row number. After removing
    // row 2, the number 2 would mean the location that followed it.
    from->removeItem(row);
}

bool frmAppUser::eventFilter(QObject* watched, QEvent* event) {
    if (watched == locationsTab_ && event->type() == QEvent::EnabledChange) {
        // Asks whether the page is enabled as seen from the tab widget, so disabling something
        // further out, such as the whole window, does not switch off this one tab.
        tabAppUser_->setTabEnabled(tabAppUser_->indexOf(locationsTab_), locationsTab_->isEnabledTo(tabAppUser_));
    } else if (event->type() == QEvent::FocusIn) {
        // The locations page is filtered too and is no text field; the cast gives null for it and
        // nothing is selected.
        if (auto* field = qobject_cast<QLineEdit*>(watched))
            SelectAllText(field);
    }
    return MaintenanceFrame::eventFilter(watched, event);
}

// The registered function makes a new window on each call, so no two windows share a record.
void RegisterUserWindow() {
    RegisterChildForm(QStringLiteral("frmAppUser"), [] { return new frmAppUser(); });
}

} // namespace tandrel
