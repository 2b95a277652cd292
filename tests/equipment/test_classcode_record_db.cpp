// The class code, risk class and risk group records against the real
// database: the call texts and reply columns of every operation, one table
// per record class; each record added, loaded, saved, saved again over
// another user's change, deleted and then found no more; the deletes refused
// while the row is in use; the labour requirement with its decimals; the
// score the database keeps; the class code's lists and its history over a
// date range; the held risk class and group looked up by their own code
// only; a risk class whose rating is no number; and the same calls and
// lives for a class code's problems, solutions and solution categories.

#include "Prompts.h"
#include "SqlLog.h"
#include "TestDatabase.h"
#include "TestSupport.h"

#include "common/Globals.h"
#include "common/modOdbc.h"
#include "common/PromptService.h"
#include "equipment/clsAsheClass.h"
#include "equipment/clsAsheGroup.h"
#include "equipment/clsClassCode.h"
#include "equipment/clsClassCodeProblem.h"
#include "equipment/clsClassCodeSolution.h"
#include "equipment/clsClassCodeSolutionCat.h"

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

const QString kToken = QStringLiteral("2024-03-05 14:07:09.120");

// Risk groups and classes whose codes hold "_" (G_1, R_1) sort before others
// that they match as patterns (GZ1, RZ1); NOGRP has no group, and AHU no risk
// class. INFPUMP is used by equipment at both sites, PMONLY by a PM
// instruction at NORTH alone, NORTHONLY by equipment at NORTH alone; UT1 is
// NORTHONLY's risk class alone and UTILITY UT1's group alone; the
// program's login works at MAIN only. The history of INFPUMP's items at MAIN
// in March 2024 is 601, 602 (late on the last day) and 604; 603 falls in
// April, 607 has no date, 605 is NORTH's, 606 another class code's.
const char* const kFixture = R"sql(
INSERT INTO majorloc (majorlocid, description) VALUES ('MAIN', 'Saint Brigid General'), ('NORTH', 'Northfield');
INSERT INTO workgroup (workgroupid, description) VALUES ('BIOMED', 'Biomedical'), ('HVAC', 'HVAC shop');
INSERT INTO utilitycode (utilitycodeid, description) VALUES ('ELEC', 'Electrical');
INSERT INTO workclass (workclassid, description) VALUES ('REPAIR', 'Repair');
INSERT INTO ashegroup (ashegroup, description, active, lastupdatedate, lastupdateuser) VALUES
    ('LIFESUP', 'Life support', 'Y', '2024-03-05 14:07:09.120', 'admin'),
    ('UTILITY', 'Building utilities', 'Y', '2024-03-05 14:07:09.120', 'admin'),
    ('G_1', 'Odd code', 'Y', '2024-03-05 14:07:09.120', 'admin'),
    ('GZ1', 'Matched by G_1', 'N', '2024-03-05 14:07:09.120', 'admin'),
    ('EMPTY', 'No class uses it', 'Y', '2024-03-05 14:07:09.120', 'admin');
INSERT INTO asheclass (asheclass, description, ashegroup, risk_eqp, risk_app, risk_mr, risk_fail, risk_use, active,
                       lastupdatedate, lastupdateuser) VALUES
    ('LS1', 'Life support', 'LIFESUP', 10, 5, 4, -1, 3, 'Y', '2024-03-05 14:07:09.120', 'admin'),
    ('UT1', 'Critical utilities', 'UTILITY', 4, 4, 5, 0, 3, 'Y', '2024-03-05 14:07:09.120', 'admin'),
    ('R_1', 'Odd code', 'G_1', 1, 1, 1, 1, 1, 'Y', '2024-03-05 14:07:09.120', 'admin'),
    ('RZ1', 'Matched by R_1', 'GZ1', 2, 2, 2, 2, 2, 'Y', '2024-03-05 14:07:09.120', 'admin'),
    ('NOGRP', 'Not grouped', NULL, 1, 0, 0, 0, 0, 'Y', '2024-03-05 14:07:09.120', 'admin'),
    ('SPARE', 'No class code uses it', 'EMPTY', 0, 0, 0, 0, 0, 'N', '2024-03-05 14:07:09.120', 'admin');
INSERT INTO classcode (classcodeid, description, laborreq, asheclass, active, workgroupid, lastupdatedate,
                       lastupdateuser, opinstructions, synctopalm, utilitycodeid, workclassid, pmpriority) VALUES
    ('INFPUMP', 'Infusion pump', 2.50, 'LS1', 'Y', 'BIOMED', '2024-03-05 14:07:09.120', 'admin',
     'Check the occlusion alarm', 1, 'ELEC', 'REPAIR', 2),
    ('AHU', 'Air handler', 3.00, NULL, 'Y', 'HVAC', '2024-03-05 14:07:09.120', 'admin', NULL, 0, NULL, NULL, NULL),
    ('PATCC', 'Odd risk class', 1.00, 'R_1', 'Y', NULL, '2024-03-05 14:07:09.120', 'admin', NULL, 0, NULL, NULL, NULL),
    ('PMONLY', 'Only in a PM instruction', 0, NULL, 'Y', NULL, '2024-03-05 14:07:09.120', 'admin', NULL, 0, NULL,
     NULL, NULL),
    ('NORTHONLY', 'Only at North', 0, 'UT1', 'Y', NULL, '2024-03-05 14:07:09.120', 'admin', NULL, 0, NULL, NULL,
     NULL);
INSERT INTO equipment (majorlocid, equipmentid, classcodeid) VALUES
    ('MAIN', 'IP-1', 'INFPUMP'), ('MAIN', 'IP-2', 'INFPUMP'), ('MAIN', 'AH-1', 'AHU'), ('NORTH', 'IP-9', 'INFPUMP'),
    ('NORTH', 'N-1', 'NORTHONLY');
INSERT INTO pminstruction (majorlocid, instructionno, classcodeid, frequency) VALUES ('NORTH', 'PM-1', 'PMONLY', 30);
INSERT INTO workrequest (majorlocid, workreqno) VALUES ('MAIN', 'W1');
INSERT INTO workhistory (workhistoryid, majorlocid, equipmentid, workreqno, completedate, solution) VALUES
    (601, 'MAIN', 'IP-1', 'W1', '2024-03-01 09:00', 'Replaced latch'),
    (602, 'MAIN', 'IP-1', NULL, '2024-03-31 23:30', E'Late\tcall'),
    (603, 'MAIN', 'IP-1', NULL, '2024-04-01 00:00', 'April'),
    (604, 'MAIN', 'IP-2', NULL, '2024-03-15 10:00', NULL),
    (605, 'NORTH', 'IP-9', NULL, '2024-03-10 10:00', 'North'),
    (606, 'MAIN', 'AH-1', NULL, '2024-03-12 10:00', 'Air handler'),
    (607, 'MAIN', 'IP-1', NULL, NULL, 'No date');
INSERT INTO note (noteid, majorlocid, classcodeid, description, createdate, createdby, lastupdatedate) VALUES
    (701, 'MAIN', 'INFPUMP', 'Latch recall', '2024-07-15 09:42:00', 'tech1', '2024-07-15 09:42:00.500'),
    (702, 'NORTH', 'INFPUMP', 'Pads expire', '2024-09-01 16:05:30', 'tech2', '2024-09-01 16:05:30.000');
INSERT INTO classcodeproblem (classcodeproblemid, classcodeid, description, lastupdatedate) VALUES
    (801, 'INFPUMP', 'Door will not latch', '2024-03-05 14:07:09.120'),
    (802, 'INFPUMP', 'Battery flat', '2024-03-05 14:07:09.120');
INSERT INTO classcodesolutioncategory (solutioncategoryid, classcodeid, description, lastupdatedate) VALUES
    (901, 'INFPUMP', 'Power', '2024-03-05 14:07:09.120'), (902, 'INFPUMP', 'Mechanism', '2024-03-05 14:07:09.120');
INSERT INTO classcodesolution (classcodesolutionid, classcodeid, solutioncategoryid, description, lastupdatedate)
VALUES (951, 'INFPUMP', 901, 'Replace the battery', '2024-03-05 14:07:09.120'),
       (952, 'INFPUMP', 901, 'Clean the contacts', '2024-03-05 14:07:09.120'),
       (953, 'INFPUMP', 902, 'Replace the latch', '2024-03-05 14:07:09.120');
)sql";

class ClassCodeRecordDb : public ::testing::Test {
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
        gMaxRowCount = 100;
        prompts().clear();
    }
};

// The program's login, and as the database records it.
QString me() { return db().login(); }
QString meStored() { return db().login().toLower(); }

QString quoted(QString id) {
    return QLatin1Char('\'') + id.replace(QLatin1Char('\''), QStringLiteral("''")) + QLatin1Char('\'');
}

QString storedRow(const char* table, const char* key, const QString& id) {
    return one(QStringLiteral("SELECT to_jsonb(t)::text FROM %1 t WHERE %2 = %3")
                   .arg(QLatin1String(table), QLatin1String(key), quoted(id)));
}

QString storedToken(const char* table, const char* key, const QString& id) {
    return one(QStringLiteral("SELECT tr_token(lastupdatedate) FROM %1 WHERE %2 = %3")
                   .arg(QLatin1String(table), QLatin1String(key), quoted(id)));
}

