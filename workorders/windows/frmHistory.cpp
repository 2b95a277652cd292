/*
 * Lets the user find stored work history records, page through them one at a time, edit the shown
 * one and save it. One table of single-line fields drives the building, filling, unlocking and
 * reading back of their boxes, so a field is added or changed there first. Search fills the record
 * list and sets the position in it; showing a record copies it into the controls while a loading
 * flag keeps the change signals from counting as edits. After that each user edit puts its control
 * in a set, and Save overlays just those controls on the stored record before sending it. Search,
 * Previous, Next and closing first ask about unsaved edits.
 */
#include "frmHistory.h"

#include "workorders/modHISTORY.h"
#include "workorders/modRecordText.h"

#include "common/FlagScope.h"
#include "common/modPermission.h"
#include "common/TandrelError.h"
#include "common/widgets/DateEdit.h"
#include "common/widgets/DatePicker.h"
#include "common/widgets/FieldEdit.h"
#include "common/widgets/ImageLists.h"
#include "common/widgets/modWindows.h"
#include "common/widgets/TimePicker.h"
#include "reports/windows/frmEventSignature.h"

#include <cmath>
#include <exception>
#include <QApplication>
#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace tandrel {

namespace {

// Serves both the display of the two search dates and the text form in which Search hands them to
// GetWorkHistory, so changing it changes the query arguments too.
const QString kDateFormat = QStringLiteral("MM/dd/yyyy");

// A PM schedule date stored as this day stands for "not scheduled" and is
// shown empty.
const QDate kNoScheduleDate(1990, 1, 1);

// The highest work time the store keeps, in minutes.
constexpr int kMaxCompleteMinutes = 32767;

// The single-line record fields: their index in the txtHistory array (the
// result column less one), caption and the record's text field; the record
// id and the work minutes are numbers and have none. Fields marked shown
// only are never editable.
struct HistoryField {
    // Also gives the box its object name, so index 5 becomes "txtHistory_5".
    int index;
    const char* caption;
    // A member pointer, so showing and reading back can loop over the table and reach each record
    // text as r.*(f.text). A null one must never be applied; the loops handle those rows by index
    // first.
    QString WorkHistoryRecord::*text;
    // Honoured in two places: UnlockHistoryFields keeps such a box locked, and ReadHistoryRecord
    // skips it, so its stored value goes back unchanged.
    bool shownOnly;
};
// The row order has no effect on the screen, since the layout picks its fields by index. Indexes
// 2, 13, 14, 15 and 18 have no row, and their slots in txtHistory_ stay null.
const HistoryField kHistoryFieldTable[] = {
    {0, "Record ID:", nullptr, true},
    {1, "Department:", &WorkHistoryRecord::DepartmentID, true},
    {3, "Prioirty:", &WorkHistoryRecord::PriorityID, false},
    {4, "Major Loc:", &WorkHistoryRecord::MajorlocID, true},
    {5, "Minor Loc:", &WorkHistoryRecord::MinorlocID, false},
    {6, "Cost Center:", &WorkHistoryRecord::CostCenterID, false},
    {7, "EIN:", &WorkHistoryRecord::EquipmentID, false},
    {8, "Work Type:", &WorkHistoryRecord::WorkTypeID, false},
    {9, "Work Ord No:", &WorkHistoryRecord::WorkReqNo, false},
    {10, "Requestor:", &WorkHistoryRecord::RequestorName, false},
    {11, "Req. Phone:", &WorkHistoryRecord::RequestorPhone, false},
    {12, "PM Inst No.", &WorkHistoryRecord::InstructionNo, true},
    {16, "Complete Min:", nullptr, false},
    {17, "Employee:", &WorkHistoryRecord::EmployeeID, false},
    {19, "Action Code:", &WorkHistoryRecord::FailureCodeID, false},
    {20, "Work Group:", &WorkHistoryRecord::WorkGroupID, false},
    {21, "Work Class:", &WorkHistoryRecord::WorkClassID, false},
    {22, "Utility Code:", &WorkHistoryRecord::UtilityCodeID, false},
    {23, "Vendor:", &WorkHistoryRecord::VendorNo, false},
};
// Rows 0 and 16 are the two with a null text pointer, so code that walks the table must treat them
// apart. Row 5 is named because Search puts the focus there after a hit.
constexpr int kRecordIdField = 0;
constexpr int kMinorLocField = 5;
constexpr int kCompleteMinField = 16;

// A linear search that returns null for an index without a row. The constructor's layout code uses
// the result unchecked, so each index placed on the form must have a row in the table.
const HistoryField* historyField(int index) {
    for (const HistoryField& f : kHistoryFieldTable)
        if (f.index == index)
            return &f;
    return nullptr;
}

// Used where a failure should be told to the user without stopping the caller.
void showError(const std::exception& e) { MsgBox(ErrorText(e), MsgButtons::Ok, MsgIcon::Information, kProgramTitle); }

// "1/1/1990" as the program has always written it, or with leading zeros.
bool isNoScheduleDate(const QString& stored) {
    // Text that fits neither pattern parses to an invalid date, which does not equal the marker
    // day, so empty or odd text counts as an ordinary value and is shown as it is.
    const QString t = stored.trimmed();
    return QDate::fromString(t, QStringLiteral("M/d/yyyy")) == kNoScheduleDate ||
           QDate::fromString(t, QStringLiteral("MM/dd/yyyy")) == kNoScheduleDate;
}

// Qt reports the main Enter key as Key_Return and the keypad one as Key_Enter, so both are tested.
// The event type is checked first because the cast holds for key events only.
bool isEnter(const QEvent* event) {
    if (event->type() != QEvent::KeyPress)
        return false;
    const int key = static_cast<const QKeyEvent*>(event)->key();
    return key == Qt::Key_Return || key == Qt::Key_Enter;
}

} // namespace

