// The part record's writers against the real database: the call texts of its
// add, save and delete with what each takes from the reply; a part added,
// loaded, saved, saved again over another user's change and deleted; the
// refusals of the writers (a part gone, a stale or missing token, stock
// history, a duplicate, codes that name nothing, a site outside the user's
// locations), each leaving the table as it was; the quantities the table
// cannot hold; and the found flag of a load.

#include "Prompts.h"
#include "SqlLog.h"
#include "TestDatabase.h"
#include "TestSupport.h"

#include "common/Globals.h"
#include "common/modOdbc.h"
#include "common/PromptService.h"
#include "parts/clsParts.h"

#include <functional>
#include <gtest/gtest.h>
#include <ostream>
#include <QRegularExpression>
#include <QStringList>
#include <string>
#include <utility>

using namespace tandrel;
using tandrel::test::CaseName;
using tandrel::test::TestDatabase;

namespace {

TestDatabase& db() { return TestDatabase::instance(); }
PromptService& prompts() { return PromptService::instance(); }

QString one(const QString& sql) { return db().query(sql).value(0); }

QStringList loggedStatements(const std::function<void()>& step) {
    return test::LoggedTexts(step).filter(QRegularExpression(QStringLiteral("^exec ")));
}

std::string joined(const QStringList& list) { return list.join(QStringLiteral("\n")).toStdString(); }

// The refusal the database gave, as the last box shows it.
bool shownAs(int native) {
    const QStringList shown = test::MessageTexts();
    return !shown.isEmpty() && shown.last().endsWith(QStringLiteral("[ Error %1 ]").arg(native));
}

const QString kToken = QStringLiteral("2024-03-05 14:07:09.120");

// The program's login works at MAIN only. USED-1 has a vendor receipt, so its
// stock history keeps it; manufacturer 18 is inactive.
const char* const kFixture = R"sql(
INSERT INTO majorloc (majorlocid, description) VALUES ('MAIN', 'Saint Brigid General'), ('NORTH', 'Northfield');
INSERT INTO workgroup (workgroupid, description) VALUES ('HVAC', 'Heating and ventilation');
INSERT INTO manufacturer (manufacturerno, name, active) VALUES ('17', 'Acme Filters', 'Y'), ('18', 'Old Works', 'N');
INSERT INTO vendor (vendorno, name) VALUES ('301', 'Filter Depot');
INSERT INTO parts (majorlocid, partno, description, qtyonhand, lastupdatedate, lastupdateuser) VALUES
    ('MAIN', 'USED-1', 'Belt with history', 3, '2024-03-05 14:07:09.120', 'jdoe'),
    ('NORTH', 'N-1', 'Door gasket', 1, '2024-03-05 14:07:09.120', 'jdoe');
INSERT INTO partsord (majorlocid, partno, qtyreceived) VALUES ('MAIN', 'USED-1', 3);
)sql";

class PartRecordDb : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        static bool loaded = false;
        if (!std::exchange(loaded, true))
            db().exec(QString::fromUtf8(kFixture));
    }

    void SetUp() override {
        db().loginWorksAt({QStringLiteral("MAIN")});
        db().useForOdbc();
        gMajorLocID = QStringLiteral("MAIN");
        prompts().clear();
    }
};

QString quoted(QString text) {
    return QLatin1Char('\'') + text.replace(QLatin1Char('\''), QStringLiteral("''")) + QLatin1Char('\'');
}

QString storedRow(const QString& site, const QString& partNo) {
    return one(QStringLiteral("SELECT to_jsonb(p)::text FROM parts p WHERE majorlocid = %1 AND partno = %2")
                   .arg(quoted(site), quoted(partNo)));
}

QString storedToken(const QString& site, const QString& partNo) {
    return one(QStringLiteral("SELECT tr_token(lastupdatedate) FROM parts WHERE majorlocid = %1 AND partno = %2")
                   .arg(quoted(site), quoted(partNo)));
}

QString allParts() {
    return one(QStringLiteral("SELECT jsonb_agg(to_jsonb(p) ORDER BY majorlocid, partno) FROM parts p"));
}

// A part as the parts screen enters one.
clsParts airFilter(const QString& partNo) {
    clsParts p;
    p.PartNo = partNo;
    p.qtyonhand = 4;
    p.Description = QStringLiteral("Air filter");
    p.location1 = QStringLiteral("B12");
    p.avgcost = 12.5;
    p.Cost = 14;
    p.reorderqty = 2;
    p.ManunfacturerNo = QStringLiteral("17");
    p.Active = QStringLiteral("Y");
    p.VendorNo = QStringLiteral("301");
    p.workgroupid = QStringLiteral("HVAC");
    return p;
}

