// Part orders, shipments and receipts, the configurable parts list and the
// generic lookup, called with the texts the program sends, through the
// program's statement wrapper, and read by position.

#include "TestDatabase.h"
#include "TestSupport.h"
#include "common/modOdbc.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

using namespace tandrel;
using tandrel::test::CaseName;
using tandrel::test::TestDatabase;

namespace {

TestDatabase& db() { return TestDatabase::instance(); }

// Three sites and a depot that ships to them. Order 41 has a shipped and a
// back-ordered line; order 44 has no line at all. Slips 1042 and 1043 to MAIN
// are each short of one part; slip 1042's other line arrived in full, which
// tells a filter applied to each line from one applied to the slip.
const char* const kFixture = R"sql(
INSERT INTO majorloc (majorlocid, description, active, allowpartorders) VALUES
    ('MAIN', 'Saint Brigid General Hospital', 'Y', 0),
    ('NORTH', 'Northfield Community Hospital', 'Y', 0),
    ('KVPARTS', 'Central Parts Depot', 'Y', 1),
    ('WEST', 'West Clinic', 'Y', 1),
    ('OLD', 'Old Annex', 'N', 1);

INSERT INTO workgroup (workgroupid, description, active) VALUES
    ('HVAC', 'Heating', 'Y'), ('ELEC', 'electrical', 'Y'), ('BIO', 'Biomedical', 'Y'), ('GONE', 'Abolished', 'N');

INSERT INTO manufacturer (manufacturerno, name) VALUES ('7', 'Aerofil');
INSERT INTO vendor (vendorno, name) VALUES ('31', 'Tri-County Supply'), ('32', 'Great Lakes Supply'), ('33', 'Harbor');

INSERT INTO parts (majorlocid, partno, description, qtyonhand, cost, manufacturerno, altpartno1, active) VALUES
    ('MAIN', 'AB-100', 'Air filter 20x20', 12, 7.2, '7', 'AB-100X', 'Y'),
    ('MAIN', 'C7', 'Belt C7', 3, 9.6, NULL, NULL, 'Y'),
    ('MAIN', 'AB-200', 'Air filter 24x24', 0, 8, '7', NULL, 'N'),
    ('NORTH', 'AB-100', 'Air filter (North)', 2, 7.5, '7', NULL, 'Y'),
    ('NORTH', 'C7', 'Belt C7', 1, 9.9, NULL, NULL, 'Y'),
    ('KVPARTS', 'AB-100', 'Air filter 20x20', 240, 6.9, '7', NULL, 'Y'),
    ('KVPARTS', 'AB-100X', 'Air filter 20x20, other make', 30, 6.5, NULL, NULL, 'Y'),
    ('KVPARTS', 'Z-9', 'Air filter 20x20 washable', 5, 21, NULL, 'AB-100', 'Y'),
    ('KVPARTS', 'C7', 'Belt C7', 40, 9.2, NULL, NULL, 'Y');

INSERT INTO partsvendor (majorlocid, partno, vendorno) VALUES
    ('MAIN', 'AB-100', '32'), ('MAIN', 'AB-100', '31'), ('NORTH', 'AB-100', '33');

INSERT INTO partorder (partorderid, majorlocid, orderlocationid, orderdate, estimateddate, orderbylogin,
                       overallstatus, ponumber, shippriority, comments, lastupdatedate, lastupdateuser) VALUES
    (41, 'MAIN', 'KVPARTS', '2024-03-01 09:00', '2024-03-04', 'jmurphy', 'BO', 'PO-1', 'Ground', 'Spring filters',
     '2024-03-04 10:00:00.25', 'jmurphy'),
    (42, 'MAIN', 'WEST', '2024-03-15 08:30', NULL, 'jmurphy', 'OP', NULL, NULL, NULL, '2024-03-15 08:30:00', 'jmurphy'),
    (43, 'NORTH', 'KVPARTS', '2024-03-01 11:00', NULL, 'rpatel', 'OP', NULL, 'Overnight', NULL,
     '2024-03-01 11:00:00', 'rpatel'),
    (44, 'MAIN', 'KVPARTS', '2024-02-10 14:00', NULL, 'tnguyen', 'OP', NULL, NULL, NULL, '2024-02-10 14:00:00', 'tnguyen');

INSERT INTO partorderdetail (partorderid, lineno, majorlocid, partno, workreqno, orderqty, totshipqty, backorderqty,
                             receiveqty, lastreceivedate, lastvendorid, status) VALUES
    (41, 1, 'MAIN', 'AB-100', '55', 4, 4, 0, 3, '2024-03-04', 'KVPARTS', 'SH'),
    (41, 2, 'MAIN', 'C7', NULL, 20, 15, 5, 14, '2024-03-04', 'KVPARTS', 'BO'),
    (42, 1, 'MAIN', 'C7', NULL, 2, 0, 0, 0, NULL, NULL, 'OP'),
    (43, 1, 'NORTH', 'AB-100', NULL, 1, 0, 0, 0, NULL, NULL, 'OP');

INSERT INTO shipmethod (shipmethod, description) VALUES ('UPS', 'UPS ground'), ('Courier', 'Depot van');

INSERT INTO partship (partshipid, majorlocid, orderlocationid, shippeddate, shipmethod, trackingno,
                      lastupdatedate, lastupdateuser) VALUES
    (1042, 'KVPARTS', 'MAIN', '2024-03-02 07:45', 'Courier', NULL, '2024-03-02 07:45:00.5', 'kvship'),
    (1043, 'KVPARTS', 'MAIN', '2024-03-05 15:10', 'UPS', '1Z999', '2024-03-05 15:10:00', 'kvship'),
    (1044, 'KVPARTS', 'NORTH', '2024-03-05 16:00', 'UPS', NULL, '2024-03-05 16:00:00', 'kvship'),
    (1045, 'MAIN', 'NORTH', '2024-03-06 09:00', NULL, NULL, '2024-03-06 09:00:00', 'jmurphy');

INSERT INTO partshipdetail (partshipid, lineno, majorlocid, partno, shippedqty, receivedqty) VALUES
    (1042, 1, 'KVPARTS', 'AB-100', 4, 3),
    (1042, 2, 'KVPARTS', 'C7', 10, 10),
    (1043, 1, 'KVPARTS', 'C7', 5, 4),
    (1044, 1, 'KVPARTS', 'AB-100', 1, 0),
    (1045, 1, 'MAIN', 'C7', 2, 2);

INSERT INTO partreceive (partreceiveid, majorlocid, receivedate, lastupdatedate, lastupdateuser) VALUES
    (77, 'MAIN', '2024-03-04 10:00', '2024-03-04 10:00:00.25', 'jmurphy'),
    (78, 'NORTH', '2024-03-07 12:00', '2024-03-07 12:00:00', 'rpatel');

-- Receipt 77 took in lines of two slips; two of its lines went to the same
-- order line.
INSERT INTO partreceivedetail (partreceiveid, lineno, majorlocid, partshipid, shiplineno, shiplocationid, partno, qty)
VALUES
    (77, 1, 'MAIN', 1042, 1, 'KVPARTS', 'AB-100', 3),
    (77, 2, 'MAIN', 1042, 2, 'KVPARTS', 'C7', 10),
    (77, 3, 'MAIN', 1043, 1, 'KVPARTS', 'C7', 4),
    (78, 1, 'NORTH', 1045, 1, 'MAIN', 'C7', 2);

INSERT INTO partorderreceive (partreceiveid, receivelineno, partorderid, orderlineno, qty) VALUES
    (77, 1, 41, 1, 3), (77, 2, 41, 2, 10), (77, 3, 41, 2, 4);

INSERT INTO employee (majorlocid, employeeid, lastname, firstname, active) VALUES
    ('MAIN', 'E2', 'Murphy', 'Sean', 'Y'), ('MAIN', 'E1', 'delgado', 'Maria', 'Y'),
    ('MAIN', 'E3', 'Ames', 'Old', 'N'), ('NORTH', 'E9', 'Patel', 'Ravi', 'Y');

INSERT INTO building (majorlocid, buildingid, description) VALUES
    ('MAIN', 'TWR', 'Tower'), ('MAIN', 'MOB', 'Office Building'), ('NORTH', 'TWR', 'North Tower');
INSERT INTO floor (majorlocid, buildingid, floorid, description) VALUES
    ('MAIN', 'TWR', '01', 'First Floor'), ('MAIN', 'TWR', '02', 'Second Floor'), ('MAIN', 'MOB', '01', 'Ground Floor'),
    ('NORTH', 'TWR', '01', 'Lobby');

INSERT INTO reportcategory (categoryid, description) VALUES (1, 'Parts');
INSERT INTO report (id, filename, categoryid, description) VALUES
    (1, 'purchaseorder.rpt', 1, 'Purchase Order'), (2, 'shipped part list.rpt', 1, 'Shipped Parts'),
    (3, 'open part orders.rpt', 1, NULL);
INSERT INTO linkedreport (reportid, formname) VALUES (2, 'PARTSHIP');
INSERT INTO userreport (appuserid, reportid) VALUES (7, 1);

INSERT INTO qrtsetting (majorlocid, fieldname, visible, required, userlabel, editable, generallabel) VALUES
    ('MAIN', 'REQPHONE', 1, 1, 'Call-back number', 1, 'Phone'),
    ('MAIN', 'ASSIGNTO', 0, 0, NULL, 1, 'Send To'),
    ('NORTH', 'REQPHONE', 1, 0, NULL, 1, 'Phone');

INSERT INTO setting (settingtype, settingdesc, settingvalue) VALUES ('System', 'MaxRowCount', '100');

-- Runs one statement and undoes it, answering 'accepted' or the SQLSTATE of
-- the refusal.
CREATE FUNCTION t_outcome(stmt text) RETURNS text LANGUAGE plpgsql AS $$
BEGIN
    BEGIN
        EXECUTE stmt;
        RAISE EXCEPTION USING ERRCODE = 'TZ999';
    EXCEPTION
        WHEN SQLSTATE 'TZ999' THEN RETURN 'accepted';
        WHEN OTHERS THEN RETURN SQLSTATE;
    END;
END $$;
)sql";

