// The maintenance frame, driven through a code list window whose entries
// live in the test: the opening state, the search and its row limit, the
// row steps, adding, changing, deleting, cancelling and closing, the keys,
// and the permission object a command checks however it was started. The
// database only answers the permission checks.

#include "TestDatabase.h"

#include "common/clsTandrel.h"
#include "common/Globals.h"
#include "common/modIni.h"
#include "common/modOdbc.h"
#include "common/PromptService.h"
#include "common/widgets/CodeCombo.h"
#include "common/widgets/DataGrid.h"
#include "common/widgets/KeyPreview.h"
#include "common/widgets/MaintenanceFrame.h"
#include "common/widgets/VirtualList.h"

#include <gtest/gtest.h>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMap>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <optional>

using namespace tandrel;
using tandrel::test::TestDatabase;

namespace {

// All tests share this one database object, so a test that changes rows in it has to put them
// back; the permission tests end with such an UPDATE.
TestDatabase& db() { return TestDatabase::instance(); }
// Also shared by all tests. SetUp clears it, answers are queued before the command that asks, and
// recorded() then holds the prompts in the order they came up.
PromptService& prompts() { return PromptService::instance(); }

// Tests build entries by position, as in {"OLD", "Retired system", "N"}, so the order of the
// members matters. The token works as a version number: a save passes only while the record's
// token equals the stored one.
struct Entry {
    QString code;
    QString description;
    QString active = QStringLiteral("Y");
    int token = 1;
};

// The entries the window reads and writes, with what the "database" refuses.
struct Store {
    // The order here is the order a search lists the entries in. Adding or removing an entry can
    // move the others, so a pointer from find() must not be kept across such a change.
    QList<Entry> entries;
    QStringList searches;          // "code|description|active" of each call
    bool refuseAdd = false;
    bool refuseSave = false;
    bool refuseDelete = false;
    // Compared with the record's code exactly, upper and lower case included, unlike the lookup in
    // find().
    QString failLoadOf;            // the code whose load fails

    // Gives the first entry with this code, ignoring case, or null if there is none. The pointer
    // leads into the list itself, so tests can change an entry through it as another user would.
    Entry* find(const QString& code) {
        for (Entry& e : entries)
            if (e.code.compare(code, Qt::CaseInsensitive) == 0)
                return &e;
        return nullptr;
    }
};

// A code list window of the frame, as a utility code window would be.
class frmRefTest : public MaintenanceFrame {
public:
    // The store is kept by reference and has to outlive the window; the fixture makes sure of it
    // by deleting the window in TearDown, while its store member still exists.
    explicit frmRefTest(Store& store, MaintenanceValues v = values())
        : MaintenanceFrame(QStringLiteral("frmRefTest"), std::move(v)), store_(store) {}

