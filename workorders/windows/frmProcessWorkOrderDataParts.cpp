/*
 * Runs a modal window in which the parts-used records of one work activity are entered, changed,
 * deleted and paged through. Display fills the list of records, loads one or starts a new one,
 * then blocks until the window closes. Commands arrive at RunCommand, whose helpers move data
 * between the fields and current_ and set mode_, changed_ and position_; a timer reads mode_ and
 * changed_ and enables or disables the controls to match. Field signals end in MarkChanged, which
 * ignores them while no record is shown or the fields are being cleared, so the order of filling
 * fields, setting mode_ and clearing changed_ matters.
 */
#include "frmProcessWorkOrderDataParts.h"

#include "workorders/clsEvent.h"

#include "common/clsTandrel.h"
#include "common/FlagScope.h"
#include "common/TandrelError.h"
#include "common/TextCollection.h"
#include "common/widgets/CodeCombo.h"
#include "common/widgets/DateEdit.h"
#include "common/widgets/DatePicker.h"
#include "common/widgets/FieldEdit.h"
#include "common/widgets/ImageLists.h"
#include "common/widgets/KeyedToolBar.h"
#include "common/widgets/KeyPreview.h"
#include "common/widgets/modCombo.h"
#include "common/widgets/modWindows.h"
#include "common/widgets/NumberEdit.h"
#include "common/widgets/StateTimer.h"
#include "parts/clsParts.h"

#include <algorithm>
#include <exception>
#include <memory>
#include <QApplication>
#include <QDate>
#include <QFocusEvent>
#include <QGridLayout>
#include <QLabel>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace tandrel {

namespace {

// These keys tie three places together: the toolbar buttons, the function keys that press them and
// the comparisons in RunCommand. A key missing from RunCommand would give a button that does
// nothing.
const QString kNew = QStringLiteral("new");
const QString kSave = QStringLiteral("save");
const QString kDelete = QStringLiteral("delete");
const QString kRefresh = QStringLiteral("refresh");
const QString kPrevious = QStringLiteral("previous");
const QString kNext = QStringLiteral("next");

// Serves both as the field's display format and as the text form of dateused in the record, so
// ShowRecord can parse what FieldsToRecord wrote.
const QString kDateFormat = QStringLiteral("MM/dd/yyyy");

// A TAB cannot be typed into an employee's name, where a ";" can.
const QString kEmployeeSeparator = QStringLiteral("\t");

void showError(const std::exception& e) { MsgBox(ErrorText(e), MsgButtons::Ok, MsgIcon::Information, kProgramTitle); }

// The parts-used id that a text of the parts list begins with.
QString idOf(const QString& text) { return text.section(QLatin1Char('\t'), 0, 0); }

} // namespace

