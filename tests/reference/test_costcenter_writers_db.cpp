// The cost centre writers, through the record as the screen calls them: an
// add, an update and a delete with a good, a stale and a missing token; a
// code taken twice, an unknown group and another site's employee; a cost
// centre in use that cannot go; a renumbering that everything naming the
// cost centre follows, or that is refused whole; the history of a date range;
// and callers without the window or the site.

#include "LoginSession.h"
#include "Prompts.h"
#include "TestDatabase.h"
#include "TestSupport.h"

#include "common/Globals.h"
#include "common/modOdbc.h"
#include "common/PromptService.h"
#include "reference/clsCostCenter.h"

#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <ostream>
#include <QString>
#include <QStringList>
#include <string>

using namespace tandrel;
using tandrel::test::CaseName;
using tandrel::test::LoginSession;
using tandrel::test::TestDatabase;

namespace {

// Exercises the cost centre record against a live database. Each test starts from SetUp, which
// rebuilds the fixture rows, points ODBC and the working site at MAIN and empties the prompt
// recorder. It then drives clsCostCenter and checks the outcome both in the record's fields and in
// the tables, read back with plain SQL. The change token in LastUpdateDate links the steps: a
// load, add, save or renumbering leaves it in the record, and a later save or delete must present
// it. Refused writes are a table of cases run through one test body. The last test goes past the
// record and sends SQL through separate login sessions.
TestDatabase& db() { return TestDatabase::instance(); }
PromptService& prompts() { return PromptService::instance(); }
// QStringList::value gives an empty string when no row came back, so a missing row shows as a
// failed comparison and not as an index out of range.
QString one(const QString& sql) { return db().query(sql).value(0); }

// 4010 is named by one of everything that can name a cost centre; 4020 by
// nothing. NORTH has an employee the main site does not.
const char* const kFixture = R"sql(
TRUNCATE costcenter, employee, costcentergroup, building RESTART IDENTITY CASCADE;
INSERT INTO majorloc (majorlocid, description) VALUES ('MAIN', 'Saint Brigid General'), ('NORTH', 'Northfield')
    ON CONFLICT DO NOTHING;
INSERT INTO costcentergroup (costcentergroupid) VALUES ('CLIN'), ('ADMIN');
INSERT INTO employee (majorlocid, employeeid) VALUES ('MAIN', '1003'), ('NORTH', '2001');
INSERT INTO costcenter (majorlocid, costcenterid, costcentergroupid, description, active, assignto,
                        lastupdatedate) VALUES
    ('MAIN', '4010', 'CLIN', 'Emergency Department', 'Y', '1003', '2024-03-05 14:07:09.120'),
    ('MAIN', '4020', NULL, 'Pharmacy', 'Y', NULL, '2024-03-05 14:07:09.120'),
    ('NORTH', '4010', NULL, 'Emergency Room', 'Y', NULL, '2024-03-05 14:07:09.120');
INSERT INTO equipment (majorlocid, equipmentid, costcenterid) VALUES ('MAIN', 'EQ-1', '4010');
INSERT INTO building (majorlocid, buildingid) VALUES ('MAIN', 'B1');
INSERT INTO floor (majorlocid, buildingid, floorid) VALUES ('MAIN', 'B1', '1');
INSERT INTO room (majorlocid, buildingid, floorid, roomid, costcenterid) VALUES ('MAIN', 'B1', '1', '101', '4010');
INSERT INTO workrequest (majorlocid, workreqno, costcenterid) VALUES ('MAIN', 'W-1', '4010');
INSERT INTO workhistory (majorlocid, costcenterid, equipmentid, workreqno, completedate, solution) VALUES
    ('MAIN', '4010', 'EQ-1', 'W-1', '2024-02-29 23:59:00', 'Before the range'),
    ('MAIN', '4010', 'EQ-1', 'W-1', '2024-03-01 00:00:00', 'First day'),
    ('MAIN', '4010', NULL, NULL, '2024-03-31 18:30:00', 'Last day, late'),
    ('MAIN', '4010', NULL, NULL, '2024-04-01 00:00:00', 'After the range'),
    ('MAIN', '4020', NULL, NULL, '2024-03-10 10:00:00', 'Another cost centre'),
    ('NORTH', '4010', NULL, NULL, '2024-03-10 10:00:00', 'Another site');
INSERT INTO costcenterhours (majorlocid, costcenterid, workdate, hours) VALUES ('MAIN', '4010', '2024-03-04', 7.5);
)sql";

