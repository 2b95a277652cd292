/*
 * Copies one part from the current major location to other locations the user checks in a grid.
 * Display creates the window, sets the part number, fills the grid through the installed loader
 * and runs it modally; toolbar buttons and function keys both end in ShareCommand. A save reads
 * the source part once, then CopyTo adds or updates it at each checked location and the results
 * gather in outcomes_ for the closing summary. Events are processed during a save so that progress
 * shows, and saving_ blocks commands and closing meanwhile.
 */
#include "frmShareParts.h"

#include "parts/clsParts.h"

#include "common/Globals.h"
#include "common/modOdbc.h"
#include "common/PromptService.h"
#include "common/TandrelError.h"
#include "common/widgets/DataGrid.h"
#include "common/widgets/ImageLists.h"
#include "common/widgets/KeyedStatusBar.h"
#include "common/widgets/KeyedToolBar.h"
#include "common/widgets/modWindows.h"

#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QProgressBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace tandrel {

namespace {

// Built on first use, so a loader can be installed at any point of start-up. Until then it is an
// empty function, which FillShareGrid tests for.
SelectedLocationsLoader& locationsLoader() {
    static SelectedLocationsLoader loader;
    return loader;
}

const QString kSave = QStringLiteral("save");
const QString kRefresh = QStringLiteral("refresh");
const QString kCancel = QStringLiteral("cancel");
const QString kStatus = QStringLiteral("status");

// Why the database refused the last statement, as it said it.
QString lastRefusal() {
    // The error text is shared by the connection, so read it right after the failing call, before
    // another statement can replace it.
    const QString text = OdbcConnectionInfo.ErrorText.trimmed();
    return text.isEmpty() ? QStringLiteral("the database refused it") : text;
}

} // namespace

void SetSelectedLocationsLoader(SelectedLocationsLoader loader) { locationsLoader() = std::move(loader); }