frmProcessWorkOrderDataParts::frmProcessWorkOrderDataParts(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frmProcessWorkOrderDataParts"));
    setWindowTitle(kCaption);
    // A fixed border: a close box, no minimise or maximise button.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
    setWindowIcon(DefaultChildIcon());
    setModal(true);

    tlbParts_ = new KeyedToolBar(this);
    tlbParts_->setObjectName(QStringLiteral("tlbParts"));
    tlbParts_->addButton({kNew, QStringLiteral("F2"), QStringLiteral("New")});
    tlbParts_->addButton({kSave, QStringLiteral("F3"), QStringLiteral("Save")});
    tlbParts_->addButton({kDelete, QStringLiteral("F4"), QStringLiteral("Delete")});
    tlbParts_->addButton({kRefresh, QStringLiteral("F6"), QStringLiteral("Refresh")});
    tlbParts_->addButton({kPrevious, QStringLiteral("F10"), QStringLiteral("Previous Record")});
    tlbParts_->addButton({kNext, QStringLiteral("F11"), QStringLiteral("Next Record")});
    tlbParts_->attachImages(imgMain());

    // Parented to the window, which therefore deletes the labels and fields; the pointers kept as
    // members own nothing.
    auto label = [this](const char* name, const QString& text) {
        auto* l = new QLabel(text, this);
        l->setObjectName(QLatin1String(name));
        return l;
    };
    auto field = [this](const char* name) {
        auto* f = new FieldEdit(this);
        f->setObjectName(QLatin1String(name));
        return f;
    };
    lblWorkOrderNo_ = label("lblWorkOrderNo", QStringLiteral("Work Order No:"));
    txtWorkOrderNo_ = field("txtWorkOrderNo");
    txtWorkOrderNo_->setSelectAllOnFocus(true);
    lblPartNo_ = label("lblPartNo", QStringLiteral("Part Number:"));
    txtPartNo_ = field("txtPartNo");
    txtPartNo_->setSelectAllOnFocus(true);
    lblPartDesc_ = label("lblPartDesc", QStringLiteral("Description:"));
    txtPartDesc_ = field("txtPartDesc");
    lblDate_ = label("lblDate", QStringLiteral("Date:"));
    txtDate_ = new DatePicker(this);
    txtDate_->setObjectName(QStringLiteral("txtDate"));
    txtDate_->setDisplayFormat(kDateFormat);
    lblQuantity_ = label("lblQuantity", QStringLiteral("Quantity:"));
    txtQuantity_ = new NumberEdit(NumberEdit::Kind::Whole16, this);
    txtQuantity_->setObjectName(QStringLiteral("txtQuantity"));
    lblEmployee_ = label("lblEmployee", QStringLiteral("Employee:"));
    cboEmployee_ = new CodeCombo(this);
    cboEmployee_->setObjectName(QStringLiteral("cboEmployee"));
    cboEmployee_->setColumnSeparator(kEmployeeSeparator);
    cboEmployee_->setColumnWidths(QStringLiteral("10;50"));

    // Short codes and numbers need not run the window's width.
    const struct {
        QLabel* caption;
        QWidget* control;
        bool isShort;
    } rows[] = {
        {lblWorkOrderNo_, txtWorkOrderNo_, true}, {lblPartNo_, txtPartNo_, true},
        {lblPartDesc_, txtPartDesc_, false},      {lblDate_, txtDate_, true},
        {lblQuantity_, txtQuantity_, true},       {lblEmployee_, cboEmployee_, false},
    };
    auto* grid = new QGridLayout;
    int row = 0;
    for (const auto& r : rows) {
        // The caption's buddy is the control beside it, and the row number grows with the table,
        // so a new field needs just one more entry in rows.
        r.caption->setBuddy(r.control);
        grid->addWidget(r.caption, row, 0);
        if (r.isShort) {
            r.control->setFixedWidth(140);
            grid->addWidget(r.control, row, 1, Qt::AlignLeft);
        } else {
            r.control->setMinimumWidth(320);
            grid->addWidget(r.control, row, 1);
        }
        ++row;
    }
    grid->setColumnStretch(1, 1);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(tlbParts_);
    layout->addLayout(grid);
    // The window takes exactly the size its contents ask for, in keeping with the fixed border set
    // above.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    setTabOrder(txtPartNo_, txtDate_);
    setTabOrder(txtDate_, txtQuantity_);
    // The combo is a compound control, so the tab chain has to name the widget inside it that
    // takes the focus.
    setTabOrder(txtQuantity_, cboEmployee_->focusTarget());

    connect(tlbParts_, &KeyedToolBar::buttonClick, this, &frmProcessWorkOrderDataParts::RunCommand);
    // Only the four fields the user enters report changes. The work order number and the
    // description are filled by code, so writing them never marks the record as changed.
    connect(txtPartNo_, &FieldEdit::changed, this, &frmProcessWorkOrderDataParts::MarkChanged);
    connect(txtDate_, &DatePicker::changed, this, &frmProcessWorkOrderDataParts::MarkChanged);
    connect(txtQuantity_, &NumberEdit::changed, this, &frmProcessWorkOrderDataParts::MarkChanged);
    connect(cboEmployee_, &CodeCombo::changed, this, &frmProcessWorkOrderDataParts::MarkChanged);
    connect(txtPartNo_, &QLineEdit::returnPressed, this, &frmProcessWorkOrderDataParts::CheckPartNo);
    // Return is covered by the signal above; leaving the field by Tab or mouse is seen only as a
    // focus event, which eventFilter picks up.
    txtPartNo_->installEventFilter(this);

    // The window sees its function keys before the field that has the focus;
    // each presses its button, and so acts only while the button is enabled.
    keyPreview_ = new KeyPreview(this);
    keyPreview_->setKeys({
        {Qt::Key_F2, tlbParts_->button(kNew)},
        {Qt::Key_F3, tlbParts_->button(kSave)},
        {Qt::Key_F4, tlbParts_->button(kDelete)},
        {Qt::Key_F6, tlbParts_->button(kRefresh)},
        {Qt::Key_F10, tlbParts_->button(kPrevious)},
        {Qt::Key_F11, tlbParts_->button(kNext)},
    });

    // Guarded pointers turn null if a widget is destroyed, so the rules never hold a dangling one.
    const QList<QPointer<QWidget>> shownOnly = {txtWorkOrderNo_, txtPartDesc_};
    const QList<QPointer<QWidget>> entered = {txtPartNo_, txtDate_, txtQuantity_, cboEmployee_};
    tmrPartsUsed_ = new StateTimer(this, QStringLiteral("tmrPartsUsed"), 250);
    // One entry for each mode. Save is off in all three because the mode alone never allows it;
    // the changed rules below switch it on.
    tmrPartsUsed_->setModeRules({
        ModeRule{shownOnly, {{kModeNone, kDisable}, {kModeNew, kDisable}, {kModeEdit, kDisable}}},
        ModeRule{entered, {{kModeNone, kDisable}, {kModeNew, kEnable}, {kModeEdit, kEnable}}},
        ModeRule{{tlbParts_->button(kSave)}, {{kModeNone, kDisable}, {kModeNew, kDisable}, {kModeEdit, kDisable}}},
        ModeRule{{tlbParts_->button(kDelete), tlbParts_->button(kRefresh)},
                 {{kModeNone, kDisable}, {kModeNew, kDisable}, {kModeEdit, kEnable}}},
        ModeRule{{tlbParts_->button(kPrevious), tlbParts_->button(kNext)},
                 {{kModeNone, kEnable}, {kModeNew, kEnable}, {kModeEdit, kEnable}}},
    });
    // The first action applies while an edit is unsaved, the second while there is none: an edit
    // turns Save on and New off, and storing or dropping it turns them back.
    tmrPartsUsed_->setChangedRules({
        ChangedRule{{tlbParts_->button(kSave)}, kEnable, kDisable, {}},
        ChangedRule{{tlbParts_->button(kNew)}, kDisable, kEnable, {}},
    });
    // The timer reads the members through these functions, so the methods only set mode_ and
    // changed_ and leave the enabling of controls to the next tick.
    tmrPartsUsed_->setSource([this] { return int(mode_); }, [this] { return changed_; });
}

