/*
 * Runs a report catalogue window as a small state machine: mode_ says whether no row, a stored
 * row, a new entry or a delete is in hand, and changed_ says whether the details hold unsaved
 * input. A search fills the grid, choosing a row reads a fresh clsReport into current_, and Apply
 * passes pending work to the edit, add or delete routine according to mode_. StateTimer reads the
 * same two fields to set the controls, so handlers change state rather than widgets. Clearing the
 * details or showing a record happens under kModeLoading, because the text signals would otherwise
 * count as edits. Form_Load must come first, as it sets up the columns, lists and starting record.
 */
#include "frmReport.h"

#include "frmDirectory.h"
#include "frmReportCategory.h"
#include "frmReportInfo.h"
#include "frmReportView.h"
#include "reports/clsCrystalReport.h"
#include "reports/clsReport.h"
#include "reports/modReports.h"

#include "common/ByteFileHelper.h"
#include "common/clsTandrel.h"
#include "common/Globals.h"
#include "common/modPaths.h"
#include "common/modPermission.h"
#include "common/PromptService.h"
#include "common/TandrelError.h"
#include "common/widgets/CodeCombo.h"
#include "common/widgets/DataGrid.h"
#include "common/widgets/ImageLists.h"
#include "common/widgets/modWindows.h"
#include "common/widgets/StateTimer.h"

#include <exception>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace tandrel {

namespace {

// Used for the child form itself, as the prefix of the permission names (frmReport.cmdApply) and
// as the key of the window's registration, so the three stay in step.
const QString kFormName = QStringLiteral("frmReport");

const QString kSaveChanges = QStringLiteral("The current data has been modified.  ") +
                             QStringLiteral("Do you wish to continue without ") +
                             QStringLiteral("saving your changes?");

// The catalogue's search fields and sort orders; the search field becomes
// the name of the list routine's parameter, so only these are ever sent.
const QStringList kFields{QStringLiteral("FileName"), QStringLiteral("Category"), QStringLiteral("Description")};

// The object name does two jobs: frmReport::button finds the widget by it, and permitted appends
// it to the form name to get the permission asked. Renaming a button therefore changes the
// permission it needs.
QPushButton* makeButton(const QString& caption, const QString& name, QWidget* parent) {
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(name);
    return b;
}

QLineEdit* makeEdit(const QString& name, QWidget* parent) {
    auto* e = new QLineEdit(parent);
    e->setObjectName(name);
    return e;
}

CodeCombo* makeCombo(const QString& name, QWidget* parent) {
    auto* c = new CodeCombo(parent);
    c->setObjectName(name);
    return c;
}

void showError(const std::exception& e, MsgIcon icon = MsgIcon::None, const QString& title = kProgramTitle) {
    MsgBox(ErrorText(e), MsgButtons::Ok, icon, title);
}

// The hourglass for one step, restored on every way out.
class Hourglass {
public:
    // Qt stacks override cursors, so nested instances, as when search calls flxReports_RowChosen,
    // undo just their own. Copying is deleted because a copy would restore twice for one set.
    Hourglass() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~Hourglass() { QApplication::restoreOverrideCursor(); }
    Hourglass(const Hourglass&) = delete;
    Hourglass& operator=(const Hourglass&) = delete;
};

// The trailing slash is kept so that a file name can be appended directly: /a/b/x.rpt gives /a/b/.
// A path without a slash gives an empty string.
QString folderOf(const QString& path) {
    const int slash = path.lastIndexOf(QLatin1Char('/'));
    return slash < 0 ? QString() : path.left(slash + 1);
}

// In /a/b/x.rpt the last slash is at 4, so the text from 5 on is x.rpt. Without a slash
// lastIndexOf gives -1, and mid(0) returns the whole text.
QString nameOf(const QString& path) { return path.mid(path.lastIndexOf(QLatin1Char('/')) + 1); }

} // namespace

