// The code combos filled from the database: the reference-list fill
// procedures (the getter each calls, with its filters and order, and the
// chosen code kept over a refill), and the lookup fillers of the twenty
// lookup types, single and in pairs.

#include "common/widgets/CodeCombo.h"
#include "common/Globals.h"
#include "common/PromptService.h"
#include "common/TandrelError.h"
#include "SqlLog.h"
#include "TestDatabase.h"
#include "TestSupport.h"
#include "common/clsTandrel.h"
#include "common/widgets/modCombo.h"
#include "common/modPaths.h"
#include "common/widgets/modCombos.h"

#include <QFile>
#include <functional>
#include <ostream>
#include <gtest/gtest.h>
#include <memory>
#include <string>

using namespace tandrel;
using tandrel::test::CaseName;
using tandrel::test::TestDatabase;

namespace {

TestDatabase& db() { return TestDatabase::instance(); }

// Reads back whole rows as the combo holds them, with the columns still joined by the separator,
// so one comparison covers content, column order and row order.
QStringList rowsOf(const CodeCombo& combo) {
    QStringList rows;
    for (int i = 0; i < combo.listCount(); ++i)
        rows << combo.list(i);
    return rows;
}

// The statements a step sent, as the SQL log received them.
QStringList loggedStatements(const std::function<void()>& step) { return test::LoggedTexts(step); }

// Gives the titles of the recorded prompts in the order they came. The tests use it both to expect
// an exact prompt and to name the unexpected ones in a failure message.
QStringList promptTitles() {
    QStringList titles;
    for (const PromptRecord& p : PromptService::instance().recorded())
        titles << p.title;
    return titles;
}

// Two sites; at MAIN one or two active rows of every list, each list with an
// inactive row, and rows of the other site that must not show. Codes and
// descriptions sort differently where a list's order matters.
const char* const kFixture =
    "TRUNCATE minorloc, costcenter, costcentergroup, workgroup, employee, utilitycode, workclass,"
    " priority, worktype, classcode, manufacturer, vendor, department, asheclass, failurecode, building, floor"
    " RESTART IDENTITY CASCADE;"
    "DELETE FROM majorloc WHERE majorlocid NOT IN ('MAIN', 'NORTH', 'EAST', 'WEST');"
    "INSERT INTO majorloc (majorlocid, description, active, allowpartorders) VALUES"
    " ('MAIN', 'Saint Brigid General', 'Y', 1), ('NORTH', 'Northfield Community', 'Y', 1),"
    " ('EAST', 'Eastbrook Clinic', 'Y', 0), ('WEST', 'Westgate (closed)', 'N', 1)"
    " ON CONFLICT (majorlocid) DO UPDATE SET description = excluded.description, active = excluded.active,"
    " allowpartorders = excluded.allowpartorders;"
    "INSERT INTO minorloc (majorlocid, minorlocid, description, active) VALUES"
    " ('MAIN', 'ER', 'Emergency', 'Y'), ('MAIN', 'OLD', 'Old wing', 'N'), ('NORTH', 'NW', 'North wing', 'Y');"
    "INSERT INTO costcentergroup (costcentergroupid, description, active) VALUES"
    " ('G2', 'Clinical', 'Y'), ('G1', 'Support', 'Y'), ('G0', 'Retired', 'N');"
    "INSERT INTO costcenter (majorlocid, costcenterid, description, costcentergroupid, active) VALUES"
    " ('MAIN', '1200', 'Main Lobby', 'G2', 'Y'), ('MAIN', '1300', 'Boiler Room', 'G1', 'Y'),"
    " ('MAIN', '1400', 'Closed ward', 'G2', 'N'), ('NORTH', '9000', 'North office', 'G1', 'Y');"
    "INSERT INTO workgroup (workgroupid, description, active) VALUES"
    " ('MAINT', 'Maintenance', 'Y'), ('HVAC', 'Heating', 'Y'), ('AAA', 'Zone crew', 'Y'), ('OLD', 'Retired', 'N');"
    "INSERT INTO employee (majorlocid, employeeid, lastname, firstname, workgroupid, active) VALUES"
    " ('MAIN', '1042', 'Smith', 'Ann', 'MAINT', 'Y'), ('MAIN', '1043', 'Okafor', 'Bea', 'HVAC', 'Y'),"
    " ('MAIN', '1044', 'Ng', 'Carl', 'MAINT', 'N'), ('MAIN', '1045', 'Abbott', 'Dee', 'MAINT', 'Y'),"
    " ('NORTH', '2001', 'North', 'Nora', 'MAINT', 'Y');"
    "INSERT INTO utilitycode (utilitycodeid, description, active) VALUES"
    " ('EL', 'Electric', 'Y'), ('AA', 'Water', 'Y'), ('ZZ', 'Steam', 'N');"
    "INSERT INTO workclass (workclassid, description, active) VALUES"
    " ('PM', 'Inspection', 'Y'), ('CM', 'Repair', 'Y'), ('XX', 'Gone', 'N');"
    "INSERT INTO priority (priorityid, description, active) VALUES ('P1', 'Urgent', 'Y'), ('P9', 'Never', 'N');"
    "INSERT INTO worktype (worktypeid, description, active) VALUES ('RP', 'Repair call', 'Y'), ('XX', 'Gone', 'N');"
    "INSERT INTO classcode (classcodeid, description, active) VALUES ('PUMP', 'Pump', 'Y'), ('XX', 'Gone', 'N');"
    "INSERT INTO manufacturer (manufacturerno, name, active) VALUES ('M1', 'Acme', 'Y'), ('M2', 'Gone', 'N');"
    "INSERT INTO vendor (vendorno, name, active) VALUES ('V1', 'Parts Co', 'Y'), ('V2', 'Gone', 'N');"
    "INSERT INTO department (departmentid, description, active) VALUES"
    " ('OPS', 'Operations', 'Y'), ('ADM', 'Zoning', 'Y'), ('XX', 'Gone', 'N');"
    "INSERT INTO asheclass (asheclass, description, active) VALUES ('R1', 'High risk', 'Y'), ('R9', 'Gone', 'N');"
    "INSERT INTO failurecode (failurecodeid, description, active) VALUES ('F1', 'Worn part', 'Y'), ('F9', 'Gone', 'N');"
    "INSERT INTO building (majorlocid, buildingid, description, active) VALUES"
    " ('MAIN', 'B1', 'Main building', 'Y'), ('MAIN', 'B2', 'Annex', 'Y'), ('MAIN', 'B3', 'Demolished', 'N'),"
    " ('NORTH', 'N1', 'North block', 'Y');"
    "INSERT INTO floor (majorlocid, buildingid, floorid, description, active) VALUES"
    " ('MAIN', 'B1', 'F2', 'Second floor', 'Y'), ('MAIN', 'B1', 'F1', 'First floor', 'Y'),"
    " ('MAIN', 'B1', 'F9', 'Closed floor', 'N'), ('MAIN', 'B2', 'F1', 'Annex ground', 'Y')";

// Rebuilds the same rows before each test, so a test may insert, deactivate or truncate freely.
// The expected rows further down are worked out from kFixture; a changed row there usually changes
// the lists of several cases.
class ComboFillDb : public ::testing::Test {
protected:
    void SetUp() override {
        db().useForOdbc();
        // Runs the whole fixture as one string of statements. The site table is not truncated like
        // the others: it is cut to four sites and upserted, which puts back their descriptions and
        // flags if a test changed them.
        db().exec(QString::fromUtf8(kFixture));
        gFacade = std::make_unique<clsTandrel>();
        // The current site. The fills take no site argument, yet the rows of NORTH must stay out
        // of their lists, and the lookup statement carries this value as @majorlocid.
        gMajorLocID = QStringLiteral("MAIN");
        gMaxRowCount = 100;
        // The prompt service is one shared instance, so a prompt left by an earlier test would
        // break the checks that nothing was recorded.
        PromptService::instance().clear();
    }
    // Only the facade is released here; the site and the row limit keep their values until the
    // next SetUp assigns them again.
    void TearDown() override { gFacade.reset(); }
};

// ---------------------------------------------------------------------------
// The reference-list fill procedures: rows "code;description".

struct ListFillCase {
    std::string name;
    // Takes only the combo. Fills that need a further filter, such as a building or a work group,
    // are wrapped in a lambda that binds it.
    std::function<void(CodeCombo&)> fill;
    QStringList rows;
};
// GoogleTest finds this by argument-dependent lookup and prints the case name in place of a byte
// dump of the struct.
void PrintTo(const ListFillCase& c, std::ostream* os) { *os << c.name; }

class ComboListFill : public ComboFillDb, public ::testing::WithParamInterface<ListFillCase> {};

// Fills a fresh combo once. Row equality checks the filters and the order together: an inactive
// row, a row of another site or a swapped pair each fail it.
TEST_P(ComboListFill, ActiveRowsOfTheSiteInTheListsOrder) {
    const ListFillCase& c = GetParam();
    CodeCombo combo;
    c.fill(combo);
    EXPECT_EQ(rowsOf(combo), c.rows);
    // With no earlier choice to keep, a fill must not pick the first row by itself.
    EXPECT_EQ(combo.listIndex(), -1);
    EXPECT_TRUE(PromptService::instance().recorded().isEmpty()) << promptTitles().join(", ").toStdString();
}

// The order differs from list to list. Utility codes and cost centre groups come by code
// (G1;Support before G2;Clinical), while buildings, cost centres and departments come by
// description (B2;Annex before B1;Main building). The employee case filters three ways: 1043 is in
// HVAC, 1044 is inactive and 2001 belongs to NORTH, which leaves 1045 and 1042, sorted by last
// name. For building B1, floor F9 is inactive and the F1 of B2 is left out.
INSTANTIATE_TEST_SUITE_P(
    Lists, ComboListFill,
    ::testing::Values(
        // By description, not by code.
        ListFillCase{"work_groups", FillWorkgroupCombo, {"HVAC;Heating", "MAINT;Maintenance", "AAA;Zone crew"}},
        ListFillCase{"work_classes", FillWorkClassCombo, {"PM;Inspection", "CM;Repair"}},
        // By code.
        ListFillCase{"utility_codes", FillUtilityCodeCombo, {"AA;Water", "EL;Electric"}},
        ListFillCase{"buildings", FillBuildingCombo, {"B2;Annex", "B1;Main building"}},
        ListFillCase{"cost_centre_groups", FillCostCenterGroupCombo, {"G1;Support", "G2;Clinical"}},
        ListFillCase{"floors_of_a_building", [](CodeCombo& c) { FillFloorCombo(c, QStringLiteral("B1")); },
                     {"F1;First floor", "F2;Second floor"}},
        ListFillCase{"cost_centres", FillCostCenterCombo, {"1300;Boiler Room", "1200;Main Lobby"}},
        ListFillCase{"departments", FillDepartmentCombo, {"OPS;Operations", "ADM;Zoning"}},
        ListFillCase{"employees_of_a_work_group", [](CodeCombo& c) { FillEmployeeCombo(c, QStringLiteral("MAINT")); },
                     {"1045;Abbott, Dee", "1042;Smith, Ann"}}),
    CaseName());

// Follows one choice through two refills: first its row moves down the list, then it drops out.
// The choice has to be kept by code, since the index changes.
TEST_F(ComboFillDb, ARefillKeepsTheChosenWorkGroupWhileItIsActive) {
    CodeCombo combo;
    FillWorkgroupCombo(combo);
    // The lower-case code must find MAINT, and reading the code back gives the spelling of the
    // row, not that of the argument.
    SelectComboByCode(combo, QStringLiteral("maint"));
    // An assertion that stops the test, because the refill checks below mean nothing if no row was
    // chosen.
    ASSERT_EQ(GetComboCode(combo), QStringLiteral("MAINT"));
    EXPECT_EQ(combo.text(), QStringLiteral("Maintenance")) << "the box shows the description";

    // No active value is given, so the column default has to make the row active. The list becomes
    // Electrical, Heating, Maintenance, Zone crew, which moves MAINT from index 1 to 2.
    db().exec(QStringLiteral("INSERT INTO workgroup (workgroupid, description) VALUES ('ELEC', 'Electrical')"));
    FillWorkgroupCombo(combo);
    EXPECT_EQ(GetComboCode(combo), QStringLiteral("MAINT"));
    EXPECT_EQ(combo.listIndex(), 2) << "Electrical now comes first";

    // The chosen row is no longer returned, so the refill must end with no choice and an empty
    // code, not with whichever row now stands at the old index.
    db().exec(QStringLiteral("UPDATE workgroup SET active = 'N' WHERE workgroupid = 'MAINT'"));
    FillWorkgroupCombo(combo);
    EXPECT_EQ(combo.listIndex(), -1);
    EXPECT_EQ(GetComboCode(combo), QString());
}

// ---------------------------------------------------------------------------
// The lookup fillers: rows "description;code", the code the value.

struct LookupCase {
    std::string name;
    std::int32_t type;
    // The text expected in @lookuptype. It is compared exactly, so its case counts: type 4 sends
    // "employee" with a small e.
    QString lookupName;
    // Never empty, since the test reads the first row to check value and text.
    QStringList rows;
};
void PrintTo(const LookupCase& c, std::ostream* os) { *os << c.name; }

class ComboLookupFill : public ComboFillDb, public ::testing::WithParamInterface<LookupCase> {};

TEST_P(ComboLookupFill, RowsOfTheLookupWithTheCodeAsValue) {
    const LookupCase& c = GetParam();
    CodeCombo combo;
    // A stale row, chosen on purpose, shows that the fill clears the old rows and drops the old
    // choice. X is not among the expected codes, so it cannot be found again.
    combo.addItem(QStringLiteral("stale;X"));
    combo.setListIndex(0);
    // Only the fill runs inside the logged step. Comparing against a one-element list also proves
    // that it sends a single statement.
    const QStringList sent = loggedStatements([&] { FillLookupCombo(c.type, combo); });
    EXPECT_EQ(sent, QStringList{QStringLiteral("exec retLookupInfo @lookuptype = '%1', @majorlocid = 'MAIN', "
                                               "@criteria = 'MAIN', @criteria2 = 'WORK_EVENT_FORM', "
                                               "@criteria3 = Null, @limitrowcount = 1")
                                    .arg(c.lookupName)});
    EXPECT_EQ(rowsOf(combo), c.rows);
    EXPECT_EQ(combo.listIndex(), -1) << "nothing is chosen after a fill";
    EXPECT_EQ(combo.columnSeparator(), QStringLiteral(";"));
    // Stops the test before at(0), which must not be called on an empty list.
    ASSERT_FALSE(c.rows.isEmpty());
    combo.setListIndex(0);
    // The last column is the value and the first is the text shown. For "Abbott, Dee;1045" the
    // value is 1045 and the text is "Abbott, Dee"; the comma is not a separator.
    EXPECT_EQ(combo.value(), c.rows.at(0).section(QLatin1Char(';'), -1));
    EXPECT_EQ(combo.text(), c.rows.at(0).section(QLatin1Char(';'), 0, 0)) << "only the description shows";
    EXPECT_TRUE(PromptService::instance().recorded().isEmpty()) << promptTitles().join(", ").toStdString();
}

// These lists come by description even where the fill procedures above go by code: utility codes
// start with Electric here and with AA;Water there. Type 16 lists only NORTH: EAST has
// allowpartorders 0, WEST is inactive, and MAIN, the current site, is absent although active and
// allowed. Type 17 needs just an active site, so it has three rows. The order line states of type
// 18 are not in the fixture and are not alphabetical. In type 20 code F1 appears twice, once for
// each building.
INSTANTIATE_TEST_SUITE_P(
    Types, ComboLookupFill,
    ::testing::Values(
        LookupCase{"t01_minor_locations", 1, "MinorLoc", {"Emergency;ER"}},
        LookupCase{"t02_cost_centres", 2, "CostCenter", {"Boiler Room;1300", "Main Lobby;1200"}},
        LookupCase{"t03_work_groups", 3, "Workgroup", {"Heating;HVAC", "Maintenance;MAINT", "Zone crew;AAA"}},
        LookupCase{"t04_employees", 4, "employee", {"Abbott, Dee;1045", "Okafor, Bea;1043", "Smith, Ann;1042"}},
        LookupCase{"t05_utility_codes", 5, "UtilityCode", {"Electric;EL", "Water;AA"}},
        LookupCase{"t06_work_classes", 6, "WorkClass", {"Inspection;PM", "Repair;CM"}},
        LookupCase{"t07_priorities", 7, "Priority", {"Urgent;P1"}},
        LookupCase{"t08_work_types", 8, "WorkType", {"Repair call;RP"}},
        LookupCase{"t09_class_codes", 9, "ClassCode", {"Pump;PUMP"}},
        LookupCase{"t10_manufacturers", 10, "Manufacturer", {"Acme;M1"}},
        LookupCase{"t11_vendors", 11, "Vendor", {"Parts Co;V1"}},
        LookupCase{"t12_departments", 12, "Department", {"Operations;OPS", "Zoning;ADM"}},
        LookupCase{"t13_risk_classes", 13, "AsheClass", {"High risk;R1"}},
        LookupCase{"t14_cost_centre_groups", 14, "CostCenterGroup", {"Clinical;G2", "Support;G1"}},
        LookupCase{"t15_action_codes", 15, "FailureCode", {"Worn part;F1"}},
        LookupCase{"t16_order_locations", 16, "OrderLocation", {"Northfield Community;NORTH"}},
        LookupCase{"t17_sites", 17, "MajorLocation",
                   {"Eastbrook Clinic;EAST", "Northfield Community;NORTH", "Saint Brigid General;MAIN"}},
        LookupCase{"t18_order_line_states", 18, "PartOrderDetailStatus",
                   {"Open;OP", "Back Ordered;BO", "Shipped;SH", "Received;RC", "Cancelled;CN"}},
        LookupCase{"t19_buildings", 19, "Building", {"Annex;B2", "Main building;B1"}},
        // The form name sent as the second criteria names no building.
        LookupCase{"t20_floors", 20, "Floor", {"Annex ground;F1", "First floor;F1", "Second floor;F2"}}),
    CaseName());

// The code combo has a single column but follows the order of the descriptions (1300 before 1200),
// so a given index means the same record in both combos.
TEST_F(ComboFillDb, APairHasTheSameRowsAndKeepsItsCode) {
    CodeCombo codes;
    CodeCombo descriptions;
    FillIdDescCombos(2, codes, descriptions);
    EXPECT_EQ(rowsOf(codes), QStringList({"1300", "1200"}));
    EXPECT_EQ(rowsOf(descriptions), QStringList({"Boiler Room;1300", "Main Lobby;1200"}));
    EXPECT_EQ(codes.listIndex(), -1);
    EXPECT_EQ(descriptions.listIndex(), -1);

    // The window picks in one combo and sets the other by value.
    descriptions.setListIndex(1);
    // Setting by value finds the row holding 1200. Without this step the code combo would have no
    // choice, and the refill below would keep none.
    codes.setValue(descriptions.value());
    ASSERT_EQ(codes.listIndex(), 1);

    // Adds a row that sorts first, again relying on the default for active. Main Lobby moves from
    // index 1 to 2, so a choice kept by index would now show Boiler Room.
    db().exec(QStringLiteral("INSERT INTO costcenter (majorlocid, costcenterid, description) VALUES"
                             " ('MAIN', '1100', 'Admissions')"));
    FillIdDescCombos(2, codes, descriptions);
    EXPECT_EQ(codes.value(), QStringLiteral("1200"));
    EXPECT_EQ(descriptions.value(), QStringLiteral("1200"));
    EXPECT_EQ(descriptions.listIndex(), 2) << "Admissions now comes first";
    EXPECT_EQ(descriptions.text(), QStringLiteral("Main Lobby"));

    // With the chosen code inactive, both combos must lose their choice together. The remaining
    // codes 1100 and 1300 stand for Admissions and Boiler Room, still in description order.
    db().exec(QStringLiteral("UPDATE costcenter SET active = 'N' WHERE costcenterid = '1200'"));
    FillIdDescCombos(2, codes, descriptions);
    EXPECT_EQ(codes.listIndex(), -1);
    EXPECT_EQ(descriptions.listIndex(), -1);
    EXPECT_EQ(rowsOf(codes), QStringList({"1100", "1300"}));
}

// The refill takes the code to keep from the code combo alone. HVAC is set only in the description
// combo, so it is lost. A caller must therefore set both combos before it refills the pair.
TEST_F(ComboFillDb, OnlyTheCodeCombosChoiceIsKept) {
    CodeCombo codes;
    CodeCombo descriptions;
    FillIdDescCombos(3, codes, descriptions);
    descriptions.setValue(QStringLiteral("HVAC"));
    FillIdDescCombos(3, codes, descriptions);
    EXPECT_EQ(codes.listIndex(), -1);
    EXPECT_EQ(descriptions.listIndex(), -1);
}

TEST_F(ComboFillDb, EmployeePairsShowLastAndFirstName) {
    CodeCombo codes;
    CodeCombo descriptions;
    FillIdDescCombos(4, codes, descriptions);
    // The codes follow the last names Abbott, Okafor, Smith. Employee 1044 is inactive and 2001
    // belongs to NORTH, so neither appears.
    EXPECT_EQ(rowsOf(codes), QStringList({"1045", "1043", "1042"}));
    descriptions.setValue(QStringLiteral("1042"));
    EXPECT_EQ(descriptions.text(), QStringLiteral("Smith, Ann"));
}

TEST_F(ComboFillDb, AnEmptyLookupLeavesThePairEmptyWithoutAMessage) {
    CodeCombo codes;
    CodeCombo descriptions;
    FillIdDescCombos(2, codes, descriptions);
    // A choice is made first, so the refill has a code to look for and must cope with not finding
    // it in an empty result.
    codes.setListIndex(0);
    db().exec(QStringLiteral("TRUNCATE costcenter CASCADE"));
    FillIdDescCombos(2, codes, descriptions);
    EXPECT_EQ(codes.listCount(), 0);
    EXPECT_EQ(descriptions.listCount(), 0);
    EXPECT_EQ(codes.value(), QString());
    EXPECT_EQ(descriptions.value(), QString());
    // An empty result is a normal outcome and raises no prompt, unlike an unknown type, which the
    // next test covers.
    EXPECT_TRUE(PromptService::instance().recorded().isEmpty());
}

// Types 19 and 20 work in the single filler but not in the pair filler; 0 and 21 lie just outside
// the range of the single one. In each case the error must end as a prompt, not as an exception
// reaching the caller.
TEST_F(ComboFillDb, ATypeTheFillerDoesNotKnowIsRefusedByTheDatabase) {
    struct Step {
        const char* what;
        std::function<void(CodeCombo&, CodeCombo&)> fill;
    };
    const Step steps[] = {
        {"building in a pair", [](CodeCombo& a, CodeCombo& b) { FillIdDescCombos(19, a, b); }},
        {"floor in a pair", [](CodeCombo& a, CodeCombo& b) { FillIdDescCombos(20, a, b); }},
        {"type 0", [](CodeCombo& a, CodeCombo&) { FillLookupCombo(0, a); }},
        {"type 21", [](CodeCombo& a, CodeCombo&) { FillLookupCombo(21, a); }},
    };
    for (const Step& step : steps) {
        // Cleared on each pass, as the title check expects exactly one prompt; otherwise the
        // second step would see two.
        PromptService::instance().clear();
        CodeCombo first;
        CodeCombo second;
        // The stale row shows that the combo is emptied even when the statement fails, so old
        // choices do not stay on offer. Only the first combo is checked, because the single fills
        // never touch the second.
        first.addItem(QStringLiteral("stale;X"));
        second.addItem(QStringLiteral("stale;X"));
        EXPECT_NO_THROW(step.fill(first, second)) << step.what;
        EXPECT_EQ(promptTitles(), QStringList{QStringLiteral("Database Message")}) << step.what;
        EXPECT_EQ(first.listCount(), 0) << step.what;
    }
}

} // namespace