// Where each holder of a cost centre stands: "table:code" for every row of
// the main site that names one.
QStringList holders() {
    // Work history is counted per code because several rows share one: at MAIN the fixture gives
    // "workhistory:4x4010" and "workhistory:1x4020". The ORDER BY sorts the whole union, so the
    // lists can be compared as they are.
    return db().query(QStringLiteral(
        "SELECT 'equipment:' || costcenterid FROM equipment WHERE majorlocid = 'MAIN' UNION ALL "
        "SELECT 'room:' || costcenterid FROM room WHERE majorlocid = 'MAIN' UNION ALL "
        "SELECT 'workrequest:' || costcenterid FROM workrequest WHERE majorlocid = 'MAIN' UNION ALL "
        "SELECT 'workhistory:' || count(*) || 'x' || costcenterid FROM workhistory WHERE majorlocid = 'MAIN' "
        "  GROUP BY costcenterid UNION ALL "
        "SELECT 'hours:' || costcenterid FROM costcenterhours WHERE majorlocid = 'MAIN' ORDER BY 1"));
}

// A snapshot over both sites, to be taken before and after a write. The token column makes even a
// write that only touched lastupdatedate show up, and the fixed order keeps two snapshots
// comparable. Null and empty text look the same here because of the coalesce.
QStringList costCentres() {
    return db().query(
        QStringLiteral("SELECT majorlocid, costcenterid, coalesce(costcentergroupid, ''), coalesce(description, ''), "
                       "coalesce(contact1, ''), coalesce(email1, ''), active, coalesce(assignto, ''), "
                       "coalesce(lastupdateuser, ''), tr_token(lastupdatedate) FROM costcenter ORDER BY 1, 2"));
}

// Loads a code at the site in gMajorLocID, which SetUp makes MAIN. Load also answers true for a
// code it did not find, so callers must pass one that the fixture holds. The check is an EXPECT
// because an ASSERT cannot be used in a function that returns a value.
clsCostCenter loaded(const QString& code) {
    clsCostCenter c;
    c.CostCenterID = code;
    EXPECT_TRUE(c.Load(true)) << test::ShownMessages();
    return c;
}

class CostCenterWritersDb : public ::testing::Test {
protected:
    void SetUp() override {
        // Runs before every test, so rows changed by one test do not reach the next. CASCADE also
        // empties the tables whose foreign keys lead to the four named; majorloc is not emptied,
        // hence its ON CONFLICT.
        db().exec(QString::fromUtf8(kFixture));
        db().useForOdbc();
        // The writers check the caller's site, as the last test shows, so the login has to work at
        // MAIN for the other tests to reach the rules they are about.
        db().loginWorksAt({QStringLiteral("MAIN")});
        OdbcForgetRoutines();
        gMajorLocID = QStringLiteral("MAIN");
        // Tests count the recorded messages, expecting none or exactly one, so leftovers from an
        // earlier test would fail them.
        prompts().clear();
    }

    // Comes from the shared connection record, so it is read right after the write it is meant to
    // describe.
    static int lastNative() { return OdbcConnectionInfo.NativeError; }
};