void loadFixture() {
    static bool loaded = false;
    if (loaded)
        return;
    loaded = true;
    db().exec(QString::fromUtf8(kFixture));
    // A slip asked for by its number alone is listed to its shipper and its
    // ship-to only.
    db().loginWorksAt({QStringLiteral("NORTH")});
}

struct Outcome {
    bool executed = false;
    int nativeError = 0;
    QString errorText;
    QStringList rows;  // each row's cells from result column 1 on, joined by '|' (the
                       // TAB-separated cells of a configurable list's one text)
};

Outcome run(const QString& text) {
    db().useForOdbc();
    Outcome out;
    out.executed = OdbcExecute(OdbcConnectionInfo, text, false);
    out.nativeError = OdbcConnectionInfo.NativeError;
    out.errorText = OdbcConnectionInfo.ErrorText;
    if (out.executed) {
        while (OdbcFetchRow(OdbcConnectionInfo, ResultRow) == kFetchRow) {
            QStringList cells = ResultRow.mid(1);
            if (cells.size() == 1)
                cells = cells.first().split(QLatin1Char('\t'));
            out.rows << cells.join(QLatin1Char('|'));
        }
    }
    OdbcFreeStatement(OdbcConnectionInfo);
    return out;
}

std::string text(const QStringList& rows) {
    return (QString::number(rows.size()) + QStringLiteral(" rows\n") + rows.join(QLatin1Char('\n'))).toStdString();
}

// A call and the rows it must give, in order.
struct CallCase {
    std::string name;
    QString call;
    QStringList rows;
};

void PrintTo(const CallCase& c, std::ostream* os) { *os << c.name; }

class PartOrdersDb : public ::testing::TestWithParam<CallCase> {
protected:
    static void SetUpTestSuite() { loadFixture(); }
};

