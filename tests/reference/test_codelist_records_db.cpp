// The records of the simple code lists (cost centre groups, utility codes,
// work classes, departments, work groups): their call texts, what a load
// takes from the reply, and which operations the loaded flag lets run.

#include "Prompts.h"
#include "SqlLog.h"
#include "TestDatabase.h"
#include "TestSupport.h"

#include "common/modOdbc.h"
#include "common/PromptService.h"
#include "reference/clsCostCenterGroup.h"
#include "reference/clsDepartment.h"
#include "reference/clsProblem.h"
#include "reference/clsProblemCategory.h"
#include "reference/clsSolution.h"
#include "reference/clsSolutionCategory.h"
#include "reference/clsUtilityCode.h"
#include "reference/clsWorkClass.h"
#include "reference/clsWorkGroup.h"
#include "reference/clsWorkType.h"
#include "reference/CodeListRecord.h"
#include "reference/modFAILCODE.h"
#include "reference/modPRIORITY.h"

#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <ostream>
#include <QMap>
#include <QRegularExpression>
#include <QStringList>
#include <string>

using namespace tandrel;
using tandrel::codelist::Field;
using tandrel::test::CaseName;
using tandrel::test::TestDatabase;

namespace {

// Short ways to the one database and the one prompt service that the tests here share. Rows and
// recorded messages therefore outlive a test, and the fixture's SetUp has to reset both.
TestDatabase& db() { return TestDatabase::instance(); }
PromptService& prompts() { return PromptService::instance(); }

// Runs the step and keeps, of the texts logged meanwhile, those that begin with "exec " in lower
// case, in the order sent. A step that sends no call gives an empty list, which is how the tests
// below tell an operation held back from one that was sent and refused.
QStringList loggedStatements(const std::function<void()>& step) {
    return test::LoggedTexts(step).filter(QRegularExpression(QStringLiteral("^exec ")));
}

// One record of any of the five classes, reached by field.
class AnyRecord {
public:
    // The tests own their records through a unique_ptr to this base, so the destructor must be
    // virtual for the derived record to be destroyed properly.
    virtual ~AnyRecord() = default;
    // Gives one pointer per Field, indexed by the enum's value, and null where the class has no
    // such field. The pointers must lead to the record's own strings, because set writes through
    // them and the next operation has to see the value.
    virtual codelist::Fields fields() = 0;
    virtual bool Load(bool showErrors) = 0;
    virtual bool Add(bool showErrors) = 0;
    virtual bool Save(bool showErrors) = 0;
    virtual bool Delete(bool showErrors) = 0;
    // A field the class lacks is passed over without a word, so one test body can set a printer
    // name on all five kinds although only the department has one.
    void set(Field f, const QString& v) {
        if (QString* m = fields()[std::size_t(f)])
            *m = v;
    }
    // Answers "(none)" for a field the class lacks, which keeps it apart from a field that is
    // there but empty. The missing work group below shows both: "(none)" for the printer and ""
    // for the department.
    QString get(Field f) {
        const QString* m = fields()[std::size_t(f)];
        return m ? *m : QStringLiteral("(none)");
    }
};

// Forwards each call to a record held by value, so the class R needs no common base. It has to
// offer the four operations with a bool and be accepted by codelist::FieldsOf.
template <class R> class RecordOf final : public AnyRecord {
public:
    codelist::Fields fields() override { return codelist::FieldsOf(r); }
    bool Load(bool s) override { return r.Load(s); }
    bool Add(bool s) override { return r.Add(s); }
    bool Save(bool s) override { return r.Save(s); }
    bool Delete(bool s) override { return r.Delete(s); }
    R r;
};

// Pairs a name with a factory. Each call of make gives a new record, so no loaded flag or field
// value passes from one test to the next.
struct Kind {
    std::string name;
    std::function<std::unique_ptr<AnyRecord>()> make;
};

// The names are also the keys of the maps in CodeListLoadedFlag. QMap::value answers an empty
// string for an unknown key, so a name changed here and not there would give a load with an empty
// code instead of a clear error.
const Kind kGroup{"group", [] { return std::make_unique<RecordOf<clsCostCenterGroup>>(); }};
const Kind kUtility{"utility", [] { return std::make_unique<RecordOf<clsUtilityCode>>(); }};
const Kind kWorkClass{"workclass", [] { return std::make_unique<RecordOf<clsWorkClass>>(); }};
const Kind kDepartment{"department", [] { return std::make_unique<RecordOf<clsDepartment>>(); }};
const Kind kWorkGroup{"workgroup", [] { return std::make_unique<RecordOf<clsWorkGroup>>(); }};

// One row for each list, with the same token and writer, so that a changed token or writer can
// only come from the test's own write. The department goes in before the work group that names it.
// CASCADE also empties the tables that refer to these by foreign key. The literal is raw, so the
// printer name reaches the server with its backslashes as written.
const char* const kFixture = R"sql(
TRUNCATE costcentergroup, utilitycode, workclass, department, workgroup CASCADE;
INSERT INTO costcentergroup (costcentergroupid, description, active, lastupdatedate, lastupdateuser)
    VALUES ('CLIN', 'Clinical', 'Y', '2024-03-05 14:07:09.120', 'jdoe');
INSERT INTO utilitycode (utilitycodeid, description, active, lastupdatedate, lastupdateuser)
    VALUES ('HVAC', 'Heating and air', 'N', '2024-03-05 14:07:09.120', 'jdoe');
INSERT INTO workclass (workclassid, description, active, lastupdatedate, lastupdateuser)
    VALUES ('REPAIR', 'Repair', 'Y', '2024-03-05 14:07:09.120', 'jdoe');
INSERT INTO department (departmentid, description, active, printername, lastupdatedate, lastupdateuser)
    VALUES ('ENG', 'Engineering', 'Y', '\\prnsrv\eng-1', '2024-03-05 14:07:09.120', 'jdoe');
INSERT INTO workgroup (workgroupid, description, active, departmentid, lastupdatedate, lastupdateuser)
    VALUES ('ELEC', 'Electricians', 'Y', 'ENG', '2024-03-05 14:07:09.120', 'jdoe');
)sql";