TEST_F(CostCenterWritersDb, AddUpdateAndDeleteStoreWhatTheRecordHoldsAndTakeTheNewToken) {
    clsCostCenter c;
    // The blanks are there to be trimmed: the row is looked up below as '5000'.
    c.CostCenterID = QStringLiteral(" 5000 ");
    c.Description = QStringLiteral("O'Neill Wing");
    // Given in lower case, while the row is expected to hold CLIN, the spelling of the group's own
    // row.
    c.CostCenterGroupID = QStringLiteral("clin");
    c.contact1 = QStringLiteral("Helen Byrne");
    c.Active = QStringLiteral("Y");
    c.AssignTo = QStringLiteral("1003");
    ASSERT_TRUE(c.Add(true)) << test::ShownMessages();
    EXPECT_EQ(c.LastUpdateUser, OdbcConnectionInfo.LoginName);
    // Joining with || gives null as soon as one column is null, so the single comparison also
    // proves that every column listed was filled.
    const QString row = one(QStringLiteral("SELECT costcenterid || '|' || costcentergroupid || '|' || description "
                                           "|| '|' || assignto || '|' || lastupdateuser || '|' || "
                                           "tr_token(lastupdatedate) FROM costcenter WHERE costcenterid = '5000'"));
    // The table keeps the login name in lower case, while the record shows it as the connection
    // has it. The token in the record must be the stored one, or the save that follows would be
    // refused as stale.
    EXPECT_EQ(row, QStringLiteral("5000|CLIN|O'Neill Wing|1003|%1|%2")
                       .arg(OdbcConnectionInfo.LoginName.toLower(), c.LastUpdateDate));

    // The record saves after its add with the token the add gave it.
    c.CostCenterID = QStringLiteral("5000");
    c.email1 = QStringLiteral("hb@example.org");
    c.Active = QStringLiteral("N");
    // Kept aside because a successful Save overwrites LastUpdateDate with the new token.
    const QString addToken = c.LastUpdateDate;
    ASSERT_TRUE(c.Save(true)) << test::ShownMessages();
    EXPECT_NE(c.LastUpdateDate, addToken);
    EXPECT_EQ(one(QStringLiteral("SELECT email1 || active || tr_token(lastupdatedate) FROM costcenter "
                                 "WHERE costcenterid = '5000'")),
              "hb@example.orgN" + c.LastUpdateDate);

    // Goes through only because Save left its new token in the record; the token of the add is
    // stale by now.
    ASSERT_TRUE(c.Delete(true)) << test::ShownMessages();
    EXPECT_FALSE(c.isLoaded());
    EXPECT_EQ(one(QStringLiteral("SELECT count(*) FROM costcenter WHERE costcenterid = '5000'")), QStringLiteral("0"));
    // Covers all three writes: none of them may have shown a message.
    EXPECT_TRUE(prompts().recorded().isEmpty()) << test::ShownMessages();
}

// A write the database refuses: shown, nothing stored, the record as it was.
struct RefusedCase {
    std::string name;
    // Receives 4020 freshly loaded, with a valid token and a changed description, and returns what
    // the write answered. A case may spoil that record or work on another one.
    std::function<bool(clsCostCenter&)> write;
    // The number tells the kind of refusal: 50001 for a token that does not match, 50002 for a
    // code that is missing, taken, malformed or in use, 50004 for something named that does not
    // exist.
    int native;
    // A fragment that the shown message must contain, not the whole text.
    const char* mentions;
    // Speaks of the record handed to the case. Where the case writes through a copy or a second
    // record, that is the untouched 4020, which stays loaded.
    bool loadedAfter = true;
};
// GoogleTest finds this by the argument's type; without it a failing case would be printed as the
// raw bytes of the struct.
void PrintTo(const RefusedCase& c, std::ostream* os) { *os << c.name; }

// WithParamInterface adds only the parameter, since the base fixture is already a Test. SetUp
// therefore rebuilds the rows for each case, and the cases do not depend on their order.
class RefusedWrite : public CostCenterWritersDb, public ::testing::WithParamInterface<RefusedCase> {};

TEST_P(RefusedWrite, IsShownAndChangesNothing) {
    const RefusedCase& c = GetParam();
    const QStringList before = costCentres();
    clsCostCenter record = loaded(QStringLiteral("4020"));
    // Makes the record differ from its row, so that a save which wrongly went through would show
    // in the snapshot.
    record.Description = QStringLiteral("Changed");
    EXPECT_FALSE(c.write(record));
    EXPECT_EQ(lastNative(), c.native) << OdbcConnectionInfo.ErrorText.toStdString();
    EXPECT_EQ(costCentres(), before);
    EXPECT_EQ(record.isLoaded(), c.loadedAfter);
    // Exactly one message: a refusal must be neither silent nor reported twice.
    ASSERT_EQ(prompts().recorded().size(), 1) << test::ShownMessages();
    EXPECT_NE(test::ShownMessages().find(c.mentions), std::string::npos) << test::ShownMessages();
}