// ---------------------------------------------------------------------------
// The four lists whose columns the user chooses: the hidden keys first, then
// the chosen columns in the chosen order; one row per record unless a line
// column is chosen or sorted by; the rows of one record always together.

using ChosenColumnLists = PartOrdersDb;

TEST_P(ChosenColumnLists, GiveKeysThenTheChosenColumnsInOrder) {
    const CallCase& c = GetParam();
    const Outcome out = run(c.call);
    ASSERT_TRUE(out.executed) << out.errorText.toStdString();
    EXPECT_EQ(text(out.rows), text(c.rows)) << c.call.toStdString();
}

const QString kOrderDefault =
    QStringLiteral("@select='orderlocationdesc,orderdatestring, orderby, overallstatusdesc, orderfromlocdesc'");

QString orderList(const QString& site, const QString& date, const QString& location, const QString& status,
                  const QString& id, const QString& sort, const QString& select) {
    return QStringLiteral("exec retPartOrderList @majorlocid =%1, @OrderDate =%2, @OrderLocationID =%3, "
                          "@StatusCode =%4, @partorderid =%5, @sortorder=%6, %7")
        .arg(site, date, location, status, id, sort, select);
}

QString shipList(const QString& shipper, const QString& receiver, const QString& part, const QString& description,
                 const QString& date, const QString& id, const QString& openOnly, const QString& sort,
                 const QString& select) {
    return QStringLiteral("exec retPartShipList @majorlocid =%1, @orderlocationid =%2, @partno =%3, @Description =%4, "
                          "@shippeddate =%5, @PartShipID =%6, @ShowNotReceivedOnly =%7, @sortorder=%8, @select=%9")
        .arg(shipper, receiver, part, description, date, id, openOnly, sort, select);
}

QString receiveList(const QString& site, const QString& shipper, const QString& part, const QString& description,
                    const QString& date, const QString& id, const QString& sort, const QString& select) {
    return QStringLiteral("exec retPartReceiveList @majorlocid =%1, @shippinglocationid =%2, @partno =%3, "
                          "@Description =%4, @receivedate =%5, @PartReceiveID =%6, @sortorder=%7, @select=%8")
        .arg(site, shipper, part, description, date, id, sort, select);
}

QString partList(const QString& site, const QString& part, const QString& description, const QString& workgroup,
                 const QString& active, const QString& sort, const QString& select) {
    return QStringLiteral("exec retPartList2 @majorlocid =%1, @partno =%2, @Description =%3, @Workgroupid =%4, "
                          "@Active =%5, @sortorder=%6, @select=%7")
        .arg(site, part, description, workgroup, active, sort, select);
}

const QString N = QStringLiteral("Null");