// Builds the controls, the layout, the tab order and the signal connections, in that order, as
// each step uses the controls made before it. The opening dates and the locked, empty state come
// later from Form_Load.
frmHistory::frmHistory() : ChildForm(kFormName) {
    tag = kFormName;
    setWindowTitle(kCaption);

    auto label = [this](const QString& text) { return new QLabel(text, this); };
    auto field = [this](const QString& name) {
        auto* f = new FieldEdit(this);
        f->setObjectName(name);
        return f;
    };
    auto button = [this](const char* name, const char* caption) {
        auto* b = new QPushButton(QLatin1String(caption), this);
        b->setObjectName(QLatin1String(name));
        // Stops a dialog from treating the button as its default for Enter; the Enter keys that
        // should search are wired one by one below.
        b->setAutoDefault(false);
        return b;
    };
    auto datePicker = [this](const char* name) {
        auto* d = new DatePicker(this);
        d->setObjectName(QLatin1String(name));
        d->setDisplayFormat(kDateFormat);
        d->setCalendarPopup(true);
        return d;
    };
    auto dateEdit = [this](const char* name) {
        auto* d = new DateEdit(DateEdit::Format::Year4, this);
        d->setObjectName(QLatin1String(name));
        return d;
    };
    auto textBox = [this](const char* name, int lines) {
        auto* t = new QPlainTextEdit(this);
        t->setObjectName(QLatin1String(name));
        // Tab moves on to the next control instead of typing a tab into the text.
        t->setTabChangesFocus(true);
        // Room for the given number of text lines plus 12 pixels: with a line spacing of 16, three
        // lines give 16 * 3 + 12 = 60.
        t->setFixedHeight(t->fontMetrics().lineSpacing() * lines + 12);
        return t;
    };

    // ---- search criteria ----
    txtFromDate_ = datePicker("txtFromDate");
    txtToDate_ = datePicker("txtToDate");
    txtEmployeeNo_ = field(QStringLiteral("txtEmployeeNo"));
    txtWorkReqNo_ = field(QStringLiteral("txtWorkReqNo"));
    txtEIN_ = field(QStringLiteral("txtEIN"));
    txtCostCenter_ = field(QStringLiteral("txtCostCenter"));
    auto* criteria = new QGridLayout;
    criteria->addWidget(label(QStringLiteral("Date Range")), 0, 0);
    criteria->addWidget(txtFromDate_, 0, 1);
    criteria->addWidget(label(QStringLiteral("to")), 0, 2, Qt::AlignCenter);
    criteria->addWidget(txtToDate_, 0, 3);
    criteria->addWidget(label(QStringLiteral("Employee No.")), 0, 4);
    criteria->addWidget(txtEmployeeNo_, 0, 5);
    criteria->addWidget(label(QStringLiteral("Work Order:")), 1, 0);
    criteria->addWidget(txtWorkReqNo_, 1, 1);
    criteria->addWidget(label(QStringLiteral("EIN:")), 1, 2);
    criteria->addWidget(txtEIN_, 1, 3);
    criteria->addWidget(label(QStringLiteral("Cost Center:")), 1, 4);
    criteria->addWidget(txtCostCenter_, 1, 5);
    criteria->setColumnStretch(6, 1);

    cmdSearch_ = button("cmdSearch", "Search");
    cmdParts_ = button("cmdParts", "Parts");
    cmdPrev_ = button("cmdPrev", "Previous");
    cmdNext_ = button("cmdNext", "Next");
    cmdSave_ = button("cmdSave", "Save");
    cmdClose_ = button("cmdClose", "Close");
    lblCount_ = new QLabel(this);
    lblCount_->setObjectName(QStringLiteral("lblCount"));
    lblCount_->setMinimumWidth(90);
    lblCount_->setAlignment(Qt::AlignCenter);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(cmdSearch_);
    buttons->addWidget(cmdParts_);
    buttons->addStretch();
    buttons->addWidget(cmdPrev_);
    buttons->addWidget(lblCount_);
    buttons->addWidget(cmdNext_);
    buttons->addStretch();
    buttons->addWidget(cmdSave_);
    buttons->addWidget(cmdClose_);

    // ---- the record ----
    txtHistory_.fill(nullptr, kHistoryFields);
    // The list already has its 24 null slots, so each box can be stored at its own index. Loops
    // over txtHistory_ itself must skip the slots left null.
    for (const HistoryField& f : kHistoryFieldTable)
        txtHistory_[f.index] = field(QStringLiteral("txtHistory_%1").arg(f.index));
    txtReqDate_ = dateEdit("txtReqDate");
    txtSchedDate_ = dateEdit("txtSchedDate");
    txtCompleteDate_ = dateEdit("txtCompleteDate");
    txtTimeOnSite_ = new TimePicker(this);
    txtTimeOnSite_->setObjectName(QStringLiteral("txtTimeOnSite"));
    chkComplete_ = new QCheckBox(QStringLiteral("Complete"), this);
    chkComplete_->setObjectName(QStringLiteral("chkComplete"));
    chkChargeable_ = new QCheckBox(QStringLiteral("Chargeable"), this);
    chkChargeable_->setObjectName(QStringLiteral("chkChargeable"));
    txtProblem_ = textBox("txtProblem", 3);
    txtSolution_ = textBox("txtSolution", 3);
    txtLocation_ = textBox("txtLocation", 2);

    // Eight rows of three captioned fields; an empty caption: the check
    // boxes, which carry their own.
    struct Cell {
        QString caption;
        QWidget* control;
    };
    // Pairs a table caption with the box already made for that index, so it can be used only after
    // the boxes exist.
    auto text = [this](int index) { return Cell{QLatin1String(historyField(index)->caption), txtHistory_[index]}; };
    auto* checks = new QWidget(this);
    auto* checkRow = new QHBoxLayout(checks);
    checkRow->setContentsMargins(0, 0, 0, 0);
    checkRow->addWidget(chkComplete_);
    checkRow->addWidget(chkChargeable_);
    checkRow->addStretch();
    // Read across as the grid rows. The tab order further down walks the same array by columns, so
    // moving a cell here moves its place in both.
    const Cell rows[8][3] = {
        {text(0), text(4), text(6)},
        {{QStringLiteral("Complete Date"), txtCompleteDate_},
         text(16),
         {QStringLiteral("Time On Site:"), txtTimeOnSite_}},
        {text(5), text(1), text(23)},
        {text(17), {QStringLiteral("Req_Date"), txtReqDate_}, text(20)},
        {text(9), {QStringLiteral("PM Sched Date:"), txtSchedDate_}, text(10)},
        {text(12), text(3), text(11)},
        {text(8), text(19), text(21)},
        {text(7), {QString(), checks}, text(22)},
    };
    auto* record = new QGridLayout;
    record->setHorizontalSpacing(8);
    // Each field takes two grid columns, caption then control: c = 2 puts the caption in column 4
    // and the control in column 5.
    for (int r = 0; r < 8; ++r) {
        for (int c = 0; c < 3; ++c) {
            const Cell& cell = rows[r][c];
            if (!cell.caption.isEmpty())
                record->addWidget(label(cell.caption), r, c * 2);
            cell.control->setFixedWidth(150);
            record->addWidget(cell.control, r, c * 2 + 1);
        }
    }
    // The loop fixed this cell at 150 like the others, which set both its minimum and maximum
    // width. These two calls lift that for the pair of check boxes and so must come after the
    // loop.
    checks->setMinimumWidth(190);
    checks->setMaximumWidth(QWIDGETSIZE_MAX);
    for (int c : {1, 3, 5})
        record->setColumnStretch(c, 1);
    const struct {
        const char* caption;
        QPlainTextEdit* box;
    } boxes[] = {{"Problem:", txtProblem_}, {"Solution:", txtSolution_}, {"Location:", txtLocation_}};
    // The text boxes take rows 8 to 10, under the eight field rows, and span columns 1 to 5, the
    // full width beside their captions.
    for (int i = 0; i < 3; ++i) {
        record->addWidget(label(QLatin1String(boxes[i].caption)), 8 + i, 0, Qt::AlignTop);
        record->addWidget(boxes[i].box, 8 + i, 1, 1, 5);
    }

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(criteria);
    layout->addLayout(buttons);
    layout->addSpacing(6);
    layout->addLayout(record);
    layout->addStretch();
    resize(780, 580);

    // Down the left column, then the middle, then the right; then the text
    // boxes.
    auto focusOf = [](QWidget* w) -> QWidget* {
        // For a DateEdit the tab chain takes the editor it exposes rather than the DateEdit
        // itself.
        if (auto* date = qobject_cast<DateEdit*>(w))
            return date->editor();
        return w;
    };
    QList<QWidget*> order = {txtFromDate_, txtToDate_, txtEmployeeNo_, txtWorkReqNo_, txtEIN_,  txtCostCenter_,
                             cmdSearch_,   cmdParts_,  cmdPrev_,       cmdNext_,      cmdSave_, cmdClose_};
    // The column is the outer loop, so Tab runs down a column although the grid was filled row by
    // row. The cell with the check boxes is replaced by the two boxes, as its container is only
    // there for layout.
    for (int c = 0; c < 3; ++c) {
        for (int r = 0; r < 8; ++r) {
            if (rows[r][c].control == checks)
                order << chkComplete_ << chkChargeable_;
            else
                order << focusOf(rows[r][c].control);
        }
    }
    order << txtProblem_ << txtSolution_ << txtLocation_;
    // setTabOrder links just two widgets, so the chain is made from neighbouring pairs, first to
    // last.
    for (qsizetype i = 1; i < order.size(); ++i)
        setTabOrder(order[i - 1], order[i]);

    // ---- commands ----
    connect(cmdSearch_, &QPushButton::clicked, this, [this] { RunGuarded([this] { Search(); }); });
    connect(cmdParts_, &QPushButton::clicked, this, [this] { RunGuarded([this] { Parts(); }); });
    connect(cmdPrev_, &QPushButton::clicked, this, [this] { RunGuarded([this] { Previous(); }); });
    connect(cmdNext_, &QPushButton::clicked, this, [this] { RunGuarded([this] { Next(); }); });
    connect(cmdSave_, &QPushButton::clicked, this, [this] { RunGuarded([this] { Save(); }); });
    connect(cmdClose_, &QPushButton::clicked, this, [this] { CloseChildForm(this); });
    // Enter in the employee number or the To date, or on Previous, searches.
    connect(txtEmployeeNo_, &QLineEdit::returnPressed, cmdSearch_, &QPushButton::click);
    // These two are watched through eventFilter, which turns Enter into a click on Search; the
    // employee number can use its line edit's own returnPressed signal.
    txtToDate_->installEventFilter(this);
    cmdPrev_->installEventFilter(this);
    setFunctionKeys({
        {Qt::Key_F4, cmdClose_, {}},
        {Qt::Key_F5, cmdSave_, {}},
        {Qt::Key_F6, cmdSearch_, {}},
        {Qt::Key_F7, cmdPrev_, {}},
        {Qt::Key_F8, cmdNext_, {}},
        {Qt::Key_F9, cmdParts_, {}},
    });

    // ---- edits ----
    for (FieldEdit* f : txtHistory_)
        if (f)
            connect(f, &FieldEdit::changed, this, [this, f] { FieldEdited(f); });
    for (DateEdit* d : {txtReqDate_, txtSchedDate_, txtCompleteDate_})
        connect(d, &DateEdit::changed, this, [this, d] { FieldEdited(d); });
    connect(txtTimeOnSite_, &TimePicker::changed, this, [this] { FieldEdited(txtTimeOnSite_); });
    // textChanged also fires when the program fills the box, so FieldEdited relies on loading_ to
    // tell that from typing.
    for (QPlainTextEdit* t : {txtProblem_, txtSolution_, txtLocation_})
        connect(t, &QPlainTextEdit::textChanged, this, [this, t] { FieldEdited(t); });
    // clicked is sent for a user's click but not for setChecked, so showing a record raises no
    // edit here.
    for (QCheckBox* c : {chkComplete_, chkChargeable_})
        connect(c, &QCheckBox::clicked, this, [this, c] { FieldEdited(c); });
}

