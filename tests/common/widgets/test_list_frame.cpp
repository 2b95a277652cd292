// The list-screen frame driven by a test screen that carries the parts
// screen's values (buttons, function keys, enabling rows, layout keys and
// messages) over a small table of parts held in the test: the key table on
// every tab, the tab rules, the enabling timer, the per-user layout, the
// record commands and the permission rule of guarded commands.

#include "TestSupport.h"

#include "common/Globals.h"
#include "common/modIni.h"
#include "common/PromptService.h"
#include "common/TandrelError.h"
#include "common/widgets/DataGrid.h"
#include "common/widgets/KeyedStatusBar.h"
#include "common/widgets/KeyedToolBar.h"
#include "common/widgets/KeyPreview.h"
#include "common/widgets/ListScreenFrame.h"
#include "common/widgets/modForms.h"
#include "common/widgets/modWindows.h"
#include "common/widgets/TabStrip.h"

#include <gtest/gtest.h>
#include <QApplication>
#include <QDir>
#include <QFormLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>

using namespace tandrel;

namespace {

// There is one prompt service for the whole process. Recorded messages and queued answers outlive
// a screen, which is why the fixture clears them before and after each test and many tests clear
// them again between steps.
PromptService& prompts() { return PromptService::instance(); }

// The message texts in the order they were shown. Comparing the whole list checks at once that the
// right questions came, in the right order, and that no further one did.
QStringList promptTexts() {
    QStringList texts;
    for (const PromptRecord& r : prompts().recorded())
        texts << r.text;
    return texts;
}

// The questions are compared letter by letter, including the two spaces after the full stop.
const QString kDiscard =
    QStringLiteral("The current data has been modified.  Do you wish to continue without saving your changes?");
const QString kSaveFirst = QStringLiteral("Please save or discard changes before continuing.");
const QString kDeleteQuestion = QStringLiteral("Do you wish to delete the current record?");

// ---- the parts screen's values ----

ListCommands PartCommands() {
    // These strings are what the toolbar buttons and function keys send to Action, and what
    // commandStarting reports. The frame recognises its own commands by them, so a button, a key
    // entry and a test must all use the same spelling.
    ListCommands c;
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
    return c;
}

// Everything that makes the general frame a parts screen is in this one value. Tests that need a
// variant copy it, change a few fields and pass the copy to the screen, so a change here reaches
// nearly all the expected values below.
ListScreenValues PartValues() {
    ListScreenValues v;
    v.formName = QStringLiteral("frmPartList");
    v.caption = QStringLiteral("Part List");
    v.iconKey = QStringLiteral("partsinventory");
    // Two sections whose names differ by one letter. "Parts Screen" takes the window size and the
    // widths of grids on the Details tab; "Part Screen" takes the columns, their names, the sort
    // order and the frozen count.
    v.sizeSection = QStringLiteral("Parts Screen");
    v.layoutKey = QStringLiteral("Part Screen");
    v.chooserScreen = 3;
    // These two columns come before the user's own and are not shown. They make grid column 0 the
    // record's key and column 1 its location, so the first column a user chose is grid column 2.
    v.hiddenColumns = QStringLiteral("<PartNo|<MajorlocID");
    // The field list is separated by commas and the headings by bars, and the mark in front of
    // each entry gives its alignment. The marks are stripped for the query, which asks for
    // "partno, description".
    v.defaultColumns = QStringLiteral("<partno, <description");
    v.defaultColumnNames = QStringLiteral("<PartNo|<Description");
    v.filterSection = QStringLiteral("Part List Filter");
    // The order of the keys is the order of the criteria handed to FetchListRows: a part number
    // pattern arrives at index 0 and the active flag at index 3. A key without a caption is still
    // sent to the query but does not appear in the status bar.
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
    v.commands = PartCommands();

    v.buttons = StandardListButtons(v.commands);
    // Receive Parts stands between Refresh and Previous on the Details toolbar.
    qsizetype at = 0;
    // Looks for the Refresh button of the Details toolbar; the List and Reports toolbars use the
    // same button key, so both fields must match. The insertion point is one past the match, which
    // presumes that the standard buttons contain it.
    while (at < v.buttons.size() &&
           !(v.buttons[at].toolbar == kDetailsTab && v.buttons[at].key == QLatin1String("refresh")))
        ++at;
    v.buttons.insert(at + 1, {kDetailsTab, QStringLiteral("quantity"), QStringLiteral("F7"),
                              QStringLiteral("Receive Parts"), QStringLiteral("receive_parts")});

    v.keys = StandardListKeys(v.commands);
    // Only the Details entry of F7 is replaced. The key keeps what the standard table gives it
    // elsewhere: the report preview on the Reports tab and nothing on the list.
    for (ListFunctionKey& k : v.keys)
        if (k.key == Qt::Key_F7)
            k.onTab[kDetailsTab] = {QStringLiteral("receive_parts"), kDetailsTab, QStringLiteral("quantity")};

    v.detailsModeRows = StandardDetailsModeRows();
    v.detailsModeRows.append(
        {QStringLiteral("quantity"), {{kModeShown, kEnable}, {kModeNew, kDisable}, {kModeNone, kDisable}}});
    // The parts screen's Cancel: on for a new part, otherwise left as it is.
    v.detailsModeRows.append({QStringLiteral("cancel"), {{kModeNew, kEnable}}});
    // Both states of the new row are off, with one exception: an unchanged record that is being
    // shown. Receive Parts is therefore off for a new part, with no part, and as soon as something
    // is edited.
    v.detailsChangedRows = StandardDetailsChangedRows();
    v.detailsChangedRows.append({QStringLiteral("quantity"), kDisable, kDisable, {{kModeShown, kEnable}}});

    // The command has to be in the first list to reach RunScreenCommand at all. Being in the
    // second as well makes the frame refuse it with the save-first message while there are unsaved
    // edits or a new record.
    v.extraCommands = {QStringLiteral("receive_parts")};
    v.saveFirstCommands = {QStringLiteral("receive_parts")};
    // The command and the tab rule use separate texts, which differ by the final full stop. The
    // tests compare them exactly, so the two must not be merged.
    v.noSelectionMessage = QStringLiteral("Select a Part Number to edit");
    v.noSelectionRefreshMessage = v.noSelectionMessage;
    v.noSelectionTabMessage = QStringLiteral("Select a Part Number to edit.");
    return v;
}

// ---- the test screen ----

struct Part {
    QString partNo;
    QString description;
    // The default lets most parts be written with two values; only a part that is to be inactive
    // names the third.
    QString active = QStringLiteral("Y");
};

// Grid row 0 is the heading, so these parts fill rows 1 to 3 in this order. Many expected row
// numbers and neighbours rest on that: A-100 is the first record, C-300 the last and the only
// inactive one.
const QList<Part> kParts{{"A-100", "Pump seal"}, {"B-200", "Filter"}, {"C-300", "Gasket", "N"}};

// Stands in for a real screen: the frame calls the overridden hooks, which work on an in-memory
// table and note what they were asked. The flags make a hook fail or throw, and the function
// members run test code in the middle of one, where a real screen might be letting events run.
class TestPartScreen : public ListScreenFrame {
public:
    using ListScreenFrame::BringPageForwardOnFocus;
    explicit TestPartScreen(ListScreenValues values = PartValues()) : ListScreenFrame(std::move(values)) {
        auto* form = new QFormLayout(detailsSubPage(0));
        txtPartNo = new QLineEdit;
        txtPartNo->setObjectName(QStringLiteral("txtPartNo"));
        txtDescription = new QLineEdit;
        txtDescription->setObjectName(QStringLiteral("txtDescription"));
        form->addRow(QStringLiteral("Part No:"), txtPartNo);
        form->addRow(QStringLiteral("Description:"), txtDescription);
        // The signal also fires when the program sets the text, so clearing or filling the fields
        // reaches MarkChanged as well. The tests therefore check that a load ends with the changed
        // flag off.
        for (QLineEdit* field : {txtPartNo, txtDescription})
            connect(field, &QLineEdit::textChanged, this, [this] { MarkChanged(); });
        connect(this, &ListScreenFrame::commandStarting, this, [this](const QString& key) { started << key; });
    }

    // The "database" and what the hooks were asked.
    QList<Part> table = kParts;
    // Empty means that no record is held. RecordKey turns that into an empty key, and ShowFields
    // and RecordListCells read the value without asking, so they may run only while there is one.
    std::optional<Part> record;
    // Counts the reads for each key, failed ones included. It is how the tests tell a record that
    // was read again from one that was merely brought forward.
    QMap<QString, int> reads;
    QStringList calls;
    QStringList started;
    QStringList permissionAsked;
    QSet<QString> granted;
    int fetches = 0;
    ListQuery lastQuery;
    bool saveOk = true;
    bool addOk = true;
    bool deleteOk = true;
    bool throwOnRead = false;
    // A read that finds nothing is told as a record gone.
    bool missingKnown = false;
    bool dialogOk = false;
    // Runs while the pretended dialog is open. A test uses it to send keys and commands into the
    // middle of a running command.
    std::function<void()> duringDialog;
    std::function<void()> duringRead;
    std::function<void(const QString&)> onScreenCommand;
    QList<int> modesAtTabFill;

    QLineEdit* txtPartNo;
    QLineEdit* txtDescription;

    int readCount() const {
        int n = 0;
        for (int r : reads)
            n += r;
        return n;
    }
    // Sets the mode alone: no record is loaded and no field is touched. Tests use it to reach
    // combinations that the commands do not lead to.
    void forceMode(int mode) { setMode(mode); }
    void typeDescription(const QString& text) { txtDescription->setText(text); }
    bool enabled(ListTab tab, const char* key) const { return button(tab, QLatin1String(key))->isEnabled(); }

protected:
    // The count goes up before the hook and before the throw, so a read that fails still counts,
    // and a throw leaves the previous record in place. The search does not stop at the first
    // match: with several rows of one key the last one wins, so B-200 in the rows b1, b2 gives
    // "b2".
    bool ReadRecord(const QString& key) override {
        ++reads[key];
        if (duringRead)
            duringRead();
        if (throwOnRead)
            throw std::runtime_error("disk full");
        record.reset();
        for (const Part& p : std::as_const(table))
            if (p.partNo == key)
                record = p;
        return record.has_value();
    }
    // True only when the last read found nothing and the test wants that to be known. Without the
    // flag the frame learns of the failure only through the false from ReadRecord.
    bool RecordMissing() const override { return missingKnown && !record; }
    void ResetRecord() override { record = Part{}; }
    void DropRecord() override { record.reset(); }
    QString RecordKey() const override { return record ? record->partNo : QString(); }
    void ClearFields() override {
        txtPartNo->clear();
        txtDescription->clear();
    }
    void ShowFields() override {
        txtPartNo->setText(record->partNo);
        txtDescription->setText(record->description);
    }
    void AfterShown() override { calls << QStringLiteral("AfterShown"); }
    QWidget* FocusAfterLoad() const override { return txtDescription; }
    QWidget* KeyField() const override { return txtPartNo; }
    // A refusal returns before anything is touched, so the new record stays as typed. On success
    // the record is set first, which is where the frame gets the new key from, and the part goes
    // to the front of the table.
    bool AddToDatabase() override {
        if (!addOk)
            return false;
        record = Part{txtPartNo->text(), txtDescription->text()};
        table.prepend(*record);
        return true;
    }
    // Writes the field to the stored row but not to the record held by the screen. The new text
    // reaches that record when the frame reads it back after the save.
    bool SaveToDatabase() override {
        if (!saveOk)
            return false;
        for (Part& p : table)
            if (p.partNo == record->partNo)
                p.description = txtDescription->text();
        return true;
    }
    void AfterAdded() override { calls << QStringLiteral("AfterAdded"); }
    // The names are deliberately in mixed case, as the match with the list's columns ignores it:
    // "ACTIVE" fills a column set up as ">Active". A column missing here stays empty in the new
    // row.
    QHash<QString, QString> RecordListCells() const override {
        return {{QStringLiteral("PartNo"), record->partNo},
                {QStringLiteral("MAJORLOCID"), QStringLiteral("MAIN")},
                {QStringLiteral("description"), record->description},
                {QStringLiteral("ACTIVE"), record->active}};
    }
    // The attempt is noted before the refusal is looked at, so a test can see that the database
    // was asked even when it said no. The second word of the note tells whether the record had to
    // be loaded first or was already on show.
    bool DeleteFromDatabase(const QString& key, bool loadFirst) override {
        calls << QStringLiteral("delete %1 %2")
                     .arg(key, loadFirst ? QStringLiteral("load first") : QStringLiteral("as shown"));
        if (!deleteOk)
            return false;
        // Removing an entry moves the next one into its place, so the index steps back before the
        // loop raises it again. Without that, the second of two neighbouring rows with the same
        // key would be skipped.
        for (qsizetype i = 0; i < table.size(); ++i)
            if (table[i].partNo == key)
                table.removeAt(i--);
        return true;
    }
    void AfterDeleted(bool deleted, int fromTab) override {
        calls << QStringLiteral("AfterDeleted %1 %2").arg(deleted).arg(fromTab);
    }
    // Notes the mode at the moment of the fill, because a fill may depend on it and a later look
    // would not show that the mode had been set too late.
    void LoadDetailsTab(int subTab) override {
        calls << QStringLiteral("LoadDetailsTab %1").arg(subTab);
        modesAtTabFill << mode();
    }
    // The part number can be typed only for a new record, the description for a new or a shown
    // one, and with no record both are off.
    QList<ModeRule> FieldModeRules() override {
        return {{{txtPartNo}, {{kModeShown, kDisable}, {kModeNew, kEnable}, {kModeNone, kDisable}}},
                {{txtDescription}, {{kModeShown, kEnable}, {kModeNew, kEnable}, {kModeNone, kDisable}}}};
    }
    // Builds each row as the two hidden cells followed by one cell for each selected column,
    // joined by tabs: "partno, description" gives A-100, MAIN, A-100, Pump seal. A column it does
    // not know gives an empty cell. The criteria are kept for the tests but not applied, so the
    // number of rows does not depend on the filter.
    TextCollection FetchListRows(const ListQuery& query) override {
        ++fetches;
        lastQuery = query;
        TextCollection rows;
        for (const Part& p : std::as_const(table)) {
            QStringList cells{p.partNo, QStringLiteral("MAIN")};
            for (const QString& column : query.select.split(QLatin1Char(','))) {
                const QString name = column.trimmed();
                cells << (name == QLatin1String("partno")        ? p.partNo
                          : name == QLatin1String("description") ? p.description
                          : name == QLatin1String("active")      ? p.active
                                                                 : QString());
            }
            rows.Add(cells.join(QLatin1Char('\t')));
        }
        return rows;
    }
    bool RunFilterDialog() override { return dialog(QStringLiteral("filter")); }
    bool RunSortChooser(int screen) override { return dialog(QStringLiteral("sort %1").arg(screen)); }
    bool RunColumnChooser(int screen) override { return dialog(QStringLiteral("columns %1").arg(screen)); }
    void ExportList() override { calls << QStringLiteral("export"); }
    void RunScreenCommand(const QString& key) override {
        calls << QStringLiteral("screen ") + key;
        if (onScreenCommand)
            onScreenCommand(key);
    }
    void RunReportCommand(const QString& key) override { calls << QStringLiteral("report ") + key; }
    // Grants nothing unless the exact name was put into the set. The names asked for are kept, so
    // a test can also see that a command was not checked at all, or was checked under the wrong
    // name.
    bool CheckPermission(const QString& objectName) override {
        permissionAsked << objectName;
        return granted.contains(objectName);
    }

private:
    // Shared by the filter, sort and column dialogs. The name is noted first, then the hook runs
    // as if the dialog were open, and only then is the result read, so the hook can still change
    // the answer.
    bool dialog(const QString& name) {
        calls << name;
        if (duringDialog)
            duringDialog();
        return dialogOk;
    }
};

// Gives each test its own settings file and an empty prompt record. The screen reads its layout
// while it loads, so a test that needs settings must write them before it calls open.
class ListFrameTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The path is a global that the whole program reads. Pointing it into the temporary folder
        // keeps the user's own settings out of the tests, and the old value is put back
        // afterwards.
        savedIni_ = gUserIni;
        gUserIni = folder_.filePath(QStringLiteral("Tandrel32.ini"));
        prompts().clear();
    }
    void TearDown() override {
        gUserIni = savedIni_;
        prompts().clear();
    }

    // A loaded screen with its timer stopped: the tests tick it themselves.
    static std::unique_ptr<TestPartScreen> open(QList<Part> parts = kParts, ListScreenValues values = PartValues()) {
        // The order matters: the table has to be set before Form_Load, which fills the list from
        // it once, so a freshly opened screen has a fetch count of 1. The timer can be stopped
        // only after loading, and prompts are cleared last so that a test sees just its own.
        auto screen = std::make_unique<TestPartScreen>(std::move(values));
        screen->table = std::move(parts);
        screen->Form_Load();
        screen->stateTimer()->stop();
        prompts().clear();
        return screen;
    }
    // A fatal check ends only this helper, so after a failed write the test itself goes on and
    // reports its own differences as well.
    static void ini(const QString& section, const QString& key, const QString& value) {
        ASSERT_NE(WriteIni(section, key, value, gUserIni), 0);
    }
    static QString stored(const QString& section, const QString& key) { return ReadIni(section, key, gUserIni); }
    // Brings a tab forward as the user would; the Details tab loads the
    // selected row.
    static void goTo(TestPartScreen& s, int tab) { ASSERT_TRUE(s.tabMain()->setTab(tab)); }

    QTemporaryDir folder_;
    QString savedIni_;
};

