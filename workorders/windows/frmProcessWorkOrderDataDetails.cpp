// The Details tab of the Work Activity screen: the record in the fields and
// back, the fields' reactions, the fill-ins from the work order, the
// equipment's class code and the work type, the parts grid's buttons and the
// enabling timer.

#include "frmProcessWorkOrderData.h"
#include "frmProcessWorkOrderDataParts.h"
#include "workorders/clsEvent.h"
#include "workorders/clsPartsUsed.h"
#include "workorders/clsWorkRequest.h"

#include "common/clsTandrel.h"
#include "common/widgets/CodeCombo.h"
#include "common/widgets/DataGrid.h"
#include "common/widgets/DateEdit.h"
#include "common/widgets/FieldEdit.h"
#include "common/widgets/frmPickList.h"
#include "common/widgets/KeyedToolBar.h"
#include "common/widgets/modForms.h"
#include "common/widgets/modWindows.h"
#include "common/widgets/NumberEdit.h"
#include "common/widgets/StateTimer.h"
#include "common/widgets/TabStrip.h"
#include "common/widgets/TimePicker.h"
#include "equipment/clsClassCode.h"
#include "equipment/clsEquipment.h"
#include "reference/clsEmployee.h"
#include "reference/clsWorkType.h"
#include "reports/clsSignature.h"

#include <cmath>
#include <exception>
#include <QApplication>
#include <QCheckBox>
#include <QCoreApplication>
#include <QDate>
#include <QEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QTime>
#include <QToolButton>

namespace tandrel {

namespace {

const QString kNoEquipment = QStringLiteral("Unknown or Unspecified Equipment");
const QString kDateCreated = QStringLiteral("Date Created:  ");
const QString kRequestedBy = QStringLiteral("Requested By:  ");
const QString kModified = QStringLiteral("Record has been modified.  Please validate.");
const QString kSaveFirst = QStringLiteral("You must save your changes before continuing.");
const QString kMediumTime = QStringLiteral("hh:mm AP");
// The vendor, work type and assignee codes are singled out by name because each has a reaction the
// other pairs lack: the vendor keeps text that matches no row, the work type governs the problem
// field, and the assignee can bring a work group.
const QString kVendorCode = QStringLiteral("txtVendorNo");
const QString kWorkTypeCode = QStringLiteral("txtWorkTypeID");
const QString kEmployeeCode = QStringLiteral("txtAssignToID");

// The parts grid: the hidden id of the parts-used record.
constexpr int kPartUsedCol = 0;

// A time of day as the records hold it ("08:30 PM", "08:30:00 PM") or as
// the database writes it ("20:30:00"); invalid for anything else.
QTime parseTime(const QString& text) {
    // The formats are tried in order and the first that fits the whole text wins: "20:30:00" fails
    // the AM/PM forms and is read by HH:mm:ss, while "08:30 PM" matches at once and gives 20:30.
    const QString t = text.trimmed();
    for (const char* format : {"hh:mm AP", "h:mm AP", "hh:mm:ss AP", "h:mm:ss AP", "HH:mm:ss", "HH:mm", "H:mm"}) {
        const QTime time = QTime::fromString(t, QLatin1String(format));
        if (time.isValid())
            return time;
    }
    // A default QTime is invalid, which ShowEventDetails tests to fall back on another time.
    return {};
}

// A whole number of minutes as stored ("90"); nothing for other texts.
std::optional<qint64> minutesOf(const QString& text) {
    bool ok = false;
    // The text is read as a floating number, so "90.4" still counts and is rounded to 90. Texts
    // such as "inf" and "nan" also convert, and the isfinite test keeps them from the integer
    // cast, where the result would be undefined.
    const double value = text.trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(value))
        return std::nullopt;
    return qint64(std::nearbyint(value));
}

} // namespace

// ---- building ----

QLineEdit* frmProcessWorkOrderData::codeField(const QString& codeName) const {
    // Gives null for a name that fields_ lacks or whose widget is no line edit. The callers here
    // use the result untested, so each code in the pair table needs its line edit in fields_
    // before they run.
    return qobject_cast<QLineEdit*>(fields_.value(codeName));
}

// The pair table links the two names, so a code outside it gives null. A new pair has to be added
// to the table and to fields_ for the reactions below to reach it.
CodeCombo* frmProcessWorkOrderData::comboOfCode(const QString& codeName) const {
    for (const WorkActivityCodePair& p : WorkActivityCodePairs())
        if (codeName == QLatin1String(p.code))
            return qobject_cast<CodeCombo*>(fields_.value(QLatin1String(p.combo)));
    return nullptr;
}

// Handles the pending events on the spot, so slots and timers can run in the middle of the calling
// method. A caller has to have its guard flags set before this and must expect state to change
// across it.
void frmProcessWorkOrderData::letEventsRun() { QCoreApplication::processEvents(); }

void frmProcessWorkOrderData::showDetailsSubTab(int subTab) {
    if (tabDetails_->tab() != subTab)
        tabDetails_->setTab(subTab);
}

