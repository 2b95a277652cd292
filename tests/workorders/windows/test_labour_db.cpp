// The weekly hour grids against the test database: the day-cell rule and the
// week rule, the call texts of a day's write, the writers' refusals (hours
// beyond a day, a site outside the user's locations, a day another user
// changed meanwhile), and the two windows: cells refused while they stay in
// editing, the changed and selected-day colours, one write per changed cell,
// a save that stops at a failing cell, and the stale days that are named
// while the others save.

#include "Prompts.h"
#include "TestDatabase.h"
#include "TestSupport.h"

#include "common/clsTandrel.h"
#include "common/Globals.h"
#include "common/modOdbc.h"
#include "common/PromptService.h"
#include "common/widgets/DataGrid.h"
#include "common/widgets/KeyedStatusBar.h"
#include "common/widgets/KeyedToolBar.h"
#include "common/widgets/KeyPreview.h"
#include "common/widgets/MonthView.h"
#include "ModalScript.h"
#include "workorders/clsCostCenterHours.h"
#include "workorders/clsTimeSheet.h"
#include "workorders/windows/frmCostCenterHours.h"
#include "workorders/windows/frmTimeSheet.h"

#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QProgressBar>
#include <QToolButton>
#include <tuple>

using namespace tandrel;
using tandrel::test::TestDatabase;

namespace {

TestDatabase& db() { return TestDatabase::instance(); }
PromptService& prompts() { return PromptService::instance(); }

// Taken from the window class, so the expectations follow when a colour is changed there.
constexpr quint32 kChanged = frmWeekHours::kChangedColor;
constexpr quint32 kSelected = frmWeekHours::kSelectedDayColor;

// The week shown: Sunday 8 to Saturday 14 March 2026, Wednesday selected.
const QDate kWednesday(2026, 3, 11);

// At MAIN three employees, listed by name: 1001 Byrne (5 hours on Monday),
// 1002 O'Brien, 1003 Walsh; two cost centres, 4010 with 6.5 hours on Monday.
// NORTH, not one of the login's sites, has an employee of its own.
const char* const kFixture = R"sql(
TRUNCATE timesheet, costcenterhours;
INSERT INTO majorloc (majorlocid, description) VALUES ('MAIN', 'Saint Brigid General'), ('NORTH', 'Northfield')
    ON CONFLICT DO NOTHING;
DELETE FROM costcenter WHERE majorlocid IN ('MAIN', 'NORTH');
DELETE FROM employee WHERE majorlocid IN ('MAIN', 'NORTH');
INSERT INTO employee (majorlocid, employeeid, lastname, firstname) VALUES
    ('MAIN', '1001', 'Byrne', 'Aoife'), ('MAIN', '1002', 'O''Brien', 'Patrick'), ('MAIN', '1003', 'Walsh', 'Ciara'),
    ('NORTH', '2001', 'Kowalski', 'Anna');
INSERT INTO costcenter (majorlocid, costcenterid, description) VALUES
    ('MAIN', '4010', 'Radiology'), ('MAIN', '4020', 'Pharmacy');
INSERT INTO timesheet (majorlocid, employeeid, workdate, hours, lastupdateuser) VALUES
    ('MAIN', '1001', '2026-03-09', 5, 'setup');
INSERT INTO costcenterhours (majorlocid, costcenterid, workdate, hours, lastupdateuser) VALUES
    ('MAIN', '4010', '2026-03-09', 6.5, 'setup');
)sql";

// Base of the tests that need the database. Each starts from the same few rows, signed in at MAIN
// only. withWindow() supplies an open window, enter() types into it as a user would, and sheet()
// reads back what was stored.
class LabourDb : public ::testing::Test {
protected:
    void SetUp() override {
        db().exec(QString::fromUtf8(kFixture));
        db().loginWorksAt({QStringLiteral("MAIN")});
        db().useForOdbc();
        gFacade = std::make_unique<clsTandrel>();
        gMajorLocID = QStringLiteral("MAIN");
        // Tests count the messages shown, so those of the previous test must be gone.
        prompts().clear();
    }
    void TearDown() override {
        gFacade.reset();
        // The default locale is shared by the whole process and one test changes it. Resetting it
        // here also works when that test stops at a failed assertion.
        QLocale::setDefault(QLocale::c());
    }

    // Reads the stored hours of one day at MAIN. trim_scale removes trailing zeros, so 24.00 reads
    // "24" and 0.50 reads "0.5". A day without a row gives "(none)", which keeps it apart from a
    // day with 0 hours.
    static QString hours(const char* table, const char* keyColumn, const QString& key, const QDate& day) {
        const QStringList rows =
            db().query(QStringLiteral("SELECT trim_scale(hours)::text FROM %1 WHERE majorlocid = 'MAIN' AND %2 = '%3' "
                                      "AND workdate = '%4'")
                           .arg(QLatin1String(table), QLatin1String(keyColumn), key, day.toString(Qt::ISODate)));
        return rows.isEmpty() ? QStringLiteral("(none)") : rows.first();
    }
    static QString sheet(const QString& employee, const QDate& day) {
        return hours("timesheet", "employeeid", employee, day);
    }