// Builds the widgets, control rules and signal connections once; the grid's columns, the list
// contents and the first record wait for Form_Load. The widgets get a parent here, so Qt deletes
// them with the window and the raw pointers in the class own nothing.
frmReport::frmReport() : ChildForm(kFormName) {
    setWindowTitle(QStringLiteral("Reports"));

    fraSearch_ = new QGroupBox(QStringLiteral("Search"), this);
    cboSearchBy_ = makeCombo(QStringLiteral("cboSearchBy"), fraSearch_);
    txtCriteria_ = makeEdit(QStringLiteral("txtCriteria"), fraSearch_);
    cboSortBy_ = makeCombo(QStringLiteral("cboSortBy"), fraSearch_);
    cmdSearch_ = makeButton(QStringLiteral("Search"), QStringLiteral("cmdSearch"), fraSearch_);
    auto* search = new QGridLayout(fraSearch_);
    search->addWidget(new QLabel(QStringLiteral("By:"), fraSearch_), 0, 0);
    search->addWidget(cboSearchBy_, 0, 1);
    search->addWidget(new QLabel(QStringLiteral("Criteria:"), fraSearch_), 0, 2);
    search->addWidget(txtCriteria_, 0, 3);
    search->addWidget(new QLabel(QStringLiteral("Sort by:"), fraSearch_), 0, 4);
    search->addWidget(cboSortBy_, 0, 5);
    search->addWidget(cmdSearch_, 0, 6);
    search->setColumnStretch(3, 1);

    flxReports_ = new DataGrid(this);
    flxReports_->setObjectName(QStringLiteral("flxReports"));

    fraDetails_ = new QGroupBox(QStringLiteral("Details"), this);
    txtFilename_ = makeEdit(QStringLiteral("txtFilename"), fraDetails_);
    cmdFilename_ = makeButton(QStringLiteral("..."), QStringLiteral("cmdFilename"), fraDetails_);
    cboCategoryId_ = makeCombo(QStringLiteral("cboCategoryId"), fraDetails_);
    cmdCategoryID_ = makeButton(QStringLiteral("..."), QStringLiteral("cmdCategoryID"), fraDetails_);
    txtDescription_ = makeEdit(QStringLiteral("txtDescription"), fraDetails_);
    chkSystem_ = new QCheckBox(QStringLiteral("System"), fraDetails_);
    chkSystem_->setObjectName(QStringLiteral("chkSystem"));
    chkQRT_ = new QCheckBox(QStringLiteral("Show on QRT"), fraDetails_);
    chkQRT_->setObjectName(QStringLiteral("chkQRT"));
    chkAllFiles_ = new QCheckBox(QStringLiteral("All Files"), fraDetails_);
    chkAllFiles_->setObjectName(QStringLiteral("chkAllFiles"));
    for (QPushButton* small : {cmdFilename_, cmdCategoryID_})
        small->setMaximumWidth(32);
    auto* details = new QGridLayout(fraDetails_);
    details->addWidget(new QLabel(QStringLiteral("Filename:"), fraDetails_), 0, 0);
    details->addWidget(txtFilename_, 0, 1);
    details->addWidget(cmdFilename_, 0, 2);
    details->addWidget(chkAllFiles_, 0, 3);
    details->addWidget(new QLabel(QStringLiteral("Category:"), fraDetails_), 1, 0);
    details->addWidget(cboCategoryId_, 1, 1);
    details->addWidget(cmdCategoryID_, 1, 2);
    details->addWidget(new QLabel(QStringLiteral("Description:"), fraDetails_), 2, 0);
    details->addWidget(txtDescription_, 2, 1, 1, 3);
    // Created without a parent; addLayout below hands it to the details grid, which then owns it.
    auto* flags = new QHBoxLayout;
    flags->addWidget(chkSystem_);
    flags->addWidget(chkQRT_);
    flags->addStretch();
    details->addLayout(flags, 3, 1, 1, 3);
    details->setColumnStretch(1, 1);

    cmdNew_ = makeButton(QStringLiteral("&New"), QStringLiteral("cmdNew"), this);
    cmdApply_ = makeButton(QStringLiteral("&Apply"), QStringLiteral("cmdApply"), this);
    cmdCancel_ = makeButton(QStringLiteral("&Cancel"), QStringLiteral("cmdCancel"), this);
    cmdDelete_ = makeButton(QStringLiteral("&Delete"), QStringLiteral("cmdDelete"), this);
    cmdRun_ = makeButton(QStringLiteral("Run"), QStringLiteral("cmdRun"), this);
    cmdSaveToDir_ = makeButton(QStringLiteral("Save to Dir"), QStringLiteral("cmdSaveToDir"), this);
    cmdInfo_ = makeButton(QStringLiteral("Info"), QStringLiteral("cmdInfo"), this);
    auto* buttons = new QHBoxLayout;
    for (QPushButton* b : {cmdRun_, cmdSaveToDir_, cmdInfo_})
        buttons->addWidget(b);
    buttons->addStretch();
    for (QPushButton* b : {cmdNew_, cmdApply_, cmdCancel_, cmdDelete_})
        buttons->addWidget(b);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(fraSearch_);
    layout->addWidget(flxReports_, 1);
    layout->addWidget(fraDetails_);
    layout->addLayout(buttons);
    resize(720, 520);

    // The timer fetches mode_ and changed_ through callbacks, so a handler has only to set the
    // fields. Between two ticks the controls can still show the earlier state, so handlers need
    // their own tests of mode and record.
    Timer1_ = new StateTimer(this, QStringLiteral("Timer1"), 250);
    Timer1_->setSource([this] { return mode_; }, [this] { return changed_; });
    // The buttons that act on a stored row share one list, so both rule tables below treat them
    // alike.
    const QList<QPointer<QWidget>> editingOnly{cmdDelete_, cmdRun_, cmdSaveToDir_, cmdInfo_};
    const ControlState editable{Tri::Keep, Tri::On};
    const ControlState readOnly{Tri::Keep, Tri::Off};
    // The filename box is read-only in the three listed modes because its text comes from the file
    // picker or the record, not from typing. kModeLoading and kModeDeleting have no entry in
    // either table, and chkAllFiles_, cmdCategoryID_ and cmdCancel_ are not governed by them.
    Timer1_->setModeRules({
        {{txtFilename_}, {{kModeEditing, readOnly}, {kModeNew, readOnly}, {kModeNoRecord, readOnly}}},
        {{cmdFilename_, cboCategoryId_, chkSystem_, chkQRT_},
         {{kModeEditing, kEnable}, {kModeNew, kEnable}, {kModeNoRecord, kDisable}}},
        {{txtDescription_}, {{kModeEditing, editable}, {kModeNew, editable}, {kModeNoRecord, readOnly}}},
        {{flxReports_}, {{kModeEditing, kEnable}, {kModeNew, kDisable}, {kModeNoRecord, kEnable}}},
        {{cboSearchBy_, cboSortBy_}, {{kModeNew, kDisable}, {kModeNoRecord, kEnable}}},
        {{txtCriteria_}, {{kModeNew, readOnly}, {kModeNoRecord, editable}}},
        {{cmdSearch_, cmdNew_}, {{kModeEditing, kEnable}, {kModeNew, kDisable}, {kModeNoRecord, kEnable}}},
        {editingOnly, {{kModeEditing, kEnable}, {kModeNew, kDisable}, {kModeNoRecord, kDisable}}},
    });
    // Unsaved input turns Apply on and holds back New, searching and the row commands, so that the
    // edit is applied or cancelled before the form moves on.
    Timer1_->setChangedRules({
        {{cmdApply_}, kEnable, kDisable, {}},
        {editingOnly, kDisable, kKeep, {{kModeEditing, kEnable}}},
        {{cmdNew_, cmdSearch_, cboSearchBy_, cboSortBy_},
         kDisable,
         kKeep,
         {{kModeEditing, kEnable}, {kModeNoRecord, kEnable}}},
        {{txtCriteria_}, readOnly, kKeep, {{kModeEditing, editable}, {kModeNoRecord, editable}}},
    });

    setFunctionKeys({
        {Qt::Key_F2, cmdDelete_, [this] { cmdDelete_Click(); }},
        {Qt::Key_F3, cmdApply_, [this] { cmdApply_Click(); }},
        {Qt::Key_F4, cmdCancel_, [this] { cmdCancel_Click(); }},
        {Qt::Key_F5, cmdNew_, [this] { cmdNew_Click(); }},
        {Qt::Key_F6, cmdSearch_, [this] { cmdSearch_Click(); }},
    });

    // fn is copied into the returned lambda because the parameter is gone once guarded returns. An
    // exception must not leave a Qt slot, so the command handlers are called through RunGuarded
    // instead of directly.
    auto guarded = [](auto fn) { return [fn] { RunGuarded(fn); }; };
    connect(cmdSearch_, &QPushButton::clicked, this, guarded([this] { cmdSearch_Click(); }));
    connect(cmdNew_, &QPushButton::clicked, this, guarded([this] { cmdNew_Click(); }));
    connect(cmdApply_, &QPushButton::clicked, this, guarded([this] { cmdApply_Click(); }));
    connect(cmdCancel_, &QPushButton::clicked, this, guarded([this] { cmdCancel_Click(); }));
    connect(cmdDelete_, &QPushButton::clicked, this, guarded([this] { cmdDelete_Click(); }));
    connect(cmdRun_, &QPushButton::clicked, this, guarded([this] { cmdRun_Click(); }));
    connect(cmdSaveToDir_, &QPushButton::clicked, this, guarded([this] { cmdSaveToDir_Click(); }));
    connect(cmdInfo_, &QPushButton::clicked, this, guarded([this] { cmdInfo_Click(); }));
    connect(cmdFilename_, &QPushButton::clicked, this, guarded([this] { cmdFilename_Click(); }));
    connect(cmdCategoryID_, &QPushButton::clicked, this, guarded([this] { cmdCategoryID_Click(); }));
    connect(cboSortBy_, &CodeCombo::enterPressed, this, guarded([this] { cmdSearch_Click(); }));
    connect(flxReports_, &DataGrid::click, this, guarded([this] { flxReports_RowChosen(flxReports_->row()); }));
    connect(flxReports_, &DataGrid::dblClick, this, guarded([this] { cmdRun_Click(); }));
    // The list is refilled whenever it opens, so categories changed in the meantime appear. The
    // selection is carried over by id, not by position, because the refill can move or drop an
    // entry.
    connect(cboCategoryId_, &CodeCombo::dropDownOpening, this, [this] {
        const int index = cboCategoryId_->listIndex();
        FillCategories(index >= 0 ? std::optional<int>(cboCategoryId_->itemData(index)) : std::nullopt);
    });
    connect(cboCategoryId_, &CodeCombo::picked, this, [this] { edited(); });
    // textChanged also fires when code calls setText, which is why edited ignores kModeLoading.
    // QCheckBox::clicked does not fire for setChecked, so the two flags need no such care.
    connect(txtFilename_, &QLineEdit::textChanged, this, [this] { edited(); });
    connect(txtDescription_, &QLineEdit::textChanged, this, [this] { edited(); });
    connect(chkSystem_, &QCheckBox::clicked, this, [this] { edited(); });
    connect(chkQRT_, &QCheckBox::clicked, this, [this] { edited(); });
}