// Needs the widgets to be in fields_ already. Most handlers run inside RunGuarded, since an
// exception must not leave a Qt slot.
void frmProcessWorkOrderData::connectDetailFields() {
    for (const WorkActivityCodePair& p : WorkActivityCodePairs()) {
        const QString code = QLatin1String(p.code);
        // The cast is unchecked: a code field of another class than FieldEdit would make the
        // connection below undefined behaviour.
        auto* field = static_cast<FieldEdit*>(codeField(code));
        CodeCombo* combo = comboOfCode(code);
        combo->setColumnWidths(QStringLiteral("10;50"));
        // The name is captured by value because the loop's variable is gone by the time the signal
        // arrives.
        connect(field, &FieldEdit::changed, this, [this, code] { codeChanged(code); });
        connect(combo, &CodeCombo::picked, this, [this, code] { RunGuarded([&] { comboChosen(code, false); }); });
        // The vendor combo gets no leaving reaction, so a vendor text without a row in the list is
        // not emptied when the focus moves on.
        if (code != kVendorCode) {
            connect(combo, &CodeCombo::focusLost, this, [this, code] { RunGuarded([&] { comboChosen(code, true); }); });
            // An event filter sees the events of its own object alone, so it sits on the widget
            // that takes the focus and not on the combo around it.
            combo->focusTarget()->installEventFilter(this);
        }
    }
    connect(comboOfCode(kWorkTypeCode), &CodeCombo::enterPressed, this,
            [this] { RunGuarded([this] { FillCodesFromWorkType(); }); });

    // The work order number and the equipment id keep their labels; a
    // failure there is said and marks nothing.
    connect(txtWorkOrderNo_, &FieldEdit::changed, this, [this] {
        RunGuarded([this] {
            WorkOrderNumberChanged();
            MarkEventModified();
        });
    });
    connect(txtEquipmentID_, &FieldEdit::changed, this, [this] {
        RunGuarded([this] {
            EquipmentIdChanged();
            MarkEventModified();
        });
    });
    for (FieldEdit* edit : {txtBuildingID_, txtFloorID_, txtRoomID_, txtPhyslocation_})
        connect(edit, &FieldEdit::changed, this, [this] { MarkEventModified(); });
    for (QPlainTextEdit* text : {txtProblem_, txtAction_})
        connect(text, &QPlainTextEdit::textChanged, this, [this] { MarkEventModified(); });
    connect(txtWorkDate_, &DateEdit::changed, this, [this] { MarkEventModified(); });
    connect(txtTimeOnSite_, &TimePicker::changed, this, [this] { MarkEventModified(); });
    connect(txtWorktime_, &NumberEdit::changed, this, [this] { MarkEventModified(); });
    connect(txtWorkTimeMin_, &NumberEdit::changed, this, [this] { MarkEventModified(); });
    // The clicked signal comes from the user's action and not from setChecked, so filling or
    // clearing the boxes in code does not come through here.
    connect(chkComplete_, &QCheckBox::clicked, this, [this] { MarkEventModified(); });
    // A changed charge is a change of the record like any other: without the
    // mark it would go unsaved when the user leaves.
    connect(chkChargeable_, &QCheckBox::clicked, this, [this] { MarkEventModified(); });
    chkValid_->setFocusPolicy(Qt::NoFocus);

    connect(qobject_cast<QPushButton*>(fields_.value(QStringLiteral("cmdSrchWorkOrder"))), &QPushButton::clicked, this,
            [this] { RunGuarded([this] { cmdSrchWorkOrder_Click(); }); });
    connect(qobject_cast<QPushButton*>(fields_.value(QStringLiteral("icmdSrchEquipment"))), &QPushButton::clicked, this,
            [this] { RunGuarded([this] { icmdSrchEquipment_Click(); }); });
    connect(qobject_cast<QPushButton*>(fields_.value(QStringLiteral("cmdAddPart"))), &QPushButton::clicked, this,
            [this] { RunGuarded([this] { cmdAddPart_Click(); }); });
    connect(qobject_cast<QPushButton*>(fields_.value(QStringLiteral("cmdEditPart"))), &QPushButton::clicked, this,
            [this] { RunGuarded([this] { cmdEditPart_Click(); }); });
    connect(qobject_cast<QPushButton*>(fields_.value(QStringLiteral("cmdDeletePart"))), &QPushButton::clicked, this,
            [this] { RunGuarded([this] { cmdDeletePart_Click(); }); });
    connect(flxParts_, &DataGrid::rowColChange, this, [this] { RunGuarded([this] { UpdatePartButtons(); }); });

    // Focus brings the sub-tab of a field forward; Enter and leaving the
    // work order number and the equipment id fill in.
    const QList<QWidget*> general{txtWorkOrderNo_,
                                  txtEquipmentID_,
                                  txtProblem_,
                                  txtAction_,
                                  txtComments_,
                                  txtWorkDate_,
                                  txtTimeOnSite_,
                                  txtWorktime_,
                                  txtWorkTimeMin_,
                                  chkComplete_,
                                  chkValid_,
                                  fields_.value(QStringLiteral("cmdSrchWorkOrder")),
                                  fields_.value(QStringLiteral("icmdSrchEquipment"))};
    for (QWidget* w : general)
        w->installEventFilter(this);
    // The casts give the list one element type; the pointers are of different classes and the loop
    // could not deduce it otherwise.
    for (QWidget* w : {static_cast<QWidget*>(txtBuildingID_), static_cast<QWidget*>(txtFloorID_),
                       static_cast<QWidget*>(txtRoomID_), static_cast<QWidget*>(txtPhyslocation_),
                       static_cast<QWidget*>(txtInputString_), static_cast<QWidget*>(flxParts_)})
        w->installEventFilter(this);
    // The grid's first child widget is watched besides the grid, because the focus may land on it.
    // The grid must have such a child by now, as the result is used untested.
    flxParts_->findChild<QWidget*>()->installEventFilter(this);
}