// ---- function keys ----

struct KeyCase {
    // One line of the key table: a key pressed on a tab, the command it should start, and the
    // button whose enabled state decides. That button may sit on another toolbar than the tab in
    // front, hence the separate toolbar field. A null gate means that no button is involved.
    std::string name;
    int key;
    int tab;
    const char* command; // nullptr: the key does nothing on this tab
    ListTab gateToolbar;
    const char* gate;
    bool always;
};

// The base is already a test fixture, so only the parameter part is added here; deriving from
// TestWithParam would bring in a second fixture base.
class ListFrameKeys : public ListFrameTest, public ::testing::WithParamInterface<KeyCase> {};

// Each case runs on two fresh screens, once with the deciding button on and once with it off. F3
// on the Reports tab, for example, starts save_part while the Details Save button is on and
// nothing while it is off, yet the key counts as the window's in both rounds. A case without a
// button needs one round, as the second would repeat it.
TEST_P(ListFrameKeys, RunTheCommandOfTheTabInFrontOnlyWhileItsButtonAllows) {
    const KeyCase& c = GetParam();
    for (const bool gateOn : {true, false}) {
        auto s = open();
        goTo(*s, c.tab);
        // The tick comes before the button is set by hand. The other way round it would apply the
        // enabling tables and undo the state under test.
        s->stateTimer()->tick();
        if (c.gate)
            s->button(c.gateToolbar, QLatin1String(c.gate))->setEnabled(gateOn);
        s->started.clear();
        EXPECT_TRUE(s->keyPreview()->handleKey(c.key)) << "a key of the table is the window's";
        const bool runs = c.command && (gateOn || c.always);
        EXPECT_EQ(s->started, runs ? QStringList{QLatin1String(c.command)} : QStringList())
            << (gateOn ? "button enabled" : "button disabled");
        if (!c.gate)
            break;
    }
}

// Nine keys on three tabs, with the keys that do nothing listed too, so that a key gaining a
// command by accident is noticed. On the Reports tab F3, F10 and F11 still act on the record and
// are governed by the Details toolbar, while F2, F4, F6 and F7 belong to the reports.
INSTANTIATE_TEST_SUITE_P(
    PartsKeyTable, ListFrameKeys,
    ::testing::Values(KeyCase{"F2_list", Qt::Key_F2, kListTab, "new_part", kListTab, "new", false},
                      KeyCase{"F2_details", Qt::Key_F2, kDetailsTab, "new_part", kDetailsTab, "new", false},
                      KeyCase{"F2_reports", Qt::Key_F2, kReportsTab, "new_report", kReportsTab, "new", false},
                      KeyCase{"F3_list", Qt::Key_F3, kListTab, "edit_part", kListTab, "edit", false},
                      KeyCase{"F3_details", Qt::Key_F3, kDetailsTab, "save_part", kDetailsTab, "save", false},
                      KeyCase{"F3_reports_saves_by_the_details_button", Qt::Key_F3, kReportsTab, "save_part",
                              kDetailsTab, "save", false},
                      KeyCase{"F4_list", Qt::Key_F4, kListTab, "delete_part", kListTab, "delete", false},
                      KeyCase{"F4_details", Qt::Key_F4, kDetailsTab, "delete_part", kDetailsTab, "delete", false},
                      KeyCase{"F4_reports", Qt::Key_F4, kReportsTab, "delete_report", kReportsTab, "delete", false},
                      KeyCase{"F5_list_always", Qt::Key_F5, kListTab, "apply_filter", kListTab, "apply_filter", true},
                      KeyCase{"F5_details_nothing", Qt::Key_F5, kDetailsTab, nullptr, kListTab, nullptr, false},
                      KeyCase{"F5_reports_nothing", Qt::Key_F5, kReportsTab, nullptr, kListTab, nullptr, false},
                      KeyCase{"F6_list_always", Qt::Key_F6, kListTab, "refresh_part_list", kListTab, "refresh", true},
                      KeyCase{"F6_details", Qt::Key_F6, kDetailsTab, "refresh_part", kDetailsTab, "refresh", false},
                      KeyCase{"F6_reports", Qt::Key_F6, kReportsTab, "refresh_report_list", kReportsTab, "refresh",
                              false},
                      KeyCase{"F7_list_nothing", Qt::Key_F7, kListTab, nullptr, kListTab, nullptr, false},
                      KeyCase{"F7_details", Qt::Key_F7, kDetailsTab, "receive_parts", kDetailsTab, "quantity", false},
                      KeyCase{"F7_reports", Qt::Key_F7, kReportsTab, "preview_report", kReportsTab, "preview", false},
                      KeyCase{"F10_list_always", Qt::Key_F10, kListTab, "part_sort", kListTab, "sort", true},
                      KeyCase{"F10_details", Qt::Key_F10, kDetailsTab, "move_previous", kDetailsTab, "previous", false},
                      KeyCase{"F10_reports_steps_by_the_details_button", Qt::Key_F10, kReportsTab, "move_previous",
                              kDetailsTab, "previous", false},
                      KeyCase{"F11_list_always", Qt::Key_F11, kListTab, "part_columns", kListTab, "columns", true},
                      KeyCase{"F11_details", Qt::Key_F11, kDetailsTab, "move_next", kDetailsTab, "next", false},
                      KeyCase{"F11_reports_steps_by_the_details_button", Qt::Key_F11, kReportsTab, "move_next",
                              kDetailsTab, "next", false},
                      KeyCase{"F12_list_nothing", Qt::Key_F12, kListTab, nullptr, kListTab, nullptr, false},
                      KeyCase{"F12_details", Qt::Key_F12, kDetailsTab, "cancel", kDetailsTab, "cancel", false},
                      KeyCase{"F12_reports_nothing", Qt::Key_F12, kReportsTab, nullptr, kListTab, nullptr, false}),
    tandrel::test::CaseName{});

// The false for F8 matters because it lets the focused control have the key. The second half sends
// a real key press with Ctrl through the grid instead of calling handleKey, which covers the way
// from the widget to the window as well.
TEST_F(ListFrameTest, KeysOutsideTheTableAreNotTheWindowsAndModifiersDoNotMatter) {
    auto s = open();
    EXPECT_FALSE(s->keyPreview()->handleKey(Qt::Key_F8)) << "F8 is no key of the list screens";
    // Shift, Ctrl and Alt do not matter: a real key press through a field.
    s->started.clear();
    QTest::keyClick(s->flxList(), Qt::Key_F6, Qt::ControlModifier);
    EXPECT_EQ(s->started, QStringList{QStringLiteral("refresh_part_list")});
}

// The text on a button is its function key and the tooltip is its name. Excel has no function key
// and shows its name in both places. A missing picture adds a marker to the text, so it fails the
// same comparison.
TEST_F(ListFrameTest, EveryListButtonSaysWhatItIs) {
    auto s = open();
    QStringList faces;
    for (const char* key : {"new", "edit", "delete", "apply_filter", "refresh", "sort", "columns", "excel"}) {
        QToolButton* button = s->button(kListTab, QLatin1String(key));
        ASSERT_NE(button, nullptr) << key;
        faces << button->text() + u'|' + button->toolTip() +
                     (button->icon().isNull() ? QStringLiteral("|no image") : QString());
    }
    EXPECT_EQ(faces, (QStringList{"F2|New", "F3|Edit", "F4|Delete", "F5|Filter", "F6|Refresh", "F10|Sort",
                                  "F11|Columns", "Excel|Excel"}));
}

TEST_F(ListFrameTest, ToolbarClicksSendTheirCommandKeysAndUnknownCommandsDoNothing) {
    auto s = open();
    s->started.clear();
    s->button(kListTab, QStringLiteral("excel"))->click();
    s->button(kReportsTab, QStringLiteral("preview"))->click();
    EXPECT_EQ(s->started, (QStringList{QStringLiteral("excel"), QStringLiteral("preview_report")}));
    EXPECT_TRUE(s->calls.contains(QStringLiteral("export")));
    EXPECT_TRUE(s->calls.contains(QStringLiteral("report preview_report")));

    s->calls.clear();
    // An unknown key and an empty one are both dropped without a message, and no hook is called.
    s->Action(QStringLiteral("no_such_command"));
    s->Action(QString());
    EXPECT_TRUE(s->calls.isEmpty());
    EXPECT_TRUE(prompts().recorded().isEmpty());
}

// ---- tab rules ----

TEST_F(ListFrameTest, ListToDetailsLoadsTheSelectedRowOrSaysWhyNot) {
    {
        // Loading a record brings the Details tab forward, and bringing the tab forward loads a
        // record, so the two call each other. A single read shows that the inner call saw the
        // outer one and returned.
        auto s = open();
        goTo(*s, kDetailsTab);
        EXPECT_EQ(s->currentKey(), QStringLiteral("A-100"));
        EXPECT_EQ(s->mode(), kModeShown);
        EXPECT_EQ(s->reads.value(QStringLiteral("A-100")), 1) << "the nested load of the tab change returned at once";
        EXPECT_TRUE(prompts().recorded().isEmpty());
    }
    {
        auto s = open();
        // Row 0 is the heading, so selecting it is how the tests say that no record is selected.
        s->flxList()->setRow(0);
        EXPECT_FALSE(s->tabMain()->setTab(kDetailsTab));
        EXPECT_EQ(s->tabMain()->tab(), kListTab);
        ASSERT_EQ(prompts().recorded().size(), 1);
        const PromptRecord& r = prompts().recorded().first();
        EXPECT_EQ(r.text, QStringLiteral("Select a Part Number to edit."));
        EXPECT_EQ(r.title, QStringLiteral("Tandrel"));
        EXPECT_EQ(r.icon, MsgIcon::Information);
    }
    {
        auto s = open({});
        EXPECT_FALSE(s->tabMain()->setTab(kDetailsTab));
        EXPECT_TRUE(prompts().recorded().isEmpty()) << "an empty list refuses silently";
    }
    {
        // A new record on the list tab (the frame never leaves one there,
        // but the rule must let mode new through without loading).
        auto s = open();
        s->flxList()->setRow(0);
        s->forceMode(kModeNew);
        EXPECT_TRUE(s->tabMain()->setTab(kDetailsTab));
        EXPECT_EQ(s->readCount(), 0);
        EXPECT_TRUE(prompts().recorded().isEmpty());
    }
}

// The three flags describe the state in which the Details tab is left, and the last one the
// expected answer.
struct LeaveCase {
    std::string name;
    bool newRecord;
    bool edited;
    bool loading;
    bool refused;
};

class ListFrameLeaveDetails : public ListFrameTest, public ::testing::WithParamInterface<LeaveCase> {};