// Defined here, where clsReport is a complete type: the header only forward-declares it, and
// unique_ptr needs the full type to delete it.
frmReport::~frmReport() = default;

// findChild also searches nested widgets, so buttons inside the group boxes are found; an unknown
// name gives null.
QPushButton* frmReport::button(const QString& name) const { return findChild<QPushButton*>(name); }

void frmReport::edited() {
    if (mode_ != kModeLoading)
        changed_ = true;
}

void frmReport::Form_Load() {
    Hourglass busy;
    changed_ = false;
    mode_ = kModeNoRecord;
    flxReports_->setFormatString(QStringLiteral("Filename           |<Category                  |<Description"));
    flxReports_->setRows(1);
    // The format string names three columns; the fourth, hidden below, holds the record's ID,
    // which flxReports_RowChosen reads back to load the row.
    flxReports_->setCols(4);
    flxReports_->setColHidden(3, true);
    // Wide enough for the catalogue's usual names and descriptions.
    flxReports_->setColWidth(0, 2600);
    flxReports_->setColWidth(1, 2400);
    flxReports_->setColWidth(2, 4600);
    flxReports_->setSelectionMode(DataGrid::SelectionMode::ByRow);
    flxReports_->setAllowUserResizing(true);
    FillCategories(std::nullopt);
    for (const QString& field : kFields) {
        cboSearchBy_->addItem(field);
        cboSortBy_->addItem(field);
    }
    // These are positions in kFields, so the window starts out searching by Category (1) and
    // sorting by FileName (0). The combos must be filled in the order of kFields, since search
    // turns their index back into a field name.
    cboSearchBy_->setListIndex(1);
    cboSortBy_->setListIndex(0);
    // A blank record, so current_ is not null, but loaded_ stays false until a row has been read;
    // haveRecord relies on that difference.
    current_ = gFacade ? gFacade->getReport() : std::make_unique<clsReport>();
    loaded_ = false;
    setOwnIcon(ImageList1().icon(QStringLiteral("reports")));
    Timer1_->reset();
    Timer1_->start();
    // Sets the controls for kModeNoRecord at once instead of waiting for the first tick.
    Timer1_->applyNow();
}