    // The common starting values. A test takes a copy, changes the one or two fields it is about
    // and opens a new window with them, so an option left alone means the same in every test.
    static MaintenanceValues values() {
        MaintenanceValues v;
        v.caption = QStringLiteral("Utility Code");
        v.iconKey = QStringLiteral("utilitycode");
        v.gridFormat = QStringLiteral("<Code.      |<Description ");
        v.notFoundText = QStringLiteral("No Utility Code was found which matches the existing criteria.");
        v.codeMaxLength = 10;
        v.descMaxLength = 50;
        return v;
    }
    // Stands for the record object: an empty optional means that none exists. It is public so that
    // a test can check it was released after a failed load.
    std::optional<Entry> record;
    using MaintenanceFrame::ClickStep;
    using MaintenanceFrame::setChanged;

protected:
    // Starts with the defaults of Entry, active "Y" and token 1.
    void NewRecordObject() override { record = Entry{}; }
    bool HasRecordObject() const override { return record.has_value(); }
    void ReleaseRecordObject() override { record.reset(); }
    // Row 0 of the grid is the header, so entries start at row 1, and column 0 holds the code. The
    // record must exist already, as it is written to without a check.
    void SetRecordKey(int row) override { record->code = grid()->textMatrix(row, 0); }
    // Copies the whole stored entry, token included, over the record. That copied token is what
    // SaveRecordObject later compares. A code the store does not have still counts as loaded and
    // leaves the record with just its key and defaults.
    bool LoadRecordObject() override {
        if (record->code == store_.failLoadOf)
            return false;
        if (const Entry* stored = store_.find(record->code))
            *record = *stored;
        return true;
    }
    // A code that differs from a stored one only in case is refused too, because find() ignores
    // case. The message is raised here, as the record object's own, and the frame learns of the
    // refusal through the false result.
    bool AddRecordObject() override {
        if (store_.refuseAdd || store_.find(record->code)) {
            MsgBox(QStringLiteral("The code is taken."), MsgButtons::Ok, MsgIcon::Information,
                   QStringLiteral("Database Message"));
            return false;
        }
        store_.entries.append(*record);
        return true;
    }
    // Refuses when the stored token has moved on since the record was loaded. Example: the record
    // holds token 2, the stored entry was raised by 5 to 7, and 2 != 7 gives the message and
    // leaves the store untouched.
    bool SaveRecordObject() override {
        Entry* stored = store_.find(record->code);
        if (store_.refuseSave || !stored || stored->token != record->token) {
            MsgBox(QStringLiteral("The entry was changed by another user."), MsgButtons::Ok, MsgIcon::Information,
                   QStringLiteral("Database Message"));
            return false;
        }
        *stored = *record;
        // The copy above gave the stored entry the record's token; raising it here and handing it
        // back keeps the two equal. With token 1 both become 2, so the same record can be saved
        // again without another load.
        record->token = ++stored->token;
        return true;
    }
    // A refusal is silent here, unlike in adding and saving, so a test of it sees just the frame's
    // own question among the prompts.
    bool DeleteRecordObject() override {
        if (store_.refuseDelete)
            return false;
        store_.entries.removeIf([&](const Entry& e) { return e.code == record->code; });
        return true;
    }
    // Without a record these three return empty strings, which is what the details show as "||".
    QString recordCode() const override { return record ? record->code : QString(); }
    QString recordDescription() const override { return record ? record->description : QString(); }
    QString recordActive() const override { return record ? record->active : QString(); }
    // Takes over the typed values but not the token, which stays as it was loaded so that a later
    // save can still notice a change made by someone else. Needs an existing record.
    void setRecordFields(const QString& code, const QString& description, const QString& active) override {
        record->code = code;
        record->description = description;
        record->active = active;
    }
    // Plays the database query. Each call is logged before anything is filtered, so a test can
    // check the patterns even where the result ignores them: the description and the further
    // criteria are logged but do not narrow the list.
    TextCollection SearchList(const QString& code, const QString& description, const QString& active) override {
        QString search = code + QLatin1Char('|') + description + QLatin1Char('|') + active;
        // criterion() returns null past the last one, which ends the loop. A criterion with no
        // choice still adds its bar, so two criteria of which only the first is chosen log as
        // "%|%|Y|WATER|".
        for (int i = 0; criterion(i); ++i)
            search += QLatin1Char('|') + criterion(i)->value();
        store_.searches << search;
        TextCollection found;
        // Takes off the closing "%" of the pattern: "NONE%" becomes "NONE", and a bare "%" becomes
        // an empty prefix that every code starts with.
        const QString codePrefix = code.chopped(1);
        for (const Entry& e : std::as_const(store_.entries)) {
            // "Y" leaves out inactive entries, while another value lists active and inactive ones
            // together.
            if (!e.code.startsWith(codePrefix, Qt::CaseInsensitive) || (active == QLatin1String("Y") && e.active != active))
                continue;
            // Checked before adding, so the list holds at most the limit: with 3 the loop stops
            // when a fourth match comes up. Zero and negative limits mean no limit.
            if (gMaxRowCount > 0 && found.Count() >= gMaxRowCount)
                break;
            // The tab separates the two grid columns. The code is the key as well, which lets a
            // test ask results() for it with Contains() or Key().
            found.Add(e.code + QLatin1Char('\t') + e.description, e.code);
        }
        return found;
    }

private:
    Store& store_;
};

// Opens a fresh window over five entries for each test and offers the steps of a user as helpers.
// The window is held by a QPointer because some tests close it: the pointer then turns null, and
// tick() and TearDown cope with that.
class Frame : public ::testing::Test {
protected:
    // GoogleTest calls this once for each suite, and the fixtures derived from this one inherit
    // it. The static flag limits the registration to one run per process.
    static void SetUpTestSuite() {
        static bool loaded = false;
        // exchange() sets the flag and returns its old value, so the first call goes on and later
        // ones leave.
        if (std::exchange(loaded, true))
            return;
        // The commands are allowed; a focused field's object too, so that a
        // command that checked the field instead of its button would pass.
        db().exec(QStringLiteral(R"sql(
            SELECT tr_register_permission_objects(ARRAY['frmRefTest', 'frmRefTest.cmdNew', 'frmRefTest.cmdApply',
                'frmRefTest.cmdDelete', 'frmRefTest.cmdSearch', 'frmRefTest.fldDesc', 'frmRefTest.fldSelCode']);
        )sql"));
    }
    void SetUp() override {
        db().useForOdbc();
        // The same group whose rows in apppermission the tests switch off and on.
        OdbcConnectionInfo.AppGroupID = 1;
        gFacade = std::make_unique<clsTandrel>();
        // Well above the five entries, so the notice about the row limit stays away unless a test
        // lowers this.
        gMaxRowCount = 100;
        prompts().clear();
        // OLD is the one inactive entry and sits fourth. A search for active entries therefore
        // gives four rows: BOIL 1, ELEC 2, GAS 3, WATER 4. The row numbers in the tests count on
        // this.
        store.entries = {{"BOIL", "Boiler plant"}, {"ELEC", "Electrical"}, {"GAS", "Medical gas"},
                         {"OLD", "Retired system", "N"}, {"WATER", "Domestic water"}};
        window = new frmRefTest(store);
        window->Form_Load();
        tick();
    }
    // Deleting is harmless when the window has closed itself, since the QPointer is null by then.
    // The row limit is a global, so it is put back for whatever runs next.
    void TearDown() override {
        delete window.data();
        gMaxRowCount = 0;
    }

    // The frame brings its controls up to date from a timer. Ticking it by hand makes the tests
    // independent of real time; a test that skips the tick looks at the state before the update. A
    // key or a command may have closed the window, hence the check.
    void tick() {
        if (window)
            window->stateTimer()->tick();
    }
    // Sets just the code box, to empty by default. The description box, the active check box and
    // the criteria keep what the test put there.
    void search(const QString& code = {}) {
        window->searchCode()->setText(code);
        window->Search();
        tick();
    }
    // The user picks a row: the grid moves and reports the click.
    void pick(int row) {
        // The row has to be set first, as ClickStep takes no row and works from where the grid
        // stands.
        window->grid()->setRow(row);
        window->ClickStep();
        tick();
    }
    // Sends a key press straight to the widget, without needing the focus or a visible window.
    // Where a widget hands its focus to an inner one, the key goes to that inner one, as a real
    // key would. The event is handled before sendEvent returns, so the tick sees its result.
    void press(QWidget* target, int key) {
        QKeyEvent event(QEvent::KeyPress, key, Qt::NoModifier);
        QApplication::sendEvent(target->focusProxy() ? target->focusProxy() : target, &event);
        tick();
    }
    // Code, description and status joined with bars, as in "GAS|Medical gas|Active". Empty details
    // give "||".
    QString shown() const {
        return window->codeField()->text() + QLatin1Char('|') + window->descField()->text() + QLatin1Char('|') +
               window->statusText();
    }
    // The controls as the user sees them: + on, - off, ro read-only.
    QString controls() const {
        // Enabled and read-only are told apart: a field marked "+ro" is enabled but cannot be
        // typed in, which is how the frame locks its details.
        auto on = [](const QWidget* w) { return w->isEnabled() ? QStringLiteral("+") : QStringLiteral("-"); };
        // The first arg() call brings nine values and fills %1 to %9; the second takes the three
        // places left, %10 to %12. The order of the values must follow the order of the places.
        return QStringLiteral("code%1%2 desc%3%4 status%5%6 new%7 apply%8 delete%9 cancel%10 search%11 grid%12")
            .arg(on(window->codeField()), window->codeField()->isReadOnly() ? QStringLiteral("ro") : QString(),
                 on(window->descField()), window->descField()->isReadOnly() ? QStringLiteral("ro") : QString(),
                 on(window->statusList()), window->statusList()->locked() ? QStringLiteral("ro") : QString(),
                 on(window->newButton()), on(window->applyButton()), on(window->deleteButton()))
            .arg(on(window->cancelButton()), on(window->searchButton()), on(window->grid()));
    }
    // The prompts since the last clear, each as "title: text". Comparing the whole list also
    // proves that no further prompt came up.
    QStringList texts() const {
        QStringList out;
        for (const PromptRecord& r : prompts().recorded())
            out << r.title + QStringLiteral(": ") + r.text;
        return out;
    }
    // Starts at 1 to pass over the header row, so an empty list gives no codes.
    QStringList gridCodes() const {
        QStringList codes;
        for (int r = 1; r < window->grid()->rows(); ++r)
            codes << window->grid()->textMatrix(r, 0);
        return codes;
    }

    Store store;
    QPointer<frmRefTest> window;
};

// The states as controls() writes them. Here nothing is selected: the details are locked, and
// there is nothing to save or delete.
const char* const kFresh = "code+ro desc+ro status+ro new+ apply- delete- cancel+ search+ grid+";
// An entry is shown: its code stays locked, as it is the key, while description and status can be
// edited.
const char* const kShown = "code+ro desc+ status+ new+ apply- delete+ cancel+ search+ grid+";
// With edits pending, New, Delete and Search are off, so none of them can drop the edits. The grid
// stays on, and picking another row asks first.
const char* const kShownChanged = "code+ro desc+ status+ new- apply+ delete- cancel+ search- grid+";
// A new entry is the one case where the code can be typed. The list is off until the entry is
// saved or cancelled.
const char* const kAdding = "code+ desc+ status+ new- apply- delete- cancel+ search- grid-";
// Differs from the state before in Apply alone, which comes on with the first change.
const char* const kAddingTyped = "code+ desc+ status+ new- apply+ delete- cancel+ search- grid-";

// The one row counted is the header, so the list itself is empty, and the window shows this
// without having searched.
TEST_F(Frame, AFreshWindowHasAnEmptyListAndLockedDetails) {
    EXPECT_EQ(window->grid()->rows(), 1);
    EXPECT_EQ(window->grid()->textMatrix(0, 1), QStringLiteral("Description"));
    EXPECT_EQ(window->mode(), MaintenanceFrame::NoneSelected);
    EXPECT_EQ(controls(), QLatin1String(kFresh));
    EXPECT_TRUE(window->showActive()->isChecked());
    EXPECT_EQ(window->statusList()->listCount(), 2);
    EXPECT_EQ(window->codeField()->maxLength(), 10);
    EXPECT_EQ(window->descField()->maxLength(), 50);
    EXPECT_EQ(window->stateTimer()->timer()->interval(), 250);
}

TEST_F(Frame, TheFieldsTakeOnlyWhatACodeListAllows) {
    window->New();
    struct Case {
        const char* field;
        QLineEdit* edit;
        const char* typed;
        const char* kept;
    };
    // Each field drops the characters it does not allow and keeps the rest. The code also turns to
    // upper case: "ab-1 x" loses the hyphen and the space and becomes "AB1X". The search boxes let
    // "*" through, and the description drops quotes, colons and semicolons but keeps the brackets.
    const Case cases[] = {
        {"code", window->codeField(), "ab-1 x", "AB1X"},
        {"search code", window->searchCode(), "b*l;", "B*L"},
        {"search description", window->searchDesc(), "Hot water* 'x'", "Hot water* x"},
        {"description", window->descField(), "O'Neil: \"A\"; (2)", "ONeil A (2)"},
    };
    for (const Case& c : cases) {
        // Unlocks the field whatever state the window has put it in, so the result depends on its
        // character rule alone.
        c.edit->setEnabled(true);
        c.edit->setReadOnly(false);
        c.edit->clear();
        c.edit->setFocus();
        // Entered key by key, as a user would, so every character meets the rule by itself.
        QTest::keyClicks(c.edit, QString::fromUtf8(c.typed));
        EXPECT_EQ(c.edit->text(), QString::fromUtf8(c.kept)) << c.field;
    }
}

// The spaces around "  water " go both from the pattern, which becomes "water%", and from the box
// itself. A box holding just spaces counts as empty and sends "%".
TEST_F(Frame, SearchSendsPrefixPatternsTrimsTheBoxesAndShowsTheFirstRow) {
    window->searchDesc()->setText(QStringLiteral("  water "));
    search(QStringLiteral("  "));
    EXPECT_EQ(store.searches, QStringList{QStringLiteral("%|water%|Y")});
    EXPECT_EQ(window->searchDesc()->text(), QStringLiteral("water"));
    EXPECT_EQ(gridCodes(), (QStringList{"BOIL", "ELEC", "GAS", "WATER"})) << "the inactive entry is left out";
    EXPECT_EQ(shown(), QStringLiteral("BOIL|Boiler plant|Active"));
    EXPECT_EQ(window->mode(), MaintenanceFrame::Shown);
    EXPECT_EQ(controls(), QLatin1String(kShown));
    EXPECT_TRUE(prompts().recorded().isEmpty());

    window->showActive()->setChecked(false);
    // The description box still holds "water" from before, so its pattern is unchanged and only
    // the last part turns to "N". OLD is now listed as the fifth entry.
    search();
    EXPECT_EQ(store.searches.last(), QStringLiteral("%|water%|N"));
    EXPECT_EQ(gridCodes().size(), 5);
}

// The notice depends on the number of rows reaching the limit, not on rows being cut off. Five
// entries match: limit 5 gives the notice although the list is complete, 3 gives it with three
// rows, 6 does not, and 0 and -1 stand for no limit.
TEST_F(Frame, TheRowLimitIsNamedWhenTheListReachesIt) {
    struct Case {
        short limit;
        bool notice;
    };
    for (const Case c : {Case{5, true}, Case{3, true}, Case{6, false}, Case{0, false}, Case{-1, false}}) {
        gMaxRowCount = c.limit;
        prompts().clear();
        // Brings OLD into the search, so that five entries match instead of four.
        window->showActive()->setChecked(false);
        search();
        const QStringList expected =
            c.notice ? QStringList{QStringLiteral("Tandrel: Maximum record count of ") + QString::number(c.limit) +
                                   QStringLiteral(" exceeded.  Please refine your search criteria to see additional records")}
                     : QStringList{};
        EXPECT_EQ(texts(), expected) << "limit " << c.limit;
        if (c.notice) {
            EXPECT_EQ(prompts().recorded().at(0).icon, MsgIcon::Information);
        }
    }
}

TEST_F(Frame, ASearchThatFindsNothingSaysSoAndShowsNothing) {
    search(QStringLiteral("NONE"));
    EXPECT_EQ(texts(), QStringList{QStringLiteral("Tandrel: No Utility Code was found which matches the existing criteria.")});
    // This message carries no icon, while the notice about the row limit is marked as information.
    EXPECT_EQ(prompts().recorded().at(0).icon, MsgIcon::None);
    EXPECT_EQ(window->grid()->rows(), 1);
    EXPECT_EQ(window->mode(), MaintenanceFrame::NoneSelected);
    EXPECT_EQ(shown(), QStringLiteral("||"));
}

// Moving the grid's row and loading the entry are separate steps in the frame. The test moves the
// row in both ways and watches the details, which change only when the entry is loaded.
TEST_F(Frame, OnlyAClickOrAnUpDownKeyLoadsARow) {
    search();
    pick(0);
    EXPECT_EQ(shown(), QStringLiteral("BOIL|Boiler plant|Active")) << "the header row loads nothing";
    pick(3);
    EXPECT_EQ(shown(), QStringLiteral("GAS|Medical gas|Active"));
    // Ctrl+End and Home move the grid's row without loading; Up then loads.
    window->grid()->setFocus();
    // The keys have to reach the widget that handles them, which is an inner one if the grid
    // passes its focus on.
    QWidget* view = window->grid()->focusProxy() ? window->grid()->focusProxy() : window->grid();
    QTest::keyClick(view, Qt::Key_End, Qt::ControlModifier);
    // Row 4 is WATER, the last of the four active entries, yet the details still show GAS from row
    // 3.
    EXPECT_EQ(window->grid()->row(), 4);
    EXPECT_EQ(shown(), QStringLiteral("GAS|Medical gas|Active"));
    QTest::keyClick(view, Qt::Key_Up);
    EXPECT_EQ(shown(), QStringLiteral("GAS|Medical gas|Active")) << "Up from row 4 lands on row 3, already shown";
    // From row 3 to row 2, which is not the entry shown, so this time the step loads.
    QTest::keyClick(view, Qt::Key_Up);
    EXPECT_EQ(shown(), QStringLiteral("ELEC|Electrical|Active"));
}

TEST_F(Frame, AnotherRowWithUnsavedEditsAsksAndNoKeepsTheEdits) {
    search();
    window->descField()->setText(QStringLiteral("Boilers and steam"));
    tick();
    EXPECT_EQ(controls(), QLatin1String(kShownChanged));
    // Queued beforehand because the question comes up inside pick() and takes its answer from the
    // queue.
    prompts().queueAnswer(MsgResult::No);
    pick(2);
    EXPECT_EQ(texts(), QStringList{QStringLiteral("Save Changes?: The current data has been modified.  Do you wish to "
                                                  "continue without saving your changes?")});
    EXPECT_EQ(prompts().recorded().at(0).buttons, MsgButtons::YesNo);
    // pick() had already moved the grid to row 2. After No the frame has to move it back, or the
    // highlighted row and the details would belong to different entries.
    EXPECT_EQ(window->grid()->row(), 1);
    EXPECT_EQ(shown(), QStringLiteral("BOIL|Boilers and steam|Active"));
    EXPECT_TRUE(window->changed());

    prompts().queueAnswer(MsgResult::Yes);
    pick(2);
    EXPECT_EQ(shown(), QStringLiteral("ELEC|Electrical|Active"));
    EXPECT_FALSE(window->changed());
    // Going on without saving drops the edit; nothing of it may reach the store.
    EXPECT_EQ(store.find(QStringLiteral("BOIL"))->description, QStringLiteral("Boiler plant"));
}

// Follows one entry through a save, a save refused because of its token, and a Cancel that makes
// saving possible again.
TEST_F(Frame, ApplyStoresAChangeInPlaceAndARefusalKeepsIt) {
    search();
    pick(2);
    window->descField()->setText(QStringLiteral("Electrical power"));
    window->Apply();
    tick();
    EXPECT_EQ(store.find(QStringLiteral("ELEC"))->description, QStringLiteral("Electrical power"));
    // The grid's row is rewritten where it stands. The list is not searched again, so the row
    // count stays at four.
    EXPECT_EQ(window->grid()->textMatrix(2, 1), QStringLiteral("Electrical power"));
    EXPECT_EQ(gridCodes().size(), 4);
    EXPECT_EQ(controls(), QLatin1String(kShown));

    // Someone else changed it meanwhile: the token no longer matches.
    store.find(QStringLiteral("ELEC"))->token += 5;
    // The first save left both tokens at 2 and the line above made the stored one 7, so the next
    // Apply is refused.
    window->descField()->setText(QStringLiteral("Power"));
    window->Apply();
    tick();
    EXPECT_EQ(texts(), QStringList{QStringLiteral("Database Message: The entry was changed by another user.")});
    // After a refusal the edit must still count as unsaved, otherwise Apply would go off and the
    // typed text could not be saved or asked about.
    EXPECT_TRUE(window->changed());
    EXPECT_EQ(controls(), QLatin1String(kShownChanged));
    // Cancel reads the entry again, with its current values and token.
    window->Cancel();
    tick();
    // Cancel closes the window when nothing is pending. With an edit pending it only reloads, so
    // the window must still be there.
    EXPECT_TRUE(window);
    EXPECT_EQ(shown(), QStringLiteral("ELEC|Electrical power|Active"));
    EXPECT_FALSE(window->changed());
    // The reload brought token 7 into the record, so the same change that was refused before now
    // goes through.
    window->descField()->setText(QStringLiteral("Power"));
    window->Apply();
    EXPECT_EQ(store.find(QStringLiteral("ELEC"))->description, QStringLiteral("Power"));
}

// Adds with keys alone: F5 starts a new entry and F3 saves it. The first try uses a code that
// exists and the second a free one, without typing the description again in between.
TEST_F(Frame, ANewEntryGoesFirstAndARefusedOneStaysTyped) {
    search();
    press(window->grid(), Qt::Key_F5);
    EXPECT_EQ(window->mode(), MaintenanceFrame::Adding);
    EXPECT_EQ(controls(), QLatin1String(kAdding)) << "Save is not on before anything is typed";
    EXPECT_EQ(window->statusText(), QStringLiteral("Active"));
    window->codeField()->setText(QStringLiteral("GAS"));
    window->descField()->setText(QStringLiteral("Gas again"));
    tick();
    EXPECT_EQ(controls(), QLatin1String(kAddingTyped));
    press(window->descField(), Qt::Key_F3);
    EXPECT_EQ(texts(), QStringList{QStringLiteral("Database Message: The code is taken.")});
    EXPECT_EQ(window->mode(), MaintenanceFrame::Adding);
    EXPECT_EQ(shown(), QStringLiteral("GAS|Gas again|Active"));

    window->codeField()->setText(QStringLiteral("STEAM"));
    press(window->descField(), Qt::Key_F3);
    EXPECT_EQ(window->mode(), MaintenanceFrame::Shown);
    // The store appends STEAM at its end, but the window puts it in row 1, above the entries of
    // the last search. A new search would list it in the store's order.
    EXPECT_EQ(gridCodes(), (QStringList{"STEAM", "BOIL", "ELEC", "GAS", "WATER"}));
    // The results collection counts from 1 and has to keep step with the grid's rows, so the new
    // code must be first in both.
    EXPECT_EQ(window->results().Key(1), QStringLiteral("STEAM"));
    EXPECT_EQ(window->grid()->row(), 1);
    EXPECT_EQ(controls(), QLatin1String(kShown));
    // The row of the new entry is the one shown: picking it loads nothing.
    store.find(QStringLiteral("STEAM"))->description = QStringLiteral("changed elsewhere");
    // The store now holds another description, so a load would show it. The typed one staying
    // proves that the frame knows row 1 as the row already shown.
    pick(1);
    EXPECT_EQ(shown(), QStringLiteral("STEAM|Gas again|Active"));
}

TEST_F(Frame, CancelDropsANewEntryAndTheRowShownBeforeLoadsAgain) {
    search();
    window->New();
    window->codeField()->setText(QStringLiteral("X"));
    // No tick after the typing: Cancel has to see that a new entry is open without help from the
    // timer.
    window->Cancel();
    tick();
    EXPECT_EQ(window->mode(), MaintenanceFrame::NoneSelected);
    EXPECT_EQ(shown(), QStringLiteral("||"));
    EXPECT_EQ(controls(), QLatin1String(kFresh));
    // BOIL was the row shown before New. Had the frame kept it as the current row, this pick would
    // count as already shown and the details would stay empty.
    pick(1);
    EXPECT_EQ(shown(), QStringLiteral("BOIL|Boiler plant|Active"));
}

// The options of a window whose second search box is a list to choose
// from (a class code list), and whose Cancel of a new entry keeps what was
// typed, locked.
TEST_F(Frame, ASearchListTakesThePlaceOfTheDescriptionBoxAndCancelMayKeepANewEntry) {
    MaintenanceValues v = frmRefTest::values();
    v.searchListName = QStringLiteral("cmbSelGroup");
    v.cancelNewKeepsTyping = true;
    // The window from SetUp has to go first, since the options are handed over when a window is
    // built.
    delete window.data();
    window = new frmRefTest(store, v);
    window->Form_Load();
    tick();
    EXPECT_EQ(window->searchDesc(), nullptr);
    CodeCombo* list = window->searchList();
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->objectName(), QStringLiteral("cmbSelGroup"));
    EXPECT_TRUE(list->editable());
    list->addItem(QStringLiteral("Plant"));
    list->addItem(QStringLiteral("Water"));