class CodeListRecords : public ::testing::Test {
protected:
    // The other suites of this program bring their own rows of these lists.
    static void TearDownTestSuite() {
        // The suites derived from this fixture inherit this, so it runs after each of them too. It
        // also names priority and failurecode, which SetUp leaves alone although the module cases
        // below send adds for them.
        db().exec(QStringLiteral("TRUNCATE costcentergroup, utilitycode, workclass, department, workgroup, priority, "
                                 "failurecode CASCADE"));
    }
    // The messages are cleared last, so what a test finds recorded was shown during that test and
    // not by an earlier one or by the set-up.
    void SetUp() override {
        db().exec(QString::fromUtf8(kFixture));
        db().useForOdbc();
        prompts().clear();
    }
};

// ---------------------------------------------------------------------------
// Call texts: every value a literal (trimmed, apostrophes doubled, empty as
// Null) straight after its parameter text as each class spells it.

struct CallCase {
    // Becomes part of the test's name through CaseName, and is what PrintTo shows for a failing
    // case.
    std::string name;
    Kind kind;
    // The operation, on a record holding code " N'W ", description "O'Brien
    // wing", status empty, token "tok", user "prev", printer " " and no
    // department.
    std::function<void(AnyRecord&)> op;
    QString text;
    // Loaded first (the load finds nothing and leaves the fields), so that
    // no flag holds the operation back.
    bool loadFirst = false;
};
// GoogleTest finds this overload by the argument's namespace, so it must stay in the same one as
// CallCase. Without it a failure would print the struct as raw bytes. The other case types below
// have theirs for the same reason.
void PrintTo(const CallCase& c, std::ostream* os) { *os << c.name; }

// Takes the database set-up from CodeListRecords, so the rows are put back before each case and an
// add or delete sent by one case cannot disturb the next.
class CodeListCallTexts : public CodeListRecords, public ::testing::WithParamInterface<CallCase> {};

// Sets the same awkward values on each kind and compares the whole statement. The code " N'W " is
// trimmed to N'W, its apostrophe is doubled, and it is sent as 'N''W'. The active flag and the
// department are never set, so they go out as Null.
TEST_P(CodeListCallTexts, AreSpelledAsEachClassSpellsThem) {
    auto record = GetParam().kind.make();
    record->set(Field::Code, QStringLiteral(" N'W "));
    record->set(Field::Description, QStringLiteral("O'Brien wing"));
    record->set(Field::Token, QStringLiteral("tok"));
    record->set(Field::User, QStringLiteral("prev"));
    // A blank is trimmed to nothing and so is sent as Null, which the department's add and save
    // show. For the other kinds this line has no effect, as they have no printer field.
    record->set(Field::Printer, QStringLiteral(" "));
    // The load stays outside loggedStatements, since its own exec would otherwise stand in front
    // of the one under test. It sets the loaded flag but leaves the values set above, so the text
    // expected is the same as without it.
    if (GetParam().loadFirst)
        record->Load(false);
    // The log must hold exactly one statement, so a second call fails the case as surely as a
    // missing one. The comparison is exact, down to letter case and the blanks around "=".
    EXPECT_EQ(loggedStatements([&] { GetParam().op(*record); }), QStringList{GetParam().text});
}

// These four turn the operations into values a case can carry. Their answers are dropped, because
// the call text cases check what was sent and not whether the database accepted it.
void load(AnyRecord& r) { r.Load(false); }
void add(AnyRecord& r) { r.Add(true); }
void save(AnyRecord& r) { r.Save(true); }
void remove(AnyRecord& r) { r.Delete(true); }