// Gives a row the token of the fixture, so that a save sends a known text.
void setToken(const char* table, const char* key, const QString& id) {
    db().exec(QStringLiteral("UPDATE %1 SET lastupdatedate = '2024-03-05 14:07:09.120' WHERE %2 = %3")
                  .arg(QLatin1String(table), QLatin1String(key), quoted(id)));
}

clsClassCode loadedClassCode(const QString& id) {
    clsClassCode c;
    c.ClassCodeID = id;
    EXPECT_TRUE(c.Load(false)) << test::ShownMessages();
    EXPECT_TRUE(c.Found()) << id.toStdString();
    return c;
}

clsAsheClass loadedRiskClass(const QString& id) {
    clsAsheClass a;
    a.AsheClass = id;
    EXPECT_TRUE(a.Load(false)) << test::ShownMessages();
    EXPECT_TRUE(a.Found()) << id.toStdString();
    return a;
}

clsAsheGroup loadedGroup(const QString& id) {
    clsAsheGroup g;
    g.AsheGroup = id;
    EXPECT_TRUE(g.Load(false)) << test::ShownMessages();
    EXPECT_TRUE(g.Found()) << id.toStdString();
    return g;
}

// ---------------------------------------------------------------------------
// Call texts as the SQL log receives them, and what each operation takes
// from its reply. Each case runs on rows of its own; the statement checked is
// the first of the operation's procedure (a save first adds its row).

struct CallCase {
    std::string name;
    // Runs the operation and checks what it took from the reply.
    std::function<void()> call;
    QString text;
};
void PrintTo(const CallCase& c, std::ostream* os) { *os << c.name; }

class CallTexts : public ClassCodeRecordDb, public ::testing::WithParamInterface<CallCase> {};

TEST_P(CallTexts, AreSpelledAsTheDatabaseInterfaceSaysAndTheReplyIsTaken) {
    const QStringList sent = loggedStatements(GetParam().call);
    const QString procedure = GetParam().text.section(QLatin1Char(' '), 0, 1) + QLatin1Char(' ');
    const QStringList ofProcedure =
        sent.filter(QRegularExpression(QLatin1Char('^') + QRegularExpression::escape(procedure)));
    ASSERT_FALSE(ofProcedure.isEmpty()) << joined(sent);
    EXPECT_EQ(ofProcedure.first(), GetParam().text) << joined(sent);
    EXPECT_TRUE(messages().isEmpty()) << test::ShownMessages();
}

// A new class code as the screen fills one: every value rule at once (an
// apostrophe doubled, blanks trimmed, blank texts Null, the hours with two
// decimals, the flag bare).
clsClassCode newClassCode(const QString& id) {
    clsClassCode c;
    c.ClassCodeID = id;
    c.Description = QStringLiteral(" Pump, O'Neill wing ");
    c.LaborReq = 1.5;
    c.Ashe.AsheClass = QStringLiteral("LS1");
    c.Active = QStringLiteral("Y");
    c.workgroupid = QStringLiteral("BIOMED");
    c.SyncToPalm = true;
    c.WorkClassID = QStringLiteral("REPAIR");
    c.PMPriority = QStringLiteral("3");
    return c;
}

const QStringList kClassCodeLoaded{"INFPUMP",
                                   "Infusion pump",
                                   "2.5",
                                   "Check the occlusion alarm",
                                   "Y",
                                   "BIOMED",
                                   "LS1/LS1/Life support/LIFESUP/Life support",
                                   "2024-03-05 14:07:09.120",
                                   "admin",
                                   "true",
                                   "ELEC",
                                   "REPAIR",
                                   "2"};

QStringList classCodeFields(const clsClassCode& c) {
    return {c.ClassCodeID,
            c.Description,
            c.LaborReq.toString(),
            c.OpInstructions,
            c.Active,
            c.workgroupid,
            QStringList{c.AsheClass(), c.Ashe.AsheClass, c.Ashe.Description, c.Ashe.AsheGroup->AsheGroup,
                        c.Ashe.AsheGroup->Description}
                .join(QLatin1Char('/')),
            c.LastUpdateDate,
            c.LastUpdateUser,
            c.SyncToPalm ? QStringLiteral("true") : QStringLiteral("false"),
            c.UtilityCodeID,
            c.WorkClassID,
            c.PMPriority};
}

INSTANTIATE_TEST_SUITE_P(
    ClassCode, CallTexts,
    ::testing::Values(
        CallCase{"load",
                 [] {
                     clsClassCode c;
                     c.ClassCodeID = QStringLiteral("infpump");
                     EXPECT_TRUE(c.Load(false));
                     EXPECT_EQ(classCodeFields(c), kClassCodeLoaded) << joined(classCodeFields(c));
                 },
                 QStringLiteral("exec retclasscode @classcodeid = 'infpump', @description = Null, @active = Null")},
        CallCase{"add",
                 [] {
                     clsClassCode c = newClassCode(QStringLiteral(" CT'ADD "));
                     ASSERT_TRUE(c.Add(false)) << test::ShownMessages();
                     EXPECT_EQ(c.LastUpdateDate, storedToken("classcode", "classcodeid", QStringLiteral("CT'ADD")));
                     EXPECT_EQ(c.LastUpdateUser, me());
                     EXPECT_EQ(c.AsheClass(), QStringLiteral("LS1")) << "the risk class sent";
                     EXPECT_EQ(c.Ashe.Description, QStringLiteral("Life support")) << "looked up after the add";
                 },
                 QStringLiteral("exec addclasscode @classcodeid = 'CT''ADD', @description = 'Pump, O''Neill wing', "
                                "@laborreq = 1.50, @asheclass = 'LS1', @opinstructions = Null, @active = 'Y', "
                                "@workgroupid = 'BIOMED', @SyncToPalm = 1, @utilitycodeid = Null, "
                                "@workclassid ='REPAIR', @pmpriority='3'")},
        CallCase{"save",
                 [] {
                     clsClassCode c = newClassCode(QStringLiteral("CT-SAVE"));
                     ASSERT_TRUE(c.Add(false)) << test::ShownMessages();
                     setToken("classcode", "classcodeid", c.ClassCodeID);
                     c.LastUpdateDate = kToken;
                     c.LaborReq = QStringLiteral("2.5");
                     c.SyncToPalm = false;
                     c.PMPriority.clear();
                     c.Ashe.AsheClass.clear();
                     c.LastUpdateUser = QStringLiteral("clerk");
                     ASSERT_TRUE(c.Save(false)) << test::ShownMessages();
                     EXPECT_EQ(c.LastUpdateDate, storedToken("classcode", "classcodeid", QStringLiteral("CT-SAVE")));
                     EXPECT_NE(c.LastUpdateDate, kToken);
                     EXPECT_EQ(c.LastUpdateUser, me());
                     EXPECT_EQ(c.AsheClass(), QString());
                 },
                 QStringLiteral("exec updclasscode @classcodeid = 'CT-SAVE', @description = 'Pump, O''Neill wing', "
                                "@laborreq = 2.50, @asheclass = Null, @opinstructions = Null, @active = 'Y', "
                                "@workgroupid = 'BIOMED', @SyncToPalm = 0, @utilitycodeid = Null, "
                                "@workclassid ='REPAIR', @pmpriority=Null, "
                                "@lastupdatedate = '2024-03-05 14:07:09.120', @lastupdateuser = 'clerk'")},
        CallCase{
            "delete",
            [] {
                clsClassCode c;
                c.ClassCodeID = QStringLiteral("NOSUCH");
                c.LastUpdateDate = kToken;
                EXPECT_FALSE(c.Delete(false));
                EXPECT_TRUE(shownAs(50004)) << test::ShownMessages();
                prompts().clear();
            },
            QStringLiteral("exec delclasscode @classcodeid = 'NOSUCH', @lastupdatedate = '2024-03-05 14:07:09.120'")},
        CallCase{"notes",
                 [] {
                     clsClassCode c;
                     c.ClassCodeID = QStringLiteral("INFPUMP");
                     const TextCollection notes = c.getNotes(false);
                     EXPECT_EQ(
                         notes.items(),
                         QStringList({"702\t09/01/2024 04:05:30 PM\ttech2\tPads expire\t2024-09-01 16:05:30.000",
                                      "701\t07/15/2024 09:42:00 AM\ttech1\tLatch recall\t2024-07-15 09:42:00.500"}))
                         << joined(notes.items());
                     EXPECT_EQ(notes.Key(1), QStringLiteral("702"));
                 },
                 QStringLiteral("exec retclasscodenotes @classcodeid ='INFPUMP'")},
        CallCase{"problems",
                 [] {
                     clsClassCode c;
                     c.ClassCodeID = QStringLiteral("INFPUMP");
                     const TextCollection problems = c.getProblems(false);
                     EXPECT_EQ(problems.items(), QStringList({"802\tBattery flat\t2024-03-05 14:07:09.120",
                                                              "801\tDoor will not latch\t2024-03-05 14:07:09.120"}))
                         << joined(problems.items());
                     EXPECT_EQ(problems.Key(2), QStringLiteral("801"));
                 },
                 QStringLiteral("exec retclasscodeproblems @classcodeid ='INFPUMP'")},
        CallCase{"solution_categories",
                 [] {
                     clsClassCode c;
                     c.ClassCodeID = QStringLiteral("INFPUMP");
                     const TextCollection categories = c.getSolutionCategory(false);
                     EXPECT_EQ(categories.items(), QStringList({"902\tINFPUMP\tMechanism\t2024-03-05 14:07:09.120",
                                                                "901\tINFPUMP\tPower\t2024-03-05 14:07:09.120"}))
                         << joined(categories.items());
                     EXPECT_EQ(categories.Key(1), QStringLiteral("902"));
                 },
                 QStringLiteral("exec retclasscodesolutioncategories @classcodeid ='INFPUMP'")},
        CallCase{"solutions_of_a_category",
                 [] {
                     clsClassCode c;
                     const TextCollection solutions = c.getSolutions(901, false);
                     EXPECT_EQ(solutions.items(), QStringList({"952\tClean the contacts\t2024-03-05 14:07:09.120",
                                                               "951\tReplace the battery\t2024-03-05 14:07:09.120"}))
                         << joined(solutions.items());
                     EXPECT_EQ(solutions.Key(1), QStringLiteral("952"));
                 },
                 QStringLiteral("exec retclasscodesolutions @solutioncategoryid =901")},
        CallCase{"history",
                 [] {
                     clsClassCode c;
                     c.ClassCodeID = QStringLiteral("INFPUMP");
                     const TextCollection history =
                         c.GetClassCodeHistory(QStringLiteral("03/01/2024"), QStringLiteral("03/31/2024"), true);
                     EXPECT_EQ(history.items(),
                               QStringList({"602\t03/31/2024\tIP-1\t\tLate\tcall", "604\t03/15/2024\tIP-2\t\t",
                                            "601\t03/01/2024\tIP-1\tW1\tReplaced latch"}))
                         << joined(history.items());
                     EXPECT_EQ(history.Key(1), QString()) << "no keys";
                 },
                 QStringLiteral("exec retClassCodeHistory   @majorlocid = 'MAIN', @classcodeid = 'INFPUMP', "
                                "@startdate = '03/01/2024', @enddate = '03/31/2024'")}),
    CaseName());