void frmProcessWorkOrderDataParts::Form_Load() {
    // Cleared before Display calls NewRecord, which would otherwise ask about an edit left from an
    // earlier opening.
    changed_ = false;
    // The first tick applies the mode, whatever it is; the buttons start
    // enabled, as the clear flag that the timer last applied says.
    tmrPartsUsed_->reset(-2, false);
    for (const QString& key : tlbParts_->keys())
        tlbParts_->setButtonEnabled(key, true);
    {
        // Filling the list is no edit of the record.
        FlagScope clearing(clearing_);
        FillEmployeeCombo(*cboEmployee_, QStringLiteral("%"));
    }
    tmrPartsUsed_->start();
}

void frmProcessWorkOrderDataParts::Display(int eventId, int partsUsedId) {
    try {
        // Loading is repeated at each opening, so one window object can be shown again for another
        // activity.
        Form_Load();
        setWindowIcon(DefaultChildIcon());
        eventId_ = eventId;
        // Neutral start: ShowRecord replaces it with the record's place in the list, NewRecord
        // with -1.
        position_ = 0;
        partsList_.clear();
        double totalCost = 0;
        const TextCollection parts = gFacade->getPartsUsedListE(eventId_, &totalCost);
        // The list must be filled before LoadRecord, because ShowRecord searches it for the
        // position of the record.
        partsList_ = parts.items();
        if (partsUsedId != 0)
            LoadRecord(partsUsedId);
        else
            NewRecord();
    } catch (const std::exception& e) {
        // Form_Load has already started the timer, and the window is not going to open. LoadRecord
        // handles its own errors, so a record that cannot be read does not end here: the window
        // still opens, with no record shown.
        tmrPartsUsed_->stop();
        showError(e);
        return;
    }
    // Blocks until the window closes; the timer runs no longer than that.
    exec();
    tmrPartsUsed_->stop();
}