// True lets the window close: straight away when nothing is unsaved, otherwise on an explicit Yes.
// No is the preset answer, so the edit is kept by default.
bool frmReport::Form_QueryUnload() {
    if (!changed_)
        return true;
    const MsgResult answer =
        MsgBox(QStringLiteral("The current data has been modified.  Do you wish ") +
                   QStringLiteral("to discard your changes and exit?"),
               MsgButtons::YesNo, MsgIcon::Question, QStringLiteral("Confirm Cancel"), MsgResult::No);
    return answer == MsgResult::Yes;
}

void frmReport::Form_Unload() {
    Timer1_->stop();
    results_ = TextCollection();
    current_.reset();
    loaded_ = false;
}

void frmReport::Form_Activate() { ActivateWindowTab(windowTitle()); }

bool frmReport::permitted(const QAbstractButton* button) const {
    return HasPermission(kFormName + QLatin1Char('.') + button->objectName());
}

// Only asks, with No preset; dropping the edit and resetting changed_ is left to the caller.
bool frmReport::askDiscard() const {
    return MsgBox(kSaveChanges, MsgButtons::YesNo, MsgIcon::Question, QStringLiteral("Save Changes?"), MsgResult::No) ==
           MsgResult::Yes;
}

// Rebuilds the list and selects again by id. With no gFacade the list stays empty, and with
// nullopt or an id that is no longer listed nothing is selected (-1).
void frmReport::FillCategories(std::optional<int> selectId) {
    cboCategoryId_->clear();
    if (!gFacade)
        return;
    const TextCollection list = gFacade->getReportCategoryList(true);
    // TextCollection is counted from 1 to Count, while the combo's own index below starts at 0.
    for (int i = 1; i <= list.Count(); ++i) {
        const QString& entry = list.Item(i);
        // An entry is an id, a tab and a caption: for 7, tab, Sales the tab is at 1, giving the
        // caption Sales with item data 7. An entry without a tab is passed over.
        const int tab = entry.indexOf(QLatin1Char('\t'));
        if (tab < 0)
            continue;
        cboCategoryId_->addItem(entry.mid(tab + 1), entry.left(tab).toInt());
    }
    cboCategoryId_->setListIndex(-1);
    if (selectId)
        for (int i = 0; i < cboCategoryId_->listCount(); ++i)
            if (cboCategoryId_->itemData(i) == *selectId) {
                cboCategoryId_->setListIndex(i);
                break;
            }
}

