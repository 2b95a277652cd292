// The facade's chosen-column lists, detail lists, array getters and work
// operations: their call texts, and what they make of the rows.

#include "common/clsTandrel.h"
#include "common/Globals.h"
#include "common/modOdbc.h"
#include "common/modPaths.h"
#include "common/PromptService.h"
#include "common/TandrelError.h"
#include "SqlLog.h"
#include "TestDatabase.h"
#include "TestSupport.h"

#include <functional>
#include <gtest/gtest.h>
#include <QFile>
#include <QRegularExpression>

using namespace tandrel;
using tandrel::test::TestDatabase;

namespace {

// Every statement of a call, as the SQL log received it (error lines left out).
QStringList loggedStatements(const std::function<void()>& call) {
    return test::LoggedTexts([&] {
               try {
                   call();
               } catch (const TandrelError&) {
               }
           })
        .filter(QRegularExpression(QStringLiteral("^(exec |sp_)")));
}

QString loggedStatement(const std::function<void()>& call) { return loggedStatements(call).value(0); }

class Details : public ::testing::Test {
protected:
    void SetUp() override {
        TestDatabase::instance().useForOdbc();
        gMajorLocID = QStringLiteral("M1");
        gMaxRowCount = 100;
        OdbcConnectionInfo.AppUserID = 7;
        PromptService::instance().clear();
    }
    static void define(const QString& sql) {
        TestDatabase::instance().exec(sql);
        OdbcForgetRoutines();
    }
    clsTandrel facade;
};

struct Golden {
    const char* name;
    std::function<void(clsTandrel&)> call;
    QString text;
};

class DetailCallTexts : public Details, public ::testing::WithParamInterface<Golden> {};

TEST_P(DetailCallTexts, AsTheScreensSpellThem) {
    EXPECT_EQ(loggedStatement([&] { GetParam().call(facade); }), GetParam().text);
}

const QString none;
int count = 0;
double total = 0;

INSTANTIATE_TEST_SUITE_P(
    Calls, DetailCallTexts,
    ::testing::Values(
        Golden{"work_requests",
               [](clsTandrel& f) {
                   f.getWorkRequestList2(none, none, none, none, none, none, true, true, false, false, false,
                                         QStringLiteral("workreqno DESC"), QStringLiteral("workreqno, status"), false,
                                         none, none, none, none);
               },
               QStringLiteral("exec retWorkRequestList @majorlocid ='M1', @WorkGroupId =Null, @assignto =Null, "
                              "@minorlocid =Null, @CostCenterID =Null, @equipmentid = Null, @requestdate =Null, "
                              "@completedatestart =Null, @completedateend =Null, @pm =1, @nonpm =1, @deleted =0, "
                              "@hidden =0, @closed =0, @sortorder='workreqno DESC', @select='workreqno, status', "
                              "@workreqno=Null, @RequestorName=Null")},
        Golden{"events",
               [](clsTandrel& f) {
                   f.getEventList2(QStringLiteral("1001"), none, none, QStringLiteral("I"), QStringLiteral("TECH1"),
                                   false, none, QStringLiteral("workreqno, equipmentid"));
               },
               QStringLiteral("exec retEventList2 @majorlocid ='M1', @status ='I', @lastupdateuser ='TECH1', "
                              "@employeeid =Null, @workreqno ='1001', @completedate = Null, @sortorder=Null, "
                              "@select='workreqno, equipmentid'")},
        Golden{"parts",
               [](clsTandrel& f) {
                   f.getPartList2(none, none, none, QStringLiteral("Y"), false, QStringLiteral("partno"),
                                  QStringLiteral("partno, description, qtyonhand, manufacturerno, active"));
               },
               QStringLiteral(
                   "exec retPartList2 @majorlocid ='M1', @partno =Null, @Description =Null, @Workgroupid =Null, "
                   "@Active ='Y', @sortorder='partno', @select='partno, description, qtyonhand, "
                   "manufacturerno, active'")},
        Golden{"equipment",
               [](clsTandrel& f) {
                   f.getEquipmentList2(QStringLiteral("E%"), none, none, none, QStringLiteral("CC1"), none, none, none,
                                       QStringLiteral("A"), none, none, none, false, QStringLiteral("equipmentid"),
                                       QStringLiteral("equipmentid, description, classcodeid, status"));
               },
               QStringLiteral("exec retEquipmentList2 @majorlocid ='M1', @equipmentid ='E%', @Description =Null, "
                              "@classcodeid = Null, @mfgname = Null, @workgroupid = Null, @model = Null, "
                              "@costcenterid = 'CC1', @serialno = Null, @category = Null, @workclassid = Null, "
                              "@utilitycodeid = Null, @status = 'A', @sortorder='equipmentid', "
                              "@select='equipmentid, description, classcodeid, status'")},
        Golden{
            "cost_centres",
            [](clsTandrel& f) {
                f.getCostCenterList2(none, none, none, QStringLiteral("Y"), false, none,
                                     QStringLiteral("costcenterid, description"));
            },
            QStringLiteral("exec retCostCenterList2   @majorlocid = 'M1', @costcenterid = Null, @description = Null, "
                           "@costcentergroupid = Null, @active = 'Y', @sortorder = Null, "
                           "@select = 'costcenterid, description'")},
        Golden{"class_codes",
               [](clsTandrel& f) {
                   f.getClassCodeList2(none, none, none, QStringLiteral("Y"), false, QStringLiteral("classcodeid ASC"),
                                       QStringLiteral("classcodeid, description"));
               },
               QStringLiteral("exec retClassCodeList   @classcodeid = Null, @description = Null, @workgroupid = Null, "
                              "@active = 'Y', @sortorder = 'classcodeid ASC', @select = 'classcodeid, description'")},
        Golden{
            "part_orders_all",
            [](clsTandrel& f) {
                f.getPartOrderList(QStringLiteral("P1"), QStringLiteral("x"), none, QStringLiteral("55"), none, none,
                                   false, none, QStringLiteral("orderby"), 0);
            },
            QStringLiteral("exec retPartOrderList @majorlocid ='M1', @OrderDate =Null, @OrderLocationID =Null, "
                           "@StatusCode =Null, @partorderid =NULL, @sortorder=Null, @select='orderby', @partno ='P1', "
                           "@description ='x', @workreqno ='55'")},
        Golden{"part_order_one",
               [](clsTandrel& f) {
                   f.getPartOrderList(none, none, none, none, none, none, false, none, QStringLiteral("orderby"), 17);
               },
               QStringLiteral("exec retPartOrderList @majorlocid ='M1', @OrderDate =Null, @OrderLocationID =Null, "
                              "@StatusCode =Null, @partorderid =17, @sortorder=Null, @select='orderby', @partno =Null, "
                              "@description =Null, @workreqno =Null")},
        Golden{"shipments",
               [](clsTandrel& f) {
                   f.getPartShipList(none, none, none, QStringLiteral("WEST"), QStringLiteral("KV"), false, none,
                                     QStringLiteral("partshipid"), true, 0);
               },
               QStringLiteral("exec retPartShipList @majorlocid ='KV', @orderlocationid ='WEST', @partno =Null, "
                              "@Description =Null, @shippeddate =Null, @PartShipID =NULL, @ShowNotReceivedOnly =1, "
                              "@sortorder=Null, @select='partshipid'")},
        Golden{"receipts",
               [](clsTandrel& f) {
                   f.getPartReceiveList(none, none, none, none, false, none, QStringLiteral("partreceiveid"), 0);
               },
               QStringLiteral("exec retPartReceiveList @majorlocid ='M1', @shippinglocationid =Null, @partno =Null, "
                              "@Description =Null, @receivedate =Null, @PartReceiveID =null, @sortorder=Null, "
                              "@select='partreceiveid'")},
        Golden{
            "pms_due",
            [](clsTandrel& f) {
                f.getPMsDue(QStringLiteral("3"), none, true, QStringLiteral("duedate"), QStringLiteral("2007"), false,
                            &count, &total);
            },
            QStringLiteral("exec retPMsDue @majorlocid = 'M1', @workgroupid = Null, @monthindex = '3', @showall = 1, "
                           "@sortorder = 'duedate', @year = '2007'")},
        Golden{"parts_used_of_event", [](clsTandrel& f) { f.getPartsUsedListE(812, &total); },
               QStringLiteral("exec retpartsusedliste @eventid = 812")},
        Golden{"parts_used_of_order", [](clsTandrel& f) { f.getPartsUsedList(QStringLiteral("1001"), &total); },
               QStringLiteral("exec retpartsusedlist @majorlocid = 'M1', @workreqno = '1001'")},
        Golden{"parts_of_history", [](clsTandrel& f) { f.getPartsUsedListH(33, false); },
               QStringLiteral("exec retPartsUsedListH @workhistoryid = 33")},
        Golden{"class_code_files", [](clsTandrel& f) { f.getClassCodeFileList(QStringLiteral("C1"), none, false); },
               QStringLiteral("exec retClassCodeFileList   @classcodeid ='C1', @filename =Null")},
        Golden{"part_lookup", [](clsTandrel& f) { f.getPartsLookupList(QStringLiteral("AB-100"), true, false); },
               QStringLiteral("exec retPartLookup   @partno ='AB-100', @showalt =1, @majorlocid ='M1'")},
        Golden{"time_sheets", [](clsTandrel& f) { f.getTimeSheetList(QStringLiteral("03/15/2007"), false); },
               QStringLiteral("exec retTimeSheetList @majorlocid = 'M1', @workdate = '03/15/2007'")},
        Golden{"hours", [](clsTandrel& f) { f.getHoursList(QStringLiteral("03/15/2007"), false); },
               QStringLiteral("exec retCostCenterHoursList @majorlocid = 'M1', @workdate = '03/15/2007'")},
        Golden{"linked_reports", [](clsTandrel& f) { f.getLinkedReportList(QStringLiteral("PARTS"), false); },
               QStringLiteral("exec retLinkedReport @linkedreportid = NULL, @formname ='PARTS'")},
        Golden{"lookup",
               [](clsTandrel& f) {
                   clsTandrel::TextArray rows;
                   f.getLookupInfo(rows, QStringLiteral("Workgroup"), QStringLiteral("M1"),
                                   QStringLiteral("WORK_EVENT_FORM"), none, false, false);
               },
               QStringLiteral("exec retLookupInfo @lookuptype = 'Workgroup', @majorlocid = 'M1', @criteria = 'M1', "
                              "@criteria2 = 'WORK_EVENT_FORM', @criteria3 = Null, @limitrowcount = 0")},
        Golden{"history_one_filter",
               [](clsTandrel& f) {
                   f.GetHistoryList(none, none, none, none, QStringLiteral("E1"), QStringLiteral("  "), false);
               },
               QStringLiteral("exec retWorkRequestHistory @EquipmentID='E1', @majorlocid = 'M1'")},
        Golden{"full_history_dates",
               [](clsTandrel& f) {
                   QString header;
                   f.GetFullHistory(QStringLiteral("01/01/2007"), QStringLiteral("01/31/2007"), none, none, none, none,
                                    header, false);
               },
               QStringLiteral(
                   "exec retFullWorkOrderHistory @startdate='01/01/2007', @enddate='01/31/2007', @majorlocid = 'M1'")},
        Golden{"qrt_fields", [](clsTandrel& f) { f.getQRTFields(false); },
               QStringLiteral("exec web_get_qrt_fields @majorlocid = 'M1', @windowsinterface = 1")},
        Golden{"ship_methods",
               [](clsTandrel& f) {
                   clsTandrel::TextArray rows;
                   f.getShipMethods(rows);
               },
               QStringLiteral("exec sp_cbo_ShipMethod")},
        Golden{"recall", [](clsTandrel& f) { f.RecallEventData(QStringLiteral("812")); },
               QStringLiteral("exec updEventRecall '812'")},
        Golden{"recall_all", [](clsTandrel& f) { f.RecallAllEventData(); }, QStringLiteral("exec updEventRecall NULL")},
        Golden{"parts_use_no_event",
               [](clsTandrel& f) {
                   f.PartsUse(QStringLiteral("AB-100"), QStringLiteral("1001"), QStringLiteral("03/15/2007"), 3,
                              QStringLiteral("E7"), 0);
               },
               QStringLiteral("exec addpartsused @partno ='AB-100', @dateused ='03/15/2007', @workreqno ='1001', "
                              "@eventid =NULL, @majorlocid ='M1', @qty =3, @employeeid ='E7'")},
        Golden{"parts_use_event",
               [](clsTandrel& f) {
                   f.PartsUse(QStringLiteral("AB-100"), QStringLiteral("1001"), QStringLiteral("03/15/2007"), 3,
                              QStringLiteral("E7"), 4711);
               },
               QStringLiteral("exec addpartsused @partno ='AB-100', @dateused ='03/15/2007', @workreqno ='1001', "
                              "@eventid =4711, @majorlocid ='M1', @qty =3, @employeeid ='E7'")},
        Golden{"parts_use_delete", [](clsTandrel& f) { f.PartsUseDelete(QStringLiteral("42")); },
               QStringLiteral("exec delpartsused @partsusedid =42")},
        Golden{"schedules", [](clsTandrel& f) { f.UpdateSched(false); },
               QStringLiteral("exec sp_buildallpmsched @majorlocid = 'M1'")},
        Golden{"valid_work_order",
               [](clsTandrel& f) { f.IsWorkReqNoValid(QStringLiteral("1001"), QStringLiteral("O")); },
               QStringLiteral("exec sp_IsWorkReqNoValid @workreqno = '1001', @status = 'O', @majorlocid = 'M1'")},
        Golden{"take_ownership", [](clsTandrel& f) { f.TakeOwnership(812, false); },
               QStringLiteral("exec sp_takeownership @eventid =812")},
        Golden{
            "generate_pm_work_orders",
            [](clsTandrel& f) { f.GenerateAllPMWorkOrders(QStringLiteral("03/01/2007"), true); },
            QStringLiteral("sp_GenerateAllPMWorkOrders   @majorlocid='M1',  @entrydate='03/01/2007',  @nextmonth=1")}),
    tandrel::test::CaseName());

TEST_F(Details, TheNewWorkOrderCountIsNeverLogged) {
    EXPECT_TRUE(loggedStatements([&] { facade.CheckForNewWorkOrders(QStringLiteral("[O,R]"), false); }).isEmpty());
}

TEST_F(Details, CloseAllSendsTheCapitalProjectsSetting) {
    TestDatabase::instance().exec(QStringLiteral(
        "INSERT INTO setting (settingtype, settingdesc, settingvalue) VALUES ('TR', 'Capital Projects Link', '1') "
        "ON CONFLICT (settingtype, settingdesc) DO UPDATE SET settingvalue = '1'"));
    const QStringList sent = loggedStatements([&] { facade.CloseEvents(QStringLiteral("CLERK1")); });
    ASSERT_EQ(sent.size(), 2);
    EXPECT_EQ(sent[1], QStringLiteral("exec sp_closeeventall @majorlocid = 'M1', @lastupdateuser = 'CLERK1', "
                                      "@capitalprojectslink = '1'"));
}

TEST_F(Details, IdsThatCouldBeAnythingAreNeverSent) {
    EXPECT_TRUE(loggedStatements([&] { EXPECT_FALSE(facade.RecallEventData(QStringLiteral("  "))); }).isEmpty());
    EXPECT_TRUE(
        loggedStatements([&] { EXPECT_FALSE(facade.PartsUseDelete(QStringLiteral("1; DROP TABLE x"))); }).isEmpty());
}

TEST_F(Details, PMsDueReorderTheirColumnsAndAddUpTheTime) {
    define(QStringLiteral(R"sql(
        DROP ROUTINE IF EXISTS retpmsdue;
        CREATE FUNCTION retpmsdue(majorlocid text DEFAULT NULL, workgroupid text DEFAULT NULL, monthindex text DEFAULT NULL,
                                  showall text DEFAULT NULL, sortorder text DEFAULT NULL, year text DEFAULT NULL)
        RETURNS TABLE (c1 text, c2 text, c3 text, c4 text, c5 text, c6 text, c7 text, c8 text, c9 text, c10 text, c11 text)
        LANGUAGE sql AS $$ VALUES ('A', 'B', 'C', 'D', 'E', 'F', '1.5', 'H', 'I', 'J', 'K'),
                                  ('A', 'B', 'C', 'D', 'E', 'G', '2', 'H', 'I', 'J', 'K') $$;
    )sql"));
    int pms = -1;
    double time = -1;
    const TextCollection due =
        facade.getPMsDue(QStringLiteral("3"), {}, false, {}, QStringLiteral("2007"), true, &pms, &time);
    ASSERT_EQ(due.Count(), 2);
    EXPECT_EQ(due.Item(1), QStringLiteral("A\tB\tC\tD\tF\tE\t1.5\tI\tJ\tK\tH"));
    EXPECT_EQ(due.Key(1), QStringLiteral("A|D|F"));
    EXPECT_EQ(pms, 2);
    EXPECT_DOUBLE_EQ(time, 3.5);

    define(QStringLiteral("DROP ROUTINE IF EXISTS retpmsdue"));
    const TextCollection failed =
        facade.getPMsDue(QStringLiteral("3"), {}, false, {}, QStringLiteral("2007"), false, &pms, &time);
    EXPECT_EQ(failed.Count(), 0);
    EXPECT_EQ(pms, 0);
    EXPECT_EQ(time, 0);
}

TEST_F(Details, PartsUsedRoundQuantitiesAndFormatPrices) {
    define(QStringLiteral(R"sql(
        DROP ROUTINE IF EXISTS retpartsusedlist;
        CREATE FUNCTION retpartsusedlist(majorlocid text DEFAULT NULL, workreqno text DEFAULT NULL)
        RETURNS TABLE (c1 text, c2 text, c3 text, c4 text, c5 text, c6 text)
        LANGUAGE sql AS $$ VALUES ('1', 'AB-100', 'Belt', '2.5', '12.5', '25'),
                                  ('2', 'AB-200', 'Fuse', '3.5', '0.333', '1.1667') $$;
        DROP ROUTINE IF EXISTS retpartsusedlisth;
        CREATE FUNCTION retpartsusedlisth(workhistoryid text DEFAULT NULL)
        RETURNS TABLE (c1 text, c2 text, c3 text, c4 text, c5 text, c6 text)
        LANGUAGE sql AS $$ VALUES ('1', 'AB-100', 'Belt', '2.5', '12.5', '25') $$;
    )sql"));
    double cost = -1;
    const TextCollection used = facade.getPartsUsedList(QStringLiteral("1001"), &cost);
    ASSERT_EQ(used.Count(), 2);
    EXPECT_EQ(used.Item(QStringLiteral("1")), QStringLiteral("1\tAB-100\tBelt\t2\t12.50\t25.00"));
    EXPECT_EQ(used.Item(QStringLiteral("2")), QStringLiteral("2\tAB-200\tFuse\t4\t0.33\t1.17"));
    EXPECT_NEAR(cost, 26.1667, 1e-9);
    EXPECT_EQ(facade.getPartsUsedListH(1, true).Item(1), QStringLiteral("1\tAB-100\tBelt\t2\t12.5\t25"));
}

TEST_F(Details, ArraysAreColumnsByRowsAndEmptyWithoutRows) {
    define(QStringLiteral(R"sql(
        DROP ROUTINE IF EXISTS retlookupinfo;
        CREATE FUNCTION retlookupinfo(lookuptype text DEFAULT NULL, majorlocid text DEFAULT NULL, criteria text DEFAULT NULL,
                                      criteria2 text DEFAULT NULL, criteria3 text DEFAULT NULL, limitrowcount text DEFAULT NULL)
        RETURNS TABLE (c1 text, c2 text) LANGUAGE sql AS $$
            SELECT * FROM (VALUES ('HVAC', 'Heating'), ('ELEC', 'Electrical'), ('PLMB', 'Plumbing')) v
             WHERE lookuptype = 'Workgroup' $$;
    )sql"));
    clsTandrel::TextArray rows;
    ASSERT_TRUE(facade.getLookupInfo(rows, QStringLiteral("Workgroup"), {}, {}, {}, true, true));
    ASSERT_EQ(rows.size(), 2);
    ASSERT_EQ(rows[0].size(), 3);
    EXPECT_EQ(rows[1][2], QStringLiteral("Plumbing"));

    ASSERT_TRUE(facade.getLookupInfo(rows, QStringLiteral("Nothing"), {}, {}, {}, true, true));
    EXPECT_TRUE(rows.isEmpty()) << "no rows replace the caller's array with an empty one";

    rows = {{QStringLiteral("kept")}};
    define(QStringLiteral("DROP ROUTINE IF EXISTS retlookupinfo"));
    EXPECT_FALSE(facade.getLookupInfo(rows, QStringLiteral("Workgroup"), {}, {}, {}, false, true));
    EXPECT_EQ(rows.value(0).value(0), QStringLiteral("kept")) << "a failure leaves the caller's array";
}

TEST_F(Details, FullHistoryRunsOnceAndNamesItsColumns) {
    define(QStringLiteral(R"sql(
        CREATE TABLE IF NOT EXISTS t_history_runs (n integer);
        DROP ROUTINE IF EXISTS retfullworkorderhistory;
        CREATE FUNCTION retfullworkorderhistory(startdate text DEFAULT NULL, enddate text DEFAULT NULL,
                                                employeeid text DEFAULT NULL, costcenterid text DEFAULT NULL,
                                                equipmentid text DEFAULT NULL, workreqno text DEFAULT NULL,
                                                majorlocid text DEFAULT NULL)
        RETURNS TABLE ("Work Order" text, "Problem" text) LANGUAGE plpgsql AS $$
        BEGIN
            INSERT INTO t_history_runs VALUES (1);
            RETURN QUERY VALUES ('1001', E'Leak\tunder sink');
        END $$;
    )sql"));
    QString header;
    const clsTandrel::TextArray rows = facade.GetFullHistory({}, {}, {}, {}, {}, QStringLiteral("1001"), header, true);
    EXPECT_EQ(header, QStringLiteral("Work Order|Problem"));
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[1][0], QStringLiteral("Leak under sink"));
    EXPECT_EQ(TestDatabase::instance().query(QStringLiteral("SELECT count(*) FROM t_history_runs")).value(0),
              QStringLiteral("1"));
}

TEST_F(Details, NewWorkOrdersAreAnnouncedWhenTheCountRises) {
    define(QStringLiteral(R"sql(
        CREATE TABLE IF NOT EXISTS t_open_count (n integer);
        DROP ROUTINE IF EXISTS sp_workorders_count;
        CREATE FUNCTION sp_workorders_count(majorlocid text DEFAULT NULL, status text DEFAULT NULL)
        RETURNS TABLE (r_count integer) LANGUAGE plpgsql AS $$
        BEGIN
            IF (SELECT n FROM t_open_count) < 0 THEN RAISE EXCEPTION 'count failed'; END IF;
            RETURN QUERY SELECT n FROM t_open_count;
        END $$;
    )sql"));
    // Each step: the open count the database reports (negative: the query
    // fails), and whether the check announces new work orders.
    const std::pair<int, bool> steps[] = {
        {12, false}, // the first check has nothing to compare with
        {13, true},  {13, false}, {11, false}, {12, true}, {0, false}, {1, true}, // a rise from none is news too
        {-1, false}, {5, false}, // after a failed check the next one only learns the count
        {6, true},
    };
    for (const auto& [openCount, announced] : steps) {
        SCOPED_TRACE(openCount);
        TestDatabase::instance().exec(
            QStringLiteral("DELETE FROM t_open_count; INSERT INTO t_open_count VALUES (%1)").arg(openCount));
        EXPECT_EQ(facade.CheckForNewWorkOrders(QStringLiteral("[O,R]"), false), announced);
    }
}

TEST_F(Details, BulkOperationsReportWhatReallyHappened) {
    define(QStringLiteral(R"sql(
        DROP ROUTINE IF EXISTS sp_closeeventall;
        CREATE PROCEDURE sp_closeeventall(majorlocid text DEFAULT NULL, lastupdateuser text DEFAULT NULL,
                                          capitalprojectslink text DEFAULT NULL)
        LANGUAGE plpgsql AS $$ BEGIN RAISE EXCEPTION 'nothing to close'; END $$;
        DROP ROUTINE IF EXISTS sp_generateallpmworkorders;
        CREATE PROCEDURE sp_generateallpmworkorders(majorlocid text DEFAULT NULL, entrydate text DEFAULT NULL,
                                                    nextmonth text DEFAULT NULL)
        LANGUAGE plpgsql AS $$ BEGIN NULL; END $$;
    )sql"));
    EXPECT_FALSE(facade.CloseEvents(QStringLiteral("CLERK1")));
    EXPECT_TRUE(facade.GenerateAllPMWorkOrders(QStringLiteral("03/01/2007"), false));
}

} // namespace