// The cases with a trailing true are the operations that are held back on a record never loaded.
// They match the false entries of the FlagCase list further down, so a change of a class's flag
// rule touches both lists. Parameter order is checked as well: the work group sends its department
// last on save, after the token, but straight after the flag on add.
INSTANTIATE_TEST_SUITE_P(
    Operations, CodeListCallTexts,
    ::testing::Values(
        CallCase{"group_load", kGroup, load,
                 "exec retCostCenterGroup @CostCenterGroupID ='N''W', @description ='O''Brien wing', @active =Null"},
        CallCase{"group_add", kGroup, add,
                 "exec addcostcentergroup @costcentergroupid ='N''W', @description ='O''Brien wing', @active =Null"},
        // no "id" at the end of the first parameter's name
        CallCase{"group_save", kGroup, save,
                 "exec updcostcentergroup @costcentergroup ='N''W', @description ='O''Brien wing', @active =Null, "
                 "@lastupdatedate ='tok'"},
        CallCase{"group_delete", kGroup, remove,
                 "exec delcostcentergroup @costcentergroupid ='N''W', @lastupdatedate ='tok'"},
        CallCase{"utility_load", kUtility, load,
                 "exec retUtilitycode @utilitycodeid ='N''W', @description ='O''Brien wing', @active =Null"},
        CallCase{"utility_add", kUtility, add,
                 "exec addUtilitycode @utilitycodeid ='N''W', @description ='O''Brien wing', @active =Null"},
        CallCase{"utility_save", kUtility, save,
                 "exec updutilitycode @utilitycodeid ='N''W', @description ='O''Brien wing', @active =Null, "
                 "@lastupdatedate ='tok'",
                 true},
        CallCase{"utility_delete", kUtility, remove,
                 "exec delUtilitycode @utilitycodeid ='N''W', @lastupdatedate ='tok'"},
        CallCase{"workclass_load", kWorkClass, load,
                 "exec retworkclass @workclassid ='N''W', @description ='O''Brien wing', @active =Null"},
        CallCase{"workclass_add", kWorkClass, add,
                 "exec addworkclass @workclassid ='N''W', @description ='O''Brien wing', @active =Null"},
        CallCase{"workclass_save", kWorkClass, save,
                 "exec updworkclass @workclassid ='N''W', @description ='O''Brien wing', @active =Null, "
                 "@lastupdatedate ='tok'",
                 true},
        CallCase{"workclass_delete", kWorkClass, remove,
                 "exec delworkclass @workclassid ='N''W', @lastupdatedate ='tok'", true},
        // a blank after every "="; a blank printer name is Null
        CallCase{"department_load", kDepartment, load,
                 "exec retDepartment @departmentid = 'N''W', @description = 'O''Brien wing', @active = Null"},
        CallCase{"department_add", kDepartment, add,
                 "exec addDepartment @departmentid = 'N''W', @description = 'O''Brien wing', @active = Null, "
                 "@printername = Null"},
        CallCase{"department_save", kDepartment, save,
                 "exec updDepartment @departmentid = 'N''W', @description = 'O''Brien wing', @active = Null, "
                 "@printername = Null, @lastupdatedate = 'tok', @lastupdateuser = 'prev'",
                 true},
        CallCase{"department_delete", kDepartment, remove,
                 "exec delDepartment @departmentid = 'N''W', @lastupdatedate = 'tok'"},
        CallCase{"workgroup_load", kWorkGroup, load,
                 "exec retWorkGroup @WorkGroupid ='N''W', @description ='O''Brien wing', @active =Null"},
        CallCase{"workgroup_add", kWorkGroup, add,
                 "exec addWorkGroup @WorkGroupid ='N''W', @description ='O''Brien wing', @active =Null, "
                 "@departmentid =Null"},
        CallCase{"workgroup_save", kWorkGroup, save,
                 "exec updWorkGroup @WorkGroupid ='N''W', @description ='O''Brien wing', @active =Null, "
                 "@lastupdatedate ='tok', @departmentid =Null",
                 true},
        CallCase{"workgroup_delete", kWorkGroup, remove,
                 "exec delWorkGroup @WorkGroupid ='N''W', @lastupdatedate ='tok'", true}),
    CaseName());

// ---------------------------------------------------------------------------
// A load takes every column into its field.

struct LoadCase {
    // Names the case in the test's name and in failure output. It is not used as a key, so unlike
    // Kind's name it may be chosen freely.
    std::string name;
    Kind kind;
    // What is set before the load. It may differ from the stored code in letter case, as "clin"
    // does, and the field then takes the stored spelling.
    QString code;
    QStringList fields; // code, description, active, printer, token, user, department
};
void PrintTo(const LoadCase& c, std::ostream* os) { *os << c.name; }

class CodeListLoad : public CodeListRecords, public ::testing::WithParamInterface<LoadCase> {};

// Compares the seven fields as one list, so a column that lands in the wrong field shows up as two
// differences. A load that finds no row is still a success and shows no message, which the
// "missing" case relies on.
TEST_P(CodeListLoad, TakesEveryColumnIntoItsField) {
    auto record = GetParam().kind.make();
    record->set(Field::Code, GetParam().code);
    EXPECT_TRUE(record->Load(false));
    QStringList got;
    // The order here must stay that of LoadCase::fields, because the two lists are compared place
    // by place.
    for (Field f :
         {Field::Code, Field::Description, Field::Active, Field::Printer, Field::Token, Field::User, Field::Department})
        got << record->get(f);
    EXPECT_EQ(got, GetParam().fields);
    EXPECT_TRUE(prompts().recorded().isEmpty()) << test::ShownMessages();
}

// The token is compared as text, with its three decimals: 09.120 must not come back as 09.12. The
// utility code is inactive and is loaded all the same. In the department's printer name each
// backslash is doubled for C++, so the expected value is the raw one of the fixture.
INSTANTIATE_TEST_SUITE_P(
    Columns, CodeListLoad,
    ::testing::Values(
        LoadCase{
            "group", kGroup, "clin", {"CLIN", "Clinical", "Y", "(none)", "2024-03-05 14:07:09.120", "jdoe", "(none)"}},
        LoadCase{"utility",
                 kUtility,
                 "HVAC",
                 {"HVAC", "Heating and air", "N", "(none)", "2024-03-05 14:07:09.120", "jdoe", "(none)"}},
        LoadCase{"workclass",
                 kWorkClass,
                 "REPAIR",
                 {"REPAIR", "Repair", "Y", "(none)", "2024-03-05 14:07:09.120", "jdoe", "(none)"}},
        LoadCase{"department",
                 kDepartment,
                 "ENG",
                 {"ENG", "Engineering", "Y", "\\\\prnsrv\\eng-1", "2024-03-05 14:07:09.120", "jdoe", "(none)"}},
        LoadCase{"workgroup",
                 kWorkGroup,
                 "ELEC",
                 {"ELEC", "Electricians", "Y", "(none)", "2024-03-05 14:07:09.120", "jdoe", "ENG"}},
        // a code that is not there: the record keeps only its code
        LoadCase{"missing", kWorkGroup, "GONE", {"GONE", "", "", "(none)", "", "", ""}}),
    CaseName());

