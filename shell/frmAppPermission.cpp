/*
 * Shows one group's permissions in an editable grid and stores the changes one row at a time. The
 * state turns on pending_: -1 when nothing is open, otherwise the number of the row whose change
 * is not stored. The grid's beforeEdit handler notes the old values, afterEdit opens the row, and
 * either SavePermissionRow or Cancel closes it. While a row is open the search criteria are
 * disabled and the current row is held in place, so the group and the row still belong together
 * when they are saved.
 */
#include "frmAppPermission.h"

#include "clsAppGroup.h"
#include "modTANDREL.h"

#include "common/widgets/CodeCombo.h"
#include "common/widgets/DataGrid.h"
#include "common/PromptService.h"
#include "common/TandrelError.h"
#include "common/modPermission.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <exception>

namespace tandrel {

namespace {

// The numbers index both the grid's columns and the columns GetPermissionList returns, so the two
// orders have to stay the same.
enum Column { ObjectId = 0, ObjectToken = 1, PermissionToken = 2, Description = 3, AllowColumn = 4 };

void showError(const QString& text) { MsgBox(text, MsgButtons::Ok, MsgIcon::Information, kProgramName); }

} // namespace

frmAppPermission::frmAppPermission() : ChildForm(QStringLiteral("frmAppPermission")) {
    setWindowTitle(QStringLiteral("Permissions"));
    pnlSelCri2_ = new QGroupBox(QStringLiteral("Search Criteria"), this);
    pnlSelCri2_->setObjectName(QStringLiteral("pnlSelCri2"));
    cboSelAppGroup_ = new CodeCombo(pnlSelCri2_);
    cboSelAppGroup_->setObjectName(QStringLiteral("cboSelAppGroup"));
    txtSelObject_ = new QLineEdit(pnlSelCri2_);
    txtSelObject_->setObjectName(QStringLiteral("txtSelObject"));
    chkSelAllow_ = new QCheckBox(QStringLiteral("Allow"), pnlSelCri2_);
    chkSelAllow_->setObjectName(QStringLiteral("chkSelAllow"));
    cmdSearch_ = new QPushButton(QStringLiteral("Search"), pnlSelCri2_);
    cmdSearch_->setObjectName(QStringLiteral("cmdSearch"));
    auto* criteria = new QGridLayout(pnlSelCri2_);
    criteria->addWidget(new QLabel(QStringLiteral("Group:"), pnlSelCri2_), 0, 0);
    criteria->addWidget(cboSelAppGroup_, 0, 1);
    criteria->addWidget(new QLabel(QStringLiteral("Object:"), pnlSelCri2_), 1, 0);
    criteria->addWidget(txtSelObject_, 1, 1);
    criteria->addWidget(chkSelAllow_, 0, 2);
    criteria->addWidget(cmdSearch_, 1, 2);

    vsfAppPermissions_ = new DataGrid(this);
    vsfAppPermissions_->setObjectName(QStringLiteral("vsfAppPermissions"));
    cmdApply_ = new QPushButton(QStringLiteral("&Apply"), this);
    cmdApply_->setObjectName(QStringLiteral("cmdApply"));
    cmdCancel_ = new QPushButton(QStringLiteral("&Cancel"), this);
    cmdCancel_->setObjectName(QStringLiteral("cmdCancel"));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdApply_);
    buttons->addWidget(cmdCancel_);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(pnlSelCri2_);
    layout->addWidget(vsfAppPermissions_, 1);
    layout->addLayout(buttons);
    resize(640, 480);

    connect(cmdSearch_, &QPushButton::clicked, this, [this] { Search("cmdSearch"); });
    connect(cboSelAppGroup_, &CodeCombo::picked, this, [this](int) { Search("cboSelAppGroup"); });
    connect(cmdApply_, &QPushButton::clicked, this, &frmAppPermission::Apply);
    connect(cmdCancel_, &QPushButton::clicked, this, &frmAppPermission::Cancel);
    setFunctionKeys({{Qt::Key_F3, cmdApply_, [this] { Apply(); }},
                     {Qt::Key_F4, cmdCancel_, [this] { Cancel(); }},
                     {Qt::Key_F6, cmdSearch_, [this] { Search("cmdSearch"); }}});