// Runs before the widget handles the event and returns false on each path, so the widget still
// gets the key or the focus change.
bool frmProcessWorkOrderData::detailFieldEvent(QObject* watched, QEvent* event) {
    auto* widget = qobject_cast<QWidget*>(watched);
    if (!widget)
        return false;
    if (event->type() == QEvent::FocusIn) {
        // Sub-tab 1 holds the location fields, the input string and the grid with its inner
        // widgets; whatever else is watched, the code combos included, counts as sub-tab 0. A
        // field moved to the other sub-tab has to be moved here too, or focusing it would flip the
        // tabs away from it.
        const bool partsTab = widget == txtBuildingID_ || widget == txtFloorID_ || widget == txtRoomID_ ||
                              widget == txtPhyslocation_ || widget == txtInputString_ || widget == flxParts_ ||
                              flxParts_->isAncestorOf(widget);
        const bool select = widget == txtProblem_ || widget == txtAction_ || widget == txtComments_ ||
                            widget == txtPhyslocation_ || widget == txtInputString_;
        RunGuarded([&] {
            showDetailsSubTab(partsTab ? 1 : 0);
            if (select)
                SelectAllText(widget);
        });
    } else if (event->type() == QEvent::FocusOut && widget == txtWorkOrderNo_) {
        // Leaving the number applies the work type rule again, which for a type that locks the
        // problem also rereads the work order's labels and problem text.
        RunGuarded([this] { ApplyWorkTypeRule(); });
    } else if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        // Qt reports the main Enter key as Key_Return and the keypad's as Key_Enter, so both are
        // tested.
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            if (widget == txtWorkOrderNo_)
                RunGuarded([this] { FillEventFromWorkOrder(); });
            else if (widget == txtEquipmentID_)
                RunGuarded([this] { FillCodesFromClassCode(); });
        }
    }
    return false;
}

void frmProcessWorkOrderData::buildStateTimer() {
    tmrEvent_ = new StateTimer(this, QStringLiteral("tmrEvent"), 250);
    // The governed detail controls, in the order the table sets them.
    QList<QPointer<QWidget>> detail{fields_.value(QStringLiteral("cmdSrchWorkOrder")),
                                    fields_.value(QStringLiteral("icmdSrchEquipment"))};
    // Adds the code field and its combo together, so that both halves of a pair are enabled and
    // disabled alike.
    auto pair = [&](const char* code) { detail << codeField(QLatin1String(code)) << comboOfCode(QLatin1String(code)); };
    pair("txtPriorityID");
    pair("txtMinorLocID");
    pair("txtCostCenterID");
    detail << txtEquipmentID_;
    pair("txtWorkTypeID");
    detail << txtWorkOrderNo_ << txtWorkDate_ << txtWorktime_ << txtWorkTimeMin_;
    for (const char* code :
         {"txtAssignToID", "txtVendorNo", "txtFailureID", "txtWorkGroupID", "txtUtilityCodeID", "txtWorkClassID"})
        pair(code);
    detail << txtProblem_ << txtAction_ << chkComplete_ << txtComments_ << txtBuildingID_ << txtFloorID_ << txtRoomID_
           << txtPhyslocation_ << chkChargeable_;

    KeyedToolBar* bar = toolbars_[kEventDetailsTab];
    // The lists hold QPointers, which turn null when a widget is destroyed instead of dangling
    // while the timer goes on.
    auto button = [bar](const char* key) { return QList<QPointer<QWidget>>{bar->button(QLatin1String(key))}; };
    // The arguments stand in the order none, new, edit, read-only. The detail row (off, on, on,
    // off) therefore opens the fields for a new or edited record and closes them without a record
    // or for a read-only one.
    auto modes = [](ControlState none, ControlState added, ControlState editing, ControlState readOnly) {
        return QMap<int, ControlState>{
            {kEventNone, none}, {kEventNew, added}, {kEventEdit, editing}, {kEventReadOnly, readOnly}};
    };
    const ControlState on = kEnable;
    const ControlState off = kDisable;
    tmrEvent_->setModeRules({
        {detail, modes(off, on, on, off)},
        {button("new"), modes(on, off, on, on)},
        {button("save"), modes(off, off, off, off)},
        {button("delete"), modes(off, off, on, off)},
        {button("refresh"), modes(off, off, on, on)},
        {button("validate"), modes(off, on, on, off)},
        {button("signature"), modes(off, on, on, on)},
        {button("take_ownership"), modes(off, off, off, on)},
        {button("previous"), modes(off, on, on, on)},
        {button("next"), modes(off, on, on, on)},
    });
    // Save is off in each mode of the table above, so it depends on this table, and with it on
    // recordChanged_, to become available.
    tmrEvent_->setChangedRules({
        {button("save"), on, off, {}},
        {button("take_ownership"), off, off, {{kEventReadOnly, on}}},
        {button("delete"), off, off, {{kEventEdit, on}}},
        {button("new"), off, on, {{kEventNew, kKeep}, {kEventReadOnly, kKeep}}},
    });
    // The timer asks for the mode and the change flag through these functions, so code that sets
    // mode_ or recordChanged_ need not touch the buttons itself.
    tmrEvent_->setSource([this] { return mode_; }, [this] { return recordChanged_; });
    tmrEvent_->setLetEventsRun(true);
    // The first tick applies the no-record column; the changed table first
    // when the flag is first set.
    tmrEvent_->reset(kEventEdit, false);
}

// ---- showing and reading a record ----

