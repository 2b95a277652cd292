/*
 * Lists the room types in a grid and adds, renames and deletes them through one description box.
 * The commands set mode_ and changed_, the StateTimer reads both to enable or lock the controls,
 * and SaveRoomTypeChanges chooses between save, add and delete by mode_. shownRow_ is the row
 * whose type is in the box and currentRow_ the row just chosen; the two differ while a move is
 * being decided. Before the dialog writes to the box itself it sets mode_ to Transient, so that
 * its own text does not count as an edit.
 */
#include "frmRoomType.h"

#include "common/clsTandrel.h"
#include "common/Globals.h"
#include "common/modPermission.h"
#include "common/PromptService.h"
#include "common/widgets/DataGrid.h"
#include "common/widgets/KeyPreview.h"
#include "common/widgets/MaintenanceFrame.h"
#include "common/widgets/modGrid.h"
#include "common/widgets/modWindows.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace tandrel {

frmRoomType::frmRoomType(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frmRoomType"));
    setWindowTitle(QStringLiteral("Room Type"));
    setModal(true);
    flxReports_ = new DataGrid(this);
    flxReports_->setObjectName(QStringLiteral("flxReports"));
    txtDescription_ = new QLineEdit(this);
    txtDescription_->setObjectName(QStringLiteral("txtDescription"));
    auto button = [this](const char* name, const char* caption, const char* key) {
        auto* b = new QPushButton(QString::fromLatin1(caption), this);
        b->setObjectName(QString::fromLatin1(name));
        // The tool tip names the shortcut, so it has to agree with the keys bound through setKeys
        // below.
        b->setToolTip(QString::fromLatin1(key));
        b->setAutoDefault(false);
        return b;
    };
    cmdNew_ = button("cmdNew", "&New", "F5");
    cmdApply_ = button("cmdApply", "&Apply", "F3");
    cmdDelete_ = button("cmdDelete", "&Delete", "F2");
    cmdCancel_ = button("cmdCancel", "&Cancel", "F4");
    // Stays hidden: Delete clicks it from code to have the list read again.
    cmdSearch_ = button("cmdSearch", "", "");
    cmdSearch_->setVisible(false);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(flxReports_, 1);
    auto* field = new QHBoxLayout;
    auto* label = new QLabel(QStringLiteral("Description:"), this);
    label->setBuddy(txtDescription_);
    field->addWidget(label);
    field->addWidget(txtDescription_, 1);
    layout->addLayout(field);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    for (QPushButton* b : {cmdNew_, cmdApply_, cmdDelete_, cmdCancel_})
        buttons->addWidget(b);
    layout->addLayout(buttons);

    connect(cmdNew_, &QPushButton::clicked, this, &frmRoomType::New);
    connect(cmdApply_, &QPushButton::clicked, this, &frmRoomType::Apply);
    connect(cmdDelete_, &QPushButton::clicked, this, &frmRoomType::Delete);
    connect(cmdCancel_, &QPushButton::clicked, this, &frmRoomType::Cancel);
    connect(cmdSearch_, &QPushButton::clicked, this, &frmRoomType::RefreshRoomTypeList);
    connect(flxReports_, &DataGrid::click, this, &frmRoomType::LoadRoomTypeRow);
    connect(txtDescription_, &QLineEdit::textChanged, this, &frmRoomType::SetFormDirty);

    keys_ = new KeyPreview(this);
    keys_->setKeys({{Qt::Key_F2, cmdDelete_, {}, false},
                    {Qt::Key_F3, cmdApply_, {}, false},
                    {Qt::Key_F4, cmdCancel_, {}, false},
                    {Qt::Key_F5, cmdNew_, {}, false}});

    timer_ = new StateTimer(this, QStringLiteral("Timer1"));
    // The timer fetches mode and change flag through these two functions, so the methods only set
    // the members and need not touch each control.
    timer_->setSource([this] { return int(mode_); }, [this] { return changed_; });
    const ControlState editable{Tri::On, Tri::On};
    const ControlState locked{Tri::On, Tri::Off};
    timer_->setModeRules({
        {{txtDescription_}, {{Shown, editable}, {Adding, editable}, {NoneSelected, locked}}},
        {{flxReports_}, {{Shown, kEnable}, {Adding, kDisable}, {NoneSelected, kEnable}}},
        {{cmdDelete_}, {{Shown, kEnable}, {Adding, kDisable}, {NoneSelected, kDisable}}},
        {{cmdNew_}, {{Shown, kEnable}, {Adding, kDisable}, {NoneSelected, kEnable}}},
    });
    // Unsaved text turns Apply on and New and Delete off. Without it Apply is off, New is on in
    // Shown and NoneSelected, and Delete is on in Shown.
    timer_->setChangedRules({
        {{cmdApply_}, kEnable, kDisable, {}},
        {{cmdNew_}, kDisable, kKeep, {{Shown, kEnable}, {NoneSelected, kEnable}}},
        {{cmdDelete_}, kDisable, kKeep, {{Shown, kEnable}}},
    });

    WaitCursor busy;
    changed_ = false;
    mode_ = NoneSelected;
    record_ = std::make_unique<clsRoomType>();
    SetRoomTypeGrid();
    // The members are set before this, so the first pass over the rules already sees NoneSelected
    // with nothing changed.
    timer_->reset();
    timer_->applyNow();
    timer_->start();
    resize(420, 360);
}

