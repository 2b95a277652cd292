/*
 * Builds a record-maintenance window, with a search area and list beside or above a detail form,
 * and runs its edit cycle. Two shared values drive it: `mode_` says what the window is doing and
 * `changed_` whether there are unsaved edits, and a timer reads both to enable or lock the
 * controls. Choosing a row passes through ClickStep to LoadSelectedRow, which swaps the record;
 * Apply and Delete both go through SaveChanges, which picks the store step from the mode. Row
 * markers record what is shown and what was last handled, so that code moving the grid does not
 * load a record twice. Form_Load has to run before the commands are used, as it resets this state
 * and starts the timer.
 */
#include "MaintenanceFrame.h"

#include "CodeCombo.h"
#include "DataGrid.h"
#include "FieldEdit.h"
#include "ImageLists.h"
#include "KeyPreview.h"
#include "modGrid.h"
#include "modListLayout.h"
#include "modWindows.h"
#include "VirtualList.h"

#include "common/Globals.h"
#include "common/PromptService.h"
#include "common/TandrelError.h"
#include "common/modPermission.h"

#include <QApplication>
#include <algorithm>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextEdit>
#include <QVBoxLayout>

namespace tandrel {

namespace {

const QString kActive = QStringLiteral("Active");
const QString kInActive = QStringLiteral("InActive");

// Sends Enter in a search box to the search.
class EnterFilter final : public QObject {
public:
    EnterFilter(QObject* parent, std::function<void()> onEnter) : QObject(parent), onEnter_(std::move(onEnter)) {}

protected:
    // Returning true swallows the key, so the box itself never handles Enter. Other keys and other
    // events return false and go on as usual.
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() != QEvent::KeyPress)
            return false;
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key != Qt::Key_Return && key != Qt::Key_Enter)
            return false;
        onEnter_();
        return true;
    }

private:
    std::function<void()> onEnter_;
};

} // namespace

// The layout comes first because the key table below holds pointers to the buttons it creates. The
// timer gets functions instead of values, so each reading sees the current mode and changed flag.
MaintenanceFrame::MaintenanceFrame(const QString& formName, MaintenanceValues values, QWidget* parent)
    : ChildForm(formName, parent), values_(std::move(values)) {
    setWindowTitle(values_.caption);
    buildLayout();
    timer_ = new StateTimer(this, QStringLiteral("Timer1"), values_.timerIntervalMs);
    timer_->setSource([this] { return int(mode_); }, [this] { return changed_; });
    timer_->setLetEventsRun(true);

    keys_ = new KeyPreview(this);
    QList<KeyPreview::Key> keys = {{Qt::Key_F2, cmdDelete_, {}, false},
                                   {Qt::Key_F3, cmdApply_, {}, false},
                                   {Qt::Key_F4, cmdCancel_, {}, false}};
    // New and Search are optional, so their keys are bound only when the button was built.
    if (cmdNew_)
        keys.append({Qt::Key_F5, cmdNew_, {}, false});
    if (cmdSearch_)
        keys.append({Qt::Key_F6, cmdSearch_, {}, false});
    keys_->setKeys(keys);
}

MaintenanceFrame::~MaintenanceFrame() = default;