    // Runs the checks with the window open on the week of kWednesday, then
    // closes it.
    template <class W> static void withWindow(const std::function<void(W&)>& act) {
        W window;
        bool ran = false;
        // Set up before Display(), because that call does not return while the window is open. An
        // assertion that fails inside act leaves only act, so the closing steps below still run
        // and Display() can return.
        test::WhenModalOpens([&](QWidget*) {
            ran = true;
            // Fixes the week, so that the result does not depend on the day the tests are run. The
            // messages are cleared afterwards, which leaves act with only those it causes itself.
            window.mvwTimeSheet()->setSelectedDate(kWednesday);
            prompts().clear();
            act(window);
            // Whatever the checks left unsaved is let go.
            prompts().queueAnswer(MsgResult::Yes);
            window.reject();
            // If the window is still open after reject(), done() ends it directly. Otherwise
            // Display() would wait forever.
            if (window.isVisible())
                window.done(0);
        });
        window.Display();
        // If the window never opened modally, no check would have run and the test would pass
        // without having tested anything.
        EXPECT_TRUE(ran);
    }

    // The grid row of a key; -1 when none.
    static int rowOf(const DataGrid& g, const QString& key) {
        // Starts below the heading row. The key stands in column 0, the name in column 1 and the
        // days in columns 2 to 8, Sunday first.
        for (int r = 1; r < g.rows(); ++r)
            if (g.textMatrix(r, 0) == key)
                return r;
        return -1;
    }
    // The column of a day of the shown week.
    static int colOf(const QDate& day) { return 2 + int(day.dayOfWeek() % 7); }

    // Types hours into a cell and commits them as leaving the cell does;
    // false when the cell refused them (and stays in editing).
    static bool enter(DataGrid& g, int row, int col, const QString& text) {
        g.select(row, col);
        // False here means that the cell cannot be edited at all, while false from finishEditing()
        // means that its text was refused. A test that has to tell them apart looks at isEditing()
        // as well.
        if (!g.editCell())
            return false;
        QLineEdit* line = editor(g);
        if (!line)
            return false;
        line->setText(text);
        return g.finishEditing();
    }
    // The editor of the cell being edited (closed ones go at the next turn
    // of the event loop).
    static QLineEdit* editor(DataGrid& g) {
        for (QLineEdit* line : g.findChildren<QLineEdit*>())
            if (line->isVisible())
                return line;
        return nullptr;
    }
};

// ---- the rules ----