frmRoomType::~frmRoomType() = default;

bool frmRoomType::allowed(const QPushButton* button) const {
    // The permission's name is built from the object names, as in frmRoomType.cmdApply, so
    // renaming a control changes the permission that is asked for.
    return HasPermission(objectName() + QLatin1Char('.') + button->objectName());
}

void frmRoomType::SetFormDirty() {
    // textChanged also fires when code sets or clears the text, and Transient marks those writes.
    if (mode_ != Transient)
        changed_ = true;
}

void frmRoomType::SetRoomTypeGrid() {
    flxReports_->setRows(0);
    flxReports_->setCols(0);
    flxReports_->setFixedRows(1);
    flxReports_->setFixedCols(0);
    flxReports_->setFormatString(QStringLiteral("|<Description"));
    flxReports_->setSelectionMode(DataGrid::SelectionMode::ByRow);
    flxReports_->setEditable(false);
    // Column 0 holds the type's number, which LoadRoomTypeRow reads back from the hidden cell.
    flxReports_->setColHidden(0, true);
    flxReports_->setRows(1);
}

void frmRoomType::RefreshRoomTypeList() {
    // If the user declines, the edit and the old list both stay.
    if (changed_ && !AskContinueWithoutSaving())
        return;
    mode_ = NoneSelected;
    changed_ = false;
    mode_ = Transient;
    txtDescription_->clear();
    mode_ = NoneSelected;
    SetRoomTypeGrid();
    // No row has this number, so LoadRoomTypeRow reads row 1 afresh even if row 1 was the one
    // shown before.
    shownRow_ = -2;
    WaitCursor busy;
    const TextCollection rows = gFacade->getRoomTypeList(QString(), QString(), true);
    for (const QString& row : rows)
        flxReports_->addItem(row);
    flxReports_->widenToFit(0, flxReports_->cols() - 1, 100);
    if (flxReports_->rows() > 1) {
        flxReports_->setRow(1);
        LoadRoomTypeRow();
    }
    SayIfRowLimitReached(rows.Count());
}

void frmRoomType::LoadRoomTypeRow() {
    if (flxReports_->row() <= 0)
        return;
    currentRow_ = flxReports_->row();
    // A click on the row already shown reads nothing again, so text being typed there survives.
    if (currentRow_ != shownRow_) {
        if (changed_ && !AskContinueWithoutSaving()) {
            currentRow_ = shownRow_;
            // The mark returns to the row still in the box. If none has been loaded since the
            // refresh, shownRow_ is -2 and the caption row 0 is taken instead.
            flxReports_->setRow(std::max(shownRow_, 0));
            return;
        }
        WaitCursor busy;
        mode_ = Transient;
        txtDescription_->clear();
        record_ = std::make_unique<clsRoomType>();
        record_->RoomTypeID = short(flxReports_->textMatrix(currentRow_, 0).toInt());
        // A type another user deleted meanwhile is not shown as if it were
        // there: nothing is left to change or delete.
        if (!record_->Load() || !record_->Found()) {
            record_.reset();
            cmdDelete_->setEnabled(false);
            changed_ = false;
            return;
        }
        txtDescription_->setText(record_->Description);
        changed_ = false;
        shownRow_ = currentRow_;
        mode_ = Shown;
    }
    shownRow_ = currentRow_;
    SelectGridRow(*flxReports_);
}