// ---------------------------------------------------------------------------
// What each class's loaded flag lets run: an operation on a record never
// loaded, and what a refused delete leaves.

struct FlagCase {
    std::string name;
    Kind kind;
    bool saveSent;   // Save of a record never loaded sends its statement
    bool deleteSent; // so does Delete
};
void PrintTo(const FlagCase& c, std::ostream* os) { *os << c.name; }

class CodeListLoadedFlag : public CodeListRecords, public ::testing::WithParamInterface<FlagCase> {
protected:
    // A record of the fixture's entry, as the window would hold it: loaded,
    // found.
    std::unique_ptr<AnyRecord> fixtureEntry() {
        // Keyed by Kind::name. These are the codes the fixture inserts, so both have to change
        // together.
        static const QMap<std::string, QString> codes{{"group", "CLIN"},
                                                      {"utility", "HVAC"},
                                                      {"workclass", "REPAIR"},
                                                      {"department", "ENG"},
                                                      {"workgroup", "ELEC"}};
        auto record = GetParam().kind.make();
        record->set(Field::Code, codes.value(GetParam().kind.name));
        // This has to be an EXPECT, because GoogleTest's ASSERT macros return without a value and
        // do not compile in a function that returns one. A true answer does not prove that the row
        // was found, since a load of a missing code succeeds too.
        EXPECT_TRUE(record->Load(false));
        return record;
    }
};

// Both calls answer false whether they were held back or sent and refused, so only the log tells
// the two apart. For the utility code Save sends nothing and Delete sends one statement, giving
// sizes 0 and 1.
TEST_P(CodeListLoadedFlag, HoldsBackWhatANeverLoadedRecordMayNotSend) {
    auto record = GetParam().kind.make();
    // The same code serves all kinds, but only utilitycode has a row for it. That is the row the
    // count at the end looks for, as a utility delete is really sent here.
    record->set(Field::Code, QStringLiteral("HVAC"));
    const QStringList saved = loggedStatements([&] { EXPECT_FALSE(record->Save(true)); });
    const QStringList deleted = loggedStatements([&] { EXPECT_FALSE(record->Delete(true)); });
    EXPECT_EQ(saved.size(), GetParam().saveSent ? 1 : 0) << saved.join('\n').toStdString();
    EXPECT_EQ(deleted.size(), GetParam().deleteSent ? 1 : 0) << deleted.join('\n').toStdString();
    // What was sent carried no token, which the database takes as another
    // user's change: nothing was stored or deleted.
    EXPECT_EQ(db().query(QStringLiteral("SELECT count(*) FROM utilitycode WHERE utilitycodeid = 'HVAC'")),
              QStringList{"1"});
}

// Follows a user whose delete is refused and who then edits and saves the same record. If the
// refusal cleared the loaded flag, Save would be held back for the kinds that need it and the edit
// would be lost. If it changed the token, the database would refuse the save.
TEST_P(CodeListLoadedFlag, ARefusedDeleteLeavesTheRecordLoadedForTheNextApply) {
    // A row that names the entry, so that the database refuses the delete.
    static const QMap<std::string, QString> holders{
        {"group",
         "INSERT INTO majorloc (majorlocid, description) VALUES ('CLSITE', 'Test site') ON CONFLICT DO NOTHING;"
         "INSERT INTO costcenter (majorlocid, costcenterid, costcentergroupid) VALUES ('CLSITE', '4010', 'CLIN')"},
        {"utility", "INSERT INTO worktype (worktypeid, utilitycodeid) VALUES ('CM', 'HVAC')"},
        {"workclass", "INSERT INTO worktype (worktypeid, workclassid) VALUES ('CM', 'REPAIR')"},
        {"department", "SELECT 1"}, // the fixture's work group ELEC
        {"workgroup",
         "INSERT INTO majorloc (majorlocid, description) VALUES ('CLSITE', 'Test site') ON CONFLICT DO NOTHING;"
         "INSERT INTO employee (majorlocid, employeeid, workgroupid) VALUES ('CLSITE', '1003', 'ELEC')"}};
    static const QMap<std::string, QString> tables{{"group", "costcentergroup"},
                                                   {"utility", "utilitycode"},
                                                   {"workclass", "workclass"},
                                                   {"department", "department"},
                                                   {"workgroup", "workgroup"}};
    db().exec(holders.value(GetParam().kind.name));
    auto record = fixtureEntry();
    EXPECT_FALSE(record->Delete(true));
    ASSERT_EQ(test::MessageTexts().size(), 1);
    // The blank after the 1 is part of the check: without it a message that counts 12 uses would
    // match too.
    EXPECT_TRUE(test::MessageTexts().value(0).contains(QStringLiteral("cannot be deleted: it is still used by 1 ")))
        << test::ShownMessages();
    // The user edits and applies: stored, not silently dropped.
    prompts().clear();
    record->set(Field::Description, QStringLiteral("Changed"));
    EXPECT_TRUE(record->Save(true)) << test::ShownMessages();
    // The table holds the fixture's row alone, so no WHERE is needed. The answer joins the columns
    // with "|" and shows a boolean as t, hence "Changed|t". The row names the writer for the group
    // as well, although its record does not take the login over.
    EXPECT_EQ(db().query(QStringLiteral("SELECT description, lastupdateuser = '%2' FROM %1")
                             .arg(tables.value(GetParam().kind.name), db().login().toLower())),
              QStringList{"Changed|t"});
}