QStringList riskClassFields(const clsAsheClass& a) {
    return {a.AsheClass,
            a.AsheGroup ? a.AsheGroup->AsheGroup + "/" + a.AsheGroup->Description : QStringLiteral("(none)"),
            QString::number(a.Risk_EQP),
            QString::number(a.Risk_APP),
            QString::number(a.Risk_MR),
            QString::number(a.Risk_FAIL),
            QString::number(a.Risk_USE),
            QString::number(a.Risk_Score),
            a.Description,
            a.Active,
            a.LastUpdateDate,
            a.LastUpdateUser};
}

const QStringList kLifeSupport{"LS1", "LIFESUP/Life support",    "10",   "5", "4", "-1", "3", "21", "Life support",
                               "Y",   "2024-03-05 14:07:09.120", "admin"};

// A new risk class with a negative rating and a blank active flag.
clsAsheClass newRiskClass(const QString& id) {
    clsAsheClass a;
    a.AsheClass = id;
    a.AsheGroup->AsheGroup = QStringLiteral("LIFESUP");
    a.Description = QStringLiteral("Ventilator's class");
    a.Risk_EQP = 10;
    a.Risk_APP = 5;
    a.Risk_MR = 0;
    a.Risk_FAIL = -2;
    a.Risk_USE = 4;
    return a;
}

INSTANTIATE_TEST_SUITE_P(
    RiskClass, CallTexts,
    ::testing::Values(
        CallCase{"load",
                 [] {
                     clsAsheClass a;
                     a.AsheClass = QStringLiteral("ls1");
                     EXPECT_TRUE(a.Load(false));
                     EXPECT_EQ(riskClassFields(a), kLifeSupport) << joined(riskClassFields(a));
                     EXPECT_TRUE(a.AsheGroup->isLoaded());
                 },
                 QStringLiteral("exec retasheclass @asheclass = 'ls1', @description = Null, @ashegroup = Null, "
                                "@active = Null")},
        CallCase{"add",
                 [] {
                     clsAsheClass a = newRiskClass(QStringLiteral("RC-ADD"));
                     ASSERT_TRUE(a.Add(false)) << test::ShownMessages();
                     EXPECT_EQ(a.Risk_Score, 17) << "the database's";
                     EXPECT_EQ(a.LastUpdateDate, storedToken("asheclass", "asheclass", QStringLiteral("RC-ADD")));
                     EXPECT_EQ(a.LastUpdateUser, me());
                     EXPECT_EQ(a.AsheGroup->Description, QStringLiteral("Life support")) << "looked up";
                     EXPECT_EQ(one("SELECT active FROM asheclass WHERE asheclass = 'RC-ADD'"), QStringLiteral("Y"));
                 },
                 QStringLiteral("exec addasheclass @asheclass = 'RC-ADD', @ashegroup = 'LIFESUP', "
                                "@description = 'Ventilator''s class', @risk_eqp = 10, @risk_app = 5, @risk_mr = 0, "
                                "@risk_fail = -2, @risk_use = 4, @active = Null")},
        CallCase{"save",
                 [] {
                     clsAsheClass a = newRiskClass(QStringLiteral("RC-SAVE"));
                     ASSERT_TRUE(a.Add(false)) << test::ShownMessages();
                     setToken("asheclass", "asheclass", a.AsheClass);
                     a.LastUpdateDate = kToken;
                     a.Risk_MR = 7;
                     a.Active = QStringLiteral("N");
                     a.LastUpdateUser = QStringLiteral("clerk");
                     ASSERT_TRUE(a.Save(false)) << test::ShownMessages();
                     EXPECT_EQ(a.Risk_Score, 24);
                     EXPECT_EQ(a.LastUpdateDate, storedToken("asheclass", "asheclass", QStringLiteral("RC-SAVE")));
                     EXPECT_EQ(a.LastUpdateUser, me());
                 },
                 QStringLiteral("exec updasheclass @asheclass = 'RC-SAVE', @ashegroup = 'LIFESUP', "
                                "@description = 'Ventilator''s class', @risk_eqp = 10, @risk_app = 5, @risk_mr = 7, "
                                "@risk_fail = -2, @risk_use = 4, @active = 'N', "
                                "@lastupdatedate = '2024-03-05 14:07:09.120', @lastupdateuser = 'clerk'")},
        // No load is needed: the code and the token held are sent.
        CallCase{"delete",
                 [] {
                     clsAsheClass a;
                     a.AsheClass = QStringLiteral("NOSUCH");
                     EXPECT_FALSE(a.Delete(false));
                     EXPECT_TRUE(shownAs(50004)) << test::ShownMessages();
                     prompts().clear();
                 },
                 QStringLiteral("exec delasheclass @asheclass = 'NOSUCH', @lastupdatedate = Null")}),
    CaseName());

QStringList groupFields(const clsAsheGroup& g) {
    return {g.AsheGroup, g.Description, g.Active, g.LastUpdateDate, g.LastUpdateUser};
}

INSTANTIATE_TEST_SUITE_P(
    RiskGroup, CallTexts,
    ::testing::Values(
        CallCase{"load",
                 [] {
                     clsAsheGroup g;
                     g.AsheGroup = QStringLiteral("lifesup");
                     g.Active = QStringLiteral("Y");
                     EXPECT_TRUE(g.Load(false));
                     EXPECT_EQ(groupFields(g), QStringList({"LIFESUP", "Life support", "Y", kToken, "admin"}));
                 },
                 QStringLiteral("exec retashegroup @ashegroup = 'lifesup', @description = Null, @active = 'Y'")},
        CallCase{"add",
                 [] {
                     clsAsheGroup g;
                     g.AsheGroup = QStringLiteral("GR-ADD");
                     g.Description = QStringLiteral("Imaging");
                     g.Active = QStringLiteral("y");
                     ASSERT_TRUE(g.Add(false)) << test::ShownMessages();
                     EXPECT_EQ(g.LastUpdateDate, storedToken("ashegroup", "ashegroup", QStringLiteral("GR-ADD")));
                     EXPECT_EQ(g.LastUpdateUser, me());
                 },
                 QStringLiteral("exec addashegroup @ashegroup = 'GR-ADD', @description = 'Imaging', @active = 'y'")},
        CallCase{"save",
                 [] {
                     clsAsheGroup g;
                     g.AsheGroup = QStringLiteral("GR-SAVE");
                     g.Description = QStringLiteral("Imaging");
                     ASSERT_TRUE(g.Add(false)) << test::ShownMessages();
                     setToken("ashegroup", "ashegroup", g.AsheGroup);
                     g.LastUpdateDate = kToken;
                     g.LastUpdateUser = QStringLiteral("clerk");
                     g.Description = QStringLiteral("Imaging, all");
                     ASSERT_TRUE(g.Save(false)) << test::ShownMessages();
                     EXPECT_EQ(g.LastUpdateDate, storedToken("ashegroup", "ashegroup", QStringLiteral("GR-SAVE")));
                     EXPECT_EQ(g.LastUpdateUser, me());
                 },
                 QStringLiteral("exec updashegroup @ashegroup = 'GR-SAVE', @description = 'Imaging, all', "
                                "@active = Null, @lastupdatedate = '2024-03-05 14:07:09.120', "
                                "@lastupdateuser = 'clerk'")},
        CallCase{
            "delete",
            [] {
                clsAsheGroup g;
                g.AsheGroup = QStringLiteral("GR-DEL");
                g.Description = QStringLiteral("Short-lived");
                ASSERT_TRUE(g.Add(false)) << test::ShownMessages();
                setToken("ashegroup", "ashegroup", g.AsheGroup);
                g.LastUpdateDate = kToken;
                EXPECT_TRUE(g.Delete(false)) << test::ShownMessages();
                EXPECT_FALSE(g.isLoaded());
                EXPECT_FALSE(g.Found());
            },
            QStringLiteral("exec delashegroup @ashegroup = 'GR-DEL', @lastupdatedate = '2024-03-05 14:07:09.120'")}),
    CaseName());