void MaintenanceFrame::buildLayout() {
    auto fieldEdit = [this](QWidget* parent, FieldEdit::TypingRule rule) {
        auto* edit = new FieldEdit(parent);
        if (values_.typingRules)
            edit->setTypingRule(rule);
        return edit;
    };
    grid_ = new DataGrid(this);
    grid_->setObjectName(values_.gridName);

    auto* selection = new QVBoxLayout;
    if (values_.searchArea) {
        pnlSelCriteria_ = new QGroupBox(QStringLiteral("Selection"), this);
        pnlSelCriteria_->setObjectName(QStringLiteral("pnlSelCriteria"));
        pnlSelCri2_ = new QGroupBox(QStringLiteral("Search Criteria"), pnlSelCriteria_);
        pnlSelCri2_->setObjectName(QStringLiteral("pnlSelCri2"));
        fldSelCode_ = fieldEdit(pnlSelCri2_, FieldEdit::TypingRule::SearchCode);
        fldSelCode_->setObjectName(QStringLiteral("fldSelCode"));
        if (values_.searchCodeMaxLength > 0)
            fldSelCode_->setMaxLength(values_.searchCodeMaxLength);
        QWidget* secondBox;
        // The second criterion is either a text box or a combo, so with a search area just one of
        // `fldSelDesc_` and `cmbSelList_` is set. Search() relies on this when it takes the combo
        // because there is no text box.
        if (values_.searchListName.isEmpty()) {
            fldSelDesc_ = fieldEdit(pnlSelCri2_, FieldEdit::TypingRule::SearchDescription);
            fldSelDesc_->setObjectName(QStringLiteral("fldSelDesc"));
            if (values_.searchDescMaxLength > 0)
                fldSelDesc_->setMaxLength(values_.searchDescMaxLength);
            secondBox = fldSelDesc_;
        } else {
            cmbSelList_ = new CodeCombo(pnlSelCri2_);
            cmbSelList_->setObjectName(values_.searchListName);
            cmbSelList_->setEditable(true);
            connect(cmbSelList_, &CodeCombo::enterPressed, this, [this] { Search(); });
            secondBox = cmbSelList_;
        }
        cmdSearch_ = new QPushButton(pnlSelCri2_);
        cmdSearch_->setObjectName(QStringLiteral("cmdSearch"));
        cmdSearch_->setIcon(imgMain().icon(QStringLiteral("find")));
        cmdSearch_->setToolTip(QStringLiteral("Search (F6)"));
        cmdSearch_->setAutoDefault(false);
        auto* criteria = new QGridLayout(pnlSelCri2_);
        auto* codeLabel = new QLabel(values_.searchCodeLabel, pnlSelCri2_);
        auto* descLabel = new QLabel(values_.searchDescLabel, pnlSelCri2_);
        criteria->addWidget(codeLabel, 0, 0);
        criteria->addWidget(fldSelCode_, 0, 1);
        criteria->addWidget(descLabel, 1, 0);
        criteria->addWidget(secondBox, 1, 1);
        criteria->addWidget(cmdSearch_, 0, 2, 2, 1);
        // Three parallel lists get one slot per criterion, with null where a kind does not apply,
        // so one index fits them all. The layout row is 2 + index because rows 0 and 1 hold the
        // fixed criteria: the third further criterion has index 2 and sits in row 4.
        for (const SearchCriterion& further : std::as_const(values_.searchCriteria)) {
            const int index = int(criteria_.size());
            if (further.textBox) {
                auto* box = fieldEdit(pnlSelCri2_, FieldEdit::TypingRule::SearchCode);
                box->setObjectName(further.name);
                auto* label = new QLabel(further.label, pnlSelCri2_);
                label->setBuddy(box);
                criteria->addWidget(label, 2 + index, 0);
                criteria->addWidget(box, 2 + index, 1);
                criteria_.append(nullptr);
                criteriaClear_.append(nullptr);
                criteriaText_.append(box);
                continue;
            }
            auto* list = new CodeCombo(pnlSelCri2_);
            list->setObjectName(further.name);
            auto* clear = new QPushButton(QStringLiteral("Clear"), pnlSelCri2_);
            clear->setObjectName(further.clearName);
            clear->setAutoDefault(false);
            auto* label = new QLabel(further.label, pnlSelCri2_);
            label->setBuddy(list);
            criteria->addWidget(label, 2 + index, 0);
            criteria->addWidget(list, 2 + index, 1);
            criteria->addWidget(clear, 2 + index, 2);
            connect(list, &CodeCombo::enterPressed, this, [this] { Search(); });
            // Taking a criterion away is no command: nothing to check.
            connect(clear, &QPushButton::clicked, this, [this, list, index] {
                list->setListIndex(-1);
                emit criterionCleared(index);
            });
            criteria_.append(list);
            criteriaClear_.append(clear);
            criteriaText_.append(nullptr);
        }
        auto* box = new QVBoxLayout(pnlSelCriteria_);
        box->addWidget(pnlSelCri2_);
        if (values_.showActiveBox) {
            chkShowActive_ = new QCheckBox(QStringLiteral("Show Active"), pnlSelCriteria_);
            chkShowActive_->setObjectName(QStringLiteral("chkShowActive"));
            chkShowActive_->setChecked(true);
            box->addWidget(chkShowActive_);
        }
        if (values_.inMemoryList) {
            lstCode_ = new VirtualList(pnlSelCriteria_);
            lstCode_->setObjectName(QStringLiteral("lstCode"));
            lstCode_->setSeparator(QStringLiteral("\t"));
            lstCode_->setColumnWidths(QStringLiteral("12;40"));
            // Never a row the entries do not have.
            lstCode_->setTextProvider(
                [this](int row) { return row >= 0 && row < EntryCount() ? EntryText(row) : QString(); });
            connect(lstCode_, &VirtualList::itemSelected, this, [this] { memSelect(); });
            // The grid is hidden, not left out: Form_Load and New still reset its header and row
            // in the in-memory variant.
            grid_->hide();
            box->addWidget(lstCode_, 1);
        } else {
            box->addWidget(grid_, 1);
        }
        selection->addWidget(pnlSelCriteria_, 1);
        // The list may hold nulls, for a description box replaced by the combo and for criteria
        // that are lists. Each filter is a child of the box it watches and is deleted with it.
        QList<QLineEdit*> searchBoxes{fldSelCode_, fldSelDesc_};
        searchBoxes.append(criteriaText_);
        for (QLineEdit* searchBox : std::as_const(searchBoxes))
            if (searchBox)
                searchBox->installEventFilter(new EnterFilter(searchBox, [this] { Search(); }));
        connect(cmdSearch_, &QPushButton::clicked, this, &MaintenanceFrame::Search);
        // Only a resize reported with a negative row is stored as a change of column widths.
        if (values_.storeColumnWidths)
            connect(grid_, &DataGrid::afterUserResize, this, [this](int row, int) {
                if (row < 0)
                    SaveGridColumnWidths(*grid_, objectName());
            });
    } else {
        selection->addWidget(grid_, 1);
    }

    pnlDetail_ = new QGroupBox(QStringLiteral("Details"), this);
    pnlDetail_->setObjectName(QStringLiteral("pnlDetail"));
    auto* details = new QVBoxLayout(pnlDetail_);
    if (values_.standardFields) {
        auto* fields = new QGridLayout;
        standardFields_ = fields;
        fields->setColumnStretch(1, 1);
        fldCode_ = fieldEdit(pnlDetail_, FieldEdit::TypingRule::Code);
        fldCode_->setObjectName(values_.codeFieldName);
        if (values_.descriptionField) {
            fldDesc_ = fieldEdit(pnlDetail_, FieldEdit::TypingRule::Description);
            fldDesc_->setObjectName(QStringLiteral("fldDesc"));
        }
        if (values_.codeMaxLength > 0)
            fldCode_->setMaxLength(values_.codeMaxLength);
        if (fldDesc_ && values_.descMaxLength > 0)
            fldDesc_->setMaxLength(values_.descMaxLength);
        cmbStatus_ = new CodeCombo(pnlDetail_);
        cmbStatus_->setObjectName(QStringLiteral("cmbStatus"));
        cmbStatus_->setColumnSeparator(QString());
        // The row number advances only for controls that exist, so no gap is left: without a
        // description field the status moves up from row 2 to row 1.
        const struct {
            const char* name;
            QString caption;
            QWidget* control;
        } rows[] = {{"lblCode", values_.codeLabel, fldCode_},
                    {"lblDesc", values_.descLabel, fldDesc_},
                    {"lblStatus", QStringLiteral("Status:"), cmbStatus_}};
        int r = 0;
        for (const auto& row : rows) {
            if (!row.control)
                continue;
            auto* label = new QLabel(row.caption, pnlDetail_);
            label->setObjectName(QString::fromLatin1(row.name));
            label->setBuddy(row.control);
            fields->addWidget(label, r, 0);
            // Across the column a window's own row may use beside its field.
            fields->addWidget(row.control, r, 1, 1, 2);
            ++r;
        }
        details->addLayout(fields);
        if (values_.codeMarksChanged)
            connect(fldCode_, &QLineEdit::textChanged, this, &MaintenanceFrame::SetFormDirty);
        if (fldDesc_)
            connect(fldDesc_, &QLineEdit::textChanged, this, &MaintenanceFrame::SetFormDirty);
        connect(cmbStatus_, &CodeCombo::picked, this, &MaintenanceFrame::SetFormDirty);
    }
    // This area has the stretch factor and the standard fields above it have none, so it takes the
    // spare height of the details box.
    detailArea_ = new QWidget(pnlDetail_);
    detailArea_->setObjectName(QStringLiteral("pnlOwnFields"));
    details->addWidget(detailArea_, 1);

    auto* commands = new QWidget(this);
    commands->setObjectName(QStringLiteral("pnlControls"));
    buttonRow_ = new QHBoxLayout(commands);
    buttonRow_->setContentsMargins(0, 0, 0, 0);
    buttonRow_->addStretch();
    // The key given here is only tooltip text. The binding itself is made in the constructor, so a
    // changed key has to be changed in both places.
    auto makeButton = [&](const char* name, const char* caption, const char* key) {
        auto* button = new QPushButton(QString::fromLatin1(caption), commands);
        button->setObjectName(QString::fromLatin1(name));
        button->setToolTip(QString::fromLatin1(key));
        button->setAutoDefault(false);
        buttonRow_->addWidget(button);
        return button;
    };
    if (values_.newButton)
        cmdNew_ = makeButton("cmdNew", "&New", "F5");
    cmdApply_ = makeButton("cmdApply", "&Apply", "F3");
    cmdDelete_ = makeButton("cmdDelete", "&Delete", "F2");
    cmdCancel_ = makeButton("cmdCancel", "&Cancel", "F4");
    if (cmdNew_)
        connect(cmdNew_, &QPushButton::clicked, this, &MaintenanceFrame::New);
    connect(cmdApply_, &QPushButton::clicked, this, &MaintenanceFrame::Apply);
    connect(cmdDelete_, &QPushButton::clicked, this, &MaintenanceFrame::Delete);
    connect(cmdCancel_, &QPushButton::clicked, this, &MaintenanceFrame::Cancel);

    auto* right = new QVBoxLayout;
    right->addWidget(pnlDetail_, 1);
    right->addWidget(commands);
    // Stacked, the list takes all the spare height and the details get what they need; side by
    // side, the two share the width equally.
    if (values_.stacked) {
        auto* layout = new QVBoxLayout(this);
        layout->addLayout(selection, 1);
        layout->addLayout(right);
    } else {
        auto* layout = new QHBoxLayout(this);
        layout->addLayout(selection, 1);
        layout->addLayout(right, 1);
    }

    // Two ways to follow the user. With loadOnRowChange every row change counts, so `movingRow_`
    // has to mask the moves made by this code. Otherwise only clicks and released Up or Down keys
    // count, and moves made by code raise neither.
    if (values_.loadOnRowChange) {
        connect(grid_, &DataGrid::rowColChange, this, [this] {
            if (!movingRow_)
                ClickStep();
        });
    } else {
        connect(grid_, &DataGrid::click, this, &MaintenanceFrame::ClickStep);
        connect(grid_, &DataGrid::keyUp, this, [this](int key, Qt::KeyboardModifiers) {
            if (key == Qt::Key_Up || key == Qt::Key_Down)
                ClickStep();
        });
    }
}

