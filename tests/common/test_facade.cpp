// The data-access facade against the real database: the call text of every
// list, how rows become items and keys, the row limit, and the settings.

#include "common/Globals.h"
#include "common/PromptService.h"
#include "common/TandrelError.h"
#include "TestDatabase.h"
#include "TestSupport.h"
#include "common/clsTandrel.h"
#include "common/modOdbc.h"
#include "common/modPaths.h"

#include <QFile>
#include <functional>
#include <gtest/gtest.h>

using namespace tandrel;
using tandrel::test::TestDatabase;

namespace {

QString logPath() { return ProgramFile(QStringLiteral("TR.log")); }

// The statement of a call, as the SQL log received it.
QString loggedStatement(const std::function<void()>& call) {
    QFile::remove(logPath());
    // What the list makes of the rows does not matter here.
    try {
        call();
    } catch (const TandrelError&) {
    }
    QFile file(logPath());
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QString line = QString::fromUtf8(file.readLine());
    // "mm/dd/yyyy hh:mm:ss  text"
    return line.mid(22, line.size() - 22 - 3);
}

class Facade : public ::testing::Test {
protected:
    void SetUp() override {
        TestDatabase::instance().useForOdbc();
        gMajorLocID = QStringLiteral("NORTH");
        gMaxRowCount = 100;
        OdbcConnectionInfo.AppUserID = 7;
        PromptService::instance().clear();
    }
    clsTandrel facade;
};

struct Golden {
    const char* name;
    std::function<void(const clsTandrel&)> call;
    QString text;
};

class CallTexts : public Facade, public ::testing::WithParamInterface<Golden> {};

TEST_P(CallTexts, AsTheScreensSpellThem) {
    const Golden& g = GetParam();
    EXPECT_EQ(loggedStatement([&] { g.call(facade); }), g.text);
}

const QString Y = QStringLiteral("Y");
const QString any = QStringLiteral("%");
const QString none;

INSTANTIATE_TEST_SUITE_P(
    Lists, CallTexts,
    ::testing::Values(
        Golden{"cost_centres", [](const clsTandrel& f) { f.getCostCenterList(any, any, none, Y, false, false); },
               QStringLiteral("exec retCostCenterList @description = '%', @costcenterid = '%', @costcentergroupid = Null, "
                              "@majorlocid = 'NORTH', @active = 'Y', @OrderbyID = 0")},
        Golden{"cost_centres_by_id", [](const clsTandrel& f) { f.getCostCenterList(any, none, none, Y, true, false); },
               QStringLiteral("exec retCostCenterList @description = Null, @costcenterid = '%', @costcentergroupid = Null, "
                              "@majorlocid = 'NORTH', @active = 'Y', @OrderbyID = 1")},
        Golden{"minor_locations", [](const clsTandrel& f) { f.GetMinorLocationList(QStringLiteral("ER"), none, Y, false); },
               QStringLiteral("exec retMinorLoc @MinorLocid ='ER', @description =Null, @majorlocid ='NORTH', @active ='Y'")},
        Golden{"cost_centre_groups", [](const clsTandrel& f) { f.getCostCenterGroupList(QStringLiteral("A1"), none, Y, false); },
               QStringLiteral("exec retcostcentergroup @costcentergroupid ='A1', @description =Null, @active ='Y'")},
        Golden{"class_codes", [](const clsTandrel& f) { f.getClassCodeList(any, none, QStringLiteral("HVAC"), Y, true, false); },
               QStringLiteral("exec retClassCode @classcodeid = '%', @workgroupid = 'HVAC', @description = Null, @active = 'Y', "
                              "@orderbyid = 1")},
        Golden{"risk_groups", [](const clsTandrel& f) { f.getAsheGroupList(any, none, Y, false); },
               QStringLiteral("exec retAsheGroup @ashegroup = '%', @description = Null, @active = 'Y'")},
        Golden{"vendors", [](const clsTandrel& f) { f.getVendorList(any, none, Y, true, false); },
               QStringLiteral("exec retVendor @vendorno = '%', @name =Null, @active ='Y', @OrderByID = 1")},
        Golden{"parts_by_number", [](const clsTandrel& f) { f.getPartsList(QStringLiteral("AB%"), none, false, true); },
               QStringLiteral("exec retPartList @partno = 'AB%', @majorlocid = 'NORTH', @Description = Null, @partnosort = 1")},
        Golden{"parts_by_description", [](const clsTandrel& f) { f.getPartsList(none, QStringLiteral("Belt%"), false, false); },
               QStringLiteral("exec retPartList @partno = Null, @majorlocid = 'NORTH', @Description = 'Belt%', @partnosort = 0")},
        Golden{"manufacturers", [](const clsTandrel& f) { f.getManufacturerList(any, none, Y, false, false); },
               QStringLiteral("exec retManufacturer @manufacturerno = '%', @name =Null, @active ='Y', @OrderByID = 0")},
        Golden{"utility_codes", [](const clsTandrel& f) { f.getUtilityCodeList(any, none, Y, false, true); },
               QStringLiteral("exec retUtilitycode @utilitycodeid ='%', @description =Null, @active ='Y', @orderbyid = 1")},
        Golden{"work_classes", [](const clsTandrel& f) { f.getWorkClassList(any, none, Y, false, false); },
               QStringLiteral("exec retworkclass @workclassid ='%', @description =Null, @active ='Y', @orderbyid = 0")},
        Golden{"action_codes", [](const clsTandrel& f) { f.getFailureCodeList(any, none, Y, false, false); },
               QStringLiteral("exec retfailurecode @failurecodeid ='%', @description =Null, @active ='Y', @orderbyid = 0")},
        Golden{"priorities", [](const clsTandrel& f) { f.getPriorityList(any, none, Y, false, false); },
               QStringLiteral("exec retpriority @priorityid ='%', @description =Null, @active ='Y', @orderbyid = 0")},
        Golden{"risk_classes", [](const clsTandrel& f) { f.getAsheClassList(any, none, QStringLiteral("G1"), Y, false); },
               QStringLiteral("exec retasheclass @asheclass = '%', @ashegroup = 'G1', @description = Null, @active = 'Y'")},
        Golden{"buildings", [](const clsTandrel& f) { f.getBuildingList(any, none, Y, true, false); },
               QStringLiteral("exec retBuildingList @buildingid ='%', @description =Null, @majorlocid ='NORTH', @active ='Y', "
                              "@OrderByID = 1")},
        Golden{"room_types", [](const clsTandrel& f) { f.getRoomTypeList(any, none, false); },
               QStringLiteral("exec retRoomType @roomtypeid ='%', @description =Null")},
        Golden{"departments", [](const clsTandrel& f) { f.getDepartmentList(any, none, Y, false, false); },
               QStringLiteral("exec retDepartment @departmentid ='%', @description =Null, @active ='Y', @OrderByID = 0")},
        Golden{"minor_locations_of_a_site", [](const clsTandrel& f) { f.getMinorLocList(QStringLiteral("MAIN"), Y, false); },
               QStringLiteral("exec retMinorloclist @majorlocid ='MAIN', @active ='Y'")},
        Golden{"work_groups", [](const clsTandrel& f) { f.getWorkgroupList(any, none, Y, false, true); },
               QStringLiteral("exec retWorkGroup @WorkGroupid ='%', @description =Null, @active ='Y', @OrderByID = 1")},
        Golden{"report_categories", [](const clsTandrel& f) { f.getReportCategoryList(false); },
               QStringLiteral("exec retReportCategoryList ")},
        Golden{"major_locations", [](const clsTandrel& f) { f.getMajorLocationList(any, none, Y, false); },
               QStringLiteral("exec retmajorloc @majorlocid ='%', @description = Null, @active = 'Y'")},
        Golden{"parts_ordered", [](const clsTandrel& f) { f.getPartsOrdered(QStringLiteral("AB-100")); },
               QStringLiteral("exec retPartsOrdered @partno = 'AB-100', @majorlocid = 'NORTH'")},
        Golden{"parts_used", [](const clsTandrel& f) { f.getPartsUsed(QStringLiteral("AB-100")); },
               QStringLiteral("exec retPartsUsedListP @partno = 'AB-100', @majorlocid = 'NORTH'")},
        Golden{"rating_values", [](const clsTandrel& f) { f.getAsheValues(false); }, QStringLiteral("exec retashevalues ")},
        Golden{"employees", [](const clsTandrel& f) { f.getEmployeeList(any, QStringLiteral("O'Brien"), none, Y, false); },
               QStringLiteral("exec retEmployeeList @employeeid ='%', @lastname ='O''Brien', @majorlocid = 'NORTH', "
                              "@workgroupid =Null, @active ='Y'")},
        Golden{"rooms", [](const clsTandrel& f) { f.getRoomList(any, none, QStringLiteral("B1"), none, none, Y, false); },
               QStringLiteral("exec retRoomList @roomid ='%', @floorid =Null, @buildingid ='B1', @description =Null, "
                              "@costcenterid =Null, @majorlocid ='NORTH', @active ='Y'")},
        Golden{"floors", [](const clsTandrel& f) { f.getFloorList(any, QStringLiteral("B1"), none, Y, false); },
               QStringLiteral("exec retFloorList @floorid ='%', @buildingid ='B1', @description =Null, @majorlocid ='NORTH', "
                              "@active ='Y'")},
        Golden{"reports", [](const clsTandrel& f) { f.getReportList(QStringLiteral("Category"), QStringLiteral("Work%"), QStringLiteral("FileName"), false); },
               QStringLiteral("exec retReportList @Category = 'Work%', @orderby = 'FileName'")},
        Golden{"pm_instructions", [](const clsTandrel& f) { f.getPMInstructionList(any, QStringLiteral("PUMP"), Y, false); },
               QStringLiteral("exec retPMInstructionList @InstructionNo ='%', @majorlocid = 'NORTH', @active ='Y', "
                              "@ClassCodeID ='PUMP'")},
        Golden{"problem_categories", [](const clsTandrel& f) { f.getProblemCategoryList(false); },
               QStringLiteral("exec retProblemCategoryList")},
        Golden{"solution_categories", [](const clsTandrel& f) { f.getSolutionCategoryList(false); },
               QStringLiteral("exec retSolutionCategoryList")},
        Golden{"work_types", [](const clsTandrel& f) { f.getWorkTypeList(QStringLiteral("PM"), any, any, any, false); },
               QStringLiteral("exec retWorkType @WorkTypeid ='PM', @description ='%', @workcode ='%', @active ='%'")},
        Golden{"service_request_fields", [](const clsTandrel& f) { f.getQRTSettingList(none, false); },
               QStringLiteral("exec retQRTSetting @majorlocid = 'NORTH', @fieldname = Null")},
        Golden{"sort_columns", [](const clsTandrel& f) { f.getSortColumnList(QStringLiteral("WorkRequest"), false); },
               QStringLiteral("exec retSortColumnList @table_name = 'WorkRequest'")},
        Golden{"my_reports", [](const clsTandrel& f) { f.getMyReportsList(false); },
               QStringLiteral("exec retUserReportList @appuserid ='7'")},
        Golden{"shipments_of_an_order", [](const clsTandrel& f) { f.getPartShipListFromOrder(57, false); },
               QStringLiteral("exec retPartShipListFromOrder @majorlocid ='NORTH', @partorderid =57")},
        Golden{"packing_slips_no_shipment", [](const clsTandrel& f) { f.getPackingSlipList(QStringLiteral("AB-100"), 0); },
               QStringLiteral("exec sp_getPackingSlipList @majorlocid ='NORTH', @partshipid =NULL, @partno ='AB-100'")},
        Golden{"packing_slips_of_a_shipment", [](const clsTandrel& f) { f.getPackingSlipList(none, 57); },
               QStringLiteral("exec sp_getPackingSlipList @majorlocid ='NORTH', @partshipid =57, @partno =Null")},
        Golden{"setting_list", [](const clsTandrel& f) { f.getSettingList(QStringLiteral("Option"), any, none, false); },
               QStringLiteral("exec retsettinglist @settingtype ='Option', @settingdesc = '%', @settingvalue = Null")},
        Golden{"setting", [](const clsTandrel& f) { f.GetSetting(QStringLiteral("Reports"), QStringLiteral("Equipment PM's Due"), QStringLiteral("pmsdue.rpt")); },
               QStringLiteral("exec retSetting @settingtype = 'Reports', @settingdesc = 'Equipment PM''s Due', "
                              "@defaultvalue = 'pmsdue.rpt'")},
        Golden{"update_setting", [](const clsTandrel& f) { f.updSetting(QStringLiteral("Equipment Screen"), QStringLiteral("Show PM History"), QStringLiteral("0"), false); },
               QStringLiteral("exec updSetting @settingtype = 'Equipment Screen', @settingdesc = 'Show PM History', "
                              "@settingvalue = '0'")},
        Golden{"part_description", [](const clsTandrel& f) { f.getPartDesc(QStringLiteral("AB-100")); },
               QStringLiteral("exec retpartdesc @partno = 'AB-100', @majorlocid = 'NORTH'")},
        Golden{"employee_name", [](const clsTandrel& f) { f.getEmployeeName(QStringLiteral("E7")); },
               QStringLiteral("exec retEmployeeName @employeeid = 'E7', @majorlocid = 'NORTH'")}),
    tandrel::test::CaseName());

TEST_F(Facade, ReportSearchFieldMustBeAPlainName) {
    for (const QString& field : {QStringLiteral("File Name"), QStringLiteral("x' OR '1"), QStringLiteral("a;b"), QString()}) {
        SCOPED_TRACE(field.toStdString());
        const QString sent = loggedStatement([&] { facade.getReportList(field, QStringLiteral("x"), QStringLiteral("FileName"), true); });
        EXPECT_TRUE(sent.isEmpty()) << sent.toStdString();
    }
    EXPECT_TRUE(PromptService::instance().recorded().isEmpty());
}

// Rows of fixed shape, standing in for the real routines, show how each list
// turns them into items and keys.
class Rows : public Facade {
protected:
    static void define(const QString& sql) { TestDatabase::instance().exec(sql); }
};

TEST_F(Rows, WideListsReadTheirColumnsInTheirOrder) {
    define(QStringLiteral(R"sql(
        DROP FUNCTION IF EXISTS retroomlist;
        CREATE FUNCTION retroomlist(roomid text DEFAULT NULL, floorid text DEFAULT NULL, buildingid text DEFAULT NULL,
                                    description text DEFAULT NULL, costcenterid text DEFAULT NULL, majorlocid text DEFAULT NULL,
                                    active text DEFAULT NULL)
        RETURNS TABLE (c1 text, c2 text, c3 text, c4 text, c5 text, c6 text, c7 text, c8 text, c9 text, c10 text)
        LANGUAGE sql AS $$ VALUES ('101', 'Office', 'B1', 'F1', 'x', 'x', 'x', 'x', 'First floor', 'East wing'),
                                  ('101', 'Office', 'B2', 'F1', 'x', 'x', 'x', 'x', 'First floor', 'West wing') $$;
        DROP FUNCTION IF EXISTS retfloorlist;
        CREATE FUNCTION retfloorlist(floorid text DEFAULT NULL, buildingid text DEFAULT NULL, description text DEFAULT NULL,
                                     majorlocid text DEFAULT NULL, active text DEFAULT NULL)
        RETURNS TABLE (c1 text, c2 text, c3 text, c4 text, c5 text, c6 text, c7 text, c8 text)
        LANGUAGE sql AS $$ VALUES ('F1', 'First', 'B1', 'x', 'x', 'x', 'x', 'East wing'),
                                  ('F1', 'First', 'B2', 'x', 'x', 'x', 'x', 'West wing') $$;
        DROP FUNCTION IF EXISTS retashevalues;
        CREATE FUNCTION retashevalues() RETURNS TABLE (c1 text, c2 text, c3 text)
        LANGUAGE sql AS $$ VALUES ('EQP', '1', 'Low'), ('EQP', '2', 'High') $$;
        DROP FUNCTION IF EXISTS retproblemcategorylist;
        CREATE FUNCTION retproblemcategorylist() RETURNS TABLE (c1 text, c2 text)
        LANGUAGE sql AS $$ VALUES ('3', 'Electrical') $$;
        DROP FUNCTION IF EXISTS retpartsordered;
        CREATE FUNCTION retpartsordered(partno text DEFAULT NULL, majorlocid text DEFAULT NULL)
        RETURNS TABLE (c1 text, c2 text, c3 text, c4 text, c5 text, c6 text)
        LANGUAGE sql AS $$ VALUES ('9', '03/01/2026', 'Acme', 'AC-1', '4', '12.5'), ('10', '03/02/2026', 'Acme', 'AC-1', '1', '') $$;
        DROP FUNCTION IF EXISTS retuserreportlist;
        CREATE FUNCTION retuserreportlist(appuserid text DEFAULT NULL) RETURNS TABLE (c1 text, c2 text, c3 text)
        LANGUAGE sql AS $$ VALUES ('4', 'wo.rpt', 'Work order') $$;
    )sql"));
    const TextCollection rooms = facade.getRoomList({}, {}, {}, {}, {}, {}, true);
    ASSERT_EQ(rooms.Count(), 2);
    EXPECT_EQ(rooms.Item(1), QStringLiteral("101\tOffice\tFirst floor\tEast wing\tB1\tF1"));
    EXPECT_EQ(rooms.Item(QStringLiteral("101\tb2\tf1")), QStringLiteral("101\tOffice\tFirst floor\tWest wing\tB2\tF1"));

    const TextCollection floors = facade.getFloorList({}, {}, {}, {}, true);
    ASSERT_EQ(floors.Count(), 2) << "one floor id in two buildings: two keys";
    EXPECT_EQ(floors.Item(1), QStringLiteral("F1\tFirst\tEast wing\tB1"));
    EXPECT_EQ(floors.Key(2), QStringLiteral("F1|B2"));

    const TextCollection values = facade.getAsheValues(true);
    EXPECT_EQ(values.Key(2), QStringLiteral("EQP.2"));
    EXPECT_EQ(values.Item(2), QStringLiteral("EQP\t2\tHigh"));

    const TextCollection categories = facade.getProblemCategoryList(true);
    EXPECT_EQ(categories.Item(QStringLiteral("3")), QStringLiteral("3;Electrical"));

    const TextCollection ordered = facade.getPartsOrdered(QStringLiteral("AC-1"));
    EXPECT_EQ(ordered.Item(QStringLiteral("9")), QStringLiteral("03/01/2026\tAcme\tAC-1\t4\t$  12.50"));
    EXPECT_EQ(ordered.Item(QStringLiteral("10")), QStringLiteral("03/02/2026\tAcme\tAC-1\t1\t"));

    const TextCollection mine = facade.getMyReportsList(true);
    EXPECT_EQ(mine.Item(1), QStringLiteral("4\two.rpt\tWork order"));
    EXPECT_TRUE(mine.Key(1).isEmpty());
    EXPECT_TRUE(PromptService::instance().recorded().isEmpty());
}

TEST_F(Rows, CodesEqualApartFromCaseEndTheListWithTheDuplicateKeyError) {
    define(QStringLiteral(R"sql(
        DROP FUNCTION IF EXISTS retreportcategorylist;
        CREATE FUNCTION retreportcategorylist() RETURNS TABLE (c1 text, c2 text)
        LANGUAGE sql AS $$ VALUES ('ab', 'First'), ('AB', 'Second') $$;
    )sql"));
    try {
        facade.getReportCategoryList(true);
        FAIL() << "no error";
    } catch (const TandrelError& e) {
        EXPECT_EQ(e.number(), kErrDuplicateKey);
    }
    // The statement was freed: the next call works.
    EXPECT_EQ(facade.GetSetting(QStringLiteral("System"), QStringLiteral("Nothing"), QStringLiteral("x")), QStringLiteral("x"));
}

TEST_F(Rows, TheLastRowOfASettingWins) {
    define(QStringLiteral(R"sql(
        DROP FUNCTION IF EXISTS retsetting;
        CREATE FUNCTION retsetting(settingtype text DEFAULT NULL, settingdesc text DEFAULT NULL, defaultvalue text DEFAULT NULL)
        -- Like the schema's routines, it reads the table with its owner's rights.
        RETURNS TABLE (c1 text) LANGUAGE sql SECURITY DEFINER AS $$
            SELECT v FROM (VALUES (1, 'first'), (2, 'second')) t (n, v) WHERE retsetting.settingtype = 'TwoRows'
            UNION ALL
            SELECT s.settingvalue FROM setting s
             WHERE retsetting.settingtype <> 'TwoRows' AND s.settingtype = retsetting.settingtype::citext
               AND s.settingdesc = retsetting.settingdesc::citext
            ORDER BY 1 $$;
    )sql"));
    EXPECT_EQ(facade.GetSetting(QStringLiteral("TwoRows"), QStringLiteral("B"), QString()), QStringLiteral("second"));
}

struct Limit {
    const char* name;
    short maxRowCount;
    int rows;
    int expected;
};

class RowLimit : public Facade, public ::testing::WithParamInterface<Limit> {
protected:
    static void SetUpTestSuite() {
        TestDatabase::instance().exec(QStringLiteral(R"sql(
            INSERT INTO listcolumn (listname, columnname, caption, sqlexpr, seq)
            SELECT 'L' || n, 'c' || g, 'Column ' || g, 'c' || g, g
              FROM (VALUES (99), (100), (250)) AS l (n), generate_series(1, l.n) g;
        )sql"));
    }
};

TEST_P(RowLimit, StopsAtTheLimitAndReadsEverythingBelowOne) {
    const Limit& l = GetParam();
    gMaxRowCount = l.maxRowCount;
    const TextCollection list = facade.getSortColumnList(QStringLiteral("L%1").arg(l.rows), true);
    EXPECT_EQ(list.Count(), l.expected);
    EXPECT_EQ(list.Item(1), QStringLiteral("c1\tColumn 1"));
    EXPECT_EQ(list.reachedLimit(), l.expected == l.maxRowCount);
    EXPECT_TRUE(list.complete());
}

INSTANTIATE_TEST_SUITE_P(Counts, RowLimit,
                         ::testing::Values(Limit{"default_250", 100, 250, 100}, Limit{"default_100", 100, 100, 100},
                                           Limit{"default_99", 100, 99, 99}, Limit{"one", 1, 250, 1},
                                           Limit{"zero_reads_all", 0, 250, 250}, Limit{"negative_reads_all", -1, 250, 250}),
                         tandrel::test::CaseName());

TEST_F(Facade, SettingsReadTheStoredValueOrTheDefaultTheDatabaseIsGiven) {
    TestDatabase::instance().exec(QStringLiteral(
        "INSERT INTO setting (settingtype, settingdesc, settingvalue) VALUES ('System', 'MaxRowCount', '250')"));
    EXPECT_EQ(facade.GetSetting(QStringLiteral("system"), QStringLiteral("maxrowcount"), QStringLiteral("100")), QStringLiteral("250"));
    EXPECT_EQ(facade.GetSetting(QStringLiteral("System"), QStringLiteral("Absent"), QStringLiteral("100")), QStringLiteral("100"));
    EXPECT_EQ(facade.GetSetting(QStringLiteral("System"), QStringLiteral("Absent"), QString()), QString());

    EXPECT_TRUE(facade.updSetting(QStringLiteral("Equipment Screen"), QStringLiteral("User Defined (1) Label"), QStringLiteral("Asset tag"), true));
    EXPECT_TRUE(facade.updSetting(QStringLiteral("Equipment Screen"), QStringLiteral("User Defined (1) Label"), QStringLiteral("Tag"), true));
    const TextCollection list = facade.getSettingList(QStringLiteral("Equipment%"), QStringLiteral("%"), QString(), true);
    ASSERT_EQ(list.Count(), 1);
    EXPECT_EQ(list.Item(1), QStringLiteral("Equipment Screen\tUser Defined (1) Label"));
    EXPECT_EQ(facade.GetSetting(QStringLiteral("Equipment Screen"), QStringLiteral("User Defined (1) Label"), QString()), QStringLiteral("Tag"));
}

TEST_F(Facade, AFailedListIsEmptyAndSaysSo) {
    TestDatabase::instance().exec(QStringLiteral("DROP FUNCTION IF EXISTS retpartsusedlistp"));
    const TextCollection list = facade.getPartsUsed(QStringLiteral("AB-100"));
    EXPECT_EQ(list.Count(), 0);
    EXPECT_EQ(list.status(), TextCollection::Status::Failed);
    ASSERT_EQ(PromptService::instance().recorded().size(), 1);
    EXPECT_EQ(PromptService::instance().recorded().first().title, QStringLiteral("Database Message"));

    PromptService::instance().clear();
    EXPECT_FALSE(facade.updSetting(QString(), QString(), QString(), false));
    EXPECT_TRUE(PromptService::instance().recorded().isEmpty());
}

struct Money {
    const char* name;
    QString value;
    QString shown;
};

class MoneyFormat : public ::testing::TestWithParam<Money> {};

TEST_P(MoneyFormat, DollarTwoBlanksTwoDecimals) { EXPECT_EQ(MoneyText(GetParam().value), GetParam().shown); }

INSTANTIATE_TEST_SUITE_P(Values, MoneyFormat,
                         ::testing::Values(Money{"fraction", QStringLiteral("12.5"), QStringLiteral("$  12.50")},
                                           Money{"zero", QStringLiteral("0"), QStringLiteral("$  0.00")},
                                           Money{"below_one", QStringLiteral(".5"), QStringLiteral("$  0.50")},
                                           Money{"rounded", QStringLiteral("2.345678"), QStringLiteral("$  2.35")},
                                           Money{"negative", QStringLiteral("-3"), QStringLiteral("-$  3.00")},
                                           Money{"thousands", QStringLiteral("1234.5"), QStringLiteral("$  1234.50")},
                                           Money{"empty", QString(), QString()},
                                           Money{"not_a_number", QStringLiteral("n/a"), QStringLiteral("n/a")}),
                         tandrel::test::CaseName());

} // namespace