INSTANTIATE_TEST_SUITE_P(
    Writes, RefusedWrite,
    ::testing::Values(RefusedCase{"update_stale_token",
                                  [](clsCostCenter& r) {
                                      // The fixture stores 2024-03-05 14:07:09.120, so this
                                      // well-formed token matches no row and stands for a record
                                      // read before someone else's change.
                                      r.LastUpdateDate = QStringLiteral("2020-01-01 00:00:00.000");
                                      return r.Save(true);
                                  },
                                  50001, "changed by another user"},
                      RefusedCase{"update_without_token",
                                  [](clsCostCenter& r) {
                                      // An empty token is refused just like a stale one, so
                                      // leaving it out is no way round the check for changes by
                                      // others.
                                      r.LastUpdateDate.clear();
                                      return r.Save(true);
                                  },
                                  50001, "changed by another user"},
                      RefusedCase{"update_of_a_code_not_found",
                                  [](clsCostCenter& r) {
                                      // Load answers true for a code it did not find; the
                                      // record then has no token to save with.
                                      clsCostCenter missing;
                                      missing.CostCenterID = QStringLiteral("9999");
                                      missing.Load(true);
                                      missing.Description = r.Description;
                                      // The token is empty here too, yet the answer is 50004 and
                                      // not 50001: a code that does not exist is reported as such,
                                      // ahead of any complaint about the token.
                                      return missing.Save(true);
                                  },
                                  50004, "no cost center 9999"},
                      RefusedCase{"update_unknown_group",
                                  [](clsCostCenter& r) {
                                      // The token is still the loaded one, so the unknown group
                                      // alone causes the refusal.
                                      r.CostCenterGroupID = QStringLiteral("NOPE");
                                      return r.Save(true);
                                  },
                                  50004, "no cost center group NOPE"},
                      RefusedCase{"update_employee_of_another_site",
                                  [](clsCostCenter& r) {
                                      // Employee 2001 exists, but at NORTH only; the lookup is
                                      // confined to the cost centre's own site.
                                      r.AssignTo = QStringLiteral("2001");
                                      return r.Save(true);
                                  },
                                  50004, "no employee 2001"},
                      RefusedCase{"add_duplicate_code",
                                  [](clsCostCenter& r) {
                                      // Works on a copy, so that the caller's record keeps its
                                      // code and can be checked afterwards.
                                      clsCostCenter twin = r;
                                      // Codes are unique within a site, not across sites: the
                                      // fixture itself holds 4010 at both MAIN and NORTH.
                                      twin.CostCenterID = QStringLiteral("4010");
                                      return twin.Add(true);
                                  },
                                  50002, "cost center 4010 already"},
                      RefusedCase{"add_without_code",
                                  [](clsCostCenter& r) {
                                      clsCostCenter none = r;
                                      // Blanks are trimmed away, which leaves no code at all.
                                      none.CostCenterID = QStringLiteral("  ");
                                      return none.Add(true);
                                  },
                                  50002, "needs a code"},
                      // The reader matches codes as patterns: a code holding a
                      // wildcard would open another cost centre.
                      RefusedCase{"add_code_holding_a_wildcard",
                                  [](clsCostCenter& r) {
                                      clsCostCenter pattern = r;
                                      // As a pattern the underscore stands for any one character,
                                      // so 40_0 would match both 4010 and 4020.
                                      pattern.CostCenterID = QStringLiteral("40_0");
                                      return pattern.Add(true);
                                  },
                                  50002, "may not hold"},
                      RefusedCase{"renumber_to_a_code_holding_a_wildcard",
                                  [](clsCostCenter& r) { return r.ChangeCostCenterCode(QStringLiteral("4*")); }, 50002,
                                  "may not hold"},
                      RefusedCase{"delete_stale_token",
                                  [](clsCostCenter& r) {
                                      // Nothing names 4020, so the delete would go through but for
                                      // this token.
                                      r.LastUpdateDate = QStringLiteral("2020-01-01 00:00:00.000");
                                      return r.Delete(true);
                                  },
                                  50001, "changed by another user"},
                      RefusedCase{"delete_without_token",
                                  [](clsCostCenter& r) {
                                      r.LastUpdateDate.clear();
                                      return r.Delete(true);
                                  },
                                  50001, "changed by another user"},
                      RefusedCase{
                          "delete_in_use",
                          [](clsCostCenter&) {
                              // Uses its own record because 4020 is held by nothing and could be
                              // deleted. The expected counts come from the fixture: of its six
                              // work history rows one belongs to 4020 and one to NORTH, which
                              // leaves 4 for 4010 at MAIN.
                              clsCostCenter held = loaded(QStringLiteral("4010"));
                              return held.Delete(true);
                          },
                          50002,
                          "in use by 1 equipment item(s), 1 room(s), 1 work order(s), 4 work history row(s), 1 day(s) "
                          "of hours"},
                      RefusedCase{"renumber_to_a_code_in_use",
                                  [](clsCostCenter& r) { return r.ChangeCostCenterCode(QStringLiteral("4010"), true); },
                                  50002, "cost center 4010 already"}),
    CaseName());