// Call this under kModeLoading, or emptying the text boxes sets changed_. The record, the chosen
// path and the All Files tick are left as they are.
void frmReport::ClearDetails() {
    txtFilename_->clear();
    txtDescription_->clear();
    cboCategoryId_->setListIndex(-1);
    chkSystem_->setChecked(false);
    chkQRT_->setChecked(false);
}

// Needs a non-null current_ and, like ClearDetails, kModeLoading. If the record's category is not
// in the list, the combo stays unselected and ApplyEdit refuses to save until one is picked.
void frmReport::ShowRecord() {
    txtFilename_->setText(current_->Filename);
    txtDescription_->setText(current_->Description);
    chkSystem_->setChecked(current_->System);
    chkQRT_->setChecked(current_->ShowOnQRT);
    cboCategoryId_->setListIndex(-1);
    for (int i = 0; i < cboCategoryId_->listCount(); ++i)
        if (cboCategoryId_->itemData(i) == int(current_->CategoryID)) {
            cboCategoryId_->setListIndex(i);
            break;
        }
}

// Row 0 is the heading, so in a grid of 4 rows only 1 to 3 are data; any other value becomes 0.
int frmReport::currentDataRow() const {
    const int row = flxReports_->row();
    return row >= 1 && row < flxReports_->rows() ? row : 0;
}

// A non-null current_ is not enough: search puts a blank record there, and a failed load does too.
// loaded_ and a current data row must agree with it.
bool frmReport::haveRecord() const { return current_ && loaded_ && currentDataRow() > 0; }

// ---- search and row choice ----

void frmReport::cmdSearch_Click() {
    // The permission belongs to the user's command; the refreshes after an add or a delete call
    // search directly and do not ask for it.
    if (!permitted(cmdSearch_))
        return;
    search();
}

// Empties the form, runs the query and opens the first hit. AddReports and cmdDelete_Click also
// use it to refresh the grid, and they clear changed_ first so that the discard question does not
// appear.
void frmReport::search() {
    if (cboSearchBy_->listIndex() < 0 || cboSortBy_->listIndex() < 0) {
        MsgBox(QStringLiteral("Select a search field and a sort order."));
        return;
    }
    if (changed_ && !askDiscard())
        return;
    mode_ = kModeNoRecord;
    changed_ = false;
    fileChosenInEdit_ = false;
    txtCriteria_->setText(txtCriteria_->text().trimmed());
    {
        const int keepMode = mode_;
        mode_ = kModeLoading; // clearing is no edit
        ClearDetails();
        mode_ = keepMode;
    }
    flxReports_->setRows(1);
    // -2 equals no grid row, so the first hit is loaded even when row 1 was also the row shown
    // before.
    previousRow_ = -2;
    current_ = std::make_unique<clsReport>();
    loaded_ = false;

    Hourglass busy;
    // Searching by Category for Sales, sorted by FileName, sends Category, Sales% and FileName.
    // Because of the appended percent sign an empty box is sent as a lone %. The combo index picks
    // the field name, so kFields and the combos must keep the same order.
    results_ = gFacade->getReportList(kFields.value(cboSearchBy_->listIndex()), txtCriteria_->text() + QLatin1Char('%'),
                                      kFields.value(cboSortBy_->listIndex()), true);
    if (results_.Count() == 0) {
        MsgBox(QStringLiteral("No report was found which matches the existing criteria."));
        return;
    }
    flxReports_->addItems(results_);
    if (flxReports_->rows() > 1) {
        flxReports_->setRow(1);
        flxReports_RowChosen(1);
    }
    // A list exactly as long as the limit is treated as cut short: with a limit of 500, 500 rows
    // bring the notice and 499 do not. A limit of 0 turns it off.
    if (gMaxRowCount > 0 && results_.Count() == gMaxRowCount)
        MsgBox(QStringLiteral("Maximum record count of ") + QString::number(gMaxRowCount) +
                   QStringLiteral(" exceeded.  Please refine your search criteria to see additional records"),
               MsgButtons::Ok, MsgIcon::Information);
}