// Read together with the call text cases: wherever one of these is false, the matching case there
// loads first. For the work class and the work group both operations need a load, for the utility
// code and the department only Save does, and for the group neither.
INSTANTIATE_TEST_SUITE_P(Classes, CodeListLoadedFlag,
                         ::testing::Values(FlagCase{"group", kGroup, true, true},
                                           FlagCase{"utility", kUtility, false, true},
                                           FlagCase{"workclass", kWorkClass, false, false},
                                           FlagCase{"department", kDepartment, false, true},
                                           FlagCase{"workgroup", kWorkGroup, false, false}),
                         CaseName());

// The writes take the new token and, but for the group, the writer's login.
TEST_F(CodeListRecords, WritesTakeTheNewTokenAndTheirLogin) {
    clsDepartment d;
    d.DepartmentID = QStringLiteral("ENG");
    ASSERT_TRUE(d.Load(false));
    // Blanks count as empty, so the save replaces the fixture's printer name by NULL instead of
    // storing two spaces.
    d.PrinterName = QStringLiteral("  ");
    ASSERT_TRUE(d.Save(true)) << test::ShownMessages();
    EXPECT_NE(d.LastUpdateDate, QStringLiteral("2024-03-05 14:07:09.120"));
    // The record takes the login as OdbcConnectionInfo spells it, while the row is compared with
    // the login in lower case, so the two need not be the same text.
    EXPECT_EQ(d.LastUpdateUser, OdbcConnectionInfo.LoginName);
    EXPECT_EQ(db().query(QStringLiteral("SELECT coalesce(printername, '(null)'), lastupdateuser = '%1' FROM department")
                             .arg(db().login().toLower())),
              QStringList{"(null)|t"});

    clsCostCenterGroup g;
    g.Code = QStringLiteral("CLIN");
    ASSERT_TRUE(g.Load(false));
    ASSERT_TRUE(g.Save(true)) << test::ShownMessages();
    // The group's record keeps the writer it loaded, although the save succeeded and the token
    // below is new.
    EXPECT_EQ(g.LastUpdateUser, QStringLiteral("jdoe"));
    // tr_token gives the stored time in the form the records hold. Equality shows that the record
    // has the token of the row as it now stands, which the next write has to send.
    EXPECT_EQ(db().query(QStringLiteral("SELECT tr_token(lastupdatedate) FROM costcentergroup")),
              QStringList{g.LastUpdateDate});
}

// A work type sends its flags and work time as bare digits, its empty
// defaults as Null; it takes its new token and the writer's login, and is
// loaded only by a write that succeeded.
TEST_F(CodeListRecords, AWorkTypeWritesItsDefaultsFlagsAndWorkTime) {
    // One record goes through its whole life here, and each step builds on the state the last one
    // left: not loaded, added, saved, refused twice, loaded again and deleted.
    clsWorkType t;
    t.Code = QStringLiteral(" P'M ");
    t.desc = QStringLiteral("O'Brien");
    t.WorkCode = QStringLiteral("KV");
    t.Active = QStringLiteral("Y");
    t.UtilityCodeID = QStringLiteral("HVAC");
    t.WORequired = t.AllowParts = t.ShowSignature = t.ShowOnQRT = true;
    t.DefaultWorkTime = 45;
    EXPECT_EQ(loggedStatements([&] {
                  // Nothing has been loaded or added yet, so both answer false and the log stays
                  // empty.
                  EXPECT_FALSE(t.Save(false));
                  EXPECT_FALSE(t.Delete(false));
              }),
              QStringList());
    // The tail that add and save have in common, written for the add's values. The blanks before
    // "=" differ between the parameters and are part of what is checked.
    const QString fields = QStringLiteral(
        "@PriorityID =Null, @UtilityCodeID ='HVAC', @WorkClassID =Null, @FailureCodeID =Null, @WORequired =1, "
        "@allowparts=1, @showsignature=1, @showonqrt=1, @defaultworktime =45");
    EXPECT_EQ(loggedStatements([&] { ASSERT_TRUE(t.Add(true)) << test::ShownMessages(); }),
              QStringList{QStringLiteral("exec addWorkType @WorkTypeid ='P''M', @description ='O''Brien', "
                                         "@workcode ='KV', @active ='Y', ") +
                          fields});
    // A successful add counts as a load, so the Save below is sent without a Load in between.
    EXPECT_TRUE(t.isLoaded());
    EXPECT_EQ(t.LastUpdateUser, OdbcConnectionInfo.LoginName);
    EXPECT_EQ(db().query(QStringLiteral("SELECT tr_token(lastupdatedate), utilitycodeid, defaultworktime "
                                        "FROM worktype")),
              QStringList{t.LastUpdateDate + QStringLiteral("|HVAC|45")});

    t.WORequired = t.AllowParts = t.ShowSignature = t.ShowOnQRT = false;
    t.DefaultWorkTime = 0;
    // Copied before the save, which replaces the record's token: the expected text must name the
    // one that was sent. The copy also serves as the outdated token further down.
    const QString token = t.LastUpdateDate;
    // The expected tail is made from the add's. Replacing "=1" turns the four flags to 0 and
    // leaves "=45" alone, and the second replacement turns the work time to 0. QString(fields)
    // makes a copy, since replace changes the string it is called on.
    EXPECT_EQ(loggedStatements([&] { ASSERT_TRUE(t.Save(true)) << test::ShownMessages(); }),
              QStringList{QStringLiteral("exec updWorkType @WorkTypeid ='P''M', @description ='O''Brien', "
                                         "@workcode ='KV', @active ='Y', @lastupdatedate ='%1', ")
                              .arg(token) +
                          QString(fields)
                              .replace(QLatin1String("=1"), QLatin1String("=0"))
                              .replace(QLatin1String("=45"), QLatin1String("=0"))});
    EXPECT_NE(t.LastUpdateDate, token);

    // A work time beyond 600 is refused and leaves the stored row; a refused
    // delete leaves the record loaded.
    t.DefaultWorkTime = 601;
    EXPECT_FALSE(t.Save(false));
    EXPECT_EQ(db().query(QStringLiteral("SELECT defaultworktime FROM worktype")), QStringList{"0"});
    // Puts back the token from before the save. The row has moved on since, so the database takes
    // the delete for one based on old data and refuses it.
    t.LastUpdateDate = token;
    EXPECT_FALSE(t.Delete(false));
    EXPECT_TRUE(t.isLoaded());
    // Fetches the row's present token, without which the next delete would be refused again. It
    // also replaces the 601 still in the record by the stored value.
    t.Load(false);
    EXPECT_EQ(loggedStatements([&] { EXPECT_TRUE(t.Delete(true)) << test::ShownMessages(); }),
              QStringList{
                  QStringLiteral("exec delWorkType @WorkTypeid ='P''M', @lastupdatedate ='%1'").arg(t.LastUpdateDate)});
    // Only the delete that succeeded clears the flag; after the refused one above it was still
    // set.
    EXPECT_FALSE(t.isLoaded());
    EXPECT_EQ(db().query(QStringLiteral("SELECT count(*) FROM worktype")), QStringList{"0"});
}