// ---------------------------------------------------------------------------
// A record's life: added, loaded, saved, saved over another user's change,
// deleted, and then found no more.

TEST_F(ClassCodeRecordDb, AClassCodeIsAddedLoadedSavedRefusedAndDeleted) {
    clsClassCode added = newClassCode(QStringLiteral("LIFE"));
    ASSERT_TRUE(added.Add(false)) << test::ShownMessages();
    EXPECT_TRUE(added.isLoaded());
    EXPECT_TRUE(added.Found());
    EXPECT_EQ(one("SELECT concat_ws('|', description, laborreq, asheclass, active, workgroupid, synctopalm, "
                  "utilitycodeid, workclassid, pmpriority, lastupdateuser) FROM classcode WHERE classcodeid = 'LIFE'"),
              QStringLiteral("Pump, O'Neill wing|1.50|LS1|Y|BIOMED|1|REPAIR|3|%1").arg(meStored()));

    clsClassCode shown = loadedClassCode(QStringLiteral("life"));
    EXPECT_EQ(shown.LaborReq.toString(), QStringLiteral("1.5")) << "1.5 hours stay 1.5";
    EXPECT_EQ(shown.LastUpdateDate, added.LastUpdateDate);
    EXPECT_EQ(shown.Ashe.Risk_Score, 21);

    shown.Description = QStringLiteral("Edited");
    shown.LaborReq = 0.25;
    ASSERT_TRUE(shown.Save(false)) << test::ShownMessages();
    EXPECT_NE(shown.LastUpdateDate, added.LastUpdateDate);
    EXPECT_EQ(one("SELECT description || '|' || laborreq FROM classcode WHERE classcodeid = 'LIFE'"),
              QStringLiteral("Edited|0.25"));

    // The record that added it holds the first token: refused, and nothing
    // changes.
    const QString before = storedRow("classcode", "classcodeid", QStringLiteral("LIFE"));
    added.Description = QStringLiteral("Mine");
    EXPECT_FALSE(added.Save(false));
    EXPECT_TRUE(shownAs(50001)) << test::ShownMessages();
    EXPECT_EQ(added.Description, QStringLiteral("Mine")) << "what the user typed stays";
    EXPECT_EQ(storedRow("classcode", "classcodeid", QStringLiteral("LIFE")), before);
    EXPECT_FALSE(added.Delete(false));
    EXPECT_TRUE(shownAs(50001)) << test::ShownMessages();
    EXPECT_FALSE(added.isLoaded());

    prompts().clear();
    EXPECT_TRUE(shown.Delete(false)) << test::ShownMessages();
    EXPECT_FALSE(shown.isLoaded());
    EXPECT_FALSE(shown.Found());
    EXPECT_EQ(storedRow("classcode", "classcodeid", QStringLiteral("LIFE")), QString());

    // Gone: the load runs, finds nothing, and a save is refused as missing.
    clsClassCode gone;
    gone.ClassCodeID = QStringLiteral("LIFE");
    EXPECT_TRUE(gone.Load(false));
    EXPECT_FALSE(gone.Found());
    EXPECT_TRUE(gone.isLoaded());
    EXPECT_FALSE(gone.Save(false));
    EXPECT_TRUE(shownAs(50004)) << test::ShownMessages();
    EXPECT_EQ(CurrentOdbcHandleCounts().statements, 0);
}

TEST_F(ClassCodeRecordDb, ARiskClassIsAddedLoadedSavedRefusedAndDeleted) {
    clsAsheClass added = newRiskClass(QStringLiteral("LIFE-RC"));
    ASSERT_TRUE(added.Add(false)) << test::ShownMessages();
    EXPECT_TRUE(added.isLoaded());
    EXPECT_TRUE(added.Found());

    clsAsheClass shown = loadedRiskClass(QStringLiteral("LIFE-RC"));
    EXPECT_EQ(shown.Risk_FAIL, -2);
    EXPECT_EQ(shown.Risk_Score, 17);
    EXPECT_EQ(shown.LastUpdateDate, added.LastUpdateDate);

    // The score comes back from the database after a rating changed.
    shown.Risk_EQP = 1;
    ASSERT_TRUE(shown.Save(false)) << test::ShownMessages();
    EXPECT_EQ(shown.Risk_Score, 8);
    EXPECT_EQ(one("SELECT risk_score FROM asheclass WHERE asheclass = 'LIFE-RC'"), QStringLiteral("8"));
    EXPECT_EQ(loadedRiskClass(QStringLiteral("LIFE-RC")).Risk_Score, 8);

    const QString before = storedRow("asheclass", "asheclass", QStringLiteral("LIFE-RC"));
    added.Risk_USE = 9;
    EXPECT_FALSE(added.Save(false));
    EXPECT_TRUE(shownAs(50001)) << test::ShownMessages();
    EXPECT_EQ(storedRow("asheclass", "asheclass", QStringLiteral("LIFE-RC")), before);
    EXPECT_FALSE(added.Delete(false));
    EXPECT_TRUE(shownAs(50001)) << test::ShownMessages();
    EXPECT_TRUE(added.AsheGroup) << "a refused delete keeps the group";

    prompts().clear();
    EXPECT_TRUE(shown.Delete(false)) << test::ShownMessages();
    EXPECT_FALSE(shown.isLoaded());
    EXPECT_FALSE(shown.AsheGroup);

    // A deleted class looks its group up again when it is loaded.
    EXPECT_TRUE(shown.Load(false));
    EXPECT_FALSE(shown.Found());
    ASSERT_TRUE(shown.AsheGroup);
    EXPECT_FALSE(shown.Save(false)) << "loaded, but gone";
    EXPECT_TRUE(shownAs(50004)) << test::ShownMessages();
}

TEST_F(ClassCodeRecordDb, AGroupIsAddedLoadedSavedRefusedAndDeleted) {
    clsAsheGroup added;
    added.AsheGroup = QStringLiteral("LIFE-G");
    added.Description = QStringLiteral("Ventilation");
    ASSERT_TRUE(added.Add(false)) << test::ShownMessages();
    EXPECT_EQ(one("SELECT active || '|' || lastupdateuser FROM ashegroup WHERE ashegroup = 'LIFE-G'"),
              QStringLiteral("Y|%1").arg(meStored()));

    clsAsheGroup shown = loadedGroup(QStringLiteral("LIFE-G"));
    shown.Active = QStringLiteral("N");
    ASSERT_TRUE(shown.Save(false)) << test::ShownMessages();

    const QString before = storedRow("ashegroup", "ashegroup", QStringLiteral("LIFE-G"));
    added.Description = QStringLiteral("Mine");
    EXPECT_FALSE(added.Save(false));
    EXPECT_TRUE(shownAs(50001)) << test::ShownMessages();
    EXPECT_FALSE(added.Delete(false));
    EXPECT_TRUE(shownAs(50001)) << test::ShownMessages();
    EXPECT_EQ(storedRow("ashegroup", "ashegroup", QStringLiteral("LIFE-G")), before);

    prompts().clear();
    EXPECT_TRUE(shown.Delete(false)) << test::ShownMessages();
    EXPECT_FALSE(shown.isLoaded());
    clsAsheGroup gone;
    gone.AsheGroup = QStringLiteral("LIFE-G");
    EXPECT_TRUE(gone.Load(false));
    EXPECT_FALSE(gone.Found());
    EXPECT_TRUE(messages().isEmpty()) << test::ShownMessages();
}

// Save of a record never loaded: the class code and the risk class send
// nothing and show nothing, the group says so.
TEST_F(ClassCodeRecordDb, ARecordNeverLoadedIsNotWritten) {
    clsClassCode c = newClassCode(QStringLiteral("INFPUMP"));
    clsAsheClass a = newRiskClass(QStringLiteral("LS1"));
    clsAsheGroup g;
    g.AsheGroup = QStringLiteral("LIFESUP");
    const QStringList sent = loggedStatements([&] {
        EXPECT_FALSE(c.Save(false));
        EXPECT_FALSE(a.Save(false));
        EXPECT_FALSE(g.Save(false));
        EXPECT_FALSE(g.Delete(false));
    });
    EXPECT_TRUE(sent.isEmpty()) << joined(sent);
    EXPECT_EQ(messages(), QStringList({"Object has not been loaded", "Object has not been loaded"}));
}

// ---------------------------------------------------------------------------
// Deletes of rows still in use: refused with a message that says so, and
// the row stays as it was.

struct InUseCase {
    std::string name;
    std::function<bool()> remove;
    const char* table;
    const char* key;
    QString id;
    QString message;
};
void PrintTo(const InUseCase& c, std::ostream* os) { *os << c.name; }

class InUse : public ClassCodeRecordDb, public ::testing::WithParamInterface<InUseCase> {};

