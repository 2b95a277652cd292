// The work type record's load, which the work activity screen reads its
// defaults from, and the cost centre record's load, which the equipment
// record looks its cost centre up with, against a small fixture: the call
// texts, every column into its field, a code that is not there, a row that
// cannot be read and a statement that fails.

#include "Prompts.h"
#include "SqlLog.h"
#include "TestDatabase.h"
#include "TestSupport.h"

#include "common/Globals.h"
#include "common/modOdbc.h"
#include "common/PromptService.h"
#include "reference/clsCostCenter.h"
#include "reference/clsWorkType.h"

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

// Runs the step and keeps just the logged texts that begin with lower-case "exec ", so other SQL
// sent on the way does not count. An empty result means that no routine was called, which is what
// the never-loaded cases below expect.
QStringList loggedStatements(const std::function<void()>& step) {
    return test::LoggedTexts(step).filter(QRegularExpression(QStringLiteral("^exec ")));
}

// CM has every default and flag set; BARE has none (its parts flag is the
// table's default). Two sites each have a cost centre 4010.
const char* const kFixture = R"sql(
INSERT INTO majorloc (majorlocid, description) VALUES ('MAIN', 'Saint Brigid General'), ('NORTH', 'Northfield');
INSERT INTO priority (priorityid) VALUES ('URG');
INSERT INTO utilitycode (utilitycodeid) VALUES ('HVAC');
INSERT INTO workclass (workclassid) VALUES ('REPAIR');
INSERT INTO failurecode (failurecodeid) VALUES ('REPL');
INSERT INTO worktype (worktypeid, description, workcode, active, priorityid, utilitycodeid, workclassid,
                      failurecodeid, worequired, allowparts, showsignature, showonqrt, defaultworktime,
                      lastupdatedate, lastupdateuser) VALUES
    ('CM', 'Corrective Maintenance', 'KV', 'Y', 'URG', 'HVAC', 'REPAIR', 'REPL', 1, 1, 1, 1, 45,
     '2024-03-05 14:07:09.120', 'jdoe'),
    ('BARE', NULL, NULL, 'N', NULL, NULL, NULL, NULL, 0, DEFAULT, 0, 0, 0, '2024-03-05 14:07:09.120', NULL);
INSERT INTO costcentergroup (costcentergroupid) VALUES ('CLIN');
INSERT INTO employee (majorlocid, employeeid) VALUES ('MAIN', '1003');
INSERT INTO costcenter (majorlocid, costcenterid, costcentergroupid, description, contact1, email1, contact2, email2,
                        entity, active, assignto, lastupdatedate, lastupdateuser) VALUES
    ('MAIN', '4010', 'CLIN', 'Emergency Department', 'Helen Byrne', 'hb@example.org', 'Mark Devlin',
     'md@example.org', 'SBGH', 'Y', '1003', '2024-03-05 14:07:09.120', 'jdoe'),
    ('NORTH', '4010', NULL, 'Emergency Room', NULL, NULL, NULL, NULL, NULL, 'N', NULL, '2024-03-05 14:07:09.120', NULL);
)sql";

QString flagText(bool on) { return on ? QStringLiteral("true") : QStringLiteral("false"); }

// Flattens the record into labelled texts, so that one list comparison covers it and a mismatch
// names its field. Grouped values are joined with slashes: four empty defaults read
// "Defaults=///". The "Loaded=" entry is kept separate because the tests switch it on its own in
// an expected list.
QStringList fields(const clsWorkType& t) {
    return {"Code=" + t.Code,
            "desc=" + t.desc,
            "WorkCode=" + t.WorkCode,
            "Active=" + t.Active,
            "Defaults=" + QStringList{t.PriorityID, t.UtilityCodeID, t.WorkClassID, t.FailureCodeID}.join('/'),
            "Flags=" + QStringList{flagText(t.WORequired), flagText(t.AllowParts), flagText(t.ShowSignature),
                                   flagText(t.ShowOnQRT)}
                           .join('/'),
            "LastUpdate=" + t.LastUpdateDate + "/" + t.LastUpdateUser,
            "DefaultWorkTime=" + QString::number(t.DefaultWorkTime),
            "Loaded=" + flagText(t.isLoaded())};
}