INSTANTIATE_TEST_SUITE_P(
    PartOrders, ChosenColumnLists,
    ::testing::Values(
        // The screen's default columns hold no line data: one row per order,
        // an order without lines included, ordered by number.
        CallCase{"OrdersDefaultColumnsOneRowPerOrder",
                 orderList(QStringLiteral("'MAIN'"), N, N, N, QStringLiteral("NULL"), N, kOrderDefault),
                 {"41|Central Parts Depot|2024-03-01|jmurphy|Back Ordered|Saint Brigid General Hospital",
                  "42|West Clinic|2024-03-15|jmurphy|Open|Saint Brigid General Hospital",
                  "44|Central Parts Depot|2024-02-10|tnguyen|Open|Saint Brigid General Hospital"}},
        CallCase{"OrdersLineColumnsOneRowPerLineSortedAsChosen",
                 orderList(QStringLiteral("'MAIN'"), N, QStringLiteral("'kvparts'"), N, QStringLiteral("NULL"),
                           QStringLiteral("'orderqty ASC'"), QStringLiteral("@select='orderqty, partno'")),
                 {"41|4|AB-100", "41|20|C7", "44||"}},
        // Sorting by a header column keeps an order's lines together and in
        // their order.
        CallCase{"OrdersSortedByAHeaderColumnKeepTheirLinesTogether",
                 orderList(QStringLiteral("'MAIN'"), N, N, N, QStringLiteral("NULL"),
                           QStringLiteral("'overallstatusdesc DESC'"),
                           QStringLiteral("@select='overallstatusdesc, partno'")),
                 {"42|Open|C7", "44|Open|", "41|Back Ordered|AB-100", "41|Back Ordered|C7"}},
        CallCase{"OrdersSortedByADateFollowTheCalendar",
                 orderList(QStringLiteral("'MAIN'"), N, N, N, QStringLiteral("NULL"),
                           QStringLiteral("'orderdatestring DESC'"), QStringLiteral("@select='orderdatestring'")),
                 {"42|2024-03-15", "41|2024-03-01", "44|2024-02-10"}},
        // A line status keeps the orders that have such a line, or only those
        // lines when lines are shown.
        CallCase{
            "OrdersWithALineOfTheStatus",
            orderList(QStringLiteral("'MAIN'"), N, N, QStringLiteral("'bo'"), QStringLiteral("NULL"), N, kOrderDefault),
            {"41|Central Parts Depot|2024-03-01|jmurphy|Back Ordered|Saint Brigid General Hospital"}},
        CallCase{"OrderLinesOfTheStatus",
                 orderList(QStringLiteral("'MAIN'"), N, N, QStringLiteral("'BO'"), QStringLiteral("NULL"), N,
                           QStringLiteral("@select='partno, statusdesc'")),
                 {"41|C7|Back Ordered"}},
        CallCase{"OrdersOfADay",
                 orderList(QStringLiteral("'MAIN'"), QStringLiteral("'03/15/2024'"), N, N, QStringLiteral("NULL"), N,
                           QStringLiteral("@select='orderlocationid'")),
                 {"42|WEST"}},
        // The refresh of one order after it was added.
        CallCase{"OneOrderByNumber",
                 orderList(QStringLiteral("'MAIN'"), N, N, N, QStringLiteral("42"), N,
                           QStringLiteral("@select='orderlocationid, partno, workreqno'")),
                 {"42|WEST|C7|"}},
        CallCase{"OrdersOfAnotherSite",
                 orderList(QStringLiteral("'NORTH'"), N, N, N, QStringLiteral("NULL"), N,
                           QStringLiteral("@select='orderlocationid, partno'")),
                 {"43|KVPARTS|AB-100"}},

        CallCase{"ShipmentsOfTheShipperToOneSite",
                 shipList(QStringLiteral("'KVPARTS'"), QStringLiteral("'MAIN'"), N, N, N, QStringLiteral("NULL"),
                          QStringLiteral("0"), N,
                          QStringLiteral("'partshipid, orderlocationid, shippeddate, partno, shippedqty'")),
                 {"1042|1042|MAIN|2024-03-02|AB-100|4", "1042|1042|MAIN|2024-03-02|C7|10",
                  "1043|1043|MAIN|2024-03-05|C7|5"}},
        // The packing-slip pick list: the receiver in the other place, any
        // shipper, only lines not received in full.
        CallCase{"SlipsNotYetReceivedAtTheReceiver",
                 shipList(N, QStringLiteral("'MAIN'"), N, N, N, QStringLiteral("NULL"), QStringLiteral("1"), N,
                          QStringLiteral("'partshipid, partno, shippedqty, receivedqty'")),
                 {"1042|1042|AB-100|4|3", "1043|1043|C7|5|4"}},
        // Without line columns the part filter and the not-received filter
        // must hold for one and the same line: slip 1042 has a C7 line, but
        // it arrived in full.
        CallCase{"SlipsWithAnOpenLineOfThePart",
                 shipList(N, QStringLiteral("'MAIN'"), QStringLiteral("'c7'"), N, N, QStringLiteral("NULL"),
                          QStringLiteral("1"), N, QStringLiteral("'partshipid, shippeddate'")),
                 {"1043|1043|2024-03-05"}},
        CallCase{"SlipsWithALineOfThePartWhateverReceived",
                 shipList(N, QStringLiteral("'MAIN'"), QStringLiteral("'C7'"), N, N, QStringLiteral("NULL"),
                          QStringLiteral("0"), N, QStringLiteral("'partshipid, shippeddate'")),
                 {"1042|1042|2024-03-02", "1043|1043|2024-03-05"}},
        CallCase{"ShipmentsOfADaySortedByShipToDescending",
                 shipList(QStringLiteral("'KVPARTS'"), N, N, N, QStringLiteral("'03/05/2024'"), QStringLiteral("NULL"),
                          QStringLiteral("0"), QStringLiteral("'orderlocationid DESC'"),
                          QStringLiteral("'orderlocationid, trackingno'")),
                 {"1044|NORTH|", "1043|MAIN|1Z999"}},
        CallCase{"ShipmentLinesByDescriptionPattern",
                 shipList(QStringLiteral("'KVPARTS'"), N, N, QStringLiteral("'%FILTER%'"), N, QStringLiteral("NULL"),
                          QStringLiteral("0"), N, QStringLiteral("'orderlocationid, description, status'")),
                 {"1042|MAIN|Air filter 20x20|Partly Received", "1044|NORTH|Air filter 20x20|Shipped"}},
        // The append of a new shipment sends no site at all.
        CallCase{"OneShipmentByNumber",
                 shipList(N, N, N, N, N, QStringLiteral("1045"), QStringLiteral("0"), N,
                          QStringLiteral("'majorlocid, orderlocationid, partno, status'")),
                 {"1045|MAIN|NORTH|C7|Received"}},
        CallCase{"NoShipmentByNumberBetweenOtherSites",
                 shipList(N, N, N, N, N, QStringLiteral("1042"), QStringLiteral("0"), N,
                          QStringLiteral("'majorlocid, orderlocationid'")),
                 {}},
        CallCase{"NoShipmentWithoutSiteOrNumber",
                 shipList(N, N, N, N, N, QStringLiteral("NULL"), QStringLiteral("0"), N,
                          QStringLiteral("'majorlocid, orderlocationid'")),
                 {}},

        CallCase{"ReceiptsDefaultColumns",
                 receiveList(QStringLiteral("'MAIN'"), N, N, N, N, QStringLiteral("null"), N,
                             QStringLiteral("'partreceiveid, receivedate, partno, receivedqty'")),
                 {"77|77|2024-03-04|AB-100|3", "77|77|2024-03-04|C7|10", "77|77|2024-03-04|C7|4"}},
        CallCase{"ReceiptLinesSortedByQuantity",
                 receiveList(QStringLiteral("'MAIN'"), N, QStringLiteral("'C%'"), N, N, QStringLiteral("null"),
                             QStringLiteral("'receivedqty DESC'"), QStringLiteral("'partshipid, receivedqty'")),
                 {"77|1042|10", "77|1043|4"}},
        CallCase{"ReceiptsFromAShippingSite",
                 receiveList(QStringLiteral("'NORTH'"), QStringLiteral("'MAIN'"), N, N, N, QStringLiteral("null"), N,
                             QStringLiteral("'receivedate'")),
                 {"78|2024-03-07"}},
        CallCase{"NoReceiptsFromAnotherShippingSite",
                 receiveList(QStringLiteral("'NORTH'"), QStringLiteral("'KVPARTS'"), N, N, N, QStringLiteral("null"), N,
                             QStringLiteral("'receivedate'")),
                 {}},
        CallCase{"OneReceiptByNumberAndDay",
                 receiveList(QStringLiteral("'MAIN'"), N, N, N, QStringLiteral("'03/04/2024'"), QStringLiteral("77"), N,
                             QStringLiteral("'receivedate, majorlocid'")),
                 {"77|2024-03-04|MAIN"}},

        // The part pick list's columns and sort order; the keys are the part
        // number and the site.
        CallCase{"PartsOfASiteForThePickList",
                 partList(QStringLiteral("'KVPARTS'"), QStringLiteral("'ab%'"), N, N, QStringLiteral("'Y'"),
                          QStringLiteral("'partno'"),
                          QStringLiteral("'partno, description, qtyonhand, manufacturerno, active'")),
                 {"AB-100|KVPARTS|AB-100|Air filter 20x20|240|7|Y",
                  "AB-100X|KVPARTS|AB-100X|Air filter 20x20, other make|30||Y"}},
        CallCase{"PartsSortedByQuantityWithJoinedNames",
                 partList(QStringLiteral("'MAIN'"), N, QStringLiteral("'%filter%'"), N, N,
                          QStringLiteral("'qtyonhand DESC'"), QStringLiteral("'mfgname, active, qtyonhand'")),
                 {"AB-100|MAIN|Aerofil|Y|12", "AB-200|MAIN|Aerofil|N|0"}},
        CallCase{"InactivePartsOnly",
                 partList(QStringLiteral("'MAIN'"), N, N, N, QStringLiteral("'n'"), N, QStringLiteral("'description'")),
                 {"AB-200|MAIN|Air filter 24x24"}},
        CallCase{"PartsWithoutASiteAreNone", partList(N, N, N, N, N, N, QStringLiteral("'partno, description'")), {}}),
    CaseName());