    // Typed: trimmed, and sent as the description's pattern; Enter in the
    // list searches.
    list->setText(QStringLiteral("  Wat "));
    // The key goes to the part of the list that takes typing, not to the outer widget.
    QTest::keyClick(list->focusTarget(), Qt::Key_Return);
    tick();
    EXPECT_EQ(store.searches, QStringList{QStringLiteral("%|Wat%|Y")});
    EXPECT_EQ(list->text(), QStringLiteral("Wat"));
    // Chosen: the row stays chosen through the search.
    list->setListIndex(1);
    // Without arguments this empties the code box and leaves the list alone, so the pattern comes
    // from the chosen row, "Water".
    search();
    EXPECT_EQ(store.searches.last(), QStringLiteral("%|Water%|Y"));
    EXPECT_EQ(list->listIndex(), 1);
    EXPECT_TRUE(list->isEnabled());

    window->New();
    tick();
    EXPECT_FALSE(list->isEnabled()) << "the search waits while a new entry is typed";
    window->codeField()->setText(QStringLiteral("STEAM"));
    window->descField()->setText(QStringLiteral("Steam plant"));
    tick();
    window->Cancel();
    tick();
    EXPECT_EQ(window->mode(), MaintenanceFrame::NoneSelected);
    EXPECT_EQ(shown(), QStringLiteral("STEAM|Steam plant|Active")) << "what was typed stays";
    EXPECT_EQ(controls(), QLatin1String(kFresh)) << "and is locked";
    EXPECT_TRUE(list->isEnabled());
    // Keeping the typed text on screen must not mean that it was stored.
    EXPECT_FALSE(store.find(QStringLiteral("STEAM")));
    // The details still hold the text of the cancelled entry. Picking a row has to load over it
    // without asking about unsaved changes.
    pick(1);
    EXPECT_EQ(shown(), QStringLiteral("BOIL|Boiler plant|Active"));
}

// Covers the three places a deleted row can have: in the middle, at the end, and as the only one.
TEST_F(Frame, DeletingShowsTheRowThatMovesUpOrLeavesNothing) {
    search();
    pick(2);
    prompts().queueAnswer(MsgResult::Yes);
    press(window->grid(), Qt::Key_F2);
    EXPECT_EQ(texts(), QStringList{QStringLiteral("Delete Record???: Do you wish to delete the current record?")});
    EXPECT_EQ(gridCodes(), (QStringList{"BOIL", "GAS", "WATER"}));
    // The entry has to leave the collection behind the grid as well, or rows and keys would no
    // longer match.
    EXPECT_FALSE(window->results().Contains(QStringLiteral("ELEC")));
    // GAS moves up from row 3 to row 2, the place of the deleted ELEC, and is loaded there.
    EXPECT_EQ(shown(), QStringLiteral("GAS|Medical gas|Active"));
    EXPECT_EQ(window->mode(), MaintenanceFrame::Shown);

    // The last row: the new last one is shown.
    pick(3);
    prompts().queueAnswer(MsgResult::Yes);
    window->Delete();
    tick();
    // The rows were BOIL, GAS, WATER. With WATER gone no row 3 is left, so the frame falls back to
    // row 2.
    EXPECT_EQ(shown(), QStringLiteral("GAS|Medical gas|Active"));

    // Only one entry left, then none.
    store.entries = {{"ONLY", "The only one"}};
    // The grid still shows the old entries until this search reads the replaced store.
    search();
    prompts().queueAnswer(MsgResult::Yes);
    window->Delete();
    tick();
    EXPECT_EQ(window->grid()->rows(), 1);
    EXPECT_EQ(shown(), QStringLiteral("||"));
    EXPECT_EQ(window->mode(), MaintenanceFrame::NoneSelected);
    EXPECT_EQ(controls(), QLatin1String(kFresh));
}

// The first Delete ends at the question, the second gets past it and is refused by the record
// object. Both must leave the list and the details as they were.
TEST_F(Frame, ARefusedOrUnconfirmedDeleteKeepsTheEntry) {
    search();
    prompts().queueAnswer(MsgResult::No);
    window->Delete();
    EXPECT_EQ(gridCodes().size(), 4);
    store.refuseDelete = true;
    prompts().queueAnswer(MsgResult::Yes);
    window->Delete();
    tick();
    EXPECT_EQ(gridCodes().size(), 4);
    EXPECT_EQ(window->mode(), MaintenanceFrame::Shown);
    // The attempt itself must not mark the entry as edited, or the user would be asked to save
    // something never typed.
    EXPECT_FALSE(window->changed());
    EXPECT_EQ(shown(), QStringLiteral("BOIL|Boiler plant|Active"));
    // Edits typed before a refused deletion still ask to be saved.
    window->descField()->setText(QStringLiteral("Boiler plant, typed"));
    prompts().queueAnswer(MsgResult::Yes);
    window->Delete();
    EXPECT_TRUE(window->changed());
    EXPECT_EQ(shown(), QStringLiteral("BOIL|Boiler plant, typed|Active"));
}

// A failed load must release the record, not leave one behind that holds just a key: Delete would
// otherwise act on an entry that was never shown.
TEST_F(Frame, AFailedLoadSaysSoAndLeavesNothingToDelete) {
    search();
    store.failLoadOf = QStringLiteral("GAS");
    pick(3);
    EXPECT_EQ(texts(), QStringList{QStringLiteral("Tandrel: Error detected.  No record loaded.")});
    EXPECT_FALSE(window->record.has_value());
    EXPECT_FALSE(window->deleteButton()->isEnabled());
    prompts().clear();
    // Tried by key and by direct call, since the command has to refuse by itself and not just
    // through its disabled button. No question may come up either way.
    press(window->grid(), Qt::Key_F2);
    window->Delete();
    EXPECT_TRUE(prompts().recorded().isEmpty());
    pick(2);
    EXPECT_EQ(shown(), QStringLiteral("ELEC|Electrical|Active"));
    EXPECT_TRUE(window->deleteButton()->isEnabled());
}

TEST_F(Frame, CancelWithoutEditsAndClosingWithEdits) {
    search();
    window->descField()->setText(QStringLiteral("edited"));
    prompts().queueAnswer(MsgResult::No);
    // False means that the window stays open. The question has its own title and wording,
    // different from the one for changing rows.
    EXPECT_FALSE(window->Form_QueryUnload());
    EXPECT_EQ(texts(), QStringList{QStringLiteral("Confirm Cancel: The current data has been modified.  Do you wish to "
                                                  "discard your changes and exit?")});
    EXPECT_EQ(window->results().Count(), 4) << "the window stays as it was";
    EXPECT_EQ(shown(), QStringLiteral("BOIL|edited|Active"));

    window->Cancel();  // reloads the stored values
    tick();
    EXPECT_EQ(shown(), QStringLiteral("BOIL|Boiler plant|Active"));
    window->show();
    window->Cancel();  // nothing changed: the window closes
    // The closed window is deleted through a posted event. No event loop runs here, so the
    // deletion is carried out by hand before the pointer is checked.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(window.isNull());
}

TEST_F(Frame, KeysFollowTheirButtonsAndEnterSearches) {
    // F2 while Delete is off, F5 while edits are pending: nothing.
    press(window->grid(), Qt::Key_F2);
    EXPECT_TRUE(prompts().recorded().isEmpty());
    // The code box is empty, so this finds the active entries and shows BOIL, which the edit
    // further down needs.
    press(window->searchCode(), Qt::Key_Return);
    EXPECT_EQ(store.searches.size(), 1) << "Enter in a search box searches";
    press(window->searchDesc(), Qt::Key_F6);
    EXPECT_EQ(store.searches.size(), 2);
    window->descField()->setText(QStringLiteral("edited"));
    tick();
    // F5 stands for New, which is off while an edit waits, so the mode must not turn to Adding.
    press(window->descField(), Qt::Key_F5);
    EXPECT_EQ(window->mode(), MaintenanceFrame::Shown);

    // A key while the command of another still runs is dropped.
    int searchesInside = -1;
    // F3 works through the Apply button, so its clicked signal is a point inside a running command
    // from which a second key can be sent.
    QObject::connect(window->applyButton(), &QPushButton::clicked, window, [&] {
        press(window->descField(), Qt::Key_F6);
        searchesInside = int(store.searches.size());
    });
    press(window->descField(), Qt::Key_F3);
    // The count taken inside the command shows that F6 was dropped at once, and the one after it
    // that the search was not merely put off.
    EXPECT_EQ(searchesInside, 2);
    EXPECT_EQ(store.searches.size(), 2);
}

// The permission is taken from the button's object whether the command starts by a click, a
// function key or Enter. The fields the keys are pressed in stay allowed, so a check of the
// focused field would let the command through.
TEST_F(Frame, ACommandChecksItsOwnButtonHoweverItIsStarted) {
    search();
    // The first search was already allowed and the later ones are refused, so the permission has
    // to be looked up at every start.
    db().exec(QStringLiteral("UPDATE apppermission SET allow = false WHERE appgroupid = 1 AND appobjectid IN "
                             "(SELECT appobjectid FROM appobject WHERE objectname IN ('frmRefTest.cmdApply', "
                             "'frmRefTest.cmdSearch'))"));
    const QString refused = QStringLiteral("Tandrel32: The current user is not allowed access to this feature.");
    window->descField()->setText(QStringLiteral("Boilers"));
    tick();
    struct Start {
        const char* how;
        std::function<void()> run;
    };
    const Start starts[] = {
        {"click", [&] { window->applyButton()->click(); }},
        {"F3 in the granted description field", [&] { press(window->descField(), Qt::Key_F3); }},
    };
    for (const Start& start : starts) {
        prompts().clear();
        start.run();
        EXPECT_EQ(texts(), QStringList{refused}) << start.how;
        EXPECT_EQ(store.find(QStringLiteral("BOIL"))->description, QStringLiteral("Boiler plant")) << start.how;
    }
    // Drops the pending edit. While it waits Search is off, and the starts below would do nothing
    // instead of being refused.
    window->Cancel();
    tick();
    const Start searches[] = {
        {"Enter in the granted search box", [&] { press(window->searchCode(), Qt::Key_Return); }},
        {"F6 in the granted search box", [&] { press(window->searchCode(), Qt::Key_F6); }},
    };
    for (const Start& start : searches) {
        prompts().clear();
        start.run();
        EXPECT_EQ(texts(), QStringList{refused}) << start.how;
        // The one search logged is that from the top of the test; a refused one must not reach the
        // store.
        EXPECT_EQ(store.searches.size(), 1) << start.how;
    }
    // The permissions are registered once per process, so a refusal left in the table would carry
    // over to later tests.
    db().exec(QStringLiteral("UPDATE apppermission SET allow = true WHERE appgroupid = 1"));
}

// Until the timer first fires a user could already click, so Form_Load has to set the buttons
// itself. This window is never ticked, unlike the one from SetUp.
TEST_F(Frame, TheOpeningStateIsThereBeforeTheFirstTick) {
    auto* fresh = new frmRefTest(store);
    fresh->Form_Load();
    EXPECT_FALSE(fresh->applyButton()->isEnabled());
    EXPECT_FALSE(fresh->deleteButton()->isEnabled());
    EXPECT_TRUE(fresh->newButton()->isEnabled());
    delete fresh;
}

// ELEC was the last row loaded before GAS failed. The frame has to forget it on the failure,
// otherwise picking row 2 again would count as already shown and leave the details without an
// entry.
TEST_F(Frame, AfterAFailedLoadTheRowShownBeforeLoadsAgain) {
    search();
    pick(2);
    store.failLoadOf = QStringLiteral("GAS");
    pick(3);
    pick(2);
    EXPECT_EQ(shown(), QStringLiteral("ELEC|Electrical|Active"));
    EXPECT_EQ(window->mode(), MaintenanceFrame::Shown);
}

// The window as the program opens it: loaded through the child-window
// manager and closed by its frame's close box.
class OpenFrame : public Frame {
protected:
    // Replaces the plain window from the base fixture by one opened inside an MDI area. The host
    // must be set before OpenChildForm, and the search at the end leaves BOIL shown for every test
    // of this suite.
    void SetUp() override {
        Frame::SetUp();
        delete window.data();
        area = std::make_unique<QMdiArea>();
        SetMdiHost({area.get(), QIcon(), [] { return 0; }, [] {}});
        area->resize(900, 600);
        area->show();
        window = new frmRefTest(store);
        // A fatal failure in SetUp makes GoogleTest skip the test body and go on to TearDown.
        ASSERT_TRUE(OpenChildForm(window, QStringLiteral("frmRefTest")));
        tick();
        search();
    }
    // Marks the window as unchanged so that taking it down raises no question about edits. The
    // window goes first, then the host, which holds a plain pointer to the area, and the area
    // last.
    void TearDown() override {
        if (window)
            window->setChanged(false);
        Frame::TearDown();
        SetMdiHost({});
        area.reset();
    }
    std::unique_ptr<QMdiArea> area;
};

TEST_F(OpenFrame, TheCloseBoxAsksAboutEditsAndNoKeepsTheWindowAsItWas) {
    window->descField()->setText(QStringLiteral("edited"));
    prompts().queueAnswer(MsgResult::No);
    window->frame()->close();
    // Carries out any deletion that is waiting. If the close had gone through in spite of No, the
    // window would be gone after this line and the next check would stop the test.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_TRUE(window);
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(texts(), QStringList{QStringLiteral("Confirm Cancel: The current data has been modified.  Do you wish to "
                                                  "discard your changes and exit?")});
    EXPECT_EQ(window->results().Count(), 4);
    EXPECT_EQ(shown(), QStringLiteral("BOIL|edited|Active"));

    prompts().queueAnswer(MsgResult::Yes);
    window->frame()->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(window.isNull());
}

TEST_F(OpenFrame, ACloseWhileACommandLetsEventsRunWaits) {
    // The close box is clicked while Apply stores the change.
    window->descField()->setText(QStringLiteral("Boilers"));
    tick();
    // A zero timer fires the next time events are handled, which puts the close inside Apply as
    // soon as Apply lets events run. The frame is the timer's context, so nothing fires once it is
    // destroyed.
    QTimer::singleShot(0, window->frame(), [this] { window->frame()->close(); });
    window->Apply();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_TRUE(window);
    EXPECT_EQ(store.find(QStringLiteral("BOIL"))->description, QStringLiteral("Boilers"));
    // The save must finish in full, and no question about edits may come up, although an edit was
    // pending when the close arrived.
    EXPECT_FALSE(window->changed());
    EXPECT_TRUE(prompts().recorded().isEmpty());
    // Once the command is over the close box works.
    window->frame()->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(window.isNull());
}

// Writes a picture into a folder below the working directory, replacing that of an earlier run. It
// checks that the image could be saved, not what it looks like.
TEST_F(Frame, Screenshot) {
    search();
    pick(2);
    window->resize(640, 360);
    window->show();
    ASSERT_TRUE(QDir::current().mkpath(QStringLiteral("screenshots")));
    EXPECT_TRUE(window->grab().save(QDir::current().filePath(QStringLiteral("screenshots/maintenance-frame.png"))));
}

// ---- the values of the windows that keep their widths or search further ----

class FrameValues : public Frame {
protected:
    // Points the user's ini file at a temporary folder, so that widths are neither read from nor
    // written to real settings. Each test gets its own folder and so starts with nothing stored.
    void SetUp() override {
        Frame::SetUp();
        savedIni_ = gUserIni;
        gUserIni = folder_.filePath(QStringLiteral("Tandrel32.ini"));
    }
    // The window goes first, while the path still leads to the temporary file; only then is the
    // old path put back.
    void TearDown() override {
        Frame::TearDown();
        gUserIni = savedIni_;
    }
    // Opens a second window over the same store and ini file, as a user would on the next start.
    // Pointers to the old window's grid or lists are dead after this.
    void reopen(const MaintenanceValues& v) {
        delete window.data();
        window = new frmRefTest(store, v);
        window->Form_Load();
        tick();
    }
    // The section is made of the window's name and the grid's name, and the keys are COL_0, COL_1
    // and so on.
    static QString stored(const QString& key) {
        return ReadIni(QStringLiteral("frmRefTest-vsfSearchList"), key, gUserIni);
    }
    QTemporaryDir folder_;
    QString savedIni_;
};

TEST_F(FrameValues, ColumnWidthsAreKeptPerUserAndAppliedAfterEverySearch) {
    MaintenanceValues v = frmRefTest::values();
    v.storeColumnWidths = true;
    reopen(v);
    // None stored yet: the columns fit their contents.
    search();
    // Valid until the next reopen(); after that the test asks the window for its grid again.
    DataGrid* grid = window->grid();
    const int fitted = grid->colWidth(1);
    EXPECT_GT(fitted, 0);
    // A row's height resized is no column width.
    grid->afterUserResize(2, -1);
    EXPECT_TRUE(stored(QStringLiteral("COL_1")).isEmpty());
    // Setting a width in code stores nothing by itself. The report of a user's resize on the next
    // line does, and it writes all columns, not just the one that was moved.
    grid->setColWidth(1, fitted + 2000);
    grid->afterUserResize(-1, 1);
    EXPECT_EQ(stored(QStringLiteral("COL_0")), QString::number(grid->colWidth(0)));
    EXPECT_EQ(stored(QStringLiteral("COL_1")), QString::number(fitted + 2000));

    // A new window applies them after its search, found or not.
    reopen(v);
    search();
    EXPECT_EQ(window->grid()->colWidth(1), fitted + 2000);
    // A width that differs from the stored one, so the check after the empty search can only pass
    // if the stored width was applied again.
    window->grid()->setColWidth(1, 500);
    prompts().clear();
    search(QStringLiteral("NONE"));
    EXPECT_EQ(window->grid()->colWidth(1), fitted + 2000);

    // A window without the value stores nothing.
    ASSERT_TRUE(
        WriteIni(QStringLiteral("frmRefTest-vsfSearchList"), QStringLiteral("COL_1"), QStringLiteral("777"), gUserIni));
    reopen(frmRefTest::values());
    search();
    EXPECT_NE(window->grid()->colWidth(1), 777);
    window->grid()->setColWidth(1, 900);
    window->grid()->afterUserResize(-1, 1);
    EXPECT_EQ(stored(QStringLiteral("COL_1")), QStringLiteral("777"));
}

TEST_F(FrameValues, FurtherCriteriaSearchOnEnterClearAndLockWithTheSearchBoxes) {
    MaintenanceValues v = frmRefTest::values();
    // Each criterion names its list, its label and its Clear button. The lists start without a
    // choice.
    v.searchCriteria = {{QStringLiteral("cboSelGroup"), QStringLiteral("Group:"), QStringLiteral("cmdSelGroupClear")},
                        {QStringLiteral("cboSelKind"), QStringLiteral("Kind:"), QStringLiteral("cmdSelKindClear")}};
    reopen(v);
    ASSERT_NE(window->criterion(1), nullptr);
    // The null after the last criterion is also what ends the loop over them in SearchList.
    EXPECT_EQ(window->criterion(2), nullptr);
    CodeCombo* group = window->criterion(0);
    QPushButton* clear = window->criterionClear(0);
    EXPECT_EQ(group->objectName(), QStringLiteral("cboSelGroup"));
    EXPECT_EQ(clear->objectName(), QStringLiteral("cmdSelGroupClear"));
    EXPECT_EQ(clear->text(), QStringLiteral("Clear"));
    group->addItem(QStringLiteral("PLANT;Plant"));
    group->addItem(QStringLiteral("WATER;Water"));
    // Each item has two parts split by a semicolon. Column 0 makes the value the code, so choosing
    // the second item sends "WATER" and not "Water".
    group->setValueColumn(0);

    // Enter in a criterion searches; the window reads the choices.
    group->setListIndex(1);
    QTest::keyClick(group->focusTarget(), Qt::Key_Return);
    tick();
    // The bar at the end belongs to the Kind list, which has no choice and so adds an empty value.
    EXPECT_EQ(store.searches, QStringList{QStringLiteral("%|%|Y|WATER|")});
    EXPECT_EQ(window->mode(), MaintenanceFrame::Shown);

    // Clear takes the choice away and says which, without a permission check.
    db().exec(QStringLiteral("UPDATE apppermission SET allow = false WHERE appgroupid = 1"));
    QList<int> cleared;
    QObject::connect(window.data(), &MaintenanceFrame::criterionCleared, [&](int index) { cleared << index; });
    // The commands of the group are all refused at this moment, so a permission check would show
    // up as a prompt. The permissions return right after, since the rest of the test needs them.
    clear->click();
    db().exec(QStringLiteral("UPDATE apppermission SET allow = true WHERE appgroupid = 1"));
    EXPECT_EQ(group->listIndex(), -1);
    EXPECT_EQ(cleared, QList<int>{0});
    EXPECT_TRUE(prompts().recorded().isEmpty());

    // Locked while a new entry is typed or an edit waits, as the search boxes are.
    auto searchSide = [&] {
        QString states;
        for (QWidget* w :
             {static_cast<QWidget*>(window->searchCode()), static_cast<QWidget*>(group), static_cast<QWidget*>(clear),
              static_cast<QWidget*>(window->criterion(1)), static_cast<QWidget*>(window->criterionClear(1))})
            states += w->isEnabled() ? QLatin1Char('+') : QLatin1Char('-');
        return states;
    };
    EXPECT_EQ(searchSide(), QStringLiteral("+++++"));
    window->descField()->setText(QStringLiteral("edited"));
    tick();
    EXPECT_EQ(searchSide(), QStringLiteral("-----"));
    window->Cancel();
    tick();
    EXPECT_EQ(searchSide(), QStringLiteral("+++++"));
    window->New();
    tick();
    EXPECT_EQ(searchSide(), QStringLiteral("-----"));
    window->Cancel();
    tick();
    EXPECT_EQ(searchSide(), QStringLiteral("+++++"));
}

// The list's rule in its three states: enabled on entering "none selected",
// kept as it is then, or never touched by the timer at all. New disables
// the list, Cancel of the new entry enters "none selected".
TEST_F(Frame, TheListFollowsTheWindowsRuleForIt) {
    struct Case {
        const char* name;
        bool enablesOnNone;
        bool leftAlone;
        const char* adding;
        const char* afterCancel;
        const char* shownAfterDisabling; // a search after something else disabled the list
    };
    // In "enabled", New turns the list off and Cancel on again. In "kept", it stays off after
    // Cancel until a search shows an entry. In "untouched", the timer never sets it, so it stays
    // on through New and, once turned off by something else, stays off after a search.
    const Case cases[] = {{"enabled", true, false, "-", "+", "+"},
                          {"kept", false, false, "-", "-", "+"},
                          {"untouched", true, true, "+", "+", "-"}};
    for (const Case& c : cases) {
        delete window.data();
        MaintenanceValues v = frmRefTest::values();
        v.noneSelectedEnablesGrid = c.enablesOnNone;
        v.timerLeavesGrid = c.leftAlone;
        window = new frmRefTest(store, v);
        window->Form_Load();
        tick();
        search();
        window->New();
        tick();
        const auto grid = [this] { return QString::fromLatin1(window->grid()->isEnabled() ? "+" : "-"); };
        EXPECT_EQ(grid(), QLatin1String(c.adding)) << c.name;
        window->Cancel();
        tick();
        EXPECT_EQ(window->mode(), MaintenanceFrame::NoneSelected) << c.name;
        EXPECT_EQ(grid(), QLatin1String(c.afterCancel)) << c.name;
        // Something other than the frame turns the list off. The first two rules bring it back
        // when an entry is shown; the third leaves it.
        window->grid()->setEnabled(false);
        search();
        EXPECT_EQ(window->mode(), MaintenanceFrame::Shown) << c.name;
        EXPECT_EQ(grid(), QLatin1String(c.shownAfterDisabling)) << c.name;
    }
}

TEST_F(Frame, TheDeleteQuestionTakesTheWindowsTitle) {
    delete window.data();
    MaintenanceValues v = frmRefTest::values();
    v.deleteTitle = QStringLiteral("Delete Record");
    window = new frmRefTest(store, v);
    window->Form_Load();
    search();
    prompts().queueAnswer(MsgResult::No);
    window->Delete();
    EXPECT_EQ(texts(), QStringList{QStringLiteral("Delete Record: Do you wish to delete the current record?")});
    EXPECT_EQ(store.entries.size(), 5);
}

// ---------------------------------------------------------------------------
// The in-memory variant: the window keeps the entries of its last search
// and the list draws them; the store stands for the database.

class frmMemTest : public MaintenanceFrame {
public:
    // Uses the name of the other test window, so the permission objects registered for that name
    // cover this window's commands too.
    explicit frmMemTest(Store& store) : MaintenanceFrame(QStringLiteral("frmRefTest"), values()), store_(store) {}
    static MaintenanceValues values() {
        MaintenanceValues v = frmRefTest::values();
        v.inMemoryList = true;
        v.noneSelectedDisablesFields = true;
        v.deleteTitle = QStringLiteral("Delete Record");
        v.inactiveText = QStringLiteral("Inactive");
        return v;
    }
    // The position in this list is the index the frame passes to the entry methods, so its order
    // must match that of the drawn list.
    QList<Entry> entries;
    // Counts the searches, which lets a test tell a list that was read again from one changed in
    // place.
    int finds = 0;

protected:
    // The record-object calls do nothing or report failure here. This variant works through the
    // entry methods further down, which take an index instead of a record.
    void NewRecordObject() override {}
    bool HasRecordObject() const override { return true; }
    void ReleaseRecordObject() override {}
    void SetRecordKey(int) override {}
    bool LoadRecordObject() override { return false; }
    bool AddRecordObject() override { return false; }
    bool SaveRecordObject() override { return false; }
    bool DeleteRecordObject() override { return false; }
    // Fills the window's own list and returns its size. Differs from SearchList in that the prefix
    // match minds upper and lower case and the row limit is not looked at.
    int FindEntries(const QString& code, const QString&, const QString& active) override {
        ++finds;
        entries.clear();
        for (const Entry& e : std::as_const(store_.entries))
            if (e.code.startsWith(code.chopped(1)) && (active == QLatin1String("N") || e.active == active))
                entries << e;
        return entries.size();
    }
    int EntryCount() const override { return entries.size(); }
    // Code and description split by a tab, as in the grid. The index must be below EntryCount(),
    // as at() does not allow others.
    QString EntryText(int i) const override {
        return entries.at(i).code + QLatin1Char('\t') + entries.at(i).description;
    }
    void ShowEntry(int i) override {
        codeField()->setText(entries.at(i).code);
        descField()->setText(entries.at(i).description);
        showStatus(entries.at(i).active);
    }
    // Appends to the store and to the window's list alike, so the new entry takes the last index:
    // with four entries listed it becomes number 4.
    bool AddEntry() override {
        if (store_.refuseAdd)
            return false;
        Entry e{codeField()->text(), descField()->text(), readStatus(QStringLiteral("Y"))};
        store_.entries << e;
        entries << e;
        return true;
    }
    // Writes the description to both copies; the code is the key and stays. The entry has to be in
    // the store still, since the result of find() is used unchecked.
    bool UpdateEntry(int i) override {
        if (store_.refuseSave)
            return false;
        entries[i].description = descField()->text();
        store_.find(entries[i].code)->description = descField()->text();
        return true;
    }
    // Removes the entry from the store but not from the window's list. The frame searches again
    // after a deletion, and that brings the list up to date.
    bool DeleteEntry(int i) override {
        if (store_.refuseDelete)
            return false;
        store_.entries.removeIf([&](const Entry& e) { return e.code == entries.at(i).code; });
        return true;
    }

private:
    Store& store_;
};

// Swaps the base fixture's window for the in-memory one. From then on window is null, so the
// inherited helpers that use it, such as search() and shown(), must not be called; the versions
// with mem take their place.
class MemoryFrame : public Frame {
protected:
    void SetUp() override {
        Frame::SetUp();
        delete window.data();
        mem = new frmMemTest(store);
        mem->Form_Load();
        mem->stateTimer()->tick();
    }
    void TearDown() override {
        delete mem.data();
        Frame::TearDown();
    }
    void memTick() { mem->stateTimer()->tick(); }
    void memSearch(const QString& code = {}) {
        mem->searchCode()->setText(code);
        mem->Search();
        memTick();
    }
    // The user picks an entry in the list.
    void choose(int index) {
        // Moves the highlight and then sends the signal for a user's choice, so the highlight is
        // already on the new entry when the frame reacts.
        mem->list()->setSelectedIndex(index);
        emit mem->list()->itemSelected(index);
        memTick();
    }
    QString details() const {
        return mem->codeField()->text() + QLatin1Char('|') + mem->descField()->text() + QLatin1Char('|') +
               mem->statusText();
    }
    // Reads what the list draws through its model, not the window's entries, so a list that was
    // not refreshed shows up here.
    QString listed() const {
        QStringList rows;
        for (int r = 0; r < mem->list()->itemCount(); ++r)
            rows << mem->list()->model()->index(r, 0).data().toString();
        return rows.join(QLatin1Char(' '));
    }
    QPointer<frmMemTest> mem;
};

TEST_F(MemoryFrame, SearchesWithoutALimitOrAMessageAndShowsTheFirstEntry) {
    EXPECT_EQ(mem->list()->objectName(), QStringLiteral("lstCode"));
    EXPECT_FALSE(mem->descField()->isEnabled()) << "none selected: the fields are disabled, not locked";
    EXPECT_EQ(mem->statusList()->list(1), QStringLiteral("Inactive"));
    // Less than the four entries that match, yet all four must be listed and no notice may come
    // up.
    gMaxRowCount = 2;
    memSearch();
    EXPECT_EQ(listed(), QStringLiteral("BOIL ELEC GAS WATER"));
    EXPECT_EQ(details(), QStringLiteral("BOIL|Boiler plant|Active"));
    EXPECT_EQ(mem->mode(), MaintenanceFrame::Shown);
    EXPECT_TRUE(mem->descField()->isEnabled());
    memSearch(QStringLiteral("ZZ"));
    EXPECT_EQ(mem->list()->itemCount(), 0);
    EXPECT_EQ(mem->mode(), MaintenanceFrame::NoneSelected);
    EXPECT_FALSE(mem->deleteButton()->isEnabled());
    EXPECT_TRUE(prompts().recorded().isEmpty()) << "no row limit, no not-found message";
}

// Cancel, Apply and adding all work on the loaded list without a new search, so its order stays
// BOIL, ELEC, GAS, WATER with the new entry behind.
TEST_F(MemoryFrame, AddsAtTheEndUpdatesInPlaceAndCancelPutsTheEntryBack) {
    memSearch();
    choose(2);
    mem->descField()->setText(QStringLiteral("Piped gases"));
    memTick();
    EXPECT_FALSE(mem->searchButton()->isEnabled()) << "no search while edits are pending";
    mem->Cancel();
    memTick();
    EXPECT_EQ(details(), QStringLiteral("GAS|Medical gas|Active"));
    mem->descField()->setText(QStringLiteral("Piped gases"));
    mem->Apply();
    memTick();
    EXPECT_EQ(listed(), QStringLiteral("BOIL ELEC GAS WATER"));
    EXPECT_EQ(mem->entries.at(2).description, QStringLiteral("Piped gases"));
    EXPECT_EQ(mem->list()->selectedIndex(), 2);

    mem->New();
    memTick();
    mem->codeField()->setText(QStringLiteral("AIR"));
    mem->statusList()->setListIndex(1); // "Inactive": stored as shown
    mem->Apply();
    memTick();
    EXPECT_EQ(listed(), QStringLiteral("BOIL ELEC GAS WATER AIR"));
    // AIR is inactive, and a search for active entries would leave it out. It is listed because
    // the window added it itself, and both the frame's index and the highlight must follow to 4.
    EXPECT_EQ(mem->selectedIndex(), 4);
    EXPECT_EQ(mem->list()->selectedIndex(), 4);
    EXPECT_EQ(store.find(QStringLiteral("AIR"))->active, QStringLiteral("N"));
    EXPECT_EQ(mem->mode(), MaintenanceFrame::Shown);
}

TEST_F(MemoryFrame, NoToSaveChangesPutsTheHighlightBackOnTheEntryShown) {
    memSearch();
    choose(1);
    mem->descField()->setText(QStringLiteral("Edited"));
    memTick();
    prompts().queueAnswer(MsgResult::No);
    choose(3);
    // choose() had already put the highlight on 3. After No it must return to 1, in the list as
    // well as in the frame's own index.
    EXPECT_EQ(mem->list()->selectedIndex(), 1);
    EXPECT_EQ(mem->selectedIndex(), 1);
    EXPECT_EQ(mem->descField()->text(), QStringLiteral("Edited"));
    // Apply acts on the entry the list shows.
    mem->Apply();
    EXPECT_EQ(store.find(QStringLiteral("ELEC"))->description, QStringLiteral("Edited"));
    // Had the index stayed on 3, Apply would have written the edit into WATER.
    EXPECT_EQ(store.find(QStringLiteral("WATER"))->description, QStringLiteral("Domestic water"));
}

TEST_F(MemoryFrame, ADeleteSearchesAgainAndARefusedOneKeepsTheEntry) {
    memSearch();
    choose(1);
    const int finds = mem->finds;
    prompts().queueAnswer(MsgResult::Yes);
    mem->Delete();
    memTick();
    EXPECT_EQ(texts().value(0), QStringLiteral("Delete Record: Do you wish to delete the current record?"));
    // Exactly one more search ran. It shows its first entry again, so BOIL appears and not GAS,
    // which took the place of the deleted entry.
    EXPECT_EQ(mem->finds, finds + 1);
    EXPECT_EQ(listed(), QStringLiteral("BOIL GAS WATER"));
    EXPECT_EQ(details(), QStringLiteral("BOIL|Boiler plant|Active"));

    store.refuseDelete = true;
    prompts().queueAnswer(MsgResult::Yes);
    mem->Delete();
    memTick();
    EXPECT_EQ(listed(), QStringLiteral("BOIL GAS WATER"));
    EXPECT_EQ(mem->mode(), MaintenanceFrame::Shown);
    // As in the grid variant, a refused deletion must not leave the entry marked as edited.
    EXPECT_FALSE(mem->changed());
}

TEST_F(MemoryFrame, TheListNeverAsksForAnEntryItLacks) {
    memSearch();
    // The entries shrink behind the list's back (a failed refill): the list
    // draws nothing for the rows it no longer has.
    mem->entries.resize(1);
    // Row 3 was WATER. With one entry left, asking the window for index 3 would reach past the end
    // of its list, so the model has to check the count before it asks for the text.
    EXPECT_EQ(mem->list()->model()->index(3, 0).data().toString(), QString());
}

} // namespace