TEST(DayHoursRule, ADayTakesFromNoneToTwentyFourHoursExactly) {
    // Besides the two limits, the list holds texts that a more generous number parser would take:
    // a currency sign, an exponent, a decimal comma and brackets for a negative amount. Blanks
    // around the number and a missing leading zero are accepted.
    const struct {
        const char* text;
        bool taken;
    } cases[] = {
        {"0", true},     {"24", true},     {"7.5", true},  {" 8 ", true},  {".5", true},
        {"24.5", false}, {"24.01", false}, {"-1", false},  {"abc", false}, {"", false},
        {"$8", false},   {"1e1", false},   {"8,5", false}, {"(2)", false}, {"25", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(weekhours::IsDayHours(QLatin1String(c.text)), c.taken) << '"' << c.text << '"';
}

// A Sunday is its own week's start, and a Saturday goes back six days. The last two cases cross a
// boundary: Friday 1 January 2027 belongs to the week of 27 December 2026, and 1 March 2024 goes
// back over 29 February.
TEST(WeekRule, AWeekRunsFromSundayToSaturday) {
    const struct {
        QDate day;
        QDate sunday;
    } cases[] = {
        {QDate(2026, 3, 8), QDate(2026, 3, 8)},   {QDate(2026, 3, 11), QDate(2026, 3, 8)},
        {QDate(2026, 3, 14), QDate(2026, 3, 8)},  {QDate(2026, 3, 15), QDate(2026, 3, 15)},
        {QDate(2027, 1, 1), QDate(2026, 12, 27)}, {QDate(2024, 3, 1), QDate(2024, 2, 25)},
    };
    for (const auto& c : cases)
        EXPECT_EQ(weekhours::WeekSunday(c.day), c.sunday) << c.day.toString(Qt::ISODate).toStdString();
}

// ---- the writers ----

TEST_F(LabourDb, TheCallTextsCarryTheKeyTheCurrentSiteTheDateTheHoursAndTheToken) {
    gMajorLocID = QStringLiteral("MAIN");
    clsTimeSheet day;
    // The trailing blank is to be trimmed and the apostrophe doubled, which gives 'O''B' in the
    // text.
    day.EmployeeID = QStringLiteral("O'B ");
    // Set on purpose to another site than the current one. The text must carry gMajorLocID, so
    // this value has no effect.
    day.MajorlocID = QStringLiteral("NORTH");
    day.WorkDate = QStringLiteral("03/09/2026");
    day.Hours = QStringLiteral("7.5");
    // Empty fields are sent as Null without quotes. An empty token in particular tells the writer
    // that the day was read without hours.
    EXPECT_EQ(day.TimeSheetParams(), QStringLiteral("@EmployeeID = 'O''B', @majorlocid = 'MAIN', @WorkDate = "
                                                    "'03/09/2026', @Hours = '7.5', @lastupdatedate = Null, "
                                                    "@lastupdateuser = Null"));
    clsCostCenterHours centre;
    centre.CostCenterID = QStringLiteral("4010");
    centre.WorkDate = QStringLiteral("03/09/2026");
    centre.LastUpdateDate = QStringLiteral("2026-03-09 10:00:00.000");
    centre.LastUpdateUser = QStringLiteral("clerk");
    // The second class follows the same pattern with its own key. Here the hours are missing and
    // the token is present, the opposite of the first case.
    EXPECT_EQ(centre.CostCenterHoursParams(),
              QStringLiteral("@CostCenterID = '4010', @majorlocid = 'MAIN', @WorkDate = '03/09/2026', @Hours = Null, "
                             "@lastupdatedate = '2026-03-09 10:00:00.000', @lastupdateuser = 'clerk'"));
}

// Saves the same object three times: a new day, a change and a clearing. Save() puts the new token
// into the object, so each call can follow the last without reading the day again.
TEST_F(LabourDb, AWriteRecordsTheSessionsLoginAndGivesTheNewTokenWhichTheNextWriteUses) {
    clsTimeSheet day;
    day.EmployeeID = QStringLiteral("1002");
    day.WorkDate = QStringLiteral("03/10/2026");
    day.Hours = QStringLiteral("24");
    // The name in the object must not reach the table; the row is to carry the login of the
    // database session.
    day.LastUpdateUser = QStringLiteral("somebody else");
    ASSERT_TRUE(day.Save()) << test::ShownMessages();
    EXPECT_FALSE(day.LastUpdateDate.isEmpty());
    // query() joins the columns of a row with "|", and the column keeps two decimals, hence
    // "24.00|" followed by the login.
    EXPECT_EQ(db().query(QStringLiteral("SELECT hours::text, lastupdateuser FROM timesheet WHERE employeeid = '1002'")),
              QStringList{QStringLiteral("24.00|") + db().login()});
    const QString first = day.LastUpdateDate;
    // The site in another letter case is the same site, and the same day.
    gMajorLocID = QStringLiteral("main");
    day.Hours = QStringLiteral("8");
    ASSERT_TRUE(day.Save()) << test::ShownMessages();
    // Were the token still the old one, the next save from this object would look like a write
    // over someone else's change.
    EXPECT_NE(day.LastUpdateDate, first);
    EXPECT_EQ(sheet(QStringLiteral("1002"), QDate(2026, 3, 10)), QStringLiteral("8"));
    // No hours clear the day, and leave no token.
    day.Hours.clear();
    ASSERT_TRUE(day.Save()) << test::ShownMessages();
    EXPECT_TRUE(day.LastUpdateDate.isEmpty());
    // Clearing removes the row instead of storing 0, and that is why no token is left.
    EXPECT_EQ(sheet(QStringLiteral("1002"), QDate(2026, 3, 10)), QStringLiteral("(none)"));
}

// Calls the writers directly, without a grid in front of them, so these texts meet the database's
// own checks.
TEST_F(LabourDb, TheWritersAndTheTablesRefuseMoreThanADayAndASiteOutsideTheUsersLocations) {
    const struct {
        const char* site;
        const char* key;
        const char* hours;
        const char* shown;
    } cases[] = {
        {"MAIN", "1002", "24.5", "from 0 to 24"},
        {"MAIN", "1002", "-1", "from 0 to 24"},
        {"MAIN", "1002", "abc", "not a number"},
        {"NORTH", "2001", "8", "not one of the user's locations"},
    };
    for (const auto& c : cases) {
        prompts().clear();
        // The site travels through the global and not through the object, so NORTH has to be set
        // here to be sent.
        gMajorLocID = QLatin1String(c.site);
        clsTimeSheet day;
        day.EmployeeID = QLatin1String(c.key);
        day.WorkDate = QStringLiteral("03/10/2026");
        day.Hours = QLatin1String(c.hours);
        EXPECT_FALSE(day.Save()) << c.hours;
        // Stale() is kept for a day that somebody else changed. A refused value must not be
        // reported as one, since the window handles the two differently.
        EXPECT_FALSE(day.Stale());
        ASSERT_EQ(test::MessageTexts().size(), 1) << c.hours;
        EXPECT_TRUE(test::MessageTexts().first().contains(QLatin1String(c.shown))) << test::ShownMessages();
        clsCostCenterHours centre;
        centre.CostCenterID = QStringLiteral("4010");
        centre.WorkDate = QStringLiteral("03/10/2026");
        centre.Hours = QLatin1String(c.hours);
        EXPECT_FALSE(centre.Save(false)) << c.hours;
    }
    // Counted before the direct inserts below, the last of which really does store 24 hours on
    // this date. No site is named, so a row written for NORTH would be found too.
    EXPECT_EQ(db().query(QStringLiteral("SELECT count(*) FROM timesheet WHERE workdate = '2026-03-10'")),
              QStringList{QStringLiteral("0")});
    // The tables hold no more than a day either, whoever writes to them.
    db().exec(QStringLiteral(
        "DO $$ BEGIN INSERT INTO timesheet (majorlocid, employeeid, workdate, hours) VALUES ('MAIN', '1002', "
        "'2026-03-10', 24.5); RAISE EXCEPTION 'taken'; EXCEPTION WHEN check_violation THEN NULL; END $$;"
        "DO $$ BEGIN INSERT INTO costcenterhours (majorlocid, costcenterid, workdate, hours) VALUES ('MAIN', '4010', "
        "'2026-03-10', 24.5); RAISE EXCEPTION 'taken'; EXCEPTION WHEN check_violation THEN NULL; END $$;"
        "INSERT INTO timesheet (majorlocid, employeeid, workdate, hours) VALUES ('MAIN', '1002', '2026-03-10', 24);"));
}

// A token records the state in which a day was read. A write is stale when the day no longer
// matches it, whether the row has changed, has appeared where there was none, or has gone.
TEST_F(LabourDb, ADayAnotherUserChangedAddedOrClearedSinceItWasReadIsRefusedAsStale) {
    const weekhours::WeekList week = clsTimeSheet::LoadWeek(QStringLiteral("03/11/2026"));
    ASSERT_TRUE(week.ok);
    // Row 0 is the heading, followed by the three employees of MAIN. The token lists are arranged
    // the same way.
    ASSERT_EQ(week.rows.size(), 4);
    EXPECT_EQ(week.rows.at(1).section(QLatin1Char('\t'), 0, 1), QStringLiteral("1001\tByrne, Aoife"));
    // The first index is the row, 1 for Byrne; the second is the day counted from Sunday as 0, so
    // 1 is Monday.
    const QString mondayToken = week.tokens.at(1).at(1);
    ASSERT_FALSE(mondayToken.isEmpty());
    EXPECT_TRUE(week.tokens.at(1).at(2).isEmpty()) << "a day without hours has no token";

    // Makes a fresh object for each write, as a separate user would, and tells three outcomes
    // apart, so that a write refused for another reason cannot pass as stale.
    auto write = [](const char* key, const char* date, const char* hours, const QString& token) {
        clsTimeSheet day;
        day.EmployeeID = QLatin1String(key);
        day.WorkDate = QLatin1String(date);
        day.Hours = QLatin1String(hours);
        day.LastUpdateDate = token;
        const bool saved = day.Save();
        return saved ? QStringLiteral("saved") : day.Stale() ? QStringLiteral("stale") : QStringLiteral("failed");
    };
    // The first clerk changes Monday and gives Tuesday hours.
    EXPECT_EQ(write("1001", "03/09/2026", "6", mondayToken), QStringLiteral("saved"));
    EXPECT_EQ(write("1001", "03/10/2026", "4", QString()), QStringLiteral("saved"));
    // The second clerk read the week before: both days are refused, unshown.
    prompts().clear();
    // Carries the token from before the first clerk's save, which replaced it.
    EXPECT_EQ(write("1001", "03/09/2026", "9", mondayToken), QStringLiteral("stale"));
    // An empty token says that Tuesday had no hours, but meanwhile it has 4.
    EXPECT_EQ(write("1001", "03/10/2026", "9", QString()), QStringLiteral("stale"));
    // Clearing a day is held to the same rule as changing it.
    EXPECT_EQ(write("1001", "03/09/2026", "", mondayToken), QStringLiteral("stale"));
    // The writer leaves a stale day unreported, so the window can collect several and name them in
    // one message.
    EXPECT_TRUE(test::MessageTexts().isEmpty()) << test::ShownMessages();
    // The hours the day holds already overwrite nothing.
    EXPECT_EQ(write("1001", "03/10/2026", "4.0", QString()), QStringLiteral("saved"));
    // The last write sent 4.0 to a day holding 4 without a token. The values are equal as numbers,
    // so it counts as saved, while the two 9s left no trace.
    EXPECT_EQ(sheet(QStringLiteral("1001"), QDate(2026, 3, 9)), QStringLiteral("6"));
    EXPECT_EQ(sheet(QStringLiteral("1001"), QDate(2026, 3, 10)), QStringLiteral("4"));
    // A day cleared meanwhile is no longer the day that was read.
    db().exec(QStringLiteral("DELETE FROM timesheet WHERE employeeid = '1001' AND workdate = '2026-03-10'"));
    const weekhours::WeekList again = clsTimeSheet::LoadWeek(QStringLiteral("03/11/2026"));
    // The second index is 1, so Monday's token is passed for Tuesday. What matters is that it is
    // not empty: it claims that hours were read for a day that now has no row.
    EXPECT_EQ(write("1001", "03/10/2026", "3", again.tokens.at(1).at(1)), QStringLiteral("stale"));
}

// ---- the windows ----

TEST_F(LabourDb, TheTimeSheetShowsTheWeekWithItsHeadingsDatesAndTheSelectedDay) {
    withWindow<frmTimeSheet>([&](frmTimeSheet& w) {
        DataGrid* g = w.flxList();
        EXPECT_EQ(w.windowTitle(), QStringLiteral("Time Sheet"));
        // Key, name and seven days.
        ASSERT_EQ(g->cols(), 9);
        ASSERT_EQ(g->rows(), 4);
        EXPECT_EQ(g->textMatrix(0, 0), QStringLiteral("Employee No."));
        EXPECT_EQ(g->textMatrix(0, 2), QStringLiteral("Sun 03/08"));
        EXPECT_EQ(g->textMatrix(0, 8), QStringLiteral("Sat 03/14"));
        EXPECT_EQ(g->textMatrix(2, 1), QStringLiteral("O'Brien, Patrick"));
        EXPECT_EQ(g->textMatrix(1, 3), QStringLiteral("5"));
        // The heading shows only month and day, so the full date is kept as the column's data.
        EXPECT_EQ(g->colData(2).toDate(), QDate(2026, 3, 8));
        EXPECT_EQ(g->colData(8).toDate(), QDate(2026, 3, 14));
        EXPECT_EQ(g->frozenCols(), 1);
        // Goes through every cell below the heading: the Wednesday column has the highlight from
        // top to bottom and no other cell is coloured.
        for (int r = 1; r < 4; ++r)
            for (int c = 0; c < 9; ++c)
                EXPECT_EQ(g->cellBackColor(r, c), c == colOf(kWednesday) ? kSelected : 0u) << r << "," << c;
        ASSERT_NE(w.lblWeek(), nullptr);
        EXPECT_TRUE(w.lblWeek()->isVisibleTo(&w));
        EXPECT_EQ(w.lblWeek()->text(), QStringLiteral("Week of 03/08/2026  to  03/14/2026"));
        EXPECT_FALSE(w.saveEnabled());
        // The key and name columns are never edited.
        g->select(1, 1);
        EXPECT_FALSE(g->editCell());

        ASSERT_TRUE(QDir::current().mkpath(QStringLiteral("screenshots")));
        // The two entries are there for the picture: one changed cell lies in the highlighted
        // column, the other outside it.
        ASSERT_TRUE(enter(*g, 2, colOf(kWednesday), QStringLiteral("7.5")));
        ASSERT_TRUE(enter(*g, 3, colOf(QDate(2026, 3, 10)), QStringLiteral("8")));
        w.resize(1100, 420);
        QApplication::processEvents();
        EXPECT_TRUE(w.grab().save(QDir::current().filePath(QStringLiteral("screenshots/frmTimeSheet.png"))));
    });
}

TEST_F(LabourDb, ADayCellTakesNoneToTwentyFourHoursAndARefusedOneStaysInEditingSilently) {
    const struct {
        const char* text;
        bool taken;
    } cases[] = {{"24", true}, {"0", true}, {"24.5", false}, {"-1", false}, {"abc", false}, {"", false}};
    withWindow<frmTimeSheet>([&](frmTimeSheet& w) {
        DataGrid* g = w.flxList();
        // Thursday is column 2 + 4 = 6. It is not the selected day, so an unchanged cell there has
        // no colour.
        const int col = colOf(QDate(2026, 3, 12));
        for (const auto& c : cases) {
            const int row = 2;
            // Each case uses the same cell, so the text and the mark of the case before are
            // removed first.
            g->setTextMatrix(row, col, QString());
            g->setCellBackColor(row, col, row, col, 0);
            const bool taken = enter(*g, row, col, QLatin1String(c.text));
            EXPECT_EQ(taken, c.taken) << c.text;
            // A refused text keeps the editor open, so the user can correct it; an accepted one
            // closes it.
            EXPECT_EQ(g->isEditing(), !c.taken) << c.text;
            if (c.taken) {
                EXPECT_EQ(g->textMatrix(row, col), QLatin1String(c.text));
                EXPECT_EQ(g->cellBackColor(row, col), kChanged);
                EXPECT_TRUE(w.saveEnabled());
            } else {
                EXPECT_TRUE(g->textMatrix(row, col).isEmpty()) << c.text;
                EXPECT_EQ(g->cellBackColor(row, col), 0u);
                // Abandons the refused text. With the editor still open, the next case could not
                // start on a clean cell.
                g->finishEditing(true);
            }
        }
        EXPECT_TRUE(test::MessageTexts().isEmpty()) << test::ShownMessages();
    });
}

TEST_F(LabourDb, SaveWritesEachChangedCellOnceUnmarksItAndSendsItsDateWhateverTheLocale) {
    // This locale writes the day first. 9 March would become 09/03/2026, which the database could
    // read as 3 September, so the date sent must not be formatted by the default locale.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedKingdom));
    withWindow<frmTimeSheet>([&](frmTimeSheet& w) {
        DataGrid* g = w.flxList();
        // Monday already holds 5 hours and is overwritten; the other two days have no row yet.
        ASSERT_TRUE(enter(*g, 1, colOf(QDate(2026, 3, 9)), QStringLiteral("7")));
        ASSERT_TRUE(enter(*g, 3, colOf(kWednesday), QStringLiteral("24")));
        ASSERT_TRUE(enter(*g, 3, colOf(QDate(2026, 3, 12)), QStringLiteral("0.5")));
        // Save with a cell being edited is refused on the time sheet.
        g->select(2, 2);
        ASSERT_TRUE(g->editCell());
        // The time sheet does not commit an open cell by itself, unlike the cost centre window
        // tested further down.
        w.tlbTimeSheet()->button(QStringLiteral("save"))->click();
        EXPECT_EQ(test::MessageTexts(), QStringList{QStringLiteral("Finish your changes first")});
        // The refusal covers the whole save: the cells that were already finished are not written
        // either.
        EXPECT_EQ(sheet(QStringLiteral("1003"), kWednesday), QStringLiteral("(none)"));
        g->finishEditing(true);
        prompts().clear();

        ASSERT_TRUE(KeyPreview::of(g)->handleKey(Qt::Key_F3));
        EXPECT_TRUE(test::MessageTexts().isEmpty()) << test::ShownMessages();
        EXPECT_FALSE(w.saveEnabled());
        EXPECT_EQ(sheet(QStringLiteral("1001"), QDate(2026, 3, 9)), QStringLiteral("7"));
        EXPECT_EQ(sheet(QStringLiteral("1003"), kWednesday), QStringLiteral("24"));
        EXPECT_EQ(sheet(QStringLiteral("1003"), QDate(2026, 3, 12)), QStringLiteral("0.5"));
        // The fixture's one row was updated and two were added. Writing unchanged or empty cells
        // would give a different count.
        EXPECT_EQ(db().query(QStringLiteral("SELECT count(*) FROM timesheet")), QStringList{QStringLiteral("3")});
        // Saved cells lose their mark; the selected day's keep its colour.
        EXPECT_EQ(g->cellBackColor(1, colOf(QDate(2026, 3, 9))), 0u);
        EXPECT_EQ(g->cellBackColor(3, colOf(kWednesday)), kSelected);
        EXPECT_EQ(g->cellBackColor(3, colOf(QDate(2026, 3, 12))), 0u);
        EXPECT_EQ(w.pbTimeSheet()->value(), 0);
        // Three employees times seven days. The value goes back to 0 after the save, but the
        // maximum stays.
        EXPECT_EQ(w.pbTimeSheet()->maximum(), 21);
        EXPECT_TRUE(w.sbTimesheet()->simpleText().isEmpty());

        // The tokens taken back let the same day be saved again, and nothing
        // changed saves nothing.
        ASSERT_TRUE(enter(*g, 1, colOf(QDate(2026, 3, 9)), QStringLiteral("7.25")));
        w.tlbTimeSheet()->button(QStringLiteral("save"))->click();
        EXPECT_TRUE(test::MessageTexts().isEmpty()) << test::ShownMessages();
        EXPECT_EQ(sheet(QStringLiteral("1001"), QDate(2026, 3, 9)), QStringLiteral("7.25"));
        // The key counts as handled even when there is nothing to save, and no message appears.
        ASSERT_TRUE(KeyPreview::of(g)->handleKey(Qt::Key_F3));
        EXPECT_TRUE(test::MessageTexts().isEmpty());
    });
}

TEST_F(LabourDb, ASaveFailingAtTheSecondChangedCellKeepsTheFirstSavedAndTheRestMarked) {
    withWindow<frmTimeSheet>([&](frmTimeSheet& w) {
        DataGrid* g = w.flxList();
        // colOf gives 2 + 1 = 3 for Monday and 4 for Tuesday.
        const int mon = colOf(QDate(2026, 3, 9));
        const int tue = colOf(QDate(2026, 3, 10));
        // The save goes through the grid row by row, so these cells are written in the order
        // Byrne, O'Brien, Walsh, and the failure falls in the middle.
        ASSERT_TRUE(enter(*g, 1, tue, QStringLiteral("8")));
        ASSERT_TRUE(enter(*g, 2, mon, QStringLiteral("7")));
        ASSERT_TRUE(enter(*g, 3, mon, QStringLiteral("6")));
        // O'Brien left the site after the week was read.
        db().exec(QStringLiteral("DELETE FROM employee WHERE majorlocid = 'MAIN' AND employeeid = '1002'"));
        w.tlbTimeSheet()->button(QStringLiteral("save"))->click();
        ASSERT_EQ(test::MessageTexts().size(), 1);
        EXPECT_TRUE(test::MessageTexts().first().contains(QLatin1String("1002"))) << test::ShownMessages();
        EXPECT_EQ(prompts().recorded().first().title, QStringLiteral("Database Message"));
        // What was written before the failure stays stored, so the save is not one transaction.
        // Walsh comes after the failing cell and is not tried.
        EXPECT_EQ(sheet(QStringLiteral("1001"), QDate(2026, 3, 10)), QStringLiteral("8"));
        EXPECT_EQ(sheet(QStringLiteral("1003"), QDate(2026, 3, 9)), QStringLiteral("(none)"));
        EXPECT_EQ(g->cellBackColor(1, tue), 0u);
        // The marks now show exactly what is still unsaved, so a second save would start with the
        // failed cell.
        EXPECT_EQ(g->cellBackColor(2, mon), kChanged);
        EXPECT_EQ(g->cellBackColor(3, mon), kChanged);
        EXPECT_TRUE(w.saveEnabled());
        EXPECT_TRUE(w.isVisible());
        // The progress bar and the status text are reset after a failure too.
        EXPECT_EQ(w.pbTimeSheet()->value(), 0);
        EXPECT_TRUE(w.sbTimesheet()->simpleText().isEmpty());
    });
}

// A stale day does not end the save as a database error does. The loop goes on, the stale cells
// keep their mark, and one message at the end names them.
TEST_F(LabourDb, AStaleCellIsRefusedAndNamedWhileTheOtherCellsSave) {
    withWindow<frmTimeSheet>([&](frmTimeSheet& w) {
        DataGrid* g = w.flxList();
        const int mon = colOf(QDate(2026, 3, 9));
        const int fri = colOf(QDate(2026, 3, 13));
        ASSERT_TRUE(enter(*g, 1, mon, QStringLiteral("9")));
        ASSERT_TRUE(enter(*g, 2, fri, QStringLiteral("7")));
        ASSERT_TRUE(enter(*g, 3, mon, QStringLiteral("6")));
        // Another clerk, who read the week too, saves Byrne's Monday and
        // O'Brien's Friday first.
        const weekhours::WeekList theirs = clsTimeSheet::LoadWeek(QStringLiteral("03/11/2026"));
        // The number is the day counted from Sunday: 1 is Monday and 5 is Friday. It serves both
        // to work out the date and to find the token.
        for (const auto& [key, day, value] : {std::tuple{"1001", 1, "4"}, std::tuple{"1002", 5, "3"}}) {
            clsTimeSheet other;
            other.EmployeeID = QLatin1String(key);
            other.WorkDate = weekhours::DateText(QDate(2026, 3, 8).addDays(day));
            other.Hours = QLatin1String(value);
            // The grid and the token lists both have the heading at index 0 and the same order of
            // employees, so a grid row can be used as an index here.
            other.LastUpdateDate = theirs.tokens.at(rowOf(*g, other.EmployeeID)).at(day);
            ASSERT_TRUE(other.Save()) << test::ShownMessages();
        }
        w.tlbTimeSheet()->button(QStringLiteral("save"))->click();
        // One message for two stale days, with the key, name and date of each.
        ASSERT_EQ(test::MessageTexts().size(), 1) << test::ShownMessages();
        const QString named = test::MessageTexts().first();
        EXPECT_TRUE(named.contains(QLatin1String("1001 Byrne, Aoife on 03/09/2026"))) << named.toStdString();
        EXPECT_TRUE(named.contains(QLatin1String("1002 O'Brien, Patrick on 03/13/2026"))) << named.toStdString();
        EXPECT_FALSE(named.contains(QLatin1String("1003"))) << named.toStdString();
        // The other clerk's 4 and 3 are still there; the 9 and 7 typed in this window overwrote
        // nothing.
        EXPECT_EQ(sheet(QStringLiteral("1001"), QDate(2026, 3, 9)), QStringLiteral("4"));
        EXPECT_EQ(sheet(QStringLiteral("1002"), QDate(2026, 3, 13)), QStringLiteral("3"));
        EXPECT_EQ(sheet(QStringLiteral("1003"), QDate(2026, 3, 9)), QStringLiteral("6"));
        EXPECT_EQ(g->cellBackColor(1, mon), kChanged);
        EXPECT_EQ(g->cellBackColor(2, fri), kChanged);
        EXPECT_EQ(g->cellBackColor(3, mon), 0u);
        EXPECT_TRUE(w.saveEnabled());

        // Refresh, after the question, shows what the other clerk stored.
        prompts().clear();
        // The stale cells still count as changes, so refreshing asks before it drops them.
        prompts().queueAnswer(MsgResult::Yes);
        ASSERT_TRUE(KeyPreview::of(g)->handleKey(Qt::Key_F6));
        EXPECT_EQ(test::MessageTexts().size(), 1);
        EXPECT_EQ(g->textMatrix(1, mon), QStringLiteral("4"));
        EXPECT_EQ(g->cellBackColor(1, mon), 0u);
        EXPECT_FALSE(w.saveEnabled());
    });
}

// Within a week only the highlight moves and the typed hours stay. A day of another week means
// reading that week, which would drop them, so the window asks first.
TEST_F(LabourDb, AnotherDayOfTheWeekOnlyMovesTheHighlightAndAnotherWeekAsksFirst) {
    withWindow<frmTimeSheet>([&](frmTimeSheet& w) {
        DataGrid* g = w.flxList();
        MonthView* view = w.mvwTimeSheet();
        const int wed = colOf(kWednesday);
        const int fri = colOf(QDate(2026, 3, 13));
        ASSERT_TRUE(enter(*g, 2, wed, QStringLiteral("8")));
        ASSERT_TRUE(enter(*g, 1, fri, QStringLiteral("3")));
        // Hours stored meanwhile are not read: there is no reload.
        db().exec(QStringLiteral("INSERT INTO timesheet (majorlocid, employeeid, workdate, hours) VALUES "
                                 "('MAIN', '1003', '2026-03-08', 2)"));

        ASSERT_TRUE(view->setSelectedDate(QDate(2026, 3, 13)));
        EXPECT_TRUE(test::MessageTexts().isEmpty()) << test::ShownMessages();
        // Walsh's Sunday now has 2 hours in the table. An empty cell proves that the week was not
        // read again.
        EXPECT_TRUE(g->textMatrix(3, 2).isEmpty());
        EXPECT_TRUE(w.saveEnabled());
        EXPECT_EQ(g->textMatrix(2, wed), QStringLiteral("8"));
        // The changed mark outranks the highlight: O'Brien's Wednesday and Byrne's Friday keep
        // theirs, the rest of Wednesday loses its colour and the rest of Friday gains it.
        for (int r = 1; r < g->rows(); ++r) {
            EXPECT_EQ(g->cellBackColor(r, wed), r == 2 ? kChanged : 0u) << r;
            EXPECT_EQ(g->cellBackColor(r, fri), r == 1 ? kChanged : kSelected) << r;
        }

        // Another week, with changes: No keeps the date and the week.
        prompts().queueAnswer(MsgResult::No);
        // 16 March is the Monday after the shown week. False means that the calendar did not take
        // the date.
        EXPECT_FALSE(view->setSelectedDate(QDate(2026, 3, 16)));
        EXPECT_EQ(test::MessageTexts(),
                  QStringList{QStringLiteral("The current data has been modified.  Do you wish to continue without "
                                             "saving your changes?")});
        EXPECT_EQ(view->selectedDate(), QDate(2026, 3, 13));
        EXPECT_EQ(g->textMatrix(2, wed), QStringLiteral("8"));
        EXPECT_EQ(w.lblWeek()->text(), QStringLiteral("Week of 03/08/2026  to  03/14/2026"));
        EXPECT_EQ(g->cellBackColor(2, fri), kSelected) << "the kept day stays highlighted";
        // Yes reads the other week.
        prompts().queueAnswer(MsgResult::Yes);
        EXPECT_TRUE(view->setSelectedDate(QDate(2026, 3, 16)));
        EXPECT_EQ(g->textMatrix(0, 2), QStringLiteral("Sun 03/15"));
        EXPECT_FALSE(w.saveEnabled());
        // The highlight follows to the new date, in the Monday column of the week just read.
        EXPECT_EQ(g->cellBackColor(1, colOf(QDate(2026, 3, 16))), kSelected);
        EXPECT_EQ(w.lblWeek()->text(), QStringLiteral("Week of 03/15/2026  to  03/21/2026"));
    });
}

TEST_F(LabourDb, ClosingWithChangesAsksAndNoKeepsTheWindowOpen) {
    withWindow<frmTimeSheet>([&](frmTimeSheet& w) {
        // Column 4 is Tuesday.
        ASSERT_TRUE(enter(*w.flxList(), 1, 4, QStringLiteral("2")));
        prompts().queueAnswer(MsgResult::No);
        w.reject();
        // The No is used up here. withWindow() queues a Yes for its own closing afterwards.
        EXPECT_TRUE(w.isVisible());
        EXPECT_EQ(test::MessageTexts().size(), 1);
        EXPECT_EQ(w.flxList()->cellBackColor(1, 4), kChanged);
    });
}

// This window first commits the cell being edited and then runs the command. If the cell refuses
// its text, the command is not carried out.
TEST_F(LabourDb, TheCostCentreHoursCommitTheCellBeingEditedBeforeSaveAndRefresh) {
    withWindow<frmCostCenterHours>([&](frmCostCenterHours& w) {
        DataGrid* g = w.flxList();
        EXPECT_EQ(w.windowTitle(), QStringLiteral("Hours"));
        // The label with the week's dates exists only on the time sheet, so callers have to be
        // ready for a null pointer.
        EXPECT_EQ(w.lblWeek(), nullptr);
        ASSERT_EQ(g->rows(), 3);
        EXPECT_EQ(g->textMatrix(0, 0), QStringLiteral("Cost Center"));
        EXPECT_EQ(g->textMatrix(1, 3), QStringLiteral("6.5"));
        const int tue = colOf(QDate(2026, 3, 10));

        // Typed but not yet committed: Save takes it.
        g->select(2, tue);
        ASSERT_TRUE(g->editCell());
        // The text is set in the editor without finishing the edit, as when a user types and goes
        // straight to the key.
        editor(*g)->setText(QStringLiteral("4.5"));
        ASSERT_TRUE(KeyPreview::of(g)->handleKey(Qt::Key_F3));
        EXPECT_TRUE(test::MessageTexts().isEmpty()) << test::ShownMessages();
        EXPECT_FALSE(g->isEditing());
        EXPECT_EQ(hours("costcenterhours", "costcenterid", QStringLiteral("4020"), QDate(2026, 3, 10)),
                  QStringLiteral("4.5"));
        EXPECT_FALSE(w.saveEnabled());

        // A value the cell refuses stops the command and stays in editing.
        g->select(1, tue);
        ASSERT_TRUE(g->editCell());
        editor(*g)->setText(QStringLiteral("24.5"));
        w.tlbTimeSheet()->button(QStringLiteral("refresh"))->click();
        // The 24.5 is refused, so Refresh ends before it asks or reads anything, and the editor is
        // still there for the next step.
        EXPECT_TRUE(g->isEditing());
        EXPECT_TRUE(test::MessageTexts().isEmpty()) << test::ShownMessages();
        // Refresh commits a good one first, and so asks before it drops it.
        editor(*g)->setText(QStringLiteral("3"));
        prompts().queueAnswer(MsgResult::No);
        w.tlbTimeSheet()->button(QStringLiteral("refresh"))->click();
        EXPECT_FALSE(g->isEditing());
        // The single message is the discard question. It appears because the 3 was committed first
        // and then counted as a change.
        EXPECT_EQ(test::MessageTexts().size(), 1);
        // After No the committed 3 stays in the grid, marked and ready to be saved.
        EXPECT_EQ(g->cellBackColor(1, tue), kChanged);
        EXPECT_TRUE(w.saveEnabled());
    });
}

} // namespace
