/*
 * Runs the parts screen's record and list work on top of the list-screen frame, which calls the
 * overrides here. PartListValues describes the screen as data, and the constructor hands it to the
 * frame before the pages are built. The part being shown or entered lives in current_: a load
 * replaces it, a save works on a copy and an add on a new object, so a refused write leaves it as
 * it was. Receiving, sharing and vendor links go through the shared hooks of PartListHooks, each
 * tested before use.
 */
#include "frmPartList.h"

#include "frmPartFilter.h"
#include "parts/clsParts.h"
#include "reference/clsMajorLocation.h"

#include "common/clsTandrel.h"
#include "common/Globals.h"
#include "common/PromptService.h"
#include "common/widgets/KeyedToolBar.h"
#include "common/widgets/modForms.h"
#include "reports/windows/LinkedReportsTab.h"

#include <QCoreApplication>
#include <QLocale>

namespace tandrel {

namespace {

const QString kScreenKey = QStringLiteral("Part Screen");
const QString kReceive = QStringLiteral("receive_parts");

// Gives the fewest decimals that read back as the same number, without an exponent: 2.5 becomes
// 2.5, not 2.500000.
QString amount(double value) { return QString::number(value, 'f', QLocale::FloatingPointShortest); }

} // namespace

PartListWindows& PartListHooks() {
    // One set of hooks serves the whole program. It is made at the first call and handed out by
    // reference, so that a registration is seen by every later caller.
    static PartListWindows hooks;
    return hooks;
}

// ---- the screen values ----

ListScreenValues PartListValues() {
    ListScreenValues v;
    v.formName = frmPartList::kFormName;
    v.caption = QStringLiteral("Part List");
    v.iconKey = QStringLiteral("partsinventory");
    v.sizeSection = QStringLiteral("Parts Screen");
    v.layoutKey = kScreenKey;
    v.chooserScreen = 3;
    v.hiddenColumns = QStringLiteral("<PartNo|<MajorlocID");
    v.defaultColumns = QStringLiteral("<partno, <description");
    v.defaultColumnNames = QStringLiteral("<PartNo|<Description");
    v.filterSection = frmPartFilter::kSection;
    v.filterKeys = {QStringLiteral("PartNo"), QStringLiteral("Description"), QStringLiteral("WorkGroupId"),
                    QStringLiteral("Active")};
    v.filterCaptions = {{QStringLiteral("PartNo"), QStringLiteral("Part No: ")},
                        {QStringLiteral("Description"), QStringLiteral("Description: ")}};
    v.reportScreenKey = QStringLiteral("PARTS");
    v.mainTabCaptions = QStringLiteral(" Part List |  Details  | Reports ");
    v.detailTabCaptions = QStringLiteral("       General      |Used / Ordered|      Vendors      ");
    v.statusPanels = {QStringLiteral("filter"), QStringLiteral("owner"), QStringLiteral("status"),
                      QStringLiteral("rows")};
    v.timerName = QStringLiteral("tmrParts");

    ListCommands& c = v.commands;
    c.newRecord = QStringLiteral("new_part");
    c.edit = QStringLiteral("edit_part");
    c.refresh = QStringLiteral("refresh_part");
    c.remove = QStringLiteral("delete_part");
    c.save = QStringLiteral("save_part");
    c.applyFilter = QStringLiteral("apply_filter");
    c.refreshList = QStringLiteral("refresh_part_list");
    c.sort = QStringLiteral("part_sort");
    c.columns = QStringLiteral("part_columns");
    c.moveNext = QStringLiteral("move_next");
    c.movePrevious = QStringLiteral("move_previous");
    c.cancel = QStringLiteral("cancel");
    c.newReport = QStringLiteral("new_report");
    c.deleteReport = QStringLiteral("delete_report");
    c.refreshReportList = QStringLiteral("refresh_report_list");
    c.previewReport = QStringLiteral("preview_report");
    c.excel = QStringLiteral("excel");

    v.buttons = StandardListButtons(c);
    // Receive Parts stands between Refresh and Previous on the Details toolbar.
    qsizetype at = 0;
    // Both the toolbar and the key are compared, because a button with the key refresh on another
    // tab's toolbar must not be taken. A match at index 5 puts the new button at 6.
    while (at < v.buttons.size() &&
           !(v.buttons[at].toolbar == kDetailsTab && v.buttons[at].key == QLatin1String("refresh")))
        ++at;
    v.buttons.insert(at + 1, {kDetailsTab, QStringLiteral("quantity"), QStringLiteral("F7"),
                              QStringLiteral("Receive Parts"), kReceive});
    v.keys = StandardListKeys(c);
    // The F7 key is given the command for the Details tab only; its entries for other tabs stay as
    // the standard table has them.
    for (ListFunctionKey& k : v.keys)
        if (k.key == Qt::Key_F7)
            k.onTab[kDetailsTab] = {kReceive, kDetailsTab, QStringLiteral("quantity")};

    v.detailsModeRows = StandardDetailsModeRows();
    v.detailsChangedRows = StandardDetailsChangedRows();
    // Without the receipt dialog the button never comes on.
    const bool receipts = bool(PartListHooks().receivePart);
    // The hook is tested once, when these values are built, so the receipt dialog must be
    // registered before a parts window is created for its button to come on.
    v.detailsModeRows.append(
        {QStringLiteral("quantity"),
         {{kModeShown, receipts ? kEnable : kDisable}, {kModeNew, kDisable}, {kModeNone, kDisable}}});
    v.detailsChangedRows.append(
        {QStringLiteral("quantity"), kDisable, kDisable, {{kModeShown, receipts ? kEnable : kDisable}}});
    // Cancel: on for a new part, otherwise left as it is.
    v.detailsModeRows.append({QStringLiteral("cancel"), {{kModeNew, kEnable}}});

    v.extraCommands = {kReceive};
    v.saveFirstCommands = {kReceive};
    v.noSelectionMessage = QStringLiteral("Select a Part Number to edit");
    v.noSelectionRefreshMessage = v.noSelectionMessage;
    v.noSelectionTabMessage = QStringLiteral("Select a Part Number to edit.");
    return v;
}

QHash<QString, QString> PartListCells(const clsParts& r) {
    // The names are upper case so that a lookup doesn't depend on how the column was spelled.
    // Quantities are written as whole numbers and costs through amount.
    return {
        {QStringLiteral("PARTNO"), r.PartNo},
        {QStringLiteral("MAJORLOCID"), r.MajorlocID},
        {QStringLiteral("QTYONHAND"), QString::number(r.qtyonhand)},
        {QStringLiteral("DESCRIPTION"), r.Description},
        {QStringLiteral("LOCATION1"), r.location1},
        {QStringLiteral("LOCATION2"), r.location2},
        {QStringLiteral("LOCATION3"), r.location3},
        {QStringLiteral("AVGCOST"), amount(r.avgcost)},
        {QStringLiteral("REORDERQTY"), QString::number(r.reorderqty)},
        {QStringLiteral("COST"), amount(r.Cost)},
        {QStringLiteral("KEYWORD"), r.keyword},
        {QStringLiteral("LASTUPDATEDATE"), r.LastUpdateDate},
        {QStringLiteral("LASTUPDATEUSER"), r.LastUpdateUser},
        {QStringLiteral("MANUFACTURERNO"), r.ManunfacturerNo},
        {QStringLiteral("ALTPARTNO1"), r.AltPartNo1},
        {QStringLiteral("ALTPARTNO2"), r.AltPartNo2},
        {QStringLiteral("ACTIVE"), r.Active},
    };
}

// ---- the window ----

frmPartList::frmPartList(QWidget* parent) : ListScreenFrame(PartListValues(), parent) {
    // The sub-pages are built in the order of the detail tab captions. The vendors page comes last
    // because its builder also sets the selection mode of the grids on the two pages before it.
    buildGeneralPage(detailsSubPage(0));
    buildUsedPage(detailsSubPage(1));
    buildVendorsPage(detailsSubPage(2));
    reports_ = new LinkedReportsTab(values().reportScreenKey, reportsPage(), toolbar(kReportsTab), this);
    reports_->sendCommand = [this](const QString& key) { Action(key); };
    reports_->quietLinkLoad = true;
}

// Defined here rather than in the header, where clsParts is only declared and the unique_ptr could
// not delete it.
frmPartList::~frmPartList() = default;

// ---- the list ----

TextCollection frmPartList::FetchListRows(const ListQuery& query) {
    if (!gFacade)
        return {};
    const QStringList& k = query.criteria;
    // Criteria are taken by position, and one that is absent counts as empty text: with two
    // entries, the third and fourth arguments are empty.
    auto at = [&k](int i) { return i < k.size() ? k.at(i) : QString(); };
    return gFacade->getPartList2(at(0), at(1), at(2), at(3), true, query.sortOrder, query.select);
}

QHash<QString, QString> frmPartList::RecordListCells() const {
    return current_ ? PartListCells(*current_) : QHash<QString, QString>{};
}

bool frmPartList::RunFilterDialog() { return frmPartFilter::GetPartFilter(this); }

void frmPartList::RunScreenCommand(const QString& commandKey) {
    if (commandKey == kReceive)
        ReceiveParts();
}

void frmPartList::RunReportCommand(const QString& commandKey) { reports_->RunCommand(commandKey); }

// ---- the record ----

bool frmPartList::ReadRecord(const QString& key) {
    // A fresh object is loaded each time, so nothing of the previous part is left in it. There are
    // three outcomes: found gives true; a read that ran but found nothing gives false with
    // missing_ set; a read that failed gives false with missing_ clear, which is how RecordMissing
    // tells the last two apart.
    current_ = std::make_unique<clsParts>();
    current_->PartNo = key;
    const bool ran = current_->Load(true, false);
    // The statement runs for a part the location no longer keeps, and finds
    // nothing; the fields would be the blank ones of a new record.
    missing_ = ran && !current_->Found();
    return ran && current_->Found();
}

void frmPartList::ResetRecord() { current_ = std::make_unique<clsParts>(); }
void frmPartList::DropRecord() { current_.reset(); }

// Trimmed, so padding around a stored part number does not become part of the key; empty when no
// record is held.
QString frmPartList::RecordKey() const { return current_ ? current_->PartNo.trimmed() : QString(); }

void frmPartList::ShowFields() {
    if (current_)
        ShowPart(*current_);
}

bool frmPartList::RunSave() {
    // Has to come before the save, because FieldsToPart passes over a quantity outside the range
    // without a message and the old one would be stored.
    if (!NumbersValid())
        return false;
    return SaveCurrentRecord();
}

bool frmPartList::SaveToDatabase() {
    if (!current_)
        return false;
    // Saved through a copy: a refused save leaves the record held with the
    // token it was read with, so that a second try is refused again rather
    // than written over another user's change.
    clsParts saved = *current_;
    FieldsToPart(saved);
    if (!saved.Save(true, false))
        return false;
    *current_ = std::move(saved);
    QCoreApplication::processEvents();
    // AskSharePart returns false while the share hook is empty, so the hook can be called here
    // without another test.
    if (AskSharePart(true))
        PartListHooks().sharePart(current_->PartNo, this);
    return true;
}

bool frmPartList::AddToDatabase() {
    // Built apart from current_, which is replaced only once the database has taken the new part;
    // a refused add leaves the held record alone.
    auto added = std::make_unique<clsParts>();
    FieldsToPart(*added);
    if (!added->Add(true, false))
        return false;
    // The add wrote it at the current location; the list row shows where.
    added->MajorlocID = gMajorLocID;
    current_ = std::move(added);
    return true;
}

void frmPartList::AfterAdded() {
    // The question for a new part is asked here and not inside AddToDatabase, so AddPart on its
    // own does not ask it.
    if (current_ && AskSharePart(false))
        PartListHooks().sharePart(current_->PartNo, this);
}

bool frmPartList::DeleteFromDatabase(const QString& key, bool loadFirst) {
    QCoreApplication::processEvents();
    // The delete works on a record of its own. From the list the part is
    // read first, so that the delete carries its current token; from the
    // Details tab the part shown goes as it was read, and stays loaded
    // there when the database refuses (a delete unloads its record).
    clsParts target;
    if (loadFirst) {
        target.PartNo = key;
        const bool read = target.Load(true, false);
        // The message is only for a read that ran and found no part. A read that failed gets no
        // message from this method, and both end the delete.
        if (read && !target.Found())
            SayRecordMissing();
        if (!read || !target.Found())
            return false;
    } else if (current_) {
        target = *current_;
    } else {
        return false;
    }
    const bool deleted = target.Delete(true);
    QCoreApplication::processEvents();
    return deleted;
}

bool frmPartList::AskSharePart(bool updating) {
    // The hook is tested first, so no location is read and no question asked when there is no
    // window to open.
    if (!PartListHooks().sharePart)
        return false;
    // The part is already stored when this runs. An error while reading the location is shown and
    // counts as a No, so that it does not turn a finished save into a failed one.
    try {
        clsMajorLocation site;
        site.MajorlocID = gMajorLocID;
        site.Load(false);
        // The current location must have been loaded and must share its parts; otherwise the user
        // is not asked at all.
        if (!site.bIsLoaded || !site.ShareParts)
            return false;
        const QString question = updating ? QStringLiteral("Do you wish to update the information for this part in all "
                                                           "locations?")
                                          : QStringLiteral("Do you want to add this part to all locations?");
        return MsgBox(question, MsgButtons::YesNo, MsgIcon::Question, QStringLiteral("Share Part"), MsgResult::No) ==
               MsgResult::Yes;
    } catch (const std::exception& e) {
        MsgBox(QString::fromLocal8Bit(e.what()), MsgButtons::Ok, MsgIcon::Information, kProgramTitle);
        return false;
    }
}

void frmPartList::ReceiveParts() {
    const auto& receive = PartListHooks().receivePart;
    // The command needs the dialog, a record and the shown mode, so a part still being entered
    // can't receive stock.
    if (!receive || !current_ || mode() != kModeShown)
        return;
    // The key is copied: the read replaces the record that holds it.
    const QString partNo = current_->PartNo;
    // A stored receipt changes the part outside this screen, so it is read again; a cancelled
    // dialog leaves the fields untouched.
    if (receive(*current_, this))
        LoadRecord(partNo, true);
}

void RegisterPartListWindow() {
    // Only the way to make the window is registered; no parts window is created by this call.
    RegisterChildForm(frmPartList::kFormName, [] { return new frmPartList(); });
}

} // namespace tandrel