void frmProcessWorkOrderData::ShowEventDetails(clsEvent& record) {
    // Held until the method ends, so that neither the fields' change signals nor the fill-ins
    // further down mark the record as modified: MarkEventModified returns at once while it is set.
    // The rollback restores the old value even when a load throws.
    QScopedValueRollback loading(loadingRecord_, true);
    letEventsRun();
    txtWorkOrderNo_->setText(record.WorkReqNo);
    txtEquipmentID_->setText(record.EquipmentID);
    // codeChanged is called outright, so the combo follows without relying on the field's signal.
    // When the signal has already done the work, the second call finds field and combo equal and
    // returns.
    auto setCode = [this](const char* name, const QString& value) {
        const QString code = QLatin1String(name);
        codeField(code)->setText(value);
        codeChanged(code);
    };
    setCode("txtWorkTypeID", record.WorkTypeID);
    setCode("txtPriorityID", record.PriorityID);
    setCode("txtMinorLocID", record.minorlocid);
    setCode("txtCostCenterID", record.CostCenterID);

    // The stored time comes first, then the default time if its setting is "1", and 23:59 when
    // neither can be read. Midnight is not used as the fallback because ReadEventDetails takes it
    // to mean no time.
    QTime time = parseTime(record.TimeOnSite);
    if (!time.isValid() && useDefaultTimeOnSite_ == QLatin1String("1"))
        time = parseTime(defaultTimeOnSite_);
    txtTimeOnSite_->setTime(time.isValid() ? time : QTime(23, 59));
    txtWorkDate_->setText(record.CompleteDate);
    // Shown in whole 32-bit numbers, so that a long work time shows as it is
    // rather than overflowing.
    if (const std::optional<qint64> minutes = minutesOf(record.CompleteTime)) {
        // The stored minutes are split into hours and a remainder: 135 shows as 2 and 15, and
        // ReadEventDetails puts them together again as 2 * 60 + 15.
        txtWorktime_->setValue(double(*minutes / 60));
        txtWorkTimeMin_->setValue(double(*minutes % 60));
    } else {
        txtWorktime_->setValue(0);
        txtWorkTimeMin_->setValue(0);
    }
    setCode("txtWorkGroupID", record.workgroupid);
    setCode("txtAssignToID", record.EmployeeID);
    setCode("txtVendorNo", record.VendorNo);
    setCode("txtFailureID", record.FailureCodeID);
    setCode("txtWorkClassID", record.WorkClassID);
    setCode("txtUtilityCodeID", record.UtilityCodeID);
    txtProblem_->setPlainText(record.Description);
    txtAction_->setPlainText(record.Action);
    chkValid_->setChecked(record.Status == QLatin1String("V"));
    chkComplete_->setChecked(record.Complete != 0);
    chkChargeable_->setChecked(record.Chargeable);
    txtPhyslocation_->setText(record.PhysLocation);
    txtBuildingID_->setText(record.BuildingID);
    txtFloorID_->setText(record.FloorID);
    txtRoomID_->setText(record.RoomID);
    txtInputString_->setText(record.CasioString);
    txtComments_->setPlainText(record.Comments);
    // The signature is read when its toolbar button stands at 1; otherwise the picture is cleared
    // so that the one of the record shown before does not stay.
    if (toolbars_[kEventDetailsTab]->value(QStringLiteral("signature")) == 1)
        ShowEventSignature(record.EventID);
    else
        imgSig_->clear();
    // The fill-ins run after the record's own values are in, because they fill what is still open.
    // Their order is a ranking: what the work order supplies goes in first, then the equipment's
    // class code, then the defaults of the work type.
    FillEventFromWorkOrder();
    FillCodesFromClassCode();
    FillCodesFromWorkType();
    FillPartsGrid(record);
    // This has to be lowered before ApplyWorkTypeRule below, which does nothing while it is set
    // and would leave the problem field locked or open as it was for the former record.
    clearingFields_ = false;
    ShowValidColour();
    CloseDescriptionDropDowns();
    ApplyWorkTypeRule();
    letEventsRun();
}

// Status, CasioString and Comments are not taken from the fields; the record keeps its own values
// for them. The status changes in MarkEventModified instead.
void frmProcessWorkOrderData::ReadEventDetails(clsEvent& record) {
    record.PriorityID = codeField(QStringLiteral("txtPriorityID"))->text();
    record.minorlocid = codeField(QStringLiteral("txtMinorLocID"))->text();
    record.CostCenterID = codeField(QStringLiteral("txtCostCenterID"))->text();
    record.EquipmentID = txtEquipmentID_->text();
    record.WorkTypeID = codeField(kWorkTypeCode)->text();
    record.WorkReqNo = txtWorkOrderNo_->text();
    // Midnight is no time on site.
    const QTime time = txtTimeOnSite_->time();
    // ClearEventDetails sets the picker to midnight, so a time the user has not touched on an
    // emptied form is read back as an empty text.
    record.TimeOnSite = time == QTime(0, 0) ? QString() : time.toString(kMediumTime);
    // Date and time go into one text, so TimeOnSite must have been set just before. Without a
    // valid date the whole text is empty, even if a time was given.
    record.CompleteDate =
        txtWorkDate_->hasDate() && txtWorkDate_->date().isValid()
            ? txtWorkDate_->date().toString(QStringLiteral("MM/dd/yyyy")) + QLatin1Char(' ') + record.TimeOnSite
            : QString();
    // Summed in 64 bits so that large hour values do not overflow: 2 hours and 15 minutes give
    // "135". Minutes above 59 simply add up, so 1 and 90 give "150".
    record.CompleteTime = QString::number(qint64(txtWorktime_->value()) * 60 + qint64(txtWorkTimeMin_->value()));
    record.EmployeeID = codeField(kEmployeeCode)->text();
    record.VendorNo = codeField(kVendorCode)->text();
    record.FailureCodeID = codeField(QStringLiteral("txtFailureID"))->text();
    record.workgroupid = codeField(QStringLiteral("txtWorkGroupID"))->text();
    record.WorkClassID = codeField(QStringLiteral("txtWorkClassID"))->text();
    record.PhysLocation = txtPhyslocation_->text();
    record.Description = txtProblem_->toPlainText();
    record.Action = txtAction_->toPlainText();
    record.BuildingID = txtBuildingID_->text();
    record.FloorID = txtFloorID_->text();
    record.RoomID = txtRoomID_->text();
    record.UtilityCodeID = codeField(QStringLiteral("txtUtilityCodeID"))->text();
    record.Complete = chkComplete_->isChecked() ? 1 : 0;
    record.Chargeable = chkChargeable_->isChecked();
    letEventsRun();
}

