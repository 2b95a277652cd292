// The record operations of the Work Activity screen: creating records (new,
// from a work order closed on the open work order list, as a copy), opening
// and moving through them, saving, validating one or all, deleting,
// recalling, taking a record over and committing the ticked ones.

#include "frmProcessWorkOrderData.h"

#include "frmEventFilter.h"
#include "workorders/clsEvent.h"
#include "workorders/clsWorkRequest.h"

#include "common/clsTandrel.h"
#include "common/Globals.h"
#include "common/modIni.h"
#include "common/TandrelError.h"
#include "common/widgets/DataGrid.h"
#include "common/widgets/DataGridModel.h"
#include "common/widgets/DateEdit.h"
#include "common/widgets/modWindows.h"
#include "common/widgets/TabStrip.h"
#include "equipment/clsClassCode.h"
#include "equipment/clsEquipment.h"
#include "equipment/clsNote.h"
#include "reference/clsEmployee.h"
#include "reference/clsWorkType.h"

#include <exception>
#include <memory>
#include <optional>
#include <QCheckBox>
#include <QDate>
#include <QLabel>
#include <QPlainTextEdit>
#include <QScopedValueRollback>
#include <QStringList>

namespace tandrel {

namespace {

// Index of the first tab of tabDetails_, brought forward whenever a record is opened or created.
constexpr int kGeneralTab = 0;

// What the database and the display can hold of a work time.
constexpr qint64 kMaxWorkMinutes = 32767;

// OLE colours keep red in the lowest byte and blue in the third, the reverse of the usual RGB
// order.
constexpr OleColor kValidColour = 0xFF0000;   // blue
constexpr OleColor kInvalidColour = 0x0000FF; // red

// CloseWorkOrder makes a record of this work type not chargeable.
const QString kWarrantyWorkType = QStringLiteral("WARR");
const QString kUtlActionCode = QStringLiteral("UTL");

void showError(const std::exception& e) { MsgBox(ErrorText(e), MsgButtons::Ok, MsgIcon::Information, kProgramTitle); }

// Skips the questions before copying, deleting, recalling and taking over. The question about
// unsaved edits is asked through ConfirmDiscardChanges and is not tied to this setting here.
bool bypassConfirmations() {
    return GetUserIniFlag(QStringLiteral("User Settings"), QStringLiteral("Bypass Confirmation Messages"));
}

bool yes(const QString& question, const QString& title, MsgResult defaultButton) {
    // Any answer other than Yes counts as a refusal.
    return MsgBox(question, MsgButtons::YesNo, MsgIcon::Question, title, defaultButton) == MsgResult::Yes;
}

QString newRecordComment() {
    return QStringLiteral("New Event Record created on ") + QDate::currentDate().toString(QStringLiteral("MM/dd/yyyy"));
}

// Blanks and case are ignored, so " utl " counts as well.
bool isUtl(const clsEvent& record) { return record.FailureCodeID.trimmed().toUpper() == kUtlActionCode; }

// A field of blanks only counts as empty. Since a filled field is never overwritten, the order of
// the calls decides which source wins.
void fillIfEmpty(QString& field, const QString& value) {
    if (field.trimmed().isEmpty())
        field = value;
}

// The database refuses a longer work time with its own words; the user is
// told in the screen's, before anything is written.
bool workTimeFits(const clsEvent& record) {
    bool number = false;
    // Text that is empty or not a whole number passes, because only the upper limit is tested
    // here. 32767 is accepted and 32768 refused; 546 hours and 7 minutes are 546 * 60 + 7 = 32767.
    const qint64 minutes = record.CompleteTime.trimmed().toLongLong(&number);
    if (!number || minutes <= kMaxWorkMinutes)
        return true;
    MsgBox(QStringLiteral("The work time cannot be more than 32,767 minutes (546 hours 7 minutes)."), MsgButtons::Ok,
           MsgIcon::Exclamation, kProgramTitle);
    return false;
}

// The utility code and the work class that the equipment's class code
// gives, where the record has none.
void applyClassCodeDefaults(clsEvent& record) {
    // Two lookups in a row: the equipment names its class code, and the class code names the
    // utility code and work class. If either step finds nothing, the record stays as it is.
    if (record.EquipmentID.trimmed().isEmpty())
        return;
    clsEquipment equipment;
    equipment.EquipmentID = record.EquipmentID;
    if (!equipment.getClassCode(false) || equipment.ClassCodeID.trimmed().isEmpty())
        return;
    clsClassCode classCode;
    classCode.ClassCodeID = equipment.ClassCodeID;
    if (!classCode.Load(false))
        return;
    fillIfEmpty(record.UtilityCodeID, classCode.UtilityCodeID);
    fillIfEmpty(record.WorkClassID, classCode.WorkClassID);
}

void applyWorkTypeDefaults(clsEvent& record) {
    // Runs after applyClassCodeDefaults in both places that create records, so the equipment's
    // codes come before those of the work type. If the class code gives utility code "A" and the
    // work type "B", an empty field ends up as "A".
    if (record.WorkTypeID.isEmpty())
        return;
    clsWorkType workType;
    workType.Code = record.WorkTypeID;
    if (!workType.Load(true))
        return;
    fillIfEmpty(record.PriorityID, workType.PriorityID);
    fillIfEmpty(record.FailureCodeID, workType.FailureCodeID);
    fillIfEmpty(record.UtilityCodeID, workType.UtilityCodeID);
    fillIfEmpty(record.WorkClassID, workType.WorkClassID);
}

// Loads into a separate object and gives null on failure, so a caller can keep currentEvent_
// untouched until the new record has really been read.
std::unique_ptr<clsEvent> loadedEvent(int eventId, bool showErrors) {
    auto record = std::make_unique<clsEvent>();
    record->EventID = eventId;
    if (!record->Load(showErrors))
        return nullptr;
    return record;
}

} // namespace

int frmProcessWorkOrderData::ModeByOwner(const clsEvent& record) const {
    // The owner is the record's last update user. This only picks the mode; callers assign it
    // after the fields are filled.
    return EventOwnerMayEdit(record.LastUpdateUser, gFacade->getUserName(), EventAdministratorLogin()) ? kEventEdit
                                                                                                       : kEventReadOnly;
}

// ---- creating records ----

bool frmProcessWorkOrderData::CreateEvent(bool askForWorkOrder, const QString& workReqNo) {
    // Builds the record in a local object, from the fields first, then the work order, then the
    // defaults. currentEvent_ is replaced only near the end, so the fields, the current record and
    // mode_ change together once the database has accepted it.
    auto record = std::make_unique<clsEvent>();
    ReadEventDetails(*record);
    // Every created record starts with status "I"; ValidateEvent ticks the valid box only when a
    // check leaves the status at "V".
    record->Status = QStringLiteral("I");
    record->Comments = newRecordComment();
    record->CasioString = record->Comments;

    QString number = workReqNo;
    // Cancelling the prompt gives an empty number, which is allowed: the work order part is
    // skipped and the record is created without one. When asking, the workReqNo passed in is not
    // used.
    if (askForWorkOrder)
        number = PromptService::instance()
                     .input(QStringLiteral("Enter the Work Order Number or hit cancel if there is none:"),
                            QStringLiteral("Create New Event"), QString())
                     .value_or(QString());
    if (!number.trimmed().isEmpty()) {
        clsWorkRequest workOrder;
        workOrder.WorkReqNo = number;
        workOrder.Hidden = 1;
        if (!workOrder.Load(true)) {
            MsgBox(QStringLiteral("Work Order Number does not exist"), MsgButtons::Ok, MsgIcon::Information,
                   kProgramTitle);
            // Nothing is current after an unknown number. SaveEvent puts mode_ back to kEventNew
            // afterwards, so a typed record can be saved again with another number.
            mode_ = kEventNone;
            shownEventId_ = -1;
            currentEvent_ = std::make_unique<clsEvent>();
            return false;
        }
        clsEvent& r = *record;
        // A copy skips this step and so keeps the action, dates, work time and failure code that
        // the fields show.
        if (askForWorkOrder) {
            r.Action.clear();
            r.CompleteDate.clear();
            r.CompleteTime.clear();
            r.FailureCodeID.clear();
            r.ScheduleDate.clear();
            r.Complete = 1;
        }
        // These four are taken over whatever the fields held. The values below only fill gaps: an
        // employee already in the record stays, even if the work order is assigned to someone
        // else.
        r.BuildingID = workOrder.BuildingID;
        r.Description = workOrder.Description;
        r.RequestDate = workOrder.reqdatetime;
        r.Chargeable = true;
        fillIfEmpty(r.CostCenterID, workOrder.CostCenterID);
        fillIfEmpty(r.EmployeeID, workOrder.AssignTo);
        fillIfEmpty(r.EquipmentID, workOrder.EquipmentID);
        fillIfEmpty(r.FloorID, workOrder.FloorID);
        fillIfEmpty(r.MajorlocID, workOrder.MajorlocID);
        fillIfEmpty(r.minorlocid, workOrder.minorlocid);
        fillIfEmpty(r.PhysLocation, workOrder.Location);
        fillIfEmpty(r.PriorityID, workOrder.Priority);
        fillIfEmpty(r.RoomID, workOrder.RoomID);
        fillIfEmpty(r.UtilityCodeID, workOrder.SystemId);
        fillIfEmpty(r.WorkClassID, workOrder.SubSystemId);
        fillIfEmpty(r.workgroupid, workOrder.workgroupid);
        fillIfEmpty(r.WorkTypeID, workOrder.WorkType);
        fillIfEmpty(r.WorkReqNo, workOrder.WorkReqNo);
    }
    // Must follow the work order step, which may have supplied the equipment and the work type
    // that these two look up.
    applyClassCodeDefaults(*record);
    applyWorkTypeDefaults(*record);

    // Too long a work time stops here, and the database is not asked at all.
    const bool added = workTimeFits(*record) && record->Add(false);
    // A copy that could not be added leaves the record it was made from
    // current, so that what the fields show and what a save writes agree.
    if (!added && mode_ != kEventNew)
        return false;
    // In kEventNew even a refused record becomes current, because no stored record stands behind
    // the fields.
    currentEvent_ = std::move(record);
    if (!added)
        return false;
    // ApplyUtlRule reads currentEvent_, so it can run only after the move above, and only for a
    // record that has been stored.
    if (isUtl(*currentEvent_))
        ApplyUtlRule();
    AddActivityListRow(*currentEvent_);
    shownEventId_ = currentEvent_->EventID;
    mode_ = kEventEdit;
    letEventsRun();
    ShowEventDetails(*currentEvent_);
    letEventsRun();
    // Cleared after pending events have run, so that a change reported while the fields were being
    // filled is not taken for an edit by the user.
    recordChanged_ = false;
    return true;
}

void frmProcessWorkOrderData::beginNewRecord() {
    // Row 0 is the heading, so no record's row is current any more.
    flxList_->setRow(0);
    // No mode is active while the fields are emptied; kEventNew is set last, when the change flag
    // has been cleared.
    mode_ = kEventNone;
    ClearEventDetails();
    // Nothing is shown now: an open of the record shown before must read
    // it again, and nothing may act on it meanwhile.
    shownEventId_ = -1;
    currentEvent_ = std::make_unique<clsEvent>();
    letEventsRun();
    recordChanged_ = false;
    mode_ = kEventNew;
}

void frmProcessWorkOrderData::StartNewEvent() {
    if (ConfirmDiscardChanges() != MsgResult::Yes)
        return;
    beginNewRecord();
    // The record is added to the database straight away, before the user types anything into it,
    // and is then edited like any stored one. If the addition is refused, the tabs and the focus
    // stay where they are.
    if (!CreateEvent(true, QString()))
        return;
    if (tabEvents_->tab() != kEventDetailsTab)
        tabEvents_->setTab(kEventDetailsTab);
    if (tabDetails_->tab() != kGeneralTab)
        tabDetails_->setTab(kGeneralTab);
    QWidget* priority = field(QStringLiteral("txtPriorityID"));
    if (!priority)
        return;
    // A disabled widget cannot take the focus, so the field is enabled here without waiting for
    // the mode to be applied to it.
    priority->setEnabled(true);
    letEventsRun();
    priority->setFocus();
}

void frmProcessWorkOrderData::CloseWorkOrder(const QString& workReqNo, bool refreshList) {
    // A showWindow function, when one is set, replaces the usual way of showing the window. Every
    // path that finishes without an error or a refusal by the user ends with this call.
    auto bringForward = [this] { return showWindow ? showWindow() : ShowChildForm(this); };
    try {
        if (ConfirmDiscardChanges() != MsgResult::Yes)
            return;
        recordChanged_ = false;
        // The activity list filter is reset, because the search below sees only rows that are in
        // the list: a filter left on could hide a record of this work order and lead to a second
        // one.
        const QString section = EventFilterSection(kActivityListFilter);
        WriteIni(section, frmEventFilter::kUseFilter, QStringLiteral("0"), gUserIni);
        WriteIni(section, frmEventFilter::kEmployeeNo, QString(), gUserIni);
        WriteIni(section, frmEventFilter::kCompleteDate, QString(), gUserIni);
        WriteIni(section, frmEventFilter::kWorkOrder, QString(), gUserIni);
        WriteIni(section, frmEventFilter::kAllUsers, QStringLiteral("0"), gUserIni);
        if (refreshList) {
            ShowActivityFilterCaption();
            FillActivityList();
        }
        // A window not open yet opens here: its loading fills the list with
        // the filter just reset.
        if (!isLoaded())
            bringForward();

        // The search starts at row 1, below the heading. A record already made for this work order
        // is selected instead of being created again.
        const int found = flxList_->findRow(workReqNo, 1, kActivityWorkOrderCol, false, true);
        if (found >= 1) {
            flxList_->setTopRow(found);
            flxList_->select(found, 0);
            ActivityListSelection();
            bringForward();
            return;
        }

        beginNewRecord();

        clsWorkRequest wo;
        wo.WorkReqNo = workReqNo;
        wo.Hidden = 0;
        if (!wo.Load(true)) {
            // A record of no work order would carry nothing but the number.
            MsgBox(QStringLiteral("Work Order Number does not exist"), MsgButtons::Ok, MsgIcon::Information,
                   kProgramTitle);
            // beginNewRecord has left kEventNew behind; without this, an empty record would stay
            // open for entry.
            mode_ = kEventNone;
            bringForward();
            return;
        }
        // Built from the work order alone, unlike CreateEvent, which starts from the fields.
        // Nothing is typed yet, so values are assigned directly and not merely filled into gaps.
        auto record = std::make_unique<clsEvent>();
        clsEvent& r = *record;
        r.Action.clear();
        r.BuildingID = wo.BuildingID;
        r.Comments = newRecordComment();
        r.CasioString = r.Comments;
        r.CompleteDate.clear();
        r.TimeOnSite.clear();
        r.CompleteTime.clear();
        r.CostCenterID = wo.CostCenterID;
        r.Chargeable = wo.WorkType != kWarrantyWorkType;
        r.Description = wo.Description;
        r.EmployeeID = wo.AssignTo;
        r.VendorNo = wo.VendorNo;
        r.EquipmentID = wo.EquipmentID;
        // With the code cleared here, only the work type's default can make this record a UTL one.
        r.FailureCodeID.clear();
        r.FloorID = wo.FloorID;
        r.MajorlocID = wo.MajorlocID;
        r.minorlocid = wo.minorlocid;
        r.PartsCost = 0;
        r.PhysLocation = wo.Location;
        r.PriorityID = wo.Priority;
        r.RequestDate = wo.reqdatetime;
        r.RoomID = wo.RoomID;
        r.ScheduleDate.clear();
        r.Status = QStringLiteral("I");
        r.UtilityCodeID = wo.SystemId;
        r.WorkClassID = wo.SubSystemId;
        r.workgroupid = wo.workgroupid;
        r.WorkReqNo = workReqNo;
        r.WorkTypeID = wo.WorkType;
        r.Complete = 1;
        // Class code before work type, as in CreateEvent: the first source to fill a field keeps
        // it.
        applyClassCodeDefaults(r);
        applyWorkTypeDefaults(r);
        // Made current before the addition, so after a refusal the built record is still the
        // current one and mode_ remains kEventNew.
        currentEvent_ = std::move(record);

        // No workTimeFits check is needed, since the work time was cleared above.
        if (currentEvent_->Add(false)) {
            AddActivityListRow(*currentEvent_);
            shownEventId_ = currentEvent_->EventID;
            mode_ = kEventEdit;
            letEventsRun();
            ShowEventDetails(*currentEvent_);
            recordChanged_ = false;
            if (tabEvents_->tab() != kEventDetailsTab)
                tabEvents_->setTab(kEventDetailsTab);
            if (tabDetails_->tab() != kGeneralTab)
                tabDetails_->setTab(kGeneralTab);
            letEventsRun();
            // Cleared a second time, because switching tabs and running events may have raised
            // changes after the first.
            recordChanged_ = false;
            // Equipment is flagged for work that was recorded, not for an
            // attempt the database refused.
            if (isUtl(*currentEvent_))
                ApplyUtlRule();
        }
        // The window also comes forward when the record was refused.
        bringForward();
    } catch (const std::exception& e) {
        showError(e);
    }
}

void frmProcessWorkOrderData::CopyEvent() {
    try {
        if (!bypassConfirmations() && !yes(QStringLiteral("Do you wish to make a copy of the current record?"),
                                           QStringLiteral("Copy Event???"), MsgResult::No))
            return;
        // Changes the user lets go are not copied either.
        const bool dropped = recordChanged_;
        if (ConfirmDiscardChanges() != MsgResult::Yes)
            return;
        // The copy needs exactly one row: none and several each get a message of their own.
        const int selected = flxList_->selectedRows();
        if (selected == 0) {
            MsgBox(QStringLiteral("Please select an event to copy."), MsgButtons::Ok, MsgIcon::Information,
                   kProgramTitle);
            return;
        }
        if (selected > 1) {
            MsgBox(QStringLiteral("Please select one event at a time."), MsgButtons::Ok, MsgIcon::Information,
                   kProgramTitle);
            return;
        }
        const int row = flxList_->selectedRow(0);
        // Row, number and id are taken from the grid before events run, so a click waiting in the
        // queue cannot switch the copy to another record.
        const QString number = flxList_->textMatrix(row, kActivityWorkOrderCol);
        const int eventId = flxList_->textMatrix(row, kActivityIdCol).toInt();
        WaitCursor busy;
        letEventsRun();
        // The copy is made from what the fields show: they must show the
        // selected row's record.
        bool ready = true;
        // The record is read again in two cases: the fields show another record, or they still
        // hold edits the user has just dropped. Otherwise the fields already match the row.
        if (shownEventId_ != eventId || dropped) {
            recordChanged_ = false;
            if (std::unique_ptr<clsEvent> source = loadedEvent(eventId, true)) {
                currentEvent_ = std::move(source);
                shownEventId_ = eventId;
                ShowEventDetails(*currentEvent_);
                // Also takes mode_ out of kEventNew, so a refused copy leaves the source record
                // current in CreateEvent.
                mode_ = ModeByOwner(*currentEvent_);
                recordChanged_ = false;
            } else {
                ready = false;
            }
        }
        // A source that could not be read is never passed to CreateEvent, which would copy
        // whatever the fields happen to show. The copy gets a new comment and status "I", not
        // those of the source.
        if (!ready || !CreateEvent(false, number))
            MsgBox(QStringLiteral("Failed copying record."), MsgButtons::Ok, MsgIcon::Critical, kProgramTitle);
        busy.release();
        letEventsRun();
    } catch (const std::exception& e) {
        showError(e);
    }
}

void frmProcessWorkOrderData::ApplyUtlRule() {
    // Errors are handled here and go no further: the record has already been stored, and trouble
    // with the equipment or its note must not make the caller's save look failed.
    try {
        if (currentEvent_->EquipmentID.trimmed().isEmpty())
            return;
        clsEquipment equipment;
        equipment.EquipmentID = currentEvent_->EquipmentID;
        // A load of an item the site does not have also succeeds; only a
        // row read names the item's site.
        if (!equipment.Load(true) || equipment.MajorlocID.isEmpty() || equipment.UTL)
            return;
        equipment.UTL = true;
        // A note of a flag that was not stored would tell a story the
        // equipment does not.
        if (!equipment.Save(false))
            return;
        clsEmployee employee;
        employee.EmployeeID = currentEvent_->EmployeeID;
        employee.Load(false);
        std::unique_ptr<clsNote> note = gFacade->getNote();
        // The note hangs on the equipment, not on the activity record, and takes its date and
        // employee from the current record.
        note->EquipmentID = equipment.EquipmentID;
        note->Description = QStringLiteral("Unable to locate equipment. UTL flag set on ") +
                            currentEvent_->CompleteDate + QStringLiteral(" by ") + employee.LastName.trimmed() +
                            QStringLiteral(", ") + employee.FirstName.trimmed();
        note->Add(false);
    } catch (const std::exception& e) {
        showError(e);
    }
}

// ---- opening and moving ----

void frmProcessWorkOrderData::OpenEvent(int eventId, bool reload) {
    // Events run while a record is being opened, so another open can arrive in the middle of this
    // one. It is ignored, because both would write the same fields and members.
    if (openGuard_)
        return;
    // Opening the record already shown only brings its tabs forward and touches no field, so an
    // unsaved edit stays and no question is needed.
    if ((shownEventId_ != eventId || reload) && ConfirmDiscardChanges() != MsgResult::Yes)
        return;
    auto showDetails = [this] {
        if (tabEvents_->tab() != kEventDetailsTab)
            tabEvents_->setTab(kEventDetailsTab);
        if (tabDetails_->tab() != kGeneralTab)
            tabDetails_->setTab(kGeneralTab);
    };
    // Restores the flag on each return and on an exception; left set, it would block every later
    // open.
    QScopedValueRollback guard(openGuard_, true);
    try {
        WaitCursor busy;
        if (shownEventId_ == eventId && !reload) {
            showDetails();
            return;
        }
        shownEventId_ = eventId;
        // Without a mode while the fields are cleared and refilled, the record being replaced
        // cannot be edited or saved in between.
        mode_ = kEventNone;
        ClearEventDetails();
        letEventsRun();
        std::unique_ptr<clsEvent> record = loadedEvent(eventId, true);
        if (!record) {
            // Nothing is shown: the next open reads again.
            shownEventId_ = -1;
            currentEvent_ = std::make_unique<clsEvent>();
            recordChanged_ = false;
            return;
        }
        // Replaced only after a successful load, then shown, and given its mode last, once the
        // change flag is clear.
        currentEvent_ = std::move(record);
        showDetails();
        ShowEventDetails(*currentEvent_);
        recordChanged_ = false;
        mode_ = ModeByOwner(*currentEvent_);
        UpdatePartButtons();
    } catch (const std::exception& e) {
        showError(e);
    }
}

void frmProcessWorkOrderData::MoveToNextEvent() { moveToRow(+1); }

void frmProcessWorkOrderData::MoveToPreviousEvent() { moveToRow(-1); }

void frmProcessWorkOrderData::moveToRow(int step) {
    // The row count includes the heading, so fewer than 2 means an empty list. With no row or
    // several selected there is no place to move from.
    if (flxList_->rows() < 2 || flxList_->selectedRows() != 1)
        return;
    const int row = flxList_->selectedRow(0);
    // With rows() at 4 the records are rows 1 to 3: Next stops at row 3, Previous at row 1.
    if (step > 0 && row >= flxList_->rows() - 1) {
        MsgBox(QStringLiteral("You are currently at the last record."), MsgButtons::Ok, MsgIcon::None, kProgramTitle);
        return;
    }
    if (step < 0 && row <= 1) {
        MsgBox(QStringLiteral("You are currently at the first record."), MsgButtons::Ok, MsgIcon::None, kProgramTitle);
        return;
    }
    // Asked only after both ends have been checked, so nobody is asked to drop an edit for a move
    // that cannot take place.
    if (ConfirmDiscardChanges() != MsgResult::Yes)
        return;
    recordChanged_ = false;
    const int next = row + step;
    flxList_->select(next, 0);
    if (!flxList_->rowIsVisible(next))
        flxList_->setTopRow(next);
    letEventsRun();
    // The id comes from the newly selected row. Setting it before the load tells handlers that run
    // meanwhile which record is on its way.
    shownEventId_ = flxList_->textMatrix(next, kActivityIdCol).toInt();
    letEventsRun();
    std::unique_ptr<clsEvent> record = loadedEvent(shownEventId_, true);
    if (!record) {
        // With -1 no record counts as shown, so opening this row later reads it again.
        shownEventId_ = -1;
        currentEvent_ = std::make_unique<clsEvent>();
        mode_ = kEventNone;
        return;
    }
    currentEvent_ = std::move(record);
    ShowEventDetails(*currentEvent_);
    letEventsRun();
    // The mode follows the fields here too, and UpdatePartButtons comes after both.
    mode_ = ModeByOwner(*currentEvent_);
    letEventsRun();
    UpdatePartButtons();
    letEventsRun();
}

// ---- saving and validating ----

bool frmProcessWorkOrderData::SaveEvent() {
    // A mistyped work date would go out as no date.
    if ((mode_ == kEventEdit || mode_ == kEventNew) && recordChanged_ && !TypedDatesValid({txtWorkDate_}))
        return false;
    // True means that nothing is left to save, so an unchanged or read-only record also succeeds
    // without a write. Callers may go on after true and must stop after false.
    if (mode_ == kEventEdit && recordChanged_) {
        WaitCursor busy;
        const bool saved = UpdateEvent();
        busy.release();
        if (!saved)
            return false;
        // Read back, so that the fields show what the database stored and not just what was typed.
        currentEvent_->Load(true);
        ShowEventDetails(*currentEvent_);
    }
    if (mode_ == kEventNew && recordChanged_) {
        WaitCursor busy;
        // Asks for the work order number, then adds the record. On success CreateEvent leaves
        // mode_ at kEventEdit, so the next save updates the record instead of adding another.
        const bool created = CreateEvent(true, QString());
        busy.release();
        if (!created) {
            // The typed record stays on screen to be saved again, whatever
            // the number given.
            mode_ = kEventNew;
            return false;
        }
        currentEvent_->Load(true);
        ShowEventDetails(*currentEvent_);
    }
    return true;
}

bool frmProcessWorkOrderData::UpdateEvent() {
    // The fields overwrite the current record before the checks; after a refusal they remain on
    // screen and recordChanged_ stays set, so the save can be repeated.
    ReadEventDetails(*currentEvent_);
    if (!workTimeFits(*currentEvent_))
        return false;
    // A refused save says why, except in the middle of Validate All, which
    // goes on to the next record.
    const bool saved = currentEvent_->Save(!busy_);
    if (saved) {
        letEventsRun();
        // Cleared only after a successful save; otherwise a later command would drop the edit
        // without asking.
        recordChanged_ = false;
        if (isUtl(*currentEvent_))
            ApplyUtlRule();
    }
    // Runs after a refusal as well, so the list shows the status the record holds now.
    showStatusInList();
    return saved;
}

void frmProcessWorkOrderData::showStatusInList() {
    const int row = selectedActivityRow();
    // A row below 1 is the heading or no selection, and nothing is written then.
    if (row >= 1)
        flxList_->setTextMatrix(row, kActivityStatusCol, currentEvent_->Status);
    ActivityListSelection();
}

bool frmProcessWorkOrderData::ValidateEvent(int eventId, bool loadFirst, bool single) {
    try {
        // The two date checks apply to the record on screen. In a run over the whole list the
        // fields still show the previous record at this point, so they say nothing about the one
        // to be checked.
        if (single && !TypedDatesValid({txtWorkDate_}))
            return false;
        if (single && !txtWorkDate_->hasDate()) {
            MsgBox(QStringLiteral("Work Date is not valid.  Please select a valid work date."), MsgButtons::Ok,
                   MsgIcon::Critical, QStringLiteral("Invalid complete date"));
            return false;
        }
        // Makes SaveEvent take its update path, so pending edits are stored before the check or
        // before another record replaces them.
        mode_ = kEventEdit;
        // The check writes the fields as well: what could not be saved is
        // not checked.
        if (!SaveEvent())
            return false;
        // In a run over the list each record is loaded here; its load errors are then not shown,
        // as single is false.
        if (loadFirst) {
            std::unique_ptr<clsEvent> record = loadedEvent(eventId, single);
            if (!record)
                return false;
            currentEvent_ = std::move(record);
            shownEventId_ = eventId;
            ShowEventDetails(*currentEvent_);
        }
        // Gaps are filled on screen first, then read into the record and saved, so that the check
        // works on the completed values.
        FillEventFromWorkOrder();
        FillCodesFromWorkType();
        ReadEventDetails(*currentEvent_);
        // The time limit is tested again because SaveEvent looks at it only when something has
        // changed; an unchanged record would pass it untested.
        if (!SaveEvent() || !workTimeFits(*currentEvent_))
            return false;
        currentEvent_->ShowError = single ? QStringLiteral("Y") : QStringLiteral("N");
        // The result says whether the check was carried out, not whether the record passed; that
        // is in Status.
        const bool ran = currentEvent_->Check(single);
        if (single) {
            // Marks the two writes below as loading, so that showing the outcome does not count as
            // an edit.
            QScopedValueRollback loading(loadingRecord_, true);
            txtComments_->setPlainText(currentEvent_->Comments);
            chkValid_->setChecked(currentEvent_->Status == QLatin1String("V"));
        }
        showStatusInList();
        // Takes its colour from the check box, so it has to come after the box is set.
        ShowValidColour();
        return ran;
    } catch (const std::exception& e) {
        {
            QScopedValueRollback loading(loadingRecord_, true);
            // The error text takes the place of the comment on screen and the box is cleared, so
            // the record does not look valid after a failed check.
            txtComments_->setPlainText(ErrorText(e));
            chkValid_->setChecked(false);
        }
        showError(e);
        return false;
    }
}

void frmProcessWorkOrderData::ShowValidColour() {
    // Works on a copy of the palette and replaces only the text colour.
    QPalette palette = txtComments_->palette();
    palette.setColor(QPalette::Text, OleColorToQColor(chkValid_->isChecked() ? kValidColour : kInvalidColour, palette));
    txtComments_->setPalette(palette);
}

void frmProcessWorkOrderData::ValidateAllEvents() {
    if (ConfirmDiscardChanges() != MsgResult::Yes)
        return;
    // Held in an optional so that the wait cursor can be dropped and set again between records,
    // while the user may click the cancel panel.
    std::optional<WaitCursor> busy(std::in_place);
    letEventsRun();
    resetDetail();
    // While this is set, UpdateEvent saves without showing its errors, which would otherwise halt
    // the run at each refused record.
    busy_ = true;
    cancelValidateAll_ = false;
    // Events run between records, so the tabs are locked to keep the user from editing or opening
    // a record in the meantime.
    tabEvents_->setEnabled(false);
    pnlValidateAll_->show();
    pnlValidateAll_->raise();
    letEventsRun();

    // Another user's record is theirs to check: a save or check of it
    // would only be refused.
    const QString login = gFacade->getUserName();
    const QString administrator = EventAdministratorLogin();
    int othersRecords = 0;
    // The count is taken once. The loop changes cells but no rows; the list is filled again only
    // after it has ended.
    const int rows = flxList_->rows();
    for (int i = 1; i < rows; ++i) {
        if (!flxList_->rowIsVisible(i))
            flxList_->setTopRow(i);
        flxList_->setRow(i);
        if (EventOwnerMayEdit(flxList_->textMatrix(i, kActivityOwnerCol), login, administrator)) {
            // Each record on its own: a fill-in of the previous one that
            // could not be saved is not written into this one.
            recordChanged_ = false;
            // A failure is not counted and does not stop the run; the next row is tried in any
            // case.
            ValidateEvent(flxList_->textMatrix(i, kActivityIdCol).toInt(), true, false);
        } else {
            ++othersRecords;
        }
        // A click on the cancel panel arrives here, between two records.
        busy.reset();
        letEventsRun();
        // The cancel flag is looked at only here, so the record in progress is always finished
        // first.
        if (cancelValidateAll_)
            break;
        busy.emplace();
        letEventsRun();
    }

    tabEvents_->setEnabled(true);
    pnlValidateAll_->hide();
    // Back to normal before the list is refilled, so later saves show their errors again.
    busy_ = false;
    busy.reset();
    letEventsRun();
    FillActivityList();
    // After a cancel, only the other users' records reached so far are counted.
    if (othersRecords > 0)
        MsgBox(othersRecords == 1
                   ? QStringLiteral("1 record was left as it is: it belongs to another user.")
                   : QStringLiteral("%1 records were left as they are: they belong to other users.").arg(othersRecords),
               MsgButtons::Ok, MsgIcon::Information, kProgramTitle);
}

// ---- deleting, recalling, taking over, committing ----

bool frmProcessWorkOrderData::DeleteEvent(int eventId, bool loadFirst) {
    if (ConfirmDiscardChanges() != MsgResult::Yes)
        return false;
    // The user has let the edit go, so it is forgotten even if the deletion itself is then
    // declined.
    recordChanged_ = false;
    if (!bypassConfirmations() && !yes(QStringLiteral("Do you wish to delete the current record?"),
                                       QStringLiteral("Delete Record???"), MsgResult::No))
        return false;
    WaitCursor busy;
    letEventsRun();
    // Without loadFirst the current record is deleted and eventId plays no part.
    if (loadFirst) {
        std::unique_ptr<clsEvent> record = loadedEvent(eventId, true);
        if (!record)
            return false;
        currentEvent_ = std::move(record);
        // The fields may still show another record: opening that one must
        // read it again.
        shownEventId_ = -1;
    }
    const bool deleted = currentEvent_->Delete(true);
    // Set whether or not the deletion succeeded, so the fields cannot be saved afterwards. The
    // list is left to the caller, who learns the outcome from the result.
    mode_ = kEventNone;
    busy.release();
    letEventsRun();
    return deleted;
}

void frmProcessWorkOrderData::RecallEvents() {
    try {
        if (ConfirmDiscardChanges() != MsgResult::Yes)
            return;
        if (!bypassConfirmations() &&
            !yes(QStringLiteral("This action will recall all uncommitted events by setting") +
                     QStringLiteral(" their status to 'Invalid'.  ") + QStringLiteral("Do you wish to continue?"),
                 QStringLiteral("Recall Events?        "), MsgResult::Yes))
            return;
        WaitCursor busy;
        letEventsRun();
        // The screen is emptied before the recall, since the recall may change the very record it
        // shows.
        ClearEventDetails();
        shownEventId_ = -1;
        currentEvent_ = std::make_unique<clsEvent>();
        mode_ = kEventNone;
        recordChanged_ = false;
        letEventsRun();
        // The list is read again only if the recall succeeded; otherwise it stays as it was.
        if (gFacade->RecallAllEventData())
            FillActivityList();
        busy.release();
        letEventsRun();
    } catch (const std::exception& e) {
        showError(e);
    }
}

bool frmProcessWorkOrderData::TakeEventOwnership(int eventId) {
    try {
        if (ConfirmDiscardChanges() != MsgResult::Yes)
            return false;
        const QString login = gFacade->getUserName();
        if (!bypassConfirmations() &&
            !yes(QStringLiteral("This action will set the owner of the current record to ") + login +
                     QStringLiteral("\r\n") + QStringLiteral("Do you wish to proceed?"),
                 QStringLiteral("Take Ownership"), MsgResult::Yes))
            return false;
        WaitCursor busy;
        letEventsRun();
        const bool taken = gFacade->TakeOwnership(eventId, true);
        // The copy in memory has to follow the database, because ModeByOwner compares this user
        // name. Another record that happens to be current is left alone.
        if (taken && currentEvent_->EventID == eventId)
            currentEvent_->LastUpdateUser = login;
        busy.release();
        letEventsRun();
        return taken;
    } catch (const std::exception& e) {
        showError(e);
        return false;
    }
}

bool frmProcessWorkOrderData::CommitTickedEvents() {
    try {
        WaitCursor busy;
        letEventsRun();
        // Collects the work orders of refused records, so that one message at the end replaces one
        // for each record.
        QStringList passedOver;
        const int rows = flxCommit_->rows();
        for (int r = 1; r < rows; ++r) {
            if (!flxCommit_->cellChecked(r, kCommitTickCol))
                continue;
            // A new object for each row, so nothing carries over from the record before.
            clsEvent record;
            record.EventID = flxCommit_->textMatrix(r, kCommitIdCol).toInt();
            // The record is read afresh and moved only if that worked. A failure of either step is
            // noted and the loop goes on with the next ticked row.
            if (!record.Load(false) || !record.SaveToHistory(false))
                passedOver << flxCommit_->textMatrix(r, kCommitWorkOrderCol);
        }
        busy.release();
        letEventsRun();
        if (!passedOver.isEmpty()) {
            QStringList workOrders;
            for (const QString& number : std::as_const(passedOver)) {
                const QString shown = number.trimmed().isEmpty() ? QStringLiteral("(none)") : number.trimmed();
                // Several records may belong to one work order, which is named once: refused rows
                // with "100", "100" and a blank number give "3 records" and "Work orders: 100,
                // (none)."
                if (!workOrders.contains(shown))
                    workOrders << shown;
            }
            const int n = int(passedOver.size());
            MsgBox((n == 1 ? QStringLiteral("1 record was not committed and stays in the list. ")
                           : QStringLiteral("%1 records were not committed and stay in the list. ").arg(n)) +
                       (workOrders.size() == 1 ? QStringLiteral("Work order: ") : QStringLiteral("Work orders: ")) +
                       workOrders.join(QStringLiteral(", ")) + QLatin1Char('.'),
                   MsgButtons::Ok, MsgIcon::Information, kProgramTitle);
        }
        // Also true when some records were passed over; the message has told the user. False means
        // an exception, after which the remaining rows were not tried.
        return true;
    } catch (const std::exception& e) {
        showError(e);
        return false;
    }
}

} // namespace tandrel