    // The handler answers through the cancel reference, so it has to run inside the signal call; a
    // queued call would come too late to stop the edit.
    connect(vsfAppPermissions_, &DataGrid::beforeEdit, this,
            [this](int row, int col, bool& cancel) {
                // The three hidden columns are never edited, and while one row is open no other
                // row can be.
                if (col < Description || (pending_ >= 0 && row != pending_)) {
                    cancel = true;
                    return;
                }
                // The old values are taken only while no row is open. If a description goes from
                // "A" to "B" and then to "C" before Apply, the second edit leaves the noted "A"
                // alone, and Cancel puts "A" back.
                if (pending_ < 0) {
                    rememberedDescription_ = vsfAppPermissions_->textMatrix(row, Description);
                    rememberedAllow_ = vsfAppPermissions_->cellChecked(row, AllowColumn);
                }
            },
            Qt::DirectConnection);
    connect(vsfAppPermissions_, &DataGrid::afterEdit, this, [this](int row, int col) {
        if (col == Description) {
            if (pending_ < 0 || vsfAppPermissions_->textMatrix(row, Description) != rememberedDescription_) {
                cmdApply_->setEnabled(true);
                pending_ = row;
                LockSearchCriteria(true);
            }
        } else if (col == AllowColumn && pending_ < 0) {
            // A tick is stored at once, but through the same pending state as a description, so
            // that a failed save leaves the row open for Apply to repeat or Cancel to undo. When a
            // description on the row is already waiting, this branch is skipped and the tick goes
            // out with it on Apply.
            cmdApply_->setEnabled(true);
            pending_ = row;
            LockSearchCriteria(true);
            SavePermissionRow("vsfAppPermissions");
        }
    });
    // While a row is pending the current row stays on it.
    connect(vsfAppPermissions_, &DataGrid::rowColChange, this, [this] {
        if (pending_ >= 0 && vsfAppPermissions_->row() != pending_ && !restoring_) {
            // Moving the row back can raise this same signal again; the flag keeps the handler
            // from answering its own move.
            restoring_ = true;
            vsfAppPermissions_->setRow(pending_);
            restoring_ = false;
        }
    });
}

void frmAppPermission::setUpGrid() {
    vsfAppPermissions_->setRows(0);
    vsfAppPermissions_->setCols(0);
    vsfAppPermissions_->setFixedRows(1);
    vsfAppPermissions_->setFixedCols(0);
    vsfAppPermissions_->setFormatString(QStringLiteral("Object ID|ObjectUpdateDate|PermissionUpdateDate|Object") +
                                        QString(61, QLatin1Char(' ')) + QStringLiteral("|^Allow"));
    for (int c : {ObjectId, ObjectToken, PermissionToken})
        vsfAppPermissions_->setColHidden(c, true);
    vsfAppPermissions_->setColDataType(AllowColumn, DataGrid::DataType::Boolean);
    vsfAppPermissions_->setSelectionMode(DataGrid::SelectionMode::ByRow);
    vsfAppPermissions_->setEditable(true);
    // Only the heading row is left; permissions are added below it.
    vsfAppPermissions_->setRows(1);
}

void frmAppPermission::Form_Load() {
    pending_ = -1;
    try {
        FillGroupCombo();
        // The refill keeps an earlier choice; without one the first group is taken, so the window
        // opens with a list.
        if (cboSelAppGroup_->listCount() > 0 && cboSelAppGroup_->listIndex() < 0)
            cboSelAppGroup_->setListIndex(0);
        // Has to exist before the grid is filled, because FillPermissionGrid reads the list
        // through it.
        record_ = std::make_unique<clsAppPermission>();
        setUpGrid();
        cmdApply_->setEnabled(false);
        // The typed text is used as the start of a name: "frm" is sent as "frm%", and an empty
        // field as "%" alone.
        if (cboSelAppGroup_->listIndex() >= 0)
            FillPermissionGrid(selectedGroup(), txtSelObject_->text() + QLatin1Char('%'), chkSelAllow_->isChecked());
    } catch (const std::exception& e) {
        showError(QString::fromLocal8Bit(e.what()));
    }
}

int frmAppPermission::selectedGroup() const {
    const int index = cboSelAppGroup_->listIndex();
    return index < 0 ? -1 : cboSelAppGroup_->itemData(index);
}

void frmAppPermission::FillGroupCombo() {
    // Kept by group id, since a group's position can change between two readings of the list.
    const int remembered = selectedGroup();
    cboSelAppGroup_->clear();
    clsAppGroup group;
    const QList<QStringList> rows = group.GetGroupList(true, false);
    for (qsizetype r = 0; rows.size() >= 2 && r < rows.at(0).size(); ++r)
        cboSelAppGroup_->addItem(rows.at(1).at(r), rows.at(0).at(r).toInt());
    for (int i = 0; i < cboSelAppGroup_->listCount(); ++i)
        if (cboSelAppGroup_->itemData(i) == remembered)
            cboSelAppGroup_->setListIndex(i);
}

