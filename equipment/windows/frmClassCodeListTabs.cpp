// The Notes, Problems, Solutions, Files, Equipment and History tabs of the
// class code screen: their grids, their buttons, the documents of the Files
// tab, the jump from an equipment row to the equipment screen and the
// history over a date range.

#include "frmClassCodeFile.h"
#include "frmClassCodeList.h"
#include "frmEquipmentList.h"
#include "frmFileCopy2.h"
#include "frmNote.h"

#include "equipment/clsClassCode.h"
#include "equipment/clsClassCodeFile.h"
#include "equipment/clsClassCodeProblem.h"
#include "equipment/clsClassCodeSolution.h"
#include "equipment/clsClassCodeSolutionCat.h"
#include "equipment/clsNote.h"

#include "common/clsTandrel.h"
#include "common/Globals.h"
#include "common/modIni.h"
#include "common/PromptService.h"
#include "common/widgets/DataGrid.h"
#include "common/widgets/DatePicker.h"
#include "common/widgets/modForms.h"
#include "common/widgets/modGridExport.h"
#include "common/widgets/modWindows.h"
#include "common/widgets/TabStrip.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace tandrel {

namespace {

constexpr int kFitTwips = 50;

// The tab grids with their headings, hidden columns and the tab they sit on.
struct GridSpec {
    const char* name;
    int tab;
    const char* format;
    QList<int> hidden;
    bool fixedFirst;
};
const GridSpec kGrids[] = {
    {"flxNotes",
     frmClassCodeList::kNotes,
     " |<Note ID|<Create Date|<Created by|<Description|<Update Date",
     {1, 5},
     true},
    {"flxProblems", frmClassCodeList::kProblems, " |<Problem ID|<Description|<Update Date", {3}, true},
    {"flxSolutionCategory",
     frmClassCodeList::kSolutions,
     " |<Solution ID|<ClassCode|<Description|<Update Date",
     {1, 2, 4},
     true},
    {"flxSolutions", frmClassCodeList::kSolutions, " |<Solution ID|<Description|<Update Date", {1, 3}, true},
    {"flxFiles", frmClassCodeList::kFiles, "^|<Class Code|<Filename|<Description", {1}, false},
    {"flxEquipment",
     frmClassCodeList::kEquipment,
     "<Equipment|<Equipment|<Description|<Cost Center|<Status",
     {0},
     false},
    {"flxHistory",
     frmClassCodeList::kHistory,
     "<History ID|<Complete Date|<Equipment ID|<WorkOrder #|<Solution",
     {},
     false},
};

const GridSpec* specOf(const char* name) {
    for (const GridSpec& g : kGrids)
        if (qstrcmp(g.name, name) == 0)
            return &g;
    return nullptr;
}

// The buttons of each tab, below its grid (the Solutions tab has a row for
// its categories and one for their solutions).
struct ButtonSpec {
    const char* name;
    const char* caption;
    const char* tip;
};

bool confirmationsBypassed() {
    return GetUserIniFlag(QStringLiteral("User Settings"), QStringLiteral("Bypass Confirmation Messages"));
}

bool confirmDelete() {
    if (confirmationsBypassed())
        return true;
    return MsgBox(QStringLiteral("Do you wish to delete the current record?"), MsgButtons::YesNo, MsgIcon::Question,
                  QStringLiteral("Delete Record???"), MsgResult::No) == MsgResult::Yes;
}

// The page coming forward is not shown yet when its step runs.
void focusLater(QWidget* widget) {
    QPointer<QWidget> target(widget);
    QTimer::singleShot(0, widget, [target] {
        if (target && target->isVisible() && target->isEnabled())
            target->setFocus();
    });
}

} // namespace

// ---- building the tabs ----