void frmReport::flxReports_RowChosen(int row) {
    if (row <= 0 || row >= flxReports_->rows())
        return;
    // Choosing the row already shown must neither reload it nor ask about its unsaved edits.
    if (row == previousRow_)
        return;
    if (changed_) {
        if (!askDiscard()) {
            // The grid has already moved, so a No puts it back: with row 3 being edited and row 5
            // clicked, row 3 becomes current again and its edits stay in the fields.
            if (previousRow_ >= 1 && previousRow_ < flxReports_->rows())
                flxReports_->setRow(previousRow_);
            return;
        }
    }
    Hourglass busy;
    mode_ = kModeLoading;
    fileChosenInEdit_ = false;
    ClearDetails();
    // Read into a separate object, so current_ keeps the old record until the outcome of the load
    // is known.
    auto record = std::make_unique<clsReport>();
    record->ID = flxReports_->textMatrix(row, 3).trimmed().toInt();
    try {
        if (!record->Load()) {
            // The row is gone: nothing is shown and nothing can be acted on.
            current_ = std::make_unique<clsReport>();
            loaded_ = false;
            changed_ = false;
            previousRow_ = row;
            mode_ = kModeNoRecord;
            return;
        }
    } catch (const std::exception& e) {
        current_ = std::make_unique<clsReport>();
        loaded_ = false;
        showError(e);
        return;
    }
    current_ = std::move(record);
    loaded_ = true;
    // Shown while mode_ is still kModeLoading; kModeEditing is set last, so filling the boxes is
    // not taken for an edit.
    ShowRecord();
    changed_ = false;
    previousRow_ = row;
    mode_ = kModeEditing;
}

// ---- new, file, apply ----

void frmReport::cmdNew_Click() {
    if (!permitted(cmdNew_))
        return;
    // Clears the fields as a load, then enters kModeNew before opening the picker, since
    // cmdFilename_Click returns at once in other modes than New and Editing. If the picker is
    // cancelled, the form stays in kModeNew with empty fields.
    mode_ = kModeLoading;
    ClearDetails();
    changed_ = false;
    fileChosenInEdit_ = false;
    mode_ = kModeNew;
    cmdFilename_Click();
}

void frmReport::cmdFilename_Click() {
    if (mode_ != kModeNew && mode_ != kModeEditing)
        return;
    // cleanPath resolves the step upwards: a program folder of /opt/app/bin gives
    // /opt/app/reports.
    const QString folder = QDir::cleanPath(ProgramFolder() + QStringLiteral("/../reports"));
    QString initial = folder;
    if (!txtFilename_->text().isEmpty())
        initial = folder + QLatin1Char('/') + txtFilename_->text();
    const std::optional<QString> file = PromptService::instance().openFile(
        QStringLiteral("Select Report"), QStringLiteral("Crystal Reports (*.rpt)|*.rpt"), initial);
    if (!file || file->isEmpty())
        return;
    // Both parts are kept for Apply: ApplyEdit reads the file at chosenPath_, while AddReports
    // joins chosenFolder_ with one or more names.
    chosenPath_ = *file;
    chosenFolder_ = folderOf(*file);
    if (mode_ == kModeEditing)
        fileChosenInEdit_ = true;
    // mode_ is not kModeLoading here, so the new text reaches edited and marks the form as
    // changed, which is what lets Apply act on the chosen file.
    txtFilename_->setText(nameOf(*file));
    txtDescription_->setText(nameOf(*file));
}

void frmReport::cmdCategoryID_Click() {
    if (openCategories)
        openCategories();
}

void frmReport::cmdApply_Click() {
    if (!permitted(cmdApply_))
        return;
    // Apply returns true when nothing is left to save, so changed_ takes the opposite.
    changed_ = !Apply();
}

// Picks the work by mode_. With changed_ false it returns true before looking at the mode, which
// is why cmdDelete_Click sets changed_ first. An exception from the chosen routine is shown here
// and counts as not applied.
bool frmReport::Apply() {
    if (!changed_)
        return true;
    try {
        switch (mode_) {
        case kModeEditing: {
            if (!ApplyEdit())
                return false;
            changed_ = false;
            return true;
        }
        case kModeNew: {
            const bool added = AddReports();
            if (!added)
                return false;
            changed_ = false;
            mode_ = kModeEditing;
            return true;
        }
        case kModeDeleting: {
            // On success DeleteReport has already set the closing mode; a refusal returns to
            // kModeEditing, with the row still shown.
            if (DeleteReport())
                return true;
            mode_ = kModeEditing;
            return false;
        }
        default:
            // No row (it was gone): nothing to apply to.
            return false;
        }
    } catch (const std::exception& e) {
        showError(e);
        return false;
    }
}