frmHistory::~frmHistory() = default;

// May 31 gives March 31, while April 30 gives February 28, or 29 in a leap year.
QDate frmHistory::DefaultFromDate(const QDate& today) {
    // Qt moves a day that the target month lacks to its last day.
    return today.addMonths(-2);
}

// The position counts from zero and is shown from one: position 2 of 25 reads "3 of 25". With a
// count of zero or less the position is ignored.
QString frmHistory::CountText(int position, int count) {
    if (count <= 0)
        return QStringLiteral("0 of 0");
    return QString::number(position + 1) + QStringLiteral(" of ") + QString::number(count);
}

// An index outside the list and an unused slot within it both give null, so a caller has one case
// to test.
FieldEdit* frmHistory::txtHistory(int index) const {
    return index >= 0 && index < txtHistory_.size() ? txtHistory_[index] : nullptr;
}

void frmHistory::Form_Load() {
    changed_ = false;
    loading_ = false;
    cmdSave_->setEnabled(false);
    // The date is taken once, so both ends of the range come from the same day even when the
    // window opens around midnight. An emptied today function falls back to the system date.
    const QDate now = today ? today() : QDate::currentDate();
    txtFromDate_->setDate(DefaultFromDate(now));
    txtToDate_->setDate(now);
    setOwnIcon(ImageList1().icon(QStringLiteral("tandrelhistory")));
    // Leaves the form blank and locked; nothing is queried until the user searches.
    ClearHistoryDisplay();
}