void frmRoomType::New() {
    if (!allowed(cmdNew_))
        return;
    mode_ = Transient;
    txtDescription_->clear();
    // Unlocked here and not left to the timer's next run, because a disabled box cannot take the
    // focus.
    txtDescription_->setEnabled(true);
    txtDescription_->setReadOnly(false);
    txtDescription_->setFocus();
    changed_ = false;
    mode_ = Adding;
}

void frmRoomType::Apply() {
    if (!allowed(cmdApply_))
        return;
    // A failed save keeps the change flag on, so Apply can be tried again.
    changed_ = !SaveRoomTypeChanges();
}

bool frmRoomType::SaveRoomTypeChanges() {
    // Unchanged text needs no storing, while a delete goes ahead whether or not anything was
    // typed.
    if (!changed_ && mode_ != Deleting)
        return true;
    WaitCursor busy;
    if (mode_ == Shown) {
        if (!record_)
            return false;
        // The record takes the new text even if the save is then refused; Cancel gets the stored
        // text back by loading again.
        record_->Description = txtDescription_->text();
        if (!record_->Save())
            return false;
        // The row says what was stored.
        if (shownRow_ >= 1 && shownRow_ < flxReports_->rows())
            flxReports_->setTextMatrix(shownRow_, 1, record_->Description);
        changed_ = false;
        return true;
    }
    if (mode_ == Adding) {
        // Built apart from record_ and moved in only once Add succeeds, so after a failure the
        // dialog is still adding with the typed text in place.
        auto added = std::make_unique<clsRoomType>();
        added->Description = txtDescription_->text();
        if (!added->Add())
            return false;
        record_ = std::move(added);
        // The number is read after Add and the row goes in directly below the captions. Type 12
        // named Office becomes 12, a tab and Office.
        flxReports_->addItem(QString::number(record_->RoomTypeID) + QLatin1Char('\t') + record_->Description, 1);
        // The new type is the row shown.
        flxReports_->setRow(1);
        currentRow_ = 1;
        shownRow_ = 1;
        SelectGridRow(*flxReports_);
        changed_ = false;
        mode_ = Shown;
        return true;
    }
    if (mode_ == Deleting) {
        if (!record_ || !record_->Delete()) {
            // The type still exists, so the dialog goes back to showing it.
            mode_ = Shown;
            return false;
        }
        if (currentRow_ >= 1 && currentRow_ < flxReports_->rows())
            flxReports_->removeItem(currentRow_);
        mode_ = Transient;
        txtDescription_->clear();
        changed_ = false;
        mode_ = NoneSelected;
    }
    return true;
}

void frmRoomType::Delete() {
    if (!record_ || !allowed(cmdDelete_))
        return;
    if (!AskDeleteRecord())
        return;
    // A refused delete leaves the type shown as it was, nothing to apply.
    const bool before = changed_;
    changed_ = true;
    mode_ = Deleting;
    if (SaveRoomTypeChanges())
        cmdSearch_->click();
    else
        changed_ = before;
}

// Works in steps: an unfinished add is dropped, an edit is put back to the stored text, and only
// with neither does the dialog close.
void frmRoomType::Cancel() {
    if (mode_ == Adding) {
        mode_ = Transient;
        txtDescription_->clear();
        changed_ = false;
        mode_ = NoneSelected;
        return;
    }
    if (mode_ == Shown && changed_) {
        // If the stored text cannot be read, the edit and its change flag stay and the dialog
        // remains open.
        if (record_ && record_->Load() && record_->Found()) {
            mode_ = Transient;
            txtDescription_->setText(record_->Description);
            changed_ = false;
            mode_ = Shown;
        }
        return;
    }
    close();
}

// True when the dialog may go. The question is asked only if there is something unsaved.
bool frmRoomType::ConfirmRoomTypeDiscard() { return !changed_ || AskDiscardAndExit(); }

void frmRoomType::reject() {
    // Escape arrives here without a close event, so unsaved text has to be asked about here as
    // well.
    if (!closing_ && !ConfirmRoomTypeDiscard())
        return;
    timer_->stop();
    QDialog::reject();
}

void frmRoomType::closeEvent(QCloseEvent* event) {
    if (!ConfirmRoomTypeDiscard()) {
        event->ignore();
        return;
    }
    // QDialog::closeEvent calls reject() on a visible dialog, and this flag keeps the question
    // just answered from being asked a second time.
    closing_ = true;
    timer_->stop();
    QDialog::closeEvent(event);
}

} // namespace tandrel