bool frmReport::ApplyEdit() {
    if (!current_ || !loaded_)
        return false;
    Hourglass busy;
    if (cboCategoryId_->listIndex() < 0) {
        MsgBox(QStringLiteral("Select a category."));
        return false;
    }
    clsReport& r = *current_;
    // The fields go into current_ before anything is stored, so after a failed save they remain
    // there; Cancel gets the stored values back by reading the row into a new record.
    r.Filename = txtFilename_->text();
    r.CategoryID = quint8(cboCategoryId_->itemData(cboCategoryId_->listIndex()));
    r.Description = txtDescription_->text();
    r.OriginalLocation = chosenPath_;
    r.System = chkSystem_->isChecked();
    r.ShowOnQRT = chkQRT_->isChecked();
    // Without a newly picked file only the fields are saved, and the stored template's bytes are
    // not sent again.
    if (!fileChosenInEdit_)
        return r.Save();

    // A file chosen for the row: its bytes become the stored template with
    // the fields, so that the row's new name and its template agree.
    ByteFileHelper files;
    QByteArray bytes;
    // The file is read before the buffer is set or the transfer starts, so an unreadable file
    // stops the edit with the stored row unchanged.
    if (!files.ReadFileToBytes(r.OriginalLocation, bytes)) {
        MsgBox(files.ErrorText());
        return false;
    }
    r.setBuffer(bytes);
    r.Size = GetFileLength(r.OriginalLocation);
    r.EditDate = GetFileDateTime(r.OriginalLocation);
    r.IsTransferFileToImage = false;
    if (!r.Transfer_Report())
        return false;
    // Cleared only once the transfer has succeeded, so that a failed attempt still counts as a
    // file choice on the next Apply.
    fileChosenInEdit_ = false;
    // The row's new token, for the next change.
    r.Load();
    return true;
}

// Adds one record per file name, all with the category and flags now on the form. A file that
// fails does not stop the rest; it is listed in one message at the end, and the result is true
// only when none failed.
bool frmReport::AddReports() {
    Hourglass busy;
    if (cboCategoryId_->listIndex() < 0) {
        MsgBox(QStringLiteral("Category not selected."));
        return false;
    }
    QStringList names;
    if (chkAllFiles_->isChecked()) {
        const QDir folder(chosenFolder_);
        // Takes the files of the picked file's folder in name order, without subfolders and
        // without a filter on the extension: a.rpt and b.rpt give two records.
        names = folder.entryList(QDir::Files | QDir::NoDotAndDotDot, QDir::Name);
    } else {
        names << txtFilename_->text();
    }
    const int categoryId = cboCategoryId_->itemData(cboCategoryId_->listIndex());
    QStringList failed;
    for (const QString& name : names) {
        auto record = std::make_unique<clsReport>();
        record->Filename = name;
        record->Description = name;
        record->CategoryID = quint8(categoryId);
        // Plain joining works because folderOf left the trailing slash on chosenFolder_.
        record->OriginalLocation = chosenFolder_ + name;
        record->System = chkSystem_->isChecked();
        record->ShowOnQRT = chkQRT_->isChecked();
        try {
            if (record->Add())
                changed_ = false;
            else
                failed << name;
        } catch (const std::exception& e) {
            failed << name + QStringLiteral(": ") + ErrorText(e);
        }
        current_ = std::move(record);
        loaded_ = false;
    }
    if (!failed.isEmpty())
        MsgBox(QStringLiteral("The following files could not be added:\n") + failed.join(QLatin1Char('\n')));
    // Must come before search, which would otherwise ask whether to discard the entry just
    // handled.
    changed_ = false;
    search();
    mode_ = kModeEditing;
    return failed.isEmpty();
}

// ---- delete and cancel ----

void frmReport::cmdDelete_Click() {
    if (!permitted(cmdDelete_))
        return;
    if (!haveRecord())
        return;
    if (MsgBox(QStringLiteral("Do you wish to delete the selected report?"), MsgButtons::YesNo, MsgIcon::Question,
               QStringLiteral("Delete Record???"), MsgResult::No) != MsgResult::Yes)
        return;
    // Sends the delete through Apply: changed_ gets it past the early return there, and
    // kModeDeleting selects DeleteReport.
    changed_ = true;
    mode_ = kModeDeleting;
    const bool applied = Apply();
    // Settled before search runs, so a successful delete refreshes the grid without the discard
    // question.
    changed_ = !applied;
    if (applied)
        search();
}

// Removes the stored row first; if that is refused, the grid, the result list and the fields are
// not touched.
bool frmReport::DeleteReport() {
    Hourglass busy;
    if (!current_ || !loaded_ || !current_->Delete())
        return false;
    results_.Remove(QString::number(current_->ID));
    flxReports_->removeItem(flxReports_->row());
    // current_ still holds the deleted record, so loaded_ is what keeps haveRecord from offering
    // it to Run, Info or a second delete.
    loaded_ = false;
    mode_ = kModeLoading;
    ClearDetails();
    changed_ = false;
    mode_ = kModeNoRecord;
    return true;
}

void frmReport::cmdCancel_Click() {
    // Cancel has three meanings: it abandons a new entry, takes back unsaved edits of a row, or,
    // with neither pending, closes the window.
    if (mode_ == kModeNew) {
        mode_ = kModeLoading;
        ClearDetails();
        changed_ = false;
        mode_ = kModeNoRecord;
        return;
    }
    if (mode_ == kModeEditing && changed_) {
        if (!current_ || !loaded_)
            return;
        try {
            // The row is read again by ID into a new object, so if it is gone or the read fails,
            // the current record and the typed edits stay as they were.
            auto record = std::make_unique<clsReport>();
            record->ID = current_->ID;
            if (!record->Load())
                return;
            current_ = std::move(record);
        } catch (const std::exception& e) {
            showError(e);
            return;
        }
        mode_ = kModeLoading;
        ShowRecord();
        // The picked file is dropped along with the edits; otherwise the next Apply would still
        // replace the stored template with it.
        fileChosenInEdit_ = false;
        changed_ = false;
        mode_ = kModeEditing;
        return;
    }
    CloseChildForm(this);
}

