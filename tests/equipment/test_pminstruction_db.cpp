// The PM instruction record against the real database: the call texts of its
// five operations and which of them read the held class code again; an
// instruction added, loaded, saved, saved again over another user's change,
// renumbered and deleted; the writes the database refuses (a number the site
// has, a class code that does not exist, another site, a negative frequency,
// an instruction that work orders name, a rename onto another instruction's
// number); a rename carried into the schedule and the work orders; a load of
// a number that does not exist; and a load that fails, with its OnError.

#include "Prompts.h"
#include "SqlLog.h"
#include "TestDatabase.h"
#include "TestSupport.h"

#include "common/Globals.h"
#include "common/modOdbc.h"
#include "common/PromptService.h"
#include "equipment/clsPMInstruction.h"

#include <functional>
#include <gtest/gtest.h>
#include <ostream>
#include <QRegularExpression>
#include <QStringList>
#include <string>

using namespace tandrel;
using tandrel::test::CaseName;
using tandrel::test::TestDatabase;

namespace {

TestDatabase& db() { return TestDatabase::instance(); }
PromptService& prompts() { return PromptService::instance(); }

QString one(const QString& sql) { return db().query(sql).value(0); }

QStringList messages() { return test::MessageTexts(); }

QStringList loggedStatements(const std::function<void()>& step) {
    return test::LoggedTexts(step).filter(QRegularExpression(QStringLiteral("^exec ")));
}

std::string joined(const QStringList& list) { return list.join(QStringLiteral("\n")).toStdString(); }

// The refusal the database gave, as the last box shows it.
bool shownAs(int native) {
    const QStringList shown = messages();
    return !shown.isEmpty() && shown.last().endsWith(QStringLiteral("[ Error %1 ]").arg(native));
}

// INF-A is MAIN's, named by a schedule entry and a PM work order; VENT-A is
// MAIN's and named by nothing; NORTH has an INF-A of its own. The program's
// login works at MAIN only.
const char* const kFixture = R"sql(
TRUNCATE pmschedule, workrequest, pminstruction CASCADE;
INSERT INTO majorloc (majorlocid, description) VALUES ('MAIN', 'Saint Brigid General'), ('NORTH', 'Northfield')
    ON CONFLICT DO NOTHING;
INSERT INTO workgroup (workgroupid, description) VALUES ('BIOMED', 'Biomedical') ON CONFLICT DO NOTHING;
INSERT INTO classcode (classcodeid, description, workgroupid) VALUES ('INFPUMP', 'Infusion pump', 'BIOMED'),
    ('VENT', 'Ventilator', 'BIOMED') ON CONFLICT DO NOTHING;
INSERT INTO equipment (majorlocid, equipmentid, classcodeid, status) VALUES ('MAIN', 'IP-1', 'INFPUMP', 'A')
    ON CONFLICT DO NOTHING;
INSERT INTO pminstruction (majorlocid, instructionno, instructiontype, instructions, classcodeid, frequency,
                           estimatedtime, active, lastupdatedate, lastupdateuser) VALUES
    ('MAIN', 'INF-A', 'R', 'Annual check', 'INFPUMP', 365, 45, 'Y', '2024-03-05 14:07:09.120', 'setup'),
    ('MAIN', 'VENT-A', 'R', 'Filters', 'VENT', 180, 90, 'Y', '2024-03-05 14:07:09.120', 'setup'),
    ('NORTH', 'INF-A', 'R', 'North check', 'INFPUMP', 365, 30, 'Y', '2024-03-05 14:07:09.120', 'setup');
INSERT INTO pmschedule (majorlocid, equipmentid, instructionno, inspectiondate) VALUES
    ('MAIN', 'IP-1', 'INF-A', '2026-03-02');
INSERT INTO workrequest (majorlocid, workreqno, equipmentid, instructionno, pmduedate, pm, status) VALUES
    ('MAIN', 'P1', 'IP-1', 'INF-A', '2026-03-02', 1, 'O');
)sql";