// Moves a standard field and its label into a window's own layout. The label is found by its
// buddy, which buildLayout sets for each standard row, and Qt takes a widget out of its former
// layout when it is added to another.
void MaintenanceFrame::placeStandardField(QWidget* control, QGridLayout* layout, int row) {
    for (QLabel* label : findChildren<QLabel*>())
        if (label->buddy() == control) {
            layout->addWidget(label, row, 0);
            break;
        }
    layout->addWidget(control, row, 1);
}

// Appends a row below the standard fields. With code, description and status in rows 0 to 2 the
// row count is 3, so the new row is 3. The control spans columns 1 and 2 unless `beside` needs the
// second. Without standard fields nothing is placed, and the caller has to lay out the control
// itself.
void MaintenanceFrame::addDetailRow(const QString& caption, QWidget* control, QWidget* beside) {
    if (!standardFields_)
        return;
    const int row = standardFields_->rowCount();
    auto* label = new QLabel(caption, pnlDetail_);
    label->setBuddy(control);
    standardFields_->addWidget(label, row, 0);
    if (beside) {
        standardFields_->addWidget(control, row, 1);
        standardFields_->addWidget(beside, row, 2);
    } else {
        standardFields_->addWidget(control, row, 1, 1, 2);
    }
}

// Adds a button at the right end of the command row. A function key of 0 means no key. The key
// table is read, extended and set as a whole, since setting just the new key would drop the
// frame's own. The object name also matters for permissions, see allowed().
QPushButton* MaintenanceFrame::addButton(const QString& name, const QString& caption, int functionKey) {
    auto* button = new QPushButton(caption, buttonRow_->parentWidget());
    button->setObjectName(name);
    button->setAutoDefault(false);
    buttonRow_->addWidget(button);
    if (functionKey) {
        QList<KeyPreview::Key> keys = keys_->keys();
        keys.append({functionKey, button, {}, false});
        keys_->setKeys(keys);
        button->setToolTip(QKeySequence(functionKey).toString());
    }
    return button;
}