// True when there is nothing to lose or the user agrees to lose it. The edits are not cleared
// here.
bool frmHistory::Form_QueryUnload() { return ConfirmDiscardChanges() == MsgResult::Yes; }

// The Signature window follows this form's record, so it is unloaded along with the form if it is
// open.
void frmHistory::Form_Unload() {
    if (frmEventSignature::exists())
        frmEventSignature::Unload();
}

// Only the signature update is inside the try block; an exception from ActivateWindowTab still
// reaches the caller.
void frmHistory::Form_Activate() {
    ActivateWindowTab(kCaption);
    try {
        SyncSignatureWindow();
    } catch (...) {
        // The window stays as it was; activating a screen reports nothing.
    }
}

// Both count_ and the list bounds are tested, so the lookup cannot run past the list, whatever
// state the form is in. Zero stands for no record.
long frmHistory::CurrentEventID() const {
    if (count_ <= 0 || position_ < 0 || position_ >= records_.size())
        return 0;
    return records_.at(position_).EventID;
}

// Goes through the button's click, so Enter takes the same guarded path as the mouse, and does
// nothing if the button is disabled. Returning true consumes the key, so the watched widget does
// not act on it as well.
bool frmHistory::eventFilter(QObject* watched, QEvent* event) {
    if ((watched == txtToDate_ || watched == cmdPrev_) && isEnter(event)) {
        cmdSearch_->click();
        return true;
    }
    return ChildForm::eventFilter(watched, event);
}

