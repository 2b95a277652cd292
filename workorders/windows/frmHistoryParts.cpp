/*
 * Lists the parts used on one work history record and lets the user add, correct or delete them
 * one at a time. Moving to a grid row loads that part into `current_` and the detail controls;
 * Apply copies the controls back into a record, writes it and refills the grid from the database.
 * `mode_` and `changed_` steer everything: handlers set them, and the timer turns them into
 * enabled and locked controls. Code that fills the controls must either hold `kModeBusy` or clear
 * `changed_` afterwards, or its own filling would count as a user's edit.
 */
#include "frmHistoryParts.h"

#include "workorders/modHISTORY.h"

#include "common/clsTandrel.h"
#include "common/Globals.h"
#include "common/modFormat.h"
#include "common/modPermission.h"
#include "common/TandrelError.h"
#include "common/TextCollection.h"
#include "common/widgets/CodeCombo.h"
#include "common/widgets/DataGrid.h"
#include "common/widgets/DateEdit.h"
#include "common/widgets/DatePicker.h"
#include "common/widgets/FieldEdit.h"
#include "common/widgets/ImageLists.h"
#include "common/widgets/KeyPreview.h"
#include "common/widgets/modWindows.h"
#include "common/widgets/NumberEdit.h"
#include "common/widgets/StateTimer.h"

#include <exception>
#include <functional>
#include <QCheckBox>
#include <QCoreApplication>
#include <QDate>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPalette>
#include <QPushButton>
#include <QVBoxLayout>