// ---------------------------------------------------------------------------
// Column and sort lists come from the user's settings file: anything but the
// catalogue's names and ASC or DESC is refused before a query runs.

struct RefusalCase {
    std::string name;
    QString call;
};

void PrintTo(const RefusalCase& c, std::ostream* os) { *os << c.name; }

class ListRefusals : public ::testing::TestWithParam<RefusalCase> {
protected:
    static void SetUpTestSuite() { loadFixture(); }
};

TEST_P(ListRefusals, AreRefusedAndChangeNothing) {
    const RefusalCase& c = GetParam();
    const QStringList before = db().query(QStringLiteral("SELECT count(*) FROM partorder UNION ALL SELECT count(*) FROM parts"));
    const Outcome out = run(c.call);
    EXPECT_FALSE(out.executed) << text(out.rows);
    EXPECT_EQ(out.nativeError, 50003) << out.errorText.toStdString();
    EXPECT_EQ(db().query(QStringLiteral("SELECT count(*) FROM partorder UNION ALL SELECT count(*) FROM parts")),
              before);
}

INSTANTIATE_TEST_SUITE_P(
    Lists, ListRefusals,
    ::testing::Values(
        RefusalCase{"UnknownColumn",
                    orderList(QStringLiteral("'MAIN'"), N, N, N, QStringLiteral("NULL"), N,
                              QStringLiteral("@select='partno, orderbylogin'"))},
        RefusalCase{"ColumnOfAnotherList",
                    shipList(QStringLiteral("'KVPARTS'"), N, N, N, N, QStringLiteral("NULL"), QStringLiteral("0"), N,
                             QStringLiteral("'partshipid, qtyonhand'"))},
        RefusalCase{"DirectionOtherThanAscOrDesc",
                    receiveList(QStringLiteral("'MAIN'"), N, N, N, N, QStringLiteral("null"),
                                QStringLiteral("'receivedqty DOWN'"), QStringLiteral("'partno'"))},
        RefusalCase{"DirectionWithATrailingClause",
                    partList(QStringLiteral("'MAIN'"), N, N, N, N, QStringLiteral("'partno DESC NULLS FIRST'"),
                             QStringLiteral("'partno'"))},
        RefusalCase{"StatementsAfterAColumn",
                    partList(QStringLiteral("'MAIN'"), N, N, N, N, N,
                             QStringLiteral("'partno FROM parts; DELETE FROM parts; --'"))},
        RefusalCase{"SubqueryAsAColumn",
                    orderList(QStringLiteral("'MAIN'"), N, N, N, QStringLiteral("NULL"), N,
                              QStringLiteral("@select='partno, (SELECT count(*) FROM partorder)'"))},
        RefusalCase{"QuotedIdentifierAsAColumn",
                    orderList(QStringLiteral("'MAIN'"), N, N, N, QStringLiteral("NULL"), N,
                              QStringLiteral("@select='\"partno\"'"))},
        RefusalCase{"StatementsInTheSortOrder",
                    orderList(QStringLiteral("'MAIN'"), N, N, N, QStringLiteral("NULL"),
                              QStringLiteral("'partno; DELETE FROM partorder'"), QStringLiteral("@select='partno'"))},
        RefusalCase{"ExpressionInTheSortOrder",
                    shipList(QStringLiteral("'KVPARTS'"), N, N, N, N, QStringLiteral("NULL"), QStringLiteral("0"),
                             QStringLiteral("'1/0'"), QStringLiteral("'partno'"))},
        RefusalCase{"EmptyItemInTheColumnList",
                    receiveList(QStringLiteral("'MAIN'"), N, N, N, N, QStringLiteral("null"), N,
                                QStringLiteral("'partno,, receivedqty'"))}),
    CaseName());

// ---------------------------------------------------------------------------
// Record readers and the detail lists of the three records, each column in
// the position the program reads it.

using Readers = PartOrdersDb;