void frmProcessWorkOrderDataParts::RunCommand(const QString& buttonKey) {
    // Errors thrown by the command methods are shown here, so none of them escapes into Qt's
    // signal delivery.
    try {
        if (buttonKey == kNew)
            NewRecord();
        else if (buttonKey == kSave)
            SaveRecord();
        else if (buttonKey == kDelete)
            DeleteRecord();
        else if (buttonKey == kRefresh)
            RefreshRecord();
        else if (buttonKey == kPrevious)
            MoveRecord(false);
        else if (buttonKey == kNext)
            MoveRecord(true);
    } catch (const std::exception& e) {
        showError(e);
    }
}

void frmProcessWorkOrderDataParts::ClearFields() {
    // Setting the date, quantity and combo raises change signals; while this flag is set
    // MarkChanged ignores them. The scope object lowers it again on every way out.
    FlagScope clearing(clearing_);
    txtWorkOrderNo_->clear();
    txtPartNo_->clear();
    txtPartDesc_->clear();
    // A new record therefore starts with today's date, and a loaded one keeps today when its own
    // date text cannot be read.
    txtDate_->setToday();
    txtQuantity_->setValue(0);
    // An index of -1 leaves no employee selected.
    cboEmployee_->setListIndex(-1);
}

void frmProcessWorkOrderDataParts::LoadRecord(int partsUsedId) {
    try {
        ClearFields();
        // Stays kModeNone until the record has been read and shown. A failed read or an exception
        // thus leaves a window in which nothing can be edited or saved, and MarkChanged ignores
        // the fields that ShowRecord fills.
        mode_ = kModeNone;
        // The user has let any edit go before a record is read: an empty
        // window has nothing to save, and "new" must stay within reach.
        changed_ = false;
        // Starting from an empty record keeps values of the previous one from surviving in fields
        // that the load does not set.
        current_ = clsPartsUsed();
        current_.partsusedid = partsUsedId;
        if (!current_.Load())
            return;
        ShowRecord();
        // Only now, with the fields complete, do changes count as the user's edits.
        mode_ = kModeEdit;
        changed_ = false;
    } catch (const std::exception& e) {
        showError(e);
    }
}

void frmProcessWorkOrderDataParts::ShowRecord() {
    txtWorkOrderNo_->setText(current_.WorkReqNo);
    txtPartNo_->setText(current_.PartNo);
    // The record holds just the part number; the description comes from the part itself.
    const std::unique_ptr<clsParts> part = gFacade->getParts();
    part->PartNo = current_.PartNo;
    part->Load(true, false);
    txtPartDesc_->setText(part->Description);
    const QDate used = QDate::fromString(current_.dateused, kDateFormat);
    // An unreadable date text leaves the date field as it stands instead of emptying it.
    if (used.isValid())
        txtDate_->setDate(used);
    txtQuantity_->setValue(current_.qty);
    SelectEmployeeComboByCode(*cboEmployee_, current_.EmployeeID);
    const QString id = QString::number(current_.partsusedid);
    const auto found =
        std::find_if(partsList_.cbegin(), partsList_.cend(), [&](const QString& text) { return idOf(text) == id; });
    // Positions count from 1: a match at index 2 gives 3, and no match gives 0. The search goes by
    // id, so the part number in the list text plays no role.
    position_ = found == partsList_.cend() ? 0 : int(found - partsList_.cbegin()) + 1;
}