void frmClassCodeList::buildTabPages() {
    auto layoutOf = [this](int tab) {
        auto* layout = new QVBoxLayout(detailsSubPage(tab));
        layout->setContentsMargins(8, 8, 8, 8);
        return layout;
    };
    auto newGrid = [this](const char* name) {
        auto* g = new DataGrid(this);
        g->setObjectName(QLatin1String(name));
        g->setSelectionMode(DataGrid::SelectionMode::ByRow);
        fields_.insert(g->objectName(), g);
        return g;
    };
    auto buttons = [this](QVBoxLayout* into, std::initializer_list<ButtonSpec> specs) {
        auto* row = new QHBoxLayout;
        for (const ButtonSpec& s : specs) {
            auto* b = new QPushButton(QLatin1String(s.caption), this);
            b->setObjectName(QLatin1String(s.name));
            b->setToolTip(QLatin1String(s.tip));
            b->setEnabled(false);
            b->setAutoDefault(false);
            fields_.insert(b->objectName(), b);
            row->addWidget(b);
        }
        row->addStretch(1);
        into->addLayout(row);
        return row;
    };

    QVBoxLayout* notes = layoutOf(kNotes);
    notes->addWidget(newGrid("flxNotes"), 1);
    buttons(notes, {{"cmdAddNote", "Add", "Add a note"},
                    {"cmdEditNote", "Edit", "Edit the note"},
                    {"cmdDeleteNote", "Delete", "Delete the note"}});

    QVBoxLayout* problems = layoutOf(kProblems);
    problems->addWidget(newGrid("flxProblems"), 1);
    buttons(problems, {{"cmdAddProblem", "Add", "Add a problem"},
                       {"cmdEditProblem", "Edit", "Edit the problem"},
                       {"cmdDeleteProblem", "Delete", "Delete the problem"}});

    QVBoxLayout* solutions = layoutOf(kSolutions);
    solutions->addWidget(new QLabel(QStringLiteral("Solution Categories"), this));
    solutions->addWidget(newGrid("flxSolutionCategory"), 1);
    buttons(solutions, {{"cmdAddSolutionCategory", "Add", "Add a solution category"},
                        {"cmdEditSolutionCategory", "Edit", "Edit the solution category"},
                        {"cmdDeleteSolutionCategory", "Delete", "Delete the solution category"}});
    solutions->addWidget(new QLabel(QStringLiteral("Solutions"), this));
    solutions->addWidget(newGrid("flxSolutions"), 1);
    buttons(solutions, {{"cmdAddSolution", "Add", "Add a solution to the category"},
                        {"cmdEditSolution", "Edit", "Edit the solution"},
                        {"cmdDeleteSolution", "Delete", "Delete the solution"}});

    QVBoxLayout* files = layoutOf(kFiles);
    DataGrid* filesGrid = newGrid("flxFiles");
    filesGrid->setSelectionMode(DataGrid::SelectionMode::Free);
    files->addWidget(filesGrid, 1);
    buttons(files, {{"cmdAddFile", "Add", "Store a document for the class code"},
                    {"cmdDeleteFile", "Delete", "Delete the document"},
                    {"cmdMakeDisk", "Extract", "Copy the ticked documents into a folder"}});

    QVBoxLayout* equipment = layoutOf(kEquipment);
    equipment->addWidget(newGrid("flxEquipment"), 1);

    QVBoxLayout* history = layoutOf(kHistory);
    auto* range = new QHBoxLayout;
    txtStart_ = new DatePicker(this);
    txtStart_->setObjectName(QStringLiteral("txtStart"));
    txtEndDate_ = new DatePicker(this);
    txtEndDate_->setObjectName(QStringLiteral("txtEndDate"));
    range->addWidget(new QLabel(QStringLiteral("Date Range:"), this));
    range->addWidget(txtStart_);
    range->addWidget(txtEndDate_);
    auto* search = new QPushButton(QStringLiteral("Search"), this);
    search->setObjectName(QStringLiteral("cmdHistory"));
    search->setToolTip(QStringLiteral("List the work history in the date range"));
    search->setAutoDefault(false);
    fields_.insert(search->objectName(), search);
    range->addWidget(search);
    auto* excel = new QPushButton(QStringLiteral("Excel"), this);
    excel->setObjectName(QStringLiteral("cmdExcel"));
    excel->setToolTip(QStringLiteral("Export the history to a spreadsheet"));
    excel->setAutoDefault(false);
    fields_.insert(excel->objectName(), excel);
    range->addWidget(excel);
    range->addStretch(1);
    history->addLayout(range);
    history->addWidget(newGrid("flxHistory"), 1);

    for (const GridSpec& g : kGrids)
        FormatTabGrid(g.name);
}