// Runs once, at the first Form_Load, so that controls a window has put in `detailControls_` after
// the frame was constructed are covered. Controls added to that list later are not, because the
// rules copy it here.
void MaintenanceFrame::buildTimer() {
    // The frame's lines; a window without a search area or a New button
    // simply has fewer controls in them.
    QList<QPointer<QWidget>> search{fldSelCode_, fldSelDesc_, cmbSelList_, cmdSearch_};
    for (int i = 0; i < criteria_.size(); ++i) {
        if (criteriaText_.at(i))
            search << criteriaText_.at(i);
        else
            search << criteria_.at(i) << criteriaClear_.at(i);
    }
    QList<QPointer<QWidget>> fields{fldDesc_, cmbStatus_};
    fields.append(detailControls_);
    const ControlState editable{Tri::On, Tri::On};
    const ControlState lockedShown{Tri::On, Tri::Off};
    const ControlState none = values_.noneSelectedDisablesFields ? ControlState{Tri::Off, Tri::Off} : lockedShown;
    // Transient and Deleting have no entry in these tables, so the controls keep their state while
    // a record is being swapped or deleted. The code field is editable while adding but locked for
    // a shown record.
    QList<ModeRule> modes = {
        {{fldCode_}, {{Shown, lockedShown}, {Adding, editable}, {NoneSelected, none}}},
        {fields, {{Shown, editable}, {Adding, editable}, {NoneSelected, none}}},
        {{cmdNew_}, {{Adding, kDisable}, {NoneSelected, kEnable}}},
        {search, {{Shown, kEnable}, {Adding, kDisable}, {NoneSelected, kEnable}}},
        {{cmdDelete_}, {{Shown, kEnable}, {Adding, kDisable}, {NoneSelected, kDisable}}},
    };
    if (!values_.timerLeavesGrid)
        modes.append({{lstCode_ ? static_cast<QWidget*>(lstCode_) : grid_},
                      {{Shown, kEnable},
                       {Adding, kDisable},
                       {NoneSelected, values_.noneSelectedEnablesGrid ? kEnable : kKeep}}});
    // Edits pending: Apply is on, while New, the search controls and Delete are off until the
    // edits are applied or cancelled. Without edits the mode decides: an untouched addition
    // matches no exception here, so New and Search stay off as the mode rules left them.
    QList<ChangedRule> changes = {
        {{cmdApply_}, kEnable, kDisable, {}},
        {QList<QPointer<QWidget>>{cmdNew_} + search, kDisable, kKeep, {{Shown, kEnable}, {NoneSelected, kEnable}}},
        {{cmdDelete_}, kDisable, kKeep, {{Shown, kEnable}}},
    };
    modes.append(ScreenModeRules());
    changes.append(ScreenChangedRules());
    timer_->setModeRules(modes);
    timer_->setChangedRules(changes);
    timerBuilt_ = true;
}

// ---- opening and closing ----

void MaintenanceFrame::Form_Load() {
    WaitCursor busy;
    // Back to the opening state, also when the window is loaded again: no edits, nothing selected,
    // and -1 as the shown row so that the first row chosen counts as new.
    changed_ = false;
    mode_ = NoneSelected;
    timer_->reset();
    currentRow_ = 0;
    shownRow_ = -1;
    lastHandledRow_ = 0;
    results_.Clear();
    SetGridHeader();
    if (cmbStatus_) {
        // The order is fixed: showStatus() sets index 0 for active and 1 for inactive.
        cmbStatus_->clear();
        cmbStatus_->addItem(kActive);
        cmbStatus_->addItem(values_.inactiveText);
    }
    if (lstCode_) {
        lstCode_->setItemCount(0);
        selectedIndex_ = -1;
        // -2 is neither an entry nor the -1 of no selection, so the next entry chosen is shown
        // even if it has the same index as before.
        shownIndex_ = -2;
    }
    NewRecordObject();
    if (!values_.iconKey.isEmpty())
        setOwnIcon(ImageList1().icon(values_.iconKey));
    if (!timerBuilt_)
        buildTimer();
    // The controls of the opening state at once, not at the first tick.
    timer_->applyNow();
    timer_->start();
}

void MaintenanceFrame::Form_Activate() { ActivateWindowTab(windowTitle()); }

bool AskDiscardAndExit() {
    return MsgBox(QStringLiteral("The current data has been modified.  Do you wish ") +
                      QStringLiteral("to discard your changes and exit?"),
                  MsgButtons::YesNo, MsgIcon::Question, QStringLiteral("Confirm Cancel"), MsgResult::No) == MsgResult::Yes;
}

// Without edits the question is skipped and the close may go on.
bool MaintenanceFrame::ConfirmDiscard() { return !changed_ || AskDiscardAndExit(); }

bool MaintenanceFrame::Form_QueryUnload() {
    // A close that comes while a command lets the pending events run waits:
    // the command would go on in a window that is gone.
    if (eventsDepth_ > 0)
        return false;
    return ConfirmDiscard();
}

// The timer stops before the results and the record are given up, so that no tick works on a
// window being taken down. Form_Load starts it again.
void MaintenanceFrame::Form_Unload() {
    timer_->stop();
    results_.Clear();
    ReleaseRecordObject();
}

// ---- the list ----

void MaintenanceFrame::SetGridHeader() {
    movingRow_ = true;
    grid_->setRows(0);
    grid_->setCols(0);
    grid_->setFixedRows(1);
    grid_->setFixedCols(0);
    grid_->setFormatString(values_.gridFormat);
    grid_->setSelectionMode(DataGrid::SelectionMode::ByRow);
    grid_->setEditable(false);
    for (int col : std::as_const(values_.hiddenColumns))
        grid_->setColHidden(col, true);
    grid_->setRows(1);
    movingRow_ = false;
}

// Moves the row without loading its record. `movingRow_` is a plain flag and not a counter:
// calling this inside a block that has set it would end the masking early, which is why such
// blocks call `grid_->setRow` directly.
void MaintenanceFrame::setGridRow(int row) {
    movingRow_ = true;
    grid_->setRow(row);
    movingRow_ = false;
}

// Replaces the list and shows its first row. The shown row becomes -2, which no row has, so row 1
// is loaded even if row 1 of the old list was on display. Unsaved edits are still asked about in
// LoadSelectedRow. With no rows nothing is loaded and the details stay as they are.
void MaintenanceFrame::FillGrid(const QStringList& rows) {
    SetGridHeader();
    shownRow_ = -2;
    lastHandledRow_ = 0;
    movingRow_ = true;
    for (const QString& row : rows)
        grid_->addItem(row);
    movingRow_ = false;
    grid_->widenToFit(0, grid_->cols() - 1, 100);
    if (grid_->rows() > 1) {
        // The row is set silently and then loaded by hand, so the record is read once whichever
        // way the grid's signals are connected. Noting the row as handled stops a click on it from
        // loading it again.
        setGridRow(1);
        LoadSelectedRow();
        SelectGridRow(*grid_);
        lastHandledRow_ = grid_->row();
    }
}