// The same flattening for a cost centre. The contacts go in pairs, name then email, so a swapped
// column shows up as a changed order.
QStringList fields(const clsCostCenter& c) {
    return {"CostCenterID=" + c.CostCenterID,
            "CostCenterGroupID=" + c.CostCenterGroupID,
            "Description=" + c.Description,
            "Contacts=" + QStringList{c.contact1, c.email1, c.contact2, c.email2}.join('/'),
            "Entity=" + c.Entity,
            "Active=" + c.Active,
            "AssignTo=" + c.AssignTo,
            "LastUpdate=" + c.LastUpdateDate + "/" + c.LastUpdateUser,
            "Loaded=" + flagText(c.isLoaded())};
}

// Used for failure messages only; the comparisons work on the lists themselves.
std::string joined(const QStringList& list) { return list.join(QStringLiteral(" | ")).toStdString(); }

// A work type whose fields all hold something, so that what a load writes
// shows.
clsWorkType filledWorkType(const QString& code) {
    clsWorkType t;
    t.Code = code;
    // Goes over pointers to the members so that each text is overwritten in the record itself, not
    // in a copy. A field still reading "before" after a load was not written by it.
    for (QString* text : {&t.desc, &t.WorkCode, &t.Active, &t.PriorityID, &t.UtilityCodeID, &t.WorkClassID,
                          &t.FailureCodeID, &t.LastUpdateDate, &t.LastUpdateUser})
        *text = QStringLiteral("before");
    // WORequired, ShowSignature and ShowOnQRT are not set here and keep what a new record holds,
    // which the expectations below take to be false. Together with the work time of 7 this lets a
    // test tell an untouched field from one read as zero.
    t.AllowParts = true;
    t.DefaultWorkTime = 7;
    return t;
}

// Base of the suites below. They share one set of fixture rows, so a test that alters a table or
// routine has to put it back in its TearDown.
class ReferenceRecords : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // The suites inherit this function and it runs once for each of them; the static flag
        // keeps the rows from being inserted again. It is set before the insert runs, so an insert
        // that fails is not tried a second time.
        static bool loaded = false;
        if (!std::exchange(loaded, true))
            db().exec(QString::fromUtf8(kFixture));
    }

    // Resets the state that tests share. The site goes back to MAIN because the cost centre load
    // tests change it, and the recorded prompts are cleared so that a test counts only its own.
    void SetUp() override {
        db().useForOdbc();
        gMajorLocID = QStringLiteral("MAIN");
        prompts().clear();
    }
};

// ---------------------------------------------------------------------------
// Call texts.

struct CallCase {
    std::string name;
    // Builds its own record and loads it; it is run while the log is being captured.
    std::function<void()> call;
    QString text;
};
// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of the
// type. Without it a failing case would be printed as raw bytes instead of by name.
void PrintTo(const CallCase& c, std::ostream* os) { *os << c.name; }

class CallTexts : public ReferenceRecords, public ::testing::WithParamInterface<CallCase> {};

// Compares the whole list, so a second routine call fails the case just as a wrong spelling does.
TEST_P(CallTexts, AreSpelledAsTheDatabaseInterfaceSays) {
    EXPECT_EQ(loggedStatements(GetParam().call), QStringList{GetParam().text});
}

INSTANTIATE_TEST_SUITE_P(
    Operations, CallTexts,
    ::testing::Values(
        CallCase{"work_type",
                 [] {
                     clsWorkType w;
                     // The blanks around the code are trimmed and the quote is doubled, so " C'M "
                     // is sent as 'C''M'. The description set next does not reach the text: the
                     // work type is looked up by code alone and the other three arguments stay
                     // '%'.
                     w.Code = QStringLiteral(" C'M ");
                     w.desc = QStringLiteral("not a criterion");
                     w.Load(false);
                 },
                 QStringLiteral("exec retWorkType @WorkTypeid ='C''M', @description = '%', @workcode = '%', "
                                "@active = '%'")},
        CallCase{"cost_centre_by_code",
                 [] {
                     // With only the code set, the empty description and status go out as Null.
                     // The site is not a field of the record here; it comes from gMajorLocID,
                     // which SetUp made MAIN.
                     clsCostCenter c;
                     c.CostCenterID = QStringLiteral("4010");
                     c.Load(false);
                 },
                 QStringLiteral("exec retCostCenter @CostCenterid ='4010', @description =Null, @majorlocid ='MAIN', "
                                "@active =Null")},
        CallCase{"cost_centre_by_criteria",
                 [] {
                     // What the record already holds in Description and Active becomes search
                     // criteria for the load, with quotes doubled as in the code. A caller that
                     // reuses a filled record therefore narrows its next load.
                     clsCostCenter c;
                     c.CostCenterID = QStringLiteral("4010");
                     c.Description = QStringLiteral("O'Hara");
                     c.Active = QStringLiteral("Y");
                     c.Load(false);
                 },
                 QStringLiteral("exec retCostCenter @CostCenterid ='4010', @description ='O''Hara', "
                                "@majorlocid ='MAIN', @active ='Y'")}),
    CaseName());