void frmClassCodeList::onClick(const char* name, void (frmClassCodeList::*step)()) {
    connect(tabButton(name), &QPushButton::clicked, this,
            [this, step] { RunAsCommand([this, step] { (this->*step)(); }); });
}

void frmClassCodeList::connectTabs() {
    editText = [this](int kind, const QVariant& id, const QVariant& classCode, qint16 category) {
        frmNote dialog(this);
        return dialog.Display(kind, id, {}, classCode, category);
    };
    editFiles = [this](const QString& classCode) {
        frmClassCodeFile dialog(this);
        dialog.Display(classCode, QString());
    };
    extractFiles = [this](const QString& classCode, const QStringList& names) {
        frmFileCopy2 dialog(this);
        dialog.Display(classCode, names);
    };
    showEquipment = [](const QString& id) { OpenEquipmentInfo(id); };

    onClick("cmdAddNote", &frmClassCodeList::cmdAddNote_Click);
    onClick("cmdEditNote", &frmClassCodeList::cmdEditNote_Click);
    onClick("cmdDeleteNote", &frmClassCodeList::cmdDeleteNote_Click);
    onClick("cmdAddProblem", &frmClassCodeList::cmdAddProblem_Click);
    onClick("cmdEditProblem", &frmClassCodeList::cmdEditProblem_Click);
    onClick("cmdDeleteProblem", &frmClassCodeList::cmdDeleteProblem_Click);
    onClick("cmdAddSolutionCategory", &frmClassCodeList::cmdAddSolutionCategory_Click);
    onClick("cmdEditSolutionCategory", &frmClassCodeList::cmdEditSolutionCategory_Click);
    onClick("cmdDeleteSolutionCategory", &frmClassCodeList::cmdDeleteSolutionCategory_Click);
    onClick("cmdAddSolution", &frmClassCodeList::cmdAddSolution_Click);
    onClick("cmdEditSolution", &frmClassCodeList::cmdEditSolution_Click);
    onClick("cmdDeleteSolution", &frmClassCodeList::cmdDeleteSolution_Click);
    onClick("cmdAddFile", &frmClassCodeList::cmdAddFile_Click);
    onClick("cmdDeleteFile", &frmClassCodeList::cmdDeleteFile_Click);
    onClick("cmdMakeDisk", &frmClassCodeList::cmdMakeDisk_Click);
    onClick("cmdExcel", &frmClassCodeList::cmdExcel_Click);
    connect(tabButton("cmdHistory"), &QPushButton::clicked, this,
            [this] { Action(QStringLiteral("refresh_classcode_history")); });

    for (const char* name : {"flxNotes", "flxProblems", "flxSolutions", "flxFiles"})
        connect(grid(name), &DataGrid::rowColChange, this, [this, name] { UpdateTabButtons(name); });
    // A new category row lists its solutions.
    connect(grid("flxSolutionCategory"), &DataGrid::rowColChange, this, [this] {
        RunGuarded([this] {
            UpdateTabButtons("flxSolutionCategory");
            if (tabRow("flxSolutionCategory") >= 0)
                FillSolutionsGrid();
        });
    });
    // A double click presses the edit button.
    const std::pair<const char*, const char*> edits[] = {
        {"flxNotes", "cmdEditNote"}, {"flxProblems", "cmdEditProblem"}, {"flxSolutions", "cmdEditSolution"}};
    for (const auto& [g, b] : edits)
        connect(grid(g), &DataGrid::dblClick, this, [this, b] {
            if (tabButton(b)->isEnabled())
                tabButton(b)->click();
        });
    connect(grid("flxEquipment"), &DataGrid::dblClick, this,
            [this] { RunAsCommand([this] { flxEquipment_DblClick(); }); });

    // Only the tick column of the documents can be edited.
    DataGrid* files = grid("flxFiles");
    connect(
        files, &DataGrid::beforeEdit, this, [](int, int col, bool& cancel) { cancel = col != 0; },
        Qt::DirectConnection);
    connect(files, &DataGrid::afterEdit, this, [this](int row, int col) {
        if (col == 0)
            FileTickChanged(row);
    });

    // A control that takes the focus brings its tab forward.
    for (const GridSpec& g : kGrids)
        BringPageForwardOnFocus(grid(g.name), g.tab);
}