// ---- run, save to folder, info ----

void frmReport::cmdRun_Click() {
    if (!permitted(cmdRun_))
        return;
    if (!haveRecord())
        return;
    // Taken from the record, not from the text box, so an unsaved choice of file does not affect
    // what is run.
    const QString file = current_->Filename;
    if (!SyncReportFile(file, gReportsFolder))
        return;
    // A preview hook takes over once the sync has succeeded, and neither the layout test nor the
    // preview window below is then reached.
    if (preview) {
        preview(file);
        return;
    }
    if (!ReportLayoutInstalled(file, gReportsFolder))
        return;
    if (!OpenChildForm(QStringLiteral("frmReportView")))
        return;
    if (auto* view = qobject_cast<frmReportView*>(ChildFormInstance(QStringLiteral("frmReportView"))))
        view->Display(file, current_->Title);
}

void frmReport::cmdSaveToDir_Click() {
    if (!haveRecord() || flxReports_->rows() < 2 || !chooseFolder)
        return;
    const QString name = flxReports_->textMatrix(currentDataRow(), 0);
    try {
        const std::optional<QString> chosen = chooseFolder(name);
        if (!chosen || chosen->isEmpty())
            return;
        QString folder = *chosen;
        // ReportFilePath and SyncReportFile are given the folder with its closing slash: /home/out
        // becomes /home/out/.
        if (!folder.endsWith(QLatin1Char('/')))
            folder += QLatin1Char('/');

        // A file of that name in the folder that is not this template is the
        // user's own: it is replaced only when the user says so.
        const QString path = ReportFilePath(folder, name);
        if (QFileInfo(path).isFile()) {
            clsReport stored;
            stored.Filename = name;
            // Stays false when the template cannot be loaded or the file cannot be opened, so
            // doubt leads to the question and not to a silent replacement.
            bool same = false;
            if (stored.LoadByFilename()) {
                // The QFile lives only in this block and is closed before QFile::remove below; on
                // Windows an open file can block its own removal.
                QFile existing(path);
                same = existing.open(QIODevice::ReadOnly) && existing.readAll() == stored.Buffer();
            }
            if (!same &&
                MsgBox(QStringLiteral("A different file named %1 is already in %2.  Do you wish to replace it?")
                           .arg(name, QDir::toNativeSeparators(folder)),
                       MsgButtons::YesNo, MsgIcon::Question, kProgramTitle, MsgResult::No) != MsgResult::Yes)
                return;
            if (!same)
                QFile::remove(path);
        }
        Hourglass busy;
        SyncReportFile(name, folder);
    } catch (const std::exception& e) {
        showError(e, MsgIcon::Information, kProgramTitle);
    }
}

void frmReport::cmdInfo_Click() {
    if (!permitted(cmdInfo_))
        return;
    if (!haveRecord())
        return;
    try {
        const QString name = flxReports_->textMatrix(currentDataRow(), 0);
        // The information describes the stored template, not an older copy.
        if (!SyncReportFile(name, gReportsFolder))
            return;
        // The shared report object is used when there is one, otherwise the local one. The local
        // is declared before the reference so that it lasts until the text has been read.
        clsCrystalReport runner;
        clsCrystalReport& report = gCrystalReport ? *gCrystalReport : runner;
        report.Filename = ReportFilePath(gReportsFolder, name);
        const QString text = report.GetReportInfo();
        if (showInfo)
            showInfo(text);
    } catch (const std::exception& e) {
        showError(e, MsgIcon::Information, kProgramFileTitle);
    }
}

// The maker runs when the manager needs the window. preview is left unset, so cmdRun_Click takes
// its own route to the preview window.
void RegisterReportCatalogueWindow() {
    RegisterChildForm(kFormName, [] {
        auto* window = new frmReport;
        // The hooks capture the window as a raw pointer; they are members of that window, so they
        // do not outlive it. The dialogs are locals run modally, and their fields are read after
        // exec returns and before they go out of scope.
        window->chooseFolder = [window](const QString&) -> std::optional<QString> {
            frmDirectory dlg(window);
            dlg.exec();
            if (!dlg.Proceed())
                return std::nullopt;
            return dlg.txtDir()->text();
        };
        window->showInfo = [window](const QString& text) {
            frmReportInfo dlg(window);
            dlg.txtInfo()->setPlainText(text);
            dlg.exec();
        };
        window->openCategories = [window] {
            frmReportCategory dlg(window);
            dlg.exec();
        };
        return window;
    });
}

} // namespace tandrel
