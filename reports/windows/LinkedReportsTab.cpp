/*
 * Fills a grid with the reports linked to one screen and carries out the commands to add, delete,
 * refresh and preview them. Toolbar buttons are translated to command keys, and RunCommand acts on
 * those keys, using the grid's current row where a command needs one. Adding a link, or deleting
 * one, leads back to LoadLinkedReports, which reads the list again. The delete and preview buttons
 * follow the current row, and the grid's hidden first column carries the link's id.
 */
#include "LinkedReportsTab.h"

#include "frmLinkedReport.h"
#include "frmReportView.h"
#include "reports/clsLinkedReport.h"

#include "common/clsTandrel.h"
#include "common/modOdbc.h"
#include "common/PromptService.h"
#include "common/TandrelError.h"
#include "common/TextCollection.h"
#include "common/widgets/DataGrid.h"
#include "common/widgets/ImageLists.h"
#include "common/widgets/KeyedToolBar.h"
#include "common/widgets/modForms.h"
#include "common/widgets/modWindows.h"

#include <QApplication>
#include <QVBoxLayout>

#include <exception>

namespace tandrel {

namespace {

// RunCommand reads the id from column 0 and the file name from column 1 by number, so the order
// here and those numbers must change together.
const QString kFormat = QStringLiteral("LinkedReportID|<Filename|<Description");
// What the fitted widths add to the widest text of a column.
constexpr int kExtraTwips = 50;

struct ReportButton {
    const char* key;
    const char* caption;
    const char* toolTip;
    const char* command;
};
// Gives both the buttons the constructor adds and the mapping in CommandOfButton. The commands are
// spelled again in the constants below, which RunCommand compares with; a spelling changed in one
// place only would leave the button without effect.
constexpr ReportButton kButtons[] = {
    {"new", "F2", "New", "new_report"},
    {"delete", "F4", "Delete", "delete_report"},
    {"refresh", "F6", "Refresh", "refresh_report_list"},
    {"preview", "F7", "Preview", "preview_report"},
};

const QString kNewReport = QStringLiteral("new_report");
const QString kDeleteReport = QStringLiteral("delete_report");
const QString kRefreshReportList = QStringLiteral("refresh_report_list");
const QString kPreviewReport = QStringLiteral("preview_report");

const QString kLinkGone = QStringLiteral("This report link no longer exists: another user has deleted it.");
// The native error of a refusal because the row named is gone (TR004).
constexpr int kErrRowGone = 50004;

void showError(const std::exception& e) { MsgBox(ErrorText(e), MsgButtons::Ok, MsgIcon::Information, kProgramTitle); }

} // namespace

// Both page and toolbar may be null: the grid then stands in no layout, or no buttons are kept up
// to date. A page that already has a layout keeps it and gets the grid added to it.
LinkedReportsTab::LinkedReportsTab(const QString& screenKey, QWidget* page, KeyedToolBar* toolbar, QObject* parent)
    : QObject(parent), screenKey_(screenKey), page_(page), toolbar_(toolbar) {
    flxReports_ = new DataGrid(page);
    flxReports_->setObjectName(QStringLiteral("flxReports"));
    flxReports_->setSelectionMode(DataGrid::SelectionMode::ByRow);
    flxReports_->setEditable(false);
    if (page) {
        QLayout* layout = page->layout();
        if (!layout) {
            layout = new QVBoxLayout(page);
            layout->setContentsMargins(0, 0, 0, 0);
        }
        layout->addWidget(flxReports_);
    }

    if (toolbar_) {
        bool added = false;
        // Only buttons whose key the toolbar does not have yet are added, so a toolbar that brings
        // its own is not given duplicates. The images are attached again only when something was
        // added.
        for (const ReportButton& b : kButtons)
            if (!toolbar_->button(QLatin1String(b.key))) {
                toolbar_->addButton({QLatin1String(b.key), QLatin1String(b.caption), QLatin1String(b.toolTip)});
                added = true;
            }
        if (added)
            toolbar_->attachImages(imgMain());
        // These two need no current row and stay enabled; delete and preview are left to
        // UpdateReportButtons.
        toolbar_->setButtonEnabled(QStringLiteral("new"), true);
        toolbar_->setButtonEnabled(QStringLiteral("refresh"), true);
    }

    connect(flxReports_, &DataGrid::rowColChange, this, &LinkedReportsTab::UpdateReportButtons);
    // sendCommand is tested at each double click, so it can be set after construction. When it is
    // set, the preview goes through the owner of that function instead of running here directly.
    connect(flxReports_, &DataGrid::dblClick, this, [this] {
        if (sendCommand)
            sendCommand(kPreviewReport);
        else
            RunCommand(kPreviewReport);
    });

    // addLink and preview get defaults here and can be replaced by the owner; RunCommand tests
    // both before calling them.
    addLink = [this](const QString& key) {
        frmLinkedReport dialog(page_ ? page_->window() : nullptr);
        dialog.Display(key);
    };
    preview = [](const QString& fileName) { PreviewReportFile(fileName); };

    SetupReportGrid();
    UpdateReportButtons();
}

// The grid is a child of the page, not of this object, so it would stay on the page if it were not
// deleted here.
LinkedReportsTab::~LinkedReportsTab() { delete flxReports_.data(); }

// For example "delete" gives "delete_report". A key that is not in the table gives an empty text,
// which RunCommand answers with false.
QString LinkedReportsTab::CommandOfButton(const QString& buttonKey) {
    for (const ReportButton& b : kButtons)
        if (buttonKey == QLatin1String(b.key))
            return QLatin1String(b.command);
    return {};
}

// Brings the grid back to its header row alone. The format string is set before the hidden column,
// the bold header and the widths, which work on the columns it describes.
void LinkedReportsTab::SetupReportGrid() {
    DataGrid& g = *flxReports_;
    g.setRedraw(false);
    g.setRows(1);
    g.setFixedRows(1);
    g.setFixedCols(0);
    g.setFormatString(kFormat);
    g.setColHidden(0, true);
    g.setCellFontBold(0, 0, 0, g.cols() - 1, true);
    g.autoSize(0, g.cols() - 1, kExtraTwips);
    g.setRedraw(true);
}

// The grid is emptied before the query, so a failed load does not leave the old links standing as
// if they were current.
void LinkedReportsTab::LoadLinkedReports() {
    WaitCursor busy;
    try {
        QApplication::processEvents();
        SetupReportGrid();
        const clsTandrel local;
        // The program's shared facade is used when there is one, otherwise a default one that
        // lives for this call.
        const clsTandrel& facade = gFacade ? *gFacade : local;
        const TextCollection links = facade.getLinkedReportList(screenKey_, true);
        DataGrid& g = *flxReports_;
        g.setRows(1);
        g.addItems(links);
        // Row 0 is the header, so the first link is row 1. With an empty list no row is selected.
        if (g.rows() > 1)
            g.setRow(1);
        if (g.cols() > 0)
            g.autoSize(0, g.cols() - 1, kExtraTwips);
        UpdateReportButtons();
    } catch (const std::exception& e) {
        // The hourglass is ended before the message box, which waits for the user.
        busy.release();
        showError(e);
    }
}

// True means that the list on screen is out of date and has to be loaded again, either because the
// link was deleted here or because it was already gone. False means that the user declined, or
// that the delete failed for another reason.
bool LinkedReportsTab::DeleteLinkedReport(int linkedReportId) {
    try {
        // The user's setting skips only this first question. The one about all links is still
        // asked, because its answer decides what is deleted: Yes takes all links to the report, No
        // only this one, Cancel nothing.
        if (!GetUserIniFlag(QStringLiteral("User Settings"), QStringLiteral("Bypass Confirmation Messages")) &&
            MsgBox(QStringLiteral("Do you wish to delete the current record?"), MsgButtons::YesNo, MsgIcon::Question,
                   QStringLiteral("Delete Record???"), MsgResult::No) != MsgResult::Yes)
            return false;
        const MsgResult all = MsgBox(QStringLiteral("Do you want to delete all the links to this report?"),
                                     MsgButtons::YesNoCancel, MsgIcon::None, QStringLiteral("Delete??"));
        if (all == MsgResult::Cancel)
            return false;

        WaitCursor busy;
        QApplication::processEvents();
        bool deleted = false;
        bool missing = false;       // gone before it was read
        bool goneMeanwhile = false; // gone between the read and the delete
        {
            clsLinkedReport link;
            link.LinkedReportID = linkedReportId;
            // Only a link that was read is deleted: a missing one would send
            // empty fields, and "all links" of report 0.
            if (link.Load(!quietLinkLoad, &missing)) {
                deleted = link.Delete(true, all == MsgResult::Yes);
                // The native error counts only after a failed delete; after a successful one it is
                // not looked at.
                goneMeanwhile = !deleted && OdbcConnectionInfo.NativeError == kErrRowGone;
            }
        }
        busy.release();
        QApplication::processEvents();
        // A link gone meanwhile has been named by the database's refusal.
        if (missing)
            MsgBox(kLinkGone, MsgButtons::Ok, MsgIcon::Information, kProgramTitle);
        return deleted || missing || goneMeanwhile;
    } catch (const std::exception& e) {
        // The pointer is normal again: the hourglass ended with its step.
        showError(e);
        return false;
    }
}

// Row 0 is the header, so a grid with three links has 4 rows, and its rows 1 to 3 are reports.
bool LinkedReportsTab::HasCurrentReport() const { return flxReports_->rows() >= 2 && flxReports_->row() >= 1; }

// Runs at every change of the current cell and again after a load, so the buttons match the new
// list even if the row number stayed the same.
void LinkedReportsTab::UpdateReportButtons() {
    if (!toolbar_)
        return;
    const bool current = HasCurrentReport();
    toolbar_->setButtonEnabled(QStringLiteral("delete"), current);
    toolbar_->setButtonEnabled(QStringLiteral("preview"), current);
}

// The result tells whether the key belongs to this tab, not whether anything was done: a delete or
// preview without a current row returns true. Only an unknown key returns false, so that the
// caller can handle it elsewhere.
bool LinkedReportsTab::RunCommand(const QString& commandKey) {
    if (commandKey == kNewReport) {
        if (addLink)
            addLink(screenKey_);
        // The list is read again however the dialog ended, since addLink returns no result.
        LoadLinkedReports();
    } else if (commandKey == kDeleteReport) {
        if (!HasCurrentReport())
            return true;
        const int id = flxReports_->textMatrix(flxReports_->row(), 0).trimmed().toInt();
        // After a declined or failed delete the grid is left alone, and the user keeps the current
        // row.
        if (DeleteLinkedReport(id))
            LoadLinkedReports();
    } else if (commandKey == kRefreshReportList) {
        LoadLinkedReports();
    } else if (commandKey == kPreviewReport) {
        if (!HasCurrentReport())
            return true;
        if (preview)
            preview(flxReports_->textMatrix(flxReports_->row(), 1));
    } else {
        return false;
    }
    return true;
}

} // namespace tandrel
