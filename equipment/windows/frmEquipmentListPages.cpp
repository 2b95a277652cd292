// The Schedule, History, Images / Docs and Notes pages of the Equipment
// List's Details tab: their grids and buttons, the image view with its page
// scroll bar, the equipment history report and the work order summaries of
// history rows, and the extraction of an image into a folder.

#include "frmEquipmentList.h"
#include "frmNote.h"

#include "equipment/clsEquipment.h"

#include "common/clsTandrel.h"
#include "common/Globals.h"
#include "common/modIni.h"
#include "common/modPaths.h"
#include "common/PromptService.h"
#include "common/widgets/DataGrid.h"
#include "common/widgets/FieldEdit.h"
#include "common/widgets/KeyedToolBar.h"
#include "common/widgets/modForms.h"
#include "common/widgets/modGrid.h"
#include "common/widgets/modGridExport.h"
#include "common/widgets/modWindows.h"
#include "common/widgets/TabStrip.h"
#include "reports/clsImage.h"
#include "reports/engine/SelectionFormula.h"
#include "reports/windows/frmDirectory.h"
#include "reports/windows/frmImage.h"
#include "reports/windows/frmReportView.h"
#include "reports/windows/ImageView.h"
#include "reports/windows/LinkedReportsTab.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>

namespace tandrel {

namespace {

constexpr int kFitTwips = 50;
constexpr int kSchedulePage = 1;
constexpr int kHistoryPage = 2;
constexpr int kImagesPage = 3;
constexpr int kNotesPage = 4;

// The page grids with their headings.
struct GridSpec {
    int page;
    const char* name;
    const char* format;
    QList<int> hidden;
};
const GridSpec kPageGrids[] = {
    {kSchedulePage, "flxSchedule", "^X|<Equipment|<Description|<Inst. No.|<Due Date|^Freq.|<Est. Time", {}},
    {kHistoryPage,
     "flxHistory",
     "workhistoryid|<Date|<Work Type|<Work Order #|<Employee|<Problem             |<Solution"
     "                  ",
     {0}},
    {kImagesPage, "flxImages", "<Image ID|<Name|<Description", {0}},
};
const char* const kNotesGrid = "flxNotes";

bool confirmationsBypassed() {
    return GetUserIniFlag(QStringLiteral("User Settings"), QStringLiteral("Bypass Confirmation Messages"));
}

void fit(DataGrid& grid) {
    if (grid.cols() > 0)
        grid.autoSize(0, grid.cols() - 1, kFitTwips);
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

// ---- the reports ----

EquipmentPageReport EquipmentHistoryReport(const QString& equipmentId, const QString& site, bool showPMs) {
    QString formula = QStringLiteral("{vHistory1.EIN} = %1 and {vEquipment.majorloc} = %2")
                          .arg(report::FormulaLiteral(equipmentId), report::FormulaLiteral(site));
    if (!showPMs)
        formula += QStringLiteral(" and {vHistory1.WorkTypeID} <> ") + report::FormulaLiteral(QStringLiteral("PM"));
    return {QStringLiteral("Equipment History"), QStringLiteral("equipment history.rpt"),
            QStringLiteral("Equipment History  {") + equipmentId + QStringLiteral("} Report"), formula};
}

EquipmentPageReport HistoryWorkOrderReport(const QString& workReqNo, const QString& historyId, const QString& site) {
    if (workReqNo.trimmed().isEmpty())
        // Written as a number whatever the cell holds: the id is no text.
        return {QStringLiteral("Work Order Summary ID"), QStringLiteral("Work Order Summary By Id.rpt"),
                QStringLiteral("Work Order Summary  {N/A} Report"),
                QStringLiteral("{vWorkHistory.workhistoryid} = ") + QString::number(historyId.trimmed().toLongLong())};
    return {QStringLiteral("Work Order Summary"), QStringLiteral("Work Order Summary.rpt"),
            QStringLiteral("Work Order Summary  {") + workReqNo + QStringLiteral("} Report"),
            QStringLiteral("{vWorkHistory.workreqno} = %1 and {vWorkHistory.majorlocid} = %2")
                .arg(report::FormulaLiteral(workReqNo), report::FormulaLiteral(site))};
}

// ---- building the pages ----

void frmEquipmentList::buildLaterPages() {
    auto pageLayout = [this](int subTab) {
        QWidget* page = detailsSubPage(subTab);
        auto* layout = qobject_cast<QVBoxLayout*>(page->layout());
        if (!layout) {
            layout = new QVBoxLayout(page);
            layout->setContentsMargins(8, 8, 8, 8);
        }
        return layout;
    };
    auto button = [this](const char* name, const char* caption, const char* tip) {
        auto* b = new QPushButton(QLatin1String(caption), this);
        b->setObjectName(QLatin1String(name));
        b->setToolTip(QLatin1String(tip));
        b->setEnabled(false);
        b->setAutoDefault(false);
        fields_.insert(b->objectName(), b);
        return b;
    };
    auto grid = [this](const char* name) {
        auto* g = new DataGrid(this);
        g->setObjectName(QLatin1String(name));
        g->setSelectionMode(DataGrid::SelectionMode::ByRow);
        fields_.insert(g->objectName(), g);
        return g;
    };

    // Schedule: the coming PMs below the day and month.
    {
        QVBoxLayout* layout = pageLayout(kSchedulePage);
        layout->addWidget(grid("flxSchedule"), 1);
        auto* row = new QHBoxLayout;
        button("cmdExcelSchedule", "Excel", "Export the schedule to a spreadsheet")->setEnabled(true);
        row->addWidget(pageButton("cmdExcelSchedule"));
        row->addStretch(1);
        layout->addLayout(row);
    }
    // History: the work done, with or without the PMs.
    {
        QVBoxLayout* layout = pageLayout(kHistoryPage);
        layout->addWidget(grid("flxHistory"), 1);
        auto* row = new QHBoxLayout;
        chkShowPMs_ = new QCheckBox(QStringLiteral("Show PM's"), this);
        chkShowPMs_->setObjectName(QStringLiteral("chkShowPMs"));
        row->addWidget(chkShowPMs_);
        row->addWidget(button("cmdPrint", "Print", "Preview the equipment history report"));
        row->addWidget(button("cmdExcel", "Excel", "Export the history to a spreadsheet"));
        pageButton("cmdExcel")->setEnabled(true);
        row->addStretch(1);
        layout->addLayout(row);
    }
    // Images / Docs: the list beside the view of the image chosen.
    {
        QVBoxLayout* layout = pageLayout(kImagesPage);
        auto* images = new QHBoxLayout;
        images->addWidget(grid("flxImages"), 2);
        ldImage_ = new ImageView(this);
        ldImage_->setObjectName(QStringLiteral("ldImage"));
        ldImage_->setMinimumWidth(220);
        vscImage_ = new QScrollBar(Qt::Vertical, this);
        vscImage_->setObjectName(QStringLiteral("vscImage"));
        vscImage_->setToolTip(QStringLiteral("Page"));
        vscImage_->setRange(1, 1);
        vscImage_->setSingleStep(1);
        vscImage_->setPageStep(1);
        images->addWidget(ldImage_, 3);
        images->addWidget(vscImage_);
        layout->addLayout(images, 1);
        auto* row = new QHBoxLayout;
        row->addWidget(button("cmdAddImage", "Add", "Add an image"));
        row->addWidget(button("cmdDeleteImage", "Delete", "Delete the image"));
        row->addWidget(button("cmdExtract", "Extract", "Save the image's file into a folder"));
        row->addStretch(1);
        layout->addLayout(row);
    }
    // Notes.
    {
        QVBoxLayout* layout = pageLayout(kNotesPage);
        layout->addWidget(grid(kNotesGrid), 1);
        auto* row = new QHBoxLayout;
        row->addWidget(button("cmdAddNote", "Add", "Add a note"));
        row->addWidget(button("cmdEditNote", "Edit", "Edit the note"));
        row->addWidget(button("cmdDeleteNote", "Delete", "Delete the note"));
        row->addStretch(1);
        layout->addLayout(row);
    }
    for (const GridSpec& g : kPageGrids)
        FormatPageGrid(g.name);
    FormatPageGrid(kNotesGrid);
}

void frmEquipmentList::onClick(QPushButton* button, void (frmEquipmentList::*step)()) {
    connect(button, &QPushButton::clicked, this, [this, step] { RunAsCommand([this, step] { (this->*step)(); }); });
}

void frmEquipmentList::connectPages() {
    onClick(pageButton("cmdExcelSchedule"), &frmEquipmentList::exportSchedule);
    onClick(pageButton("cmdExcel"), &frmEquipmentList::exportHistory);
    onClick(pageButton("cmdPrint"), &frmEquipmentList::PrintEquipmentHistory);
    onClick(pageButton("cmdAddImage"), &frmEquipmentList::cmdAddImage_Click);
    onClick(pageButton("cmdDeleteImage"), &frmEquipmentList::cmdDeleteImage_Click);
    onClick(pageButton("cmdExtract"), &frmEquipmentList::cmdExtract_Click);
    onClick(pageButton("cmdAddNote"), &frmEquipmentList::cmdAddNote_Click);
    onClick(pageButton("cmdEditNote"), &frmEquipmentList::cmdEditNote_Click);
    onClick(pageButton("cmdDeleteNote"), &frmEquipmentList::cmdDeleteNote_Click);
    onClick(cmdChangeEquipmentID_, &frmEquipmentList::cmdChangeEquipmentID_Click);
    connect(chkShowPMs_, &QCheckBox::clicked, this, [this] { RunGuarded([this] { LoadEquipmentHistory(); }); });

    DataGrid* history = pageGrid("flxHistory");
    connect(history, &DataGrid::rowColChange, this, [this] { UpdateHistoryButtons(); });
    connect(history, &DataGrid::dblClick, this, [this] { RunAsCommand([this] { PreviewHistoryWorkOrder(); }); });
    DataGrid* images = pageGrid("flxImages");
    connect(images, &DataGrid::rowColChange, this, [this] { RunGuarded([this] { UpdateImageButtons(); }); });
    connect(vscImage_, &QScrollBar::valueChanged, this, [this](int value) {
        ldImage_->SetCurrentPage(value - 1);
        ldImage_->update();
    });
    DataGrid* notes = pageGrid(kNotesGrid);
    connect(notes, &DataGrid::rowColChange, this, [this] { UpdateNoteButtons(); });
    // A double click presses the edit button.
    connect(notes, &DataGrid::dblClick, this, [this] {
        if (pageButton("cmdEditNote")->isEnabled())
            RunAsCommand([this] { cmdEditNote_Click(); });
    });
    connect(notes, &DataGrid::afterUserResize, this, [this](int row, int) {
        if (row < 0)
            RunGuarded([this] { SaveGridColumnWidths(*pageGrid(kNotesGrid), kFormName); });
    });

    // A grid that takes the focus brings its page forward.
    const std::pair<const char*, int> pages[] = {{"flxSchedule", kSchedulePage},
                                                 {"flxHistory", kHistoryPage},
                                                 {"flxImages", kImagesPage},
                                                 {kNotesGrid, kNotesPage}};
    for (const auto& [name, page] : pages)
        BringPageForwardOnFocus(pageGrid(name), page);
}

DataGrid* frmEquipmentList::pageGrid(const char* name) const {
    return static_cast<DataGrid*>(fields_.value(QLatin1String(name)));
}

QPushButton* frmEquipmentList::pageButton(const char* name) const {
    return static_cast<QPushButton*>(fields_.value(QLatin1String(name)));
}

int frmEquipmentList::pageRow(const char* name) const {
    const DataGrid* g = pageGrid(name);
    return g->rows() > g->fixedRows() && g->row() >= g->fixedRows() && g->row() < g->rows() ? g->row() : -1;
}

void frmEquipmentList::FormatPageGrid(const char* name) {
    DataGrid* g = pageGrid(name);
    if (QLatin1String(name) == QLatin1String(kNotesGrid)) {
        FormatNotesGrid(*g);
        return;
    }
    for (const GridSpec& spec : kPageGrids) {
        if (QLatin1String(spec.name) != QLatin1String(name))
            continue;
        g->setRows(1);
        g->setFixedRows(1);
        g->setFixedCols(spec.page == kSchedulePage ? 1 : 0);
        g->setFormatString(QLatin1String(spec.format));
        for (int c : spec.hidden)
            g->setColHidden(c, true);
        if (spec.page == kHistoryPage) {
            // The work dates sort as dates; a heading's click sorts by it.
            g->setColDataType(1, DataGrid::DataType::Date);
            g->setHeaderSort(true);
        }
        g->setCellFontBold(0, 0, 0, g->cols() - 1, true);
        fit(*g);
    }
}

void frmEquipmentList::ClearPages() {
    for (const GridSpec& g : kPageGrids)
        FormatPageGrid(g.name);
    FormatPageGrid(kNotesGrid);
    UpdateHistoryButtons();
    UpdateImageButtons();
    UpdateNoteButtons();
}

// ---- which page comes forward ----

void frmEquipmentList::LoadDetailsTab(int subTab) {
    switch (subTab) {
    case kSchedulePage:
        LoadEquipmentSchedule();
        break;
    case kHistoryPage:
        LoadEquipmentHistory();
        break;
    case kImagesPage:
        LoadEquipmentImages();
        break;
    case kNotesPage:
        LoadEquipmentNotes();
        break;
    default:
        break;
    }
}

void frmEquipmentList::DetailsTabShowing(int subTab) {
    // For a new item or none, the page simply changes. These steps only
    // enable; the selection rules disable.
    if (mode() != kModeShown)
        return;
    switch (subTab) {
    case 0:
        focusLater(txtFields(1));
        break;
    case kSchedulePage:
        focusLater(pageGrid("flxSchedule"));
        break;
    case kHistoryPage:
        focusLater(pageGrid("flxHistory"));
        break;
    case kImagesPage:
        pageButton("cmdAddImage")->setEnabled(true);
        if (pageRow("flxImages") >= 0)
            pageButton("cmdDeleteImage")->setEnabled(true);
        focusLater(pageGrid("flxImages"));
        break;
    case kNotesPage:
        pageButton("cmdAddNote")->setEnabled(true);
        if (pageRow(kNotesGrid) >= 0) {
            pageButton("cmdEditNote")->setEnabled(true);
            pageButton("cmdDeleteNote")->setEnabled(true);
        }
        focusLater(pageGrid(kNotesGrid));
        break;
    default:
        break;
    }
}

void frmEquipmentList::AfterShown() {
    // As the grids' own selection changes would after a step to another item.
    UpdateHistoryButtons();
    UpdateImageButtons();
    UpdateNoteButtons();
    reports_->UpdateReportButtons();
}

// ---- Schedule ----

void frmEquipmentList::LoadEquipmentSchedule() {
    WaitCursor busy;
    FormatPageGrid("flxSchedule");
    DataGrid* g = pageGrid("flxSchedule");
    if (current_ && current_->PMSchedule)
        for (const clsPMSchedule& entry : *current_->PMSchedule)
            g->addItem(QStringList{QStringLiteral(" "), entry.EquipmentID, current_->Description, entry.InstructionNo,
                                   entry.InspectionDate, QString::number(entry.Frequency),
                                   QString::number(entry.EstimatedTime)}
                           .join(QLatin1Char('\t')));
    fit(*g);
}

void frmEquipmentList::exportSchedule() { ExportGridToExcel(*pageGrid("flxSchedule")); }

// ---- History ----

void frmEquipmentList::LoadEquipmentHistory() {
    WaitCursor busy;
    FormatPageGrid("flxHistory");
    DataGrid* g = pageGrid("flxHistory");
    if (current_)
        if (const std::optional<TextCollection> rows = current_->getHistory(chkShowPMs_->isChecked(), true))
            g->addItems(*rows);
    fit(*g);
    UpdateHistoryButtons();
}

void frmEquipmentList::UpdateHistoryButtons() {
    const DataGrid* g = pageGrid("flxHistory");
    pageButton("cmdPrint")->setEnabled(g->rows() > g->fixedRows());
}

void frmEquipmentList::exportHistory() { ExportGridToExcel(*pageGrid("flxHistory")); }

void frmEquipmentList::showPageReport(const EquipmentPageReport& report) {
    const QString file = gFacade ? gFacade->getReportName(report.name, report.defaultFile) : report.defaultFile;
    if (showReport)
        showReport(file, report.title, report.formula);
}

void frmEquipmentList::PrintEquipmentHistory() {
    if (!current_)
        return;
    showPageReport(EquipmentHistoryReport(current_->EquipmentID, gMajorLocID, chkShowPMs_->isChecked()));
}

void frmEquipmentList::PreviewHistoryWorkOrder() {
    const int row = pageRow("flxHistory");
    if (row < 0)
        return;
    const DataGrid* g = pageGrid("flxHistory");
    showPageReport(HistoryWorkOrderReport(g->textMatrix(row, 3), g->textMatrix(row, 0), gMajorLocID));
}

// ---- Images / Docs ----

void frmEquipmentList::LoadEquipmentImages() {
    WaitCursor busy;
    FormatPageGrid("flxImages");
    DataGrid* g = pageGrid("flxImages");
    if (current_)
        if (const std::optional<TextCollection> rows = current_->getImages(true))
            g->addItems(*rows);
    fit(*g);
    UpdateImageButtons();
}

void frmEquipmentList::UpdateImageButtons() {
    pageButton("cmdAddImage")->setEnabled(mode() == kModeShown);
    const int row = pageRow("flxImages");
    pageButton("cmdDeleteImage")->setEnabled(row >= 0);
    pageButton("cmdExtract")->setEnabled(row >= 0);
    if (row >= 0) {
        ShowEquipmentImage(pageGrid("flxImages")->textMatrix(row, 0).toInt(), false);
    } else {
        ClearEquipmentImage();
        imageInView_ = 0;
    }
}

bool frmEquipmentList::ShowEquipmentImage(qint32 imageId, bool force) {
    WaitCursor busy;
    if (imageId == imageInView_ && !force) {
        if (tabMain()->tab() != kDetailsTab)
            tabMain()->setTab(kDetailsTab);
        if (tabMain()->tab() == kDetailsTab && tabDetails()->tab() != kImagesPage)
            tabDetails()->setTab(kImagesPage);
        return false;
    }
    ClearEquipmentImage();
    imageInView_ = imageId;
    clsImage image;
    image.ImageID = imageId;
    if (!image.Load())
        return false;
    // The cache's copy, under a plain file name whatever the stored name is.
    const QString file = image.workingFile();
    if (ReadImageFileInfo(file).pages > 0 && ldImage_->LoadFile(file)) {
        vscImage_->setRange(1, ldImage_->PageCount());
        vscImage_->setValue(1);
        ldImage_->SetCurrentPage(0);
    } else {
        ldImage_->Clear();
        vscImage_->setRange(1, 1);
    }
    ldImage_->update();
    return true;
}

void frmEquipmentList::ClearEquipmentImage() {
    ldImage_->Clear();
    ldImage_->update();
    vscImage_->setRange(1, 1);
}

void frmEquipmentList::RunThumbnailCommand() {
    KeyedToolBar* bar = toolbar(kDetailsTab);
    if (bar->value(QStringLiteral("image")) == 1) {
        bar->setButtonToolTip(QStringLiteral("image"), QStringLiteral("Hide Thumbnail"));
        const int row = pageRow("flxImages");
        if (row >= 0)
            ShowEquipmentImage(pageGrid("flxImages")->textMatrix(row, 0).toInt(), false);
    } else {
        bar->setButtonToolTip(QStringLiteral("image"), QStringLiteral("Show Thumbnail"));
        ClearEquipmentImage();
        imageInView_ = 0;
    }
}

void frmEquipmentList::cmdAddImage_Click() {
    if (mode() != kModeShown || !current_)
        return;
    if (addImage)
        addImage(current_->EquipmentID);
    LoadEquipmentImages();
}

void frmEquipmentList::cmdDeleteImage_Click() {
    const int row = pageRow("flxImages");
    if (row < 0)
        return;
    const QString id = pageGrid("flxImages")->textMatrix(row, 0);
    if (!confirmationsBypassed() &&
        MsgBox(QStringLiteral("Delete Image ") + id + QLatin1Char('?'), MsgButtons::YesNoCancel, MsgIcon::Question,
               kProgramFileTitle, MsgResult::Yes) != MsgResult::Yes)
        return;
    WaitCursor busy;
    clsImage image;
    image.ImageID = id.toInt();
    if (image.Delete())
        LoadEquipmentImages();
}

void frmEquipmentList::cmdExtract_Click() {
    const int row = pageRow("flxImages");
    if (row < 0)
        return;
    const qint32 id = pageGrid("flxImages")->textMatrix(row, 0).toInt();
    bool confirmed = false;
    {
        frmDirectory chooser(this);
        chooser.exec();
        confirmed = chooser.Proceed();
    }
    QString folder = ReadIni(QStringLiteral("Reports"), QStringLiteral("Save Location"), gUserIni);
    if (!folder.endsWith(QLatin1Char('/')))
        folder += QLatin1Char('/');
    const QString failed = QStringLiteral("Error saving file to specified location.");
    if (!confirmed) {
        MsgBox(failed);
        return;
    }
    WaitCursor busy;
    clsImage image;
    image.ImageID = id;
    if (!image.Load()) {
        busy.release();
        MsgBox(QStringLiteral("Error loading record."));
        return;
    }
    // The stored name becomes a file name only as the cache gave it: a plain
    // name of one component, or one made of the id. The target must still
    // lie in the folder chosen.
    const QString source = image.workingFile();
    const QString name = QFileInfo(source).fileName();
    const QString target = folder + name;
    if (!IsPlainFileName(name) ||
        QDir::cleanPath(QFileInfo(target).absolutePath()) != QDir::cleanPath(QDir(folder).absolutePath())) {
        busy.release();
        MsgBox(failed);
        return;
    }
    if (source.compare(target, Qt::CaseInsensitive) != 0) {
        if (QFileInfo::exists(target)) {
            busy.release();
            if (MsgBox(name + QStringLiteral(" already exists. Do you want to replace it?"), MsgButtons::YesNo,
                       MsgIcon::Question, kProgramTitle, MsgResult::No) != MsgResult::Yes)
                return;
            if (!QFile::remove(target)) {
                MsgBox(failed);
                return;
            }
        }
        if (!QFile::copy(source, target)) {
            busy.release();
            MsgBox(failed);
            return;
        }
    }
    busy.release();
    MsgBox(QStringLiteral("File saved to \n") + folder);
}

// ---- Notes ----

void frmEquipmentList::LoadEquipmentNotes() {
    WaitCursor busy;
    DataGrid* g = pageGrid(kNotesGrid);
    FormatNotesGrid(*g);
    FillNotesGrid(*g, current_ ? current_->getNotes(true) : TextCollection(), kFormName);
    UpdateNoteButtons();
}

void frmEquipmentList::UpdateNoteButtons() {
    pageButton("cmdAddNote")->setEnabled(mode() == kModeShown);
    const bool onNote = pageRow(kNotesGrid) >= 0;
    pageButton("cmdEditNote")->setEnabled(onNote);
    pageButton("cmdDeleteNote")->setEnabled(onNote);
}

void frmEquipmentList::cmdAddNote_Click() {
    if (mode() != kModeShown || !current_)
        return;
    {
        frmNote dialog(this);
        dialog.Display(frmNote::kNote, {}, current_->EquipmentID);
    }
    // Whatever the dialog did, the list shows what is stored.
    LoadEquipmentNotes();
}

void frmEquipmentList::cmdEditNote_Click() {
    const int row = pageRow(kNotesGrid);
    if (row < 0)
        return;
    {
        frmNote dialog(this);
        dialog.Display(frmNote::kNote, pageGrid(kNotesGrid)->textMatrix(row, 0).toInt());
    }
    LoadEquipmentNotes();
}

void frmEquipmentList::cmdDeleteNote_Click() {
    // A note changed meanwhile is refused, and the grid stays as it was.
    if (DeleteNoteOfRow(*pageGrid(kNotesGrid), pageRow(kNotesGrid)))
        LoadEquipmentNotes();
}

} // namespace tandrel