// Both ways out are tried, each on a fresh screen. A new record is refused even when nothing has
// been typed, since the mode alone makes it unsaved. An edited record may be left while a load is
// under way, because then it is the program that moves the tabs.
TEST_P(ListFrameLeaveDetails, IsRefusedWhileSomethingIsUnsaved) {
    const LeaveCase& c = GetParam();
    for (const int target : {int(kListTab), int(kReportsTab)}) {
        auto s = open();
        if (c.newRecord)
            s->Action(QStringLiteral("new_part"));
        else
            goTo(*s, kDetailsTab);
        if (c.edited)
            s->typeDescription(QStringLiteral("edited"));
        prompts().clear();
        // The scope marks the screen as loading for as long as it lives. It is made only for the
        // case that needs it, and being declared after the screen it ends before the screen does.
        std::optional<ListScreenFrame::LoadingScope> loading;
        if (c.loading)
            loading.emplace(*s);
        EXPECT_EQ(s->tabMain()->setTab(target), !c.refused) << "to tab " << target;
        EXPECT_EQ(promptTexts(), c.refused ? QStringList{kSaveFirst} : QStringList()) << "to tab " << target;
        if (c.refused) {
            EXPECT_EQ(prompts().recorded().first().title, QStringLiteral("Save Changes"));
            EXPECT_EQ(prompts().recorded().first().icon, MsgIcon::Information);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, ListFrameLeaveDetails,
                         ::testing::Values(LeaveCase{"shown_unchanged_goes", false, false, false, false},
                                           LeaveCase{"shown_edited_refused", false, true, false, true},
                                           LeaveCase{"new_refused", true, false, false, true},
                                           LeaveCase{"new_edited_refused", true, true, false, true},
                                           LeaveCase{"edited_while_loading_goes", false, true, true, false}),
                         tandrel::test::CaseName{});

TEST_F(ListFrameTest, ReportsToDetailsLoadsNothingAndListFocusBringsTheListForward) {
    auto s = open();
    goTo(*s, kReportsTab);
    goTo(*s, kDetailsTab);
    EXPECT_EQ(s->readCount(), 0);
    EXPECT_EQ(s->mode(), kModeNone);

    goTo(*s, kReportsTab);
    // The signal is raised directly, so the window need not be visible or active. The grid sits on
    // a tab that may be behind, and the focus reaching it has to bring that tab forward.
    emit s->flxList()->gotFocus();
    EXPECT_EQ(s->tabMain()->tab(), kListTab);

    // From the Details tab with edits the same rule holds as for a click.
    goTo(*s, kDetailsTab);
    s->typeDescription(QStringLiteral("edited"));
    emit s->flxList()->gotFocus();
    EXPECT_EQ(s->tabMain()->tab(), kDetailsTab);
    // The focus path goes through the same tab rule as a click: the edited record is not left, and
    // the one message is the save-first text.
    EXPECT_EQ(promptTexts(), QStringList{kSaveFirst});
}

// A page's grid taking the focus brings the Details tab and its page forward.
TEST_F(ListFrameTest, APagesGridTakingTheFocusBringsItsPageForward) {
    // The page number is given when the grid is registered. Both tab strips have to move, the
    // outer one to Details and the inner one to page 2; the second half starts with both somewhere
    // else.
    auto s = open();
    auto* grid = new DataGrid(s->detailsSubPage(2));
    s->BringPageForwardOnFocus(grid, 2);
    emit grid->gotFocus();
    EXPECT_EQ(s->tabMain()->tab(), kDetailsTab);
    EXPECT_EQ(s->tabDetails()->tab(), 2);

    // From another tab and another page.
    s->tabDetails()->setTab(0);
    goTo(*s, kReportsTab);
    emit grid->gotFocus();
    EXPECT_EQ(s->tabMain()->tab(), kDetailsTab);
    EXPECT_EQ(s->tabDetails()->tab(), 2);
}

TEST_F(ListFrameTest, CancelDropsEditsWithoutAQuestionAndClosingAsksFirst) {
    auto s = open();
    goTo(*s, kDetailsTab);
    s->typeDescription(QStringLiteral("edited"));
    ASSERT_TRUE(s->changed());

    // The next question takes its answer from this queue. Refusing to discard makes
    // Form_QueryUnload return false and leaves the edit in place for the cancel that follows.
    prompts().queueAnswer(MsgResult::No);
    EXPECT_FALSE(s->Form_QueryUnload()) << "No keeps the window open";
    EXPECT_EQ(promptTexts(), QStringList{kDiscard});
    EXPECT_EQ(prompts().recorded().first().title, QStringLiteral("Save Changes?"));
    prompts().clear();

    s->Action(QStringLiteral("cancel"));
    EXPECT_TRUE(prompts().recorded().isEmpty());
    EXPECT_FALSE(s->changed());
    EXPECT_EQ(s->mode(), kModeNone);
    EXPECT_EQ(s->currentKey(), QString());
    EXPECT_EQ(s->tabMain()->tab(), kListTab);
    // After a cancel no row is selected, so Edit and Delete go off at once; the timer is stopped
    // here and cannot have done it. Closing then has nothing left to ask about.
    EXPECT_EQ(s->flxList()->row(), 0);
    EXPECT_FALSE(s->enabled(kListTab, "edit"));
    EXPECT_FALSE(s->enabled(kListTab, "delete"));
    EXPECT_TRUE(s->txtDescription->text().isEmpty());
    EXPECT_TRUE(s->Form_QueryUnload());
}

// Follows the mark that says a sub-tab has been filled for the record on show. Opening the record
// fills page 0; going to 2, back to 0 and to 2 again adds one fill of page 2 and nothing else. The
// next record clears all the marks and fills the page in front.
TEST_F(ListFrameTest, SubTabGridsFillOncePerRecordAndOnlyForAStoredRecord) {
    auto s = open();
    goTo(*s, kDetailsTab);
    EXPECT_EQ(s->calls.filter(QStringLiteral("LoadDetailsTab")), QStringList{QStringLiteral("LoadDetailsTab 0")});
    s->calls.clear();
    s->tabDetails()->setTab(2);
    s->tabDetails()->setTab(0);
    s->tabDetails()->setTab(2);
    EXPECT_EQ(s->calls.filter(QStringLiteral("LoadDetailsTab")), QStringList{QStringLiteral("LoadDetailsTab 2")});
    EXPECT_TRUE(s->detailsTabLoaded(0));
    EXPECT_TRUE(s->detailsTabLoaded(2));
    EXPECT_FALSE(s->detailsTabLoaded(1));

    // The next record fills the sub-tab in front only.
    s->calls.clear();
    s->Action(QStringLiteral("move_next"));
    EXPECT_EQ(s->calls.filter(QStringLiteral("LoadDetailsTab")), QStringList{QStringLiteral("LoadDetailsTab 2")});
    EXPECT_FALSE(s->detailsTabLoaded(0));

    // A new record brings page 0 to the front, so the two changes after it really are changes.
    // Neither fills anything, because nothing is stored yet that a page could show.
    s->Action(QStringLiteral("new_part"));
    s->calls.clear();
    s->tabDetails()->setTab(1);
    s->tabDetails()->setTab(2);
    EXPECT_TRUE(s->calls.filter(QStringLiteral("LoadDetailsTab")).isEmpty());
}

TEST_F(ListFrameTest, TheSubTabInFrontIsFilledAsAShownRecords) {
    // A screen's fill may act only for a shown record: the mode is set first.
    auto s = open();
    // Three loads by three routes: through the tab rule, by stepping to the next record and by a
    // refresh. Each leaves one entry, and each must already show the final mode.
    goTo(*s, kDetailsTab);
    s->Action(QStringLiteral("move_next"));
    s->Action(QStringLiteral("refresh_part"));
    EXPECT_EQ(s->modesAtTabFill, (QList<int>{kModeShown, kModeShown, kModeShown}));
}

// A read that throws is told with the text of the exception and leaves no current key. If the key
// stayed behind, the second attempt would take the record as already shown and skip the read,
// which the count of 2 rules out.
TEST_F(ListFrameTest, AReadThatFailsHalfWayLetsTheRowBeTriedAgain) {
    auto s = open();
    s->throwOnRead = true;
    s->Action(QStringLiteral("edit_part"));
    EXPECT_EQ(promptTexts(), QStringList{QStringLiteral("disk full")});
    EXPECT_EQ(s->currentKey(), QString());
    s->throwOnRead = false;
    s->Action(QStringLiteral("edit_part"));
    EXPECT_EQ(s->reads.value(QStringLiteral("A-100")), 2);
    EXPECT_EQ(s->txtDescription->text(), QStringLiteral("Pump seal"));
}

TEST_F(ListFrameTest, TheWindowStaysOpenWhileACommandOrALoadLetsEventsRun) {
    auto s = open();
    QList<bool> closable;
    // Asks from inside a read whether the window may close. Destroying the screen at that point
    // would pull it away from under the running load, so the answer must be no by either route.
    s->duringRead = [&] { closable << s->Form_QueryUnload(); };
    s->Action(QStringLiteral("edit_part")); // a command
    s->tabMain()->setTab(kListTab);
    // Another row is needed here: the record already shown would not be read again, and the hook
    // would not run.
    s->flxList()->setRow(2);
    s->tabMain()->setTab(kDetailsTab); // a load through the tab rule
    EXPECT_EQ(closable, (QList<bool>{false, false}));
    s->duringRead = nullptr;
    EXPECT_TRUE(s->Form_QueryUnload());
}

TEST_F(ListFrameTest, ReceivingActsOnlyOnAShownRecord) {
    auto s = open();
    QStringList received;
    s->onScreenCommand = [&](const QString& key) { received << key; };
    // With no record shown the command ends before the screen hook, and without a message. Once
    // A-100 is loaded the same command goes through.
    s->Action(QStringLiteral("receive_parts"));
    EXPECT_TRUE(received.isEmpty()) << "nothing shown";
    goTo(*s, kDetailsTab);
    s->Action(QStringLiteral("receive_parts"));
    EXPECT_EQ(received, QStringList{QStringLiteral("receive_parts")});
}

// ---- the enabling timer ----

struct EnableCase {
    std::string name;
    // The mode and changed flag the timer is made to remember before the tick. What happens
    // depends on how the pair after them differs from it, so the same final state can leave
    // different buttons on.
    int lastMode;
    bool lastChanged;
    int mode;
    bool changed;
    // Details buttons expected on, and expected off; the rest stay enabled.
    QStringList on;
    QStringList off;
};

class ListFrameEnabling : public ListFrameTest, public ::testing::WithParamInterface<EnableCase> {};

// Sets the remembered pair, puts the screen into the new state and ticks once. The timer has not
// run on this screen before, so all the buttons start enabled; one not listed as off must still be
// on, whether a row enabled it or no row touched it.
TEST_P(ListFrameEnabling, AppliesTheModeRowsThenTheChangedRows) {
    const EnableCase& c = GetParam();
    auto s = open();
    s->stateTimer()->reset(c.lastMode, c.lastChanged);
    s->forceMode(c.mode);
    if (c.changed)
        s->typeDescription(QStringLiteral("edited"));
    ASSERT_EQ(s->changed(), c.changed);
    s->stateTimer()->tick();
    for (const QString& key : s->toolbar(kDetailsTab)->keys())
        EXPECT_EQ(s->button(kDetailsTab, key)->isEnabled(), !c.off.contains(key)) << key.toStdString();
    for (const QString& key : c.on)
        EXPECT_TRUE(s->button(kDetailsTab, key)->isEnabled()) << key.toStdString();
    EXPECT_EQ(s->stateTimer()->lastMode(), c.mode);
    EXPECT_EQ(s->stateTimer()->lastChanged(), c.changed);
}

// What is off when no record is shown: a new one can still be started and Cancel is left alone.
const QStringList kAllButNewAndCancel{"save", "delete", "refresh", "quantity", "previous", "next"};

// The Save button shows why the order of the tables counts. For a new part begun from an empty
// screen only the mode changed, so its row turns Save on. After discarding edits the changed flag
// fell as well, and its row, coming second, turns Save off again. The first case uses a remembered
// mode of -1, which no real mode equals, so both tables apply.
INSTANTIATE_TEST_SUITE_P(
    PartsTables, ListFrameEnabling,
    ::testing::Values(
        EnableCase{
            "first_pass_only_new_and_cancel", -1, true, kModeNone, false, {"new", "cancel"}, kAllButNewAndCancel},
        EnableCase{"shown",
                   kModeNone,
                   false,
                   kModeShown,
                   false,
                   {"new", "delete", "refresh", "quantity", "previous", "next", "cancel"},
                   {"save"}},
        EnableCase{"shown_then_edited",
                   kModeShown,
                   false,
                   kModeShown,
                   true,
                   {"save", "refresh", "previous", "next", "cancel"},
                   {"new", "delete", "quantity"}},
        EnableCase{"new_part_at_once",
                   kModeNone,
                   false,
                   kModeNew,
                   false,
                   {"save", "cancel"},
                   {"new", "delete", "refresh", "quantity", "previous", "next"}},
        EnableCase{"new_after_discarding_edits",
                   kModeShown,
                   true,
                   kModeNew,
                   false,
                   {"cancel"},
                   {"new", "save", "delete", "refresh", "quantity", "previous", "next"}},
        EnableCase{
            "new_part_typed", kModeNew, false, kModeNew, true, {"save", "cancel"}, {"new", "delete", "quantity"}},
        EnableCase{"failed_save_of_new_part_cleared",
                   kModeNew,
                   true,
                   kModeNew,
                   false,
                   {"cancel"},
                   {"save", "delete", "quantity"}},
        EnableCase{"quiet_screen_touches_nothing", kModeShown, false, kModeShown, false, {}, {}}),
    tandrel::test::CaseName{});

// The same tables reached as a user would, from opening the screen and from the New command,
// without setting the timer's memory by hand. The fields are checked too, as their rules come from
// FieldModeRules and not from the button tables.
TEST_F(ListFrameTest, FirstPassAfterOpeningAndANewPartAsTheUserSeesThem) {
    auto s = open();
    s->stateTimer()->tick();
    QStringList enabled;
    for (const QString& key : s->toolbar(kDetailsTab)->keys())
        if (s->button(kDetailsTab, key)->isEnabled())
            enabled << key;
    EXPECT_EQ(enabled, (QStringList{"new", "cancel"}));
    EXPECT_FALSE(s->txtPartNo->isEnabled());
    EXPECT_FALSE(s->txtDescription->isEnabled());

    s->Action(QStringLiteral("new_part"));
    s->stateTimer()->tick();
    enabled.clear();
    for (const QString& key : s->toolbar(kDetailsTab)->keys())
        if (s->button(kDetailsTab, key)->isEnabled())
            enabled << key;
    EXPECT_EQ(enabled, (QStringList{"save", "cancel"}));
    EXPECT_TRUE(s->txtPartNo->isEnabled());
    EXPECT_EQ(s->tabMain()->tab(), kDetailsTab);
    EXPECT_EQ(s->tabDetails()->tab(), 0);
}

TEST(ListFrameClassCodes, CancelRowsOfAnotherScreenFitTheSameTables) {
    // The class code screen's Cancel: on only for a new record or while
    // changed.
    ListScreenValues v = PartValues();
    v.detailsModeRows = StandardDetailsModeRows();
    v.detailsModeRows.append(
        {QStringLiteral("cancel"), {{kModeShown, kDisable}, {kModeNew, kEnable}, {kModeNone, kDisable}}});
    v.detailsChangedRows = StandardDetailsChangedRows();
    v.detailsChangedRows.append({QStringLiteral("cancel"), kEnable, kDisable, {}});
    // This test has no fixture, so it redirects the settings file itself and puts the old path
    // back at the end. The redirection has to come before the screen is loaded, because loading
    // reads and writes that file.
    const QString saved = gUserIni;
    QTemporaryDir folder;
    gUserIni = folder.filePath(QStringLiteral("Tandrel32.ini"));
    TestPartScreen s(v);
    s.Form_Load();
    s.stateTimer()->stop();
    QToolButton* cancel = s.button(kDetailsTab, QStringLiteral("cancel"));
    // Asks for the planned steps without applying them and keeps the last one for the Cancel
    // button, since later steps win. No step at all gives an empty result, which equals neither
    // true nor false and so fails the checks below.
    auto cancelAfter = [&](int mode, bool changed, int lastMode, bool lastChanged) -> std::optional<bool> {
        std::optional<bool> state;
        for (const StateTimer::Step& step : s.plan(mode, changed, lastMode, lastChanged))
            if (step.control == cancel)
                state = step.state.enabled == Tri::On;
        return state;
    };
    EXPECT_EQ(cancelAfter(kModeNone, false, -1, true), false);
    EXPECT_EQ(cancelAfter(kModeNew, false, kModeNone, false), true);
    EXPECT_EQ(cancelAfter(kModeShown, false, kModeNone, false), false);
    EXPECT_EQ(cancelAfter(kModeShown, true, kModeShown, false), true);
    EXPECT_EQ(cancelAfter(kModeShown, false, kModeShown, true), false);
    gUserIni = saved;
}

// ---- the per-user layout and the list ----

TEST_F(ListFrameTest, AnEmptyIniGetsTheDefaultLayout) {
    // An empty settings file is given the default columns and headings while the screen opens, and
    // they are written back so that the next start finds them.
    auto s = open();
    EXPECT_EQ(stored(QStringLiteral("Part Screen"), QStringLiteral("Columns")),
              QStringLiteral("<partno, <description"));
    EXPECT_EQ(stored(QStringLiteral("Part Screen"), QStringLiteral("Column Names")),
              QStringLiteral("<PartNo|<Description"));
    DataGrid* g = s->flxList();
    // Two hidden columns and the two default ones. The visible part number in column 2 repeats the
    // hidden key in column 0, so the key survives a user who takes that column out of the list.
    ASSERT_EQ(g->cols(), 4);
    EXPECT_TRUE(g->colHidden(0));
    EXPECT_TRUE(g->colHidden(1));
    EXPECT_FALSE(g->colHidden(2));
    EXPECT_EQ(g->textMatrix(0, 2), QStringLiteral("PartNo"));
    EXPECT_EQ(g->textMatrix(0, 3), QStringLiteral("Description"));
    EXPECT_TRUE(g->cellFontBold(0, 2));
    EXPECT_EQ(g->textMatrix(2, 3), QStringLiteral("Filter"));
    EXPECT_EQ(g->frozenCols(), 0);
    EXPECT_EQ(s->lastQuery.select, QStringLiteral("partno, description"));
    // One empty text for each filter key, not an empty list: the query can rely on the positions
    // even when no filter is in use.
    EXPECT_EQ(s->lastQuery.criteria, QStringList(4, QString()));
    EXPECT_EQ(s->sbList()->panelText(QStringLiteral("filter")), QStringLiteral("Filter: None"));
    EXPECT_EQ(s->sbList()->panelText(QStringLiteral("rows")), QStringLiteral("3 records"));
    // Filling selects the first record but does not load it, so the screen still has no mode.
    EXPECT_EQ(g->row(), 1);
    EXPECT_TRUE(s->enabled(kListTab, "edit"));
    EXPECT_EQ(s->mode(), kModeNone);
}

// The number of user columns follows the headings, not the field list. With fields stored but no
// headings the query still asks for both fields and the three records arrive, but only the two
// hidden columns exist to show them. A stored field list also keeps the defaults from being
// written.
TEST_F(ListFrameTest, ColumnsWithoutColumnNamesShowOnlyTheHiddenColumns) {
    ini(QStringLiteral("Part Screen"), QStringLiteral("Columns"), QStringLiteral("<partno, >active"));
    ini(QStringLiteral("Part Screen"), QStringLiteral("Sort Order"), QStringLiteral("partno DESC"));
    auto s = open();
    EXPECT_EQ(s->flxList()->cols(), 2);
    EXPECT_EQ(s->flxList()->rows(), 4);
    EXPECT_EQ(s->lastQuery.select, QStringLiteral("partno, active"));
    EXPECT_EQ(s->lastQuery.sortOrder, QStringLiteral("partno DESC"));
    EXPECT_EQ(stored(QStringLiteral("Part Screen"), QStringLiteral("Columns")), QStringLiteral("<partno, >active"))
        << "a stored layout is not overwritten";
}

// Gives the stored text and the number of grid columns that should end up frozen. The text comes
// from a file a user can edit, so several cases are not usable numbers.
struct FrozenCase {
    std::string name;
    const char* frozen;
    int expected;
};

class ListFrameFrozen : public ListFrameTest, public ::testing::WithParamInterface<FrozenCase> {};

// The user counts from the first visible column, so the two hidden ones are added: "2" freezes 4
// and " 1 " freezes 3, blanks being ignored. The stored number may be as large as the column
// count, and the sum is cut to that, so "4" of 4 columns freezes 4 and not 6.
TEST_P(ListFrameFrozen, CountFromAfterTheHiddenColumns) {
    ini(QStringLiteral("Part Screen"), QStringLiteral("Columns"), QStringLiteral("<partno, <description"));
    ini(QStringLiteral("Part Screen"), QStringLiteral("Column Names"), QStringLiteral("<Part No.|<Description"));
    ini(QStringLiteral("Part Screen"), QStringLiteral("Frozen Columns"), QLatin1String(GetParam().frozen));
    auto s = open();
    EXPECT_EQ(s->flxList()->frozenCols(), GetParam().expected);
}

// A zero is not the same as no setting: "0" still freezes the two hidden columns, while an empty,
// negative, unreadable or too large value freezes none.
INSTANTIATE_TEST_SUITE_P(Cases, ListFrameFrozen,
                         ::testing::Values(FrozenCase{"two_user_columns", "2", 4}, FrozenCase{"one", " 1 ", 3},
                                           FrozenCase{"zero_freezes_the_hidden_ones", "0", 2},
                                           FrozenCase{"up_to_the_column_count_freezes_all", "4", 4},
                                           FrozenCase{"beyond_the_column_count", "5", 0},
                                           FrozenCase{"not_a_number", "two", 0}, FrozenCase{"empty", "", 0},
                                           FrozenCase{"negative", "-1", 0}),
                         tandrel::test::CaseName{});

// The stored filter on one side, and on the other the text in the status bar and the list of
// criteria the query should get.
struct FilterCase {
    std::string name;
    const char* useFilter;
    const char* partNo;
    const char* description;
    const char* workGroup;
    const char* caption;
    QStringList criteria;
};

class ListFrameFilter : public ListFrameTest, public ::testing::WithParamInterface<FilterCase> {};

TEST_P(ListFrameFilter, CaptionAndCriteriaFollowUseFilter) {
    const FilterCase& c = GetParam();
    const QString section = QStringLiteral("Part List Filter");
    ini(section, QStringLiteral("UseFilter"), QLatin1String(c.useFilter));
    ini(section, QStringLiteral("PartNo"), QLatin1String(c.partNo));
    ini(section, QStringLiteral("Description"), QLatin1String(c.description));
    // Spelled here with another case than in the screen's filter keys. The value is still found,
    // so settings written with either spelling keep working.
    ini(section, QStringLiteral("WorkgroupID"), QLatin1String(c.workGroup));
    ini(section, QStringLiteral("Active"), QStringLiteral("Y"));
    auto s = open();
    EXPECT_EQ(s->sbList()->panelText(QStringLiteral("filter")), QLatin1String(c.caption));
    EXPECT_EQ(s->lastQuery.criteria, c.criteria);
}

// The status bar joins the captioned patterns with a semicolon and says that there is no filter
// when none of them is set, even if a work group is sent. The filter is on only for the exact text
// "1"; otherwise all the criteria go out empty, the active flag included.
INSTANTIATE_TEST_SUITE_P(
    Cases, ListFrameFilter,
    ::testing::Values(
        FilterCase{"description_only", "1", "", "Pump%", "", "Description: Pump%", {"", "Pump%", "", "Y"}},
        FilterCase{
            "both_patterns", "1", "A-%", "Pump%", "", "Part No: A-%; Description: Pump%", {"A-%", "Pump%", "", "Y"}},
        FilterCase{"part_number_only", "1", "A-%", "", "", "Part No: A-%", {"A-%", "", "", "Y"}},
        FilterCase{"work_group_is_sent_but_not_shown", "1", "", "", "BIO", "Filter: None", {"", "", "BIO", "Y"}},
        FilterCase{"filter_off_sends_nothing", "0", "A-%", "Pump%", "BIO", "Filter: None", {"", "", "", ""}},
        FilterCase{"only_exactly_1_is_on", "yes", "A-%", "", "", "Filter: None", {"", "", "", ""}}),
    tandrel::test::CaseName{});

TEST_F(ListFrameTest, ListCountsItsRowsAndTheSelectionRuleFollows) {
    {
        auto s = open({kParts.first()});
        // The panel text has no singular form.
        EXPECT_EQ(s->sbList()->panelText(QStringLiteral("rows")), QStringLiteral("1 records"));
        EXPECT_EQ(s->flxList()->row(), 1);
        EXPECT_TRUE(s->enabled(kListTab, "edit"));
        // Moving the selection changes Edit and Delete at once. The timer is stopped, so this
        // follows from the selection itself and not from a tick.
        s->flxList()->setRow(0);
        EXPECT_FALSE(s->enabled(kListTab, "edit"));
        EXPECT_FALSE(s->enabled(kListTab, "delete"));
        EXPECT_TRUE(s->enabled(kListTab, "new")) << "the other list buttons are never disabled";
    }
    {
        auto s = open({});
        EXPECT_EQ(s->sbList()->panelText(QStringLiteral("rows")), QStringLiteral("0 records"));
        EXPECT_FALSE(s->enabled(kListTab, "edit"));
        EXPECT_FALSE(s->enabled(kListTab, "delete"));
        // Edit on an empty list does nothing at all.
        s->Action(QStringLiteral("edit_part"));
        EXPECT_TRUE(prompts().recorded().isEmpty());
    }
}

// One dialog command with the name its hook should note, once confirmed and once cancelled. The
// number 3 in two of the names is the chooser number from the screen's values.
struct DialogCase {
    std::string name;
    const char* command;
    const char* dialog;
    bool ok;
};

class ListFrameDialogs : public ListFrameTest, public ::testing::WithParamInterface<DialogCase> {};

// The table and the filter are changed after opening, so they can show only through a second fill.
// Confirmed, the list goes from 4 rows to 5 and the panel names the new filter; cancelled, both
// keep what they had. All five rows appear in spite of the pattern, because the test's query does
// not filter.
TEST_P(ListFrameDialogs, RefillTheListOnlyOnOk) {
    const DialogCase& c = GetParam();
    auto s = open();
    s->dialogOk = c.ok;
    s->table.append(Part{"D-400", "Valve"});
    ini(QStringLiteral("Part List Filter"), QStringLiteral("UseFilter"), QStringLiteral("1"));
    ini(QStringLiteral("Part List Filter"), QStringLiteral("PartNo"), QStringLiteral("D%"));
    s->calls.clear();
    s->Action(QLatin1String(c.command));
    EXPECT_EQ(s->calls.first(), QLatin1String(c.dialog));
    EXPECT_EQ(s->fetches, c.ok ? 2 : 1);
    EXPECT_EQ(s->flxList()->rows(), c.ok ? 5 : 4);
    EXPECT_EQ(s->sbList()->panelText(QStringLiteral("filter")),
              c.ok ? QStringLiteral("Part No: D%") : QStringLiteral("Filter: None"));
}

INSTANTIATE_TEST_SUITE_P(Cases, ListFrameDialogs,
                         ::testing::Values(DialogCase{"filter_ok", "apply_filter", "filter", true},
                                           DialogCase{"filter_cancel", "apply_filter", "filter", false},
                                           DialogCase{"sort_ok", "part_sort", "sort 3", true},
                                           DialogCase{"sort_cancel", "part_sort", "sort 3", false},
                                           DialogCase{"columns_ok", "part_columns", "columns 3", true},
                                           DialogCase{"columns_cancel", "part_columns", "columns 3", false}),
                         tandrel::test::CaseName{});

// Filling drops the record on show, so it must ask about edits before it fetches anything. No
// leaves the edit and the fetch count alone; Yes fetches, and the screen is then without a record.
TEST_F(ListFrameTest, RefillingAsksAboutUnsavedEditsFirst) {
    auto s = open();
    goTo(*s, kDetailsTab);
    s->typeDescription(QStringLiteral("edited"));
    prompts().queueAnswer(MsgResult::No);
    s->FillList();
    EXPECT_EQ(s->fetches, 1);
    EXPECT_EQ(s->currentKey(), QStringLiteral("A-100"));
    EXPECT_TRUE(s->changed());

    prompts().queueAnswer(MsgResult::Yes);
    s->FillList();
    EXPECT_EQ(s->fetches, 2);
    EXPECT_EQ(s->currentKey(), QString());
    EXPECT_EQ(s->mode(), kModeNone);
    EXPECT_FALSE(s->changed());
}

TEST_F(ListFrameTest, SizeIsWrittenOnUnloadAndReadBackOnLoad) {
    {
        auto s = open();
        s->resize(900, 600);
        s->Form_Unload();
        // The stored size is not in pixels but in units of one fifteenth of a pixel: 600 times 15
        // gives 9000 and 900 times 15 gives 13500. Loading divides again.
        EXPECT_EQ(stored(QStringLiteral("Parts Screen"), QStringLiteral("Height")), QStringLiteral("9000"));
        EXPECT_EQ(stored(QStringLiteral("Parts Screen"), QStringLiteral("Width")), QStringLiteral("13500"));
        EXPECT_EQ(s->currentKey(), QString());
    }
    {
        auto s = open();
        EXPECT_EQ(s->size(), QSize(900, 600));
    }
    ini(QStringLiteral("Parts Screen"), QStringLiteral("Height"), QStringLiteral("tall"));
    ini(QStringLiteral("Parts Screen"), QStringLiteral("Width"), QStringLiteral(""));
    // The size of a screen that was never loaded serves as the reference, so the test does not
    // depend on a fixed number.
    const QSize design = TestPartScreen().size();
    auto s = open();
    EXPECT_EQ(s->size(), design) << "texts that are no size leave the design size";
}

TEST_F(ListFrameTest, OpeningGivesCaptionIconAndListTabAndActivationMarksTheWindowList) {
    gDefaultIconPending = true;
    auto s = open();
    EXPECT_EQ(s->windowTitle(), QStringLiteral("Part List"));
    EXPECT_FALSE(gDefaultIconPending);
    EXPECT_FALSE(s->windowIcon().isNull());
    EXPECT_EQ(s->tabMain()->tab(), kListTab);
    EXPECT_EQ(s->tabMain()->caption(1), QStringLiteral("  Details  "));
    EXPECT_EQ(s->tabDetails()->count(), 3);
    EXPECT_EQ(s->sbList()->keys(), (QStringList{"filter", "owner", "status", "rows"}));
    EXPECT_EQ(s->stateTimer()->objectName(), QStringLiteral("tmrParts"));
    EXPECT_EQ(s->button(kDetailsTab, QStringLiteral("quantity"))->toolTip(), QStringLiteral("Receive Parts"));

    QStringList marked;
    SetWindowListChecker([&](const QString& caption) { marked << caption; });
    s->Form_Activate();
    // The checker holds a reference to a local list, so it has to be taken out before the test
    // ends; a later activation would otherwise write into an object that is gone.
    SetWindowListChecker(nullptr);
    EXPECT_EQ(marked, QStringList{QStringLiteral("Part List")});
}

TEST_F(ListFrameTest, ANewRecordsRowIsBuiltFromTheColumnsByName) {
    ini(QStringLiteral("Part Screen"), QStringLiteral("Columns"), QStringLiteral("<partno, <vendorno,>Active"));
    ini(QStringLiteral("Part Screen"), QStringLiteral("Column Names"), QStringLiteral("<Part|<Vendor|>Active"));
    auto s = open();
    s->Action(QStringLiteral("new_part"));
    s->txtPartNo->setText(QStringLiteral("Z-900"));
    s->typeDescription(QStringLiteral("Bearing"));
    s->Action(QStringLiteral("save_part"));
    DataGrid* g = s->flxList();
    // The new row goes directly below the heading and is built from RecordListCells, without
    // asking the query. Its cells are matched by name: the hidden key and the user's part number
    // column both get Z-900, and the vendor column gets nothing because the record does not supply
    // it.
    ASSERT_EQ(g->rows(), 5);
    EXPECT_EQ(g->textMatrix(1, 0), QStringLiteral("Z-900"));
    EXPECT_EQ(g->textMatrix(1, 1), QStringLiteral("MAIN"));
    EXPECT_EQ(g->textMatrix(1, 2), QStringLiteral("Z-900"));
    EXPECT_EQ(g->textMatrix(1, 3), QString()) << "a column the row builder does not know stays empty";
    EXPECT_EQ(g->textMatrix(1, 4), QStringLiteral("Y"));
    EXPECT_EQ(g->row(), 1);
    EXPECT_EQ(s->sbList()->panelText(QStringLiteral("rows")), QStringLiteral("3 records"))
        << "the count waits for the next fill";
    EXPECT_EQ(s->mode(), kModeShown);
    EXPECT_FALSE(s->changed());
    EXPECT_EQ(s->currentKey(), QStringLiteral("Z-900"));
    EXPECT_TRUE(s->calls.contains(QStringLiteral("AfterAdded")));
}

// A key may stand in several rows. ListRowOf prefers the selected row if it holds the key, then
// takes the first match, and gives -1 when there is none, so a change made from a selected line
// goes back to that line.
TEST_F(ListFrameTest, ARecordsRowIsFoundByItsKeyAndRewrittenByColumnName) {
    ini(QStringLiteral("Part Screen"), QStringLiteral("Columns"), QStringLiteral("<partno, <description, >active"));
    ini(QStringLiteral("Part Screen"), QStringLiteral("Column Names"), QStringLiteral("<Part|<Description|>Active"));
    QList<Part> parts = kParts;
    parts.append(Part{QStringLiteral("A-100"), QStringLiteral("Second row of the same key")});
    auto s = open(parts);
    DataGrid* g = s->flxList();
    ASSERT_EQ(g->rows(), 5);
    EXPECT_EQ(s->ListRowOf(QStringLiteral("A-100")), 1) << "nothing selected on it: the first row of the key";
    g->setRow(4);
    EXPECT_EQ(s->ListRowOf(QStringLiteral("A-100")), 4) << "the selected row, when it holds the key";
    g->setRow(2);
    EXPECT_EQ(s->ListRowOf(QStringLiteral("C-300")), 3) << "another record than the selected one";
    EXPECT_EQ(s->ListRowOf(QStringLiteral("Z-999")), -1);

    // The key in the hidden column and in the user's column of that name;
    // the other cells, and a name the list does not show, are left alone.
    s->WriteListCells(
        3, {{QStringLiteral("partno"), QStringLiteral("C-301")}, {QStringLiteral("VENDORNO"), QStringLiteral("V9")}});
    EXPECT_EQ(g->textMatrix(3, 0), QStringLiteral("C-301"));
    EXPECT_EQ(g->textMatrix(3, 1), QStringLiteral("MAIN"));
    EXPECT_EQ(g->textMatrix(3, 2), QStringLiteral("C-301"));
    EXPECT_EQ(g->textMatrix(3, 3), QStringLiteral("Gasket"));
    EXPECT_EQ(g->textMatrix(3, 4), QStringLiteral("N"));
    EXPECT_EQ(g->textMatrix(2, 0), QStringLiteral("B-200")) << "the selected row is not touched";
    // No such row: nothing happens.
    s->WriteListCells(9, {{QStringLiteral("PARTNO"), QStringLiteral("X")}});
    // Row 0 is refused just as the row past the end is; otherwise the heading would be overwritten
    // with record data.
    s->WriteListCells(0, {{QStringLiteral("PARTNO"), QStringLiteral("X")}});
    EXPECT_EQ(g->textMatrix(0, 0), QStringLiteral("PartNo"));
}

// ---- record commands ----

TEST_F(ListFrameTest, ShowingTheSameRecordAgainReadsItOnlyWhenRefreshed) {
    // Goes through the double click, the refresh and the refresh with edits while watching one
    // read count. Opening the record already shown only brings its tab forward, and the count
    // stays 1; the refresh command is what forces a second read.
    auto s = open();
    emit s->flxList()->dblClick();
    EXPECT_EQ(s->reads.value(QStringLiteral("A-100")), 1);
    EXPECT_EQ(s->tabMain()->tab(), kDetailsTab);
    // A null override cursor means that the waiting pointer set during the load has been taken off
    // again.
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);

    goTo(*s, kListTab);
    emit s->flxList()->dblClick();
    EXPECT_EQ(s->reads.value(QStringLiteral("A-100")), 1) << "the part shown is not read again";
    EXPECT_EQ(s->tabMain()->tab(), kDetailsTab);

    s->Action(QStringLiteral("refresh_part"));
    EXPECT_EQ(s->reads.value(QStringLiteral("A-100")), 2);
    EXPECT_TRUE(prompts().recorded().isEmpty());

    // Refreshing with edits asks first.
    s->typeDescription(QStringLiteral("edited"));
    prompts().queueAnswer(MsgResult::No);
    s->Action(QStringLiteral("refresh_part"));
    EXPECT_EQ(s->reads.value(QStringLiteral("A-100")), 2);
    EXPECT_EQ(promptTexts(), QStringList{kDiscard});
}

// Only the record on show is taken as read. After stepping to B-200 and going back, A-100 has to
// be read a second time, or its fields would keep the other part's text.
TEST_F(ListFrameTest, ARecordStepppedAwayFromOrAddedMeanwhileIsReadAgain) {
    auto s = open();
    goTo(*s, kDetailsTab);
    s->Action(QStringLiteral("move_next"));
    EXPECT_EQ(s->currentKey(), QStringLiteral("B-200"));
    goTo(*s, kListTab);
    s->flxList()->setRow(1);
    goTo(*s, kDetailsTab);
    EXPECT_EQ(s->reads.value(QStringLiteral("A-100")), 2);
    EXPECT_EQ(s->txtDescription->text(), QStringLiteral("Pump seal"));

    s->Action(QStringLiteral("new_part"));
    s->txtPartNo->setText(QStringLiteral("Z-900"));
    s->Action(QStringLiteral("save_part"));
    ASSERT_EQ(s->currentKey(), QStringLiteral("Z-900"));
    goTo(*s, kListTab);
    // The added part took row 1 and moved the others down, so A-100 now stands in row 2.
    s->flxList()->setRow(2);
    goTo(*s, kDetailsTab);
    EXPECT_EQ(s->currentKey(), QStringLiteral("A-100"));
    EXPECT_EQ(s->txtDescription->text(), QStringLiteral("Pump seal"));
}

TEST_F(ListFrameTest, TheFocusGoesToTheFirstEditableFieldAfterALoadAndToTheKeyForANewRecord) {
    auto s = open();
    s->show();
    s->activateWindow();
    // Qt reports a focus widget only for an active window, so the test has to wait until the
    // window really is one.
    ASSERT_TRUE(QTest::qWaitForWindowActive(s.get()));
    // Disabled fields cannot take the focus. With the timer stopped nothing else will enable them,
    // so the load and the New command must do so themselves before they set the focus.
    s->stateTimer()->tick(); // mode none: every field disabled
    ASSERT_FALSE(s->txtDescription->isEnabled());
    goTo(*s, kDetailsTab);
    EXPECT_EQ(QApplication::focusWidget(), s->txtDescription);
    s->Action(QStringLiteral("new_part"));
    EXPECT_EQ(QApplication::focusWidget(), s->txtPartNo);
    EXPECT_TRUE(s->txtPartNo->isEnabled());
}

// Edit and Refresh share one message and show it without an icon, whereas the tab rule shows its
// own text with the information icon. Neither command reads anything.
TEST_F(ListFrameTest, EditWithoutASelectedRowSaysSo) {
    auto s = open();
    s->flxList()->setRow(0);
    for (const char* command : {"edit_part", "refresh_part"}) {
        prompts().clear();
        s->Action(QLatin1String(command));
        ASSERT_EQ(prompts().recorded().size(), 1) << command;
        EXPECT_EQ(prompts().recorded().first().text, QStringLiteral("Select a Part Number to edit"));
        EXPECT_EQ(prompts().recorded().first().icon, MsgIcon::None);
        EXPECT_EQ(prompts().recorded().first().title, QStringLiteral("Tandrel"));
    }
    EXPECT_EQ(s->readCount(), 0);
}

TEST_F(ListFrameTest, AFailedLoadLeavesNoRecordAndTheRowCanBeTriedAgain) {
    auto s = open();
    // The list still shows the row, as nothing has been fetched since. The read finds no such
    // part, and the screen must end without a key so that the same row can be tried again once the
    // part is back.
    s->table.removeFirst(); // deleted meanwhile by someone else
    goTo(*s, kListTab);
    s->Action(QStringLiteral("edit_part"));
    EXPECT_FALSE(s->record.has_value());
    EXPECT_EQ(s->mode(), kModeNone);
    EXPECT_EQ(s->currentKey(), QString());
    s->table.prepend(kParts.first());
    s->Action(QStringLiteral("edit_part"));
    EXPECT_EQ(s->currentKey(), QStringLiteral("A-100"));
    EXPECT_EQ(s->mode(), kModeShown);
}

// The message depends on RecordMissing: a screen that can tell a vanished record from a failed
// read gets the extra text, another one stays silent. Either way no record, key or mode is left
// over, and the list stays in front.
TEST_F(ListFrameTest, ARecordGoneSinceTheFillIsSaidToBeGoneWhenTheScreenKnowsIt) {
    auto s = open();
    s->missingKnown = true;
    s->table.removeFirst();
    goTo(*s, kListTab);
    s->Action(QStringLiteral("edit_part"));
    EXPECT_EQ(promptTexts(), QStringList{"The record no longer exists"});
    EXPECT_EQ(prompts().recorded().value(0).title, kProgramTitle);
    EXPECT_FALSE(s->record.has_value());
    EXPECT_EQ(s->mode(), kModeNone);
    EXPECT_EQ(s->currentKey(), QString());
    EXPECT_EQ(s->tabMain()->tab(), kListTab);
    s->table.prepend(kParts.first());
    s->Action(QStringLiteral("edit_part"));
    EXPECT_EQ(s->currentKey(), QStringLiteral("A-100"));

    // A screen that does not know why says nothing of its own.
    prompts().clear();
    s->missingKnown = false;
    s->Action(QStringLiteral("cancel"));
    s->table.removeFirst();
    // The cancel took the selection off the list, so a row has to be chosen again before Edit can
    // try to read it.
    s->flxList()->setRow(1);
    s->Action(QStringLiteral("edit_part"));
    EXPECT_EQ(promptTexts(), QStringList());
    EXPECT_FALSE(s->record.has_value());
    EXPECT_EQ(s->mode(), kModeNone);
}

// A two-state button on the Details toolbar whose key works while it is
// disabled, as the equipment screen's thumbnail button.
ListScreenValues ValuesWithTwoStateButton() {
    ListScreenValues v = PartValues();
    ListToolButton image{kDetailsTab, QStringLiteral("image"), QStringLiteral("F8"), QStringLiteral("Show Thumbnail"),
                         QStringLiteral("show_thumbnail")};
    image.twoState = true;
    v.buttons.append(image);
    // The three entries stand for the List, Details and Reports tabs in that order; the empty ones
    // give the key no command there. The final true lets the key act while its button is disabled.
    v.keys.append(
        {Qt::Key_F8, {{}, {QStringLiteral("show_thumbnail"), kDetailsTab, QStringLiteral("image"), true}, {}}});
    v.extraCommands << QStringLiteral("show_thumbnail");
    return v;
}

// The button is turned first and the command sent after, so the command reads 1 on the first press
// and 0 on the second. That holds with the button disabled, and the key does not enable it. On the
// list tab the same key neither sends a command nor turns the button.
TEST_F(ListFrameTest, TheKeyOfATwoStateButtonTurnsItOverThenSendsItsCommand) {
    auto s = open(kParts, ValuesWithTwoStateButton());
    goTo(*s, kDetailsTab);
    KeyedToolBar* bar = s->toolbar(kDetailsTab);
    bar->setButtonEnabled(QStringLiteral("image"), false);
    QList<int> valuesSeen;
    s->onScreenCommand = [&](const QString&) { valuesSeen << bar->value(QStringLiteral("image")); };
    s->started.clear();
    s->keyPreview()->handleKey(Qt::Key_F8);
    s->keyPreview()->handleKey(Qt::Key_F8);
    EXPECT_EQ(s->started, (QStringList{"show_thumbnail", "show_thumbnail"}));
    EXPECT_EQ(valuesSeen, (QList<int>{1, 0})) << "the command sees the button already turned";
    EXPECT_FALSE(bar->isButtonEnabled(QStringLiteral("image")));

    // On another tab the key is not the button's.
    goTo(*s, kListTab);
    s->started.clear();
    s->keyPreview()->handleKey(Qt::Key_F8);
    EXPECT_EQ(s->started, QStringList());
    EXPECT_EQ(bar->value(QStringLiteral("image")), 0);

    // The key of a plain button leaves its value alone.
    goTo(*s, kDetailsTab);
    s->stateTimer()->tick();
    s->keyPreview()->handleKey(Qt::Key_F6);
    EXPECT_EQ(bar->value(QStringLiteral("refresh")), 0);
}

// The answer No must leave the user's width alone. Yes sets each column to 1000, the hidden ones
// included.
TEST_F(ListFrameTest, ResizingTheColumnsAsksFirst) {
    auto s = open();
    s->flxList()->setColWidth(2, 2500);
    prompts().queueAnswer(MsgResult::No);
    s->ResizeListColumns();
    EXPECT_EQ(promptTexts(), QStringList{"Do you want to resize the columns to a default size?"});
    EXPECT_EQ(prompts().recorded().value(0).title, QStringLiteral("Resize Columns?"));
    EXPECT_EQ(prompts().recorded().value(0).buttons, MsgButtons::YesNo);
    EXPECT_EQ(s->flxList()->colWidth(2), 2500);
    prompts().queueAnswer(MsgResult::Yes);
    s->ResizeListColumns();
    for (int c = 0; c < s->flxList()->cols(); ++c)
        EXPECT_EQ(s->flxList()->colWidth(c), 1000) << c;
}

// On the first record the end message comes alone, although there are edits: asking to discard
// them for a step that cannot be made would lose them for nothing. Where a step is possible the
// question comes first, and No leaves the record, the row and the edit in place.
TEST_F(ListFrameTest, NextAndPreviousSayTheEndBeforeAskingAnything) {
    auto s = open();
    goTo(*s, kDetailsTab);
    s->typeDescription(QStringLiteral("edited"));
    s->Action(QStringLiteral("move_previous"));
    ASSERT_EQ(prompts().recorded().size(), 1);
    EXPECT_EQ(prompts().recorded().first().text, QStringLiteral("You are currently at the first record."));
    EXPECT_EQ(prompts().recorded().first().buttons, MsgButtons::Ok);
    EXPECT_EQ(prompts().recorded().first().icon, MsgIcon::None);
    EXPECT_EQ(prompts().recorded().first().title, QStringLiteral("Tandrel"));

    prompts().clear();
    prompts().queueAnswer(MsgResult::No);
    s->Action(QStringLiteral("move_next"));
    EXPECT_EQ(promptTexts(), QStringList{kDiscard});
    EXPECT_EQ(s->currentKey(), QStringLiteral("A-100"));
    EXPECT_EQ(s->flxList()->row(), 1);

    prompts().clear();
    // One answer is enough for two steps. The first discards the edit, so the second has nothing
    // to ask about.
    prompts().queueAnswer(MsgResult::Yes);
    s->Action(QStringLiteral("move_next"));
    s->Action(QStringLiteral("move_next"));
    EXPECT_EQ(s->currentKey(), QStringLiteral("C-300"));
    EXPECT_EQ(s->flxList()->row(), 3);
    EXPECT_EQ(s->mode(), kModeShown);
    EXPECT_FALSE(s->changed());
    EXPECT_EQ(s->txtDescription->text(), QStringLiteral("Gasket"));
    EXPECT_EQ(s->tabMain()->tab(), kDetailsTab);

    prompts().clear();
    s->typeDescription(QStringLiteral("edited again"));
    s->Action(QStringLiteral("move_next"));
    EXPECT_EQ(promptTexts(), QStringList{QStringLiteral("You are currently at the last record.")});
}

// Follows Save through its outcomes: nothing changed, refused, stored, and a refused new part.
// Only the stored one reads the record back, which raises the count from 1 to 2, and that reload
// must not ask about the edits it has just saved.
TEST_F(ListFrameTest, SavingReadsTheRecordBackAndAFailureKeepsTheEdits) {
    auto s = open();
    goTo(*s, kDetailsTab);
    s->Action(QStringLiteral("save_part"));
    EXPECT_EQ(s->reads.value(QStringLiteral("A-100")), 1) << "nothing changed, nothing saved";

    s->typeDescription(QStringLiteral("Pump seal, large"));
    s->saveOk = false;
    s->Action(QStringLiteral("save_part"));
    EXPECT_TRUE(s->changed());
    EXPECT_EQ(s->mode(), kModeShown);
    EXPECT_EQ(s->txtDescription->text(), QStringLiteral("Pump seal, large"));

    s->saveOk = true;
    s->Action(QStringLiteral("save_part"));
    EXPECT_FALSE(s->changed());
    EXPECT_EQ(s->reads.value(QStringLiteral("A-100")), 2);
    EXPECT_EQ(s->table.first().description, QStringLiteral("Pump seal, large"));
    EXPECT_TRUE(prompts().recorded().isEmpty()) << "the reload after a save asks nothing";

    s->Action(QStringLiteral("new_part"));
    s->txtPartNo->setText(QStringLiteral("Z-900"));
    s->addOk = false;
    s->Action(QStringLiteral("save_part"));
    // A refused new part stays new and changed, and the list gets no row, so the user can correct
    // it and save again.
    EXPECT_EQ(s->mode(), kModeNew);
    EXPECT_TRUE(s->changed());
    EXPECT_EQ(s->flxList()->rows(), 4);
}

// Tries the save-first rule on an edited part and on a new one with nothing typed. Both are
// stopped with the same message before the screen hook runs.
TEST_F(ListFrameTest, ReceivingNeedsSavedDataFirst) {
    auto s = open();
    goTo(*s, kDetailsTab);
    s->typeDescription(QStringLiteral("edited"));
    s->Action(QStringLiteral("receive_parts"));
    EXPECT_EQ(promptTexts(), QStringList{kSaveFirst});
    EXPECT_EQ(prompts().recorded().first().title, QStringLiteral("Save Changes"));
    EXPECT_FALSE(s->calls.contains(QStringLiteral("screen receive_parts")));

    s->Action(QStringLiteral("cancel"));
    s->Action(QStringLiteral("new_part"));
    prompts().clear();
    s->Action(QStringLiteral("receive_parts"));
    EXPECT_EQ(promptTexts(), QStringList{kSaveFirst});

    s->Action(QStringLiteral("cancel"));
    s->flxList()->setRow(2);
    goTo(*s, kDetailsTab);
    // The receipt reads the part again as stored.
    s->onScreenCommand = [&](const QString&) { s->LoadRecord(s->currentKey(), true); };
    s->Action(QStringLiteral("receive_parts"));
    EXPECT_TRUE(s->calls.contains(QStringLiteral("screen receive_parts")));
    EXPECT_EQ(s->reads.value(QStringLiteral("B-200")), 2);
}

// Gives the tab, the stored bypass setting, the answers to queue and the result the database
// returns, followed by the prompts expected and whether the part goes.
struct DeleteCase {
    std::string name;
    int tab;
    const char* bypass;
    QList<MsgResult> answers;
    bool databaseOk;
    QStringList prompts;
    bool deleted;
};

class ListFrameDelete : public ListFrameTest, public ::testing::WithParamInterface<DeleteCase> {};

// Deletes B-200 from the list or from the Details tab. From the list the record has not been
// loaded, so the database hook is told to load it first; on the Details tab it is used as shown.
// AfterDeleted is called in all the cases, with the outcome and the tab, even when the user said
// no.
TEST_P(ListFrameDelete, AsksUnlessBypassedAndLoadsFirstFromTheList) {
    const DeleteCase& c = GetParam();
    ini(QStringLiteral("User Settings"), QStringLiteral("Bypass Confirmation Messages"), QLatin1String(c.bypass));
    auto s = open();
    s->flxList()->setRow(2);
    if (c.tab == kDetailsTab)
        goTo(*s, kDetailsTab);
    s->deleteOk = c.databaseOk;
    for (MsgResult answer : c.answers)
        prompts().queueAnswer(answer);
    s->calls.clear();
    s->Action(QStringLiteral("delete_part"));

    EXPECT_EQ(promptTexts(), c.prompts);
    const bool asked = c.prompts.contains(kDeleteQuestion);
    if (asked) {
        const PromptRecord& r = prompts().recorded().last();
        EXPECT_EQ(r.title, QStringLiteral("Delete Record???"));
        EXPECT_EQ(r.buttons, MsgButtons::YesNo);
        EXPECT_EQ(r.icon, MsgIcon::Question);
    }
    // The database was asked if the part is gone, or if all the prompts were got past and the
    // refusal came from the database itself. An answer of No fits neither.
    const bool reachedDatabase = c.deleted || (c.answers.size() == c.prompts.size() && !c.databaseOk);
    if (reachedDatabase) {
        EXPECT_TRUE(s->calls.contains(c.tab == kListTab ? QStringLiteral("delete B-200 load first")
                                                        : QStringLiteral("delete B-200 as shown")));
    }
    EXPECT_EQ(s->flxList()->rows(), c.deleted ? 3 : 4);
    EXPECT_EQ(s->flxList()->findRow(QStringLiteral("B-200"), 1, 0) > 0, !c.deleted);
    EXPECT_TRUE(s->calls.contains(QStringLiteral("AfterDeleted %1 %2").arg(c.deleted).arg(c.tab)));
    if (c.deleted) {
        EXPECT_EQ(s->mode(), kModeNone);
        EXPECT_EQ(s->currentKey(), QString());
        EXPECT_FALSE(s->changed());
        EXPECT_EQ(s->listHasSelection(), s->enabled(kListTab, "delete"));
    } else if (c.tab == kDetailsTab) {
        // A refused deletion leaves the part shown, and editable.
        EXPECT_EQ(s->mode(), kModeShown);
        EXPECT_EQ(s->currentKey(), QStringLiteral("B-200"));
    }
}

// The bypass setting counts as a number: "1" and "-1" skip the question, while an empty text, "0"
// and "on" do not.
INSTANTIATE_TEST_SUITE_P(
    Cases, ListFrameDelete,
    ::testing::Values(
        DeleteCase{"list_yes", kListTab, "", {MsgResult::Yes}, true, {kDeleteQuestion}, true},
        DeleteCase{"list_no", kListTab, "0", {MsgResult::No}, true, {kDeleteQuestion}, false},
        DeleteCase{"list_bypassed", kListTab, "1", {}, true, {}, true},
        DeleteCase{"list_bypass_not_a_number_asks", kListTab, "on", {MsgResult::Yes}, true, {kDeleteQuestion}, true},
        DeleteCase{"details_yes", kDetailsTab, "", {MsgResult::Yes}, true, {kDeleteQuestion}, true},
        DeleteCase{"details_bypassed", kDetailsTab, "-1", {}, true, {}, true},
        DeleteCase{"details_refused_by_the_database", kDetailsTab, "1", {}, false, {}, false},
        DeleteCase{"list_refused_by_the_database", kListTab, "", {MsgResult::Yes}, false, {kDeleteQuestion}, false}),
    tandrel::test::CaseName{});

// The bypass covers the delete question only. Unsaved edits are still asked about, No stops the
// deletion, and after Yes the part goes without a second question.
TEST_F(ListFrameTest, DeletingWithUnsavedEditsAsksAboutThemFirstEvenWhenBypassed) {
    ini(QStringLiteral("User Settings"), QStringLiteral("Bypass Confirmation Messages"), QStringLiteral("1"));
    auto s = open();
    goTo(*s, kDetailsTab);
    s->typeDescription(QStringLiteral("edited"));
    prompts().queueAnswer(MsgResult::No);
    s->Action(QStringLiteral("delete_part"));
    EXPECT_EQ(promptTexts(), QStringList{kDiscard});
    EXPECT_EQ(s->flxList()->rows(), 4);

    prompts().clear();
    prompts().queueAnswer(MsgResult::Yes);
    s->Action(QStringLiteral("delete_part"));
    EXPECT_EQ(promptTexts(), QStringList{kDiscard});
    EXPECT_EQ(s->flxList()->rows(), 3);
    EXPECT_EQ(s->flxList()->findRow(QStringLiteral("A-100"), 1, 0), -1);
}

// Passing through the Reports tab leaves A-100 on the Details tab while C-300 is selected in the
// list. The deletion follows the record shown, so the row must be looked up by its key; taking the
// selected row would remove the wrong part from the list.
TEST_F(ListFrameTest, DeletingOnTheDetailsTabRemovesTheRowOfThePartShownWhereverTheSelectionIs) {
    ini(QStringLiteral("User Settings"), QStringLiteral("Bypass Confirmation Messages"), QStringLiteral("1"));
    auto s = open();
    goTo(*s, kDetailsTab);
    goTo(*s, kListTab);
    s->flxList()->setRow(3);
    goTo(*s, kReportsTab);
    goTo(*s, kDetailsTab); // through the Reports tab nothing is loaded
    ASSERT_EQ(s->currentKey(), QStringLiteral("A-100"));
    s->Action(QStringLiteral("delete_part"));
    EXPECT_TRUE(s->calls.contains(QStringLiteral("delete A-100 as shown")));
    EXPECT_EQ(s->flxList()->findRow(QStringLiteral("A-100"), 1, 0), -1);
    EXPECT_GT(s->flxList()->findRow(QStringLiteral("C-300"), 1, 0), 0) << "the selected row was another part's";
    EXPECT_EQ(s->flxList()->rows(), 3);
}

TEST_F(ListFrameTest, DeletingOnTheReportsTabDoesNothing) {
    auto s = open();
    goTo(*s, kReportsTab);
    s->Action(QStringLiteral("delete_part"));
    EXPECT_TRUE(prompts().recorded().isEmpty());
    EXPECT_EQ(s->flxList()->rows(), 4);
}

// ---- concurrency and failures ----

TEST_F(ListFrameTest, AKeyOrCommandArrivingWhileACommandRunsIsDropped) {
    // The dialog hook sends a real key press and a direct command while the first command is still
    // running. A refill from either would raise the fetch count above 1. Once the dialog is over
    // the mark has to be cleared, whichever way the command was started.
    for (const bool byKey : {true, false}) {
        auto s = open();
        s->duringDialog = [&] {
            QTest::keyClick(s->flxList(), Qt::Key_F6);
            s->Action(QStringLiteral("refresh_part_list"));
        };
        s->started.clear();
        if (byKey)
            s->keyPreview()->handleKey(Qt::Key_F5);
        else
            s->button(kListTab, QStringLiteral("apply_filter"))->click();
        EXPECT_EQ(s->started, QStringList{QStringLiteral("apply_filter")}) << (byKey ? "by key" : "by click");
        EXPECT_EQ(s->fetches, 1);
        EXPECT_FALSE(s->commandRunning());

        s->duringDialog = nullptr;
        s->keyPreview()->handleKey(Qt::Key_F6);
        EXPECT_EQ(s->fetches, 2) << "the next key runs again";
    }
}

TEST_F(ListFrameTest, AnErrorEndsTheCommandWithItsTextAndTheNormalPointer) {
    auto s = open();
    goTo(*s, kDetailsTab);
    s->onScreenCommand = [](const QString&) {
        // Puts up the waiting pointer and takes it down when the exception leaves the block. The
        // message shows only the description carried by the error, not its number or source.
        WaitCursor busy;
        throw TandrelError(5, QStringLiteral("clsPartsOrd.Add"), QStringLiteral("The receipt could not be stored."));
    };
    s->Action(QStringLiteral("receive_parts"));
    ASSERT_EQ(prompts().recorded().size(), 1);
    EXPECT_EQ(prompts().recorded().first().text, QStringLiteral("The receipt could not be stored."));
    EXPECT_EQ(prompts().recorded().first().title, QStringLiteral("Tandrel"));
    EXPECT_EQ(prompts().recorded().first().icon, MsgIcon::Information);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    EXPECT_FALSE(s->commandRunning());

    // A failing load ends with its text and clears its busy mark: the next
    // load runs.
    prompts().clear();
    s->throwOnRead = true;
    s->Action(QStringLiteral("refresh_part"));
    EXPECT_EQ(promptTexts(), QStringList{QStringLiteral("disk full")});
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    s->throwOnRead = false;
    s->Action(QStringLiteral("refresh_part"));
    // The first read came from opening the tab, the second failed and the third worked, so a count
    // of 3 shows that the failed load left nothing blocking the next one.
    EXPECT_EQ(s->reads.value(QStringLiteral("A-100")), 3);
    EXPECT_EQ(s->mode(), kModeShown);
}

// ---- the permission rule ----

enum class Start { Click, Key, KeyInField, Action };

// The way a command is started and the name that should be asked for. The name is made of the
// form, the toolbar of the tab in front and the button's key.
struct PermissionCase {
    std::string name;
    int tab;
    Start start;
    const char* object;
};

class ListFramePermission : public ListFrameTest, public ::testing::WithParamInterface<PermissionCase> {};

// Deletion is guarded here. However it starts, the frame must ask exactly once and for the delete
// button of the toolbar in front, never for the control that has the focus. Without the grant the
// command ends silently; with it, the delete question appears.
TEST_P(ListFramePermission, AGuardedCommandChecksItsOwnButton) {
    const PermissionCase& c = GetParam();
    ListScreenValues values = PartValues();
    values.guardedCommands = {QStringLiteral("delete_part")};
    for (const bool granted : {false, true}) {
        auto s = open(kParts, values);
        if (c.tab == kDetailsTab)
            goTo(*s, kDetailsTab);
        // Deletion by key or click needs its button enabled, and on the Details tab that is
        // decided by the tick.
        s->stateTimer()->tick();
        // The field with the focus may be granted; that must not count.
        s->granted = {QStringLiteral("frmPartList"), QStringLiteral("frmPartList.txtDescription"),
                      QStringLiteral("frmPartList.flxList")};
        if (granted)
            s->granted << QLatin1String(c.object);
        prompts().clear();
        const ListTab toolbar = ListTab(c.tab);
        switch (c.start) {
        case Start::Click:
            s->button(toolbar, QStringLiteral("delete"))->click();
            break;
        case Start::Key:
            s->keyPreview()->handleKey(Qt::Key_F4);
            break;
        case Start::KeyInField:
            // The cast gives both branches a common type, since the two widgets have only a base
            // class in common.
            QTest::keyClick(c.tab == kDetailsTab ? static_cast<QWidget*>(s->txtDescription) : s->flxList(), Qt::Key_F4);
            break;
        case Start::Action:
            s->Action(QStringLiteral("delete_part"));
            break;
        }
        EXPECT_EQ(s->permissionAsked, QStringList{QLatin1String(c.object)});
        EXPECT_EQ(promptTexts(), granted ? QStringList{kDeleteQuestion} : QStringList())
            << (granted ? "granted" : "not granted");

        // Commands outside the guarded set never ask.
        s->permissionAsked.clear();
        s->Action(QStringLiteral("refresh_part_list"));
        EXPECT_TRUE(s->permissionAsked.isEmpty());
    }
}

// The expected name depends on the tab alone. Click, key, key in a field and direct command all
// lead to the same object.
INSTANTIATE_TEST_SUITE_P(
    Cases, ListFramePermission,
    ::testing::Values(
        PermissionCase{"list_click", kListTab, Start::Click, "frmPartList.tlbListGeneral_delete"},
        PermissionCase{"list_key", kListTab, Start::Key, "frmPartList.tlbListGeneral_delete"},
        PermissionCase{"list_key_in_the_grid", kListTab, Start::KeyInField, "frmPartList.tlbListGeneral_delete"},
        PermissionCase{"list_popup", kListTab, Start::Action, "frmPartList.tlbListGeneral_delete"},
        PermissionCase{"details_click", kDetailsTab, Start::Click, "frmPartList.tlbDetails_delete"},
        PermissionCase{"details_key", kDetailsTab, Start::Key, "frmPartList.tlbDetails_delete"},
        PermissionCase{"details_key_in_a_granted_field", kDetailsTab, Start::KeyInField,
                       "frmPartList.tlbDetails_delete"},
        PermissionCase{"details_enter_in_a_field", kDetailsTab, Start::Action, "frmPartList.tlbDetails_delete"}),
    tandrel::test::CaseName{});

// ---- how it looks ----

TEST_F(ListFrameTest, Screenshots) {
    // The folder can be set through the environment and is otherwise made below the current
    // directory. The test checks that the pictures can be written, not what is on them.
    const QString folder = qEnvironmentVariableIsSet("TANDREL_SCREENSHOT_DIR")
                               ? qEnvironmentVariable("TANDREL_SCREENSHOT_DIR")
                               : QDir::current().filePath(QStringLiteral("screenshots"));
    QDir().mkpath(folder);
    ini(QStringLiteral("Part Screen"), QStringLiteral("Columns"), QStringLiteral("<partno, <description, ^active"));
    ini(QStringLiteral("Part Screen"), QStringLiteral("Column Names"),
        QStringLiteral("<Part No.|<Description|^Active"));
    ini(QStringLiteral("Part List Filter"), QStringLiteral("UseFilter"), QStringLiteral("1"));
    ini(QStringLiteral("Part List Filter"), QStringLiteral("Description"), QStringLiteral("%"));
    auto s = open();
    s->resize(760, 420);
    s->show();
    // The timer is stopped, so the buttons get their proper state from this one tick; processing
    // events afterwards lets the layout and painting finish before the picture is taken.
    s->stateTimer()->tick();
    QApplication::processEvents();
    EXPECT_TRUE(s->grab().save(QDir(folder).filePath(QStringLiteral("listframe-list.png"))));
    goTo(*s, kDetailsTab);
    s->stateTimer()->tick();
    QApplication::processEvents();
    EXPECT_TRUE(s->grab().save(QDir(folder).filePath(QStringLiteral("listframe-details.png"))));
}

// ---- the list options of the open work order list, on the parts screen ----

// The parts list with a numbering column before its keys, row states by the
// Active flag, list-box selection, heading sort, per-user widths and the row
// limit's notice.
ListScreenValues NumberedPartValues() {
    ListScreenValues v = PartValues();
    // The empty first entry makes a column for the row numbers and moves everything one to the
    // right: the key is now column 1, the location column 2, and the user's columns start at 3.
    // The key column has to be set to match, or the commands would take a row number for a part
    // number.
    v.hiddenColumns = QStringLiteral("|<PartNo|<MajorlocID");
    v.keyColumn = 1;
    v.numberRows = true;
    v.headerSort = true;
    v.multiSelect = true;
    v.listAnySelectionButtons = {QStringLiteral("excel")};
    v.manySelectedMessage = QStringLiteral("Select one Part at a time.");
    v.storeColumnWidths = true;
    // Maps the states given by ListRowState to cell colours: state 1 to 0x80000005 and state 2 to
    // 0xFF. Colouring starts at column 1, which leaves the number column plain.
    v.rowStateColors = {{1, 0x80000005}, {2, 0xFF}};
    v.rowStateFirstCol = 1;
    v.rowLimitNotice = true;
    return v;
}

// Adds what the list options need to the test screen: a leading field in each row, a state for
// each row, and a record of the context menus asked for.
class NumberedPartScreen : public TestPartScreen {
public:
    explicit NumberedPartScreen(ListScreenValues values = NumberedPartValues()) : TestPartScreen(std::move(values)) {}
    bool cutByLimit = false;
    QList<QPoint> menusAt;
    // Starts with a text the panel does not use, so a test can tell an empty panel during a fetch
    // from a fetch that did not happen.
    QString rowsPanelDuringFetch = QStringLiteral("(no fetch)");
    using ListScreenFrame::InsertListRow;

protected:
    // The panel is read before any row is built, which catches a count left over from the previous
    // fill. The limit flag is passed on with the rows, as the frame learns from it and not from
    // the number of rows.
    TextCollection FetchListRows(const ListQuery& query) override {
        rowsPanelDuringFetch = sbList()->panelText(QStringLiteral("rows"));
        TextCollection rows;
        // The first field is written over by the row number.
        for (const QString& row : TestPartScreen::FetchListRows(query))
            rows.Add(QStringLiteral("x\t") + row);
        rows.setReachedLimit(cutByLimit);
        return rows;
    }
    // Column 5 is Active with the layout this fixture stores: number, key, location, part,
    // description, active. Another set of user columns would move it.
    int ListRowState(int row) const override { return flxList()->textMatrix(row, 5) == QLatin1String("N") ? 2 : 1; }
    void ListContextMenu(const QPoint& at) override { menusAt << at; }
};

// Stores a layout of three user columns for its tests and supplies helpers that send mouse events
// to the table view inside the grid.
class ListFrameOptions : public ListFrameTest {
protected:
    void SetUp() override {
        // The base must run first: it redirects the settings file that the next lines write to.
        ListFrameTest::SetUp();
        ini(QStringLiteral("Part Screen"), QStringLiteral("Columns"), QStringLiteral("<partno, <description, <active"));
        ini(QStringLiteral("Part Screen"), QStringLiteral("Column Names"),
            QStringLiteral("<Part|<Description|<Active"));
    }
    static std::unique_ptr<NumberedPartScreen> openNumbered() {
        auto s = std::make_unique<NumberedPartScreen>();
        s->Form_Load();
        s->stateTimer()->stop();
        prompts().clear();
        return s;
    }
    static QStringList column(const DataGrid& g, int col) {
        QStringList texts;
        for (int r = 1; r < g.rows(); ++r)
            texts << g.textMatrix(r, col);
        return texts;
    }
    static QTableView* view(DataGrid& g) { return g.findChild<QTableView*>(QString(), Qt::FindDirectChildrenOnly); }
    // Builds the event as Qt would: the button just pressed counts among those held down, the one
    // just released does not.
    static void mouse(QWidget* target, QEvent::Type type, QPoint at, Qt::MouseButton button,
                      Qt::MouseButtons held = {}) {
        QMouseEvent e(type, QPointF(at), target->mapToGlobal(QPointF(at)), button,
                      type == QEvent::MouseButtonRelease ? held : (held | button), {});
        QApplication::sendEvent(target, &e);
    }
    static void pressCell(DataGrid& g, int row, int col, Qt::MouseButton button) {
        QTableView* v = view(g);
        // The heading is not part of the view's model, so grid row 1 is model row 0.
        const QPoint at = v->visualRect(v->model()->index(row - 1, col)).center();
        mouse(v->viewport(), QEvent::MouseButtonPress, at, button);
        mouse(v->viewport(), QEvent::MouseButtonRelease, at, button);
    }
};

// After two clicks on the heading the parts stand in descending order. The keys and the row state
// moved with their rows, while the numbers were written anew and still read 1, 2, 3 from the top.
// Row 1 is now C-300 and carries the colour of an inactive part.
TEST_F(ListFrameOptions, NumbersStatesAndKeysStayRightThroughAHeadingSort) {
    auto s = openNumbered();
    DataGrid* g = s->flxList();
    EXPECT_EQ(g->fixedCols(), 1);
    EXPECT_FALSE(g->colHidden(0)) << "the number column shows";
    EXPECT_TRUE(g->colHidden(1));
    EXPECT_TRUE(g->colHidden(2));
    EXPECT_EQ(column(*g, 0), (QStringList{"1", "2", "3"}));
    EXPECT_EQ(g->cellBackColor(3, 1), 0xFFu) << "C-300 is inactive";
    EXPECT_EQ(g->cellBackColor(3, 0), 0u);
    EXPECT_EQ(g->cellBackColor(1, 3), 0x80000005u);

    // Sorted by the part number heading, twice: descending.
    s->show();
    QHeaderView* header = view(*g)->horizontalHeader();
    // Four pixels into the section is well away from its edge, where a press would resize the
    // column instead of sorting. The window has to be shown first, as the positions come from the
    // laid-out heading.
    const QPoint heading(header->sectionViewportPosition(3) + 4, header->height() / 2);
    for (int i = 0; i < 2; ++i) {
        mouse(header->viewport(), QEvent::MouseButtonPress, heading, Qt::LeftButton);
        mouse(header->viewport(), QEvent::MouseButtonRelease, heading, Qt::LeftButton);
    }
    EXPECT_EQ(column(*g, 1), (QStringList{"C-300", "B-200", "A-100"}));
    EXPECT_EQ(column(*g, 0), (QStringList{"1", "2", "3"})) << "numbered as the rows now stand";
    EXPECT_EQ(g->rowState(1), 2) << "the state went with its row";
    EXPECT_EQ(g->cellBackColor(1, 1), 0xFFu);

    // The record commands take the key column, not the number.
    g->setRow(2);
    s->Action(QStringLiteral("edit_part"));
    EXPECT_EQ(s->reads.value(QStringLiteral("B-200")), 1);
    EXPECT_EQ(s->currentKey(), QStringLiteral("B-200"));
}

// With rows 1 and 3 selected there is no single record, so Edit and Delete go off while Excel,
// which accepts any selection, stays on. Edit sent as a command still gets a message. With row 1
// deselected the commands take row 3, the one left, and with none left listRow gives -1.
TEST_F(ListFrameOptions, SeveralSelectedRowsAreNoRowForTheRecordCommands) {
    auto s = openNumbered();
    DataGrid* g = s->flxList();
    EXPECT_EQ(g->selectionMode(), DataGrid::SelectionMode::ListBox);
    g->setRow(1);
    g->setIsSelected(3, true);
    EXPECT_FALSE(s->enabled(kListTab, "edit"));
    EXPECT_FALSE(s->enabled(kListTab, "delete"));
    EXPECT_TRUE(s->enabled(kListTab, "excel")) << "needs one row or more";
    s->Action(QStringLiteral("edit_part"));
    EXPECT_EQ(promptTexts(), QStringList{"Select one Part at a time."});
    EXPECT_EQ(s->readCount(), 0);
    s->Action(QStringLiteral("delete_part"));
    EXPECT_TRUE(s->calls.filter(QStringLiteral("delete")).isEmpty());

    g->setIsSelected(1, false);
    EXPECT_TRUE(s->enabled(kListTab, "edit")) << "one row again: the one still selected";
    EXPECT_EQ(s->listRow(), 3);
    g->setIsSelected(3, false);
    EXPECT_FALSE(s->enabled(kListTab, "excel"));
    EXPECT_EQ(s->listRow(), -1);
}

// The press over row 1 does nothing because row 2 is the selected one. After a left click has
// selected row 2, the right button over it asks for one menu; the heading and the empty space
// below the rows add no more.
TEST_F(ListFrameOptions, TheRightButtonReachesTheScreenOnlyOverASelectedDataRow) {
    auto s = openNumbered();
    s->resize(700, 400);
    s->show();
    DataGrid* g = s->flxList();
    g->setRow(2);
    pressCell(*g, 1, 3, Qt::RightButton);
    EXPECT_TRUE(s->menusAt.isEmpty()) << "a row beside the selection";
    pressCell(*g, 2, 3, Qt::LeftButton);
    pressCell(*g, 2, 3, Qt::RightButton);
    ASSERT_EQ(s->menusAt.size(), 1);
    EXPECT_EQ(g->selectedRows(), 1);
    QHeaderView* header = view(*g)->horizontalHeader();
    mouse(header->viewport(), QEvent::MouseButtonPress, {header->sectionViewportPosition(3) + 4, 4}, Qt::RightButton);
    // Below the last row.
    mouse(view(*g)->viewport(), QEvent::MouseButtonPress, {20, view(*g)->viewport()->height() - 3}, Qt::RightButton);
    EXPECT_EQ(s->menusAt.size(), 1);
}

// Without a stored width the column is fitted to its contents. Once the user drags an edge, the
// width is stored under the form and grid name and wins over the fit on the next fill.
TEST_F(ListFrameOptions, WidthsArePerUserAndTheContentsDecideWithoutThem) {
    auto s = openNumbered();
    DataGrid* g = s->flxList();
    EXPECT_LT(g->colWidth(0), DataGrid::kDefaultColWidth) << "the numbers fit in less than the default";
    const int fitted = g->colWidth(4);

    // The user widens the description column by its heading's edge.
    s->resize(700, 400);
    s->show();
    QHeaderView* header = view(*g)->horizontalHeader();
    // The last pixel of the description section, where a press takes hold of the edge. The pointer
    // then moves right in four steps of 10 pixels with the left button held, and the button is let
    // go at the last position.
    const int edge = header->sectionViewportPosition(4) + header->sectionSize(4) - 1;
    const int y = header->height() / 2;
    mouse(header->viewport(), QEvent::MouseButtonPress, {edge, y}, Qt::LeftButton);
    for (int dx = 10; dx <= 40; dx += 10)
        mouse(header->viewport(), QEvent::MouseMove, {edge + dx, y}, Qt::NoButton, Qt::LeftButton);
    mouse(header->viewport(), QEvent::MouseButtonRelease, {edge + 40, y}, Qt::LeftButton);
    const QString widened = stored(QStringLiteral("frmPartList-flxList"), QStringLiteral("COL_4"));
    EXPECT_EQ(widened, QString::number(g->colWidth(4)));
    EXPECT_GT(g->colWidth(4), fitted);

    s->Action(QStringLiteral("refresh_part_list"));
    EXPECT_EQ(QString::number(g->colWidth(4)), widened) << "the user's width, not the contents'";
}

TEST_F(ListFrameOptions, AFillStartsWithNoCountAndAnInsertedRowFitsItsHeightNotTheWidths) {
    const QHash<QString, QString> cells{
        {QStringLiteral("PARTNO"), QStringLiteral("Z-1")},
        {QStringLiteral("DESCRIPTION"), QStringLiteral("A much longer description than any other one")}};
    struct Case {
        bool fitRowHeights;
        bool widthKept;
    };
    // With row heights fitted, the inserted row leaves the column at the 4000 set by hand, and its
    // long description has to fit by height. Without that option the insertion fits the columns
    // again and the 4000 is lost.
    for (const Case c : {Case{false, false}, Case{true, true}}) {
        ListScreenValues v = NumberedPartValues();
        v.fitRowHeights = c.fitRowHeights;
        NumberedPartScreen s(v);
        s.Form_Load();
        s.stateTimer()->stop();
        EXPECT_EQ(s.rowsPanelDuringFetch, QString()) << "the last count does not stand during a fill";
        DataGrid* g = s.flxList();
        g->setColWidth(4, 4000);
        s.InsertListRow(cells);
        EXPECT_EQ(g->textMatrix(1, 1), QStringLiteral("Z-1"));
        EXPECT_EQ(g->colWidth(4) == 4000, c.widthKept) << "fit row heights " << c.fitRowHeights;
    }
}

// The table holds exactly three parts and the limit is 3, yet the first fill shows the plain
// count: a full list is not a cut one. Only the flag from the query brings up the notice, and the
// number in it comes from the global limit, which is put back at the end.
TEST_F(ListFrameOptions, TheRowsPanelSaysWhenTheLimitCutTheList) {
    const short saved = gMaxRowCount;
    gMaxRowCount = 3;
    auto s = openNumbered();
    EXPECT_EQ(s->sbList()->panelText(QStringLiteral("rows")), QStringLiteral("3 records"));
    s->cutByLimit = true;
    s->Action(QStringLiteral("refresh_part_list"));
    EXPECT_EQ(s->sbList()->panelText(QStringLiteral("rows")), QStringLiteral("Maximum record count of 3 exceeded."));
    gMaxRowCount = saved;
}

// ---- records of several rows (the part orders, shipments and receipts) ----

ListScreenValues MultiRowPartValues() {
    ListScreenValues v = PartValues();
    // The first option makes Next and Previous step over all the rows of the record on show; the
    // second puts the rows of an added record at the end of the list instead of one row at the
    // top.
    v.skipRecordRows = true;
    v.appendAddedRows = true;
    return v;
}

// Each record fills one row per line; an added record's rows come from the
// "database" by its key, as a list getter asked for one record gives them.
class MultiRowPartScreen : public TestPartScreen {
public:
    // Adds a grid and a field to the first Details page. Both get an object name before use, as
    // the stored widths are filed under the grid's name. The grid has four columns so that the
    // width tests can use columns 0 to 3.
    MultiRowPartScreen() : TestPartScreen(MultiRowPartValues()) {
        lines = new DataGrid(detailsSubPage(0));
        lines->setObjectName(QStringLiteral("flxLines"));
        lines->setCols(4);
        KeepDetailsGridWidths(lines);
        auto* status = new QLineEdit(detailsSubPage(0));
        status->setObjectName(QStringLiteral("txtStatus"));
        txtStatus = status;
        BringDetailsForwardOnFocus(status);
    }
    DataGrid* lines;
    QLineEdit* txtStatus;
    QStringList addedAskedFor;
    void applyWidths() { ApplyDetailsGridWidths(*lines); }
    // Adds store the record but say that its number could not be read.
    bool addUnread = false;
    // Records are only added (SaveAddOnly).
    bool addOnly = false;
    int adds = 0;

protected:
    // In the unread case the part really is stored, but the hook lets the record go and returns
    // false, as if the new key could not be found out. A plain false would mean that nothing was
    // stored and invite a second save.
    bool AddToDatabase() override {
        ++adds;
        if (!addUnread)
            return TestPartScreen::AddToDatabase();
        table.append(Part{txtPartNo->text(), txtDescription->text()});
        LetUnreadAddGo();
        return false;
    }
    // Chooses between the two ways of saving. One never alters a stored record; the other takes an
    // add that was stored but let go as a success.
    bool RunSave() override { return addOnly ? SaveAddOnly() : SaveCountingUnreadAdd(); }
    // Gives two rows for the key, each with the key, the location, the key again and a line text,
    // which matches the two hidden and two default columns.
    TextCollection FetchAddedRows(const QString& key) override {
        addedAskedFor << key;
        TextCollection rows;
        for (const char* line : {"line 1", "line 2"})
            rows.Add(key + QStringLiteral("\tMAIN\t") + key + QLatin1Char('\t') + QLatin1String(line));
        return rows;
    }
};

class ListFrameMultiRow : public ListFrameTest {
protected:
    // A, A, B, B, B, C: three records over six rows.
    static std::unique_ptr<MultiRowPartScreen> openMultiRow(QList<Part> parts) {
        // Builds the screen without using open, since that makes a plain test screen, but keeps
        // its order: table, load, stop the timer, clear the prompts.
        auto s = std::make_unique<MultiRowPartScreen>();
        s->table = std::move(parts);
        s->Form_Load();
        s->stateTimer()->stop();
        prompts().clear();
        return s;
    }
    // In the grid A-100 takes rows 1 and 2, B-200 rows 3 to 5 and C-300 row 6. The row numbers in
    // the tests below refer to this.
    static QList<Part> sixRows() {
        return {{"A-100", "a1"}, {"A-100", "a2"}, {"B-200", "b1"}, {"B-200", "b2"}, {"B-200", "b3"}, {"C-300", "c1"}};
    }
};

// From row 4, in the middle of B-200, Next passes row 5 and lands on row 6. From row 5, Previous
// passes rows 4 and 3 and lands on row 2, the last row of A-100 and not its first. Where only rows
// of the same record remain in that direction, the end message appears and neither the row nor the
// record changes.
TEST_F(ListFrameMultiRow, NextAndPreviousStepOverTheRowsOfTheRecordShown) {
    const QString last = QStringLiteral("You are currently at the last record.");
    const QString first = QStringLiteral("You are currently at the first record.");
    struct Case {
        const char* name;
        QList<Part> parts;
        int fromRow;
        const char* command;
        int toRow; // 0: the end message, and the row stays
        const char* message;
    };
    const QList<Case> cases{
        {"next from a record's first row", sixRows(), 1, "move_next", 3, ""},
        {"next from a record's middle row", sixRows(), 4, "move_next", 6, ""},
        {"next on the last record", sixRows(), 6, "move_next", 0, "last"},
        {"previous lands on the row above the record", sixRows(), 6, "move_previous", 5, ""},
        {"previous from a record's last row", sixRows(), 5, "move_previous", 2, ""},
        {"previous on the first record's second row", sixRows(), 2, "move_previous", 0, "first"},
        {"next on a record followed only by its own rows",
         {{"A-100", "a1"}, {"B-200", "b1"}, {"B-200", "b2"}, {"B-200", "b3"}},
         2,
         "move_next",
         0,
         "last"},
    };
    for (const Case& c : cases) {
        auto s = openMultiRow(c.parts);
        s->flxList()->setRow(c.fromRow);
        goTo(*s, kDetailsTab);
        const QString shown = s->currentKey();
        prompts().clear();
        s->Action(QLatin1String(c.command));
        if (c.toRow == 0) {
            EXPECT_EQ(promptTexts(), QStringList{QLatin1String(c.message) == QLatin1String("last") ? last : first})
                << c.name;
            EXPECT_EQ(s->flxList()->row(), c.fromRow) << c.name;
            EXPECT_EQ(s->currentKey(), shown) << c.name;
        } else {
            EXPECT_TRUE(promptTexts().isEmpty()) << c.name;
            EXPECT_EQ(s->flxList()->row(), c.toRow) << c.name;
            EXPECT_EQ(s->currentKey(), s->listKey(c.toRow)) << c.name;
            EXPECT_EQ(s->mode(), kModeShown) << c.name;
        }
    }
}

// Row 2 is not the last row, so the quick check for the end passes and the discard question is
// asked. Only then does skipping find that row 3 belongs to the same record. As the edits have
// already been given up, the stored record must be shown again.
TEST_F(ListFrameMultiRow, TheEndOfTheRowsIsSaidAfterTheDiscardQuestion) {
    auto s = openMultiRow({{"A-100", "a1"}, {"B-200", "b1"}, {"B-200", "b2"}});
    s->flxList()->setRow(2);
    goTo(*s, kDetailsTab);
    s->typeDescription(QStringLiteral("edited"));
    prompts().clear();
    prompts().queueAnswer(MsgResult::Yes);
    s->Action(QStringLiteral("move_next"));
    EXPECT_EQ(promptTexts(), (QStringList{kDiscard, QStringLiteral("You are currently at the last record.")}))
        << "row 2 is not the last row: only the skipping finds the end";
    // What was discarded is gone from the fields: the record as stored
    // (its last row's description) is shown again.
    EXPECT_EQ(s->txtDescription->text(), QStringLiteral("b2"));
    EXPECT_FALSE(s->changed());
    EXPECT_EQ(s->currentKey(), QStringLiteral("B-200"));
}

TEST_F(ListFrameMultiRow, AnAddedRecordsRowsGoAtTheEndAndTheLastIsSelected) {
    auto s = openMultiRow(sixRows());
    s->Action(QStringLiteral("new_part"));
    s->txtPartNo->setText(QStringLiteral("Z-900"));
    s->typeDescription(QStringLiteral("Bearing"));
    s->Action(QStringLiteral("save_part"));
    DataGrid* g = s->flxList();
    // Seven rows with the heading, plus two for the added part. They come from FetchAddedRows,
    // which is asked once for the new key, and the last of them is selected. The count in the
    // status bar stays at 6, as it is set by a fill.
    ASSERT_EQ(g->rows(), 9);
    EXPECT_EQ(s->addedAskedFor, QStringList{QStringLiteral("Z-900")});
    EXPECT_EQ(g->textMatrix(1, 0), QStringLiteral("A-100")) << "nothing goes on top";
    EXPECT_EQ(g->textMatrix(7, 3), QStringLiteral("line 1"));
    EXPECT_EQ(g->textMatrix(8, 3), QStringLiteral("line 2"));
    EXPECT_EQ(g->row(), 8);
    EXPECT_EQ(s->sbList()->panelText(QStringLiteral("rows")), QStringLiteral("6 records"));
    EXPECT_EQ(s->mode(), kModeShown);
    EXPECT_EQ(s->currentKey(), QStringLiteral("Z-900"));

    // Previous from the new record's rows reaches the record before them.
    s->Action(QStringLiteral("move_previous"));
    EXPECT_EQ(g->row(), 6);
    EXPECT_EQ(s->currentKey(), QStringLiteral("C-300"));
}

TEST_F(ListFrameMultiRow, DetailsGridWidthsAreKeptPerUserUnderTheGridsName) {
    auto s = openMultiRow(sixRows());
    s->lines->setColWidth(2, 2345);
    // Row -1 marks the resize of a column. The width is stored under the grid's name and the
    // column number, here flxLines_2; the second signal names a row and must store nothing.
    emit s->lines->afterUserResize(-1, 2);
    emit s->lines->afterUserResize(1, 3); // a row height: no width written
    EXPECT_EQ(stored(QStringLiteral("Parts Screen"), QStringLiteral("flxLines_2")), QStringLiteral("2345"));
    EXPECT_EQ(stored(QStringLiteral("Parts Screen"), QStringLiteral("flxLines_3")), QString());

    ini(QStringLiteral("Parts Screen"), QStringLiteral("flxLines_0"), QStringLiteral("1500"));
    ini(QStringLiteral("Parts Screen"), QStringLiteral("flxLines_1"), QStringLiteral("wide"));
    s->lines->setColWidth(1, 700);
    // Changed after the stored width was written, so that applying the widths has something to
    // undo: the column goes back from 800 to 2345.
    s->lines->setColWidth(2, 800);
    s->applyWidths();
    EXPECT_EQ(s->lines->colWidth(0), 1500);
    EXPECT_EQ(s->lines->colWidth(1), 700) << "a width that is no number leaves the column";
    EXPECT_EQ(s->lines->colWidth(2), 2345);
}

TEST_F(ListFrameMultiRow, ADetailsFieldTakingTheFocusBringsTheDetailsTabForward) {
    auto s = openMultiRow(sixRows());
    // The focus as tabbing brings it to a field of a page not in front.
    auto focusIn = [&s] {
        // The event is sent straight to the field, because a field on a page that is not in front
        // could not take the real focus in a hidden window.
        QFocusEvent in(QEvent::FocusIn, Qt::TabFocusReason);
        QApplication::sendEvent(s->txtStatus, &in);
    };
    s->flxList()->setRow(3);
    goTo(*s, kReportsTab);
    focusIn();
    EXPECT_EQ(s->tabMain()->tab(), kDetailsTab);
    EXPECT_EQ(s->currentKey(), QString()) << "from the Reports tab nothing is loaded";

    // From the list tab the tab rule loads the selected record on the way.
    goTo(*s, kListTab);
    focusIn();
    EXPECT_EQ(s->tabMain()->tab(), kDetailsTab);
    EXPECT_EQ(s->currentKey(), QStringLiteral("B-200"));

    // With the Details tab in front, nothing happens.
    focusIn();
    EXPECT_EQ(s->tabMain()->tab(), kDetailsTab);
    EXPECT_TRUE(prompts().recorded().isEmpty());
}

// The part is stored but its key is unknown, so it cannot be shown. The screen goes back to an
// empty state on the list tab and fetches again, which brings the new row in: seven parts and the
// heading make 8. A second Save finds no record and must not add the part twice.
TEST_F(ListFrameMultiRow, AnAddStoredWithoutItsNumberIsLetGoAndCountsAsSaved) {
    auto s = openMultiRow(sixRows());
    s->addUnread = true;
    s->Action(QStringLiteral("new_part"));
    s->txtPartNo->setText(QStringLiteral("Z-900"));
    s->typeDescription(QStringLiteral("Bearing"));
    const int fetches = s->fetches;
    s->Action(QStringLiteral("save_part"));
    EXPECT_EQ(s->adds, 1);
    EXPECT_EQ(s->mode(), kModeNone);
    EXPECT_FALSE(s->changed()) << "nothing is left to save";
    EXPECT_TRUE(s->txtPartNo->text().isEmpty());
    EXPECT_EQ(s->tabMain()->tab(), kListTab);
    EXPECT_EQ(s->fetches, fetches + 1) << "the list is read again";
    EXPECT_EQ(s->flxList()->rows(), 8);
    EXPECT_TRUE(prompts().recorded().isEmpty());
    s->Action(QStringLiteral("save_part"));
    EXPECT_EQ(s->adds, 1) << "not stored twice";
}

// For a stored record Save gives up the edit without writing it, and no add is attempted. A new
// record is sent even with nothing typed, unlike the usual rule that unchanged data is not saved;
// after the refusal it stays new and is marked as changed.
TEST_F(ListFrameMultiRow, AnAddOnlyScreenNeverChangesAStoredRecordAndAlwaysSendsANewOne) {
    auto s = openMultiRow(sixRows());
    s->addOnly = true;
    s->flxList()->setRow(3);
    ASSERT_TRUE(s->tabMain()->setTab(kDetailsTab));
    ASSERT_EQ(s->currentKey(), QStringLiteral("B-200"));
    s->typeDescription(QStringLiteral("changed"));
    ASSERT_TRUE(s->changed());
    s->Action(QStringLiteral("save_part"));
    EXPECT_FALSE(s->changed());
    // Index 2 is the first of the three B-200 entries, still with its original text.
    EXPECT_EQ(s->table.value(2).description, QStringLiteral("b1")) << "a stored record stays as it was";
    EXPECT_EQ(s->adds, 0);

    // A new record nothing was typed into is sent for the database to refuse.
    s->addOk = false;
    s->Action(QStringLiteral("new_part"));
    ASSERT_FALSE(s->changed());
    s->Action(QStringLiteral("save_part"));
    EXPECT_EQ(s->adds, 1);
    EXPECT_EQ(s->mode(), kModeNew);
    EXPECT_TRUE(s->changed()) << "still to be saved";
}

} // namespace