clsParts added(const QString& partNo) {
    clsParts p = airFilter(partNo);
    EXPECT_TRUE(p.Add(false)) << test::ShownMessages();
    return p;
}

clsParts loaded(const QString& partNo, bool found = true) {
    clsParts p;
    p.PartNo = partNo;
    EXPECT_TRUE(p.Load(false)) << test::ShownMessages();
    EXPECT_EQ(p.Found(), found) << partNo.toStdString();
    return p;
}

// ---------------------------------------------------------------------------
// Call texts as the SQL log receives them, and what each write takes from its
// reply. Each case works on parts of its own.

struct CallCase {
    std::string name;
    // Runs the operation and checks what it took from the reply.
    std::function<void()> call;
    QString text;
};
void PrintTo(const CallCase& c, std::ostream* os) { *os << c.name; }

class PartCallTexts : public PartRecordDb, public ::testing::WithParamInterface<CallCase> {};

TEST_P(PartCallTexts, AreSpelledAsTheDatabaseInterfaceSaysAndTheReplyIsTaken) {
    const QStringList sent = loggedStatements(GetParam().call);
    const QString procedure = GetParam().text.section(QLatin1Char(' '), 0, 1) + QLatin1Char(' ');
    const QStringList ofProcedure =
        sent.filter(QRegularExpression(QLatin1Char('^') + QRegularExpression::escape(procedure)));
    ASSERT_FALSE(ofProcedure.isEmpty()) << joined(sent);
    EXPECT_EQ(ofProcedure.first(), GetParam().text) << joined(sent);
    EXPECT_TRUE(test::MessageTexts().isEmpty()) << test::ShownMessages();
}