// The writes and the history of the cost centre record, of a code the site
// does not have (so that the fixture stays as it is): each sends exactly its
// text, and the writes that need a loaded record send nothing without one.
struct WriteCase {
    std::string name;
    // Gets a record that holds only the code 4999 and has not been loaded; a case that needs a
    // loaded one has to call Load itself.
    std::function<void(clsCostCenter&)> call;
    // The texts in the order sent, including that of a load made first. An empty list means that
    // nothing may be sent.
    QStringList texts;
};
void PrintTo(const WriteCase& c, std::ostream* os) { *os << c.name; }

class CostCenterCallTexts : public ReferenceRecords, public ::testing::WithParamInterface<WriteCase> {};

TEST_P(CostCenterCallTexts, AreSpelledAsTheDatabaseInterfaceSays) {
    clsCostCenter c;
    c.CostCenterID = QStringLiteral("4999");
    const QStringList texts = loggedStatements([&] { GetParam().call(c); });
    EXPECT_EQ(texts, GetParam().texts);
}

// Sets values for the writes to send. Only the first contact is filled, so email1, contact2,
// email2 and Entity show how empty fields are written, namely as Null.
void fill(clsCostCenter& c) {
    c.Description = QStringLiteral("O'Hara Wing");
    c.CostCenterGroupID = QStringLiteral("CLIN");
    c.contact1 = QStringLiteral("Helen");
    c.Active = QStringLiteral("Y");
    c.AssignTo = QStringLiteral("1003");
    c.LastUpdateDate = QStringLiteral("2024-03-05 14:07:09.120");
}

// The load text for 4999 with no other criteria. The site has no such row, yet a load that finds
// nothing still counts as loaded, and that is enough for Save and ChangeCostCenterCode to send
// their statements.
const QString kLoad4999 =
    QStringLiteral("exec retCostCenter @CostCenterid ='4999', @description =Null, @majorlocid ='MAIN', @active =Null");

INSTANTIATE_TEST_SUITE_P(
    Operations, CostCenterCallTexts,
    ::testing::Values(
        WriteCase{"save",
                  [](clsCostCenter& c) {
                      // The load has to come before fill. Save sends nothing without it, and after
                      // fill the description and status would go into the load as criteria, so
                      // that its text would no longer be kLoad4999.
                      c.Load(false);
                      fill(c);
                      c.Save(true);
                  },
                  {kLoad4999,
                   QStringLiteral("exec updCostCenter @CostCenterid ='4999', @description ='O''Hara Wing', "
                                  "@costcentergroupid = 'CLIN', @contact1='Helen', @email1 =Null, @contact2 =Null, "
                                  "@email2 =Null, @entity =Null, @active ='Y', @AssignTo ='1003', "
                                  "@lastupdatedate ='2024-03-05 14:07:09.120', @majorlocid = 'MAIN'")}},
        WriteCase{"save_never_loaded", [](clsCostCenter& c) { c.Save(true); }, {}},
        WriteCase{"add",
                  [](clsCostCenter& c) {
                      // Add needs no load first. It does not send the LastUpdateDate that fill
                      // sets, whereas Save passes it as @lastupdatedate.
                      fill(c);
                      // Replaces 4999 by a code that the fixture already has at MAIN; only the
                      // text sent is compared, not what the call returns.
                      c.CostCenterID = QStringLiteral("4010");
                      c.Add(true);
                  },
                  {QStringLiteral("exec addCostCenter @CostCenterid = '4010', @description = 'O''Hara Wing', "
                                  "@costcentergroupid = 'CLIN', @contact1= 'Helen', @email1 = Null, "
                                  "@contact2 = Null, @email2 = Null, @entity = Null, @active = 'Y', "
                                  "@assignto = '1003', @majorlocid = 'MAIN'")}},
        WriteCase{"delete",
                  [](clsCostCenter& c) { c.Delete(true); },
                  {QStringLiteral("exec delCostCenter @CostCenterid ='4999', @lastupdatedate =Null, "
                                  "@majorlocid = 'MAIN'")}},
        WriteCase{"change_code",
                  [](clsCostCenter& c) {
                      // The code change is sent only for a loaded record. The old code is taken
                      // from the record and the new one from the argument, where "5'0" becomes
                      // '5''0'.
                      c.Load(false);
                      c.ChangeCostCenterCode(QStringLiteral("5'0"), true);
                  },
                  {kLoad4999, QStringLiteral("exec sp_Change_CostCenterID  @costcenterid='4999', "
                                             "@majorlocid='MAIN', @newcostcenterid='5''0'")}},
        WriteCase{"change_code_never_loaded",
                  [](clsCostCenter& c) { c.ChangeCostCenterCode(QStringLiteral("5000"), true); },
                  {}},
        WriteCase{"history",
                  [](clsCostCenter& c) {
                      // The history needs no loaded record. The dates go into the text exactly as
                      // passed in, with no change of format.
                      c.GetCostCenterHistory(QStringLiteral("03/01/2024"), QStringLiteral("03/31/2024"), false);
                  },
                  {QStringLiteral("exec retCostCenterHistory   @majorlocid = 'MAIN', @costcenterid = '4999', "
                                  "@startdate = '03/01/2024', @enddate = '03/31/2024'")}}),
    CaseName());