// The group's load answers true even when its statement fails (its errors
// are only logged); the other classes answer false and keep their fields.
TEST_F(CodeListRecords, AFailingLoadIsNoSuccessButForTheGroup) {
    // With the functions renamed, the calls of both classes find no routine and fail. From here to
    // the renaming back the checks are all EXPECTs, because an ASSERT would leave the test early
    // and later tests would run without these functions.
    db().exec(QStringLiteral("ALTER FUNCTION retcostcentergroup RENAME TO t_kept_group;"
                             "ALTER FUNCTION retdepartment RENAME TO t_kept_department"));
    OdbcForgetRoutines();
    clsCostCenterGroup g;
    g.Code = QStringLiteral("CLIN");
    // Asked to show errors and still answering true, so a caller cannot tell a failed load of a
    // group from one that found no row. The empty description is the only sign here.
    EXPECT_TRUE(g.Load(true));
    EXPECT_EQ(g.Description, QString());
    clsDepartment d;
    d.DepartmentID = QStringLiteral("ENG");
    EXPECT_FALSE(d.Load(false));
    EXPECT_FALSE(d.isLoaded());
    // The department's errors are shown whatever the caller asked.
    EXPECT_EQ(test::MessageTexts().size(), 2) << test::ShownMessages();
    db().exec(QStringLiteral("ALTER FUNCTION t_kept_group RENAME TO retcostcentergroup;"
                             "ALTER FUNCTION t_kept_department RENAME TO retdepartment"));
    OdbcForgetRoutines();
}

// ---------------------------------------------------------------------------
// The priorities' and action codes' statements, which the in-memory windows
// run: the two spellings of the flag, quoted '1' and '0', Null for empty.

struct ModuleCase {
    std::string name;
    // Holds the whole call with its arguments, so functions of different signatures and the
    // classes of the two-level lists fit one table. What the call answers is not looked at.
    std::function<void()> call;
    // The statements expected, joined by line breaks. An empty text would split into one empty
    // string and not into an empty list, so a call that sends nothing cannot be described this
    // way.
    QString text;
};
void PrintTo(const ModuleCase& c, std::ostream* os) { *os << c.name; }

// Serves both the module functions and the two-level classes, which are two instantiations of the
// same test.
class EntryListCallTexts : public CodeListRecords, public ::testing::WithParamInterface<ModuleCase> {};

// One text per line, in the order sent.
TEST_P(EntryListCallTexts, AreSpelledAsTheModulesSpellThem) {
    EXPECT_EQ(loggedStatements(GetParam().call), GetParam().text.split(QLatin1Char('\n')));
}