void frmProcessWorkOrderData::ClearEventDetails() {
    // Two flags are needed: loadingRecord_ keeps the emptied fields from marking the record, and
    // clearingFields_ keeps the emptied work type from setting off ApplyWorkTypeRule. Both return
    // to their former values at the end.
    QScopedValueRollback loading(loadingRecord_, true);
    QScopedValueRollback clearing(clearingFields_, true);
    letEventsRun();
    for (const char* name : {"txtPriorityID", "txtMinorLocID", "txtCostCenterID"})
        codeField(QLatin1String(name))->clear();
    txtEquipmentID_->clear();
    codeField(kWorkTypeCode)->clear();
    txtWorkOrderNo_->clear();
    for (const char* name :
         {"txtAssignToID", "txtVendorNo", "txtFailureID", "txtWorkGroupID", "txtUtilityCodeID", "txtWorkClassID"})
        codeField(QLatin1String(name))->clear();
    for (FieldEdit* edit : {txtBuildingID_, txtFloorID_, txtRoomID_, txtPhyslocation_})
        edit->clear();
    for (QCheckBox* box : {chkValid_, chkComplete_, chkChargeable_})
        box->setChecked(false);
    for (QPlainTextEdit* text : {txtProblem_, txtComments_, txtAction_})
        text->clear();
    txtTimeOnSite_->setMidnight();
    // An emptied form proposes the first day of the current month as the work date, not today.
    const QDate today = QDate::currentDate();
    txtWorkDate_->setDate(QDate(today.year(), today.month(), 1));
    txtWorktime_->setValue(0);
    txtWorkTimeMin_->setValue(0);
    txtInputString_->clear();
    // Row 0 is the heading, so one row means a grid without parts. The buttons are updated
    // explicitly because they depend on the row count as well as on the current row.
    flxParts_->setRows(1);
    UpdatePartButtons();
    imgSig_->clear();
}

void frmProcessWorkOrderData::MarkEventModified() {
    // Values put in by code and modes without an editable record leave no mark. Past this test
    // currentEvent_ is used unchecked, so it has to be set in the new and edit modes.
    if (loadingRecord_ || mode_ == kEventNone || mode_ == kEventReadOnly)
        return;
    recordChanged_ = true;
    // A change takes back the validation: ShowEventDetails ticks the valid box for "V" alone. The
    // comments are overwritten with the notice, and as neither txtComments_ nor chkValid_ is
    // connected to this method, setting them does not call it again.
    currentEvent_->Status = QStringLiteral("I");
    txtComments_->setPlainText(kModified);
    chkValid_->setChecked(false);
}

void frmProcessWorkOrderData::ShowEventSignature(int eventId) {
    // Cleared before the load, so that an event without a signature shows none rather than the
    // last one drawn.
    imgSig_->clear();
    clsSignature signature;
    signature.EventID = eventId;
    if (signature.Load())
        imgSig_->setPixmap(QPixmap::fromImage(signature.GenerateSignaturePicture()));
}

// ---- the labels ----

void frmProcessWorkOrderData::WorkOrderNumberChanged() {
    // These start empty and are shown as they are when the number is blank or the order does not
    // load. Such a number therefore clears the problem text as well as the two labels, so callers
    // must expect text in that field to be replaced.
    QString date;
    QString requestor;
    QString problem;
    if (!txtWorkOrderNo_->text().trimmed().isEmpty()) {
        clsWorkRequest order;
        order.WorkReqNo = txtWorkOrderNo_->text();
        if (order.Load(true)) {
            date = kDateCreated + order.reqdatetime;
            requestor = kRequestedBy + order.requestorname;
            problem = order.Description;
        }
    }
    lblWorkOrderDateTime_->setText(date);
    lblWorkOrderRequestor_->setText(requestor);
    // The text box says "changed" even for the text it holds; the same
    // problem put back is no change of the record.
    if (txtProblem_->toPlainText() != problem)
        txtProblem_->setPlainText(problem);
    CloseDescriptionDropDowns();
}