// ---------------------------------------------------------------------------
// The work type's load.

struct WorkTypeCase {
    std::string name;
    // May differ in case from the stored code: "cm" finds CM, and the load then writes the stored
    // spelling into Code.
    QString code;
    QStringList after; // empty: the fields as they were, loaded
};
void PrintTo(const WorkTypeCase& c, std::ostream* os) { *os << c.name; }

class WorkTypeLoad : public ReferenceRecords, public ::testing::WithParamInterface<WorkTypeCase> {};

TEST_P(WorkTypeLoad, TakesTheDefaultsOfTheWorkTypeFound) {
    clsWorkType t = filledWorkType(GetParam().code);
    // With no list given, the fields are noted before the load and become the expectation, so a
    // code that is not found must leave all of them alone.
    QStringList expected = GetParam().after.isEmpty() ? fields(t) : GetParam().after;
    // The fields noted before the load say "Loaded=false", while the record must be loaded
    // afterwards even when no row was found. The lists written out in the cases already say true
    // and are not changed by this.
    expected.replaceInStrings(QStringLiteral("Loaded=false"), QStringLiteral("Loaded=true"));
    // True is expected for NOPE as well: finding no row is a success, and a caller cannot tell
    // from the result whether the code exists. Errors are asked to be shown, so the empty prompt
    // list below also means that none was raised.
    EXPECT_TRUE(t.Load(true));
    EXPECT_EQ(fields(t), expected) << joined(fields(t));
    EXPECT_TRUE(prompts().recorded().isEmpty()) << test::ShownMessages();
}

INSTANTIATE_TEST_SUITE_P(
    Codes, WorkTypeLoad,
    ::testing::Values(WorkTypeCase{"every_default",
                                   "cm",
                                   {"Code=CM", "desc=Corrective Maintenance", "WorkCode=KV", "Active=Y",
                                    "Defaults=URG/HVAC/REPAIR/REPL", "Flags=true/true/true/true",
                                    "LastUpdate=2024-03-05 14:07:09.120/jdoe", "DefaultWorkTime=45", "Loaded=true"}},
                      // a default not set is empty, not what the record held
                      WorkTypeCase{"no_defaults",
                                   "BARE",
                                   {"Code=BARE", "desc=", "WorkCode=", "Active=N", "Defaults=///",
                                    "Flags=false/true/false/false", "LastUpdate=2024-03-05 14:07:09.120/",
                                    "DefaultWorkTime=0", "Loaded=true"}},
                      WorkTypeCase{"unknown_code", "NOPE", {}}),
    CaseName());

// A stored flag or work time that comes back empty: the table allows none,
// so the test lets one in for the work type CM.
struct EmptyColumnCase {
    std::string name;
    // Put into the SQL as a column name, so it has to be a real column of worktype. TearDown
    // restores it to 45 for defaultworktime and to 1 for others, so a column whose CM value is
    // something else needs its own branch there.
    const char* column;
    // Expected both of Load's result and of isLoaded.
    bool loads;
    QString after; // the work time and flags after the load
};
void PrintTo(const EmptyColumnCase& c, std::ostream* os) { *os << c.name; }