TEST_P(Readers, ReturnTheColumnsInOrder) {
    const CallCase& c = GetParam();
    const Outcome out = run(c.call);
    ASSERT_TRUE(out.executed) << out.errorText.toStdString();
    EXPECT_EQ(text(out.rows), text(c.rows)) << c.call.toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Records, Readers,
    ::testing::Values(
        CallCase{"Order",
                 QStringLiteral("exec retPartOrder @partorderid= 41"),
                 {"41|KVPARTS|03/01/2024|03/04/2024|0|BO|2024-03-04 10:00:00.250|jmurphy|Back Ordered|jmurphy|Ground|"
                  "Spring filters|MAIN|PO-1"}},
        CallCase{"OrderNotStored", QStringLiteral("exec retPartOrder @partorderid= NULL"), {}},
        CallCase{"OrderLines",
                 QStringLiteral("exec retPartOrderDetail @partorderid= 41"),
                 {"41|AB-100|Air filter 20x20|55|4|4|0|3|03/04/2024|Shipped|SH|1",
                  "41|C7|Belt C7||20|15|5|14|03/04/2024|Back Ordered|BO|2"}},
        CallCase{"Shipment",
                 QStringLiteral("exec retPartShip @partshipid= 1042"),
                 {"1042|MAIN|03/02/2024|2024-03-02 07:45:00.500|kvship|Courier||KVPARTS"}},
        // Quantity on hand is the shipper's stock.
        CallCase{"ShipmentLines",
                 QStringLiteral("exec sp_PartShip_PartShipDetail @partshipid= 1042"),
                 {"AB-100|Air filter 20x20|240|4|Partly Received|1|3", "C7|Belt C7|40|10|Received|2|10"}},
        CallCase{"Receipt",
                 QStringLiteral("exec retPartReceive @partreceiveid= 77"),
                 {"77|MAIN|03/04/2024|2024-03-04 10:00:00.250|jmurphy"}},
        CallCase{"ReceiptLines",
                 QStringLiteral("exec sp_PartReceive_PartShipDetail @partreceiveid= 77"),
                 {"1042|KVPARTS|AB-100|Air filter 20x20|4|3|1", "1042|KVPARTS|C7|Belt C7|10|10|2",
                  "1043|KVPARTS|C7|Belt C7|5|4|3"}},
        // Two receipt lines went to order line 41/2: one row with their sum.
        CallCase{"ReceiptAllocations",
                 QStringLiteral("exec sp_PartReceive_PartOrderReceive @partreceiveid= 77"),
                 {"41|AB-100|Air filter 20x20|4|3|3|Shipped|1", "41|C7|Belt C7|20|14|14|Back Ordered|2"}},
        // Receipt 78 filled no order of its site.
        CallCase{"ReceiptWithoutAllocations",
                 QStringLiteral("exec sp_PartReceive_PartOrderReceive @partreceiveid= 78"), {}},
        CallCase{"ShipMethods", QStringLiteral("exec sp_cbo_ShipMethod"), {"Courier|Depot van", "UPS|UPS ground"}}),
    CaseName());

// ---------------------------------------------------------------------------
// What a new shipment takes from an order, what a receipt finds to receive,
// and a part's stock across the sites.

using ShipAndReceive = PartOrdersDb;

TEST_P(ShipAndReceive, GiveTheRowsInOrder) {
    const CallCase& c = GetParam();
    const Outcome out = run(c.call);
    ASSERT_TRUE(out.executed) << out.errorText.toStdString();
    EXPECT_EQ(text(out.rows), text(c.rows)) << c.call.toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Stock, ShipAndReceive,
    ::testing::Values(
        // Only what is still to ship, with the supplier's stock.
        CallCase{"OrderLinesLeftToShip",
                 QStringLiteral("exec retPartShipListFromOrder @majorlocid ='KVPARTS', @partorderid =41"),
                 {"C7|Belt C7|40|5|Back Ordered|41|2"}},
        CallCase{"OrderPlacedOnAnotherSupplier",
                 QStringLiteral("exec retPartShipListFromOrder @majorlocid ='KVPARTS', @partorderid =42"), {}},
        CallCase{"OrderShippedByItsOwnOrderer",
                 QStringLiteral("exec retPartShipListFromOrder @majorlocid ='MAIN', @partorderid =41"), {}},
        // A missing packing slip number means every slip sent to the site.
        CallCase{"EveryOpenSlipLineOfTheReceiver",
                 QStringLiteral("exec sp_getPackingSlipList @majorlocid ='MAIN', @partshipid =NULL, @partno =Null"),
                 {"1042|KVPARTS|AB-100|Air filter 20x20|4|1|1", "1043|KVPARTS|C7|Belt C7|5|1|1"}},
        CallCase{"OneSlip",
                 QStringLiteral("exec sp_getPackingSlipList @majorlocid ='MAIN', @partshipid =1043, @partno =Null"),
                 {"1043|KVPARTS|C7|Belt C7|5|1|1"}},
        CallCase{"OpenSlipLinesOfAPart",
                 QStringLiteral("exec sp_getPackingSlipList @majorlocid ='MAIN', @partshipid =NULL, @partno ='ab-100'"),
                 {"1042|KVPARTS|AB-100|Air filter 20x20|4|1|1"}},
        CallCase{"SlipSentToAnotherSite",
                 QStringLiteral("exec sp_getPackingSlipList @majorlocid ='NORTH', @partshipid =1042, @partno =Null"), {}},
        CallCase{"ReceivedSlipHasNothingLeft",
                 QStringLiteral("exec sp_getPackingSlipList @majorlocid ='NORTH', @partshipid =1045, @partno =Null"), {}},
        // The asking site first, then the others.
        CallCase{"StockOfAPartAtEverySite",
                 QStringLiteral("exec retPartLookup   @partno ='AB-100', @showalt =0, @majorlocid ='NORTH'"),
                 {"NORTH|2|7.5000|AB-100|Air filter (North)", "KVPARTS|240|6.9000|AB-100|Air filter 20x20",
                  "MAIN|12|7.2000|AB-100|Air filter 20x20"}},
        // The asking site's alternate number, and a part that names the
        // number as its alternate, follow the number itself.
        CallCase{"StockWithAlternates",
                 QStringLiteral("exec retPartLookup   @partno ='ab-100', @showalt =1, @majorlocid ='MAIN'"),
                 {"MAIN|12|7.2000|AB-100|Air filter 20x20", "KVPARTS|240|6.9000|AB-100|Air filter 20x20",
                  "NORTH|2|7.5000|AB-100|Air filter (North)",
                  "KVPARTS|30|6.5000|AB-100X|Air filter 20x20, other make",
                  "KVPARTS|5|21.0000|Z-9|Air filter 20x20 washable"}},
        // The alternates come from the asking site's record of the part.
        CallCase{"AlternatesOfAnotherSitesRecord",
                 QStringLiteral("exec retPartLookup   @partno ='AB-100', @showalt =1, @majorlocid ='NORTH'"),
                 {"NORTH|2|7.5000|AB-100|Air filter (North)", "KVPARTS|240|6.9000|AB-100|Air filter 20x20",
                  "MAIN|12|7.2000|AB-100|Air filter 20x20", "KVPARTS|5|21.0000|Z-9|Air filter 20x20 washable"}},
        CallCase{"UnknownPart",
                 QStringLiteral("exec retPartLookup   @partno ='NOPE', @showalt =1, @majorlocid ='MAIN'"), {}}),
    CaseName());