// Default for a window that does not search: an empty result, which Search() reports as nothing
// found.
TextCollection MaintenanceFrame::SearchList(const QString&, const QString&, const QString&) { return {}; }

bool AskContinueWithoutSaving() {
    return MsgBox(QStringLiteral("The current data has been modified.  ") + QStringLiteral("Do you wish to continue without ") +
                      QStringLiteral("saving your changes?"),
                  MsgButtons::YesNo, MsgIcon::Question, QStringLiteral("Save Changes?"), MsgResult::No) == MsgResult::Yes;
}

bool MaintenanceFrame::askContinueWithoutSaving() { return AskContinueWithoutSaving(); }

// Permission and unsaved edits are settled before anything is touched, so a refusal leaves list
// and details intact. After that the old list is cleared first, and a search that finds nothing
// ends with an empty list and no record selected.
void MaintenanceFrame::Search() {
    if (values_.inMemoryList) {
        memSearch(true);
        return;
    }
    if (!cmdSearch_ || !allowed(cmdSearch_))
        return;
    if (changed_ && !askContinueWithoutSaving())
        return;
    mode_ = NoneSelected;
    changed_ = false;
    fldSelCode_->setText(fldSelCode_->text().trimmed());
    QString second;
    if (fldSelDesc_) {
        fldSelDesc_->setText(fldSelDesc_->text().trimmed());
        second = fldSelDesc_->text();
    } else {
        // A chosen row whose text has no blanks at its ends stays chosen.
        if (cmbSelList_->text() != cmbSelList_->text().trimmed())
            cmbSelList_->setText(cmbSelList_->text().trimmed());
        second = cmbSelList_->text();
    }
    SetGridHeader();
    ClearDetail();
    shownRow_ = -2;
    lastHandledRow_ = 0;
    letEventsRun();
    // Clearing the details raised their change signals, and outside Transient mode SetFormDirty
    // counts those as edits. Without this second reset the load of the first row would ask about
    // changes nobody made.
    changed_ = false;
    const QString active = !chkShowActive_ || chkShowActive_->isChecked() ? QStringLiteral("Y") : QStringLiteral("N");
    WaitCursor busy;
    // The percent sign turns the typed text into a prefix pattern: "AB" is passed as "AB%" and an
    // empty box as "%" alone.
    results_ = SearchList(fldSelCode_->text() + QLatin1Char('%'), second + QLatin1Char('%'), active);
    if (results_.Count() == 0) {
        MsgBox(values_.notFoundText, MsgButtons::Ok, MsgIcon::None, kProgramTitle);
        // The header row is still there, so the widths are applied even for an empty result.
        applyColumnWidths();
        return;
    }
    movingRow_ = true;
    for (const QString& row : results_)
        grid_->addItem(row);
    movingRow_ = false;
    if (values_.storeColumnWidths)
        applyColumnWidths();
    else
        grid_->widenToFit(0, grid_->cols() - 1, 100);
    setGridRow(1);
    LoadSelectedRow();
    SelectGridRow(*grid_);
    lastHandledRow_ = grid_->row();
    SayIfRowLimitReached(results_.Count());
}

// Uses the stored widths, or fits the columns when there are none. Row heights come second because
// they depend on the final widths, and the mode is set back to column width since the next
// autoSize call expects it.
void MaintenanceFrame::applyColumnWidths() {
    if (!values_.storeColumnWidths || grid_->cols() == 0)
        return;
    if (!LoadGridColumnWidths(*grid_, objectName()))
        grid_->autoSize(0, grid_->cols() - 1, kListFitTwips);
    grid_->setAutoSizeMode(DataGrid::AutoSizeMode::RowHeight);
    grid_->autoSize(0, grid_->cols() - 1, kListFitTwips);
    grid_->setAutoSizeMode(DataGrid::AutoSizeMode::ColWidth);
}

// Refreshes the highlight each time but loads only when the row differs from the last one handled,
// so repeated clicks and key releases on one row cost nothing. Code that wants a row of the same
// number loaded again has to reset `lastHandledRow_` first.
void MaintenanceFrame::ClickStep() {
    SelectGridRow(*grid_);
    if (grid_->row() != lastHandledRow_) {
        LoadSelectedRow();
        lastHandledRow_ = grid_->row();
    }
}

// Swaps the shown record for the one in the grid's row. Row 0 is the header and ends the call, and
// a row already shown is read again only with `force`. While `suppress_` is set nothing happens,
// which lets the store steps change the grid without a reload.
void MaintenanceFrame::LoadSelectedRow(bool force) {
    if (suppress_)
        return;
    currentRow_ = grid_->row();
    if (currentRow_ <= 0)
        return;
    if (force || currentRow_ != shownRow_) {
        if (changed_ && !askContinueWithoutSaving()) {
            // The user keeps the edits, so every marker goes back to the shown row: with row 3
            // shown and row 5 clicked, the grid returns to 3 and row 3 counts as handled.
            currentRow_ = shownRow_;
            // After a refill no row of the new list is the one shown.
            setGridRow(std::max(shownRow_, 0));
            SelectGridRow(*grid_);
            lastHandledRow_ = grid_->row();
            return;
        }
        WaitCursor busy;
        // Transient makes SetFormDirty ignore the signals raised while the fields are cleared and
        // filled. The mode becomes Shown only after the fields are complete and the changed flag
        // is cleared.
        mode_ = Transient;
        ClearDetail();
        NewRecordObject();
        // The key is taken from the grid row and given to a fresh record object before the load,
        // which has no other way here to learn which record is meant.
        SetRecordKey(currentRow_);
        if (!LoadRecordObject()) {
            ReleaseRecordObject();
            if (values_.failedLoadMessage)
                MsgBox(QStringLiteral("Error detected.  No record loaded."), MsgButtons::Ok, MsgIcon::None,
                       kProgramTitle);
            // The window stays transient, which the timer leaves alone:
            // without a record there is nothing to delete. Edits given up
            // for this row are gone: nothing is left to apply.
            cmdDelete_->setEnabled(false);
            changed_ = false;
            // No row is shown now: choosing the one shown before loads it.
            shownRow_ = -1;
            RecordNotLoaded();
            return;
        }
        ShowRecord();
        changed_ = false;
        shownRow_ = currentRow_;
        mode_ = Shown;
    }
    shownRow_ = currentRow_;
}