DataGrid* frmClassCodeList::grid(const char* name) const {
    return static_cast<DataGrid*>(fields_.value(QLatin1String(name)));
}

QPushButton* frmClassCodeList::tabButton(const char* name) const {
    return static_cast<QPushButton*>(fields_.value(QLatin1String(name)));
}

int frmClassCodeList::tabRow(const char* name) const {
    const DataGrid* g = grid(name);
    return g->rows() > 1 && g->row() >= 1 && g->row() < g->rows() ? g->row() : -1;
}

void frmClassCodeList::FormatTabGrid(const char* name) {
    const GridSpec* spec = specOf(name);
    DataGrid* g = grid(name);
    if (!spec || !g)
        return;
    g->setRows(1);
    g->setFixedRows(1);
    g->setFixedCols(0);
    g->setFormatString(QLatin1String(spec->format));
    g->setFixedCols(spec->fixedFirst ? 1 : 0);
    for (int c : spec->hidden)
        g->setColHidden(c, true);
    if (qstrcmp(name, "flxNotes") == 0)
        g->setColDataType(2, DataGrid::DataType::Date);
    const bool files = qstrcmp(name, "flxFiles") == 0;
    if (files)
        g->setColDataType(0, DataGrid::DataType::Boolean);
    g->setEditable(files);
    g->setCellFontBold(0, 0, 0, g->cols() - 1, true);
    g->autoSize(0, g->cols() - 1, kFitTwips);
}

// The enabling rule of a grid's buttons, by whether a data row is current.
void frmClassCodeList::UpdateTabButtons(const char* gridName) {
    const bool onRow = tabRow(gridName) >= 0;
    const QString name = QLatin1String(gridName);
    auto set = [this](std::initializer_list<const char*> buttons, bool on) {
        for (const char* b : buttons)
            tabButton(b)->setEnabled(on);
    };
    if (name == QLatin1String("flxNotes"))
        set({"cmdEditNote", "cmdDeleteNote"}, onRow);
    else if (name == QLatin1String("flxProblems"))
        set({"cmdEditProblem", "cmdDeleteProblem"}, onRow);
    else if (name == QLatin1String("flxSolutions"))
        set({"cmdEditSolution", "cmdDeleteSolution"}, onRow);
    else if (name == QLatin1String("flxSolutionCategory"))
        set({"cmdEditSolutionCategory", "cmdDeleteSolutionCategory", "cmdAddSolution"}, onRow && mode() == kModeShown);
    else if (name == QLatin1String("flxFiles")) {
        // Make Disk follows the ticks, not the row.
        tabButton("cmdDeleteFile")->setEnabled(onRow);
        if (!onRow)
            tabButton("cmdMakeDisk")->setEnabled(false);
    }
}

// ---- which tab comes forward ----

void frmClassCodeList::LoadDetailsTab(int subTab) {
    switch (subTab) {
    case kNotes:
        FillNotesGrid();
        break;
    case kProblems:
        FillProblemsGrid();
        break;
    case kSolutions:
        FillSolutionCategoriesGrid();
        break;
    case kFiles:
        FillFilesGrid();
        break;
    case kEquipment:
        FillEquipmentGrid();
        break;
    default:
        break;
    }
}