// ---------------------------------------------------------------------------
// What the tables refuse: a line that strays from its record's site, a
// receipt of parts that were not shipped to the receiver, more received than
// shipped, and the removal of what the stock history still refers to.

struct RuleCase {
    std::string name;
    const char* statement;
    const char* outcome;
};

void PrintTo(const RuleCase& c, std::ostream* os) { *os << c.name; }

class TableRules : public ::testing::TestWithParam<RuleCase> {
protected:
    static void SetUpTestSuite() { loadFixture(); }
};

TEST_P(TableRules, AcceptOrRefuse) {
    const RuleCase& c = GetParam();
    QString statement = QLatin1String(c.statement);
    statement.replace(QLatin1String("'"), QLatin1String("''"));
    EXPECT_EQ(db().query(QStringLiteral("SELECT t_outcome('") + statement + QStringLiteral("')")),
              QStringList{QLatin1String(c.outcome)})
        << c.statement;
}

INSTANTIATE_TEST_SUITE_P(
    Tables, TableRules,
    ::testing::Values(
        RuleCase{"OrderPlacedOnItsOwnSite",
                 "INSERT INTO partorder (majorlocid, orderlocationid) VALUES ('MAIN', 'main')", "23514"},
        RuleCase{"OrderLineOfAPartTheOrdererDoesNotKeep",
                 "INSERT INTO partorderdetail (partorderid, lineno, majorlocid, partno, orderqty) "
                 "VALUES (42, 2, 'MAIN', 'Z-9', 1)", "23503"},
        RuleCase{"OrderLineOfAnotherSiteThanItsOrder",
                 "INSERT INTO partorderdetail (partorderid, lineno, majorlocid, partno, orderqty) "
                 "VALUES (42, 2, 'NORTH', 'AB-100', 1)", "23503"},
        RuleCase{"OrderLineInAnUnknownStatus",
                 "UPDATE partorderdetail SET status = 'ZZ' WHERE partorderid = 42", "23503"},
        RuleCase{"MoreReceivedThanShipped",
                 "UPDATE partshipdetail SET receivedqty = 5 WHERE partshipid = 1042 AND lineno = 1", "23514"},
        RuleCase{"ReceiptOfASlipSentToAnotherSite",
                 "INSERT INTO partreceivedetail (partreceiveid, lineno, majorlocid, partshipid, shiplineno, "
                 "shiplocationid, partno, qty) VALUES (78, 2, 'NORTH', 1042, 1, 'KVPARTS', 'AB-100', 1)", "23503"},
        RuleCase{"ReceiptNamingAnotherShipper",
                 "INSERT INTO partreceivedetail (partreceiveid, lineno, majorlocid, partshipid, shiplineno, "
                 "shiplocationid, partno, qty) VALUES (77, 4, 'MAIN', 1042, 1, 'WEST', 'AB-100', 1)", "23503"},
        RuleCase{"ReceiptOfAnotherPartThanTheSlipLine",
                 "INSERT INTO partreceivedetail (partreceiveid, lineno, majorlocid, partshipid, shiplineno, "
                 "shiplocationid, partno, qty) VALUES (77, 4, 'MAIN', 1043, 1, 'KVPARTS', 'AB-100', 1)", "23503"},
        RuleCase{"ShippedPartStays", "DELETE FROM parts WHERE majorlocid = 'KVPARTS' AND partno = 'C7'", "23503"},
        RuleCase{"OrderThatReceivedPartsStays", "DELETE FROM partorder WHERE partorderid = 41", "23503"},
        RuleCase{"OrderWithoutReceiptsGoesWithItsLines", "DELETE FROM partorder WHERE partorderid = 42", "accepted"},
        // The new number reaches the slip lines and the receipts of them.
        RuleCase{"RenumberedShipperPartFollowsIntoReceipts",
                 "UPDATE parts SET partno = 'C7-2' WHERE majorlocid = 'KVPARTS' AND partno = 'C7'", "accepted"}),
    CaseName());

// ---------------------------------------------------------------------------
// The generic lookup: code first, then the text shown; inactive rows left
// out; the site's own rows; the row limit from the settings.

struct LookupCase {
    std::string name;
    QString maxRowCount;  // the "System"/"MaxRowCount" setting during the call; empty: no such row
    QString call;
    QStringList rows;
};

void PrintTo(const LookupCase& c, std::ostream* os) { *os << c.name; }

class Lookups : public ::testing::TestWithParam<LookupCase> {
protected:
    static void SetUpTestSuite() { loadFixture(); }
    void TearDown() override { setMaxRowCount(QStringLiteral("100")); }

    static void setMaxRowCount(const QString& value) {
        db().exec(QStringLiteral("DELETE FROM setting WHERE settingtype = 'System' AND settingdesc = 'MaxRowCount'"));
        if (!value.isEmpty())
            db().exec(QStringLiteral("INSERT INTO setting (settingtype, settingdesc, settingvalue) "
                                     "VALUES ('System', 'MaxRowCount', '%1')")
                          .arg(value));
    }
};

TEST_P(Lookups, GiveCodeAndDescriptionRows) {
    const LookupCase& c = GetParam();
    setMaxRowCount(c.maxRowCount);
    const Outcome out = run(c.call);
    ASSERT_TRUE(out.executed) << out.errorText.toStdString();
    EXPECT_EQ(text(out.rows), text(c.rows)) << c.call.toStdString();
}

// The combo fillers' call for a lookup type.
QString lookup(const QString& type, const QString& site, const QString& limit = QStringLiteral("1")) {
    return QStringLiteral("exec retLookupInfo @lookuptype = '%1', @majorlocid = '%2', @criteria = '%2', "
                          "@criteria2 = 'WORK_EVENT_FORM', @criteria3 = Null, @limitrowcount = %3")
        .arg(type, site, limit);
}

const QString kHundred = QStringLiteral("100");