class EmptyWorkTypeColumn : public ReferenceRecords, public ::testing::WithParamInterface<EmptyColumnCase> {
protected:
    void SetUp() override {
        ReferenceRecords::SetUp();
        // The constraint has to go before the update, or the NULL would be refused. The one
        // argument fills both places marked %1.
        db().exec(QStringLiteral("ALTER TABLE worktype ALTER %1 DROP NOT NULL;"
                                 "UPDATE worktype SET %1 = NULL WHERE worktypeid = 'CM'")
                      .arg(QString::fromLatin1(GetParam().column)));
    }
    void TearDown() override {
        // The value is restored before the constraint, since SET NOT NULL fails while a NULL is
        // left in the column. GoogleTest runs this after a failed expectation too, so later suites
        // find the CM row as the fixture made it.
        db().exec(QStringLiteral("UPDATE worktype SET %1 = CASE '%1' WHEN 'defaultworktime' THEN 45 ELSE 1 END "
                                 "WHERE worktypeid = 'CM'; ALTER TABLE worktype ALTER %1 SET NOT NULL")
                      .arg(QString::fromLatin1(GetParam().column)));
    }
};

// An empty flag stops the load partway, while an empty work time is read as zero and the load
// succeeds.
TEST_P(EmptyWorkTypeColumn, IsReadAsTheRecordReadsIt) {
    clsWorkType t = filledWorkType(QStringLiteral("CM"));
    EXPECT_EQ(t.Load(true), GetParam().loads);
    EXPECT_EQ(t.isLoaded(), GetParam().loads);
    // The defaults come before the flags: they are taken either way.
    EXPECT_EQ(t.FailureCodeID, QStringLiteral("REPL"));
    // For worequired the result is "false/false/7": the flag could not be read, and ShowOnQRT and
    // the work time were not reached although the row holds 1 and 45. For defaultworktime it is
    // "true/true/0", where the 7 has been replaced by zero.
    EXPECT_EQ(QStringLiteral("%1/%2/%3").arg(flagText(t.WORequired), flagText(t.ShowOnQRT)).arg(t.DefaultWorkTime),
              GetParam().after);
    // No statement handle may remain open, even where the load gives up in the middle of a row.
    EXPECT_EQ(CurrentOdbcHandleCounts().statements, 0);
    // A row that cannot be read shows no prompt although Load was asked to show errors; the caller
    // learns of it from the result alone. A failing statement, tested further down, does show one.
    EXPECT_TRUE(prompts().recorded().isEmpty()) << test::ShownMessages();
}

INSTANTIATE_TEST_SUITE_P(Columns, EmptyWorkTypeColumn,
                         ::testing::Values(EmptyColumnCase{"flag_cannot_be_read", "worequired", false, "false/false/7"},
                                           EmptyColumnCase{"work_time_is_zero", "defaultworktime", true,
                                                           "true/true/0"}),
                         CaseName());

// ---------------------------------------------------------------------------
// The cost centre's load.

const QStringList kEmergency{"CostCenterID=4010",
                             "CostCenterGroupID=CLIN",
                             "Description=Emergency Department",
                             "Contacts=Helen Byrne/hb@example.org/Mark Devlin/md@example.org",
                             "Entity=SBGH",
                             "Active=Y",
                             "AssignTo=1003",
                             "LastUpdate=2024-03-05 14:07:09.120/jdoe",
                             "Loaded=true"};

struct CostCenterCase {
    std::string name;
    // Becomes gMajorLocID for the test. EAST is not among the fixture's sites, so nothing is found
    // there.
    QString site;
    // This and the status are criteria set before the load; left empty, they do not narrow it.
    QString description;
    QString active;
    QStringList after; // empty: the fields as they were, loaded
};
void PrintTo(const CostCenterCase& c, std::ostream* os) { *os << c.name; }

class CostCenterLoad : public ReferenceRecords, public ::testing::WithParamInterface<CostCenterCase> {};

TEST_P(CostCenterLoad, ReadsTheCostCentreOfTheCurrentSite) {
    // The load takes its site from this global, so it has to be set before the call. SetUp puts
    // MAIN back for the next test.
    gMajorLocID = GetParam().site;
    clsCostCenter c;
    c.CostCenterID = QStringLiteral("4010");
    c.Description = GetParam().description;
    c.Active = GetParam().active;
    // Shows whether the load wrote to the record: a row found replaces it, with an empty text
    // where the column is NULL, and it stays when there is no row.
    c.Entity = QStringLiteral("before");
    // Noted after the criteria are set, so a load that finds nothing must also keep these:
    // "narrowed_by_status" still has Active "N" afterwards.
    QStringList expected = GetParam().after.isEmpty() ? fields(c) : GetParam().after;
    expected.replaceInStrings(QStringLiteral("Loaded=false"), QStringLiteral("Loaded=true"));
    EXPECT_TRUE(c.Load(true));
    EXPECT_EQ(fields(c), expected) << joined(fields(c));
}