// ---- the details ----

void MaintenanceFrame::showStatus(const QString& active) {
    if (!cmbStatus_)
        return;
    const QString flag = active.toUpper();
    cmbStatus_->setListIndex(flag == QLatin1String("Y") ? 0 : flag == QLatin1String("N") ? 1 : -1);
}

QString MaintenanceFrame::statusText() const {
    if (!cmbStatus_ || cmbStatus_->listIndex() < 0)
        return {};
    return cmbStatus_->list(cmbStatus_->listIndex());
}

// `unchanged` keeps a flag the combo cannot show: a record with "X" has no status selected, and
// saving it writes "X" again instead of an invented Y or N.
QString MaintenanceFrame::readStatus(const QString& unchanged) const {
    const QString shown = statusText();
    if (shown == kActive)
        return QStringLiteral("Y");
    if (shown.compare(values_.inactiveText, Qt::CaseInsensitive) == 0)
        return QStringLiteral("N");
    return unchanged;
}

// A negative row means no row is current, as after declining to drop edits once the list was
// refilled; the fields are then left alone. Pending events run at the end, so callers set their
// mode and changed flag after this returns.
void MaintenanceFrame::ShowRecord() {
    if (currentRow_ < 0) {
        letEventsRun();
        return;
    }
    if (fldCode_) {
        fldCode_->setText(recordCode());
        if (fldDesc_)
            fldDesc_->setText(recordDescription());
        showStatus(recordActive());
    }
    letEventsRun();
}

// Without a description field the record's own description is passed back, so saving does not
// blank a value the user cannot see.
void MaintenanceFrame::ReadDetail() {
    if (fldCode_)
        setRecordFields(fldCode_->text(), fldDesc_ ? fldDesc_->text() : recordDescription(),
                        readStatus(recordActive()));
}

void MaintenanceFrame::setRecordFields(const QString&, const QString&, const QString&) {}

// The status combo is created together with the code field, so the one check covers both. Outside
// Transient mode the clearing counts as an edit, and callers reset `changed_` afterwards.
void MaintenanceFrame::ClearDetail() {
    if (!fldCode_)
        return;
    fldCode_->clear();
    if (fldDesc_)
        fldDesc_->clear();
    cmbStatus_->setListIndex(-1);
}

// Cells are separated by tabs and the last tab leaves an empty third cell. resultText() keeps the
// first two: "A1", tab, "Bolt", tab becomes "A1", tab, "Bolt".
QString MaintenanceFrame::BuildGridRow() const {
    return recordCode() + QLatin1Char('\t') + recordDescription() + QLatin1Char('\t');
}

QString MaintenanceFrame::resultText() const { return BuildGridRow().section(QLatin1Char('\t'), 0, 1); }

QWidget* MaintenanceFrame::NewRecordFocus() const { return fldCode_; }

// The one place where field signals become unsaved edits. Only Transient shields a fill done by
// code; in any other mode the code that fills fields has to clear `changed_` itself.
void MaintenanceFrame::SetFormDirty() {
    if (mode_ != Transient)
        changed_ = true;
}

// Connects a window's own field to the changed flag by its type; a widget of another type is
// ignored without notice. Text fields signal changes made by code too, so those rely on Transient
// mode, whereas the check box's clicked and the plain combo's activated come from the user alone.
void MaintenanceFrame::watchField(QWidget* control) {
    auto dirty = [this] { SetFormDirty(); };
    if (auto* line = qobject_cast<QLineEdit*>(control))
        connect(line, &QLineEdit::textChanged, this, dirty);
    else if (auto* plain = qobject_cast<QPlainTextEdit*>(control))
        connect(plain, &QPlainTextEdit::textChanged, this, dirty);
    else if (auto* text = qobject_cast<QTextEdit*>(control))
        connect(text, &QTextEdit::textChanged, this, dirty);
    else if (auto* check = qobject_cast<QCheckBox*>(control))
        connect(check, &QCheckBox::clicked, this, dirty);
    else if (auto* codes = qobject_cast<CodeCombo*>(control))
        connect(codes, &CodeCombo::picked, this, dirty);
    else if (auto* combo = qobject_cast<QComboBox*>(control))
        connect(combo, &QComboBox::activated, this, dirty);
}

// ---- the commands ----

bool MaintenanceFrame::allowed(const QAbstractButton* button) const {
    return HasPermission(objectName() + QLatin1Char('.') + button->objectName());
}

// Turns an exception from `store` into a message and a false result, so callers treat it like a
// refused store. A plain false gets no message here, and exceptions of other types pass through.
bool MaintenanceFrame::StoreShowingErrors(const std::function<bool()>& store, const QString& title) {
    QString error;
    try {
        return store();
    } catch (const TandrelError& e) {
        error = e.description();
    } catch (const std::exception& e) {
        error = QString::fromLocal8Bit(e.what());
    }
    MsgBox(error, MsgButtons::Ok, MsgIcon::Information, title);
    return false;
}

// A depth and not a flag, because an event handled here may run a command that lets events run
// again. While it is above 0 Form_QueryUnload refuses to close the window.
void MaintenanceFrame::letEventsRun() {
    ++eventsDepth_;
    QApplication::processEvents();
    --eventsDepth_;
}

void MaintenanceFrame::focusList() {
    // The controls first catch up with the store: the list may still be
    // disabled from the addition, and the button that had the focus may be
    // about to be disabled.
    timer_->tick();
    QWidget* list = lstCode_ ? static_cast<QWidget*>(lstCode_) : grid_;
    if (list->isEnabled())
        list->setFocus();
}