namespace tandrel {

namespace {

// The button's object name is appended to this, giving for example "frmHistoryParts.cmdNew", so
// renaming a button also changes the permission that is asked for.
const QString kPermissionPrefix = QStringLiteral("frmHistoryParts.");
// The column order must match the rows that getPartsUsedListH returns, and kIdCol and kExtCostCol
// below are positions in this list: id is 0 and Ext. Cost is 5.
const QString kGridFormat = QStringLiteral("<id|<Part No.|<Description|>Quantity|>Cost|>Ext. Cost");
const QString kDateFormat = QStringLiteral("MM/dd/yyyy");

constexpr int kIdCol = 0;
constexpr int kExtCostCol = 5;
constexpr int kFitTwips = 50;

// An OLE colour keeps blue in the high byte and red in the low one, the reverse of the usual RGB
// notation.
constexpr OleColor kTotalBack = 0xFF0000; // blue
constexpr OleColor kTotalFore = 0xFFFFFF; // white
const QColor kLockedGrey(192, 192, 192);  // 0xC0C0C0

// Pending events are delivered inside this call, so other handlers of the window can run before it
// returns. Callers must have `mode_` and `current_` consistent by then.
void letEventsRun() { QCoreApplication::processEvents(); }

void showError(const std::exception& e) {
    MsgBox(ErrorText(e), MsgButtons::Ok, MsgIcon::Information, kProgramFileTitle);
}

// A control's background: light grey, or the window colour of its parent.
void setBackground(QWidget& control, bool grey) {
    // The normal colours are taken from the parent, not from the control, because the control's
    // own palette may still hold the grey of an earlier call.
    const QWidget* parent = control.parentWidget();
    const QPalette source = parent ? parent->palette() : QPalette();
    QPalette palette = control.palette();
    for (const auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        palette.setColor(group, QPalette::Base, grey ? kLockedGrey : source.color(group, QPalette::Base));
        palette.setColor(group, QPalette::Button, grey ? kLockedGrey : source.color(group, QPalette::Button));
    }
    control.setPalette(palette);
}

// A combo whose rows are "shown text<TAB>value": the text shown, the value
// handed out.
void setUpTwoColumns(CodeCombo& combo) {
    // Clearing first lets a list be filled again without doubling its rows.
    combo.clear();
    combo.setColumnSeparator(QStringLiteral("\t"));
    combo.setValueColumn(1);
    combo.setColumnWidths(QStringLiteral(";0"));
    combo.setColumnInText(0, true);
    combo.setColumnInText(1, false);
}

// Chooses the row of a stored value. A value that the list does not offer
// (an employee who has left, a row beyond the list's limit) is still the
// record's: it is added, so that it is shown and a save does not drop it.
void chooseStored(CodeCombo& combo, const QString& value, const std::function<QString()>& describe) {
    // The description is asked for only when the value is missing from the list, so the usual case
    // costs no lookup. An empty value adds no row. If the value is "17" and no description is
    // found, the row added is "17<TAB>17".
    if (!value.isEmpty() && combo.findValue(value) < 0) {
        QString shown = describe().trimmed();
        if (shown.isEmpty())
            shown = value;
        combo.addItem(shown + QLatin1Char('\t') + value);
    }
    // This must follow the adding of the row, since only then is a missing value there to be
    // chosen.
    combo.setValue(value);
}

} // namespace

// Builds the controls, wires the signals and gives the timer its rules, but reads no data and
// leaves the timer stopped; Display does both for a given record.
frmHistoryParts::frmHistoryParts(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frmHistoryParts"));
    setWindowTitle(kCaption);
    // CustomizeWindowHint drops the default title bar buttons, so just the ones named here appear
    // and the window offers no minimise or maximise.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowCloseButtonHint);
    setModal(true);

    flxParts_ = new DataGrid(this);
    flxParts_->setObjectName(QStringLiteral("flxParts"));
    flxParts_->setSelectionMode(DataGrid::SelectionMode::ByRow);
    flxParts_->setEditable(false);
    flxParts_->setMinimumSize(560, 170);

    // The labels start as children of the window because the group box does not exist yet; the
    // layout loop below moves the four captions into it.
    auto label = [this](const char* name, const QString& text) {
        auto* l = new QLabel(text, this);
        l->setObjectName(QLatin1String(name));
        return l;
    };
    fraDetails_ = new QGroupBox(QStringLiteral("Details"), this);
    fraDetails_->setObjectName(QStringLiteral("fraDetails"));

    lblPartNo_ = label("lblPartNo", QStringLiteral("Part Number:"));
    cboPartNo_ = new CodeCombo(fraDetails_);
    cboPartNo_->setObjectName(QStringLiteral("cboPartNo"));
    cboPartNo_->setMinimumWidth(300);
    lblQty_ = label("lblQty", QStringLiteral("Quantity:"));
    txtQty_ = new NumberEdit(NumberEdit::Kind::Whole16, fraDetails_);
    txtQty_->setObjectName(QStringLiteral("txtQty"));
    txtQty_->setFixedWidth(100);
    lblCost_ = label("lblCost", QStringLiteral("Extended Cost:"));
    txtCost_ = new NumberEdit(NumberEdit::Kind::Currency, fraDetails_);
    txtCost_->setObjectName(QStringLiteral("txtCost"));
    txtCost_->setFixedWidth(100);
    // The cost is the database's: the part's price times the quantity.
    txtCost_->setReadOnly(true);
    ApplyLockedLook(*txtCost_, true);
    lblDate_ = label("lblDate", QStringLiteral("Date Used:"));
    txtDate_ = new DatePicker(fraDetails_);
    txtDate_->setObjectName(QStringLiteral("txtDate"));
    txtDate_->setDisplayFormat(kDateFormat);
    txtDate_->setFixedWidth(120);
    chkSameWorkOrd_ = new QCheckBox(QStringLiteral("Use History Work Ord. No."), fraDetails_);
    chkSameWorkOrd_->setObjectName(QStringLiteral("chkSameWorkOrd"));
    txtWorkOrderNo_ = new FieldEdit(fraDetails_);
    txtWorkOrderNo_->setObjectName(QStringLiteral("txtWorkOrderNo"));
    txtWorkOrderNo_->setFixedWidth(120);
    chkUseEmp_ = new QCheckBox(QStringLiteral("Use History Employee"), fraDetails_);
    chkUseEmp_->setObjectName(QStringLiteral("chkUseEmp"));
    cboEmployee_ = new CodeCombo(fraDetails_);
    cboEmployee_->setObjectName(QStringLiteral("cboEmployee"));
    cboEmployee_->setMinimumWidth(220);

    auto* details = new QGridLayout(fraDetails_);
    const struct {
        QLabel* caption;
        QWidget* control;
    } rows[] = {{lblPartNo_, cboPartNo_}, {lblQty_, txtQty_}, {lblCost_, txtCost_}, {lblDate_, txtDate_}};
    int row = 0;
    for (const auto& r : rows) {
        // A grid layout places widgets of its own parent, so the caption has to belong to the
        // group box before it is added.
        r.caption->setParent(fraDetails_);
        r.caption->setBuddy(r.control);
        details->addWidget(r.caption, row, 0);
        details->addWidget(r.control, row, 1, Qt::AlignLeft);
        ++row;
    }
    // The loop has left `row` at 4, after the four captioned rows 0 to 3, so the two check boxes
    // take rows 4 and 5.
    details->addWidget(chkSameWorkOrd_, row, 0);
    details->addWidget(txtWorkOrderNo_, row, 1, Qt::AlignLeft);
    ++row;
    details->addWidget(chkUseEmp_, row, 0);
    details->addWidget(cboEmployee_, row, 1, Qt::AlignLeft);
    details->setColumnStretch(1, 1);

    // The buttons in a column, each with its function key beside it.
    auto* buttons = new QGridLayout;
    auto button = [this, buttons](const char* name, const QString& caption, const QString& key, int at) {
        auto* b = new QPushButton(caption, this);
        b->setObjectName(QLatin1String(name));
        // Buttons in a QDialog are auto-default unless told otherwise, and Enter in a field would
        // then press one of them.
        b->setAutoDefault(false);
        b->setMinimumWidth(90);
        buttons->addWidget(b, at, 0);
        auto* k = new QLabel(key, this);
        // Dropping the three-letter prefix turns "cmdDelete" into "lblDeleteKey".
        k->setObjectName(QStringLiteral("lbl") + QLatin1String(name).mid(3) + QStringLiteral("Key"));
        buttons->addWidget(k, at, 1);
        return b;
    };
    cmdDelete_ = button("cmdDelete", QStringLiteral("Delete"), QStringLiteral("F2"), 0);
    cmdApply_ = button("cmdApply", QStringLiteral("Apply"), QStringLiteral("F3"), 1);
    cmdCancel_ = button("cmdCancel", QStringLiteral("Cancel"), QStringLiteral("F4"), 2);
    cmdNew_ = button("cmdNew", QStringLiteral("New"), QStringLiteral("F5"), 3);
    buttons->setRowStretch(4, 1);

    auto* left = new QVBoxLayout;
    left->addWidget(flxParts_, 1);
    left->addWidget(fraDetails_);
    auto* layout = new QHBoxLayout(this);
    layout->addLayout(left, 1);
    layout->addLayout(buttons);

    // The combos are composite widgets, so the order names their inner focus target. The cost box
    // is left out because it cannot be edited.
    setTabOrder(cboPartNo_->focusTarget(), txtQty_);
    setTabOrder(txtQty_, txtDate_);
    setTabOrder(txtDate_, chkSameWorkOrd_);
    setTabOrder(chkSameWorkOrd_, txtWorkOrderNo_);
    setTabOrder(txtWorkOrderNo_, chkUseEmp_);
    setTabOrder(chkUseEmp_, cboEmployee_->focusTarget());

    connect(cmdNew_, &QPushButton::clicked, this, [this] { RunGuarded([this] { cmdNew_Click(); }); });
    connect(cmdApply_, &QPushButton::clicked, this, [this] { RunGuarded([this] { cmdApply_Click(); }); });
    connect(cmdDelete_, &QPushButton::clicked, this, [this] { RunGuarded([this] { cmdDelete_Click(); }); });
    connect(cmdCancel_, &QPushButton::clicked, this, [this] { RunGuarded([this] { cmdCancel_Click(); }); });
    // The handler answers through the `cancel` reference, which the grid reads as soon as the
    // signal returns. A queued call would come too late and could not carry the reference.
    connect(flxParts_, &DataGrid::beforeRowColChange, this, &frmHistoryParts::flxParts_BeforeRowColChange,
            Qt::DirectConnection);
    connect(cboPartNo_, &CodeCombo::changed, this, &frmHistoryParts::MarkChanged);
    connect(cboEmployee_, &CodeCombo::changed, this, &frmHistoryParts::MarkChanged);
    connect(txtDate_, &DatePicker::changed, this, &frmHistoryParts::MarkChanged);
    connect(txtQty_, &NumberEdit::changed, this, &frmHistoryParts::MarkChanged);
    connect(txtWorkOrderNo_, &FieldEdit::changed, this, &frmHistoryParts::MarkChanged);
    // `clicked` comes only from the user, while `toggled` also follows setChecked. Ticking the
    // boxes from code therefore locks or unlocks their fields without marking the window changed.
    connect(chkSameWorkOrd_, &QCheckBox::clicked, this, &frmHistoryParts::MarkChanged);
    connect(chkUseEmp_, &QCheckBox::clicked, this, &frmHistoryParts::MarkChanged);
    connect(chkSameWorkOrd_, &QCheckBox::toggled, this, &frmHistoryParts::chkSameWorkOrd_Toggled);
    connect(chkUseEmp_, &QCheckBox::toggled, this, &frmHistoryParts::chkUseEmp_Toggled);

    // Each key presses its button, so it acts only while the button is
    // enabled and checks the permission of that button.
    keyPreview_ = new KeyPreview(this);
    keyPreview_->setKeys({
        {Qt::Key_F2, cmdDelete_},
        {Qt::Key_F3, cmdApply_},
        {Qt::Key_F4, cmdCancel_},
        {Qt::Key_F5, cmdNew_},
    });

    // Choice controls are enabled and disabled as a whole. The typed fields keep their enabled
    // state and switch between editable and read-only instead.
    const QList<QPointer<QWidget>> chosen = {cboPartNo_, txtDate_, chkSameWorkOrd_, chkUseEmp_, cboEmployee_};
    const QList<QPointer<QWidget>> typed = {txtQty_, txtWorkOrderNo_};
    constexpr ControlState kEditable{Tri::Keep, Tri::On};
    constexpr ControlState kReadOnly{Tri::Keep, Tri::Off};
    Timer1_ = new StateTimer(this, QStringLiteral("Timer1"), 100);
    Timer1_->setLetEventsRun(true);
    // Cancel and the cost box appear in neither table: Cancel stays available in every mode, and
    // the cost box keeps the read-only state set above. New has no entry for `kModeEdit` here
    // because the changed rules decide that case.
    Timer1_->setModeRules({
        ModeRule{chosen, {{kModeEdit, kEnable}, {kModeNew, kEnable}, {kModeBusy, kDisable}, {kModeNone, kDisable}}},
        ModeRule{typed,
                 {{kModeEdit, kEditable}, {kModeNew, kEditable}, {kModeBusy, kReadOnly}, {kModeNone, kReadOnly}}},
        ModeRule{{cmdNew_}, {{kModeNew, kDisable}, {kModeBusy, kEnable}, {kModeNone, kEnable}}},
        ModeRule{{cmdDelete_},
                 {{kModeEdit, kEnable}, {kModeNew, kDisable}, {kModeBusy, kDisable}, {kModeNone, kDisable}}},
        ModeRule{{flxParts_}, {{kModeEdit, kEnable}, {kModeNew, kDisable}, {kModeBusy, kEnable}, {kModeNone, kEnable}}},
    });
    // These rules add the effect of unsaved edits to the mode. In `kModeEdit` with an edit
    // pending, Apply is enabled while New and Delete are disabled; once the flag is cleared the
    // three swap over.
    Timer1_->setChangedRules({
        ChangedRule{{cmdApply_}, kEnable, kDisable, {}},
        ChangedRule{{cmdNew_}, kDisable, kKeep, {{kModeEdit, kEnable}, {kModeNone, kEnable}}},
        ChangedRule{{cmdDelete_}, kDisable, kKeep, {{kModeEdit, kEnable}}},
    });
    // The timer reads both fields through these functions, so a handler only has to set `mode_` or
    // `changed_` and the controls follow at a later tick.
    Timer1_->setSource([this] { return int(mode_); }, [this] { return changed_; });
}

frmHistoryParts::~frmHistoryParts() = default;

// ---- opening and filling ----

void frmHistoryParts::Display(int workHistoryId, int eventId) {
    // Both ids must be set before the grid is filled, which queries by `workHistoryId_`. The event
    // id takes no part in the writes, where CopyHistoryPartDetails stores 0.
    workHistoryId_ = workHistoryId;
    eventId_ = eventId;
    setWindowIcon(DefaultChildIcon());
    // The first tick applies both tables, whatever the state is then.
    Timer1_->reset(-1, true);
    // The combos are filled before the grid because filling the grid selects row 1, and that loads
    // a part whose number and employee are looked up in the combos.
    FillHistoryPartCombo();
    FillHistoryEmployeeCombo();
    FillHistoryPartsGrid();
    Timer1_->start();
    // Blocks until the window closes; the timer runs only for that time.
    exec();
    Timer1_->stop();
}

void frmHistoryParts::FillHistoryPartCombo() {
    try {
        setUpTwoColumns(*cboPartNo_);
        const TextCollection parts = gFacade->getPartsList({}, {}, true, false);
        for (const QString& row : parts) {
            // The part number ends at the first tab. A row without a tab has no separate number
            // and text and is left out.
            const qsizetype tab = row.indexOf(QLatin1Char('\t'));
            if (tab < 0)
                continue;
            // The list gives number then text, while the combo wants the text first and the value
            // second: "A1<TAB>Bolt" becomes "Bolt<TAB>A1".
            cboPartNo_->addItem(row.mid(tab + 1) + QLatin1Char('\t') + row.left(tab));
        }
    } catch (const std::exception& e) {
        // The error stops here, so the window still opens. Stored parts remain showable because
        // chooseStored adds a row that the list lacks.
        showError(e);
    }
}

void frmHistoryParts::FillHistoryEmployeeCombo() {
    try {
        setUpTwoColumns(*cboEmployee_);
        const QString any = QStringLiteral("%");
        const TextCollection employees = gFacade->getEmployeeList(any, any, any, QStringLiteral("Y"), true);
        for (const QString& row : employees) {
            const qsizetype tab = row.indexOf(QLatin1Char('\t'));
            if (tab < 0)
                continue;
            QString name = row.mid(tab + 1);
            // The tabs inside the name must go, since the combo splits its rows at tabs and would
            // take part of the name for the value. "12<TAB>Last<TAB>First" ends up as "Last,
            // First<TAB>12".
            name.replace(QLatin1Char('\t'), QStringLiteral(", "));
            cboEmployee_->addItem(name + QLatin1Char('\t') + row.left(tab));
        }
    } catch (const std::exception& e) {
        showError(e);
    }
}

void frmHistoryParts::SetupHistoryPartsGrid() {
    // Going back to the header row alone drops the parts and the total of the previous fill.
    flxParts_->setRows(1);
    flxParts_->setFixedRows(1);
    flxParts_->setFixedCols(0);
    flxParts_->setFormatString(kGridFormat);
    // The id is hidden from the user but still read from the cell when a row is chosen, so the
    // column must stay in the grid.
    flxParts_->setColHidden(kIdCol, true);
    flxParts_->setCellFontBold(0, 0, 0, flxParts_->cols() - 1, true);
    flxParts_->setColFormat(4, kCurrencyFormat);
    flxParts_->setColFormat(5, kCurrencyFormat);
}

void frmHistoryParts::FillHistoryPartsGrid() {
    try {
        // Leaves the window with no part chosen, which is also the final state when the record has
        // no parts. With parts, selecting row 1 below moves it on to `kModeEdit`.
        mode_ = kModeNone;
        changed_ = false;
        current_.reset();
        SetupHistoryPartsGrid();
        ClearHistoryPartDetails();
        letEventsRun();
        // Clearing the details happened outside `kModeBusy`, so the control signals may have set
        // the flag again.
        changed_ = false;
        WaitCursor busy;
        const TextCollection parts = gFacade->getPartsUsedListH(workHistoryId_, true);
        flxParts_->addItems(parts);
        // With a single part the total would only repeat that part's own extended cost.
        if (parts.Count() >= 2)
            flxParts_->subtotal(kExtCostCol, kTotalBack, kTotalFore, true);
        // The row change loads the first part into the details.
        if (parts.Count() >= 1)
            flxParts_->select(1, 1);
        // Sizing comes last so that the widths take the part rows and the total into account.
        flxParts_->autoSize(0, flxParts_->cols() - 1, kFitTwips);
    } catch (const std::exception& e) {
        showError(e);
    }
}

void frmHistoryParts::ClearHistoryPartDetails() {
    // Empties the controls only. `current_`, `mode_`, `changed_` and the two check boxes are left
    // to the caller, because New wants the boxes ticked and a stored part wants them clear.
    cboPartNo_->setListIndex(-1);
    cboEmployee_->setListIndex(-1);
    txtQty_->setValue(0);
    txtCost_->setValue(0);
    // A new part therefore starts with today's date.
    txtDate_->setToday();
    txtWorkOrderNo_->clear();
    letEventsRun();
}

void frmHistoryParts::ShowHistoryPart() {
    if (!current_)
        return;
    const QString partNo = current_->PartNo;
    chooseStored(*cboPartNo_, partNo, [&] { return gFacade->getPartDesc(partNo); });
    txtQty_->setValue(current_->qty);
    txtCost_->setValue(current_->qtycost);
    const QDate used = QDate::fromString(current_->dateused, kDateFormat);
    // A stored date that does not parse, such as an empty text, leaves the picker as it was. When
    // a row has just been chosen that is today, set by ClearHistoryPartDetails.
    if (used.isValid())
        txtDate_->setDate(used);
    txtWorkOrderNo_->setText(current_->WorkReqNo);
    const QString employeeId = current_->EmployeeID;
    chooseStored(*cboEmployee_, employeeId, [&] { return gFacade->getEmployeeName(employeeId); });
    // A stored part shows its own work order number and employee. Unticking also makes the two
    // fields editable through the toggled handlers.
    chkSameWorkOrd_->setChecked(false);
    chkUseEmp_->setChecked(false);
    letEventsRun();
}

// ---- the grid ----

void frmHistoryParts::flxParts_BeforeRowColChange(int oldRow, int /*oldCol*/, int newRow, int /*newCol*/,
                                                  bool& cancel) {
    // A move between columns of the same row keeps the same part, so it must not reload it over
    // the user's edits.
    if (newRow == oldRow)
        return;
    try {
        const bool header = newRow < flxParts_->fixedRows();
        const bool total = flxParts_->isSubtotal(newRow);
        // The header row is reached only from New, which no unsaved edit
        // lets through; the total row the user can click, and it would drop
        // the edits as silently as another part's row would.
        if (!header && changed_ && ConfirmDiscardChanges() != MsgResult::Yes) {
            // The grid stays on the old row, and the details with their unsaved edits are
            // untouched.
            cancel = true;
            return;
        }
        if (header || total) {
            // No part belongs to these rows. `kModeBusy` keeps the details locked and Delete
            // disabled, while New and the grid remain usable.
            mode_ = kModeBusy;
            current_.reset();
            ClearHistoryPartDetails();
            return;
        }
        WaitCursor busy;
        // Set before the controls are touched, so that MarkChanged ignores the clearing and
        // filling that follow.
        mode_ = kModeBusy;
        ClearHistoryPartDetails();
        current_ = std::make_unique<clsPartsUsed>();
        // The grid has not moved yet, so the id must come from `newRow`. It is all that Load is
        // given to find the part.
        current_->partsusedid = flxParts_->textMatrix(newRow, kIdCol).toInt();
        if (current_->Load()) {
            ShowHistoryPart();
            // ShowHistoryPart has already let events run, so the flag is cleared after it, and
            // `kModeEdit` comes last because edits count from then on.
            changed_ = false;
            mode_ = kModeEdit;
        } else {
            // The mode stays `kModeBusy` with empty details, so there is nothing to apply or
            // delete until another row is chosen.
            current_.reset();
        }
    } catch (const std::exception& e) {
        showError(e);
    }
}

// ---- the details into a record, and the writes ----

bool frmHistoryParts::CopyHistoryPartDetails(clsPartsUsed& record) {
    try {
        // `value()` gives the part number, not the description that the combo shows; the employee
        // combo works the same way.
        record.PartNo = cboPartNo_->value();
        record.EmployeeID = cboEmployee_->value();
        record.WorkReqNo = txtWorkOrderNo_->text();
        // The record's quantity is a 16-bit number, and the box was created with the Whole16 kind
        // to match this conversion.
        record.qty = short(txtQty_->value());
        // The same format is used by ShowHistoryPart to parse the text, so the two must change
        // together.
        record.dateused = txtDate_->date().toString(kDateFormat);
        // Committing the activity record deleted it and left its parts on the
        // history record alone, and a part cannot be booked on both: the
        // history record is the part's one owner here.
        record.EventID = 0;
        // One lookup serves both boxes, and none is made when neither is ticked. The history
        // values replace the typed ones only when exactly one record is found; otherwise the
        // values from the controls stand.
        if (chkSameWorkOrd_->isChecked() || chkUseEmp_->isChecked()) {
            QList<WorkHistoryRecord> found;
            if (GetWorkHistory(found, {}, {}, QStringLiteral("%"), {}, {}, {}, true, QString::number(workHistoryId_)) ==
                1) {
                const WorkHistoryRecord& history = found.first();
                if (chkSameWorkOrd_->isChecked())
                    record.WorkReqNo = history.WorkReqNo;
                if (chkUseEmp_->isChecked())
                    record.EmployeeID = history.EmployeeID;
            }
        }
        record.WorkHistoryID = workHistoryId_;
        return true;
    } catch (const std::exception& e) {
        showError(e);
        // Add and save test this result first, so a record that was only partly copied is not
        // written.
        return false;
    }
}

bool frmHistoryParts::AddHistoryPart() {
    current_ = std::make_unique<clsPartsUsed>();
    // The order matters: the details are copied before the record is written. If either step
    // fails, the mode and the entered details stay, so the user can correct them and apply again.
    if (!CopyHistoryPartDetails(*current_) || !current_->Add())
        return false;
    FillHistoryPartsGrid();
    return true;
}

bool frmHistoryParts::SaveHistoryPart() {
    if (!current_ || !CopyHistoryPartDetails(*current_) || !current_->Save())
        return false;
    // Reading the list again brings in the cost worked out by the database and a fresh total. It
    // also replaces `current_` and selects the first part, not the one just saved.
    FillHistoryPartsGrid();
    return true;
}

bool frmHistoryParts::DeleteHistoryPart() {
    if (!current_ || !current_->Delete())
        return false;
    FillHistoryPartsGrid();
    return true;
}

bool frmHistoryParts::ApplyHistoryPartChanges() {
    // Having nothing to write counts as success, so callers need not test for it.
    if (!changed_ || mode_ == kModeBusy || mode_ == kModeNone)
        return true;
    if (!TypedDatesValid({txtDate_}))
        return false;
    if (mode_ == kModeEdit) {
        WaitCursor busy;
        return SaveHistoryPart();
    }
    if (mode_ == kModeNew) {
        WaitCursor busy;
        return AddHistoryPart();
    }
    if (mode_ == kModeDelete) {
        WaitCursor busy;
        if (DeleteHistoryPart())
            return true;
        // The part still exists and is still shown, so editing resumes. The flag was set only to
        // bring the delete this far and does not stand for an edit.
        mode_ = kModeEdit;
        changed_ = false;
        return false;
    }
    return true;
}

// ---- commands ----

void frmHistoryParts::cmdNew_Click() {
    if (!HasPermission(kPermissionPrefix + cmdNew_->objectName()))
        return;
    // Entered first so that leaving the row and emptying the details do not count as edits.
    mode_ = kModeBusy;
    // Moving to the header row means that a later click on any part, even the one just left, is a
    // row change and loads it.
    flxParts_->setRow(0);
    current_.reset();
    ClearHistoryPartDetails();
    letEventsRun();
    // A new part begins with the work order number and employee of the history record, which
    // CopyHistoryPartDetails looks up on Apply; the user unticks a box to enter another.
    chkSameWorkOrd_->setChecked(true);
    chkUseEmp_->setChecked(true);
    // The timer has not yet applied the rules for a new part, and a disabled control cannot take
    // the focus.
    cboPartNo_->setEnabled(true);
    cboPartNo_->setFocus();
    changed_ = false;
    mode_ = kModeNew;
}

void frmHistoryParts::cmdApply_Click() {
    if (!HasPermission(kPermissionPrefix + cmdApply_->objectName()))
        return;
    // A refused write keeps the flag set, so Apply stays enabled and closing still asks about the
    // edits.
    changed_ = !ApplyHistoryPartChanges();
}

void frmHistoryParts::cmdDelete_Click() {
    if (!HasPermission(kPermissionPrefix + cmdDelete_->objectName()))
        return;
    // Only a stored part shown in the details can go.
    if (mode_ != kModeEdit || !current_)
        return;
    // No is the default answer, so pressing Enter without reading does not delete.
    if (MsgBox(QStringLiteral("Do you wish to delete the current record?"), MsgButtons::YesNo, MsgIcon::Question,
               QStringLiteral("Delete Record???"), MsgResult::No) != MsgResult::Yes)
        return;
    // ApplyHistoryPartChanges returns at once when nothing is changed, so the flag has to be set
    // for an untouched part to be deleted.
    changed_ = true;
    mode_ = kModeDelete;
    ApplyHistoryPartChanges();
}

void frmHistoryParts::cmdCancel_Click() {
    // Cancel gives up one thing at a time: a new entry first, then the edits of a stored part, and
    // only with neither does it close the window. After an edit it takes two presses to leave.
    if (mode_ == kModeNew) {
        mode_ = kModeNone;
        current_.reset();
        ClearHistoryPartDetails();
        letEventsRun();
        // Cleared last, since emptying the details in `kModeNone` can mark the window changed.
        changed_ = false;
        return;
    }
    if (mode_ == kModeEdit && changed_) {
        // The stored values are read again from the database to replace the edits. If that fails,
        // the edits and the flag stay as they are.
        if (current_ && current_->Load()) {
            ShowHistoryPart();
            changed_ = false;
            mode_ = kModeEdit;
        }
        return;
    }
    reject();
}

// ---- field edits ----

void frmHistoryParts::MarkChanged() {
    // The signals do not say whether the user or the code changed a control; `kModeBusy` is what
    // marks the code's own filling.
    if (mode_ != kModeBusy)
        changed_ = true;
}

void frmHistoryParts::chkSameWorkOrd_Toggled(bool ticked) {
    // Read-only rather than disabled, so the text can still be selected and copied while the
    // history record's number is to be used.
    txtWorkOrderNo_->setReadOnly(ticked);
    setBackground(*txtWorkOrderNo_, ticked);
    if (!ticked)
        txtWorkOrderNo_->setFocus();
}

void frmHistoryParts::chkUseEmp_Toggled(bool ticked) {
    cboEmployee_->setEnabled(!ticked);
    setBackground(*cboEmployee_, ticked);
    if (!ticked)
        cboEmployee_->focusTarget()->setFocus();
}

// ---- closing ----

MsgResult frmHistoryParts::ConfirmDiscardChanges() {
    // With no edits the answer is Yes without a question, so callers can test for Yes alone.
    if (!changed_)
        return MsgResult::Yes;
    return MsgBox(QStringLiteral("The current data has been modified.  ") +
                      QStringLiteral("Do you wish to continue without ") + QStringLiteral("saving your changes?"),
                  MsgButtons::YesNo, MsgIcon::Question, QStringLiteral("Save Changes?"), MsgResult::No);
}

bool frmHistoryParts::CanCloseHistoryParts() {
    if (!changed_)
        return true;
    return MsgBox(QStringLiteral("The current data has been modified.  Do you wish ") +
                      QStringLiteral("to discard your changes and exit?"),
                  MsgButtons::YesNo, MsgIcon::Question, QStringLiteral("Confirm Cancel"),
                  MsgResult::No) == MsgResult::Yes;
}

void frmHistoryParts::reject() {
    // QDialog sends both Escape and the close box here, so this one question covers every way the
    // user can close the window.
    if (!CanCloseHistoryParts())
        return;
    CloseWindow();
}

void frmHistoryParts::CloseWindow() {
    // Stopped first, so no tick works on the controls while they are being emptied.
    Timer1_->stop();
    cboPartNo_->clear();
    cboEmployee_->clear();
    // The base class is named because calling the override would ask the question again and come
    // back here. This ends the exec() in Display.
    QDialog::reject();
}

} // namespace tandrel