void frmProcessWorkOrderData::EquipmentIdChanged() {
    // The text for unknown equipment stands unless a row is really read, so an empty id, a failed
    // load and an id without a row all show the same label.
    QString text = kNoEquipment;
    if (!txtEquipmentID_->text().isEmpty()) {
        clsEquipment equipment;
        equipment.EquipmentID = txtEquipmentID_->text();
        // The load answers yes for an id the site does not have; only a row
        // read (every stored item has its token) describes equipment.
        if (equipment.Load(false) && !equipment.LastUpdateDate.isEmpty())
            text = QStringLiteral("Desc: ") + equipment.Description + QStringLiteral(" Model: ") + equipment.Model +
                   QStringLiteral(" S/N: ") + equipment.SerialNo;
    }
    lblEquipmentInformation_->setText(text);
}

// ---- the code pairs ----

void frmProcessWorkOrderData::codeChanged(const QString& codeName) {
    const bool workType = codeName == kWorkTypeCode;
    // While the fields are being emptied the work type returns before anything else, so its combo
    // is not touched from here either.
    if (workType && clearingFields_)
        return;
    QLineEdit* code = codeField(codeName);
    CodeCombo* combo = comboOfCode(codeName);
    // A typed code is held in capitals; the change that makes it so comes
    // back here and does the rest.
    const QString upper = code->text().toUpper();
    // Typing "ab1" ends here with the field set to "AB1"; the signal of that change enters the
    // method again, finds the text in capitals and goes on to the combo.
    if (upper != code->text()) {
        const int cursor = code->cursorPosition();
        code->setText(upper);
        // setText moves the cursor to the end, so it is put back for a user who is typing in the
        // middle of the code.
        code->setCursorPosition(cursor);
        return;
    }
    // The flag breaks the circle in which the field sets the combo and the combo sets the field.
    // An equal value ends here too, so showing the same code again does not mark the record.
    if (lookupSync_ || combo->value() == code->text())
        return;
    QScopedValueRollback sync(lookupSync_, true);
    try {
        MarkEventModified();
        // The old choice is dropped first, so that the former code's description does not stay
        // beside a code the combo cannot take.
        combo->setListIndex(-1);
        combo->setValue(code->text());
        if (workType)
            ApplyWorkTypeRule();
    } catch (const std::exception&) {
        // A code the combo cannot take stays as typed; the database's check
        // decides about it.
    }
}

void frmProcessWorkOrderData::comboChosen(const QString& codeName, bool leaving) {
    QLineEdit* code = codeField(codeName);
    CodeCombo* combo = comboOfCode(codeName);
    if (lookupSync_)
        return;
    if (combo->value() != code->text()) {
        // While this is held, the setText below comes back through codeChanged and stops there, so
        // the combo the user has just chosen from is not set again.
        QScopedValueRollback sync(lookupSync_, true);
        MarkEventModified();
        // Without a chosen row the code becomes empty, so text typed into the combo does not end
        // up in the field as a code.
        code->setText(combo->listIndex() < 0 ? QString() : combo->value());
        if (codeName == kEmployeeCode)
            FillWorkGroupFromEmployee(code->text());
    }
    // The sync scope above has ended, so this clear runs through codeChanged like a typed change:
    // it marks the record and empties the combo as well.
    if (leaving && codeName != kVendorCode && combo->listIndex() < 0 && !code->text().isEmpty())
        code->clear();
}

void frmProcessWorkOrderData::CloseDescriptionDropDowns() {
    for (const WorkActivityCodePair& p : WorkActivityCodePairs())
        if (CodeCombo* combo = comboOfCode(QLatin1String(p.code)))
            combo->closeDropDown();
}

void frmProcessWorkOrderData::ClearComboSelections() {
    QWidget* focused = QApplication::focusWidget();
    for (const WorkActivityCodePair& p : WorkActivityCodePairs()) {
        if (QLatin1String(p.code) == kVendorCode)
            continue;
        CodeCombo* combo = comboOfCode(QLatin1String(p.code));
        // The combo in use keeps its selection, so the user can still type over it. The focus may
        // sit on a widget inside the combo, hence the test for an ancestor.
        if (!combo || (focused && (focused == combo || combo->isAncestorOf(focused))))
            continue;
        if (auto* edit = combo->findChild<QLineEdit*>())
            edit->deselect();
    }
}

// ---- the fill-ins ----

void frmProcessWorkOrderData::FillEventFromWorkOrder() {
    // Fills fields that are empty or hold blanks and leaves the others, so it can run again on a
    // record the user has partly filled. It sets no mark itself; the fields' signals do so unless
    // a record is being loaded.
    const QString number = txtWorkOrderNo_->text().trimmed();
    if (number.isEmpty())
        return;
    clsWorkRequest order;
    order.WorkReqNo = number;
    if (!order.Load(true))
        return;
    auto fill = [](QLineEdit* field, const QString& value) {
        if (field->text().trimmed().isEmpty())
            field->setText(value);
    };
    auto fillCode = [&](const char* name, const QString& value) {
        const QString code = QLatin1String(name);
        if (codeField(code)->text().trimmed().isEmpty()) {
            // The explicit codeChanged brings the combo along, which the later fill-ins need: they
            // look at the combos' chosen rows and not at the code texts.
            codeField(code)->setText(value);
            codeChanged(code);
        }
    };
    fill(txtBuildingID_, order.BuildingID);
    fillCode("txtCostCenterID", order.CostCenterID);
    fillCode("txtAssignToID", order.AssignTo);
    if (txtProblem_->toPlainText().trimmed().isEmpty())
        txtProblem_->setPlainText(order.Description);
    fill(txtEquipmentID_, order.EquipmentID);
    fill(txtFloorID_, order.FloorID);
    fillCode("txtMinorLocID", order.minorlocid);
    fill(txtPhyslocation_, order.Location);
    fillCode("txtPriorityID", order.Priority);
    fill(txtRoomID_, order.RoomID);
    fillCode("txtUtilityCodeID", order.SystemId);
    fillCode("txtWorkClassID", order.SubSystemId);
    fillCode("txtWorkGroupID", order.workgroupid);
    // Setting the work type runs ApplyWorkTypeRule through codeChanged, which can lock the problem
    // field and replace its text with the order's.
    fillCode("txtWorkTypeID", order.WorkType);
}