TEST_P(InUse, IsNotDeleted) {
    const InUseCase& c = GetParam();
    const QString before = storedRow(c.table, c.key, c.id);
    ASSERT_FALSE(before.isEmpty());
    EXPECT_FALSE(c.remove());
    EXPECT_TRUE(shownAs(50002)) << test::ShownMessages();
    EXPECT_EQ(messages().value(0), c.message + QStringLiteral("  [ Error 50002 ]"));
    EXPECT_EQ(storedRow(c.table, c.key, c.id), before);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, InUse,
    ::testing::Values(
        // equipment at both sites, the user's and another
        InUseCase{"class_code_of_equipment", [] { return loadedClassCode(QStringLiteral("INFPUMP")).Delete(false); },
                  "classcode", "classcodeid", "INFPUMP",
                  "Class code INFPUMP cannot be deleted: it is still used by 3 equipment item(s) and 0 PM "
                  "instruction(s)."},
        InUseCase{"class_code_of_another_sites_equipment",
                  [] { return loadedClassCode(QStringLiteral("NORTHONLY")).Delete(false); }, "classcode", "classcodeid",
                  "NORTHONLY",
                  "Class code NORTHONLY cannot be deleted: it is still used by 1 equipment item(s) and 0 PM "
                  "instruction(s)."},
        InUseCase{"class_code_of_a_pm_instruction",
                  [] { return loadedClassCode(QStringLiteral("PMONLY")).Delete(false); }, "classcode", "classcodeid",
                  "PMONLY",
                  "Class code PMONLY cannot be deleted: it is still used by 0 equipment item(s) and 1 PM "
                  "instruction(s)."},
        InUseCase{"risk_class_of_a_class_code", [] { return loadedRiskClass(QStringLiteral("UT1")).Delete(false); },
                  "asheclass", "asheclass", "UT1",
                  "Risk class UT1 cannot be deleted: it is still used by 1 class code(s)."},
        InUseCase{"group_of_a_risk_class", [] { return loadedGroup(QStringLiteral("UTILITY")).Delete(false); },
                  "ashegroup", "ashegroup", "UTILITY",
                  "Risk group UTILITY cannot be deleted: it is still used by 1 risk class(es)."}),
    CaseName());

// A risk class and a group that nothing uses go.
TEST_F(ClassCodeRecordDb, UnusedRiskClassAndGroupAreDeleted) {
    clsAsheClass spare = loadedRiskClass(QStringLiteral("SPARE"));
    ASSERT_TRUE(spare.Delete(false)) << test::ShownMessages();
    clsAsheGroup empty = loadedGroup(QStringLiteral("EMPTY"));
    ASSERT_TRUE(empty.Delete(false)) << test::ShownMessages();
    EXPECT_EQ(one("SELECT count(*) FROM asheclass WHERE asheclass = 'SPARE'") +
                  one("SELECT count(*) FROM ashegroup WHERE ashegroup = 'EMPTY'"),
              QStringLiteral("00"));
}

// ---------------------------------------------------------------------------
// Bad input: a clear message, and the record keeps what was typed.

struct BadInputCase {
    std::string name;
    std::function<void(clsClassCode&)> fill;
    int native;
    QString message;
};
void PrintTo(const BadInputCase& c, std::ostream* os) { *os << c.name; }

class BadClassCode : public ClassCodeRecordDb, public ::testing::WithParamInterface<BadInputCase> {};

TEST_P(BadClassCode, IsRefusedWithAClearMessage) {
    const QString before = one("SELECT string_agg(c::text, ' ' ORDER BY classcodeid) FROM classcode c");
    clsClassCode c = newClassCode(QStringLiteral("BAD-1"));
    GetParam().fill(c);
    clsClassCode typed = newClassCode(QStringLiteral("BAD-1"));
    GetParam().fill(typed);
    EXPECT_FALSE(c.Add(false));
    EXPECT_EQ(messages(), QStringList(GetParam().message + QStringLiteral("  [ Error %1 ]").arg(GetParam().native)));
    EXPECT_EQ(c.ClassCodeID, typed.ClassCodeID);
    EXPECT_EQ(c.Description, typed.Description);
    EXPECT_EQ(c.LaborReq, typed.LaborReq);
    EXPECT_FALSE(c.Found());
    EXPECT_EQ(one("SELECT string_agg(c::text, ' ' ORDER BY classcodeid) FROM classcode c"), before);
}

INSTANTIATE_TEST_SUITE_P(
    Inputs, BadClassCode,
    ::testing::Values(
        BadInputCase{"existing_code", [](clsClassCode& c) { c.ClassCodeID = QStringLiteral("infpump"); }, 50002,
                     "Class code infpump exists already; a new class code needs a code of its own."},
        BadInputCase{"code_of_eleven_characters",
                     [](clsClassCode& c) { c.ClassCodeID = QStringLiteral("ELEVENCHARS"); }, 50002,
                     "A class code has at most 10 characters; ELEVENCHARS has 11."},
        BadInputCase{"no_code", [](clsClassCode& c) { c.ClassCodeID = QStringLiteral("  "); }, 50002,
                     "A new class code needs a code."},
        BadInputCase{"empty_description", [](clsClassCode& c) { c.Description.clear(); }, 50002,
                     "A class code needs a description."},
        BadInputCase{"unknown_work_group", [](clsClassCode& c) { c.workgroupid = QStringLiteral("NOPE"); }, 50004,
                     "Work group NOPE does not exist."},
        BadInputCase{"unknown_risk_class", [](clsClassCode& c) { c.Ashe.AsheClass = QStringLiteral("NOPE"); }, 50004,
                     "Risk class NOPE does not exist."},
        BadInputCase{"priority_out_of_range", [](clsClassCode& c) { c.PMPriority = QStringLiteral("11"); }, 50002,
                     "The PM priority of a class code is a number from 1 to 10, not 11."},
        BadInputCase{"negative_hours", [](clsClassCode& c) { c.LaborReq = -1; }, 50002,
                     "The labour requirement of class code BAD-1 is hours from 0 to 9999999.99, not -1.00."}),
    CaseName());

// ---------------------------------------------------------------------------
// The labour requirement: always sent as a number with two decimals, by
// the add as by the save; a value that is no number is not sent at all.

struct HoursCase {
    std::string name;
    QVariant laborReq;
    QString sent; // empty: nothing sent
};
void PrintTo(const HoursCase& c, std::ostream* os) { *os << c.name; }

class Hours : public ClassCodeRecordDb, public ::testing::WithParamInterface<HoursCase> {};

TEST_P(Hours, AreSentWithTwoDecimalsByAddAndSave) {
    clsClassCode c = loadedClassCode(QStringLiteral("AHU"));
    c.LaborReq = GetParam().laborReq;
    clsClassCode n = newClassCode(QStringLiteral("HOURS"));
    n.LaborReq = GetParam().laborReq;
    const QStringList saved = loggedStatements([&] { EXPECT_EQ(c.Save(false), !GetParam().sent.isEmpty()); });
    const QStringList added = loggedStatements([&] { EXPECT_EQ(n.Add(false), !GetParam().sent.isEmpty()); });
    EXPECT_TRUE(messages().isEmpty()) << test::ShownMessages();
    if (GetParam().sent.isEmpty()) {
        EXPECT_TRUE(saved.filter(QStringLiteral("updclasscode")).isEmpty()) << joined(saved);
        EXPECT_TRUE(added.filter(QStringLiteral("addclasscode")).isEmpty()) << joined(added);
        EXPECT_EQ(one("SELECT laborreq FROM classcode WHERE classcodeid = 'AHU'"), QStringLiteral("3.00"));
        return;
    }
    const QString bare = QStringLiteral("@laborreq = %1, ").arg(GetParam().sent);
    EXPECT_TRUE(saved.value(0).contains(bare)) << joined(saved);
    EXPECT_TRUE(added.value(0).contains(bare)) << joined(added);
    EXPECT_EQ(one("SELECT laborreq FROM classcode WHERE classcodeid = 'AHU'"), GetParam().sent);
    EXPECT_EQ(one("SELECT laborreq FROM classcode WHERE classcodeid = 'HOURS'"), GetParam().sent);
    db().exec(QStringLiteral("DELETE FROM classcode WHERE classcodeid = 'HOURS'; "
                             "UPDATE classcode SET laborreq = 3 WHERE classcodeid = 'AHU'"));
}

INSTANTIATE_TEST_SUITE_P(Values, Hours,
                         ::testing::Values(HoursCase{"half_hour", 1.5, "1.50"},
                                           // the add no longer rounds to a whole number
                                           HoursCase{"two_and_a_half", 2.5, "2.50"},
                                           HoursCase{"text_of_a_number", QStringLiteral(" 0.25 "), "0.25"},
                                           HoursCase{"empty_text", QStringLiteral(""), "0.00"},
                                           HoursCase{"no_value", QVariant(), "0.00"},
                                           HoursCase{"rounded_to_cents", 1.239, "1.24"},
                                           HoursCase{"typed_text", QStringLiteral("1,5"), ""},
                                           HoursCase{"sql_text", QStringLiteral("1; DROP TABLE classcode"), ""}),
                         CaseName());

// ---------------------------------------------------------------------------
// The held risk class and its group: looked up by their own code alone.

TEST_F(ClassCodeRecordDb, AClassCodeWithoutARiskClassKeepsNone) {
    clsClassCode c = loadedClassCode(QStringLiteral("AHU"));
    EXPECT_EQ(c.Ashe.AsheClass, QString());
    EXPECT_EQ(c.Ashe.Description, QString()) << "no class looked up";
    const QStringList sent = loggedStatements([&] { ASSERT_TRUE(c.Save(false)) << test::ShownMessages(); });
    EXPECT_EQ(sent.size(), 1) << joined(sent);
    EXPECT_EQ(one("SELECT coalesce(asheclass, '(none)') FROM classcode WHERE classcodeid = 'AHU'"),
              QStringLiteral("(none)"));
}

