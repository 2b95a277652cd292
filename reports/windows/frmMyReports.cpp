/*
 * Shows the user's report list in a grid and runs four commands on it. Toolbar clicks are
 * translated from button key to command key and end in RunCommand, which checks the permission,
 * lets one command run at a time and turns exceptions into a message. Adding and deleting reload
 * the grid through LoadMyReports, so the grid is the window's only copy of the list. UpdateButtons
 * follows the grid's current row and has to run after each change of its rows.
 */
#include "frmMyReports.h"

#include "frmAddUserReport.h"
#include "frmReportView.h"
#include "reports/clsUserReport.h"

#include "common/clsTandrel.h"
#include "common/modPermission.h"
#include "common/PromptService.h"
#include "common/TandrelError.h"
#include "common/TextCollection.h"
#include "common/widgets/DataGrid.h"
#include "common/widgets/ImageLists.h"
#include "common/widgets/KeyedToolBar.h"
#include "common/widgets/KeyPreview.h"
#include "common/widgets/modWindows.h"
#include "common/widgets/TabStrip.h"

#include <QApplication>
#include <QPointer>
#include <QToolButton>
#include <QVBoxLayout>

#include <exception>

namespace tandrel {

namespace {

// The order of these columns fixes kColReportId and kColFilename below; moving a column means
// changing those indexes too.
const QString kFormat = QStringLiteral("<ReportID|<Filename|<Description");
constexpr int kColReportId = 0;
constexpr int kColFilename = 1;
// What the fitted widths add to the widest text of a column.
constexpr int kExtraTwips = 50;

struct ReportButton {
    const char* key;
    const char* caption;
    const char* toolTip;
    const char* command;
};
// Each row joins a button to its command, and its key also ends the name of the permission object.
// A command added here needs a branch in RunCommand as well, or it would pass the permission check
// and do nothing.
constexpr ReportButton kButtons[] = {
    {"new", "F2", "New", "my_new_report"},
    {"delete", "F4", "Delete", "delete_my_report"},
    {"refresh", "F6", "Refresh", "refresh_my_reports_list"},
    {"preview", "F7", "Preview", "preview_report"},
};

// These must stay equal to the command texts in kButtons, because RunCommand finds the permission
// through the table but picks the action by these constants.
const QString kNewReport = QStringLiteral("my_new_report");
const QString kDeleteReport = QStringLiteral("delete_my_report");
const QString kRefreshList = QStringLiteral("refresh_my_reports_list");
const QString kPreviewReport = QStringLiteral("preview_report");

void showError(const std::exception& e) { MsgBox(ErrorText(e), MsgButtons::Ok, MsgIcon::Information, kProgramTitle); }

} // namespace

frmMyReports::frmMyReports() : ChildForm(kFormName) {
    tag = kFormName;
    setWindowTitle(kCaption);

    tabMain_ = new TabStrip(this);
    tabMain_->setObjectName(QStringLiteral("tabMain"));
    tabMain_->setCaptions(QStringLiteral("My Reports"));
    QWidget* page = tabMain_->page(0);

    tlbReports_ = new KeyedToolBar(page);
    tlbReports_->setObjectName(QStringLiteral("tlbReports"));
    for (const ReportButton& b : kButtons)
        tlbReports_->addButton({QLatin1String(b.key), QLatin1String(b.caption), QLatin1String(b.toolTip)});

    flxReports_ = new DataGrid(page);
    flxReports_->setObjectName(QStringLiteral("flxReports"));
    flxReports_->setSelectionMode(DataGrid::SelectionMode::ByRow);
    flxReports_->setEditable(false);

    auto* pageLayout = new QVBoxLayout(page);
    pageLayout->setContentsMargins(4, 4, 4, 4);
    pageLayout->addWidget(tlbReports_);
    pageLayout->addWidget(flxReports_, 1);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->addWidget(tabMain_);

    connect(tlbReports_, &KeyedToolBar::buttonClick, this, [this](const QString& key) {
        const QString command = CommandOfButton(key);
        if (!command.isEmpty())
            RunCommand(command);
    });
    connect(flxReports_, &DataGrid::rowColChange, this, &frmMyReports::UpdateButtons);

    // F6 reads the list again whatever its button shows; the others press
    // their buttons, and so only while those are enabled.
    keyPreview_ = new KeyPreview(this);
    // The toolbar's buttons have to exist by now, since they are looked up by key here.
    keyPreview_->setKeys({
        {Qt::Key_F2, tlbReports_->button(QStringLiteral("new")), {}, false},
        {Qt::Key_F4, tlbReports_->button(QStringLiteral("delete")), {}, false},
        {Qt::Key_F6, tlbReports_->button(QStringLiteral("refresh")), [this] { RunCommand(kRefreshList); }, true},
        {Qt::Key_F7, tlbReports_->button(QStringLiteral("preview")), {}, false},
    });

    addReports = [this] {
        frmAddUserReport dialog(this);
        dialog.Display();
    };
    preview = [](const QString& fileName) { PreviewReportFile(fileName); };

    // The designed size, which a size kept for the user replaces.
    resize(560, 340);
    // The grid gets its heading row first, because UpdateButtons reads the row count; with no data
    // row, delete and preview start disabled.
    SetupGrid();
    UpdateButtons();
}

frmMyReports::~frmMyReports() = default;

void frmMyReports::Form_Load() {
    RestoreWindowSize(this, kSizeSection);
    tlbReports_->attachImages(imgMain());
    LoadMyReports();
    setOwnIcon(ImageList1().icon(QStringLiteral("customreports")));
}

void frmMyReports::Form_Unload() { StoreWindowSize(this, kSizeSection); }

void frmMyReports::Form_Activate() { ActivateWindowTab(kCaption); }

QString frmMyReports::CommandOfButton(const QString& buttonKey) {
    for (const ReportButton& b : kButtons)
        if (buttonKey == QLatin1String(b.key))
            return QLatin1String(b.command);
    return {};
}

// For example, "delete_my_report" matches the second table row and gives
// "frmMyReports.tlbReports_delete".
QString frmMyReports::PermissionObjectOf(const QString& commandKey) {
    for (const ReportButton& b : kButtons)
        if (commandKey == QLatin1String(b.command))
            return kFormName + QStringLiteral(".tlbReports_") + QLatin1String(b.key);
    return {};
}

// Cutting the grid to one row drops all data rows and leaves the heading, so this serves both the
// first setup and the clearing before a reload. The format string comes before the calls that use
// cols(), which need the final columns.
void frmMyReports::SetupGrid() {
    DataGrid& g = *flxReports_;
    g.setRedraw(false);
    g.setRows(1);
    g.setFixedRows(1);
    g.setFixedCols(0);
    g.setFormatString(kFormat);
    g.setColHidden(kColReportId, true);
    g.setCellFontBold(0, 0, 0, g.cols() - 1, true);
    g.autoSize(0, g.cols() - 1, kExtraTwips);
    g.setRedraw(true);
}

// The grid is emptied before the list is read, so a reload never doubles rows and a failed read
// leaves just the heading. The shared facade is used when there is one, otherwise a local object
// stands in for this call.
void frmMyReports::LoadMyReports() {
    WaitCursor busy;
    try {
        SetupGrid();
        const clsTandrel local;
        const clsTandrel& facade = gFacade ? *gFacade : local;
        const TextCollection reports = facade.getMyReportsList(true);
        DataGrid& g = *flxReports_;
        g.addItems(reports);
        if (g.rows() > 1)
            g.autoSize(0, g.cols() - 1, kExtraTwips);
        UpdateButtons();
    } catch (const std::exception& e) {
        // The wait cursor ends before the message box opens, as the user has to answer it.
        busy.release();
        UpdateButtons();
        showError(e);
    }
}

// Row 0 is the heading, so a data row exists only from two rows on. With three reports rows() is
// 4, and rows 1 to 3 count as current.
bool frmMyReports::HasCurrentReport() const { return flxReports_->rows() >= 2 && flxReports_->row() >= 1; }

void frmMyReports::UpdateButtons() {
    const bool current = HasCurrentReport();
    tlbReports_->setButtonEnabled(QStringLiteral("delete"), current);
    tlbReports_->setButtonEnabled(QStringLiteral("preview"), current);
}

// The result tells whether the key is known, not whether the work was done: a dropped click, a
// missing permission and a reported error all give true.
bool frmMyReports::RunCommand(const QString& commandKey) {
    const QString object = PermissionObjectOf(commandKey);
    if (object.isEmpty())
        return false;
    // One command at a time: a click that comes while a question of the
    // last one is open is dropped.
    if (running_)
        return true;
    // Commands open dialogs that process events, so this window may be destroyed before they
    // return. The guarded pointer then turns null, and members are touched afterwards only if it
    // is still set.
    QPointer<frmMyReports> alive(this);
    running_ = true;
    try {
        if (HasPermission(object)) {
            if (commandKey == kNewReport) {
                if (addReports)
                    addReports();
                if (alive)
                    LoadMyReports();
            } else if (commandKey == kDeleteReport) {
                if (HasCurrentReport()) {
                    // The id comes from the hidden first column of the current row.
                    const int id = flxReports_->textMatrix(flxReports_->row(), kColReportId).trimmed().toInt();
                    // The deletion runs first and the window is tested after it, since the
                    // confirmation question may have outlived the window. A refused or failed
                    // deletion leaves the grid as it is.
                    if (DeleteMyReport(id) && alive)
                        LoadMyReports();
                }
            } else if (commandKey == kRefreshList) {
                LoadMyReports();
            } else if (commandKey == kPreviewReport) {
                if (HasCurrentReport() && preview)
                    preview(flxReports_->textMatrix(flxReports_->row(), kColFilename));
            }
        }
    } catch (const std::exception& e) {
        showError(e);
    }
    if (alive)
        running_ = false;
    return true;
}

// Gives false when the user declines or the entry can't be read. With the bypass setting on, the
// question is skipped entirely; the wait cursor starts only once it has been answered.
bool frmMyReports::DeleteMyReport(int reportId) {
    if (!GetUserIniFlag(QStringLiteral("User Settings"), QStringLiteral("Bypass Confirmation Messages")) &&
        MsgBox(QStringLiteral("Do you wish to delete the current record?"), MsgButtons::YesNo, MsgIcon::Question,
               QStringLiteral("Delete Record???"), MsgResult::No) != MsgResult::Yes)
        return false;
    WaitCursor busy;
    clsUserReport entry;
    // Only an entry that was read is deleted, with the time stamp it was
    // read with.
    if (!entry.Load(reportId))
        return false;
    return entry.Delete(true);
}

// Only a factory is registered, so no window is built until the registry calls it.
void RegisterMyReportsWindows() {
    RegisterChildForm(frmMyReports::kFormName, [] { return new frmMyReports(); });
}

} // namespace tandrel