void frmProcessWorkOrderData::FillCodesFromClassCode() {
    CodeCombo* utility = comboOfCode(QStringLiteral("txtUtilityCodeID"));
    CodeCombo* workClass = comboOfCode(QStringLiteral("txtWorkClassID"));
    // With both chosen there is nothing to fill and the two reads are spared. Chosen means a row
    // of the list: a typed code without a row counts as open and is replaced below.
    if (utility->listIndex() >= 0 && workClass->listIndex() >= 0)
        return;
    const QString equipmentId = txtEquipmentID_->text().trimmed();
    if (equipmentId.isEmpty())
        return;
    clsEquipment equipment;
    equipment.EquipmentID = equipmentId;
    // The way goes from the equipment id to its class code and from there to the two codes; a
    // failure at either step leaves the fields as they are.
    if (!equipment.getClassCode(false))
        return;
    clsClassCode classCode;
    classCode.ClassCodeID = equipment.ClassCodeID;
    if (!classCode.Load(false))
        return;
    for (auto [combo, code, value] : {std::tuple{utility, "txtUtilityCodeID", classCode.UtilityCodeID},
                                      std::tuple{workClass, "txtWorkClassID", classCode.WorkClassID}})
        if (combo->listIndex() < 0) {
            codeField(QLatin1String(code))->setText(value);
            codeChanged(QLatin1String(code));
        }
}

void frmProcessWorkOrderData::FillCodesFromWorkType() {
    // The order of these names must match the defaults array below, since the loop pairs the two
    // by index. A fifth code needs an entry in both and a new loop limit.
    const char* const codes[] = {"txtPriorityID", "txtUtilityCodeID", "txtWorkClassID", "txtFailureID"};
    bool allChosen = true;
    for (const char* code : codes)
        allChosen = allChosen && comboOfCode(QLatin1String(code))->listIndex() >= 0;
    if (allChosen)
        return;
    const QString workTypeCode = comboOfCode(kWorkTypeCode)->value();
    if (workTypeCode.isEmpty())
        return;
    clsWorkType workType;
    workType.Code = workTypeCode;
    if (!workType.Load(true))
        return;
    const QString defaults[] = {workType.PriorityID, workType.UtilityCodeID, workType.WorkClassID,
                                workType.FailureCodeID};
    for (int i = 0; i < 4; ++i) {
        const QString code = QLatin1String(codes[i]);
        CodeCombo* combo = comboOfCode(code);
        if (combo->listIndex() >= 0)
            continue;
        // Here the combo is set first and comboChosen copies its value to the code field, the
        // reverse of the other fill-ins. A default without a row in the list thus leaves the code
        // empty instead of showing an unknown code.
        combo->setValue(defaults[i]);
        comboChosen(code, false);
    }
}

void frmProcessWorkOrderData::FillWorkGroupFromEmployee(const QString& employeeId) {
    CodeCombo* workGroup = comboOfCode(QStringLiteral("txtWorkGroupID"));
    // A group already chosen is kept, and while a record is loaded its stored group is shown even
    // if it is empty, not the employee's.
    if (workGroup->listIndex() >= 0 || loadingRecord_)
        return;
    try {
        clsEmployee employee;
        employee.EmployeeID = employeeId;
        // The choice is tested a second time after the load, so that a group chosen in the
        // meantime is not overwritten.
        if (!employee.Load(false) || workGroup->listIndex() >= 0)
            return;
        // comboChosen calls this with lookupSync_ held, so the field's signal does not reach the
        // combo through codeChanged. That is why the combo is set explicitly below.
        codeField(QStringLiteral("txtWorkGroupID"))->setText(employee.WorkGroup);
        workGroup->setValue(employee.WorkGroup);
    } catch (const std::exception&) {
        // The work group stays for the user to choose.
    }
}

void frmProcessWorkOrderData::ApplyWorkTypeRule() {
    if (clearingFields_)
        return;
    // There are four outcomes. No work type locks the problem and shows bare captions; the work
    // code "KV" opens it and fills the labels from this form; another work code locks it and takes
    // labels and problem from the work order. A type that does not load or has no work code leaves
    // the lock and labels as they were.
    const QString code = codeField(kWorkTypeCode)->text();
    auto lockProblem = [this](bool locked) {
        txtProblem_->setReadOnly(locked);
        QPalette palette = txtProblem_->palette();
        // Read-only alone does not change the background, so a locked field is given the button
        // colour to show it; unlocking takes the application's normal base colour back.
        palette.setColor(QPalette::Base, locked ? QApplication::palette().color(QPalette::Button)
                                                : QApplication::palette().color(QPalette::Base));
        txtProblem_->setPalette(palette);
    };
    if (code.isEmpty()) {
        lockProblem(true);
        lblWorkOrderDateTime_->setText(kDateCreated);
        lblWorkOrderRequestor_->setText(kRequestedBy);
    } else {
        clsWorkType workType;
        workType.Code = code;
        if (workType.Load(true)) {
            const QString workCode = workType.WorkCode.toUpper();
            if (workCode == QLatin1String("KV")) {
                lockProblem(false);
                lblWorkOrderDateTime_->setText(kDateCreated +
                                               txtWorkDate_->date().toString(QStringLiteral("MM/dd/yyyy")) +
                                               QLatin1Char(' ') + txtTimeOnSite_->time().toString(kMediumTime));
                lblWorkOrderRequestor_->setText(kRequestedBy + comboOfCode(kEmployeeCode)->text());
                ClearComboSelections();
            } else if (!workCode.isEmpty()) {
                lockProblem(true);
                // This replaces the problem text with the order's where they differ. Outside a
                // load, that change marks the record as modified through the field's signal.
                WorkOrderNumberChanged();
                ClearComboSelections();
            }
        }
    }
    CloseDescriptionDropDowns();
}