// The function arguments do not come in the order of the parameters, and being texts they can be
// swapped without a compiler error. AddFailureCode takes the active flag before the token and the
// work description after it, while UpdateFailureCode takes the work description first and the flag
// second.
INSTANTIATE_TEST_SUITE_P(
    Modules, EntryListCallTexts,
    ::testing::Values(
        ModuleCase{"add_priority",
                   [] {
                       QString token;
                       AddPriority(" P'1 ", "O'Brien", "Y", token, true, true);
                   },
                   "exec addPriority @Priorityid ='P''1', @description ='O''Brien', @active ='Y', @showonqrt ='1'"},
        ModuleCase{"update_priority",
                   [] {
                       QString token = "tok";
                       // The empty description and flag go out as Null. The priority's update has
                       // a blank after "=" before the quoted '0', which its add does not have.
                       UpdatePriority("P1", "", "", token, false, true);
                   },
                   "exec updPriority @Priorityid ='P1', @description =Null, @active =Null, @showonqrt = '0', "
                   "@lastupdatedate ='tok'"},
        ModuleCase{"delete_priority", [] { DeletePriority("P1", "", true); },
                   "exec delPriority @Priorityid ='P1', @lastupdatedate =Null"},
        ModuleCase{"find_priorities",
                   [] {
                       QList<PriorityInfo> e;
                       // The patterns go out as they are, with "%" as an ordinary quoted literal,
                       // so the matching is left to the database.
                       FindPriorities(e, "%", "%", "Y", true);
                   },
                   "exec retPriority @Priorityid ='%', @description ='%', @active ='Y'"},
        ModuleCase{"add_action_code",
                   [] {
                       QString token;
                       AddFailureCode("A1", "Replaced", "Y", token, "  Check the seal  ", true);
                   },
                   "exec addfailurecode @failurecodeid ='A1', @description ='Replaced', "
                   "@defaultworkdesc ='Check the seal', @active ='Y'"},
        ModuleCase{"update_action_code",
                   [] {
                       QString token = "tok";
                       UpdateFailureCode("A1", "Replaced", "", "N", token, true);
                   },
                   "exec updfailurecode @failurecodeid ='A1', @description ='Replaced', @defaultworkdesc =Null, "
                   "@active ='N', @lastupdatedate ='tok'"},
        ModuleCase{"delete_action_code", [] { DeleteFailureCode("A1", "tok", true); },
                   "exec delfailurecode @failurecodeid ='A1', @lastupdatedate ='tok'"},
        ModuleCase{"find_action_codes",
                   [] {
                       QList<FailureCodeInfo> e;
                       FindFailureCodes(e, "R%", "%", "N", true);
                   },
                   "exec retfailurecode @failurecodeid ='R%', @description ='%', @active ='N'"}),
    CaseName());

// A search fills the entries from the first and keeps what lies beyond the
// rows read; one that finds nothing leaves them as they were.
TEST_F(CodeListRecords, FindFillsTheEntriesInTheOrderGiven) {
    // Inserted with 2 before 1, so that entries coming back as 1, 2 show the order of the reply
    // and not that of the inserts. The active flag is left to the column's default, and the
    // missing writer of 1 checks that NULL becomes an empty text.
    db().exec(QStringLiteral("TRUNCATE priority CASCADE;"
                             "INSERT INTO priority (priorityid, description, showonqrt, lastupdatedate, lastupdateuser)"
                             " VALUES ('2', 'Urgent', 1, '2024-03-05 14:07:09.120', 'jdoe'), ('1', 'Emergency', 0,"
                             " '2024-03-05 14:07:09.120', NULL)"));
    // One entry more than there are rows. The search overwrites the first two and neither shrinks
    // the list nor clears the third.
    QList<PriorityInfo> entries(3);
    entries[2].Code = QStringLiteral("kept");
    // The answer is the number of rows read. It is the only way to know how many entries are
    // current, as the list still has three.
    EXPECT_EQ(FindPriorities(entries, "%", "%", "Y", true), 2);
    ASSERT_EQ(entries.size(), 3);
    EXPECT_EQ(entries[0].Code + "|" + entries[0].Description + "|" + entries[0].Active + "|" +
                  entries[0].LastUpdateUser,
              QStringLiteral("1|Emergency|Y|"));
    EXPECT_FALSE(entries[0].ShowOnQRT);
    EXPECT_EQ(entries[1].Code + "|" + entries[1].LastUpdateDate, QStringLiteral("2|2024-03-05 14:07:09.120"));
    EXPECT_TRUE(entries[1].ShowOnQRT);
    EXPECT_EQ(entries[2].Code, QStringLiteral("kept"));
    // With no match the answer is 0 and the first entry still shows priority 1, so a caller that
    // ignored the count would take old entries for results.
    EXPECT_EQ(FindPriorities(entries, "ZZ%", "%", "Y", true), 0);
    EXPECT_EQ(entries[0].Code, QStringLiteral("1"));
    db().exec(QStringLiteral("TRUNCATE priority CASCADE"));
}

// ---------------------------------------------------------------------------
// The two-level lists' records: bare ids, Null for a new record's token and
// writer, the same parameters for the three writes.