void MaintenanceFrame::New() {
    if (!cmdNew_ || !allowed(cmdNew_))
        return;
    // Transient lets the fields be cleared and given defaults without counting as edits. It gives
    // way to Adding only at the end, once `changed_` is false, so a new record starts unmodified.
    mode_ = Transient;
    // No entry is shown while the new one is typed, so that choosing the
    // row shown before loads it again.
    setGridRow(0);
    shownRow_ = -1;
    if (lstCode_) {
        lstCode_->setSelectedIndex(-1);
        shownIndex_ = -2;
    }
    lastHandledRow_ = 0;
    ClearDetail();
    PrepareNewRecord();
    letEventsRun();
    if (QWidget* focus = NewRecordFocus()) {
        // The timer has not applied the rules for adding yet, and a disabled control cannot take
        // the focus, so this one field is opened by hand.
        focus->setEnabled(true);
        if (auto* line = qobject_cast<QLineEdit*>(focus))
            line->setReadOnly(false);
        focus->setFocus();
    }
    showStatus(QStringLiteral("Y"));
    changed_ = false;
    mode_ = Adding;
}

void MaintenanceFrame::Apply() {
    if (!allowed(cmdApply_))
        return;
    // A failed store leaves the changed flag on, so the edits stay in the fields and Apply can be
    // tried again. Only after success does the focus go to the list.
    changed_ = !SaveChanges();
    if (!changed_)
        focusList();
}

// Chooses the store step by mode. A deletion needs no edits, which is why Deleting passes the
// first check. In NoneSelected or Transient nothing is stored and the result is still true. A
// successful update or addition clears `changed_`.
bool MaintenanceFrame::SaveChanges() {
    if (!changed_ && mode_ != Deleting)
        return true;
    if (mode_ == Shown && changed_) {
        WaitCursor busy;
        if (!UpdateRecord())
            return false;
    }
    if (mode_ == Adding && changed_) {
        WaitCursor busy;
        if (!AddRecord())
            return false;
    }
    if (mode_ == Deleting) {
        WaitCursor busy;
        if (!DeleteRecord()) {
            // The mode must not stay Deleting after a refusal, or the next Apply would try the
            // deletion again.
            mode_ = ModeAfterFailedDelete();
            return false;
        }
    }
    return true;
}

void MaintenanceFrame::RecordAdded() {
    const QString text = BuildGridRow();
    const QString key = resultKey();
    if (!results_.Contains(key)) {
        // The new entry goes first, as it does in the list.
        TextCollection reordered;
        // The collection is rebuilt because Add places entries in the order given. Its items count
        // from 1 like the grid's data rows, so for a new key item n still belongs to row n after
        // the row is inserted at 1.
        reordered.Add(resultText(), key);
        for (int i = 1; i <= results_.Count(); ++i)
            reordered.Add(results_.Item(i), results_.Key(i));
        results_ = std::move(reordered);
    }
    movingRow_ = true;
    grid_->addItem(text, 1);
    grid_->setRow(1);
    movingRow_ = false;
    SelectGridRow(*grid_);
}

// The fields are read into a fresh record object, so nothing of an earlier record is carried over.
// If the store refuses, the mode is still Adding and the typed values remain.
bool MaintenanceFrame::AddRecord() {
    if (values_.inMemoryList)
        return memAdd();
    NewRecordObject();
    ReadDetail();
    if (!AddRecordObject())
        return false;
    // While the new row is inserted and pending events run, no record may be loaded over the one
    // just stored. All three row markers are set to the new row, so clicking it afterwards does
    // not read it again. The flag is lifted before RecordStored, which may want to load.
    suppress_ = true;
    RecordAdded();
    currentRow_ = grid_->row();
    shownRow_ = currentRow_;
    lastHandledRow_ = currentRow_;
    letEventsRun();
    changed_ = false;
    mode_ = Shown;
    suppress_ = false;
    RecordStored();
    return true;
}

bool MaintenanceFrame::UpdateRecord() {
    if (values_.inMemoryList)
        return memUpdate();
    ReadDetail();
    if (!SaveRecordObject())
        return false;
    suppress_ = true;
    // The row's text is replaced by inserting the new one below and removing the old: for row 3
    // the new text goes in at 4 and moves up to 3 when the old row goes. The lower bound protects
    // the header row.
    if (currentRow_ >= 1 && currentRow_ < grid_->rows()) {
        movingRow_ = true;
        grid_->addItem(BuildGridRow(), currentRow_ + 1);
        grid_->removeItem(currentRow_);
        grid_->setRow(currentRow_);
        movingRow_ = false;
    }
    letEventsRun();
    changed_ = false;
    // With `suppress_` set this only renews the highlight and the handled row; the record just
    // saved is not read back.
    ClickStep();
    suppress_ = false;
    RecordStored();
    return true;
}

bool MaintenanceFrame::DeleteRecord() {
    if (values_.inMemoryList)
        return memDelete();
    if (!DeleteRecordObject()) {
        // Edits typed before the refused deletion are still to be saved.
        changed_ = changed_ || values_.failedDeleteLeavesChanged;
        return false;
    }
    results_.Remove(resultKey());
    movingRow_ = true;
    if (currentRow_ >= 1 && currentRow_ < grid_->rows())
        grid_->removeItem(currentRow_);
    movingRow_ = false;
    shownRow_ = -1;
    letEventsRun();
    // The mode is still Deleting here, so clearing the fields marks them as changed. The flag is
    // reset before ClickStep, which would otherwise ask whether to drop edits to a deleted record.
    ClearDetail();
    changed_ = false;
    mode_ = NoneSelected;
    // The row that moved up has the number of the deleted one: after deleting row 2 the old row 3
    // is row 2. With -1 as the handled row ClickStep sees a difference and loads it. If only the
    // header is left, LoadSelectedRow stops at row 0.
    lastHandledRow_ = -1;
    SelectGridRow(*grid_);
    // A window that reads its list again after a store shows that list's
    // first row; loading the row that moved up first would be a load for
    // nothing.
    if (!values_.refillAfterStore)
        ClickStep();
    RecordStored();
    return true;
}

// A limit of 0 or less means no limit. The message already appears when the count equals the
// limit, so 500 rows with a limit of 500 bring it up.
void SayIfRowLimitReached(int rows) {
    if (gMaxRowCount > 0 && rows >= gMaxRowCount)
        MsgBox(QStringLiteral("Maximum record count of ") + QString::number(gMaxRowCount) +
                   QStringLiteral(" exceeded.  Please refine your search criteria to see additional records"),
               MsgButtons::Ok, MsgIcon::Information, kProgramTitle);
}