void frmClassCodeList::DetailsTabShowing(int subTab) {
    switch (subTab) {
    case kGeneral:
        if (mode() == kModeShown)
            focusLater(KeyField());
        break;
    case kNotes:
        focusLater(grid("flxNotes"));
        break;
    case kProblems:
        focusLater(grid("flxProblems"));
        break;
    case kSolutions:
        focusLater(grid("flxSolutionCategory"));
        break;
    case kFiles:
        focusLater(grid("flxFiles"));
        break;
    case kEquipment:
        focusLater(grid("flxEquipment"));
        break;
    default:
        break;
    }
}

// ---- the fills ----

namespace {

// The rows of a getter under a prefix column, the first data row current.
void fillRows(DataGrid& g, const TextCollection& rows, const QString& prefix, int currentCol) {
    for (const QString& row : rows)
        g.addItem(prefix + QLatin1Char('\t') + row);
    if (g.rows() > 1) {
        g.setRow(1);
        g.setCol(currentCol);
    }
    g.setAutoSizeMode(DataGrid::AutoSizeMode::RowHeight);
    g.autoSize(0, g.cols() - 1);
    g.setAutoSizeMode(DataGrid::AutoSizeMode::ColWidth);
    // The texts are read whole, not cut at the width of the heading.
    g.autoSize(0, g.cols() - 1, kFitTwips);
}

} // namespace

void frmClassCodeList::FillNotesGrid() {
    if (mode() != kModeShown || !current_)
        return;
    WaitCursor wait;
    QCoreApplication::processEvents();
    FormatTabGrid("flxNotes");
    fillRows(*grid("flxNotes"), current_->getNotes(true), QStringLiteral("  "), 2);
    UpdateTabButtons("flxNotes");
}

void frmClassCodeList::FillProblemsGrid() {
    if (mode() != kModeShown || !current_)
        return;
    WaitCursor wait;
    QCoreApplication::processEvents();
    FormatTabGrid("flxProblems");
    fillRows(*grid("flxProblems"), current_->getProblems(true), QStringLiteral("  "), 1);
    UpdateTabButtons("flxProblems");
}

void frmClassCodeList::FillSolutionCategoriesGrid() {
    if (mode() != kModeShown || !current_)
        return;
    WaitCursor wait;
    QCoreApplication::processEvents();
    DataGrid* g = grid("flxSolutionCategory");
    {
        const QSignalBlocker quiet(g);
        FormatTabGrid("flxSolutionCategory");
        fillRows(*g, current_->getSolutionCategory(true), QStringLiteral("  "), 3);
    }
    UpdateTabButtons("flxSolutionCategory");
    // A class code without categories leaves the solutions as they were.
    if (tabRow("flxSolutionCategory") >= 0)
        FillSolutionsGrid();
}

void frmClassCodeList::FillSolutionsGrid() {
    const int category = tabRow("flxSolutionCategory");
    if (mode() != kModeShown || !current_ || category < 0)
        return;
    WaitCursor wait;
    QCoreApplication::processEvents();
    FormatTabGrid("flxSolutions");
    const short id = short(grid("flxSolutionCategory")->textMatrix(category, 1).toInt());
    fillRows(*grid("flxSolutions"), current_->getSolutions(id, true), QStringLiteral("  "), 2);
    UpdateTabButtons("flxSolutions");
}

void frmClassCodeList::FillFilesGrid() {
    if (mode() != kModeShown || !current_ || !gFacade)
        return;
    WaitCursor wait;
    QCoreApplication::processEvents();
    tabButton("cmdMakeDisk")->setEnabled(false);
    FormatTabGrid("flxFiles");
    fillRows(*grid("flxFiles"), gFacade->getClassCodeFileList(current_->ClassCodeID, QString(), true),
             QStringLiteral("0"), 2);
    UpdateTabButtons("flxFiles");
}

void frmClassCodeList::FillEquipmentGrid() {
    if (mode() != kModeShown || !current_ || !gFacade)
        return;
    WaitCursor wait;
    FormatTabGrid("flxEquipment");
    DataGrid* g = grid("flxEquipment");
    g->addItems(gFacade->getEquipmentList2({}, {}, current_->ClassCodeID, {}, {}, {}, {}, {}, {}, {}, {}, {}, true,
                                           QStringLiteral("equipmentid"),
                                           QStringLiteral("equipmentid, description, costcenterid, status")));
    if (g->rows() > 1)
        g->setRow(1);
    g->autoSize(0, g->cols() - 1, kFitTwips);
}