// Both sites have a 4010, so the code alone does not identify a row. At MAIN it is active and
// called Emergency Department; asking there for status N, or for Emergency Room, which is the name
// at NORTH, finds nothing and does not fall back to the other site's row.
INSTANTIATE_TEST_SUITE_P(Criteria, CostCenterLoad,
                         ::testing::Values(CostCenterCase{"by_code", "MAIN", "", "", kEmergency},
                                           CostCenterCase{
                                               "of_the_other_site",
                                               "NORTH",
                                               "",
                                               "",
                                               {"CostCenterID=4010", "CostCenterGroupID=", "Description=Emergency Room",
                                                "Contacts=///", "Entity=", "Active=N",
                                                "AssignTo=", "LastUpdate=2024-03-05 14:07:09.120/", "Loaded=true"}},
                                           CostCenterCase{"narrowed_by_status", "MAIN", "", "N", {}},
                                           CostCenterCase{"narrowed_by_description", "MAIN", "Emergency Room", "", {}},
                                           CostCenterCase{"site_without_it", "EAST", "", "", {}}),
                         CaseName());

// ---------------------------------------------------------------------------
// A statement that fails: shown as the caller asks, and no success.

struct FailingCase {
    std::string name;
    // The name with its argument types, as ALTER FUNCTION takes it. It is written in lower case
    // because the test picks the record to load by a case-sensitive look at how it starts.
    const char* routine;
    bool showErrors;
};
void PrintTo(const FailingCase& c, std::ostream* os) { *os << c.name; }

class FailingLoad : public ReferenceRecords, public ::testing::WithParamInterface<FailingCase> {
protected:
    void SetUp() override {
        ReferenceRecords::SetUp();
        // With the routine under another name, the call that Load makes fails in the database
        // itself.
        db().exec(QStringLiteral("ALTER FUNCTION %1 RENAME TO t_kept").arg(QString::fromLatin1(GetParam().routine)));
        // Called after each rename, here and in TearDown, so that the next call does not rely on
        // what was known of the routine before.
        OdbcForgetRoutines();
    }
    void TearDown() override {
        // The new name in RENAME TO is given without argument types, so the text is cut at the
        // bracket: "retworktype(citext, ...)" gives "retworktype". Without this step the later
        // tests would not find the routine.
        db().exec(QStringLiteral("ALTER FUNCTION t_kept RENAME TO %1")
                      .arg(QString::fromLatin1(GetParam().routine).section(QLatin1Char('('), 0, 0)));
        OdbcForgetRoutines();
    }
};

TEST_P(FailingLoad, IsNoSuccessAndLeavesTheRecordAsItWas) {
    const bool show = GetParam().showErrors;
    QStringList before, after;
    // Starts as true so that the expectation below holds only if Load really returned false.
    bool done = true;
    if (QString::fromLatin1(GetParam().routine).startsWith(QLatin1String("retworktype"))) {
        clsWorkType t = filledWorkType(QStringLiteral("CM"));
        // Noted after filling and before loading. It includes "Loaded=false", so the comparison
        // also checks that a failed load does not mark the record as loaded.
        before = fields(t);
        done = t.Load(show);
        after = fields(t);
    } else {
        clsCostCenter c;
        c.CostCenterID = QStringLiteral("4010");
        before = fields(c);
        done = c.Load(show);
        after = fields(c);
    }
    EXPECT_FALSE(done);
    EXPECT_EQ(after, before) << joined(after);
    // The argument decides only whether the error is shown, once or not at all; the result is
    // false either way.
    EXPECT_EQ(prompts().recorded().size(), show ? 1 : 0) << test::ShownMessages();
    // The failing path must release its statement handle too.
    EXPECT_EQ(CurrentOdbcHandleCounts().statements, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Routines, FailingLoad,
    ::testing::Values(FailingCase{"work_type_shown", "retworktype(citext, text, text, text)", true},
                      FailingCase{"work_type_silent", "retworktype(citext, text, text, text)", false},
                      FailingCase{"cost_centre_silent", "retcostcenter(citext, text, citext, text)", false}),
    CaseName());

} // namespace