const QString kToken = QStringLiteral("2024-03-05 14:07:09.120");

class PMInstructionDb : public ::testing::Test {
protected:
    void SetUp() override {
        db().exec(QString::fromUtf8(kFixture));
        db().loginWorksAt({QStringLiteral("MAIN")});
        db().useForOdbc();
        gMajorLocID = QStringLiteral("MAIN");
        prompts().clear();
    }

    static clsPMInstruction loaded(const QString& number) {
        clsPMInstruction p;
        p.InstructionNo = number;
        EXPECT_TRUE(p.Load()) << number.toStdString();
        return p;
    }
};

// ---------------------------------------------------------------------------
// Call texts: the first statement of each operation as the log received it,
// and the statements that followed it (the held class code read again).

struct CallCase {
    std::string name;
    std::function<void(clsPMInstruction&)> call;
    QString text;
    QStringList after; // the procedures of the statements after the first
};

void PrintTo(const CallCase& c, std::ostream* os) { *os << c.name; }

class PMInstructionCalls : public PMInstructionDb, public ::testing::WithParamInterface<CallCase> {};

TEST_P(PMInstructionCalls, AreSpelledAsTheDatabaseInterfaceSays) {
    clsPMInstruction p;
    p.InstructionNo = QStringLiteral(" O'Brien-1 ");
    p.InstructionType = QStringLiteral("R");
    p.Instructions = QStringLiteral("Check the door");
    p.ClassCodeID = QStringLiteral("INFPUMP");
    p.classcode->ClassCodeID = QStringLiteral("INFPUMP");
    const QStringList sent = loggedStatements([&] { GetParam().call(p); });
    ASSERT_FALSE(sent.isEmpty());
    EXPECT_EQ(sent.first(), GetParam().text);
    QStringList after;
    for (const QString& s : sent.mid(1))
        after << s.section(QLatin1Char(' '), 1, 1);
    EXPECT_EQ(after, GetParam().after) << joined(sent);
}

INSTANTIATE_TEST_SUITE_P(
    Operations, PMInstructionCalls,
    ::testing::Values(
        // A record never read sends Null for its token and user, and 0 as the
        // digit; an empty active flag is Null.
        CallCase{"add",
                 [](clsPMInstruction& p) { p.Add(); },
                 "exec addpminstruction @instructionno = 'O''Brien-1', @majorlocid = 'MAIN', @type = 'R', "
                 "@instructions = 'Check the door', @classcodeid = 'INFPUMP', @active = Null, @frequency = 0, "
                 "@estimatedtime = 0, @lastupdatedate = Null, @lastupdateuser = Null",
                 {"retclasscode"}},
        // The site last; the numbers bare.
        CallCase{"save",
                 [](clsPMInstruction& p) {
                     p.Frequency = 45;
                     p.EstimatedTime = -5;
                     p.Active = QStringLiteral("Y");
                     p.LastUpdateDate = kToken;
                     p.LastUpdateUser = QStringLiteral("setup");
                     p.Save(false);
                 },
                 "exec updpminstruction @instructionno = 'O''Brien-1', @type = 'R', @instructions = 'Check the door', "
                 "@classcodeid = 'INFPUMP', @active = 'Y', @frequency = 45, @estimatedtime = -5, "
                 "@lastupdatedate = '2024-03-05 14:07:09.120', @lastupdateuser = 'setup', @majorlocid = 'MAIN'",
                 {"retclasscode"}},
        CallCase{"delete",
                 [](clsPMInstruction& p) {
                     p.LastUpdateDate = kToken;
                     p.Delete();
                 },
                 "exec delpminstruction @instructionno = 'O''Brien-1', @majorlocid = 'MAIN', "
                 "@lastupdatedate = '2024-03-05 14:07:09.120'",
                 {}},
        CallCase{"load",
                 [](clsPMInstruction& p) { p.Load(true); },
                 "exec retpminstruction @majorlocid = 'MAIN', @instructionno = 'O''Brien-1'",
                 {"retclasscode"}},
        // Two blanks before the first parameter and none after the equals
        // signs.
        CallCase{"change_number",
                 [](clsPMInstruction& p) { p.ChangeInstructionNo(QStringLiteral("INF-B")); },
                 "exec sp_Change_Pminstructionno  @instructionno ='O''Brien-1', @majorlocid='MAIN', "
                 "@newinstructionno='INF-B'",
                 {}}),
    CaseName());