TEST_F(ClassCodeRecordDb, ARiskClassWithoutAGroupKeepsNone) {
    clsAsheClass a = loadedRiskClass(QStringLiteral("NOGRP"));
    ASSERT_TRUE(a.AsheGroup);
    EXPECT_EQ(a.AsheGroup->AsheGroup, QString());
    EXPECT_EQ(a.AsheGroup->Description, QString());
    ASSERT_TRUE(a.Save(false)) << test::ShownMessages();
    EXPECT_EQ(one("SELECT coalesce(ashegroup, '(none)') FROM asheclass WHERE asheclass = 'NOGRP'"),
              QStringLiteral("(none)"));
}

// Codes holding "_" read as patterns in the lookups; the rows of codes they
// match must not take their place.
TEST_F(ClassCodeRecordDb, CodesThatReadAsPatternsHoldTheirOwnRows) {
    clsClassCode c = loadedClassCode(QStringLiteral("PATCC"));
    EXPECT_EQ(c.Ashe.AsheClass, QStringLiteral("R_1"));
    EXPECT_EQ(c.Ashe.Description, QStringLiteral("Odd code"));
    EXPECT_EQ(c.Ashe.Risk_Score, 5);
    ASSERT_TRUE(c.Ashe.AsheGroup);
    EXPECT_EQ(c.Ashe.AsheGroup->AsheGroup, QStringLiteral("G_1"));
    EXPECT_EQ(c.Ashe.AsheGroup->Description, QStringLiteral("Odd code"));
}

// ---------------------------------------------------------------------------
// The history over a date range.

struct HistoryCase {
    std::string name;
    QString classCode;
    QString start;
    QString end;
    short limit;
    QStringList ids;
};
void PrintTo(const HistoryCase& c, std::ostream* os) { *os << c.name; }

class History : public ClassCodeRecordDb, public ::testing::WithParamInterface<HistoryCase> {};

TEST_P(History, IsTheSitesCommittedWorkOnTheClassCodesItems) {
    gMaxRowCount = GetParam().limit;
    clsClassCode c;
    c.ClassCodeID = GetParam().classCode;
    const TextCollection history = c.GetClassCodeHistory(GetParam().start, GetParam().end);
    QStringList ids;
    for (const QString& row : history)
        ids << row.section(QLatin1Char('\t'), 0, 0);
    EXPECT_EQ(ids, GetParam().ids) << joined(history.items());
    EXPECT_EQ(history.reachedLimit(), GetParam().limit > 0 && ids.size() == GetParam().limit);
    EXPECT_TRUE(messages().isEmpty()) << test::ShownMessages();
}

INSTANTIATE_TEST_SUITE_P(
    Ranges, History,
    ::testing::Values(HistoryCase{"march", "INFPUMP", "03/01/2024", "03/31/2024", 100, {"602", "604", "601"}},
                      HistoryCase{"one_day_whole", "infpump", "03/31/2024", "03/31/2024", 100, {"602"}},
                      HistoryCase{"cut_at_the_row_limit", "INFPUMP", "03/01/2024", "03/31/2024", 2, {"602", "604"}},
                      HistoryCase{
                          "no_row_limit", "INFPUMP", "01/01/2024", "12/31/2024", 0, {"603", "602", "604", "601"}},
                      HistoryCase{"start_after_end", "INFPUMP", "03/31/2024", "03/01/2024", 100, {}},
                      HistoryCase{"another_class_code", "AHU", "03/01/2024", "03/31/2024", 100, {"606"}},
                      HistoryCase{"without_dates", "INFPUMP", "", "", 100, {"603", "602", "604", "601", "607"}}),
    CaseName());

// ---------------------------------------------------------------------------
// A risk class whose rating or score is no number: a routine that hands out
// texts stands in for the reader.

class UnreadableRiskClass : public ClassCodeRecordDb, public ::testing::WithParamInterface<const char*> {
protected:
    void SetUp() override {
        ClassCodeRecordDb::SetUp();
        db().exec(QStringLiteral(R"sql(
            ALTER FUNCTION retasheclass(citext, text, citext, text) RENAME TO t_kept;
            CREATE FUNCTION retasheclass(asheclass citext DEFAULT NULL, description text DEFAULT NULL,
                                         ashegroup citext DEFAULT NULL, active text DEFAULT NULL)
            RETURNS TABLE (c1 text, c2 text, c3 text, c4 text, c5 text, c6 text, c7 text, c8 text, c9 text,
                           c10 text, c11 text, c12 text)
            LANGUAGE sql AS $$
                SELECT 'LS1', 'Changed', 'LIFESUP', %1, '1', '1', '1', '1', %2, 'Y', '2024-03-05 14:07:09.120', 'x'
            $$;
            GRANT EXECUTE ON FUNCTION retasheclass(citext, text, citext, text) TO tandrel_user;
        )sql")
                      .arg(QString::fromLatin1(GetParam()).section(QLatin1Char(','), 0, 0),
                           QString::fromLatin1(GetParam()).section(QLatin1Char(','), 1, 1)));
        OdbcForgetRoutines();
    }
    void TearDown() override {
        db().exec(QStringLiteral("DROP FUNCTION retasheclass(citext, text, citext, text);"
                                 "ALTER FUNCTION t_kept(citext, text, citext, text) RENAME TO retasheclass"));
        OdbcForgetRoutines();
    }
};

TEST_P(UnreadableRiskClass, FailsToLoadWithAMessage) {
    clsAsheClass a;
    a.AsheClass = QStringLiteral("LS1");
    a.Description = QStringLiteral("as it was");
    EXPECT_FALSE(a.Load(false));
    EXPECT_FALSE(a.isLoaded());
    EXPECT_FALSE(a.Found());
    EXPECT_EQ(a.Description, QStringLiteral("as it was")) << "the row is taken whole or not at all";
    ASSERT_EQ(messages().size(), 1) << test::ShownMessages();
    EXPECT_TRUE(messages().first().startsWith(QStringLiteral("Risk class LS1 cannot be read: its ")))
        << test::ShownMessages();
    EXPECT_EQ(CurrentOdbcHandleCounts().statements, 0);

    // The class code that holds it still loads.
    prompts().clear();
    clsClassCode c;
    c.ClassCodeID = QStringLiteral("INFPUMP");
    EXPECT_TRUE(c.Load(false));
    EXPECT_TRUE(c.Found());
    EXPECT_EQ(c.Ashe.AsheClass, QStringLiteral("LS1"));
    EXPECT_EQ(c.Ashe.Description, QString());
    EXPECT_EQ(messages().size(), 1) << test::ShownMessages();
}

INSTANTIATE_TEST_SUITE_P(Values, UnreadableRiskClass,
                         ::testing::Values("'high','5'", "'10','none'", "'','5'", "'99999','5'"),
                         [](const ::testing::TestParamInfo<const char*>& p) {
                             return std::string(p.index == 0   ? "rating_of_words"
                                                : p.index == 1 ? "score_of_words"
                                                : p.index == 2 ? "empty_rating"
                                                               : "rating_beyond_16_bits");
                         });

// ---------------------------------------------------------------------------
// The one-text records of a class code: its problems, its solutions and its
// solution categories. Rows of their own (811-813, 961-963, 911-913) are
// written here, so that the lists above keep theirs.

