// The class code, risk rating, note and PM instruction tables and their
// readers against the real database: the search rules, the ordering flag,
// the columns the program reads by position, site scoping, and the codes
// that differ only in letter case.

#include "TestDatabase.h"
#include "TestSupport.h"

#include <QString>
#include <QStringList>
#include <gtest/gtest.h>
#include <ostream>
#include <string>
#include <utility>

using tandrel::test::TestDatabase;

namespace {

// Runs SQL against a PostgreSQL database and compares what comes back, as text, with expected
// strings. Every suite takes its rows from loadFixture(), called before the suite's first test, so
// one set of data serves them all. Parameterised cases hold SQL fragments that a test body pastes
// into a query; each result row arrives as one string with its columns parted by "|", and joined()
// turns several rows into one comma-separated string. Statements that change data go through the
// SQL functions t_sqlstate and t_after, which undo their work, so the tests do not depend on the
// order they run in. A changed fixture row can therefore alter the expected text of several
// suites.
TestDatabase& db() { return TestDatabase::instance(); }

// Two descriptions are equal ("Infusion pump") so that the ordering by
// description shows its tie-break by code, and one starts in lower case so
// that an ordering by the raw text (capitals first) shows. AHU2 has no work
// group and NOGRP no risk group: blank searches must still list them.
void loadFixture() {
    // Several suites call this in one process, and a second run would stop on the keys and
    // functions that already exist.
    static bool loaded = false;
    // The flag is set before the SQL runs, so a load that fails is not tried again by the next
    // suite.
    if (std::exchange(loaded, true))
        return;
    // Parents come before children, since foreign keys are checked as each INSERT ends: groups,
    // then classes, class codes and their rows. The raw string lets '\x25504446' reach the server
    // with its backslash. In both functions the inner BEGIN with EXCEPTION acts as a savepoint:
    // raising TRZ99 after success rolls the change back, while the PL/pgSQL variable keeps its
    // value. t_sqlstate turns TRZ99 into 'none' and returns other codes as they are; t_after
    // catches TRZ99 alone, so a change that really fails surfaces as an error and not as an empty
    // answer.
    db().exec(QStringLiteral(R"sql(
        INSERT INTO majorloc (majorlocid, description) VALUES ('MAIN', 'Main hospital'), ('NORTH', 'North hospital');
        INSERT INTO workgroup (workgroupid, description) VALUES ('BIOMED', 'Biomedical'), ('HVAC', 'HVAC shop');
        INSERT INTO utilitycode (utilitycodeid, description) VALUES ('HVAC', 'Heating and cooling');
        INSERT INTO workclass (workclassid, description) VALUES ('REPAIR', 'Repair');

        INSERT INTO ashegroup (ashegroup, description, active, lastupdatedate, lastupdateuser) VALUES
            ('LIFESUP', 'Life support',       'Y', '2024-03-05 14:07:09.120', 'admin'),
            ('UTILITY', 'Building utilities', 'Y', '2024-03-05 14:07:09.120', 'admin'),
            ('RETIRED', 'Old scheme',         'N', '2024-03-05 14:07:09.120', 'admin');

        INSERT INTO asheclass (asheclass, description, ashegroup, risk_eqp, risk_app, risk_mr, risk_fail, risk_use,
                               active, lastupdatedate, lastupdateuser) VALUES
            ('LS1',   'Life support',       'LIFESUP', 10, 5, 4, -1, 3, 'Y', '2024-03-05 14:07:09.120', 'admin'),
            ('UT1',   'Critical utilities', 'UTILITY',  4, 4, 5,  0, 3, 'Y', '2024-03-05 14:07:09.120', 'admin'),
            ('NOGRP', 'Not yet grouped',    NULL,       1, 1, 1,  0, 1, 'Y', '2024-03-05 14:07:09.120', 'admin'),
            ('OLD1',  'Old class',          'RETIRED',  5, 3, 3,  0, 2, 'N', '2024-03-05 14:07:09.120', 'admin');

        INSERT INTO ashevalue (factor, value, description) VALUES
            ('USE', 1, 'Occasional'), ('EQP', 10, 'Life support'), ('EQP', 2, 'General'),
            ('FAIL', 1, 'Moderate'), ('FAIL', -1, 'Minimal'), ('APP', 5, 'Death'), ('MR', 3, 'Average');

        INSERT INTO classcode (classcodeid, description, laborreq, asheclass, active, workgroupid, lastupdatedate,
                               lastupdateuser, opinstructions, synctopalm, utilitycodeid, workclassid, pmpriority) VALUES
            ('AHU',     'Supply air handler',    3.00, 'UT1', 'Y', 'HVAC',   '2024-03-05 14:07:09.120', 'admin',
             'Lock out the fan first', 0, 'HVAC', 'REPAIR', 3),
            ('AHU2',    'Return air handler',    2.00, 'UT1', 'Y', NULL,     '2024-03-05 14:07:09.120', 'admin',
             NULL, 0, NULL, NULL, NULL),
            ('DEFIB',   'Defibrillator/monitor', 1.50, 'LS1', 'Y', 'BIOMED', '2024-03-05 14:07:09.120', 'admin',
             NULL, 1, NULL, 'REPAIR', 1),
            ('INFPUMP', 'Infusion pump',         2.50, 'LS1', 'Y', 'BIOMED', '2024-03-05 14:07:09.120', 'admin',
             'Check the occlusion alarm', 1, NULL, 'REPAIR', NULL),
            ('PCA',     'Infusion pump',         1.00, 'LS1', 'Y', 'BIOMED', '2024-03-05 14:07:09.120', 'admin',
             NULL, 1, NULL, NULL, 2),
            ('PAGER',   'alphanumeric pager',    0.25, NULL,  'N', NULL,     '2024-03-05 14:07:09.120', 'admin',
             NULL, 0, NULL, NULL, NULL);

        INSERT INTO note (noteid, majorlocid, classcodeid, description, createdate, createdby, lastupdatedate,
                          lastupdateuser) VALUES
            (101, 'MAIN',  'INFPUMP', 'Latch recall',  '2024-07-15 09:42:00', 'tech1', '2024-07-15 09:42:00.500', 'admin'),
            (102, 'NORTH', 'INFPUMP', 'Pads expire',   '2024-09-01 16:05:30', 'tech2', '2024-09-01 16:05:30.000', 'tech2'),
            (103, 'MAIN',  'DEFIB',   'Battery swap',  '2024-08-01 08:00:00', 'tech1', '2024-08-01 08:00:00.000', 'tech1');

        INSERT INTO classcodeproblem (classcodeproblemid, classcodeid, description, lastupdatedate, lastupdateuser) VALUES
            (201, 'INFPUMP', 'Door will not latch',            '2024-03-05 14:07:09.120', 'admin'),
            (202, 'INFPUMP', 'battery does not hold a charge', '2024-03-05 14:07:09.120', 'admin'),
            (203, 'DEFIB',   'Fails the self-test',            '2024-03-05 14:07:09.120', 'admin');

        INSERT INTO classcodesolutioncategory (solutioncategoryid, classcodeid, description, lastupdatedate,
                                               lastupdateuser) VALUES
            (301, 'INFPUMP', 'Power',      '2024-03-05 14:07:09.120', 'admin'),
            (302, 'INFPUMP', 'mechanism',  '2024-03-05 14:07:09.120', 'admin'),
            (303, 'DEFIB',   'Electrical', '2024-03-05 14:07:09.120', 'admin');

        INSERT INTO classcodesolution (classcodesolutionid, classcodeid, solutioncategoryid, description, lastupdatedate,
                                       lastupdateuser) VALUES
            (401, 'INFPUMP', 301,  'Replace the power cord', '2024-03-05 14:07:09.120', 'admin'),
            (402, 'INFPUMP', 301,  'replace the battery',    '2024-03-05 14:07:09.120', 'admin'),
            (403, 'INFPUMP', 302,  'Replace the latch',      '2024-03-05 14:07:09.120', 'admin'),
            (404, 'INFPUMP', NULL, 'General cleaning',       '2024-03-05 14:07:09.120', 'admin'),
            (405, 'DEFIB',   303,  'Replace the battery',    '2024-03-05 14:07:09.120', 'admin');

        INSERT INTO classcodefile (classcodeid, filename, description, info, lastupdatedate, lastupdateuser) VALUES
            ('INFPUMP', 'manual.pdf',    NULL,               '\x25504446', '2024-03-05 14:07:09.120', 'admin'),
            ('INFPUMP', 'Checklist.txt', 'Annual checklist', '\x414243',   '2024-03-05 14:07:09.120', 'admin'),
            ('DEFIB',   'defib.pdf',     'Service manual',   '\x25504446', '2024-03-05 14:07:09.120', 'admin');

        INSERT INTO pminstruction (majorlocid, instructionno, instructiontype, instructions, classcodeid, frequency,
                                   estimatedtime, active, lastupdatedate, lastupdateuser) VALUES
            ('MAIN',  'INF-A',  'R', 'Annual flow check',    'INFPUMP', 365, 45,  'Y', '2024-03-05 14:07:09.120', 'admin'),
            ('MAIN',  'INF-Q',  'R', 'Quarterly alarm test', 'INFPUMP', 90,  20,  'Y', '2024-03-05 14:07:09.120', 'admin'),
            ('MAIN',  'AHU-Q',  'R', 'Filters and belts',    'AHU',     90,  120, 'Y', '2024-03-05 14:07:09.120', 'admin'),
            ('MAIN',  'PGR-A',  'R', 'Battery contacts',     'PAGER',   365, 10,  'N', '2024-03-05 14:07:09.120', 'admin'),
            ('MAIN',  'MISC-1', NULL, 'Walk-through',        NULL,      30,  15,  'Y', '2024-03-05 14:07:09.120', 'admin'),
            ('NORTH', 'INF-A',  'R', 'Semi-annual check',    'INFPUMP', 180, 30,  'Y', '2024-03-05 14:07:09.120', 'nadmin');

        -- The SQLSTATE a statement fails with, or 'none'. Its effects are
        -- always undone, so a case that wrongly succeeds cannot disturb others.
        CREATE FUNCTION t_sqlstate(q text) RETURNS text LANGUAGE plpgsql AS $$
        DECLARE
            state text;
        BEGIN
            BEGIN
                EXECUTE q;
                RAISE SQLSTATE 'TRZ99';
            EXCEPTION WHEN OTHERS THEN
                state := CASE SQLSTATE WHEN 'TRZ99' THEN 'none' ELSE SQLSTATE END;
            END;
            RETURN state;
        END $$;

        -- What a probe query sees right after a change, which is then undone.
        CREATE FUNCTION t_after(change text, probe text) RETURNS text LANGUAGE plpgsql AS $$
        DECLARE
            seen text;
        BEGIN
            BEGIN
                EXECUTE change;
                EXECUTE probe INTO seen;
                RAISE SQLSTATE 'TRZ99';
            EXCEPTION WHEN SQLSTATE 'TRZ99' THEN
                NULL;
            END;
            RETURN seen;
        END $$;
    )sql"));
}

// No rows give an empty string, which is how a case with "" as its expected text says that nothing
// may be found. Rows are joined without quoting, so a comma inside a value looks the same as one
// between rows.
QString joined(const QString& sql) { return db().query(sql).join(QLatin1Char(',')); }

// Base for the single tests written with TEST_F, which need the shared rows but no parameter.
class ClassCodes : public ::testing::Test {
protected:
    // GoogleTest calls this once before the suite's first test. Each suite asks for the data
    // itself, so one picked out by a filter still finds its rows.
    static void SetUpTestSuite() { loadFixture(); }
};

// Each suite derives its own empty class from this, because TEST_P and INSTANTIATE_TEST_SUITE_P
// tie tests to cases by class name. Two suites sharing one class would run each other's cases.
template <class P>
class ClassCodeCases : public ::testing::TestWithParam<P> {
protected:
    // A static method is found by its exact name, so a misspelt one would compile and leave the
    // tables empty when the suite runs alone.
    static void SetUpTestSuite() { loadFixture(); }
};

// A reader called with the arguments a caller sends, and the codes (first
// column) that must come back, in order.
struct SearchCase {
    // Keep it distinct within one list and made of letters, digits or underscores, as GoogleTest
    // demands of the names of parameterised tests.
    std::string name;
    // Pasted between the brackets of the function call in PostgreSQL's "name => value" form. An
    // argument left out takes the function's own default, which is a different input from an
    // explicit NULL, so the cases use both.
    const char* args;
    // Codes joined by commas with no spaces, in the order the reader must return them; "" means no
    // row.
    const char* expected;
};

// GoogleTest finds this through the parameter's namespace, so it must stay beside the type.
// Without it a failure would show the struct as raw bytes.
void PrintTo(const SearchCase& c, std::ostream* os) { *os << c.name; }

// ---- Class code search: NULL any, "%"/"_" patterns, otherwise the whole
// value; letter case never matters ----

class ClassCodeSearch : public ClassCodeCases<SearchCase> {};

TEST_P(ClassCodeSearch, FindsTheMatchingClassCodes) {
    // The pasted text may hold "%" signs, as in '%PUMP%'; a single arg() call does not scan what
    // it has inserted, so they arrive unchanged.
    EXPECT_EQ(joined(QStringLiteral("SELECT r_classcodeid FROM retclasscode(%1)").arg(QLatin1String(GetParam().args))),
              QLatin1String(GetParam().expected));
}

// The blank search must treat '%' as no criterion: AHU2 has a NULL work group, and NULL LIKE '%'
// is not true in SQL, so a plain LIKE would lose it. In 'ahu_' the underscore needs exactly one
// character, which finds AHU2 and leaves out AHU. CriteriaCombine finds AHU alone: "Return air
// handler" fits '%air%' too, but AHU2 has no work group to match 'HVAC'. PAGER is the one inactive
// code, so it shows whether the active flag was applied.
INSTANTIATE_TEST_SUITE_P(
    Criteria, ClassCodeSearch,
    ::testing::Values(
        SearchCase{"NothingGivenListsAll", "classcodeid => NULL, description => NULL, active => NULL",
                   "AHU,AHU2,DEFIB,INFPUMP,PAGER,PCA"},
        // The PM instruction screen's class code list.
        SearchCase{"BlankSearchKeepsRowsWithoutWorkGroup",
                   "classcodeid => '%', workgroupid => '%', description => '%', active => 'Y', orderbyid => '1'",
                   "AHU,AHU2,DEFIB,INFPUMP,PCA"},
        SearchCase{"CodeInAnyLetterCase", "classcodeid => 'defib'", "DEFIB"},
        SearchCase{"CodeWithoutWildcardIsNotAPrefix", "classcodeid => 'DEF'", ""},
        SearchCase{"CodePatternInAnyCase", "classcodeid => 'inf%'", "INFPUMP"},
        SearchCase{"UnderscoreMatchesOneCharacter", "classcodeid => 'ahu_'", "AHU2"},
        SearchCase{"DescriptionPatternInAnyCase", "description => '%PUMP%'", "INFPUMP,PCA"},
        SearchCase{"DescriptionWholeValueInAnyCase", "description => 'supply AIR handler'", "AHU"},
        SearchCase{"WorkGroupInAnyCase", "workgroupid => 'biomed'", "DEFIB,INFPUMP,PCA"},
        SearchCase{"CriteriaCombine", "workgroupid => 'HVAC', description => '%air%'", "AHU"},
        SearchCase{"ActiveOnly", "active => 'y'", "AHU,AHU2,DEFIB,INFPUMP,PCA"},
        SearchCase{"InactiveOnly", "active => 'N'", "PAGER"},
        SearchCase{"AnyActiveFlag", "active => '%'", "AHU,AHU2,DEFIB,INFPUMP,PAGER,PCA"}),
    tandrel::test::CaseName());

// ---- The ordering flag: 1 by code, 0 by description in any letter case
// and then code; a load, which sends none, by code ----

class ClassCodeOrder : public ClassCodeCases<SearchCase> {};

// The criteria are left open so that all six class codes come back and the order is the one thing
// that differs between cases.
TEST_P(ClassCodeOrder, SortsAsTheFlagSays) {
    // The "%1" stands straight after the closing quote of '%', because the pasted text brings its
    // own leading comma or is empty. The other percent signs are followed by a quote and not a
    // digit, so arg() leaves them alone.
    EXPECT_EQ(joined(QStringLiteral("SELECT r_classcodeid FROM retclasscode(classcodeid => '%', workgroupid => NULL, "
                                    "description => '%', active => '%'%1)")
                         .arg(QLatin1String(GetParam().args))),
              QLatin1String(GetParam().expected));
}

// By description the order is alphanumeric pager, Defibrillator/monitor, Infusion pump twice,
// Return air handler, Supply air handler. The two pumps fall back on the code, INFPUMP before PCA.
// An ordering by raw text would put PAGER last, since small letters follow capitals there. The
// third case leaves the argument out, which tests the function's default.
INSTANTIATE_TEST_SUITE_P(
    Flags, ClassCodeOrder,
    ::testing::Values(SearchCase{"ByCode", ", orderbyid => '1'", "AHU,AHU2,DEFIB,INFPUMP,PAGER,PCA"},
                      SearchCase{"ByDescriptionThenCode", ", orderbyid => '0'", "PAGER,DEFIB,INFPUMP,PCA,AHU2,AHU"},
                      SearchCase{"NoFlagByCode", "", "AHU,AHU2,DEFIB,INFPUMP,PAGER,PCA"}),
    tandrel::test::CaseName());

// ---- Columns by position: the list reads 1-2, the record all thirteen ----

TEST_F(ClassCodes, RecordLoadReadsEveryColumnInItsPlace) {
    // SELECT * is deliberate: naming the columns would hide a changed order. The search is in
    // small letters, yet the code comes back as stored. NULL reads as an empty field, here the
    // utility code between "1" and "REPAIR" and the PM priority after the last bar. The labour
    // figure 2.50 comes without its trailing zero, and the time keeps three decimals.
    EXPECT_EQ(db().query(QStringLiteral(
                  "SELECT * FROM retclasscode(classcodeid => 'infpump', description => NULL, active => NULL)")),
              QStringList{QStringLiteral(
                  "INFPUMP|Infusion pump|2.5|LS1|Y|BIOMED|2024-03-05 14:07:09.120|admin|Check the occlusion alarm|1||REPAIR|")});
    // AHU fills the two fields that are empty above, so a swap of the utility code and the PM
    // priority with their neighbours would show. The single expected row also proves that AHU2 is
    // not taken along.
    EXPECT_EQ(db().query(QStringLiteral("SELECT * FROM retclasscode(classcodeid => 'AHU')")),
              QStringList{QStringLiteral(
                  "AHU|Supply air handler|3|UT1|Y|HVAC|2024-03-05 14:07:09.120|admin|Lock out the fan first|0|HVAC|REPAIR|3")});
}

// ---- Risk groups and risk classes ----

class RiskGroupSearch : public ClassCodeCases<SearchCase> {};

TEST_P(RiskGroupSearch, FindsTheMatchingGroups) {
    EXPECT_EQ(joined(QStringLiteral("SELECT r_ashegroup FROM retashegroup(%1)").arg(QLatin1String(GetParam().args))),
              QLatin1String(GetParam().expected));
}

// RETIRED is the one inactive group, so it must be missing under 'Y' and stand alone under 'N'.
// With active as NULL the flag is no criterion, which is why a load by code can omit a status.
INSTANTIATE_TEST_SUITE_P(
    Criteria, RiskGroupSearch,
    ::testing::Values(
        // The risk class screen's group list.
        SearchCase{"ActiveGroupsForTheCombos", "ashegroup => NULL, description => NULL, active => 'Y'", "LIFESUP,UTILITY"},
        // The risk group screen's search with empty boxes and "Show Active" cleared.
        SearchCase{"ScreenSearchForInactive", "ashegroup => '%', description => '%', active => 'N'", "RETIRED"},
        SearchCase{"CodePrefixInAnyCase", "ashegroup => 'life%', description => '%', active => 'Y'", "LIFESUP"},
        SearchCase{"DescriptionPattern", "ashegroup => '%', description => 'BUILDING%', active => NULL", "UTILITY"},
        SearchCase{"LoadByCodeAlone", "ashegroup => 'utility', description => NULL, active => NULL", "UTILITY"}),
    tandrel::test::CaseName());

class RiskClassSearch : public ClassCodeCases<SearchCase> {};

TEST_P(RiskClassSearch, FindsTheMatchingClasses) {
    EXPECT_EQ(joined(QStringLiteral("SELECT r_asheclass FROM retasheclass(%1)").arg(QLatin1String(GetParam().args))),
              QLatin1String(GetParam().expected));
}

// NOGRP has a NULL group: it must survive the group pattern '%' but drop out under 'lifesup%'.
// 'LS' finds nothing although LS1 begins with it, because a value without a wildcard has to match
// whole.
INSTANTIATE_TEST_SUITE_P(
    Criteria, RiskClassSearch,
    ::testing::Values(
        // The screen's search with empty boxes and no group chosen.
        SearchCase{"BlankSearchKeepsClassesWithoutGroup",
                   "asheclass => '%', ashegroup => '%', description => '%', active => 'Y'", "LS1,NOGRP,UT1"},
        SearchCase{"GroupPrefixInAnyCase", "asheclass => '%', ashegroup => 'lifesup%', description => '%', active => 'Y'",
                   "LS1"},
        SearchCase{"InactiveOnly", "asheclass => '%', ashegroup => '%', description => '%', active => 'N'", "OLD1"},
        SearchCase{"DescriptionPatternInAnyCase", "description => '%UTIL%'", "UT1"},
        // The class code record reloads its risk class by code alone.
        SearchCase{"LoadByCodeAlone", "asheclass => 'ut1', description => NULL, ashegroup => NULL, active => NULL", "UT1"},
        SearchCase{"CodeWithoutWildcardIsNotAPrefix", "asheclass => 'LS'", ""}),
    tandrel::test::CaseName());

// For LS1 that is 10 + 5 + 4 - 1 + 3 = 21, the ninth column. Dropping the sign of the fourth
// rating would give 23, and leaving that rating out 22.
TEST_F(ClassCodes, RiskRecordsReadEveryColumnInItsPlace) {
    // The score is the sum of the five ratings, a negative one included.
    EXPECT_EQ(db().query(QStringLiteral("SELECT * FROM retasheclass(asheclass => 'LS1')")),
              QStringList{QStringLiteral("LS1|Life support|LIFESUP|10|5|4|-1|3|21|Y|2024-03-05 14:07:09.120|admin")});
    // The group has five columns, with the active flag straight after the description and the time
    // and user of the last update at the end.
    EXPECT_EQ(db().query(QStringLiteral("SELECT * FROM retashegroup(ashegroup => 'LIFESUP')")),
              QStringList{QStringLiteral("LIFESUP|Life support|Y|2024-03-05 14:07:09.120|admin")});
}

TEST_F(ClassCodes, RiskScoreFollowsTheRatings) {
    // The new ratings give 10 + 5 + 4 + 2 + 1 = 22, where a score kept from before would still be
    // 21. The UPDATE names 'ls1' in small letters, so it reaches the row only if the table's own
    // comparison ignores case. The $c$ and $p$ quotes let both statements contain single quotes
    // without doubling them.
    EXPECT_EQ(db().query(QStringLiteral(
                  "SELECT t_after($c$UPDATE asheclass SET risk_fail = 2, risk_use = 1 WHERE asheclass = 'ls1'$c$, "
                  "$p$SELECT r_risk_score FROM retasheclass(asheclass => 'LS1')$p$)")),
              QStringList{QStringLiteral("22")});
}

// ---- Rating values: kind by kind in the screen's order, values as numbers
// (10 after 2), each kind-and-value key once ----

TEST_F(ClassCodes, RatingValuesComeKindByKindInValueOrder) {
    // The fixture inserts these rows out of order and the expected kinds are not alphabetical, so
    // neither insertion order nor a sort on the kind would pass. Compared as text, "10" would come
    // before "2".
    EXPECT_EQ(joined(QStringLiteral("SELECT * FROM retashevalues()")),
              QStringLiteral("EQP|2|General,EQP|10|Life support,APP|5|Death,MR|3|Average,FAIL|-1|Minimal,"
                             "FAIL|1|Moderate,USE|1|Occasional"));
}

// The seven fixture rows give seven distinct keys, such as eqp.2 and eqp.10, so the difference is
// 0. A repeated key would raise it, and so would a NULL one, because count(DISTINCT ...) skips
// NULL.
TEST_F(ClassCodes, RatingValueKeysAreUniqueIgnoringCase) {
    // The program keys the list by kind, "." and value, refusing a repeat.
    EXPECT_EQ(db().query(QStringLiteral("SELECT count(*) - count(DISTINCT lower(r_factor || '.' || r_value)) "
                                        "FROM retashevalues()")),
              QStringList{QStringLiteral("0")});
}

// ---- PM instructions: one site at a time ----

class PMInstructionSearch : public ClassCodeCases<SearchCase> {};

TEST_P(PMInstructionSearch, FindsTheSitesMatchingInstructions) {
    EXPECT_EQ(joined(QStringLiteral("SELECT r_instructionno FROM retpminstructionlist(%1)")
                         .arg(QLatin1String(GetParam().args))),
              QLatin1String(GetParam().expected));
}

// INF-A exists at both sites, so a reader that ignored the site would list it twice. A NULL site
// yields no rows, unlike a NULL class code, which is no criterion and keeps MISC-1, a row without
// a class code. PGR-A is the one inactive instruction.
INSTANTIATE_TEST_SUITE_P(
    Criteria, PMInstructionSearch,
    ::testing::Values(
        SearchCase{"ScreenSearchOfOneSite", "instructionno => '%', majorlocid => 'MAIN', active => 'Y', classcodeid => NULL",
                   "AHU-Q,INF-A,INF-Q,MISC-1"},
        SearchCase{"SiteInAnyCase", "instructionno => '%', majorlocid => 'north', active => 'Y', classcodeid => NULL",
                   "INF-A"},
        SearchCase{"NoSiteNoRows", "instructionno => '%', majorlocid => NULL, active => 'Y', classcodeid => NULL", ""},
        SearchCase{"NumberPrefixInAnyCase", "instructionno => 'inf%', majorlocid => 'MAIN', active => 'Y'", "INF-A,INF-Q"},
        SearchCase{"ClassCodeInAnyCase", "instructionno => '%', majorlocid => 'MAIN', active => 'Y', classcodeid => 'ahu'",
                   "AHU-Q"},
        SearchCase{"InactiveOnly", "instructionno => '%', majorlocid => 'MAIN', active => 'N', classcodeid => NULL",
                   "PGR-A"}),
    tandrel::test::CaseName());

TEST_F(ClassCodes, PMInstructionColumnsAreThoseOfTheSiteAsked) {
    // The list has four columns: number, class code, frequency and estimated time. MAIN's row of
    // the same number would read 365 and 45 in place of 180 and 30.
    EXPECT_EQ(db().query(QStringLiteral(
                  "SELECT * FROM retpminstructionlist(instructionno => 'INF-A', majorlocid => 'NORTH', active => 'Y')")),
              QStringList{QStringLiteral("INF-A|INFPUMP|180|30")});
    // The full record has nine columns, and the estimated time and active flag follow the time and
    // user of the last update. The user nadmin occurs in the NORTH row alone, which marks whose
    // row was read.
    EXPECT_EQ(db().query(QStringLiteral("SELECT * FROM retpminstruction(majorlocid => 'north', instructionno => 'inf-a')")),
              QStringList{QStringLiteral("INF-A|R|Semi-annual check|INFPUMP|180|2024-03-05 14:07:09.120|nadmin|30|Y")});
    // The same number at the other site must give the other record, so the key is the site and
    // number together.
    EXPECT_EQ(db().query(QStringLiteral("SELECT * FROM retpminstruction(majorlocid => 'MAIN', instructionno => 'INF-A')")),
              QStringList{QStringLiteral("INF-A|R|Annual flow check|INFPUMP|365|2024-03-05 14:07:09.120|admin|45|Y")});
}

// ---- What hangs on a class code, each list keyed by its first column ----

struct ListCase {
    std::string name;
    // A complete query, unlike the bare argument text of SearchCase, because each case calls a
    // different reader.
    const char* sql;
    const char* expected;  // rows joined by ","
};

void PrintTo(const ListCase& c, std::ostream* os) { *os << c.name; }

// One suite serves many readers, since they differ in their query and expected rows and not in how
// they are checked.
class OwnedRows : public ClassCodeCases<ListCase> {};

TEST_P(OwnedRows, ComeInTheColumnsTheProgramReads) {
    EXPECT_EQ(joined(QLatin1String(GetParam().sql)), QLatin1String(GetParam().expected));
}

// Notes carry the creation time as 12-hour text, 16:05:30 becoming 04:05:30 PM, and the last
// update in its plain form. Lists by description ignore case: "battery" comes before "Door", and
// "replace the battery" before "Replace the power cord". Solution 404 has a NULL category and
// reads as 0, yet asking for category 0 lists nothing. The doubled backslash is C++ escaping for
// \x414243, the hex form of the stored bytes. With '%' as the owner key no problem is found, so
// that key is compared as a plain value.
INSTANTIATE_TEST_SUITE_P(
    Readers, OwnedRows,
    ::testing::Values(
        // Newest first, from both sites.
        ListCase{"NotesOfAClassCode", "SELECT * FROM retclasscodenotes(classcodeid => 'infpump')",
                 "102|09/01/2024 04:05:30 PM|tech2|Pads expire|2024-09-01 16:05:30.000,"
                 "101|07/15/2024 09:42:00 AM|tech1|Latch recall|2024-07-15 09:42:00.500"},
        ListCase{"OneNote", "SELECT * FROM retnote(noteid => '101')",
                 "101|MAIN||INFPUMP|Latch recall|2024-07-15 09:42:00.500|admin|"},
        ListCase{"ProblemsByDescriptionInAnyCase", "SELECT * FROM retclasscodeproblems(classcodeid => 'INFPUMP')",
                 "202|battery does not hold a charge|2024-03-05 14:07:09.120,"
                 "201|Door will not latch|2024-03-05 14:07:09.120"},
        ListCase{"OneProblem", "SELECT * FROM retclasscodeproblem(classcodeproblemid => '201')",
                 "201|INFPUMP|Door will not latch|2024-03-05 14:07:09.120|admin"},
        ListCase{"SolutionCategories", "SELECT * FROM retclasscodesolutioncategories(classcodeid => 'infpump')",
                 "302|INFPUMP|mechanism|2024-03-05 14:07:09.120,301|INFPUMP|Power|2024-03-05 14:07:09.120"},
        ListCase{"OneSolutionCategory", "SELECT * FROM retclasscodesolutioncategory(solutioncategoryid => '301')",
                 "301|Power|2024-03-05 14:07:09.120|INFPUMP"},
        ListCase{"SolutionsOfACategory", "SELECT * FROM retclasscodesolutions(solutioncategoryid => '301')",
                 "402|replace the battery|2024-03-05 14:07:09.120,401|Replace the power cord|2024-03-05 14:07:09.120"},
        ListCase{"NoCategoryListsNoSolutions", "SELECT * FROM retclasscodesolutions(solutioncategoryid => '0')", ""},
        ListCase{"SolutionWithoutCategoryReadsCategoryZero",
                 "SELECT * FROM retclasscodesolution(classcodesolutionid => '404')",
                 "404|INFPUMP|General cleaning|2024-03-05 14:07:09.120|admin|0"},
        ListCase{"DocumentsOfAClassCode", "SELECT * FROM retclasscodefilelist(classcodeid => 'infpump', filename => NULL)",
                 "INFPUMP|Checklist.txt|Annual checklist,INFPUMP|manual.pdf|"},
        ListCase{"OneDocumentByNameInAnyCase",
                 "SELECT * FROM retclasscodefile(classcodeid => 'INFPUMP', filename => 'CHECKLIST.TXT')",
                 "INFPUMP|Checklist.txt|Annual checklist|2024-03-05 14:07:09.120|admin|\\x414243"},
        ListCase{"OwnerKeyIsNotAPattern", "SELECT * FROM retclasscodeproblems(classcodeid => '%')", ""}),
    tandrel::test::CaseName());

// ---- Rules the tables keep: codes unique whatever their letter case, each
// note with one owner, nothing deleted while it is still used ----

struct RuleCase {
    std::string name;
    // Run inside t_sqlstate, so the rows it adds or deletes are gone again before the next case.
    const char* statement;
    const char* sqlstate;  // "none" when the statement must be accepted
};

void PrintTo(const RuleCase& c, std::ostream* os) { *os << c.name; }

class TableRules : public ClassCodeCases<RuleCase> {};

TEST_P(TableRules, AreKept) {
    // The $q$ quotes carry the statement with its single quotes intact, so a statement must not
    // contain $q$ itself. value(0) gives an empty string when no row came back, which matches no
    // expected code and fails the case without reading past the list.
    EXPECT_EQ(db().query(QStringLiteral("SELECT t_sqlstate($q$%1$q$)").arg(QLatin1String(GetParam().statement))).value(0),
              QLatin1String(GetParam().sqlstate));
}

// 23505 is a repeated key, 23503 a broken foreign key, 23514 a failed check and 428C9 a write to a
// generated column. Solution category 301 belongs to INFPUMP, so using it for DEFIB breaks a key
// although both exist. INF-Q is taken at MAIN but free at NORTH, hence "none". The deletes name
// their rows in small letters: if case counted, they would match nothing and report "none". AHU
// cannot be deleted because instruction AHU-Q uses it.
INSTANTIATE_TEST_SUITE_P(
    Rules, TableRules,
    ::testing::Values(
        RuleCase{"ClassCodeInOtherCase", "INSERT INTO classcode (classcodeid, description) VALUES ('infpump', 'x')", "23505"},
        RuleCase{"ClassCodeLongerThanTheDocumentsStoreTakes",
                 "INSERT INTO classcode (classcodeid, description) VALUES ('INFUSIONPMP', 'x')", "23514"},
        RuleCase{"ClassCodeWithUnknownWorkGroup",
                 "INSERT INTO classcode (classcodeid, description, workgroupid) VALUES ('NEW', 'x', 'NOSUCH')", "23503"},
        RuleCase{"RiskGroupInOtherCase", "INSERT INTO ashegroup (ashegroup, description) VALUES ('lifesup', 'x')", "23505"},
        RuleCase{"RiskClassInOtherCase", "INSERT INTO asheclass (asheclass, description) VALUES ('ls1', 'x')", "23505"},
        RuleCase{"ScoreCannotBeWrittenApartFromTheRatings",
                 "INSERT INTO asheclass (asheclass, description, risk_score) VALUES ('NEW', 'x', 99)", "428C9"},
        RuleCase{"RatingKeyRepeated", "INSERT INTO ashevalue (factor, value, description) VALUES ('EQP', 10, 'x')", "23505"},
        RuleCase{"RatingKindInSmallLetters", "INSERT INTO ashevalue (factor, value, description) VALUES ('eqp', 4, 'x')",
                 "23514"},
        RuleCase{"RatingKindUnknown", "INSERT INTO ashevalue (factor, value, description) VALUES ('COST', 1, 'x')", "23514"},
        RuleCase{"InstructionNumberInOtherCaseAtTheSameSite",
                 "INSERT INTO pminstruction (majorlocid, instructionno) VALUES ('main', 'inf-a')", "23505"},
        RuleCase{"SameInstructionNumberAtAnotherSite",
                 "INSERT INTO pminstruction (majorlocid, instructionno) VALUES ('NORTH', 'INF-Q')", "none"},
        RuleCase{"DocumentNameInOtherCase",
                 "INSERT INTO classcodefile (classcodeid, filename, info) VALUES ('INFPUMP', 'MANUAL.PDF', '\\x00')", "23505"},
        RuleCase{"DocumentNameWithFolder",
                 "INSERT INTO classcodefile (classcodeid, filename, info) VALUES ('INFPUMP', 'docs/x.pdf', '\\x00')", "23514"},
        RuleCase{"NoteWithTwoOwners",
                 "INSERT INTO note (majorlocid, classcodeid, workreqno, description) VALUES ('MAIN', 'AHU', '1001', 'x')",
                 "23514"},
        RuleCase{"NoteWithoutOwner", "INSERT INTO note (majorlocid, description) VALUES ('MAIN', 'x')", "23514"},
        RuleCase{"SolutionUnderAnotherClassCodesCategory",
                 "INSERT INTO classcodesolution (classcodeid, solutioncategoryid, description) VALUES ('DEFIB', 301, 'x')",
                 "23503"},
        RuleCase{"DeleteRiskGroupInUse", "DELETE FROM ashegroup WHERE ashegroup = 'lifesup'", "23503"},
        RuleCase{"DeleteRiskClassInUse", "DELETE FROM asheclass WHERE asheclass = 'ut1'", "23503"},
        RuleCase{"DeleteClassCodeWithInstructions", "DELETE FROM classcode WHERE classcodeid = 'ahu'", "23503"}),
    tandrel::test::CaseName());

// ---- What a class code's own rows do when it is renamed or deleted ----

struct CascadeCase {
    std::string name;
    // Runs first inside t_after and is rolled back once the probe has read its result.
    const char* change;
    // Should return a single value, since t_after keeps one text: the first column of the first
    // row.
    const char* probe;
    const char* expected;
};

void PrintTo(const CascadeCase& c, std::ostream* os) { *os << c.name; }

class OwnedRowsFollow : public ClassCodeCases<CascadeCase> {};

TEST_P(OwnedRowsFollow, TheirClassCode) {
    // Both texts go in through one arg() call, which replaces %1 and %2 together. With two chained
    // calls, a "%2" inside the change text would be taken for the second placeholder. The
    // different quote tags keep the two statements apart.
    EXPECT_EQ(db().query(QStringLiteral("SELECT t_after($c$%1$c$, $p$%2$p$)")
                             .arg(QLatin1String(GetParam().change), QLatin1String(GetParam().probe))),
              QStringList{QLatin1String(GetParam().expected)});
}

// Counts of problems, categories, solutions, notes, documents and PM
// instructions of one class code.
#define OWNED_COUNTS(code)                                                                                        \
    "SELECT concat_ws(',', (SELECT count(*) FROM classcodeproblem WHERE classcodeid = '" code "'),"                \
    " (SELECT count(*) FROM classcodesolutioncategory WHERE classcodeid = '" code "'),"                            \
    " (SELECT count(*) FROM classcodesolution WHERE classcodeid = '" code "'),"                                   \
    " (SELECT count(*) FROM note WHERE classcodeid = '" code "'),"                                                \
    " (SELECT count(*) FROM classcodefile WHERE classcodeid = '" code "'),"                                       \
    " (SELECT count(*) FROM pminstruction WHERE classcodeid = '" code "'))"

// INFPUMP owns problems 201 and 202, categories 301 and 302, solutions 401 to 404, two notes, two
// documents and three instructions over both sites, so the renamed code must count 2,2,4,2,2,3.
// DEFIB is the code to delete because it has one row of each other kind but no PM instruction,
// which would block the delete. Removing category 301 takes solutions 401 and 402; 404, which has
// no category, stays.
INSTANTIATE_TEST_SUITE_P(
    Changes, OwnedRowsFollow,
    ::testing::Values(
        CascadeCase{"RenameCarriesEverything", "UPDATE classcode SET classcodeid = 'LVP' WHERE classcodeid = 'INFPUMP'",
                    OWNED_COUNTS("LVP"), "2,2,4,2,2,3"},
        CascadeCase{"DeleteTakesOwnRows", "DELETE FROM classcode WHERE classcodeid = 'DEFIB'", OWNED_COUNTS("DEFIB"),
                    "0,0,0,0,0,0"},
        CascadeCase{"DeletedCategoryTakesItsSolutions",
                    "DELETE FROM classcodesolutioncategory WHERE solutioncategoryid = 301",
                    "SELECT string_agg(classcodesolutionid::text, ',' ORDER BY classcodesolutionid) FROM classcodesolution",
                    "403,404,405"}),
    tandrel::test::CaseName());

#undef OWNED_COUNTS

} // namespace