// Joins the form's and the button's object names with a dot to get the permission name. Renaming
// either object therefore changes which permission is asked for.
bool frmHistory::Allowed(const QPushButton* button) const {
    return HasPermission(objectName() + QLatin1Char('.') + button->objectName());
}

// Never opens the Signature window; it only updates one that exists. It reads the record from
// count_ and position_, so both must be set before the call.
void frmHistory::SyncSignatureWindow() {
    if (!frmEventSignature::exists())
        return;
    if (count_ <= 0)
        frmEventSignature::instance()->Clear();
    else
        frmEventSignature::instance()->Display(qint32(CurrentEventID()));
}

// The state while no record is shown. The FieldEdit and DateEdit boxes are locked in one call,
// whereas the time and text boxes need the read-only flag and the locked look set separately.
void frmHistory::LockHistoryFields() {
    for (FieldEdit* f : txtHistory_)
        if (f)
            f->setLocked(true);
    for (DateEdit* d : {txtReqDate_, txtSchedDate_, txtCompleteDate_})
        d->setLocked(true);
    txtTimeOnSite_->setReadOnly(true);
    ApplyLockedLook(*txtTimeOnSite_, true);
    for (QPlainTextEdit* t : {txtProblem_, txtSolution_, txtLocation_}) {
        t->setReadOnly(true);
        ApplyLockedLook(*t, true);
    }
    chkComplete_->setEnabled(false);
    // Nothing a click changes is stored while no record is shown.
    chkChargeable_->setEnabled(false);
}