void ownTextRows() {
    db().exec(QStringLiteral(R"sql(
        INSERT INTO classcodeproblem (classcodeproblemid, classcodeid, description, lastupdatedate, lastupdateuser)
        VALUES (811, 'INFPUMP', 'Alarm silent', '2024-03-05 14:07:09.120', 'tech1'),
               (812, 'INFPUMP', 'To delete', '2024-03-05 14:07:09.120', NULL)
        ON CONFLICT DO NOTHING;
        UPDATE classcodeproblem SET lastupdatedate = '2024-03-05 14:07:09.120' WHERE classcodeproblemid = 811;
        INSERT INTO classcodesolutioncategory (solutioncategoryid, classcodeid, description, lastupdatedate)
        VALUES (911, 'INFPUMP', 'Fluid path', '2024-03-05 14:07:09.120'),
               (912, 'AHU', 'To delete', '2024-03-05 14:07:09.120')
        ON CONFLICT DO NOTHING;
        UPDATE classcodesolutioncategory SET lastupdatedate = '2024-03-05 14:07:09.120' WHERE solutioncategoryid = 911;
        INSERT INTO classcodesolution (classcodesolutionid, classcodeid, solutioncategoryid, description,
                                       lastupdatedate, lastupdateuser)
        VALUES (961, 'INFPUMP', 911, 'Flush the line', '2024-03-05 14:07:09.120', 'tech2'),
               (962, 'INFPUMP', NULL, 'To delete', '2024-03-05 14:07:09.120', NULL)
        ON CONFLICT DO NOTHING;
        UPDATE classcodesolution SET lastupdatedate = '2024-03-05 14:07:09.120' WHERE classcodesolutionid = 961;
    )sql"));
}

QStringList problemFields(const clsClassCodeProblem& p) {
    return {QString::number(p.ClassCodeProblemID), p.ClassCodeID, p.Description, p.LastUpdateDate, p.LastUpdateUser};
}

QStringList solutionFields(const clsClassCodeSolution& s) {
    return {QString::number(s.ClassCodeSolutionID), s.ClassCodeID, s.Description, s.LastUpdateDate, s.LastUpdateUser,
            QString::number(s.SolutionCategoryid)};
}

QStringList categoryFields(const clsClassCodeSolutionCat& c) {
    return {QString::number(c.SolutionCategoryid), c.ClassCodeID, c.Description, c.LastUpdateDate, c.LastUpdateUser};
}

QString tokenOf(const char* table, const char* key, int id) {
    return one(QStringLiteral("SELECT tr_token(lastupdatedate) FROM %1 WHERE %2 = %3")
                   .arg(QLatin1String(table), QLatin1String(key))
                   .arg(id));
}

INSTANTIATE_TEST_SUITE_P(
    Problem, CallTexts,
    ::testing::Values(
        CallCase{"add",
                 [] {
                     clsClassCodeProblem p;
                     p.ClassCodeID = QStringLiteral("INFPUMP");
                     p.Description = QStringLiteral(" Won't prime ");
                     ASSERT_TRUE(p.Add(false)) << test::ShownMessages();
                     EXPECT_GT(p.ClassCodeProblemID, 0);
                     EXPECT_EQ(p.LastUpdateDate,
                               tokenOf("classcodeproblem", "classcodeproblemid", p.ClassCodeProblemID));
                     EXPECT_EQ(p.LastUpdateUser, me());
                     EXPECT_TRUE(p.Found());
                 },
                 QStringLiteral("exec addClassCodeProblem @ClassCodeProblemID = 0, @classcodeid = 'INFPUMP', "
                                "@description = 'Won''t prime', @lastupdatedate = Null, @lastupdateuser = Null")},
        CallCase{"save",
                 [] {
                     ownTextRows();
                     clsClassCodeProblem p;
                     p.ClassCodeProblemID = 811;
                     ASSERT_TRUE(p.Load(false));
                     p.Description = QStringLiteral("Alarm too quiet");
                     ASSERT_TRUE(p.Save(false)) << test::ShownMessages();
                     EXPECT_EQ(p.LastUpdateDate, tokenOf("classcodeproblem", "classcodeproblemid", 811));
                     EXPECT_NE(p.LastUpdateDate, kToken);
                     EXPECT_EQ(p.LastUpdateUser, me());
                 },
                 QStringLiteral("exec updClassCodeProblem @ClassCodeProblemID = 811, @classcodeid = 'INFPUMP', "
                                "@description = 'Alarm too quiet', @lastupdatedate = '2024-03-05 14:07:09.120', "
                                "@lastupdateuser = 'tech1'")},
        CallCase{"delete",
                 [] {
                     ownTextRows();
                     clsClassCodeProblem p;
                     p.ClassCodeProblemID = 812;
                     p.LastUpdateDate = kToken;
                     ASSERT_TRUE(p.Delete(false)) << test::ShownMessages();
                     EXPECT_EQ(tokenOf("classcodeproblem", "classcodeproblemid", 812), QString());
                 },
                 QStringLiteral("exec delClassCodeProblem @ClassCodeProblemID = 812, @classcodeid = Null, "
                                "@description = Null, @lastupdatedate = '2024-03-05 14:07:09.120', "
                                "@lastupdateuser = Null")},
        CallCase{"load",
                 [] {
                     clsClassCodeProblem p;
                     p.ClassCodeProblemID = 801;
                     ASSERT_TRUE(p.Load(false));
                     EXPECT_TRUE(p.Found());
                     EXPECT_EQ(problemFields(p),
                               QStringList({"801", "INFPUMP", "Door will not latch", "2024-03-05 14:07:09.120", ""}))
                         << joined(problemFields(p));
                 },
                 QStringLiteral("exec retClassCodeProblem @ClassCodeProblemID = 801")}),
    CaseName());

INSTANTIATE_TEST_SUITE_P(
    Solution, CallTexts,
    ::testing::Values(
        CallCase{"add_under_a_category",
                 [] {
                     clsClassCodeSolution s;
                     s.ClassCodeID = QStringLiteral("INFPUMP");
                     s.SolutionCategoryid = 902;
                     s.Description = QStringLiteral("Oil the O'Ring");
                     ASSERT_TRUE(s.Add(false)) << test::ShownMessages();
                     EXPECT_GT(s.ClassCodeSolutionID, 0);
                     EXPECT_EQ(s.LastUpdateDate,
                               tokenOf("classcodesolution", "classcodesolutionid", s.ClassCodeSolutionID));
                     EXPECT_EQ(one(QStringLiteral("SELECT solutioncategoryid FROM classcodesolution "
                                                  "WHERE classcodesolutionid = %1")
                                       .arg(s.ClassCodeSolutionID)),
                               QStringLiteral("902"));
                 },
                 QStringLiteral("exec addClassCodeSolution @ClassCodeSolutionID = 0, @solutioncategoryid = 902, "
                                "@classcodeid = 'INFPUMP', @description = 'Oil the O''Ring', @lastupdatedate = Null, "
                                "@lastupdateuser = Null")},
        CallCase{"add_without_a_category",
                 [] {
                     clsClassCodeSolution s;
                     s.ClassCodeID = QStringLiteral("INFPUMP");
                     s.Description = QStringLiteral("Call the maker");
                     ASSERT_TRUE(s.Add(false)) << test::ShownMessages();
                     EXPECT_EQ(one(QStringLiteral("SELECT coalesce(solutioncategoryid::text, 'none') FROM "
                                                  "classcodesolution WHERE classcodesolutionid = %1")
                                       .arg(s.ClassCodeSolutionID)),
                               QStringLiteral("none"));
                 },
                 QStringLiteral("exec addClassCodeSolution @ClassCodeSolutionID = 0, @solutioncategoryid = 0, "
                                "@classcodeid = 'INFPUMP', @description = 'Call the maker', @lastupdatedate = Null, "
                                "@lastupdateuser = Null")},
        CallCase{"save",
                 [] {
                     ownTextRows();
                     clsClassCodeSolution s;
                     s.ClassCodeSolutionID = 961;
                     ASSERT_TRUE(s.Load(false));
                     s.Description = QStringLiteral("Flush the whole line");
                     ASSERT_TRUE(s.Save(false)) << test::ShownMessages();
                     EXPECT_EQ(s.LastUpdateDate, tokenOf("classcodesolution", "classcodesolutionid", 961));
                     EXPECT_EQ(s.LastUpdateUser, me());
                 },
                 QStringLiteral("exec updClassCodeSolution @ClassCodeSolutionID = 961, @solutioncategoryid = 911, "
                                "@classcodeid = 'INFPUMP', @description = 'Flush the whole line', "
                                "@lastupdatedate = '2024-03-05 14:07:09.120', @lastupdateuser = 'tech2'")},
        CallCase{"delete",
                 [] {
                     ownTextRows();
                     clsClassCodeSolution s;
                     s.ClassCodeSolutionID = 962;
                     s.LastUpdateDate = kToken;
                     ASSERT_TRUE(s.Delete(false)) << test::ShownMessages();
                     EXPECT_EQ(tokenOf("classcodesolution", "classcodesolutionid", 962), QString());
                 },
                 QStringLiteral("exec delClassCodeSolution @ClassCodeSolutionID = 962, @solutioncategoryid = 0, "
                                "@classcodeid = Null, @description = Null, "
                                "@lastupdatedate = '2024-03-05 14:07:09.120', @lastupdateuser = Null")},
        CallCase{"load",
                 [] {
                     clsClassCodeSolution s;
                     s.ClassCodeSolutionID = 953;
                     ASSERT_TRUE(s.Load(false));
                     EXPECT_EQ(solutionFields(s), QStringList({"953", "INFPUMP", "Replace the latch",
                                                               "2024-03-05 14:07:09.120", "", "902"}))
                         << joined(solutionFields(s));
                 },
                 QStringLiteral("exec retClassCodeSolution @ClassCodeSolutionID = 953")}),
    CaseName());

INSTANTIATE_TEST_SUITE_P(
    SolutionCategory, CallTexts,
    ::testing::Values(
        CallCase{"add",
                 [] {
                     clsClassCodeSolutionCat c;
                     c.ClassCodeID = QStringLiteral("AHU");
                     c.Description = QStringLiteral("Belts");
                     ASSERT_TRUE(c.Add(false)) << test::ShownMessages();
                     EXPECT_GT(c.SolutionCategoryid, 0);
                     EXPECT_EQ(c.LastUpdateDate,
                               tokenOf("classcodesolutioncategory", "solutioncategoryid", c.SolutionCategoryid));
                     EXPECT_EQ(c.LastUpdateUser, me());
                     EXPECT_TRUE(c.isStored());
                 },
                 QStringLiteral("exec addClassCodeSolutionCategory @SolutionCategoryID = 0, @ClassCodeID = 'AHU', "
                                "@Description = 'Belts', @lastupdatedate = Null, @lastupdateuser = Null")},
        CallCase{"save",
                 [] {
                     ownTextRows();
                     clsClassCodeSolutionCat c;
                     c.SolutionCategoryid = 911;
                     ASSERT_TRUE(c.Load(false));
                     c.Description = QStringLiteral("Fluid path and valves");
                     // Sent as held, whoever holds it.
                     c.LastUpdateUser = QStringLiteral("clerk");
                     ASSERT_TRUE(c.Save(false)) << test::ShownMessages();
                     EXPECT_EQ(c.LastUpdateDate, tokenOf("classcodesolutioncategory", "solutioncategoryid", 911));
                     EXPECT_EQ(c.LastUpdateUser, me());
                 },
                 QStringLiteral("exec updClassCodeSolutionCategory @SolutionCategoryID = 911, "
                                "@ClassCodeID = 'INFPUMP', @Description = 'Fluid path and valves', "
                                "@lastupdatedate = '2024-03-05 14:07:09.120', @lastupdateuser = 'clerk'")},
        CallCase{"delete",
                 [] {
                     ownTextRows();
                     clsClassCodeSolutionCat c;
                     c.SolutionCategoryid = 912;
                     c.LastUpdateDate = kToken;
                     ASSERT_TRUE(c.Delete(false)) << test::ShownMessages();
                     EXPECT_FALSE(c.isStored());
                     EXPECT_EQ(tokenOf("classcodesolutioncategory", "solutioncategoryid", 912), QString());
                 },
                 QStringLiteral("exec delClassCodeSolutionCategory @SolutionCategoryID = 912, @ClassCodeID = Null, "
                                "@Description = Null, @lastupdatedate = '2024-03-05 14:07:09.120', "
                                "@lastupdateuser = Null")},
        CallCase{"load",
                 [] {
                     clsClassCodeSolutionCat c;
                     c.SolutionCategoryid = 902;
                     ASSERT_TRUE(c.Load(false));
                     EXPECT_TRUE(c.isStored());
                     EXPECT_EQ(categoryFields(c),
                               QStringList({"902", "INFPUMP", "Mechanism", "2024-03-05 14:07:09.120", me()}))
                         << joined(categoryFields(c));
                 },
                 QStringLiteral("exec retClassCodeSolutionCategory @SolutionCategoryID =902")}),
    CaseName());

// Each one-text record's life, as the records above have theirs.
template <class Record> struct TextRecordLife {
    std::function<void(Record&)> own; // the owner of a new record
    std::function<int&(Record&)> id;
    const char* table;
    const char* key;
};

template <class Record> void liveThrough(const TextRecordLife<Record>& life) {
    Record added;
    life.own(added);
    added.Description = QStringLiteral("First text");
    ASSERT_TRUE(added.Add(false)) << test::ShownMessages();
    EXPECT_TRUE(added.Found());
    const int id = life.id(added);
    const QString where =
        QStringLiteral("FROM %1 WHERE %2 = %3").arg(QLatin1String(life.table), QLatin1String(life.key)).arg(id);
    EXPECT_EQ(one(QStringLiteral("SELECT description || '|' || lastupdateuser ") + where),
              QStringLiteral("First text|%1").arg(meStored()));

    Record shown;
    life.id(shown) = id;
    ASSERT_TRUE(shown.Load(false)) << test::ShownMessages();
    EXPECT_TRUE(shown.Found());
    EXPECT_EQ(shown.Description, QStringLiteral("First text"));
    EXPECT_EQ(shown.LastUpdateDate, added.LastUpdateDate);

    shown.Description = QStringLiteral("Second text");
    ASSERT_TRUE(shown.Save(false)) << test::ShownMessages();
    EXPECT_NE(shown.LastUpdateDate, added.LastUpdateDate);

    // The record that added it holds the first token: refused, and nothing
    // changes.
    const QString before = one(QStringLiteral("SELECT to_jsonb(t)::text FROM %1 t WHERE %2 = %3")
                                   .arg(QLatin1String(life.table), QLatin1String(life.key))
                                   .arg(id));
    added.Description = QStringLiteral("Mine");
    EXPECT_FALSE(added.Save(false));
    EXPECT_TRUE(shownAs(50001)) << test::ShownMessages();
    EXPECT_EQ(added.Description, QStringLiteral("Mine")) << "what the user typed stays";
    EXPECT_FALSE(added.Delete(false));
    EXPECT_TRUE(shownAs(50001)) << test::ShownMessages();
    EXPECT_EQ(one(QStringLiteral("SELECT to_jsonb(t)::text FROM %1 t WHERE %2 = %3")
                      .arg(QLatin1String(life.table), QLatin1String(life.key))
                      .arg(id)),
              before);

    prompts().clear();
    EXPECT_TRUE(shown.Delete(false)) << test::ShownMessages();
    EXPECT_FALSE(shown.Found());
    EXPECT_EQ(one(QStringLiteral("SELECT count(*) ") + where), QStringLiteral("0"));

    // Gone: the load runs and finds nothing, the fields stay, and a save is
    // refused as missing.
    Record gone;
    life.id(gone) = id;
    gone.Description = QStringLiteral("as it was");
    EXPECT_TRUE(gone.Load(false));
    EXPECT_FALSE(gone.Found());
    EXPECT_EQ(gone.Description, QStringLiteral("as it was"));
    gone.LastUpdateDate = shown.LastUpdateDate;
    EXPECT_FALSE(gone.Save(false));
    EXPECT_TRUE(shownAs(50004)) << test::ShownMessages();
    EXPECT_FALSE(gone.Delete(false));
    EXPECT_TRUE(shownAs(50004)) << test::ShownMessages();
    EXPECT_EQ(CurrentOdbcHandleCounts().statements, 0);
}

TEST_F(ClassCodeRecordDb, AProblemIsAddedLoadedSavedRefusedAndDeleted) {
    liveThrough(TextRecordLife<clsClassCodeProblem>{
        [](clsClassCodeProblem& p) { p.ClassCodeID = QStringLiteral("AHU"); },
        [](clsClassCodeProblem& p) -> int& { return p.ClassCodeProblemID; }, "classcodeproblem", "classcodeproblemid"});
}

TEST_F(ClassCodeRecordDb, ASolutionIsAddedLoadedSavedRefusedAndDeleted) {
    liveThrough(
        TextRecordLife<clsClassCodeSolution>{[](clsClassCodeSolution& s) {
                                                 s.ClassCodeID = QStringLiteral("INFPUMP");
                                                 s.SolutionCategoryid = 901;
                                             },
                                             [](clsClassCodeSolution& s) -> int& { return s.ClassCodeSolutionID; },
                                             "classcodesolution", "classcodesolutionid"});
}

TEST_F(ClassCodeRecordDb, ASolutionCategoryIsAddedLoadedSavedRefusedAndDeleted) {
    // Told apart from the others: the category's id is 16 bits wide, and its
    // load takes the current login rather than the row's.
    clsClassCodeSolutionCat added;
    added.ClassCodeID = QStringLiteral("AHU");
    added.Description = QStringLiteral("First text");
    ASSERT_TRUE(added.Add(false)) << test::ShownMessages();
    const short id = added.SolutionCategoryid;
    EXPECT_TRUE(added.Found());
    EXPECT_EQ(one(QStringLiteral("SELECT description || '|' || lastupdateuser FROM classcodesolutioncategory "
                                 "WHERE solutioncategoryid = %1")
                      .arg(id)),
              QStringLiteral("First text|%1").arg(meStored()));

    clsClassCodeSolutionCat shown;
    shown.SolutionCategoryid = id;
    ASSERT_TRUE(shown.Load(false)) << test::ShownMessages();
    EXPECT_TRUE(shown.Found());
    EXPECT_EQ(shown.Description, QStringLiteral("First text"));
    shown.Description = QStringLiteral("Second text");
    ASSERT_TRUE(shown.Save(false)) << test::ShownMessages();

    added.Description = QStringLiteral("Mine");
    EXPECT_FALSE(added.Save(false));
    EXPECT_TRUE(shownAs(50001)) << test::ShownMessages();
    EXPECT_FALSE(added.Delete(false));
    EXPECT_TRUE(shownAs(50001)) << test::ShownMessages();
    EXPECT_EQ(
        one(QStringLiteral("SELECT description FROM classcodesolutioncategory WHERE solutioncategoryid = %1").arg(id)),
        QStringLiteral("Second text"));

    prompts().clear();
    EXPECT_TRUE(shown.Delete(false)) << test::ShownMessages();
    EXPECT_FALSE(shown.Found());
    EXPECT_FALSE(shown.isStored());

    clsClassCodeSolutionCat gone;
    gone.SolutionCategoryid = id;
    EXPECT_TRUE(gone.Load(false));
    EXPECT_FALSE(gone.Found());
    gone.LastUpdateDate = shown.LastUpdateDate;
    EXPECT_FALSE(gone.Save(false));
    EXPECT_TRUE(shownAs(50004)) << test::ShownMessages();
    EXPECT_EQ(CurrentOdbcHandleCounts().statements, 0);
}

// A category that is deleted takes its solutions with it.
TEST_F(ClassCodeRecordDb, ADeletedCategoryTakesItsSolutions) {
    clsClassCodeSolutionCat c;
    c.ClassCodeID = QStringLiteral("AHU");
    c.Description = QStringLiteral("Fans");
    ASSERT_TRUE(c.Add(false)) << test::ShownMessages();
    clsClassCodeSolution s;
    s.ClassCodeID = QStringLiteral("AHU");
    s.SolutionCategoryid = c.SolutionCategoryid;
    s.Description = QStringLiteral("Balance the fan");
    ASSERT_TRUE(s.Add(false)) << test::ShownMessages();
    ASSERT_TRUE(c.Delete(false)) << test::ShownMessages();
    EXPECT_EQ(one(QStringLiteral("SELECT count(*) FROM classcodesolution WHERE classcodesolutionid = %1")
                      .arg(s.ClassCodeSolutionID)),
              QStringLiteral("0"));
}

} // namespace
