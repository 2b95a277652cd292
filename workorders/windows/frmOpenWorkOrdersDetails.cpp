// The Details tab of the Open Work Orders screen: the editor of one work
// order, its code pairs, copies, saving and deleting, the work orders made
// by class code, and the notes.

#include "frmOpenWorkOrdersList.h"

#include "workorders/clsWorkRequest.h"

#include "common/clsTandrel.h"
#include "common/Globals.h"
#include "common/modFormat.h"
#include "common/PromptService.h"
#include "common/TandrelError.h"
#include "common/widgets/CodeCombo.h"
#include "common/widgets/CodePairs.h"
#include "common/widgets/DataGrid.h"
#include "common/widgets/DateEdit.h"
#include "common/widgets/FieldEdit.h"
#include "common/widgets/frmPickList.h"
#include "common/widgets/KeyedToolBar.h"
#include "common/widgets/modCombos.h"
#include "common/widgets/modForms.h"
#include "common/widgets/modGrid.h"
#include "common/widgets/modWindows.h"
#include "common/widgets/NumberEdit.h"
#include "common/widgets/TabStrip.h"
#include "common/widgets/TimePicker.h"
#include "equipment/windows/frmNote.h"

#include <cmath>
#include <exception>
#include <QApplication>
#include <QCheckBox>
#include <QCoreApplication>
#include <QDate>
#include <QEvent>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QVBoxLayout>