// The refused delete must leave both the loaded flag and the token alone; if either were lost, the
// save that follows would fail.
TEST_F(CostCenterWritersDb, AFailedDeleteLeavesTheRecordSavable) {
    clsCostCenter held = loaded(QStringLiteral("4010"));
    EXPECT_FALSE(held.Delete(true));
    // Drops the message of the delete, so that a failure below prints only what the save showed.
    prompts().clear();
    held.Description = QStringLiteral("Still here");
    EXPECT_TRUE(held.Save(true)) << test::ShownMessages();
    EXPECT_EQ(one(QStringLiteral("SELECT description FROM costcenter WHERE majorlocid = 'MAIN' AND "
                                 "costcenterid = '4010'")),
              QStringLiteral("Still here"));
}

TEST_F(CostCenterWritersDb, RenumberingMovesEverythingThatNamesTheCostCentre) {
    // Read before the renumbering, to compare with the same query afterwards.
    const QStringList north = db().query(QStringLiteral("SELECT costcenterid FROM workhistory WHERE majorlocid = "
                                                        "'NORTH'"));
    clsCostCenter c = loaded(QStringLiteral("4010"));
    const QString before = c.LastUpdateDate;
    ASSERT_TRUE(c.ChangeCostCenterCode(QStringLiteral("4011"), true)) << test::ShownMessages();
    EXPECT_EQ(c.CostCenterID, QStringLiteral("4011"));
    // Renumbering changes the row and so its token; the record has to take the new one over to
    // stay savable.
    EXPECT_NE(c.LastUpdateDate, before);
    // All four history rows moved together, and the one of 4020 stayed where it was.
    EXPECT_EQ(holders(), (QStringList{"equipment:4011", "hours:4011", "room:4011", "workhistory:1x4020",
                                      "workhistory:4x4011", "workrequest:4011"}));
    EXPECT_EQ(one(QStringLiteral("SELECT tr_token(lastupdatedate) FROM costcenter WHERE majorlocid = 'MAIN' AND "
                                 "costcenterid = '4011'")),
              c.LastUpdateDate);
    // The other site's cost centre of the same code stays.
    EXPECT_EQ(db().query(QStringLiteral("SELECT costcenterid FROM workhistory WHERE majorlocid = 'NORTH'")), north);
    EXPECT_EQ(one(QStringLiteral("SELECT count(*) FROM costcenter WHERE majorlocid = 'NORTH' AND costcenterid = "
                                 "'4010'")),
              QStringLiteral("1"));
}

TEST_F(CostCenterWritersDb, ARefusedRenumberingMovesNothing) {
    const QStringList before = holders();
    const QStringList stored = costCentres();
    clsCostCenter c = loaded(QStringLiteral("4010"));
    // 4020 is taken at MAIN. The holders of 4010 must not have moved by the time this is found
    // out, or must be put back.
    EXPECT_FALSE(c.ChangeCostCenterCode(QStringLiteral("4020"), true));
    // The record keeps its old code and so still names the row it was loaded from.
    EXPECT_EQ(c.CostCenterID, QStringLiteral("4010"));
    EXPECT_EQ(holders(), before);
    EXPECT_EQ(costCentres(), stored);
}

TEST_F(CostCenterWritersDb, HistoryTakesTheWholeDaysOfTheRangeOfOneCostCentre) {
    // Only the code is set: the history is read without loading the record first.
    clsCostCenter c;
    c.CostCenterID = QStringLiteral("4010");
    // Dates go in as month/day/year. The last day counts to its end: the row of 03/31 at 18:30 is
    // in, the one of 04/01 at 00:00 is out, just as 02/29 at 23:59 is out and 03/01 at 00:00 is
    // in. Taking the end as midnight of 03/31 would lose the late row.
    TextCollection rows = c.GetCostCenterHistory(QStringLiteral("03/01/2024"), QStringLiteral("03/31/2024"), true);
    // An ASSERT, because the lines below read items 1 and 2; the collection counts from 1.
    ASSERT_EQ(rows.Count(), 2) << test::ShownMessages();
    EXPECT_TRUE(rows.Item(1).endsWith(QStringLiteral("\t03/01/2024\tEQ-1\tW-1\tFirst day")))
        << rows.Item(1).toStdString();
    // Null equipment and work request come out as empty fields, so the tabs remain and the
    // solution keeps its column.
    EXPECT_TRUE(rows.Item(2).endsWith(QStringLiteral("\t03/31/2024\t\t\tLast day, late")))
        << rows.Item(2).toStdString();

    // The limit is a global that other tests share, so it is put back at the end. The checks in
    // between are EXPECTs, which do not leave the function before that happens.
    const short limit = gMaxRowCount;
    gMaxRowCount = 1;
    // Empty dates leave the range open. All four rows of 4010 at MAIN qualify, and the limit cuts
    // them to one.
    EXPECT_EQ(c.GetCostCenterHistory(QString(), QString(), true).Count(), 1);
    // Zero means no limit, not no rows.
    gMaxRowCount = 0;
    EXPECT_EQ(c.GetCostCenterHistory(QString(), QString(), true).Count(), 4);
    gMaxRowCount = limit;
}