INSTANTIATE_TEST_SUITE_P(
    Types, Lookups,
    ::testing::Values(
        LookupCase{"WorkgroupsByDescriptionIgnoringCase", kHundred, lookup(QStringLiteral("Workgroup"), QStringLiteral("M1")),
                   {"BIO|Biomedical|", "ELEC|electrical|", "HVAC|Heating|"}},
        LookupCase{"RowLimitFromTheSetting", QStringLiteral("2"), lookup(QStringLiteral("Workgroup"), QStringLiteral("M1")),
                   {"BIO|Biomedical|", "ELEC|electrical|"}},
        LookupCase{"NoRowLimitAsked", QStringLiteral("2"),
                   lookup(QStringLiteral("Workgroup"), QStringLiteral("M1"), QStringLiteral("0")),
                   {"BIO|Biomedical|", "ELEC|electrical|", "HVAC|Heating|"}},
        LookupCase{"RowLimitZeroMeansEveryRow", QStringLiteral("0"), lookup(QStringLiteral("Workgroup"), QStringLiteral("M1")),
                   {"BIO|Biomedical|", "ELEC|electrical|", "HVAC|Heating|"}},
        LookupCase{"EmployeesOfTheSiteLastNameThenFirst", QStringLiteral("1"),
                   lookup(QStringLiteral("employee"), QStringLiteral("MAIN"), QStringLiteral("0")),
                   {"E1|delgado|Maria", "E2|Murphy|Sean"}},
        // A site orders from the other active sites that take orders.
        LookupCase{"OrderLocationsOfAHospital", kHundred, lookup(QStringLiteral("OrderLocation"), QStringLiteral("MAIN")),
                   {"KVPARTS|Central Parts Depot|", "WEST|West Clinic|"}},
        LookupCase{"OrderLocationsOfTheDepot", kHundred, lookup(QStringLiteral("OrderLocation"), QStringLiteral("KVPARTS")),
                   {"WEST|West Clinic|"}},
        LookupCase{"MajorLocations", kHundred, lookup(QStringLiteral("MajorLocation"), QStringLiteral("MAIN")),
                   {"KVPARTS|Central Parts Depot|", "NORTH|Northfield Community Hospital|",
                    "MAIN|Saint Brigid General Hospital|", "WEST|West Clinic|"}},
        LookupCase{"StatusesFromNewToDone", kHundred, lookup(QStringLiteral("PartOrderDetailStatus"), QStringLiteral("MAIN")),
                   {"OP|Open|", "BO|Back Ordered|", "SH|Shipped|", "RC|Received|", "CN|Cancelled|"}},
        // The combo fillers' marker names no building.
        LookupCase{"FloorsOfEveryBuildingOfTheSite", kHundred, lookup(QStringLiteral("Floor"), QStringLiteral("MAIN")),
                   {"01|First Floor|TWR", "01|Ground Floor|MOB", "02|Second Floor|TWR"}},
        LookupCase{"FloorsOfOneBuilding", kHundred,
                   QStringLiteral("exec retLookupInfo @lookuptype = 'Floor', @majorlocid = 'MAIN', @criteria = 'MAIN', "
                                  "@criteria2 = 'twr', @criteria3 = Null, @limitrowcount = 1"),
                   {"01|First Floor|TWR", "02|Second Floor|TWR"}},
        LookupCase{"VendorsLinkedToAPartAtTheSite", kHundred,
                   QStringLiteral("exec retLookupInfo @lookuptype = 'partsvendor', @majorlocid = 'MAIN', "
                                  "@criteria = 'ab-100', @criteria2 = Null, @criteria3 = Null, @limitrowcount = 0"),
                   {"32|Great Lakes Supply|", "31|Tri-County Supply|"}},
        LookupCase{"ReportsNotYetLinkedToAScreen", kHundred,
                   QStringLiteral("exec retLookupInfo @lookuptype = 'availablereports', @majorlocid = 'MAIN', "
                                  "@criteria = 'PARTSHIP', @criteria2 = Null, @criteria3 = Null, @limitrowcount = 1"),
                   {"3|open part orders.rpt|open part orders.rpt", "1|Purchase Order|purchaseorder.rpt"}},
        LookupCase{"ReportsNotYetInAUsersList", kHundred,
                   QStringLiteral("exec retLookupInfo @lookuptype = 'availableuserreports', @majorlocid = 'MAIN', "
                                  "@criteria = '7', @criteria2 = Null, @criteria3 = Null, @limitrowcount = 1"),
                   {"3|open part orders.rpt|open part orders.rpt", "2|Shipped Parts|shipped part list.rpt"}},
        LookupCase{"ServiceRequestFieldsForTheDesktop", kHundred,
                   QStringLiteral("exec web_get_qrt_fields @majorlocid = 'MAIN', @windowsinterface = 1"),
                   {"ASSIGNTO|Send To|0|0|1|Send To", "REQPHONE|Call-back number|1|1|1|Phone"}},
        LookupCase{"ServiceRequestFieldsTheFormShows", kHundred,
                   QStringLiteral("exec web_get_qrt_fields @majorlocid = 'MAIN', @windowsinterface = 0"),
                   {"REQPHONE|Call-back number|1|1|1|Phone"}}),
    CaseName());

struct RefusedLookup {
    std::string name;
    QString type;
};

void PrintTo(const RefusedLookup& c, std::ostream* os) { *os << c.name; }

class RefusedLookups : public ::testing::TestWithParam<RefusedLookup> {};

TEST_P(RefusedLookups, NameTheType) {
    const RefusedLookup& c = GetParam();
    const Outcome out = run(lookup(c.type, QStringLiteral("MAIN")));
    EXPECT_FALSE(out.executed) << text(out.rows);
    EXPECT_EQ(out.nativeError, 50002);
    EXPECT_TRUE(out.errorText.contains(QLatin1Char('"') + c.type + QLatin1Char('"'))) << out.errorText.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Types, RefusedLookups,
                         ::testing::Values(RefusedLookup{"Unknown", QStringLiteral("Equipment")},
                                           RefusedLookup{"Empty", QStringLiteral("")}),
                         CaseName());

} // namespace