// ---------------------------------------------------------------------------
// A life: add, load, save, a stale save, rename, a stale delete, delete.

TEST_F(PMInstructionDb, AnInstructionIsAddedChangedRenumberedAndDeleted) {
    clsPMInstruction p;
    p.InstructionNo = QStringLiteral("DEF-Q");
    p.InstructionType = QStringLiteral("R");
    p.Instructions = QStringLiteral("Energy output at 50, 150 and 200 J");
    p.ClassCodeID = QStringLiteral("infpump");
    p.Active = QStringLiteral("y");
    p.Frequency = 90;
    p.EstimatedTime = 30;
    ASSERT_TRUE(p.Add(true)) << test::ShownMessages();
    EXPECT_EQ(p.LastUpdateUser, OdbcConnectionInfo.LoginName);
    EXPECT_FALSE(p.LastUpdateDate.isEmpty());
    // The class code as it is spelt, the flag in capitals, the login the
    // session's.
    EXPECT_EQ(one("SELECT concat_ws('|', instructiontype, classcodeid, frequency, estimatedtime, active) "
                  "FROM pminstruction WHERE majorlocid = 'MAIN' AND instructionno = 'DEF-Q'"),
              QStringLiteral("R|INFPUMP|90|30|Y"));
    EXPECT_EQ(one("SELECT lastupdateuser FROM pminstruction WHERE majorlocid = 'MAIN' AND instructionno = 'DEF-Q'"),
              OdbcConnectionInfo.LoginName.toLower());

    clsPMInstruction shown = loaded(QStringLiteral("def-q"));
    EXPECT_EQ(shown.InstructionNo, QStringLiteral("DEF-Q"));
    EXPECT_EQ(shown.ClassCodeID, QStringLiteral("INFPUMP"));
    EXPECT_EQ(shown.classcode->Description, QStringLiteral("Infusion pump")) << "the class code read again";
    EXPECT_EQ(shown.Frequency, 90);
    EXPECT_EQ(shown.EstimatedTime, 30);
    EXPECT_EQ(shown.Active, QStringLiteral("Y"));
    EXPECT_EQ(shown.LastUpdateDate, p.LastUpdateDate);

    // The token of the add is the one a save of the same record sends.
    p.Frequency = 45;
    const QString before = p.LastUpdateDate;
    ASSERT_TRUE(p.Save()) << test::ShownMessages();
    EXPECT_NE(p.LastUpdateDate, before);
    EXPECT_EQ(one("SELECT frequency FROM pminstruction WHERE instructionno = 'DEF-Q'"), QStringLiteral("45"));

    // The copy read before is stale now: refused, shown whatever is asked,
    // and nothing changes.
    shown.Frequency = 7;
    EXPECT_FALSE(shown.Save(false));
    EXPECT_TRUE(shownAs(50001)) << test::ShownMessages();
    EXPECT_EQ(one("SELECT frequency FROM pminstruction WHERE instructionno = 'DEF-Q'"), QStringLiteral("45"));

    ASSERT_TRUE(p.ChangeInstructionNo(QStringLiteral("DEF-Q2")));
    EXPECT_EQ(p.InstructionNo, QStringLiteral("DEF-Q2"));
    EXPECT_EQ(p.LastUpdateDate, one("SELECT tr_token(lastupdatedate) FROM pminstruction WHERE instructionno = "
                                    "'DEF-Q2'"));

    prompts().clear();
    shown.InstructionNo = QStringLiteral("DEF-Q2");
    EXPECT_FALSE(shown.Delete(true));
    EXPECT_TRUE(shownAs(50001)) << test::ShownMessages();
    EXPECT_TRUE(shown.classcode) << "a refused delete keeps the class code";

    ASSERT_TRUE(p.Delete(true)) << test::ShownMessages();
    EXPECT_FALSE(p.classcode);
    EXPECT_EQ(p.InstructionNo, QStringLiteral("DEF-Q2")) << "the other fields stay";
    EXPECT_EQ(one("SELECT count(*) FROM pminstruction WHERE instructionno = 'DEF-Q2'"), QStringLiteral("0"));
    // Without a class code held, no operation reads one.
    const QStringList sent = loggedStatements([&] {
        p.Load();
        p.Add();
    });
    EXPECT_EQ(sent.filter(QStringLiteral("retclasscode")), QStringList()) << joined(sent);
}