void frmProcessWorkOrderDataParts::FieldsToRecord(clsPartsUsed& record) const {
    // Copies only what the window shows. The record's id and EventID are left alone, so an
    // existing record keeps its identity and SaveRecord must set EventID on a new one.
    record.WorkReqNo = txtWorkOrderNo_->text();
    record.PartNo = txtPartNo_->text();
    record.dateused = txtDate_->date().toString(kDateFormat);
    // The narrowing relies on the field having been built as Whole16.
    record.qty = short(txtQuantity_->value());
    record.EmployeeID = GetEmployeeComboCode(*cboEmployee_);
}

MsgResult frmProcessWorkOrderDataParts::ConfirmDiscardChanges() {
    if (!changed_)
        return MsgResult::Yes;
    // No is the default button, so pressing Enter without reading keeps the edit.
    return MsgBox(QStringLiteral("The current data has been modified.  ") +
                      QStringLiteral("Do you wish to continue without ") + QStringLiteral("saving your changes?"),
                  MsgButtons::YesNo, MsgIcon::Question, QStringLiteral("Save Changes?"), MsgResult::No);
}

void frmProcessWorkOrderDataParts::NewRecord() {
    if (ConfirmDiscardChanges() != MsgResult::Yes)
        return;
    // Marks that no list entry is current: the next paging command, in either direction, goes to
    // the first record.
    position_ = -1;
    ClearFields();
    mode_ = kModeNew;
    changed_ = false;
    WaitCursor busy;
    const std::unique_ptr<clsEvent> activity = gFacade->getEvent();
    activity->EventID = eventId_;
    // If the activity cannot be read the number stays blank, but the new record can still be
    // entered.
    if (activity->Load())
        txtWorkOrderNo_->setText(activity->WorkReqNo);
    // Ahead of the timer's next tick, so that the user can type at once.
    txtPartNo_->setEnabled(true);
    txtPartNo_->setFocus();
}

bool frmProcessWorkOrderDataParts::SaveRecord() {
    if (!changed_)
        return true;
    // Checked before the fields are copied, so a mistyped date never reaches the record.
    if (!TypedDatesValid({txtDate_}))
        return false;
    if (mode_ == kModeEdit) {
        WaitCursor busy;
        // The typed values go into current_ before the save. When it is refused, changed_ stays
        // set, so the edit can be corrected and saved again.
        FieldsToRecord(current_);
        if (!current_.Save())
            return false;
        changed_ = false;
        return true;
    }
    if (mode_ != kModeNew)
        return false;
    WaitCursor busy;
    // A fresh record drops the id and values of the one shown before; otherwise the addition would
    // carry them along.
    current_ = clsPartsUsed();
    FieldsToRecord(current_);
    current_.EventID = eventId_;
    // A refusal leaves the new record being entered, to be corrected.
    if (!current_.Add())
        return false;
    mode_ = kModeEdit;
    // Appended before ShowRecord looks the id up: with three parts in the list, the new one gets
    // position 4.
    partsList_.append(QString::number(current_.partsusedid) + QLatin1Char('\t') + current_.PartNo);
    ShowRecord();
    // Cleared last, because mode_ is already kModeEdit and ShowRecord's own writes to the fields
    // have counted as changes.
    changed_ = false;
    return true;
}

void frmProcessWorkOrderDataParts::DeleteRecord() {
    if (mode_ != kModeEdit)
        return;
    // This is the only question asked; an unsaved edit goes with the record.
    if (MsgBox(QStringLiteral("Are you sure you want to delete the current record?"), MsgButtons::YesNo, MsgIcon::None,
               QStringLiteral("Delete Part"), MsgResult::Yes) != MsgResult::Yes)
        return;
    if (!current_.Delete())
        return;
    ClearFields();
    mode_ = kModeNone;
    changed_ = false;
    // Relies on current_ still holding the id after the deletion; ClearFields empties only the
    // controls.
    const QString id = QString::number(current_.partsusedid);
    const auto found =
        std::find_if(partsList_.cbegin(), partsList_.cend(), [&](const QString& text) { return idOf(text) == id; });
    if (found != partsList_.cend())
        partsList_.erase(found);
    // The position stays where the deleted record stood, so that paging
    // goes on from there.
}