namespace tandrel {

namespace {

// Caption of the Details tab while no work order is shown. ClearWorkOrderDetails puts it back;
// ShowWorkOrderDetails replaces it with the number in square brackets.
const QString kDetailsCaption = QStringLiteral("      Details      ");
// A time that formats to this text counts as no time at all: DateTimePair::read then leaves it off
// the date.
const QString kMidnight = QStringLiteral("00:00");

// Pending events are handled inside this call, clicks and keystrokes included, so a handler may
// have changed the form's state by the time it returns. Take pointers and values that must be
// current after the call, not before it.
void letEventsRun() { QCoreApplication::processEvents(); }

// The ten code pairs, in the order of the lookup fill; the class code pair
// and the vendor pair re-sync after a choice in the list, the others only
// let events run.
struct PairSpec {
    // The first three members are object names and at the same time the keys under which the
    // widgets stand in fields_. Renaming one here means renaming it in each lookup by that name.
    const char* code;
    const char* combo;
    const char* label;
    const char* caption;
    // The number handed to FillLookupCombo. It is not the row's position in the table: Work Type
    // carries 8 and stands before Priority with 7, and Vendor carries 11.
    int lookupType;
    // Passed on unchanged to CodePairs. The first four rows let events run after a pick, the six
    // from Utility Code on resync.
    CodePairs::AfterPick afterPick;
};
// The order also decides the layout: buildGeneralTab walks the table and gives each pair the next
// free row on its side, so moving an entry moves its fields on the screen.
const PairSpec kPairs[] = {
    {"txtMinorLocID", "cboMinorLocDesc", "lblMinorLoc", "Minor Location:", 1, CodePairs::AfterPick::LetEventsRun},
    {"txtCostCenterID", "cboCostCenterDesc", "lblCostCenter", "Cost Center:", 2, CodePairs::AfterPick::LetEventsRun},
    {"txtWorkGroupID", "cboWorkGroupDesc", "lblWorkgroup", "Work Group:", 3, CodePairs::AfterPick::LetEventsRun},
    {"txtAssignToID", "cboAssignToName", "lblAssignTo", "Assign To:", 4, CodePairs::AfterPick::LetEventsRun},
    {"txtUtilityCodeID", "cboUtilityCodeDesc", "lblUtilityCode", "Utility Code:", 5, CodePairs::AfterPick::Resync},
    {"txtWorkClassID", "cboWorkClassDesc", "lblWorkClass", "Work Class:", 6, CodePairs::AfterPick::Resync},
    {"txtWorkTypeID", "cboWorkTypeDesc", "lblWorkType", "Work Type:", 8, CodePairs::AfterPick::Resync},
    {"txtPriorityID", "cboPriorityDesc", "lblPriority", "Priority:", 7, CodePairs::AfterPick::Resync},
    {"txtClassCodeID", "cboClassCodeDesc", "lblClassCode", "Class Code:", 9, CodePairs::AfterPick::Resync},
    {"txtVendorNo", "cboVendorName", "lblVendor", "Vendor:", 11, CodePairs::AfterPick::Resync},
};

// The groups that the "Option"/"Hide ..." settings hide, by their pair.
const std::pair<const char*, const char*> kHideGroups[] = {
    {"WorkClass", "txtWorkClassID"},
    {"Utility", "txtUtilityCodeID"},
    {"Priority", "txtPriorityID"},
    {"WorkGroup", "txtWorkGroupID"},
};

// The description combos whose drop-downs a resize or a tab change closes.
const char* const kDropDownCombos[] = {"cboMinorLocDesc",    "cboCostCenterDesc", "cboWorkTypeDesc",
                                       "cboAssignToName",    "cboWorkGroupDesc",  "cboPriorityDesc",
                                       "cboUtilityCodeDesc", "cboWorkClassDesc"};

// Currency holds four decimal places.
double currency(double value) { return std::round(value * 10000.0) / 10000.0; }

} // namespace

// ---- the date-time rule ----

void DateTimePair::show(const QString& stored) {
    // Keeps the text exactly as it was loaded, because the boxes cannot carry all of it. read()
    // hands it back while the boxes are untouched, so a save that did not concern the date does
    // not rewrite it.
    stored_ = stored;
    // Text that does not parse, an empty one included, leaves the date box empty and the time at
    // midnight; read() then gives an empty text and not the stored one.
    const QDateTime when = ParseGridDate(stored);
    if (when.isValid()) {
        date_->setDate(when.date());
        time_->setTime(when.time());
    } else {
        date_->clear();
        time_->setMidnight();
    }
    // What the boxes show now: as long as they show it, the stored text is
    // what they stand for, to the second.
    shown_ = when.isValid();
    // Taken from the widgets after they were filled, not from the parsed value: whatever a widget
    // does to the value is then part of the snapshot, and read() compares like with like.
    shownDate_ = date_->text();
    shownTime_ = time_->time().toString(QStringLiteral("HH:mm:ss"));
}

// Dropping shown_ together with the stored text matters: otherwise a date typed for the next work
// order could match the old snapshot and bring back the old text.
void DateTimePair::clear() {
    stored_.clear();
    shown_ = false;
    date_->clear();
    time_->setMidnight();
}

// Gives one of three results. No date gives an empty text, whatever the time box says. Untouched
// boxes give the stored text. Edited boxes give a new text without seconds: with "03/05/2024
// 14:30:45" loaded, changing the time to 15:10 gives "03/05/2024 15:10", and changing it to
// midnight gives "03/05/2024".
QString DateTimePair::read() const {
    if (!date_->hasDate())
        return {};
    // Date and time must both still match the snapshot. Changing either one rebuilds the whole
    // text from the boxes, and the stored seconds are lost with it.
    if (shown_ && date_->text() == shownDate_ && time_->time().toString(QStringLiteral("HH:mm:ss")) == shownTime_)
        return stored_;
    QString text = date_->date().toString(QStringLiteral("MM/dd/yyyy"));
    const QString hhmm = time_->time().toString(QStringLiteral("HH:mm"));
    if (hhmm != kMidnight)
        text += QLatin1Char(' ') + hhmm;
    return text;
}

// ---- building the tab ----

FieldEdit* frmOpenWorkOrdersList::addText(const char* name) {
    // The form is the parent at first; the layout of the page moves the field under that page when
    // it is added. The name becomes the key in fields_, from where other methods fetch the widget
    // and static_cast it, so name and widget type must stay in step.
    auto* field = new FieldEdit(this);
    field->setObjectName(QLatin1String(name));
    fields_.insert(QLatin1String(name), field);
    return field;
}

QLabel* frmOpenWorkOrdersList::addLabel(const char* name, const char* caption) {
    auto* label = new QLabel(QLatin1String(caption), this);
    label->setObjectName(QLatin1String(name));
    fields_.insert(QLatin1String(name), label);
    return label;
}

// Combos stand in the same fields_ table as the text fields, so a combo's name must differ from
// its code field's name: a second insert under one name would replace the first.
CodeCombo* frmOpenWorkOrdersList::addCombo(const char* name) {
    auto* combo = new CodeCombo(this);
    combo->setObjectName(QLatin1String(name));
    fields_.insert(QLatin1String(name), combo);
    return combo;
}

void frmOpenWorkOrdersList::buildDetails() {
    // Must exist before buildGeneralTab runs, which registers each code and combo with it. The
    // callback lets the pairs mark the work order as changed without knowing the form.
    pairs_ = new CodePairs(this, [this] { MarkChanged(); });
    // The General tab has to be built first: the Additional tab connects the history box to
    // txtWorkOrderNo_, which is created here.
    buildGeneralTab(detailsSubPage(0));
    buildAdditionalTab(detailsSubPage(1));
    // Tabbing into one of these fields brings the Details tab forward.
    for (const char* name : {"txtExtension", "txtEquipment", "txtLocation", "txtProblem"})
        BringDetailsForwardOnFocus(fields_.value(QLatin1String(name)));

    // The equipment search and the note dialog are held as callables, not called directly by the
    // click handlers. The handlers test that one is set before they use it, so an unset one does
    // nothing.
    pickEquipment = [] { return frmGetEquipment::instance().GetEquipment(); };
    // With a note id the dialog opens that note. Without one it gets the work order number
    // instead, so that the new note can be tied to its work order.
    editNote = [this](std::optional<int> noteId, const QString& workReqNo) {
        frmNote dialog(this);
        if (noteId)
            return dialog.Display(frmNote::kNote, *noteId);
        return dialog.Display(frmNote::kNote, {}, {}, {}, 0, workReqNo);
    };
}

void frmOpenWorkOrdersList::buildGeneralTab(QWidget* page) {
    auto* outer = new QVBoxLayout(page);
    outer->setContentsMargins(6, 6, 6, 6);
    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(6);
    grid->setVerticalSpacing(4);
    outer->addLayout(grid);

    auto label = [this](const char* name, const char* caption) { return addLabel(name, caption); };
    // Makes an edit in a plain text field count as a change. The code fields do not go through
    // here, since CodePairs was given its own callback for that; a widget that is no FieldEdit is
    // passed over.
    auto plain = [this](QWidget* field) {
        if (auto* edit = qobject_cast<FieldEdit*>(field))
            connect(edit, &FieldEdit::changed, this, [this] { MarkChanged(); });
    };

    // Left: who asked and where; right: who does it and how it is filed.
    int row = 0;
    txtWorkOrderNo_ = addText("txtWorkOrderNo");
    txtWorkOrderNo_->setReadOnly(true);
    grid->addWidget(label("lblWorkOrderNo", "Work Order #:"), row, 0);
    grid->addWidget(txtWorkOrderNo_, row, 1);
    chkPrint_ = new QCheckBox(QStringLiteral("Print when saving"), this);
    chkPrint_->setObjectName(QStringLiteral("chkPrint"));
    grid->addWidget(chkPrint_, row, 4, 1, 2);
    ++row;

    txtName_ = addText("txtName");
    FieldEdit* email = addText("txtEmail");
    plain(txtName_);
    plain(email);
    grid->addWidget(label("lblName", "Name/Email:"), row, 0);
    grid->addWidget(txtName_, row, 1);
    grid->addWidget(email, row, 2);
    ++row;
    FieldEdit* extension = addText("txtExtension");
    plain(extension);
    grid->addWidget(label("lblExtension", "Extension:"), row, 0);
    grid->addWidget(extension, row, 1);

    // The pairs: minor location and cost centre on the left under the
    // requestor, the rest on the right.
    int left = row + 1;
    int right = 1;
    for (const PairSpec& p : kPairs) {
        FieldEdit* code = addText(p.code);
        CodeCombo* combo = addCombo(p.combo);
        QLabel* l = label(p.label, p.caption);
        // Two options belong to a single pair each: upper case to the minor location, and the
        // resync on losing the focus to the class code. The choice is made by the code field's
        // name.
        CodePairs::Options options;
        options.afterPick = p.afterPick;
        options.upperCase = QLatin1String(p.code) == QLatin1String("txtMinorLocID");
        options.resyncOnFocusLoss = QLatin1String(p.code) == QLatin1String("txtClassCodeID");
        pairs_->add(code, combo, options);
        const QString name = QLatin1String(p.code);
        if (name == QLatin1String("txtClassCodeID"))
            continue; // with the class code box, below
        const bool onLeft = name == QLatin1String("txtMinorLocID") || name == QLatin1String("txtCostCenterID");
        // Left starts at row 3, under the extension, and right at row 1, under the print box.
        // Minor Location and Cost Center so take rows 3 and 4 in columns 0 to 2, and Work Group
        // down to Vendor take rows 1 to 7 in columns 3 to 5.
        const int r = onLeft ? left++ : right++;
        const int c = onLeft ? 0 : 3;
        grid->addWidget(l, r, c);
        grid->addWidget(code, r, c + 1);
        grid->addWidget(combo, r, c + 2);
    }
    FieldEdit* location = addText("txtLocation");
    plain(location);
    grid->addWidget(label("lblLocation", "Location:"), left, 0);
    grid->addWidget(location, left, 1, 1, 2);
    ++left;
    txtEquipment_ = addText("txtEquipment");
    plain(txtEquipment_);
    cmdSrchEquipment_ = new QPushButton(QStringLiteral("..."), this);
    cmdSrchEquipment_->setObjectName(QStringLiteral("cmdSrchEquipment"));
    cmdSrchEquipment_->setToolTip(QStringLiteral("Find equipment"));
    cmdSrchEquipment_->setFixedWidth(28);
    fields_.insert(cmdSrchEquipment_->objectName(), cmdSrchEquipment_);
    connect(cmdSrchEquipment_, &QPushButton::clicked, this, [this] { cmdSrchEquipment_Click(); });
    auto* equipment = new QHBoxLayout;
    equipment->setSpacing(2);
    equipment->addWidget(txtEquipment_, 1);
    equipment->addWidget(cmdSrchEquipment_);
    grid->addWidget(label("lblEquipment", "Equipment:"), left, 0);
    grid->addLayout(equipment, left, 1, 1, 2);
    ++left;

    txtRequestDate_ = new DateEdit(DateEdit::Format::Year4, this);
    txtRequestDate_->setObjectName(QStringLiteral("txtRequestDate"));
    txtReqTime_ = new TimePicker(this);
    txtReqTime_->setObjectName(QStringLiteral("txtReqTime"));
    fields_.insert(QStringLiteral("txtRequestDate"), txtRequestDate_);
    fields_.insert(QStringLiteral("txtReqTime"), txtReqTime_);
    grid->addWidget(label("lblRequestDate", "Request Date:"), left, 0);
    grid->addWidget(txtRequestDate_, left, 1);
    grid->addWidget(txtReqTime_, left, 2);
    ++left;
    txtCompleteDate_ = new DateEdit(DateEdit::Format::Year4, this);
    txtCompleteDate_->setObjectName(QStringLiteral("txtCompleteDate"));
    txtCompleteTime_ = new TimePicker(this);
    txtCompleteTime_->setObjectName(QStringLiteral("txtCompleteTime"));
    fields_.insert(QStringLiteral("txtCompleteDate"), txtCompleteDate_);
    fields_.insert(QStringLiteral("txtCompleteTime"), txtCompleteTime_);
    lblCompleteDate_ = label("lblCompleteDate", "Complete Date:");
    grid->addWidget(lblCompleteDate_, left, 0);
    grid->addWidget(txtCompleteDate_, left, 1);
    grid->addWidget(txtCompleteTime_, left, 2);
    ++left;
    // Both date boxes need the cast because the list holds them as plain widgets; only DateEdit
    // objects may be added to it.
    for (QWidget* w : std::initializer_list<QWidget*>{txtRequestDate_, txtCompleteDate_})
        connect(static_cast<DateEdit*>(w), &DateEdit::changed, this, [this] { MarkChanged(); });
    for (TimePicker* t : {txtReqTime_, txtCompleteTime_})
        connect(t, &TimePicker::changed, this, [this] { MarkChanged(); });
    // Each pair works on the two widgets through pointers, so they have to be created first. From
    // here on the request and completion dates are shown, cleared and read through these objects,
    // not box by box.
    requestDate_ = std::make_unique<DateTimePair>(txtRequestDate_, txtReqTime_);
    completeDate_ = std::make_unique<DateTimePair>(txtCompleteDate_, txtCompleteTime_);

    // Work orders by class code: the box shows only for a new work order.
    const int classRow = std::max(left, right);
    chkClassCode_ = new QCheckBox(QStringLiteral("Create work orders by class code"), this);
    chkClassCode_->setObjectName(QStringLiteral("chkClassCode"));
    // The clicked signal comes from the user only; setChecked in ClearWorkOrderDetails does not
    // raise it. The frame is therefore hidden again by the mode rules and not by the tick being
    // removed.
    connect(chkClassCode_, &QCheckBox::clicked, this,
            [this] { fraClassCode_->setVisible(chkClassCode_->isChecked()); });
    fraClassCode_ = new QFrame(this);
    fraClassCode_->setObjectName(QStringLiteral("fraClassCode"));
    auto* options = new QHBoxLayout(fraClassCode_);
    options->setContentsMargins(0, 0, 0, 0);
    // The two radio buttons exclude each other because they share the frame as parent.
    // CreateClassCodeWorkOrders reads this one alone: not checked means all locations.
    optCurrentLocation_ = new QRadioButton(QStringLiteral("In current location only"), fraClassCode_);
    optCurrentLocation_->setObjectName(QStringLiteral("optCurrentLocation"));
    optCurrentLocation_->setChecked(true);
    optAllLocations_ = new QRadioButton(QStringLiteral("In all locations"), fraClassCode_);
    optAllLocations_->setObjectName(QStringLiteral("optAllLocations"));
    options->addWidget(optCurrentLocation_);
    options->addWidget(optAllLocations_);
    options->addStretch(1);
    fraClassCode_->hide();
    chkClassCode_->hide();
    // The class code row goes below the longer side. With left at 9 and right at 8 after the
    // fields above, classRow is 9: the pair stands in row 9, the tick box in row 10 and the
    // location choice in row 11, with the problem text beside them over the same three rows.
    grid->addWidget(fields_.value(QStringLiteral("lblClassCode")), classRow, 3);
    grid->addWidget(fields_.value(QStringLiteral("txtClassCodeID")), classRow, 4);
    grid->addWidget(fields_.value(QStringLiteral("cboClassCodeDesc")), classRow, 5);
    grid->addWidget(chkClassCode_, classRow + 1, 3, 1, 2);
    grid->addWidget(fraClassCode_, classRow + 2, 3, 1, 3);

    txtProblem_ = new QPlainTextEdit(this);
    txtProblem_->setObjectName(QStringLiteral("txtProblem"));
    // Without this the Tab key would type a tab character into the problem text and the keyboard
    // user could not leave the field with it.
    txtProblem_->setTabChangesFocus(true);
    fields_.insert(QStringLiteral("txtProblem"), txtProblem_);
    // Fires for text set by the program as well as for typing. ShowWorkOrderDetails and
    // ClearWorkOrderDetails both set this text, and both do so inside a LoadingScope.
    connect(txtProblem_, &QPlainTextEdit::textChanged, this, [this] { MarkChanged(); });
    grid->addWidget(label("lblProblem", "Problem:"), classRow, 0, Qt::AlignTop);
    grid->addWidget(txtProblem_, classRow, 1, 3, 2);

    // The wide description columns 2 and 5 get twice the share of columns 1 and 4 when the window
    // grows; the label columns 0 and 3 get no stretch.
    for (int c : {1, 2, 4, 5})
        grid->setColumnStretch(c, c == 2 || c == 5 ? 2 : 1);
    outer->addStretch(1);
}

void frmOpenWorkOrdersList::buildAdditionalTab(QWidget* page) {
    auto* outer = new QHBoxLayout(page);
    outer->setContentsMargins(6, 6, 6, 6);
    auto* left = new QGridLayout;
    left->setVerticalSpacing(4);
    auto label = [this](const char* name, const char* caption) { return addLabel(name, caption); };
    FieldEdit* po = addText("txtPONumber");
    connect(po, &FieldEdit::changed, this, [this] { MarkChanged(); });
    txtEstCompleteDate_ = new DateEdit(DateEdit::Format::Year4, this);
    txtEstCompleteDate_->setObjectName(QStringLiteral("txtEstCompleteDate"));
    fields_.insert(QStringLiteral("txtEstCompleteDate"), txtEstCompleteDate_);
    connect(txtEstCompleteDate_, &DateEdit::changed, this, [this] { MarkChanged(); });
    txtEstHours_ = new NumberEdit(NumberEdit::Kind::Decimal, this);
    txtEstHours_->setObjectName(QStringLiteral("txtEstHours"));
    txtEstlaborCost_ = new NumberEdit(NumberEdit::Kind::Currency, this);
    txtEstlaborCost_->setObjectName(QStringLiteral("txtEstlaborCost"));
    txtEstPartsCost_ = new NumberEdit(NumberEdit::Kind::Currency, this);
    txtEstPartsCost_->setObjectName(QStringLiteral("txtEstPartsCost"));
    for (NumberEdit* n : {txtEstHours_, txtEstlaborCost_, txtEstPartsCost_}) {
        n->setMinimum(0);
        fields_.insert(n->objectName(), n);
        connect(n, &NumberEdit::changed, this, [this] { MarkChanged(); });
    }
    // Reports a cost as soon as its field finds it out of range, with the same message that
    // RunSave gives before a save. The pointer is captured by value, as the loop variable is gone
    // when the signal arrives.
    for (NumberEdit* cost : {txtEstlaborCost_, txtEstPartsCost_})
        connect(cost, &NumberEdit::outOfRange, this, [this, cost] { CostsValid({cost}); });
    int row = 0;
    left->addWidget(label("lblPONumber", "PO #:"), row, 0);
    left->addWidget(po, row++, 1);
    left->addWidget(label("lblEstCompleteDate", "Est. Complete Date:"), row, 0);
    left->addWidget(txtEstCompleteDate_, row++, 1);
    left->addWidget(label("lblEstHours", "Est. Hours:"), row, 0);
    left->addWidget(txtEstHours_, row++, 1);
    left->addWidget(label("lblEstLaborCost", "Est. Labor Cost:"), row, 0);
    left->addWidget(txtEstlaborCost_, row++, 1);
    left->addWidget(label("lblEstPartsCost", "Est. Parts Cost:"), row, 0);
    left->addWidget(txtEstPartsCost_, row++, 1);

    // The summary of a work order's history: this one's, or another's whose
    // number the clerk types over it.
    txtWorkOrderNo2_ = addText("txtWorkOrderNo2");
    cmdSearch_ = new QPushButton(QStringLiteral("View"), this);
    cmdSearch_->setObjectName(QStringLiteral("cmdSearch"));
    cmdSearch_->setToolTip(QStringLiteral("View Work Order History"));
    connect(cmdSearch_, &QPushButton::clicked, this, [this] { ShowWorkOrderHistorySummary(); });
    left->addWidget(label("lblViewHistory", "View Work Order History"), row++, 0, 1, 2);
    auto* history = new QHBoxLayout;
    history->addWidget(txtWorkOrderNo2_, 1);
    history->addWidget(cmdSearch_);
    left->addLayout(history, row++, 0, 1, 2);
    left->setRowStretch(row, 1);
    // Runs one way: the history box follows the number shown, but a number typed into the history
    // box does not reach the editor. The signal comes only when the text really changes, so
    // showing the same number again leaves a typed one standing.
    connect(txtWorkOrderNo_, &QLineEdit::textChanged, txtWorkOrderNo2_, &QLineEdit::setText);
    outer->addLayout(left);

    auto* notes = new QGroupBox(QStringLiteral("Work Order Notes"), page);
    notes->setObjectName(QStringLiteral("fraNotes"));
    auto* notesLayout = new QHBoxLayout(notes);
    flxNotes_ = new DataGrid(notes);
    flxNotes_->setObjectName(QStringLiteral("flxNotes"));
    flxNotes_->setSelectionMode(DataGrid::SelectionMode::ByRow);
    notesLayout->addWidget(flxNotes_, 1);
    auto* buttons = new QVBoxLayout;
    // Takes the member pointer by reference and fills it in. The buttons start disabled, since no
    // work order and no note is there yet; UpdateNoteButtons enables them.
    auto noteButton = [&](QPushButton*& b, const char* name, const char* icon, const char* tip) {
        b = new QPushButton(notes);
        b->setObjectName(QLatin1String(name));
        b->setIcon(QIcon::fromTheme(QLatin1String(icon)));
        b->setToolTip(QLatin1String(tip));
        b->setEnabled(false);
        buttons->addWidget(b);
    };
    noteButton(cmdAddNote_, "cmdAddNote", "list-add", "Add a note");
    noteButton(cmdEditNote_, "cmdEditNote", "document-edit", "Edit the note");
    noteButton(cmdDeleteNote_, "cmdDeleteNote", "list-remove", "Delete the note");
    buttons->addStretch(1);
    notesLayout->addLayout(buttons);
    outer->addWidget(notes, 2);
    connect(cmdAddNote_, &QPushButton::clicked, this, [this] { cmdAddNote_Click(); });
    connect(cmdEditNote_, &QPushButton::clicked, this, [this] { cmdEditNote_Click(); });
    connect(cmdDeleteNote_, &QPushButton::clicked, this, [this] { cmdDeleteNote_Click(); });
    // The Edit button's state decides for the double-click too, so a double-click in a grid
    // without a note to edit opens nothing.
    connect(flxNotes_, &DataGrid::dblClick, this, [this] {
        if (cmdEditNote_->isEnabled())
            cmdEditNote_Click();
    });
    connect(flxNotes_, &DataGrid::rowColChange, this, [this] { UpdateNoteButtons(); });
    // Only a call with a negative row leads to saving the widths; resizing a row is ignored. The
    // widths are kept under the form's object name, the same name LoadWorkOrderNotes passes to
    // FillNotesGrid.
    connect(flxNotes_, &DataGrid::afterUserResize, this, [this](int resizedRow, int) {
        if (resizedRow < 0)
            SaveGridColumnWidths(*flxNotes_, objectName());
    });
    SetupNotesGrid();
}

// ---- what opening sets up ----

void frmOpenWorkOrdersList::FillWorkOrderCombos() {
    for (const PairSpec& p : kPairs)
        FillLookupCombo(p.lookupType, *static_cast<CodeCombo*>(fields_.value(QLatin1String(p.combo))));
}

// Hides a pair as a whole: for "Priority" the code box, the combo and the label all go. The
// widgets stay in fields_ and are still filled and read, so a save keeps the value of a hidden
// field. A group is only ever hidden here, while the completion date follows completionShown_ both
// ways.
void frmOpenWorkOrdersList::ApplyHiddenFields() {
    for (const auto& [group, code] : kHideGroups) {
        if (!hiddenGroups_.contains(QLatin1String(group)))
            continue;
        for (const PairSpec& p : kPairs)
            if (QLatin1String(p.code) == QLatin1String(code))
                for (const char* name : {p.code, p.combo, p.label})
                    fields_.value(QLatin1String(name))->hide();
    }
    for (QWidget* w : std::initializer_list<QWidget*>{lblCompleteDate_, txtCompleteDate_, txtCompleteTime_})
        w->setVisible(completionShown_);
}

// ---- the enabling rows of the fields ----

QList<ModeRule> frmOpenWorkOrdersList::FieldModeRules() {
    // Fields fall into two groups. These are switched on and off as a whole; the ones in the
    // second list keep their enabled state and only change between locked and unlocked. The class
    // code pair is left out of the first list on purpose of the condition below and so follows no
    // rule here.
    QList<QPointer<QWidget>> enabled{txtRequestDate_, txtReqTime_, cmdSrchEquipment_};
    for (const PairSpec& p : kPairs)
        if (QLatin1String(p.code) != QLatin1String("txtClassCodeID"))
            enabled << fields_.value(QLatin1String(p.code)) << fields_.value(QLatin1String(p.combo));
    QList<QPointer<QWidget>> editable;
    for (const char* name : {"txtName", "txtExtension", "txtLocation", "txtEquipment", "txtProblem", "txtPONumber",
                             "txtEstCompleteDate", "txtEstHours", "txtEstlaborCost", "txtEstPartsCost"})
        editable << fields_.value(QLatin1String(name));
    const ControlState locked{Tri::Keep, Tri::Off};
    const ControlState unlocked{Tri::Keep, Tri::On};
    return {
        {enabled, {{kModeNone, kDisable}, {kModeNew, kEnable}, {kModeShown, kEnable}}},
        {editable, {{kModeNone, locked}, {kModeNew, unlocked}, {kModeShown, unlocked}}},
        {{chkClassCode_}, {{kModeNone, kHide}, {kModeNew, kShow}, {kModeShown, kHide}}},
        // Hidden at every change of mode; ticking the box shows it again.
        {{fraClassCode_}, {{kModeNone, kHide}, {kModeNew, kHide}, {kModeShown, kHide}}},
    };
}

// ---- showing and reading ----

void frmOpenWorkOrdersList::ClearWorkOrderDetails() {
    // Stands until the method returns, so the events run below and each clearing step happen
    // inside it.
    LoadingScope scope(*this);
    letEventsRun();
    tabMain()->setCaption(kDetailsTab, kDetailsCaption);
    // Runs one clearing step and swallows its exception, so that a field that fails does not leave
    // the remaining ones showing the previous work order.
    auto each = [](auto&& statement) {
        try {
            statement();
        } catch (const std::exception&) {
        }
    };
    // Every name here must belong to a QLineEdit or a class derived from it, because the cast is
    // not checked. Clearing the number also empties the history box, through the connection made
    // in buildAdditionalTab.
    for (const char* name :
         {"txtName", "txtExtension", "txtWorkOrderNo", "txtAssignToID", "txtClassCodeID", "txtCostCenterID",
          "txtMinorLocID", "txtPriorityID", "txtUtilityCodeID", "txtWorkClassID", "txtWorkGroupID", "txtWorkTypeID",
          "txtLocation", "txtEquipment", "txtPONumber", "txtEmail"})
        each([&] { static_cast<QLineEdit*>(fields_.value(QLatin1String(name)))->clear(); });
    each([&] { txtProblem_->clear(); });
    each([&] { txtEstCompleteDate_->clear(); });
    each([&] { requestDate_->clear(); });
    // The completion date of the work order shown before must not stand
    // beside a new one.
    each([&] { completeDate_->clear(); });
    each([&] {
        auto* minor = static_cast<CodeCombo*>(fields_.value(QStringLiteral("cboMinorLocDesc")));
        minor->setListIndex(-1);
    });
    for (const char* name :
         {"cboAssignToName", "cboVendorName", "cboClassCodeDesc", "cboCostCenterDesc", "cboPriorityDesc",
          "cboUtilityCodeDesc", "cboWorkClassDesc", "cboWorkGroupDesc", "cboWorkTypeDesc"})
        each([&] { static_cast<CodeCombo*>(fields_.value(QLatin1String(name)))->setListIndex(-1); });
    for (NumberEdit* n : {txtEstHours_, txtEstlaborCost_, txtEstPartsCost_})
        each([&] { n->setValue(0); });
    // Every new work order starts as a single one: a tick left from before
    // would create work orders for a class code with the location choice
    // out of sight.
    each([&] { chkClassCode_->setChecked(false); });
    each([&] {
        // Keeps the fixed heading rows and drops all notes. The buttons are updated afterwards,
        // because they depend on the row count just changed.
        flxNotes_->setRows(flxNotes_->fixedRows());
        UpdateNoteButtons();
    });
}

// Fills the editor from the record and leaves the record alone. The notes are not part of it:
// LoadWorkOrderNotes reads them for their own sub tab.
void frmOpenWorkOrdersList::ShowWorkOrderDetails(const clsWorkRequest& r) {
    LoadingScope scope(*this);
    letEventsRun();
    tabMain()->setCaption(kDetailsTab, QStringLiteral("Details [") + r.WorkReqNo.trimmed() + QLatin1Char(']'));
    auto text = [this](const char* name, const QString& value) {
        static_cast<QLineEdit*>(fields_.value(QLatin1String(name)))->setText(value);
    };
    // A code, then its description chosen by the pair's step.
    auto code = [this](const char* name, const char* combo, const QString& value) {
        auto* field = static_cast<QLineEdit*>(fields_.value(QLatin1String(name)));
        field->setText(value);
        pairs_->codeChanged(field, static_cast<CodeCombo*>(fields_.value(QLatin1String(combo))));
    };
    text("txtWorkOrderNo", r.WorkReqNo);
    text("txtName", r.requestorname);
    text("txtEmail", r.Email);
    text("txtExtension", r.RequestorPhone);
    text("txtMinorLocID", r.minorlocid);
    code("txtCostCenterID", "cboCostCenterDesc", r.CostCenterID);
    text("txtLocation", r.Location);
    text("txtEquipment", r.EquipmentID);
    code("txtWorkGroupID", "cboWorkGroupDesc", r.workgroupid);
    code("txtAssignToID", "cboAssignToName", r.AssignTo);
    code("txtVendorNo", "cboVendorName", r.VendorNo);
    code("txtUtilityCodeID", "cboUtilityCodeDesc", r.SystemId);
    code("txtWorkClassID", "cboWorkClassDesc", r.SubSystemId);
    code("txtPriorityID", "cboPriorityDesc", r.Priority);
    code("txtWorkTypeID", "cboWorkTypeDesc", r.WorkType);
    txtProblem_->setPlainText(r.Description);
    // Goes through DateTimePair, which remembers the stored text, so that an unedited date is
    // written back as it came.
    requestDate_->show(r.reqdatetime);
    completeDate_->show(r.CompleteDate);
    text("txtPONumber", r.PONumber);
    txtEstCompleteDate_->setText(r.EstCompleteDate);
    txtEstHours_->setValue(r.EstHours);
    txtEstlaborCost_->setValue(r.EstLaborCost);
    txtEstPartsCost_->setValue(r.EstPartsCost);
}

// Copies the fields into the record it is given and leaves alone what the editor has no field for,
// the number included. The caller's choice of record therefore matters: SaveToDatabase passes a
// copy of the loaded one, AddToDatabase a blank one, and CreateClassCodeWorkOrders the current
// one.
void frmOpenWorkOrdersList::ReadWorkOrderDetails(clsWorkRequest& r) {
    auto text = [this](const char* name) {
        return static_cast<QLineEdit*>(fields_.value(QLatin1String(name)))->text();
    };
    r.requestorname = text("txtName");
    r.Email = text("txtEmail");
    r.RequestorPhone = text("txtExtension");
    r.minorlocid = text("txtMinorLocID");
    r.CostCenterID = text("txtCostCenterID");
    r.Location = text("txtLocation");
    r.EquipmentID = text("txtEquipment");
    r.workgroupid = text("txtWorkGroupID");
    r.AssignTo = text("txtAssignToID");
    r.VendorNo = text("txtVendorNo");
    r.SystemId = text("txtUtilityCodeID");
    r.SubSystemId = text("txtWorkClassID");
    r.Priority = text("txtPriorityID");
    r.WorkType = text("txtWorkTypeID");
    r.Description = txtProblem_->toPlainText();
    r.reqdatetime = requestDate_->read();
    r.CompleteDate = completeDate_->read();
    r.PONumber = text("txtPONumber");
    // Holds a day without a time, so it needs no DateTimePair: it is written anew as month, day
    // and four-digit year, or as an empty text when the box has no date.
    r.EstCompleteDate =
        txtEstCompleteDate_->hasDate() ? txtEstCompleteDate_->date().toString(QStringLiteral("MM/dd/yyyy")) : QString();
    // Narrows the hours to single precision and widens them again, so the record holds the nearest
    // float: 0.1 becomes about 0.1000000015, while 1.5 stays exact.
    r.EstHours = double(float(txtEstHours_->value()));
    // Costs are rounded to four places before they go into the record: 12.34567 becomes 123456.7,
    // rounds to 123457 and ends as 12.3457.
    r.EstLaborCost = currency(txtEstlaborCost_->value());
    r.EstPartsCost = currency(txtEstPartsCost_->value());
    // What the fields held has been read: typing now would not be part of
    // the write.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void frmOpenWorkOrdersList::ShowFields() {
    if (current_)
        ShowWorkOrderDetails(*current_);
}

void frmOpenWorkOrdersList::AfterShown() {
    // The General tab comes forward with every work order shown.
    letEventsRun();
    if (tabDetails()->tab() != 0)
        tabDetails()->setTab(0);
    UpdateNoteButtons();
    CloseDescriptionDropDowns();
}

QWidget* frmOpenWorkOrdersList::FocusAfterLoad() const { return txtName_; }
QWidget* frmOpenWorkOrdersList::KeyField() const { return txtName_; }

void frmOpenWorkOrdersList::focusLater(QWidget* field) {
    // The page of a tab that is about to come forward is not shown yet.
    QPointer<QWidget> target(field);
    // A zero timer fires once control is back in the event loop, after the tab change has
    // finished. The tests run then and not at the call, so a field that was destroyed, hidden or
    // disabled meanwhile is skipped. With the form as context, the call is dropped if the form
    // itself is gone.
    QTimer::singleShot(0, this, [target] {
        if (target && target->isVisible() && target->isEnabled())
            target->setFocus();
    });
}

// Only sub tab 1 has something of its own to load, the notes. The fields of both sub tabs are
// filled together by ShowWorkOrderDetails.
void frmOpenWorkOrdersList::LoadDetailsTab(int subTab) {
    if (subTab == 1)
        LoadWorkOrderNotes();
}

// Acts only while a stored work order is shown. The focus is set through focusLater, as the page
// may not be visible yet at this point.
void frmOpenWorkOrdersList::DetailsTabShowing(int subTab) {
    if (mode() != kModeShown)
        return;
    if (subTab == 0) {
        focusLater(txtWorkOrderNo_);
    } else if (subTab == 1) {
        cmdAddNote_->setEnabled(true);
        focusLater(flxNotes_);
    }
}

void frmOpenWorkOrdersList::CloseDescriptionDropDowns() {
    const QWidget* focus = QApplication::focusWidget();
    for (const char* name : kDropDownCombos) {
        try {
            auto* combo = static_cast<CodeCombo*>(fields_.value(QLatin1String(name)));
            // A combo that holds the focus, itself or through its focus target, is left open, so
            // the list the user is working in does not shut under them. A name not yet in fields_
            // gives null and is skipped.
            if (!combo || (focus && (focus == combo || focus == combo->focusTarget())))
                continue;
            combo->closeDropDown();
        } catch (const std::exception&) {
        }
    }
}

void frmOpenWorkOrdersList::resizeEvent(QResizeEvent* event) {
    ListScreenFrame::resizeEvent(event);
    // A resize can arrive before buildDetails has run. pairs_ is the first thing that method
    // creates, so while it is null there are no combos to close.
    if (pairs_)
        CloseDescriptionDropDowns();
}

void frmOpenWorkOrdersList::cmdSrchEquipment_Click() {
    // An empty id, from a search that chose nothing or from an unset callable, leaves the
    // equipment field and the changed mark as they are.
    const QString id = pickEquipment ? pickEquipment() : QString();
    if (id.isEmpty())
        return;
    txtEquipment_->setText(id);
    MarkChanged();
}

// ---- the record ----

bool frmOpenWorkOrdersList::ReadRecord(const QString& key) {
    // Replaces the held record before the load is tried. When Load returns false, current_ is
    // already the new object and the earlier record is gone.
    current_ = std::make_unique<clsWorkRequest>();
    current_->WorkReqNo = key;
    // Hidden 1 finds a hidden work order as well.
    current_->Hidden = 1;
    return current_->Load(true);
}

// A reset leaves a blank record in place, a drop leaves none. Methods that use current_ test for
// null because of the second case.
void frmOpenWorkOrdersList::ResetRecord() { current_ = std::make_unique<clsWorkRequest>(); }
void frmOpenWorkOrdersList::DropRecord() { current_.reset(); }

// An empty text stands for no record. The number is trimmed here, so padding around it does not
// become part of the key.
QString frmOpenWorkOrdersList::RecordKey() const { return current_ ? current_->WorkReqNo.trimmed() : QString(); }

QHash<QString, QString> frmOpenWorkOrdersList::RecordListCells() const {
    return current_ ? WorkOrderListCells(*current_) : QHash<QString, QString>{};
}

bool frmOpenWorkOrdersList::SaveToDatabase() {
    if (!current_)
        return false;
    // Every field the editor does not show goes back as it was loaded, with
    // the token read at the load. The record held takes the fields only once
    // they are stored: a refused save leaves it as loaded, so that a copy
    // made after the user dropped the edits does not carry them.
    clsWorkRequest saved = *current_;
    ReadWorkOrderDetails(saved);
    if (!saved.Save(false, true))
        return false;
    *current_ = std::move(saved);
    letEventsRun();
    return true;
}

// The new record takes the place of the old one before Add is called. AfterAdded then loads by
// RecordKey(), so it relies on Add having put the new number into this same object.
bool frmOpenWorkOrdersList::AddToDatabase() {
    current_ = std::make_unique<clsWorkRequest>();
    ReadWorkOrderDetails(*current_);
    // A new work order has no status (the database gives it), is neither
    // printed nor hidden, and never sends a completion date.
    current_->CompleteDate.clear();
    return current_->Add(false, false, true);
}

void frmOpenWorkOrdersList::AfterAdded() {
    // Read back what the database made of it.
    LoadRecord(RecordKey(), true);
}

void frmOpenWorkOrdersList::AfterSaved() {
    // "Print when saving": the form of the work order as it now stands.
    if (chkPrint_->isChecked() && current_)
        PrintWorkOrderForm(*current_, false, {}, {}, {});
}

// Stops at the first cost out of range, shows the text as typed and selects it, so that typing
// replaces it. The caption is chosen by comparing pointers: whatever is not the labor cost is
// called parts cost, so pass only these two fields.
bool frmOpenWorkOrdersList::CostsValid(const QList<NumberEdit*>& costs) {
    for (NumberEdit* cost : costs) {
        if (cost->inRange())
            continue;
        const QString caption =
            cost == txtEstlaborCost_ ? QStringLiteral("Est. Labor Cost") : QStringLiteral("Est. Parts Cost");
        MsgBox(QStringLiteral("%1 cannot be negative: %2 is not taken.").arg(caption, cost->text()), MsgButtons::Ok,
               MsgIcon::Information, kProgramTitle);
        cost->setFocus();
        cost->selectAll();
        return false;
    }
    return true;
}

// The checks come first because both ways of saving need them: the class code run and the single
// save. A failed check returns false before anything has been read from the fields or written.
bool frmOpenWorkOrdersList::RunSave() {
    if (!TypedDatesValid({txtRequestDate_, txtCompleteDate_, txtEstCompleteDate_}))
        return false;
    // A cost typed negative stands in its field until it is corrected: it
    // is never sent, nor turned positive.
    if (!CostsValid({txtEstlaborCost_, txtEstPartsCost_}))
        return false;
    // The database keeps a saved work order's request date when none is
    // sent: an emptied box would be reported saved and show no date.
    if (mode() == kModeShown && !txtRequestDate_->hasDate()) {
        MsgBox(QStringLiteral("Request Date: a work order keeps its request date; type the date it was asked for."),
               MsgButtons::Ok, MsgIcon::Information, kProgramTitle);
        txtRequestDate_->setFocus();
        return false;
    }
    // Asks for the box's own hidden flag and not for isVisible(), which is also false when the
    // page it stands on is not in front. A tick so still counts when the user saves from the
    // Additional sub tab.
    if (!chkClassCode_->isHidden() && chkClassCode_->isChecked())
        return CreateClassCodeWorkOrders(
            static_cast<QLineEdit*>(fields_.value(QStringLiteral("txtClassCodeID")))->text());
    return SaveCurrentRecord();
}

// False means that no copy was made or wanted: there is no numbered record, or the user did not
// answer Yes. True means the request has been dealt with here, which includes an Add that failed.
bool frmOpenWorkOrdersList::CopyInsteadOfNew() {
    if (!current_ || current_->WorkReqNo.trimmed().isEmpty())
        return false;
    if (MsgBox(QStringLiteral("Do you want to copy the current work order and create a new one?"), MsgButtons::YesNo,
               MsgIcon::Question, QStringLiteral("Copy Work Order"), MsgResult::No) != MsgResult::Yes)
        return false;
    // The copy is the work order as it was loaded, asked for today. It
    // starts a life of its own: no status (the database's default), not
    // printed, so that the print server prints it, and not hidden.
    auto copy = std::make_unique<clsWorkRequest>(*current_);
    copy->reqdatetime = QDate::currentDate().toString(QStringLiteral("MM/dd/yyyy"));
    copy->Status.clear();
    copy->Printed = 0;
    copy->Hidden = 0;
    copy->CompleteDate.clear();
    copy->OpenWorkActivityRecords = false;
    // The copy is added while current_ still holds the original, which stays if Add fails. On
    // success the move has to come first, since RecordKey() reads the number from current_.
    if (copy->Add(false, false, true)) {
        current_ = std::move(copy);
        setCurrentKey(RecordKey());
        setMode(kModeShown);
        ShowRecordInDetails();
        AfterShown();
    }
    setChanged(false);
    return true;
}

// With loadFirst the record is read by its key into a separate object, and the one in the editor
// is not touched. Without it the editor's record is deleted and the key is not used.
bool frmOpenWorkOrdersList::DeleteFromDatabase(const QString& key, bool loadFirst) {
    letEventsRun();
    // Declared outside the if because target borrows the object: it has to live until Delete has
    // returned.
    std::unique_ptr<clsWorkRequest> loaded;
    // Taken after the events have run, since a handler could have replaced current_ and left an
    // earlier pointer dangling.
    clsWorkRequest* target = current_.get();
    if (loadFirst) {
        loaded = std::make_unique<clsWorkRequest>();
        loaded->WorkReqNo = key;
        loaded->Hidden = 1;
        if (!loaded->Load(true))
            return false;
        target = loaded.get();
    }
    if (!target)
        return false;
    // The question comes up only when the record has open activity. Any answer other than Yes
    // returns before Delete, so nothing has been removed by then.
    if (target->OpenWorkActivityRecords &&
        MsgBox(QStringLiteral("There are open work activity records for this work order.   If you continue, they "
                              "will be deleted.  Do you wish to continue?"),
               MsgButtons::YesNo, MsgIcon::Question, QStringLiteral("Confirm  ?"), MsgResult::No) != MsgResult::Yes)
        return false;
    const bool deleted = target->Delete(true);
    letEventsRun();
    return deleted;
}

void frmOpenWorkOrdersList::MarkDeletedListRow(int row) {
    // Red and "D" until the next fill; the state keeps the status panel and
    // the right-click menu in step with the colour.
    flxList()->setRowState(row, kWoDeleted);
    flxList()->setTextMatrix(row, 2, QStringLiteral("D"));
}

// ---- find ----

void frmOpenWorkOrdersList::FindWorkOrder() {
    const std::optional<QString> answer = PromptService::instance().input(
        QStringLiteral("Please enter the Work Order number that you would like to find"), QStringLiteral("Search"));
    // No answer at all and an empty answer are told apart by the type, but both end the search
    // without a message.
    if (!answer)
        return;
    // The number is searched for in capitals, so "wo12" is looked up as "WO12". Spaces are not
    // trimmed.
    const QString number = answer->toUpper();
    if (number.isEmpty())
        return;
    const int row = flxList()->findRow(number, 1, 1, false, true);
    // Any result below 1 counts as not found, and the list then keeps its selection and scroll
    // position.
    if (row < 1) {
        MsgBox(QStringLiteral("Work Order not found."), MsgButtons::Ok, MsgIcon::Information, kProgramTitle);
        return;
    }
    flxList()->setRow(row);
    flxList()->setTopRow(row);
    UpdateListSelection();
}

// ---- work orders by class code ----

bool frmOpenWorkOrdersList::CreateClassCodeWorkOrders(const QString& classCode) {
    try {
        // The equipment counts only while its field is not hidden on its own account. As in
        // RunSave, isHidden() is used so that a page out of view does not switch the check off.
        if (!txtEquipment_->isHidden() && !txtEquipment_->text().trimmed().isEmpty()) {
            MsgBox(QStringLiteral("The equipment field must be empty when creating work orders by Class Code"),
                   MsgButtons::Ok, MsgIcon::Information, kProgramTitle);
            return false;
        }
        if (classCode.trimmed().isEmpty()) {
            MsgBox(QStringLiteral("The Class Code cannot be blank."), MsgButtons::Ok, MsgIcon::Information,
                   kProgramTitle);
            return false;
        }
        const bool here = optCurrentLocation_->isChecked();
        // Covers the reading and the adding. It is released by hand before the success message, so
        // that the user does not answer a message box under the wait cursor.
        WaitCursor busy;
        if (!current_)
            current_ = std::make_unique<clsWorkRequest>();
        ReadWorkOrderDetails(*current_);
        // The status is set here explicitly, unlike in AddToDatabase, which sends none.
        current_->Status = QStringLiteral("N");
        current_->Printed = 0;
        if (!current_->AddByClassCode(classCode, false, here, true))
            return false;
        busy.release();
        MsgBox(QStringLiteral("Your work orders have been successfully sent."), MsgButtons::Ok, MsgIcon::Information,
               kProgramFileTitle);
        // Many work orders may have been made, so no single one is shown afterwards: the editor is
        // emptied and goes to kModeNone. The changed mark is cleared after the emptying, so that
        // nothing done by it leaves the form marked as edited.
        ClearWorkOrderDetails();
        setMode(kModeNone);
        setChanged(false);
        letEventsRun();
        return true;
    } catch (const std::exception& e) {
        MsgBox(ErrorText(e), MsgButtons::Ok, MsgIcon::Information, kProgramTitle);
        return false;
    }
}

// ---- the notes ----

void frmOpenWorkOrdersList::SetupNotesGrid() { FormatNotesGrid(*flxNotes_); }

// Formats the grid, then fills it from a fresh read of the notes, so it can be called again after
// each add, edit or delete. With no current record an empty collection is passed. The buttons
// follow last, as they depend on the rows; an exception ends in a message and goes no further.
void frmOpenWorkOrdersList::LoadWorkOrderNotes() {
    WaitCursor busy;
    try {
        SetupNotesGrid();
        letEventsRun();
        FillNotesGrid(*flxNotes_, current_ ? current_->getNotes(true) : TextCollection(), objectName());
        UpdateNoteButtons();
        busy.release();
        letEventsRun();
    } catch (const std::exception& e) {
        busy.release();
        MsgBox(ErrorText(e), MsgButtons::Ok, MsgIcon::Information, kProgramTitle);
    }
}

void frmOpenWorkOrdersList::UpdateNoteButtons() {
    cmdAddNote_->setEnabled(mode() == kModeShown);
    // A note is selected only if there are rows beyond the fixed ones and the current row is one
    // of them. With one heading row and no notes, rows() and fixedRows() are both 1 and the result
    // is false, whatever row() says.
    const bool onNote = flxNotes_->rows() > flxNotes_->fixedRows() && flxNotes_->row() >= flxNotes_->fixedRows();
    cmdEditNote_->setEnabled(onNote);
    cmdDeleteNote_->setEnabled(onNote);
}

// A note needs a stored work order to belong to, so nothing happens in a new or empty editor, even
// if the button is pressed.
void frmOpenWorkOrdersList::cmdAddNote_Click() {
    if (mode() != kModeShown || !current_)
        return;
    if (editNote)
        editNote(std::nullopt, current_->WorkReqNo);
    // Whatever the dialog did, the list shows what is stored.
    LoadWorkOrderNotes();
}

void frmOpenWorkOrdersList::cmdEditNote_Click() {
    const int row = flxNotes_->row();
    // Checks both ends, because the current row can be a heading row or lie past the last note
    // once the grid has shrunk.
    if (row < flxNotes_->fixedRows() || row >= flxNotes_->rows())
        return;
    // Column 0 of the notes grid carries the note's id. The second argument stays empty, as it is
    // used only for a new note.
    if (editNote)
        editNote(flxNotes_->textMatrix(row, 0).toInt(), QString());
    LoadWorkOrderNotes();
}

void frmOpenWorkOrdersList::cmdDeleteNote_Click() {
    // The list is read again only when DeleteNoteOfRow reports true; otherwise the grid and its
    // selection stay as they are.
    if (DeleteNoteOfRow(*flxNotes_, flxNotes_->row()))
        LoadWorkOrderNotes();
    letEventsRun();
}

} // namespace tandrel