// ---------------------------------------------------------------------------
// Refusals: each is a database error with its number, and the table is left
// as it was.

struct Refusal {
    std::string name;
    std::function<bool(clsPMInstruction&)> write;
    int native;
    QString says;
};

void PrintTo(const Refusal& r, std::ostream* os) { *os << r.name; }

class PMInstructionRefusals : public PMInstructionDb, public ::testing::WithParamInterface<Refusal> {};

TEST_P(PMInstructionRefusals, AreShownAndChangeNothing) {
    const QString table = QStringLiteral("SELECT string_agg(p::text, ' ' ORDER BY majorlocid, instructionno) FROM "
                                         "pminstruction p");
    const QString before = one(table);
    clsPMInstruction p = loaded(QStringLiteral("INF-A"));
    prompts().clear();
    EXPECT_FALSE(GetParam().write(p));
    EXPECT_TRUE(shownAs(GetParam().native)) << test::ShownMessages();
    EXPECT_TRUE(messages().join(QLatin1Char('\n')).contains(GetParam().says)) << test::ShownMessages();
    EXPECT_EQ(one(table), before);
}

INSTANTIATE_TEST_SUITE_P(
    Writes, PMInstructionRefusals,
    ::testing::Values(Refusal{"add_a_number_the_site_has",
                              [](clsPMInstruction& p) {
                                  p.InstructionNo = QStringLiteral("vent-a");
                                  return p.Add(true);
                              },
                              50002, "PM instruction vent-a exists already at MAIN"},
                      Refusal{"add_no_number",
                              [](clsPMInstruction& p) {
                                  p.InstructionNo = QStringLiteral("  ");
                                  return p.Add(true);
                              },
                              50002, "needs an instruction number"},
                      Refusal{"add_an_unknown_class_code",
                              [](clsPMInstruction& p) {
                                  p.InstructionNo = QStringLiteral("NEW-1");
                                  p.ClassCodeID = QStringLiteral("NOSUCH");
                                  return p.Add(true);
                              },
                              50004, "Class code NOSUCH does not exist"},
                      Refusal{"save_a_negative_frequency",
                              [](clsPMInstruction& p) {
                                  p.Frequency = -1;
                                  return p.Save();
                              },
                              50002, "days from 0 to 32767"},
                      Refusal{"save_at_another_site",
                              [](clsPMInstruction& p) {
                                  gMajorLocID = QStringLiteral("NORTH");
                                  return p.Save();
                              },
                              50005, "site NORTH"},
                      Refusal{"delete_named_by_a_work_order", [](clsPMInstruction& p) { return p.Delete(true); }, 50002,
                              "still named by 1 work order(s)"},
                      Refusal{"delete_not_there",
                              [](clsPMInstruction& p) {
                                  p.InstructionNo = QStringLiteral("GONE");
                                  return p.Delete(true);
                              },
                              50004, "PM instruction GONE does not exist at MAIN"},
                      Refusal{"rename_onto_another_number",
                              [](clsPMInstruction& p) { return p.ChangeInstructionNo(QStringLiteral("Vent-A")); },
                              50002, "PM instruction Vent-A exists already at MAIN; INF-A keeps its number."}),
    CaseName());