void frmClassCodeList::FillHistoryGrid() {
    if (mode() != kModeShown || !current_)
        return;
    FormatTabGrid("flxHistory");
    WaitCursor wait;
    QCoreApplication::processEvents();
    const QString format = QStringLiteral("MM/dd/yyyy");
    const TextCollection rows =
        current_->GetClassCodeHistory(txtStart_->date().toString(format), txtEndDate_->date().toString(format), true);
    DataGrid* g = grid("flxHistory");
    if (rows.Count() > 0) {
        for (const QString& row : rows)
            g->addItem(row);
        g->autoSize(0, g->cols() - 1, kFitTwips);
    }
    QCoreApplication::processEvents();
}

void frmClassCodeList::cmdExcel_Click() { ExportGridToExcel(*grid("flxHistory")); }

// ---- notes, problems, solutions and categories ----

bool frmClassCodeList::editRecordText(int kind, const QVariant& id, const QVariant& classCode, qint16 category) {
    return editText && editText(kind, id, classCode, category);
}

void frmClassCodeList::cmdAddNote_Click() {
    if (mode() == kModeShown && current_ && editRecordText(frmNote::kNote, {}, current_->ClassCodeID, 0))
        FillNotesGrid();
}

void frmClassCodeList::cmdEditNote_Click() {
    const int row = tabRow("flxNotes");
    if (row >= 0 && editRecordText(frmNote::kNote, grid("flxNotes")->textMatrix(row, 1).toInt(), {}, 0))
        FillNotesGrid();
}

void frmClassCodeList::cmdDeleteNote_Click() {
    const int row = tabRow("flxNotes");
    if (row < 0 || !gFacade || !confirmDelete())
        return;
    WaitCursor wait;
    QCoreApplication::processEvents();
    auto note = gFacade->getNote();
    note->NoteID = grid("flxNotes")->textMatrix(row, 1).toInt();
    note->LastUpdateDate = grid("flxNotes")->textMatrix(row, 5);
    if (note->Delete())
        FillNotesGrid();
}

void frmClassCodeList::cmdAddProblem_Click() {
    if (mode() == kModeShown && current_ && editRecordText(frmNote::kClassCodeProblem, {}, current_->ClassCodeID, 0))
        FillProblemsGrid();
}

void frmClassCodeList::cmdEditProblem_Click() {
    const int row = tabRow("flxProblems");
    if (row >= 0 && editRecordText(frmNote::kClassCodeProblem, grid("flxProblems")->textMatrix(row, 1).toInt(), {}, 0))
        FillProblemsGrid();
}

void frmClassCodeList::cmdDeleteProblem_Click() {
    const int row = tabRow("flxProblems");
    if (row < 0 || !confirmDelete())
        return;
    WaitCursor wait;
    QCoreApplication::processEvents();
    clsClassCodeProblem problem;
    problem.ClassCodeProblemID = grid("flxProblems")->textMatrix(row, 1).toInt();
    problem.LastUpdateDate = grid("flxProblems")->textMatrix(row, 3);
    if (problem.Delete(true))
        FillProblemsGrid();
}

void frmClassCodeList::cmdAddSolutionCategory_Click() {
    if (mode() == kModeShown && current_ &&
        editRecordText(frmNote::kClassCodeSolutionCategory, {}, current_->ClassCodeID, 0))
        FillSolutionCategoriesGrid();
}

void frmClassCodeList::cmdEditSolutionCategory_Click() {
    const int row = tabRow("flxSolutionCategory");
    if (row >= 0 && editRecordText(frmNote::kClassCodeSolutionCategory,
                                   grid("flxSolutionCategory")->textMatrix(row, 1).toInt(), {}, 0))
        FillSolutionCategoriesGrid();
}