INSTANTIATE_TEST_SUITE_P(
    TwoLevel, EntryListCallTexts,
    ::testing::Values(
        ModuleCase{"add_problem_category",
                   [] {
                       // An id that was never set goes out as 0, and the token and writer of a new
                       // record as Null.
                       clsProblemCategory c;
                       c.Description = "Leaking pipe";
                       c.Add();
                   },
                   "exec addProblemCategory @ProblemCategoryID = 0, @Description = 'Leaking pipe', "
                   "@lastupdatedate = Null, @lastupdateuser = Null"},
        ModuleCase{"load_problem_category",
                   [] {
                       // Loading a category sends two statements, first for the category and then
                       // for its problems, and the order is checked. The first has no blank after
                       // "=", the second has one.
                       clsProblemCategory c;
                       c.ProblemCategoryID = 12;
                       c.Load();
                   },
                   "exec retProblemCategory @ProblemCategoryID =12\n"
                   "exec retProblemList @ProblemCategoryID = 12"},
        ModuleCase{"delete_problem",
                   [] {
                       // The delete sends all five values, not just the id. A negative id is
                       // written bare, as -3, and the apostrophe in the description is doubled.
                       clsProblem p;
                       p.ProblemID = 7;
                       p.ProblemCategoryID = -3;
                       p.Description = "O'Neil's tap";
                       p.LastUpdateDate = "tok";
                       p.Delete();
                   },
                   "exec delProblem @ProblemID = 7, @ProblemCategoryID = -3, @Description = 'O''Neil''s tap', "
                   "@lastupdatedate = 'tok', @lastupdateuser = Null"},
        ModuleCase{"add_solution",
                   [] {
                       // Only the category is given, so the solution's own id goes out as 0. The
                       // description is trimmed before it is quoted.
                       clsSolution s;
                       s.SolutionCategoryid = 4;
                       s.Description = "  Replaced washer ";
                       s.Add();
                   },
                   "exec addSolution @SolutionID = 0, @SolutionCategoryID = 4, @Description = 'Replaced washer', "
                   "@lastupdatedate = Null, @lastupdateuser = Null"},
        ModuleCase{"load_solution",
                   [] {
                       // Unlike a problem category, a solution has no entries of its own to read,
                       // so one statement is all.
                       clsSolution s;
                       s.SolutionID = 9;
                       s.Load();
                   },
                   "exec retSolution @SolutionID =9"}),
    CaseName());

// A category's load reads its entries too, split at the first ";" only; a
// record is held only after a write or load that succeeded.
TEST_F(CodeListRecords, ACategoryLoadsItsEntriesAndIsHeldOnlyWhenStored) {
    // RESTART IDENTITY starts the numbering at 1 again. The problem's category number, the id
    // loaded below and the expected "1;" all depend on that.
    db().exec(QStringLiteral("TRUNCATE problemcategory, problem RESTART IDENTITY CASCADE;"
                             "INSERT INTO problemcategory (description) VALUES ('Leaks');"
                             "INSERT INTO problem (problemcategoryid, description) VALUES (1, 'Dripping; tap')"));
    clsProblemCategory c;
    c.ProblemCategoryID = 1;
    ASSERT_TRUE(c.Load());
    EXPECT_TRUE(c.isHeld());
    EXPECT_EQ(c.Description, QStringLiteral("Leaks"));
    ASSERT_EQ(c.Problem().Count(), 1);
    // The entry keeps its id and description in one text. Cut at the first ";" it gives the key
    // "1" and the description "Dripping; tap"; a cut at the last one would give "1;Dripping" as
    // the key.
    EXPECT_EQ(c.Problem().Item(1), QStringLiteral("1;Dripping; tap"));
    EXPECT_EQ(c.Problem().Key(1), QStringLiteral("1"));
    // Refused (it has a problem): still held, so a rename still saves.
    EXPECT_FALSE(c.Delete());
    EXPECT_TRUE(c.isHeld());
    c.Description = QStringLiteral("Leaks and drips");
    EXPECT_TRUE(c.Save()) << test::ShownMessages();
    EXPECT_EQ(c.LastUpdateUser, OdbcConnectionInfo.LoginName);

    clsProblemCategory refused; // no description: the add is refused
    EXPECT_FALSE(refused.Add());
    EXPECT_FALSE(refused.isHeld());
    // The add left the record not held, so Save answers false here without anything to update.
    EXPECT_FALSE(refused.Save()) << "a record not held sends nothing";
    db().exec(QStringLiteral("TRUNCATE problemcategory, problem RESTART IDENTITY CASCADE"));
}

// Ids are 16-bit numbers: a reply with 40000 fails the load, silently, and
// leaves the record as it was.
TEST_F(CodeListRecords, AnIdBeyondSixteenBitsFailsTheLoad) {
    // Replaces the function by one whose reply has an id of 40000, above 32767, the largest signed
    // 16-bit number. The other columns hold usable values, so the id alone can be the cause of the
    // failure.
    db().exec(QStringLiteral(
        "ALTER FUNCTION retproblem RENAME TO t_kept_problem;"
        "CREATE FUNCTION retproblem(problemid integer DEFAULT NULL) RETURNS TABLE (a integer, b integer, c text,"
        " d text, e text) LANGUAGE sql AS $$ SELECT 40000, 1, 'x', 'tok', 'u' $$;"
        "GRANT EXECUTE ON FUNCTION retproblem(integer) TO PUBLIC"));
    OdbcForgetRoutines();
    clsProblem p;
    p.ProblemID = 5;
    EXPECT_FALSE(p.Load());
    // The id asked for is still 5 and the description still empty, although the reply carried 'x'.
    // The values are thus not taken over one by one up to the failing column.
    EXPECT_EQ(p.ProblemID, 5);
    EXPECT_EQ(p.Description, QString());
    EXPECT_FALSE(p.isHeld());
    EXPECT_TRUE(prompts().recorded().isEmpty()) << test::ShownMessages();
    // The replacement is dropped before the kept function gets its name back, so the two never
    // compete for it. As above, only EXPECTs come before this line, so it is reached even when a
    // check fails.
    db().exec(QStringLiteral("DROP FUNCTION retproblem(integer); ALTER FUNCTION t_kept_problem RENAME TO retproblem"));
    OdbcForgetRoutines();
}

} // namespace