void frmProcessWorkOrderDataParts::RefreshRecord() {
    if (mode_ != kModeEdit)
        return;
    if (ConfirmDiscardChanges() != MsgResult::Yes)
        return;
    // The id is passed by value, which matters because LoadRecord replaces current_ before it
    // reads.
    LoadRecord(current_.partsusedid);
}

void frmProcessWorkOrderDataParts::MoveRecord(bool forward) {
    // Asked before position_ moves, so that a No leaves both the record and the place in the list
    // as they were.
    if (ConfirmDiscardChanges() != MsgResult::Yes)
        return;
    const int count = int(partsList_.size());
    if (count == 0) {
        MsgBox(QStringLiteral("There are no parts assigned to this event."), MsgButtons::Ok, MsgIcon::None,
               kProgramTitle);
        return;
    }
    if (position_ == -1) {
        position_ = 1;
    } else if (forward) {
        // With a record shown, the end of the list gives a message. With none shown, the code
        // falls through and the clamp below picks the entry to load.
        if (position_ < count)
            ++position_;
        else if (mode_ != kModeNone) {
            MsgBox(QStringLiteral("You are currently at the last record."), MsgButtons::Ok, MsgIcon::None,
                   kProgramTitle);
            return;
        }
    } else {
        if (position_ >= 2)
            --position_;
        else if (mode_ != kModeNone) {
            MsgBox(QStringLiteral("You are currently at the first record."), MsgButtons::Ok, MsgIcon::None,
                   kProgramTitle);
            return;
        }
    }
    // With no record shown the position may lie outside the list: past its
    // end once the last record has been deleted, before its start when the
    // record asked for could not be read. Paging goes on from the nearest
    // end.
    position_ = std::clamp(position_, 1, count);
    const QString& text = partsList_.at(position_ - 1);
    if (!text.contains(QLatin1Char('\t')))
        return;
    LoadRecord(idOf(text).toInt());
}

void frmProcessWorkOrderDataParts::CheckPartNo() {
    if (mode_ == kModeNone || checking_)
        return;
    try {
        const QString description = gFacade->getPartDesc(txtPartNo_->text());
        if (description.trimmed().isEmpty()) {
            // The message box and the return of the focus can raise further focus events, each of
            // which may queue another check. While the flag is set, those checks return at once
            // instead of stacking up messages.
            FlagScope checking(checking_);
            MsgBox(QStringLiteral("Part Number is not valid"), MsgButtons::Ok, MsgIcon::None, kProgramTitle);
            txtPartNo_->setFocus();
            // Lets checks queued in the meantime run while checking_ is still set; later they
            // would repeat the message.
            QApplication::processEvents();
            return;
        }
        // Writing the description marks nothing as changed, since that field has no link to
        // MarkChanged.
        txtPartDesc_->setText(description);
    } catch (const std::exception& e) {
        showError(e);
    }
}

void frmProcessWorkOrderDataParts::MarkChanged() {
    // Needs a record on screen as well: signals from fields filled before mode_ is set are not
    // edits.
    if (!clearing_ && mode_ != kModeNone)
        changed_ = true;
}

bool frmProcessWorkOrderDataParts::eventFilter(QObject* watched, QEvent* event) {
    if (watched == txtPartNo_ && event->type() == QEvent::FocusOut) {
        // A message box or the field's own menu taking the focus is not
        // leaving the field. The check runs once the focus has moved, so
        // that it can give the focus back.
        const auto reason = static_cast<QFocusEvent*>(event)->reason();
        // The timer is bound to this window, so a check still waiting when the window is destroyed
        // is dropped.
        if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason)
            QTimer::singleShot(0, this, &frmProcessWorkOrderDataParts::CheckPartNo);
    }
    // The event is only watched, never swallowed: the field still handles its own loss of focus.
    return QDialog::eventFilter(watched, event);
}

void frmProcessWorkOrderDataParts::reject() {
    if (ConfirmDiscardChanges() != MsgResult::Yes)
        return;
    // Reached only once any edit has been let go. Closing through the base class ends the exec()
    // that Display waits in.
    tmrPartsUsed_->stop();
    QDialog::reject();
}

} // namespace tandrel