INSTANTIATE_TEST_SUITE_P(
    Writes, PartCallTexts,
    ::testing::Values(
        CallCase{"add",
                 [] {
                     clsParts p = airFilter(QStringLiteral("A-100"));
                     ASSERT_TRUE(p.Add(false)) << test::ShownMessages();
                     EXPECT_TRUE(p.Found());
                     EXPECT_TRUE(p.isLoaded());
                     EXPECT_EQ(p.LastUpdateDate, storedToken(QStringLiteral("MAIN"), QStringLiteral("A-100")));
                     EXPECT_EQ(p.LastUpdateUser, db().login());
                     EXPECT_EQ(one("SELECT lastupdateuser FROM parts WHERE partno = 'A-100'"), db().login().toLower());
                 },
                 QStringLiteral("exec addparts @partno = 'A-100', @majorlocid = 'MAIN', @qtyonhand = 4, "
                                "@description = 'Air filter', @location1 = 'B12', @location2 = Null, "
                                "@location3 = Null, @avgcost = 12.5, @cost = 14, @reorderqty = 2, @keyword = Null, "
                                "@lastupdatedate = Null, @lastupdateuser = Null, @manufacturerno = '17', "
                                "@altpartno1 = Null, @altpartno2 = Null, @active = 'Y', @vendorno = '301', "
                                "@disposable = 0, @workgroupid = 'HVAC'")},
        // Every value rule at once: an apostrophe doubled, blanks trimmed and
        // blank texts Null, a negative quantity, money to four decimals, the
        // flag bare; the login the field holds is sent, the session's stored.
        CallCase{"save",
                 [] {
                     clsParts p = added(QStringLiteral("O'RING"));
                     db().exec(
                         QStringLiteral("UPDATE parts SET lastupdatedate = '%1' WHERE partno = 'O''RING'").arg(kToken));
                     p.LastUpdateDate = kToken;
                     p.LastUpdateUser = QStringLiteral("clerk");
                     p.qtyonhand = -3;
                     p.Description = QStringLiteral(" O'Neill ring ");
                     p.location1 = QStringLiteral("  ");
                     p.avgcost = 12.34567;
                     p.Cost = 0.0001;
                     p.keyword = QStringLiteral("seal");
                     p.ManunfacturerNo = QStringLiteral("18");
                     p.AltPartNo1 = QStringLiteral("OR-1");
                     p.Disposable = true;
                     p.workgroupid.clear();
                     ASSERT_TRUE(p.Save(false)) << test::ShownMessages();
                     EXPECT_NE(p.LastUpdateDate, kToken);
                     EXPECT_EQ(p.LastUpdateDate, storedToken(QStringLiteral("MAIN"), QStringLiteral("O'RING")));
                     EXPECT_EQ(p.LastUpdateUser, db().login());
                     EXPECT_EQ(one("SELECT concat_ws('|', qtyonhand, description, location1 IS NULL, avgcost, cost, "
                                   "manufacturerno, altpartno1, disposable, workgroupid IS NULL, lastupdateuser) "
                                   "FROM parts WHERE partno = 'O''RING'"),
                               QStringLiteral("-3|O'Neill ring|t|12.3457|0.0001|18|OR-1|1|t|") +
                                   db().login().toLower());
                 },
                 QStringLiteral("exec updparts @partno = 'O''RING', @majorlocid = 'MAIN', @qtyonhand = -3, "
                                "@description = 'O''Neill ring', @location1 = Null, @location2 = Null, "
                                "@location3 = Null, @avgcost = 12.3457, @cost = 0.0001, @reorderqty = 2, "
                                "@keyword = 'seal', @lastupdatedate = '2024-03-05 14:07:09.120', "
                                "@lastupdateuser = 'clerk', @manufacturerno = '18', @altpartno1 = 'OR-1', "
                                "@altpartno2 = Null, @active = 'Y', @vendorno = '301', @disposable = 1, "
                                "@workgroupid = Null")},
        // A record that was only loaded deletes at the current site, with its
        // whole parameter list.
        CallCase{"delete",
                 [] {
                     added(QStringLiteral("DEL-1"));
                     db().exec(QStringLiteral("UPDATE parts SET lastupdatedate = '%1', lastupdateuser = 'jdoe' "
                                              "WHERE partno = 'DEL-1'")
                                   .arg(kToken));
                     clsParts p = loaded(QStringLiteral("DEL-1"));
                     p.MajorlocID = QStringLiteral("NORTH");
                     ASSERT_TRUE(p.Delete(false)) << test::ShownMessages();
                     EXPECT_FALSE(p.isLoaded());
                     EXPECT_FALSE(p.Found());
                     EXPECT_EQ(storedRow(QStringLiteral("MAIN"), QStringLiteral("DEL-1")), QString());
                 },
                 QStringLiteral("exec delparts @partno = 'DEL-1', @majorlocid = 'MAIN', @qtyonhand = 4, "
                                "@description = 'Air filter', @location1 = 'B12', @location2 = Null, "
                                "@location3 = Null, @avgcost = 12.5, @cost = 14, @reorderqty = 2, @keyword = Null, "
                                "@lastupdatedate = '2024-03-05 14:07:09.120', @lastupdateuser = 'jdoe', "
                                "@manufacturerno = '17', @altpartno1 = Null, @altpartno2 = Null, @active = 'Y', "
                                "@vendorno = '301', @disposable = 0, @workgroupid = 'HVAC'")}),
    CaseName());

// ---------------------------------------------------------------------------
// One part's life, as the parts screen and a second user live it.

TEST_F(PartRecordDb, IsAddedLoadedSavedRefusedOverAnotherUsersChangeAndDeleted) {
    clsParts entered = added(QStringLiteral("LIFE-1"));
    ASSERT_TRUE(entered.Found());

    clsParts mine = loaded(QStringLiteral("life-1"));
    clsParts theirs = loaded(QStringLiteral("LIFE-1"));
    EXPECT_EQ(mine.PartNo, QStringLiteral("LIFE-1")) << "as stored";
    EXPECT_EQ(mine.LastUpdateDate, entered.LastUpdateDate);
    EXPECT_EQ(mine.avgcost, 12.5);
    EXPECT_EQ(mine.Cost, 14.0);

    theirs.qtyonhand = 9;
    ASSERT_TRUE(theirs.Save(false)) << test::ShownMessages();
    const QString afterTheirs = storedRow(QStringLiteral("MAIN"), QStringLiteral("LIFE-1"));

    // Mine was read before their change: refused, shown, nothing lost.
    mine.Description = QStringLiteral("Mine");
    EXPECT_FALSE(mine.Save(true));
    EXPECT_TRUE(shownAs(50001)) << test::ShownMessages();
    EXPECT_EQ(storedRow(QStringLiteral("MAIN"), QStringLiteral("LIFE-1")), afterTheirs);
    EXPECT_FALSE(mine.Delete(false));
    EXPECT_TRUE(shownAs(50001)) << "shown, though not asked";
    EXPECT_EQ(storedRow(QStringLiteral("MAIN"), QStringLiteral("LIFE-1")), afterTheirs);

    // Read again, it saves and deletes.
    clsParts again = loaded(QStringLiteral("LIFE-1"));
    EXPECT_EQ(again.qtyonhand, 9);
    again.Description = QStringLiteral("Mine after all");
    ASSERT_TRUE(again.Save(false)) << test::ShownMessages();
    ASSERT_TRUE(again.Delete(false)) << test::ShownMessages();
    EXPECT_EQ(storedRow(QStringLiteral("MAIN"), QStringLiteral("LIFE-1")), QString());

    // Gone: a load runs and finds nothing, and a save after the delete sends
    // nothing.
    clsParts gone = loaded(QStringLiteral("LIFE-1"), false);
    EXPECT_TRUE(gone.Description.isEmpty());
    EXPECT_TRUE(loggedStatements([&] { EXPECT_FALSE(again.Save(false)); }).isEmpty());
}