void frmClassCodeList::cmdDeleteSolutionCategory_Click() {
    const int row = tabRow("flxSolutionCategory");
    if (row < 0 || !current_ || !confirmDelete())
        return;
    WaitCursor wait;
    QCoreApplication::processEvents();
    clsClassCodeSolutionCat category;
    category.SolutionCategoryid = short(grid("flxSolutionCategory")->textMatrix(row, 1).toInt());
    category.ClassCodeID = current_->ClassCodeID;
    category.LastUpdateDate = grid("flxSolutionCategory")->textMatrix(row, 4);
    if (category.Delete(true)) {
        // The category's solutions went with it.
        FormatTabGrid("flxSolutions");
        UpdateTabButtons("flxSolutions");
        FillSolutionCategoriesGrid();
    }
}

void frmClassCodeList::cmdAddSolution_Click() {
    const int row = tabRow("flxSolutionCategory");
    if (row < 0)
        return;
    const qint16 category = qint16(grid("flxSolutionCategory")->textMatrix(row, 1).toInt());
    if (mode() == kModeShown && current_ &&
        editRecordText(frmNote::kClassCodeSolution, {}, current_->ClassCodeID, category))
        FillSolutionsGrid();
}

void frmClassCodeList::cmdEditSolution_Click() {
    const int row = tabRow("flxSolutions");
    if (row >= 0 &&
        editRecordText(frmNote::kClassCodeSolution, grid("flxSolutions")->textMatrix(row, 1).toInt(), {}, 0))
        FillSolutionsGrid();
}

void frmClassCodeList::cmdDeleteSolution_Click() {
    const int row = tabRow("flxSolutions");
    if (row < 0 || !confirmDelete())
        return;
    WaitCursor wait;
    QCoreApplication::processEvents();
    clsClassCodeSolution solution;
    solution.ClassCodeSolutionID = grid("flxSolutions")->textMatrix(row, 1).toInt();
    solution.LastUpdateDate = grid("flxSolutions")->textMatrix(row, 3);
    if (solution.Delete(true))
        FillSolutionsGrid();
}

// ---- documents ----

void frmClassCodeList::cmdAddFile_Click() {
    if (mode() != kModeShown || !current_)
        return;
    if (editFiles)
        editFiles(current_->ClassCodeID);
    FillFilesGrid();
}

void frmClassCodeList::cmdDeleteFile_Click() {
    const int row = tabRow("flxFiles");
    if (row < 0 || !confirmDelete())
        return;
    WaitCursor wait;
    QCoreApplication::processEvents();
    DataGrid* g = grid("flxFiles");
    clsClassCodeFile document;
    // The load writes the document into the per-user files folder and gives
    // the record its token; a stored name that is no plain file name is
    // refused there and reported by the command.
    if (document.Load(g->textMatrix(row, 1), g->textMatrix(row, 2)) && document.Delete(true))
        FillFilesGrid();
}

void frmClassCodeList::FileTickChanged(int row) {
    DataGrid* g = grid("flxFiles");
    QPushButton* makeDisk = tabButton("cmdMakeDisk");
    if (row >= 1 && row < g->rows() && g->cellChecked(row, 0)) {
        makeDisk->setEnabled(true);
        return;
    }
    bool any = false;
    for (int r = 1; r < g->rows() && !any; ++r)
        any = g->cellChecked(r, 0);
    makeDisk->setEnabled(any);
}

void frmClassCodeList::cmdMakeDisk_Click() {
    DataGrid* g = grid("flxFiles");
    if (g->rows() < 2 || !current_)
        return;
    QStringList names;
    for (int r = 1; r < g->rows(); ++r)
        if (g->cellChecked(r, 0))
            names << g->textMatrix(r, 2);
    if (names.isEmpty())
        return;
    if (extractFiles)
        extractFiles(current_->ClassCodeID, names);
    update();
}

// ---- the equipment ----

void frmClassCodeList::flxEquipment_DblClick() {
    DataGrid* g = grid("flxEquipment");
    if (g->rows() < 2 || g->row() < 1)
        return;
    const QString id = g->textMatrix(g->row(), 0);
    if (!id.isEmpty() && showEquipment)
        showEquipment(id);
}

} // namespace tandrel