// Walks the table instead of the list, so that the shown-only fields stay locked. The Complete box
// is left alone, because ShowHistoryRecord enables it according to the record.
void frmHistory::UnlockHistoryFields() {
    for (const HistoryField& f : kHistoryFieldTable)
        txtHistory_[f.index]->setLocked(f.shownOnly);
    for (DateEdit* d : {txtReqDate_, txtSchedDate_, txtCompleteDate_})
        d->setLocked(false);
    txtTimeOnSite_->setReadOnly(false);
    ApplyLockedLook(*txtTimeOnSite_, false);
    for (QPlainTextEdit* t : {txtProblem_, txtSolution_, txtLocation_}) {
        t->setReadOnly(false);
        ApplyLockedLook(*t, false);
    }
    chkChargeable_->setEnabled(true);
}

// Empties the controls and the edit state but not records_, count_ or position_. Search has
// already set the count to zero when it calls this.
void frmHistory::ClearHistoryDisplay() {
    {
        // Clearing the controls sends the same change signals as typing. The flag stays up through
        // processEvents, so that events handled there are not taken for edits either.
        FlagScope loading(loading_);
        for (FieldEdit* f : txtHistory_)
            if (f)
                f->clear();
        for (DateEdit* d : {txtReqDate_, txtSchedDate_, txtCompleteDate_})
            d->clear();
        txtTimeOnSite_->setMidnight();
        for (QPlainTextEdit* t : {txtProblem_, txtSolution_, txtLocation_})
            t->clear();
        chkComplete_->setChecked(false);
        chkChargeable_->setChecked(false);
        LockHistoryFields();
        QApplication::processEvents();
    }
    // Must follow the block above, so that the form ends up with no edits and Save disabled
    // whatever happened while it was being cleared.
    changed_ = false;
    loading_ = false;
    editedFields_.clear();
    cmdSave_->setEnabled(false);
    lblCount_->setText(CountText(0, 0));
    if (frmEventSignature::exists())
        frmEventSignature::instance()->Clear();
}

// The position must be a valid index into records_. Callers set position_ to the same value first,
// since SyncSignatureWindow and a later Save go by that member and not by the argument.
void frmHistory::ShowHistoryRecord(int position) {
    const WorkHistoryRecord& r = records_.at(position);
    {
        FlagScope loading(loading_);
        for (const HistoryField& f : kHistoryFieldTable) {
            QString shown;
            // The two number fields are caught first because their text pointer is null; the last
            // branch may then apply it to the rest.
            if (f.index == kRecordIdField)
                shown = QString::number(r.WorkHistoryID);
            else if (f.index == kCompleteMinField)
                shown = QString::number(r.CompleteTime);
            else
                shown = r.*(f.text);
            txtHistory_[f.index]->setText(shown);
        }
        txtReqDate_->setText(r.RequestDate);
        txtCompleteDate_->setText(r.CompleteDate);
        if (isNoScheduleDate(r.ScheduleDate))
            txtSchedDate_->clear();
        else
            txtSchedDate_->setText(r.ScheduleDate);
        const QString onSite = r.TimeOnSite.trimmed();
        QTime time;
        // The first form that fits wins. "02:30:00 PM" fits the first, "2:30 PM" gets as far as
        // the fourth, and "14:30" is taken by the last. Text that fits none, empty text included,
        // shows as midnight.
        for (const char* form : {"hh:mm:ss AP", "h:mm:ss AP", "hh:mm AP", "h:mm AP", "HH:mm:ss", "HH:mm"}) {
            time = QTime::fromString(onSite, QLatin1String(form));
            if (time.isValid())
                break;
        }
        if (time.isValid())
            txtTimeOnSite_->setTime(time);
        else
            txtTimeOnSite_->setMidnight();
        txtProblem_->setPlainText(r.Problem);
        txtSolution_->setPlainText(r.Solution);
        txtLocation_->setPlainText(r.Location);
        chkComplete_->setChecked(r.Complete);
        chkChargeable_->setChecked(r.Chargeable);
        // A completed record cannot be reopened here.
        chkComplete_->setEnabled(!r.Complete);
        QApplication::processEvents();
    }
    // The controls now match the stored record, so the edit state starts afresh. Each move to
    // another record passes here, which is what drops edits the user agreed to discard.
    changed_ = false;
    loading_ = false;
    editedFields_.clear();
    cmdSave_->setEnabled(false);
    lblCount_->setText(CountText(position, count_));
    // A failure in the Signature window is reported, but the record is already on screen and stays
    // there, and the caller carries on.
    try {
        SyncSignatureWindow();
    } catch (const std::exception& e) {
        showError(e);
    }
}