void frmAppPermission::FillPermissionGrid(int groupId, const QString& pattern, bool allowedOnly) {
    // Drops the old permissions but keeps the heading, so a failed query leaves an empty list
    // rather than another group's rows.
    vsfAppPermissions_->setRows(1);
    try {
        const QList<QStringList> rows = record_->GetPermissionList(groupId, pattern);
        // The result is held by column: the size of the first column is the number of permissions.
        // With fewer than five columns, as when nothing came back, the loop does not start.
        for (qsizetype r = 0; rows.size() >= 5 && r < rows.at(0).size(); ++r) {
            // The Allow criterion lists only the allowed objects when ticked.
            if (allowedOnly && rows.at(AllowColumn).at(r).trimmed() == QLatin1String("0"))
                continue;
            QStringList cells;
            for (int c = 0; c < 5; ++c)
                cells << rows.at(c).at(r);
            vsfAppPermissions_->addItem(cells.join(QLatin1Char('\t')));
        }
    } catch (const TandrelError& e) {
        showError(e.description());
    }
}

// The permission asked for is that of the control which started the search, for example
// "frmAppPermission.cmdSearch", so the button and the group list can be granted separately.
void frmAppPermission::Search(const char* control) {
    if (!HasPermission(QStringLiteral("frmAppPermission.") + QLatin1String(control)))
        return;
    // Without a group there is nothing to list, and the grid stays as it is.
    if (cboSelAppGroup_->listIndex() >= 0)
        FillPermissionGrid(selectedGroup(), txtSelObject_->text() + QLatin1Char('%'), chkSelAllow_->isChecked());
}

void frmAppPermission::LockSearchCriteria(bool lock) {
    for (QWidget* w : std::initializer_list<QWidget*>{chkSelAllow_, txtSelObject_, cboSelAppGroup_, cmdSearch_})
        w->setEnabled(!lock);
}

// Stores the open row, and needs pending_ to be a valid row. A missing permission or a database
// error returns false with the row still open, the criteria still locked and the typed values
// still in the grid.
bool frmAppPermission::SavePermissionRow(const char* control) {
    if (!HasPermission(QStringLiteral("frmAppPermission.") + QLatin1String(control)))
        return false;
    const int row = pending_;
    try {
        record_->AppObjectID = vsfAppPermissions_->textMatrix(row, ObjectId).toInt();
        // The combo is locked while a row is open, so this is still the group the row was listed
        // for.
        record_->AppGroupID = selectedGroup();
        record_->ObjectLastUpdateDate = vsfAppPermissions_->textMatrix(row, ObjectToken);
        record_->PermissionLastUpdateDate = vsfAppPermissions_->textMatrix(row, PermissionToken);
        record_->UserDescription = vsfAppPermissions_->textMatrix(row, Description);
        record_->Allow = vsfAppPermissions_->cellChecked(row, AllowColumn);
        record_->UpdatePermissionAndObject();
        // The new change tokens go back into the hidden cells, because the next save of this row
        // takes its tokens from there.
        vsfAppPermissions_->setTextMatrix(row, ObjectToken, record_->ObjectLastUpdateDate);
        vsfAppPermissions_->setTextMatrix(row, PermissionToken, record_->PermissionLastUpdateDate);
    } catch (const TandrelError& e) {
        showError(e.description());
        return false;
    }
    // Reached only after the update went through; from here on another row may be edited and the
    // criteria used again.
    pending_ = -1;
    cmdApply_->setEnabled(false);
    LockSearchCriteria(false);
    return true;
}

void frmAppPermission::Apply() {
    if (pending_ >= 0 && cmdApply_->isEnabled())
        SavePermissionRow("cmdApply");
}

// Has two uses: with an open row it puts that row's description and tick back and stays in the
// window; with none it closes the window. Leaving by this button during an edit therefore takes
// two clicks.
void frmAppPermission::Cancel() {
    if (pending_ >= 0 && cmdApply_->isEnabled()) {
        vsfAppPermissions_->setTextMatrix(pending_, Description, rememberedDescription_);
        vsfAppPermissions_->setCellChecked(pending_, AllowColumn, rememberedAllow_);
        pending_ = -1;
        cmdApply_->setEnabled(false);
        LockSearchCriteria(false);
        return;
    }
    CloseChildForm(this);
}

bool frmAppPermission::ConfirmDiscard() {
    // A stored row leaves nothing to lose, so the question is asked only while a row is open.
    if (pending_ < 0)
        return true;
    return MsgBox(QStringLiteral("The current data has been modified.  Do you wish to discard your changes and exit?"),
                  MsgButtons::YesNo, MsgIcon::Question, QStringLiteral("Confirm Cancel"), MsgResult::No) == MsgResult::Yes;
}

bool frmAppPermission::Form_QueryUnload() {
    if (!ConfirmDiscard())
        return false;
    // The record is given up only once closing is agreed; after a "No" the window goes on using
    // it.
    record_.reset();
    return true;
}

void RegisterPermissionWindow() {
    RegisterChildForm(QStringLiteral("frmAppPermission"), [] { return new frmAppPermission(); });
}

} // namespace tandrel