TEST_F(PMInstructionDb, ARenameTakesTheScheduleAndTheWorkOrdersAlongAndMayChangeLetterCaseAlone) {
    clsPMInstruction p = loaded(QStringLiteral("INF-A"));
    ASSERT_TRUE(p.ChangeInstructionNo(QStringLiteral(" INF-1Y ")));
    EXPECT_EQ(p.InstructionNo, QStringLiteral("INF-1Y"));
    EXPECT_EQ(one("SELECT string_agg(instructionno, ',') FROM pmschedule WHERE majorlocid = 'MAIN'"),
              QStringLiteral("INF-1Y"));
    EXPECT_EQ(one("SELECT instructionno FROM workrequest WHERE majorlocid = 'MAIN' AND workreqno = 'P1'"),
              QStringLiteral("INF-1Y"));
    EXPECT_EQ(one("SELECT count(*) FROM pminstruction WHERE majorlocid = 'NORTH' AND instructionno = 'INF-A'"),
              QStringLiteral("1"))
        << "another site's instruction of the old number stays";
    ASSERT_TRUE(p.ChangeInstructionNo(QStringLiteral("inf-1y")));
    EXPECT_EQ(one("SELECT instructionno FROM pminstruction WHERE majorlocid = 'MAIN' AND instructionno = 'INF-1Y'"),
              QStringLiteral("inf-1y"));
    EXPECT_TRUE(messages().isEmpty()) << test::ShownMessages();
}

TEST_F(PMInstructionDb, ALoadOfANumberThatDoesNotExistRunsAndKeepsTheFields) {
    clsPMInstruction p;
    p.InstructionNo = QStringLiteral("NONE");
    p.Frequency = 12;
    p.Instructions = QStringLiteral("kept");
    EXPECT_TRUE(p.Load());
    EXPECT_EQ(p.InstructionNo, QStringLiteral("NONE"));
    EXPECT_EQ(p.Frequency, 12);
    EXPECT_EQ(p.Instructions, QStringLiteral("kept"));
}

// A load whose statement does not run raises OnError with the error the
// connection record holds; the database's own box only with ShowError.
TEST_F(PMInstructionDb, AFailedLoadRaisesOnErrorAndShowsTheDatabaseBoxOnlyWithShowError) {
    struct Withheld {
        Withheld() {
            db().exec(QStringLiteral("ALTER FUNCTION retpminstruction(citext, citext) RENAME TO retpm_away"));
        }
        ~Withheld() {
            db().exec(QStringLiteral("ALTER FUNCTION retpm_away(citext, citext) RENAME TO retpminstruction"));
        }
    } withheld;
    OdbcForgetRoutines();
    for (const bool showError : {false, true}) {
        prompts().clear();
        clsPMInstruction p;
        p.InstructionNo = QStringLiteral("INF-A");
        p.ShowError = showError;
        int raised = 0;
        qint32 number = 0;
        QString message;
        p.OnError = [&](qint32& n, QString& m, bool& showSysError) {
            ++raised;
            number = n;
            message = m;
            showSysError = true;
        };
        EXPECT_FALSE(p.Load(!showError));
        EXPECT_EQ(raised, 1);
        // The wrapper's refusal of a routine the database does not hold.
        EXPECT_EQ(number, 2812);
        EXPECT_TRUE(message.contains(QLatin1String("retpminstruction"), Qt::CaseInsensitive)) << message.toStdString();
        EXPECT_EQ(p.Frequency, 0);
        const bool boxShown =
            !prompts().recorded().isEmpty() && prompts().recorded().first().title == QLatin1String("Database Message");
        EXPECT_EQ(boxShown, showError) << test::ShownMessages();
    }
    OdbcForgetRoutines();
}

} // namespace