// Ignores signals sent while a record is being filled in or when there is none to edit. The text
// is not compared with the stored value, so typing a change and undoing it still counts as an
// edit.
void frmHistory::FieldEdited(QWidget* field) {
    if (loading_ || count_ <= 0)
        return;
    editedFields_.insert(field);
    changed_ = true;
    cmdSave_->setEnabled(true);
}

bool frmHistory::ReadHistoryRecord(WorkHistoryRecord& r) {
    // A date half typed would go out as no date and clear the stored one
    // (a history record without a complete date drops out of every search).
    if (!TypedDatesValid({txtReqDate_, txtSchedDate_, txtCompleteDate_}))
        return false;
    // Starts from the stored record, so whatever is not overlaid below goes back as it was. On a
    // failed check r may be partly filled, and the caller must not use it.
    r = records_.at(position_);
    for (const HistoryField& f : kHistoryFieldTable) {
        FieldEdit* box = txtHistory_[f.index];
        if (f.shownOnly || !edited(box))
            continue;
        if (f.index == kCompleteMinField) {
            // Rounds to a whole minute, halves going to the even number in the default rounding
            // mode: 12.5 becomes 12 and 13.5 becomes 14. So 32767.4 is accepted as 32767, while
            // 32767.5 becomes 32768 and is refused.
            const double minutes = std::nearbyint(LeadingNumber(box->text()));
            // Written as a negated range test so that a NaN, which fails every comparison, is
            // refused too. The check must come before the cast to qint32 below.
            if (!(minutes >= 0 && minutes <= kMaxCompleteMinutes)) {
                MsgBox(QStringLiteral("Complete Min: must be a whole number of minutes from 0 to 32767; %1 cannot "
                                      "be stored.")
                           .arg(box->text().trimmed()),
                       MsgButtons::Ok, MsgIcon::Information, kProgramTitle);
                // Puts the user back in the box with its text selected, ready to be typed over.
                box->setFocus();
                box->selectAll();
                return false;
            }
            r.CompleteTime = qint32(minutes);
        } else {
            r.*(f.text) = box->text();
        }
    }
    if (edited(txtReqDate_))
        r.RequestDate = txtReqDate_->text();
    if (edited(txtSchedDate_))
        r.ScheduleDate = txtSchedDate_->text();
    if (edited(txtCompleteDate_))
        r.CompleteDate = txtCompleteDate_->text();
    if (edited(txtTimeOnSite_))
        r.TimeOnSite = txtTimeOnSite_->text();
    if (edited(txtProblem_))
        r.Problem = txtProblem_->toPlainText();
    if (edited(txtSolution_))
        r.Solution = txtSolution_->toPlainText();
    if (edited(txtLocation_))
        r.Location = txtLocation_->toPlainText();
    // The check boxes need no edited test: they show the stored values exactly, so an untouched
    // one writes back the same value.
    r.Complete = chkComplete_->isChecked();
    r.Chargeable = chkChargeable_->isChecked();
    return true;
}

// Callers go on only with Yes. It just asks; the edit state is reset later, when a record is shown
// or the form is cleared.
MsgResult frmHistory::ConfirmDiscardChanges() {
    if (!changed_)
        return MsgResult::Yes;
    return MsgBox(QStringLiteral("The current record has been modified.  Do you wish to continue without saving?"),
                  MsgButtons::YesNo, MsgIcon::Question, kProgramFileTitle, MsgResult::No);
}