// ---- the search buttons ----

void frmProcessWorkOrderData::cmdSrchWorkOrder_Click() {
    // The picker is a function that may be unset; that is treated like a pick without a result,
    // and the record stays untouched.
    const QString number = pickWorkOrder ? pickWorkOrder() : QString();
    if (number.isEmpty())
        return;
    txtWorkOrderNo_->setText(number);
    // The mark is set here as well, so that the pick counts as a change without relying on the
    // field's signal. The fill-in follows once the new number is in the field, since it reads the
    // number from there.
    MarkEventModified();
    FillEventFromWorkOrder();
}

void frmProcessWorkOrderData::icmdSrchEquipment_Click() {
    const QString id = pickEquipment ? pickEquipment() : QString();
    if (id.isEmpty())
        return;
    // The id has to be in the field before FillCodesFromClassCode, which takes it from there and
    // not from an argument.
    txtEquipmentID_->setText(id);
    MarkEventModified();
    FillCodesFromClassCode();
}

// ---- the parts grid ----

void frmProcessWorkOrderData::UpdatePartButtons() {
    auto* add = fields_.value(QStringLiteral("cmdAddPart"));
    auto* edit = fields_.value(QStringLiteral("cmdEditPart"));
    auto* remove = fields_.value(QStringLiteral("cmdDeletePart"));
    const int row = flxParts_->row();
    // Row 0 is the heading, so a part needs at least two rows and a current row from 1 to rows() -
    // 1. With 3 rows, that is row 1 or 2.
    const bool dataRow = flxParts_->rows() >= 2 && row >= 1 && row < flxParts_->rows();
    const bool editing = mode_ == kEventEdit;
    // Parts can be changed in the edit mode, not on a new record. A subtotal row belongs to no
    // part, so it can be neither edited nor deleted.
    const bool rowOfPart = editing && dataRow && !flxParts_->isSubtotal(row);
    add->setEnabled(editing);
    edit->setEnabled(rowOfPart);
    remove->setEnabled(rowOfPart);
}

namespace {

// The parts-used id of the grid's current row; 0 without a row of a part.
int currentPartUsed(const DataGrid& grid) {
    const int row = grid.row();
    if (grid.rows() < 2 || row < 1 || row >= grid.rows() || grid.isSubtotal(row))
        return 0;
    // toInt gives 0 for an empty or non-numeric cell too, so such a row is treated like no row and
    // the callers need a single test.
    return grid.textMatrix(row, kPartUsedCol).toInt();
}

} // namespace

void frmProcessWorkOrderData::cmdAddPart_Click() {
    // Parts are edited against the stored event by its id, so pending changes have to be saved
    // first.
    if (recordChanged_) {
        MsgBox(kSaveFirst, MsgButtons::Ok, MsgIcon::Information, kProgramTitle);
        return;
    }
    if (mode_ != kEventEdit)
        return;
    // An id of 0 asks for a new part; cmdEditPart_Click passes the id of an existing one and turns
    // 0 away beforehand. The grid is filled again afterwards whatever came of the editing.
    editParts(currentEvent_->EventID, 0);
    FillPartsGrid(*currentEvent_);
}

void frmProcessWorkOrderData::cmdEditPart_Click() {
    const int partUsed = currentPartUsed(*flxParts_);
    if (partUsed == 0)
        return;
    if (recordChanged_) {
        MsgBox(kSaveFirst, MsgButtons::Ok, MsgIcon::Information, kProgramTitle);
        return;
    }
    editParts(currentEvent_->EventID, partUsed);
    FillPartsGrid(*currentEvent_);
}

void frmProcessWorkOrderData::cmdDeletePart_Click() {
    const int partUsed = currentPartUsed(*flxParts_);
    if (partUsed == 0)
        return;
    // The user's setting skips the question altogether, as the message box is then not evaluated.
    // Otherwise No is passed as the default answer, and anything but Yes leaves the part in place.
    if (!GetUserIniFlag(QStringLiteral("User Settings"), QStringLiteral("Bypass Confirmation Messages")) &&
        MsgBox(QStringLiteral("Are you sure you want to delete the current record?"), MsgButtons::YesNo,
               MsgIcon::Question, QStringLiteral("Delete Part???"), MsgResult::No) != MsgResult::Yes)
        return;
    WaitCursor busy;
    clsPartsUsed part;
    part.partsusedid = partUsed;
    // The part is loaded before it is deleted, and the grid is refilled when both succeed; if
    // either fails, the rows stay as they were.
    if (part.Load(false) && part.Delete(false))
        FillPartsGrid(*currentEvent_);
}

} // namespace tandrel