TEST_F(PartRecordDb, FindsOnlyWhatTheSiteKeeps) {
    loaded(QStringLiteral("N-1"), false);
    loaded(QStringLiteral("NO-SUCH"), false);
    clsParts north;
    north.PartNo = QStringLiteral("N-1");
    north.MajorlocID = QStringLiteral("NORTH");
    ASSERT_TRUE(north.Load(false, true));
    EXPECT_TRUE(north.Found()) << "read at its own site";
    // A found part that is then looked up where it is not kept is no longer
    // found, though its fields stay.
    ASSERT_TRUE(north.Load(false, false));
    EXPECT_FALSE(north.Found());
    EXPECT_EQ(north.Description, QStringLiteral("Door gasket"));
}

// ---------------------------------------------------------------------------
// What the writers refuse, asked to show their errors: the native error
// shown, and not a row of the table changed.

struct RefusalCase {
    std::string name;
    // Runs the refused operation on a record of its own; false expected.
    std::function<bool()> call;
    int native;
};
void PrintTo(const RefusalCase& c, std::ostream* os) { *os << c.name; }

class PartRefusals : public PartRecordDb, public ::testing::WithParamInterface<RefusalCase> {};

TEST_P(PartRefusals, LeaveTheTableAsItWas) {
    const RefusalCase& c = GetParam();
    const QString before = allParts();
    EXPECT_FALSE(c.call());
    EXPECT_TRUE(shownAs(c.native)) << test::ShownMessages();
    EXPECT_EQ(allParts(), before);
}

// A loaded record of a part that someone else deleted meanwhile.
clsParts deletedMeanwhile(const QString& partNo) {
    db().exec(QStringLiteral("INSERT INTO parts (majorlocid, partno, description) VALUES ('MAIN', %1, 'Gone soon')")
                  .arg(quoted(partNo)));
    clsParts p = loaded(partNo);
    db().exec(QStringLiteral("DELETE FROM parts WHERE partno = %1").arg(quoted(partNo)));
    return p;
}

clsParts withCode(void (*set)(clsParts&)) {
    clsParts p = airFilter(QStringLiteral("NEW-1"));
    set(p);
    return p;
}