TEST_F(CostCenterWritersDb, AreRefusedToACallerWithoutTheWindowOrTheSite) {
    // Only the keepers get the permission on the window; the clerks' group exists without it.
    db().exec(QStringLiteral(
        "INSERT INTO appgroup (groupname, lastupdateuser) VALUES ('CC clerks', 'setup'), ('CC keepers', 'setup') "
        "ON CONFLICT DO NOTHING;"
        "INSERT INTO apppermission (appgroupid, appobjectid, allow) SELECT g.appgroupid, o.appobjectid, true "
        "FROM appgroup g, appobject o WHERE g.groupname = 'CC keepers' AND o.objectname = 'frmCostCenterList' "
        "ON CONFLICT DO NOTHING"));
    // Makes a login with its application user in the given group, working at NORTH alone, and
    // opens a session as that login. The name that createLogin returns is the one used from there
    // on, as it need not equal the name asked for.
    const auto userOf = [](const char* name, const char* group) {
        const QString password = QStringLiteral("Cc-%1-pw").arg(QLatin1String(name));
        const QString login = db().createLogin(QLatin1String(name), password, false);
        db().exec(QStringLiteral("INSERT INTO appuser (firstname, lastname, loginname, appgroupid, disabled, "
                                 "lastupdateuser) SELECT 'A', 'Cc', %1, g.appgroupid, 0, 'setup' FROM appgroup g "
                                 "WHERE g.groupname = %2 ON CONFLICT DO NOTHING;"
                                 "INSERT INTO appuserlocation (appuserid, majorlocid, defaultlocation) "
                                 "SELECT u.appuserid, 'NORTH', 1 FROM appuser u WHERE u.loginname = %1 "
                                 "ON CONFLICT DO NOTHING")
                      .arg(test::lit(login), test::lit(QLatin1String(group))));
        return std::make_unique<LoginSession>(login, password);
    };
    // Static, so each login is made once and its session stays open until the program ends.
    static std::unique_ptr<LoginSession> clerk = userOf("ccclerk", "CC clerks");
    static std::unique_ptr<LoginSession> keeper = userOf("cckeeper", "CC keepers");
    const QStringList before = costCentres();
    // The %1 takes the site as a quoted SQL literal. The tokens are those of the fixture, so a
    // refusal cannot be blamed on a stale one. At NORTH there is no 4020, so the clerk's TR005 for
    // it also shows that the caller is checked before the code is looked up.
    const QStringList calls{
        "SELECT * FROM addcostcenter(costcenterid => '7000', majorlocid => %1)",
        "SELECT * FROM updcostcenter(costcenterid => '4010', lastupdatedate => '2024-03-05 14:07:09.120', "
        "majorlocid => %1)",
        "CALL delcostcenter(costcenterid => '4020', lastupdatedate => '2024-03-05 14:07:09.120', majorlocid => %1)",
        "SELECT * FROM sp_change_costcenterid(costcenterid => '4020', majorlocid => %1, newcostcenterid => '7001')",
    };
    for (const QString& call : calls) {
        // The clerk may not use the window; the keeper may, but at NORTH only.
        EXPECT_EQ(clerk->run(call.arg("'NORTH'")).state, QStringLiteral("TR005")) << call.toStdString();
        EXPECT_EQ(keeper->run(call.arg("'MAIN'")).state, QStringLiteral("TR005")) << call.toStdString();
    }
    EXPECT_EQ(costCentres(), before);
    // The counterpart to the refusals: the same call by the same keeper succeeds at NORTH, so it
    // was the site that stopped it at MAIN and not the form of the call.
    const test::Result r = keeper->run(QString(calls[0]).arg("'NORTH'"));
    EXPECT_EQ(r.state, QString()) << r;
    // The call names no user, so the writer stored is taken from the session: the keeper's login
    // in lower case.
    EXPECT_EQ(one(QStringLiteral("SELECT lastupdateuser FROM costcenter WHERE costcenterid = '7000'")),
              one(QStringLiteral("SELECT lower(loginname) FROM appuser WHERE loginname ILIKE '%cckeeper%'")));
}

} // namespace