bool AskDeleteRecord(const QString& title) {
    return MsgBox(QStringLiteral("Do you wish to delete the current record?"), MsgButtons::YesNo, MsgIcon::Question,
                  title, MsgResult::No) == MsgResult::Yes;
}

void MaintenanceFrame::Delete() {
    // Nothing loaded (a failed load): there is no entry to delete.
    if (values_.inMemoryList ? selectedIndex_ < 0 : !HasRecordObject())
        return;
    if (!allowed(cmdDelete_))
        return;
    // Always asked on these windows, whatever the confirmation setting says.
    if (!AskDeleteRecord(values_.deleteTitle))
        return;
    // The mode is what tells SaveChanges to delete, so it is set only after the permission and the
    // question.
    mode_ = Deleting;
    if (SaveChanges())
        focusList();
}

// What Cancel does depends on the state: it undoes the edits to a shown record, gives up an
// addition, or closes the window when there is neither. Cancelling an addition leaves
// NoneSelected, so a second press closes.
void MaintenanceFrame::Cancel() {
    if (mode_ == Shown && changed_ && values_.inMemoryList) {
        // The stored values are the entry's: nothing is read again.
        if (selectedIndex_ >= 0)
            ShowEntry(selectedIndex_);
        letEventsRun();
        changed_ = false;
        return;
    }
    if (mode_ == Shown && changed_) {
        // The record object still holds its key, so loading it again brings back the stored
        // values. If that fails, the edits and the changed flag stay as they are. Filling the
        // fields in Shown mode marks them as changed, hence the reset afterwards.
        if (HasRecordObject() && LoadRecordObject()) {
            ShowRecord();
            letEventsRun();
            changed_ = false;
            mode_ = Shown;
        }
        return;
    }
    if (mode_ == Adding) {
        mode_ = NoneSelected;
        // Some windows keep the typed values after a cancelled addition; the changed flag is
        // cleared either way, so they no longer count as edits.
        if (!values_.cancelNewKeepsTyping)
            ClearDetail();
        letEventsRun();
        changed_ = false;
        return;
    }
    CloseChildForm(this);
}

// ---- the in-memory variant ----

void MaintenanceFrame::memSearch(bool checkPermission) {
    if (!cmdSearch_ || (checkPermission && !allowed(cmdSearch_)))
        return;
    mode_ = NoneSelected;
    fldSelCode_->setText(fldSelCode_->text().trimmed());
    fldSelDesc_->setText(fldSelDesc_->text().trimmed());
    lstCode_->setItemCount(0);
    selectedIndex_ = -1;
    shownIndex_ = -2;
    ClearDetail();
    letEventsRun();
    changed_ = false;
    const QString active = !chkShowActive_ || chkShowActive_->isChecked() ? QStringLiteral("Y") : QStringLiteral("N");
    WaitCursor busy;
    FindEntries(fldSelCode_->text() + QLatin1Char('%'), fldSelDesc_->text() + QLatin1Char('%'), active);
    if (EntryCount() > 0) {
        lstCode_->setItemCount(EntryCount());
        lstCode_->refresh();
        lstCode_->setSelectedIndex(0);
        // Called directly so that the first entry is shown whether or not setting the index raises
        // a signal; a second call for the same index finds it already shown and does nothing.
        memSelect();
    }
}

// Follows the highlight: a newly chosen entry is shown, one already on display is not filled in
// again. When nothing is chosen both indexes become -1, and update and delete then refuse to act.
void MaintenanceFrame::memSelect() {
    if (EntryCount() == 0)
        return;
    const int chosen = lstCode_->selectedIndex();
    if (chosen >= 0) {
        if (mode_ == Adding) {
            MsgBox(QStringLiteral("Please finish adding a NEW record before continuing."), MsgButtons::Ok,
                   MsgIcon::Information, kProgramTitle);
            // An unfinished addition keeps its fields, and the highlight is removed because the
            // entry clicked is not the one on display.
            lstCode_->setSelectedIndex(-1);
            return;
        }
        if (chosen != shownIndex_) {
            if (changed_ && !askContinueWithoutSaving()) {
                // The highlight goes back to the entry shown, which Apply
                // and Delete act on.
                lstCode_->setSelectedIndex(selectedIndex_);
                return;
            }
            WaitCursor busy;
            mode_ = Transient;
            selectedIndex_ = chosen;
            ShowEntry(chosen);
            changed_ = false;
            mode_ = Shown;
        }
    }
    selectedIndex_ = chosen;
    shownIndex_ = chosen;
}

// AddEntry has to append, because the last entry is taken to be the new one: with 5 entries after
// the addition, index 4 is selected. If it refuses, the mode stays Adding and the typed values are
// kept.
bool MaintenanceFrame::memAdd() {
    if (!AddEntry())
        return false;
    const int last = EntryCount() - 1;
    lstCode_->setItemCount(EntryCount());
    lstCode_->refresh();
    lstCode_->setSelectedIndex(last);
    selectedIndex_ = last;
    shownIndex_ = last;
    mode_ = Shown;
    changed_ = false;
    RecordStored();
    return true;
}

// The number of entries does not change, so redrawing is enough: the list asks for each row's text
// again through its text provider.
bool MaintenanceFrame::memUpdate() {
    if (selectedIndex_ < 0 || !UpdateEntry(selectedIndex_))
        return false;
    lstCode_->refresh();
    lstCode_->setSelectedIndex(selectedIndex_);
    letEventsRun();
    changed_ = false;
    RecordStored();
    return true;
}

// After a deletion the search runs again with the current criteria, which selects and shows the
// first entry found. That also ends Deleting mode: it becomes Shown, or NoneSelected if no entry
// is left.
bool MaintenanceFrame::memDelete() {
    if (selectedIndex_ < 0 || !DeleteEntry(selectedIndex_)) {
        changed_ = false;
        return false;
    }
    // The delete's own permission stands for the search that follows it.
    memSearch(false);
    RecordStored();
    return true;
}

} // namespace tandrel