INSTANTIATE_TEST_SUITE_P(
    Writers, PartRefusals,
    ::testing::Values(
        RefusalCase{"save_of_a_part_deleted_meanwhile",
                    [] { return deletedMeanwhile(QStringLiteral("GONE-1")).Save(true); }, 50004},
        RefusalCase{"delete_of_a_part_deleted_meanwhile",
                    [] { return deletedMeanwhile(QStringLiteral("GONE-2")).Delete(false); }, 50004},
        RefusalCase{"delete_without_a_token",
                    [] {
                        clsParts p = loaded(QStringLiteral("USED-1"));
                        p.LastUpdateDate.clear();
                        return p.Delete(false);
                    },
                    50001},
        RefusalCase{"save_without_a_token",
                    [] {
                        clsParts p = loaded(QStringLiteral("USED-1"));
                        p.LastUpdateDate.clear();
                        p.qtyonhand = 1;
                        return p.Save(true);
                    },
                    50001},
        RefusalCase{"delete_of_a_part_with_stock_history",
                    [] { return loaded(QStringLiteral("USED-1")).Delete(false); }, 50002},
        RefusalCase{"add_of_a_number_the_site_keeps_in_another_letter_case",
                    [] { return airFilter(QStringLiteral("used-1")).Add(true); }, 50002},
        RefusalCase{"add_without_a_number", [] { return airFilter(QStringLiteral("  ")).Add(true); }, 50002},
        RefusalCase{"add_without_a_description",
                    [] { return withCode([](clsParts& p) { p.Description = QStringLiteral(" "); }).Add(true); }, 50002},
        RefusalCase{"add_with_an_unknown_vendor",
                    [] { return withCode([](clsParts& p) { p.VendorNo = QStringLiteral("999"); }).Add(true); }, 50004},
        RefusalCase{"add_with_an_unknown_manufacturer",
                    [] { return withCode([](clsParts& p) { p.ManunfacturerNo = QStringLiteral("999"); }).Add(true); },
                    50004},
        RefusalCase{"add_with_an_unknown_work_group",
                    [] { return withCode([](clsParts& p) { p.workgroupid = QStringLiteral("NONE"); }).Add(true); },
                    50004},
        RefusalCase{"add_with_an_active_flag_other_than_y_or_n",
                    [] { return withCode([](clsParts& p) { p.Active = QStringLiteral("X"); }).Add(true); }, 50002},
        RefusalCase{"add_at_a_site_outside_the_users_locations",
                    [] {
                        gMajorLocID = QStringLiteral("NORTH");
                        return airFilter(QStringLiteral("NEW-1")).Add(true);
                    },
                    50005},
        RefusalCase{"add_at_an_own_site_outside_the_users_locations",
                    [] {
                        clsParts p = airFilter(QStringLiteral("NEW-1"));
                        p.MajorlocID = QStringLiteral("NORTH");
                        return p.Add(true, true);
                    },
                    50005},
        RefusalCase{"save_at_a_site_outside_the_users_locations",
                    [] {
                        clsParts p;
                        p.PartNo = QStringLiteral("N-1");
                        p.MajorlocID = QStringLiteral("NORTH");
                        EXPECT_TRUE(p.Load(false, true));
                        p.qtyonhand = 7;
                        return p.Save(true, true);
                    },
                    50005},
        RefusalCase{"delete_at_a_site_outside_the_users_locations",
                    [] {
                        clsParts p = loaded(QStringLiteral("USED-1"));
                        gMajorLocID = QStringLiteral("NORTH");
                        p.PartNo = QStringLiteral("N-1");
                        return p.Delete(false);
                    },
                    50005}),
    CaseName());

// The quantities beyond 16 bits that a record cannot hold reach the database
// from other callers; it refuses them as the table would, naming the figure.
struct RangeCase {
    std::string name;
    const char* parameter;
    const char* value;
    bool refused;
};
void PrintTo(const RangeCase& c, std::ostream* os) { *os << c.name; }

class PartQuantityRange : public PartRecordDb, public ::testing::WithParamInterface<RangeCase> {};

TEST_P(PartQuantityRange, IsTheTablesRange) {
    const RangeCase& c = GetParam();
    const QString token = storedToken(QStringLiteral("MAIN"), QStringLiteral("USED-1"));
    const QString before = allParts();
    bool ran = false;
    {
        StatementGuard guard;
        ran = OdbcExecute(OdbcConnectionInfo,
                          QStringLiteral("exec updparts @partno = 'USED-1', @majorlocid = 'MAIN', "
                                         "@description = 'Belt with history', @lastupdatedate = %1, @%2 = %3")
                              .arg(quoted(token), QLatin1String(c.parameter), QLatin1String(c.value)),
                          true);
    }
    EXPECT_EQ(ran, !c.refused);
    if (c.refused) {
        EXPECT_TRUE(shownAs(50002)) << test::ShownMessages();
        EXPECT_EQ(allParts(), before);
    } else {
        EXPECT_EQ(one("SELECT " + QLatin1String(c.parameter) + " FROM parts WHERE partno = 'USED-1'"),
                  QLatin1String(c.value));
    }
}

INSTANTIATE_TEST_SUITE_P(Bounds, PartQuantityRange,
                         ::testing::Values(RangeCase{"on_hand_above", "qtyonhand", "32768", true},
                                           RangeCase{"on_hand_below", "qtyonhand", "-32769", true},
                                           RangeCase{"reorder_above", "reorderqty", "40000", true},
                                           RangeCase{"on_hand_highest", "qtyonhand", "32767", false},
                                           RangeCase{"reorder_lowest", "reorderqty", "-32768", false}),
                         CaseName());

} // namespace