// The permission and the dates are checked before the question about unsaved edits, so a search
// that could not run never asks the user to give them up. A range of a single day is allowed, as
// only an earlier To date is refused.
void frmHistory::Search() {
    if (!Allowed(cmdSearch_))
        return;
    if (!TypedDatesValid({txtFromDate_, txtToDate_}))
        return;
    if (txtToDate_->date() < txtFromDate_->date()) {
        MsgBox(QStringLiteral("To date can not be less than From date"), MsgButtons::Ok, MsgIcon::None,
               kProgramFileTitle);
        txtFromDate_->setFocus();
        return;
    }
    // The edits on screen would be dropped by the new results.
    if (ConfirmDiscardChanges() != MsgResult::Yes)
        return;
    WaitCursor busy;
    // Lets pending repaints and the wait cursor through before the query holds up the window.
    QApplication::processEvents();
    // The employee number gets a trailing %, the SQL LIKE wildcard: "12" is sent as "12%" and an
    // empty box as "%". The other three criteria are sent as typed.
    count_ = GetWorkHistory(records_, txtFromDate_->date().toString(kDateFormat),
                            txtToDate_->date().toString(kDateFormat), txtEmployeeNo_->text() + QLatin1Char('%'),
                            txtWorkReqNo_->text(), txtEIN_->text(), txtCostCenter_->text(), true, QString());
    // The count is taken from the list itself, so the bounds that Next and CurrentEventID rely on
    // match what can be indexed.
    count_ = int(records_.size());
    position_ = 0;
    if (count_ > 0) {
        // The fields may still be locked from the opening of the form or from an earlier search
        // that found nothing.
        UnlockHistoryFields();
        ShowHistoryRecord(0);
        txtHistory_[kMinorLocField]->setFocus();
        return;
    }
    // Restores the normal cursor before the message, which would otherwise wait for an answer
    // under the busy one.
    busy.release();
    MsgBox(QStringLiteral("No records found matching the specified criteria!"), MsgButtons::Ok, MsgIcon::Information,
           QStringLiteral("No records found."));
    ClearHistoryDisplay();
}

// Asks about edits before looking at the position, so the question can come up on the first record
// too. position_ stops at 0.
void frmHistory::Previous() {
    if (ConfirmDiscardChanges() != MsgResult::Yes)
        return;
    if (position_ > 0) {
        --position_;
        ShowHistoryRecord(position_);
    } else {
        MsgBox(QStringLiteral("First record is displayed."), MsgButtons::Ok, MsgIcon::Information, kProgramFileTitle);
    }
}

void frmHistory::Next() {
    if (ConfirmDiscardChanges() != MsgResult::Yes)
        return;
    // With 25 records the last step is from 23 to 24. With none the test is 0 < -1, so the message
    // is shown and no record is looked up.
    if (position_ < count_ - 1) {
        ++position_;
        ShowHistoryRecord(position_);
    } else {
        MsgBox(QStringLiteral("Last record is displayed."), MsgButtons::Ok, MsgIcon::Information, kProgramFileTitle);
    }
}

// Sends the record first and updates the list only after success. Each early return leaves the
// edits on screen and still marked, so the user can correct them and save again.
void frmHistory::Save() {
    if (!Allowed(cmdSave_))
        return;
    if (count_ <= 0 || !changed_)
        return;
    WaitCursor busy;
    QApplication::processEvents();
    WorkHistoryRecord record;
    if (!ReadHistoryRecord(record))
        return;
    if (!UpdateWorkHistory(record))
        return;
    // Keeps the list in step with the store, so that paging away and back shows the saved values
    // and a later Save starts from them.
    records_[position_] = record;
    changed_ = false;
    loading_ = false;
    editedFields_.clear();
    cmdSave_->setEnabled(false);
    // Saving a record as complete disables the box at once, the same rule ShowHistoryRecord
    // applies when it is next shown.
    chkComplete_->setEnabled(!record.Complete);
}

// Passes the ids of the stored record, so unsaved edits play no part and are not asked about.
void frmHistory::Parts() {
    if (count_ <= 0 || !showParts)
        return;
    const WorkHistoryRecord& r = records_.at(position_);
    showParts(r.WorkHistoryID, r.EventID);
}

// Hands over a function that makes the form, so no window is created until the registry calls it.
void RegisterHistoryWindows() {
    RegisterChildForm(frmHistory::kFormName, [] { return new frmHistory(); });
}

} // namespace tandrel