frmShareParts::frmShareParts(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frmShareParts"));
    setWindowTitle(QStringLiteral("Share Parts"));
    setModal(true);
    if (QWidget* main = QApplication::activeWindow())
        setWindowIcon(main->windowIcon());
    tlbDetails_ = new KeyedToolBar(this);
    tlbDetails_->setObjectName(QStringLiteral("tlbDetails"));
    tlbDetails_->addButton({kSave, QStringLiteral("F3"), QStringLiteral("Save")});
    tlbDetails_->addButton({kRefresh, QStringLiteral("F6"), QStringLiteral("Refresh")});
    tlbDetails_->addButton({kCancel, QStringLiteral("F12"), QStringLiteral("Cancel")});
    tlbDetails_->attachImages(imgMain());
    connect(tlbDetails_, &KeyedToolBar::buttonClick, this, &frmShareParts::ShareCommand);
    flxList_ = new DataGrid(this);
    flxList_->setObjectName(QStringLiteral("flxList"));
    connect(flxList_, &DataGrid::click, this, [this] { GridClicked(flxList_->mouseRow(), flxList_->mouseCol()); });
    // Only the check column can be edited; code and name are for reading, and the code is what a
    // save sends as the location.
    connect(flxList_, &DataGrid::beforeEdit, this, [](int, int col, bool& cancel) {
        if (col != 0)
            cancel = true;
    });
    connect(flxList_, &DataGrid::afterEdit, this, [this](int, int) { CheckChanged(); });
    pbShare_ = new QProgressBar(this);
    pbShare_->setObjectName(QStringLiteral("pbShare"));
    pbShare_->setTextVisible(false);
    // A range of 0 to 0 would make Qt draw a moving busy bar, so the idle bar uses 0 to 1.
    pbShare_->setRange(0, 1);
    pbShare_->setValue(0);
    sbList_ = new KeyedStatusBar(this);
    sbList_->setObjectName(QStringLiteral("sbList"));
    sbList_->addPanel(kStatus, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(tlbDetails_);
    layout->addWidget(flxList_, 1);
    layout->addWidget(pbShare_);
    layout->addWidget(sbList_);
    resize(460, 360);
}

// The inner block ends the wait cursor before exec, which would otherwise keep it for as long as
// the window is open.
void frmShareParts::Display(const QString& partNo, QWidget* parent) {
    frmShareParts window(parent);
    {
        WaitCursor busy;
        window.setPartNo(partNo);
        window.FillShareGrid();
    }
    window.exec();
}

void frmShareParts::keyPressEvent(QKeyEvent* event) {
    // The commands are held by reference to the constants above, which outlive this call. A listed
    // key is used up here even when F3 is ignored; the others, Esc among them, go on to QDialog.
    const struct {
        int key;
        const QString& command;
    } keys[] = {{Qt::Key_F3, kSave}, {Qt::Key_F6, kRefresh}, {Qt::Key_F12, kCancel}};
    for (const auto& k : keys) {
        if (event->key() != k.key)
            continue;
        // F3 only while Save is offered.
        if (k.key != Qt::Key_F3 || tlbDetails_->isButtonEnabled(kSave))
            ShareCommand(k.command);
        return;
    }
    QDialog::keyPressEvent(event);
}

void frmShareParts::ShareCommand(const QString& key) {
    // A command that comes while a save lets the window repaint waits for
    // nothing: it is dropped.
    if (saving_)
        return;
    // The window closes itself only when every checked location took the part; otherwise it stays
    // for another try.
    if (key == kSave) {
        if (ShareSelectedLocations())
            accept();
    } else if (key == kRefresh) {
        FillShareGrid();
    } else if (key == kCancel) {
        reject();
    }
}

// Qt sends Esc and the close box of a shown dialog through here as well, so this one test covers
// them along with Cancel.
void frmShareParts::reject() {
    if (!saving_)
        QDialog::reject();
}

// Rebuilds the grid from nothing: the format string makes three columns, and only then can the
// first be set to check boxes. Without a loader or a location list just the header row remains.
void frmShareParts::FillShareGrid() {
    try {
        flxList_->setRows(0);
        flxList_->setCols(0);
        flxList_->setFixedRows(1);
        flxList_->setFixedCols(0);
        flxList_->setFormatString(QStringLiteral("^ |<Code|<Location Name"));
        flxList_->setColDataType(0, DataGrid::DataType::Boolean);
        flxList_->setRows(1);
        flxList_->setCellFontBold(0, 0, 0, flxList_->cols() - 1, true);
        flxList_->setEditable(true);
        WaitCursor busy;
        // Calling an empty std::function throws, hence the test before the call.
        const std::optional<QStringList> locations = locationsLoader() ? locationsLoader()() : std::nullopt;
        if (locations) {
            for (const QString& entry : *locations) {
                const QString code = entry.section(QLatin1Char('\t'), 0, 0);
                const QString name = entry.section(QLatin1Char('\t'), 1, 1);
                // The current location is the source of the copy, so it is not offered as a
                // target.
                if (code == gMajorLocID)
                    continue;
                // The leading 0 is the unchecked box: the entry "02 TAB North TAB more" becomes
                // the row "0 TAB 02 TAB North".
                flxList_->addItem(QStringLiteral("0\t") + code + QLatin1Char('\t') + name);
            }
        }
        flxList_->autoSize(0, flxList_->cols() - 1, 50);
        tlbDetails_->setButtonEnabled(kSave, false);
    } catch (const std::exception& e) {
        tlbDetails_->setButtonEnabled(kSave, false);
        MsgBox(ErrorText(e), MsgButtons::Ok, MsgIcon::Information, kProgramTitle);
    }
}

// Save is offered only while a row is checked. Counting starts at 1 because row 0 is the header.
void frmShareParts::CheckChanged() {
    bool any = false;
    for (int r = 1; r < flxList_->rows(); ++r)
        any = any || flxList_->cellChecked(r, 0);
    tlbDetails_->setButtonEnabled(kSave, any);
}

void frmShareParts::GridClicked(int row, int col) {
    if (row != 0 || col != 0)
        return;
    // Each row is flipped, not set: with one of three checked, a click on the header leaves the
    // other two checked.
    for (int r = 1; r < flxList_->rows(); ++r)
        flxList_->setCellChecked(r, 0, !flxList_->cellChecked(r, 0));
    CheckChanged();
}

// The outcome starts as Failed and changes only when Add or Save succeeds, so an early return
// already reports a failure. A refusal is returned as a reason and does not stop the remaining
// locations.
frmShareParts::Outcome frmShareParts::CopyTo(const QString& location, clsParts& source) {
    Outcome outcome{location};
    clsParts target;
    target.PartNo = source.PartNo;
    target.MajorlocID = location;
    if (!target.Load(true, true)) {
        outcome.reason = QStringLiteral("its part could not be read: ") + lastRefusal();
        return outcome;
    }
    // Whether the location keeps the part is whether its row came back; a
    // kept part with a blank description is still kept.
    if (!target.Found()) {
        // A part new to this location starts with no stock, and with no shelf places, work group
        // or vendor. For a part already kept there these fields stay as loaded, since the copying
        // below leaves them out.
        target.MajorlocID = location;
        target.qtyonhand = 0;
        target.location1.clear();
        target.location2.clear();
        target.location3.clear();
        target.workgroupid.clear();
        target.VendorNo.clear();
        target.Disposable = false;
    }
    target.Description = source.Description;
    target.AltPartNo1 = source.AltPartNo1;
    target.AltPartNo2 = source.AltPartNo2;
    target.ManunfacturerNo = source.ManunfacturerNo;
    target.keyword = source.keyword;
    target.Active = source.Active;
    target.Cost = source.Cost;
    target.avgcost = source.avgcost;
    target.reorderqty = source.reorderqty;
    if (!target.Found()) {
        if (target.Add(true, true))
            outcome.kind = Outcome::Added;
        else
            outcome.reason = lastRefusal();
    } else {
        if (target.Save(true, true))
            outcome.kind = Outcome::Updated;
        else
            outcome.reason = lastRefusal();
    }
    return outcome;
}

bool frmShareParts::ShareSelectedLocations() {
    outcomes_.clear();
    statusTexts_.clear();
    QStringList checked;
    // The codes are gathered before events are processed, so a check changed during the save does
    // not alter what is copied.
    for (int r = 1; r < flxList_->rows(); ++r)
        if (flxList_->cellChecked(r, 0))
            checked << flxList_->textMatrix(r, 1);
    const int n = int(checked.size());
    if (n == 0)
        return false;
    WaitCursor busy;
    saving_ = true;
    // Every way out after saving_ is set has to run this; otherwise ShareCommand and reject would
    // go on refusing and the window could not be closed.
    auto end = [this] {
        pbShare_->setValue(0);
        sbList_->setPanelText(kStatus, QString());
        saving_ = false;
        QApplication::processEvents();
    };
    try {
        pbShare_->setRange(0, n);
        clsParts source;
        source.PartNo = partNo_;
        // A source that cannot be read copies nothing, and the window stays
        // open: the database has said why.
        if (!source.Load(true, false)) {
            end();
            return false;
        }
        if (!source.Found()) {
            end();
            return false;
        }
        int i = 0;
        for (const QString& location : std::as_const(checked)) {
            ++i;
            // The bar and text count the location about to be copied: with three checked, the
            // second shows 2 and "Saving record (2 of 3)" before its copy starts.
            pbShare_->setValue(i);
            const QString status = QStringLiteral("Saving record (") + QString::number(i) + QStringLiteral(" of ") +
                                   QString::number(n) + QLatin1Char(')');
            sbList_->setPanelText(kStatus, status);
            statusTexts_ << status;
            // Lets the window repaint between locations, as the loop runs on the window's own
            // thread. Input handled here meets the saving_ guard.
            QApplication::processEvents();
            outcomes_ << CopyTo(location, source);
        }
    } catch (const std::exception& e) {
        end();
        MsgBox(ErrorText(e), MsgButtons::Ok, MsgIcon::Information, kProgramTitle);
        return false;
    }
    end();
    ShowSummary();
    // Looked at after the summary, so the user has read which locations failed before the window
    // stays open.
    for (const Outcome& o : std::as_const(outcomes_))
        if (o.kind == Outcome::Failed)
            return false;
    return true;
}

// Lists the locations in the order they were copied, each with its result. One failure among three
// gives the heading "not copied to 1 of the 3 locations checked" and the exclamation icon.
void frmShareParts::ShowSummary() {
    int failed = 0;
    QStringList lines;
    for (const Outcome& o : std::as_const(outcomes_)) {
        switch (o.kind) {
        case Outcome::Added:
            lines << o.location + QStringLiteral(": added");
            break;
        case Outcome::Updated:
            lines << o.location + QStringLiteral(": updated");
            break;
        case Outcome::Failed:
            ++failed;
            lines << o.location + QStringLiteral(": not copied (") + o.reason + QLatin1Char(')');
            break;
        }
    }
    const QString head = failed == 0 ? QStringLiteral("Part %1 was copied to every location checked.").arg(partNo_)
                                     : QStringLiteral("Part %1 was not copied to %2 of the %3 locations checked.")
                                           .arg(partNo_)
                                           .arg(failed)
                                           .arg(outcomes_.size());
    MsgBox(head + QStringLiteral("\n\n") + lines.join(QLatin1Char('\n')), MsgButtons::Ok,
           failed == 0 ? MsgIcon::Information : MsgIcon::Exclamation, windowTitle());
}

} // namespace tandrel
