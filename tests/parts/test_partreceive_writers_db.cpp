// The receipt record and its writer against the real database: receipt
// texts as the database books or refuses them, each refusal leaving the
// tables as they were; a failure at the last record; stock the table cannot
// hold; a caller without the receipt window or the site; receipts of one
// slip that wait for each other and never book more than it holds, from two
// and from eight connections; two slips received at once for one order
// line; the invariants after a day of orders, shipments and receipts; the
// record's call texts; and an add whose reply does not come back whole.

#include "PartFlow.h"
#include "TestSupport.h"

#include "parts/clsPartOrder.h"
#include "parts/clsPartReceive.h"
#include "parts/clsPartShip.h"
#include "parts/modDetailList.h"

#include <gtest/gtest.h>
#include <memory>
#include <ostream>
#include <QDate>
#include <string>
#include <vector>

using namespace tandrel;
using namespace tandrel::test::partflow;
using tandrel::test::CaseName;

namespace {

// A slip of DEPOT's, booked as the shipment screen books one; its number.
int shipFromDepot(const QList<QStringList>& records, const QString& shipTo = QStringLiteral("SOUTH")) {
    const QString site = gMajorLocID;
    gMajorLocID = QStringLiteral("DEPOT");
    clsPartShip slip;
    slip.OrderLocationID = shipTo;
    slip.ShipDetailsString(shipLines(records));
    EXPECT_TRUE(slip.Add(true)) << test::ShownMessages();
    gMajorLocID = site;
    return slip.PartShipID;
}

// An order of SOUTH's on DEPOT; its number.
int orderFromDepot(const QList<QStringList>& records) {
    clsPartOrder order;
    order.OrderLocationID = QStringLiteral("DEPOT");
    order.OrderDetailsString(orderLines(records));
    EXPECT_TRUE(order.Add(true)) << test::ShownMessages();
    return order.PartOrderID;
}

// A slip's lines as stored: line, part, shipped, received.
QStringList slipLines(int id) {
    return db().query(QStringLiteral("SELECT lineno, partno, shippedqty, receivedqty FROM partshipdetail "
                                     "WHERE partshipid = %1 ORDER BY lineno")
                          .arg(id));
}

// The statement a second session receives with.
QString receiveCall(const char* site, int slip, const char* part, int qty) {
    return QStringLiteral("SELECT r_partreceiveid FROM sp_receiveparts(receivinglocationid => '%1', "
                          "receivedetails => '<rec><id>%2</id><locid>DEPOT</locid><partno>%3</partno>"
                          "<qty>%4</qty></rec>')")
        .arg(QLatin1String(site))
        .arg(slip)
        .arg(QLatin1String(part))
        .arg(qty);
}

// Every test receives at SOUTH; DX-1 is a part SOUTH does not keep.
class PartReceiveWritersDb : public PartFlowDb {
protected:
    static void SetUpTestSuite() {
        PartFlowDb::SetUpTestSuite();
        static bool kept = false;
        if (!std::exchange(kept, true))
            keep("DEPOT", "DX-1", 10);
    }
};

// ---------------------------------------------------------------------------
// Receipt texts, over a fresh slip S of DEPOT to SOUTH: P-1 x 5, P-2 x 3,
// P-1 x 2, DX-1 x 1.

struct TextCase {
    std::string name;
    // The records; "S" stands for the slip's number, "E" for a slip of
    // DEPOT's to EAST.
    QList<QStringList> records;
    // The slip's lines afterwards (line|part|shipped|received); none for a
    // refusal.
    QStringList stored;
    int native;
    const char* mentions;
    // Receives 3 of P-2 first.
    bool receivedBefore = false;
};
void PrintTo(const TextCase& c, std::ostream* os) { *os << c.name; }

class ReceiptTexts : public PartReceiveWritersDb, public ::testing::WithParamInterface<TextCase> {};

TEST_P(ReceiptTexts, AreBookedWholeOrRefusedWhole) {
    const TextCase& c = GetParam();
    const int slip = shipFromDepot({{"P-1", "5"}, {"P-2", "3"}, {"P-1", "2"}, {"DX-1", "1"}});
    const int east = shipFromDepot({{"P-1", "1"}}, QStringLiteral("EAST"));
    if (c.receivedBefore) {
        clsPartReceive first;
        first.ReceiveDetailsString(receiptLines({{QString::number(slip), "DEPOT", "P-2", "3"}}));
        ASSERT_TRUE(first.Add(true)) << test::ShownMessages();
    }
    QList<QStringList> records = c.records;
    for (QStringList& record : records)
        record[0] = record[0] == "S" ? QString::number(slip) : record[0] == "E" ? QString::number(east) : record[0];
    const int south = stock("SOUTH", "P-1") + stock("SOUTH", "P-2");
    const QString before = tables(kFlowTables);

    clsPartReceive receipt;
    receipt.ReceiveDetailsString(receiptLines(records));
    const bool added = receipt.Add(true);
    if (c.native == 0) {
        ASSERT_TRUE(added) << test::ShownMessages();
        EXPECT_EQ(slipLines(slip), c.stored);
        int received = 0;
        for (const QString& line : slipLines(slip))
            received += line.section(QLatin1Char('|'), 3, 3).toInt();
        EXPECT_EQ(stock("SOUTH", "P-1") + stock("SOUTH", "P-2"), south + received - (c.receivedBefore ? 3 : 0));
        EXPECT_EQ(one(QStringLiteral("SELECT sum(qty) FROM partreceivedetail WHERE partreceiveid = %1")
                          .arg(receipt.PartReceiveID))
                      .toInt(),
                  received - (c.receivedBefore ? 3 : 0));
        return;
    }
    EXPECT_FALSE(added);
    EXPECT_EQ(receipt.PartReceiveID, 0);
    EXPECT_TRUE(shownAs(c.native)) << test::ShownMessages();
    const QString said = QString(QLatin1String(c.mentions)).replace(QLatin1String("{S}"), QString::number(slip));
    EXPECT_TRUE(lastShown().contains(said)) << lastShown().toStdString() << "\nnot: " << said.toStdString();
    EXPECT_EQ(tables(kFlowTables), before);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, ReceiptTexts,
    ::testing::Values(
        TextCase{
            "one_part", {{"S", "DEPOT", "P-2", "3"}}, {"1|P-1|5|0", "2|P-2|3|3", "3|P-1|2|0", "4|DX-1|1|0"}, 0, ""},
        TextCase{"a_part_on_two_lines_spread_in_line_order",
                 {{"S", "DEPOT", "p-1", " 6 "}},
                 {"1|P-1|5|5", "2|P-2|3|0", "3|P-1|2|1", "4|DX-1|1|0"},
                 0,
                 ""},
        TextCase{"a_record_twice_within_what_is_open",
                 {{"S", "DEPOT", "P-1", "3"}, {"S", "DEPOT", "P-1", "3"}},
                 {"1|P-1|5|5", "2|P-2|3|0", "3|P-1|2|1", "4|DX-1|1|0"},
                 0,
                 ""},
        TextCase{"a_record_twice_beyond_what_is_open",
                 {{"S", "DEPOT", "P-2", "2"}, {"S", "DEPOT", "P-2", "2"}},
                 {},
                 50002,
                 "Packing slip {S}, part P-2: 4 cannot be received, only 3 of it are still to receive"},
        TextCase{"more_than_shipped", {{"S", "DEPOT", "P-1", "8"}}, {}, 50002, "only 7 of it"},
        TextCase{"already_received",
                 {{"S", "DEPOT", "P-2", "1"}},
                 {},
                 50002,
                 "Packing slip {S}, part P-2: 1 cannot be received, the slip's lines of it have been received in full",
                 true},
        TextCase{"a_slip_sent_to_another_site",
                 {{"S", "DEPOT", "P-2", "1"}, {"E", "DEPOT", "P-1", "1"}},
                 {},
                 50002,
                 "the slip was not sent to site SOUTH"},
        TextCase{"another_shipper_named", {{"S", "DEPOT2", "P-2", "1"}}, {}, 50002, "sent by DEPOT, not by DEPOT2"},
        TextCase{"an_unknown_slip", {{"999999", "DEPOT", "P-2", "1"}}, {}, 50004, "there is no packing slip 999999"},
        TextCase{"a_slip_number_with_letters", {{"12a", "DEPOT", "P-2", "1"}}, {}, 50002, "12a is not a packing slip"},
        TextCase{"a_part_not_on_the_slip",
                 {{"S", "DEPOT", "A<B>&C", "1"}},
                 {},
                 50004,
                 "Packing slip {S}, part A<B>&C: the part is not on the slip"},
        TextCase{
            "quantity_zero", {{"S", "DEPOT", "P-2", "0"}}, {}, 50002, "Packing slip {S}, part P-2: the quantity 0"},
        TextCase{"quantity_negative", {{"S", "DEPOT", "P-2", "-2"}}, {}, 50002, "the quantity -2"},
        TextCase{"quantity_fractional", {{"S", "DEPOT", "P-2", "1.5"}}, {}, 50002, "the quantity 1.5"},
        TextCase{"a_part_the_receiver_does_not_keep",
                 {{"S", "DEPOT", "P-2", "1"}, {"S", "DEPOT", "DX-1", "1"}},
                 {},
                 50004,
                 "Packing slip {S}, part DX-1: site SOUTH keeps no part DX-1; add the part there first"},
        TextCase{"no_line", {}, {}, 50002, "at least one packing slip line"}),
    CaseName());

TEST_F(PartReceiveWritersDb, AShipmentRecordIsOffTheLayout) {
    const QString before = tables(kFlowTables);
    clsPartReceive receipt;
    receipt.ReceiveDetailsString(shipLines({{"P-1", "1"}}));
    EXPECT_FALSE(receipt.Add(true));
    EXPECT_TRUE(shownAs(50002)) << test::ShownMessages();
    EXPECT_TRUE(lastShown().contains(QLatin1String("record 1"))) << lastShown().toStdString();
    EXPECT_EQ(tables(kFlowTables), before);
}

// ---------------------------------------------------------------------------
// Stock arrives once, within what the table holds, or not at all.

TEST_F(PartReceiveWritersDb, AFailureAtTheLastRecordLeavesEveryTableAsItWas) {
    const int order = orderFromDepot({{"P-1", "", "2"}, {"P-2", "", "2"}});
    ASSERT_GT(order, 0);
    const int slip = shipFromDepot({{"P-1", "2"}, {"P-2", "2"}});
    struct Failing {
        Failing() {
            db().exec(
                QStringLiteral("CREATE FUNCTION t_fail_second_line() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN "
                               "IF NEW.lineno = 2 THEN RAISE EXCEPTION 'the disk is full'; END IF; RETURN NEW; END $$;"
                               "CREATE TRIGGER t_fail_second_line BEFORE INSERT ON partreceivedetail FOR EACH ROW "
                               "EXECUTE FUNCTION t_fail_second_line()"));
        }
        ~Failing() {
            db().exec(QStringLiteral("DROP TRIGGER t_fail_second_line ON partreceivedetail; "
                                     "DROP FUNCTION t_fail_second_line()"));
        }
    } failing;
    const QString before = tables(kFlowTables);
    clsPartReceive receipt;
    receipt.ReceiveDetailsString(
        receiptLines({{QString::number(slip), "DEPOT", "P-1", "2"}, {QString::number(slip), "DEPOT", "P-2", "2"}}));
    EXPECT_FALSE(receipt.Add(true));
    EXPECT_TRUE(lastShown().contains(QLatin1String("the disk is full"))) << test::ShownMessages();
    EXPECT_EQ(tables(kFlowTables), before);
}

TEST_F(PartReceiveWritersDb, StockAbove32767IsRefused) {
    keep("DEPOT", "HI-1", 10);
    keep("SOUTH", "HI-1", 32765);
    const int slip = shipFromDepot({{"HI-1", "3"}});
    const QString before = tables(kFlowTables);
    clsPartReceive receipt;
    receipt.ReceiveDetailsString(receiptLines({{QString::number(slip), "DEPOT", "HI-1", "3"}}));
    EXPECT_FALSE(receipt.Add(true));
    EXPECT_TRUE(shownAs(50002)) << test::ShownMessages();
    EXPECT_TRUE(lastShown().contains(QLatin1String("above 32767"))) << lastShown().toStdString();
    EXPECT_EQ(tables(kFlowTables), before);
    receipt.ReceiveDetailsString(receiptLines({{QString::number(slip), "DEPOT", "HI-1", "2"}}));
    EXPECT_TRUE(receipt.Add(true)) << test::ShownMessages();
    EXPECT_EQ(stock("SOUTH", "HI-1"), 32767);
}

TEST_F(PartReceiveWritersDb, IsRefusedToACallerWithoutTheWindowOrTheSite) {
    const int south = shipFromDepot({{"P-1", "1"}});
    const int east = shipFromDepot({{"P-1", "1"}}, QStringLiteral("EAST"));
    const QString before = tables(kFlowTables);
    // The clerk may open no window; the helper may, but works at EAST only.
    for (const test::LoginSession* who : {sessions().clerk.get(), sessions().helper.get()}) {
        const test::Result r = who->run(receiveCall("SOUTH", south, "P-1", 1));
        EXPECT_EQ(r.state, QStringLiteral("TR005")) << r;
    }
    EXPECT_EQ(sessions().clerk->run(receiveCall("EAST", east, "P-1", 1)).state, QStringLiteral("TR005"));
    EXPECT_EQ(tables(kFlowTables), before);
    const test::Result r = sessions().helper->run(receiveCall("EAST", east, "P-1", 1));
    EXPECT_EQ(r.state, QString()) << r;
    EXPECT_EQ(r.rows.size(), 1) << r;
}

// ---------------------------------------------------------------------------
// Receipts at once.

TEST_F(PartReceiveWritersDb, ASecondReceiptOfASlipWaitsAndIsThenRefused) {
    keep("DEPOT", "TWICE-1", 10);
    keep("EAST", "TWICE-1", 0);
    const int slip = shipFromDepot({{"TWICE-1", "4"}}, QStringLiteral("EAST"));
    const test::LoginSession& a = *sessions().helper;
    const auto b = helperAgain();
    ASSERT_EQ(a.run(QStringLiteral("BEGIN")).state, QString());
    const test::Result first = a.run(receiveCall("EAST", slip, "TWICE-1", 4));
    ASSERT_EQ(first.state, QString()) << first;
    ASSERT_TRUE(b->send(receiveCall("EAST", slip, "TWICE-1", 4)));
    const bool waited = waitsOnALock(*b);
    EXPECT_EQ(a.run(QStringLiteral("COMMIT")).state, QString());
    const test::Result second = b->finish();
    EXPECT_TRUE(waited) << "the second receipt did not wait for the first";
    EXPECT_EQ(second.state, QStringLiteral("TR002")) << second;
    EXPECT_TRUE(second.message.contains(QLatin1String("received in full"))) << second;
    EXPECT_EQ(stock("EAST", "TWICE-1"), 4);
    EXPECT_EQ(slipLines(slip), QStringList{"1|TWICE-1|4|4"});
}

TEST_F(PartReceiveWritersDb, EightConnectionsReceivingOneSlipBookNoMoreThanItHolds) {
    keep("DEPOT", "EIGHT-1", 10);
    keep("EAST", "EIGHT-1", 0);
    const int slip = shipFromDepot({{"EIGHT-1", "3"}, {"EIGHT-1", "2"}}, QStringLiteral("EAST"));
    std::vector<std::unique_ptr<test::LoginSession>> clerks;
    for (int i = 0; i < 8; ++i)
        clerks.push_back(helperAgain());
    for (const auto& clerk : clerks)
        ASSERT_TRUE(clerk->send(receiveCall("EAST", slip, "EIGHT-1", 1)));
    int booked = 0;
    for (const auto& clerk : clerks) {
        const test::Result r = clerk->finish();
        if (r.state.isEmpty())
            ++booked;
        else
            EXPECT_EQ(r.state, QStringLiteral("TR002")) << r;
    }
    EXPECT_EQ(booked, 5);
    EXPECT_EQ(stock("EAST", "EIGHT-1"), 5);
    EXPECT_EQ(slipLines(slip), (QStringList{"1|EIGHT-1|3|3", "2|EIGHT-1|2|2"}));
}

TEST_F(PartReceiveWritersDb, TwoSlipsReceivedAtOnceNeverAllocateMoreThanTheLineOrdered) {
    keep("DEPOT", "TWO-1", 20);
    keep("EAST", "TWO-1", 0);
    const test::Result order = sessions().helper->run(QStringLiteral(
        "SELECT r_partorderid FROM addpartorder(orderlocationid => 'DEPOT', majorlocid => 'EAST', orderdetails => "
        "'<rec><partno>TWO-1</partno><workreqno></workreqno><qty>5</qty><totshipqty></totshipqty>"
        "<shipqty></shipqty></rec>')"));
    ASSERT_EQ(order.state, QString()) << order;
    const int first = shipFromDepot({{"TWO-1", "4"}}, QStringLiteral("EAST"));
    const int second = shipFromDepot({{"TWO-1", "4"}}, QStringLiteral("EAST"));
    const test::LoginSession& a = *sessions().helper;
    const auto b = helperAgain();
    ASSERT_EQ(a.run(QStringLiteral("BEGIN")).state, QString());
    ASSERT_EQ(a.run(receiveCall("EAST", first, "TWO-1", 4)).state, QString());
    ASSERT_TRUE(b->send(receiveCall("EAST", second, "TWO-1", 4)));
    const bool waited = waitsOnALock(*b);
    EXPECT_EQ(a.run(QStringLiteral("COMMIT")).state, QString());
    const test::Result r = b->finish();
    EXPECT_TRUE(waited);
    EXPECT_EQ(r.state, QString()) << r;
    const QString id = order.rows.value(0);
    EXPECT_EQ(one(QStringLiteral("SELECT concat_ws('|', receiveqty, status, lastvendorid, lastreceivedate = "
                                 "current_date) FROM partorderdetail WHERE partorderid = %1")
                      .arg(id)),
              QStringLiteral("5|RC|DEPOT|t"));
    EXPECT_EQ(one(QStringLiteral("SELECT sum(qty) FROM partorderreceive WHERE partorderid = %1").arg(id)),
              QStringLiteral("5"));
    EXPECT_EQ(one(QStringLiteral("SELECT overallstatus FROM partorder WHERE partorderid = %1").arg(id)),
              QStringLiteral("RC"));
    EXPECT_EQ(stock("EAST", "TWO-1"), 8) << "the surplus is stock";
}

// ---------------------------------------------------------------------------
// A day of SOUTH's orders on DEPOT, shipped and received.

TEST_F(PartReceiveWritersDb, ADayOfOrdersShipmentsAndReceiptsKeepsTheBooksWhole) {
    for (const char* part : {"DAY-1", "DAY-2"}) {
        keep("DEPOT", part, 40);
        keep("SOUTH", part, 2);
        keep("EAST", part, 1);
    }
    const auto held = [](const char* part) {
        return one(QStringLiteral("SELECT (SELECT sum(qtyonhand) FROM parts WHERE partno = '%1') + "
                                  "(SELECT coalesce(sum(shippedqty - receivedqty), 0) FROM partshipdetail "
                                  "WHERE partno = '%1')")
                       .arg(QLatin1String(part)))
            .toInt();
    };
    const int held1 = held("DAY-1");
    const int held2 = held("DAY-2");
    const auto receive = [](const QList<QStringList>& records) {
        clsPartReceive receipt;
        receipt.ReceiveDetailsString(receiptLines(records));
        EXPECT_TRUE(receipt.Add(true)) << test::ShownMessages();
        return receipt;
    };

    const int older = orderFromDepot({{"DAY-1", "", "2"}});
    const int newer = orderFromDepot({{"DAY-1", "", "6"}, {"DAY-2", "", "4"}});
    db().exec(QStringLiteral("UPDATE partorder SET orderdate = orderdate - interval '1 hour' WHERE partorderid = %1")
                  .arg(older));
    const QString morning = QString::number(shipFromDepot({{"DAY-1", "5"}, {"DAY-2", "4"}}));
    // Part of it arrives, then the rest.
    const clsPartReceive part = receive({{morning, "DEPOT", "DAY-1", "3"}});
    clsPartReceive shown;
    shown.PartReceiveID = part.PartReceiveID;
    ASSERT_TRUE(shown.Load(true, true));
    ASSERT_TRUE(shown.PartOrderReceiveDetails().has_value());
    const LinesTable allocated = *shown.PartOrderReceiveDetails();
    EXPECT_EQ((QStringList{allocated[0].value(0), allocated[5].value(0), allocated[0].value(1), allocated[5].value(1)}),
              (QStringList{QString::number(older), "2", QString::number(newer), "1"}))
        << "oldest order first";
    receive({{morning, "DEPOT", "DAY-1", "2"}, {morning, "DEPOT", "DAY-2", "4"}});

    // The afternoon's slip brings more than was ordered; it is shipped while
    // another slip of the same part is received.
    const QString noon = QString::number(shipFromDepot({{"DAY-1", "1"}}));
    test::LoginSession shipper(db().login(), db().loginPassword());
    test::LoginSession receiver(db().login(), db().loginPassword());
    ASSERT_EQ(shipper.run(QStringLiteral("BEGIN")).state, QString());
    const test::Result slip = shipper.run(QStringLiteral(
        "SELECT r_partshipid FROM sp_addpartship(orderlocationid => 'SOUTH', majorlocid => 'DEPOT', shipdetails => "
        "'<rec><partno>DAY-1</partno><qty>5</qty></rec>')"));
    ASSERT_EQ(slip.state, QString()) << slip;
    ASSERT_TRUE(receiver.send(receiveCall("SOUTH", noon.toInt(), "DAY-1", 1)));
    EXPECT_TRUE(waitsOnALock(receiver));
    EXPECT_EQ(shipper.run(QStringLiteral("COMMIT")).state, QString());
    EXPECT_EQ(receiver.finish().state, QString());
    receive({{slip.rows.value(0), "DEPOT", "DAY-1", "5"}});

    // Every slip line between nothing and what it shipped.
    EXPECT_EQ(one("SELECT count(*) FROM partshipdetail WHERE partno IN ('DAY-1', 'DAY-2') "
                  "AND NOT receivedqty BETWEEN 0 AND shippedqty"),
              QStringLiteral("0"));
    // On hand plus on the way, per part, as it was.
    EXPECT_EQ(held("DAY-1"), held1);
    EXPECT_EQ(held("DAY-2"), held2);
    // Every order line received what was allocated to it, and no more than it
    // ordered; every receipt allocated no more than it received.
    EXPECT_EQ(one("SELECT count(*) FROM partorderdetail d WHERE d.partno IN ('DAY-1', 'DAY-2') AND "
                  "(d.receiveqty <> (SELECT coalesce(sum(a.qty), 0) FROM partorderreceive a "
                  "WHERE a.partorderid = d.partorderid AND a.orderlineno = d.lineno) OR d.receiveqty > d.orderqty)"),
              QStringLiteral("0"));
    EXPECT_EQ(one("SELECT count(*) FROM partreceivedetail r WHERE r.partno IN ('DAY-1', 'DAY-2') AND r.qty < "
                  "(SELECT coalesce(sum(a.qty), 0) FROM partorderreceive a "
                  "WHERE a.partreceiveid = r.partreceiveid AND a.receivelineno = r.lineno)"),
              QStringLiteral("0"));
    EXPECT_EQ(one(QStringLiteral("SELECT string_agg(concat_ws('|', partno, orderqty, totshipqty, receiveqty, status), "
                                 "' ' ORDER BY partorderid, lineno) FROM partorderdetail "
                                 "WHERE partorderid IN (%1, %2)")
                      .arg(older)
                      .arg(newer)),
              QStringLiteral("DAY-1|2|2|2|RC DAY-1|6|6|6|RC DAY-2|4|4|4|RC"));
    // 8 ordered, 11 shipped and received: 3 more in stock than ordered.
    EXPECT_EQ(stock("SOUTH", "DAY-1"), 2 + 11);
    EXPECT_EQ(stock("DEPOT", "DAY-1"), 40 - 11);
}

// ---------------------------------------------------------------------------
// The record's call texts, and what each operation takes from the reply.

TEST_F(PartReceiveWritersDb, CallTextsAreSpelledAsTheDatabaseInterfaceSays) {
    keep("DEPOT", "QU'OTE", 9);
    keep("SOUTH", "QU'OTE", 1);
    const int order = orderFromDepot({{"QU'OTE", "", "2"}});
    const int slip = shipFromDepot({{"QU'OTE", "3"}});
    const QString details = receiptLines({{QString::number(slip), "DEPOT", "QU'OTE", "3"}});
    clsPartReceive receipt;
    receipt.ReceiveDetailsString(details);
    QStringList sent = loggedStatements([&] { ASSERT_TRUE(receipt.Add(true)) << test::ShownMessages(); });
    const int id = receipt.PartReceiveID;
    ASSERT_GT(id, 0);
    EXPECT_EQ(sent, QStringList{QStringLiteral("exec sp_ReceiveParts @ReceivingLocationID = 'SOUTH', "
                                               "@receivedetails = '<rec><id>%1</id><locid>DEPOT</locid>"
                                               "<partno>QU''OTE</partno><qty>3</qty></rec>'")
                                    .arg(slip)});
    EXPECT_EQ(receipt.LastUpdateDate,
              one(QStringLiteral("SELECT tr_token(lastupdatedate) FROM partreceive WHERE partreceiveid = %1").arg(id)));
    EXPECT_TRUE(receipt.ReceiveDate.isEmpty()) << "read by Load";

    clsPartReceive shown;
    shown.PartReceiveID = id;
    sent = loggedStatements([&] { ASSERT_TRUE(shown.Load(true, true)); });
    EXPECT_EQ(sent, (QStringList{QStringLiteral("exec retPartReceive @partreceiveid= %1").arg(id),
                                 QStringLiteral("exec sp_PartReceive_PartShipDetail @partreceiveid= %1").arg(id),
                                 QStringLiteral("exec sp_PartReceive_PartOrderReceive @partreceiveid= %1").arg(id)}));
    EXPECT_TRUE(shown.Found());
    EXPECT_EQ((QStringList{shown.ReceivingLocationID, shown.ReceiveDate, shown.LastUpdateDate, shown.LastUpdateUser}),
              (QStringList{"SOUTH", QDate::currentDate().toString(QStringLiteral("MM/dd/yyyy")), receipt.LastUpdateDate,
                           db().login().toLower()}));
    ASSERT_TRUE(shown.ReceiveDetails().has_value());
    const LinesTable lines = *shown.ReceiveDetails();
    ASSERT_GE(lines.size(), 6);
    QStringList line;
    for (int c = 0; c < 6; ++c)
        line << lines[c].value(0);
    EXPECT_EQ(line, (QStringList{QString::number(slip), "DEPOT", "QU'OTE", "Test part", "3", "3"}));
    ASSERT_TRUE(shown.PartOrderReceiveDetails().has_value());
    const LinesTable allocations = *shown.PartOrderReceiveDetails();
    ASSERT_GE(allocations.size(), 7);
    QStringList allocation;
    for (const QStringList& column : allocations)
        allocation << column.value(0);
    EXPECT_EQ(allocation.mid(0, 7),
              (QStringList{QString::number(order), "QU'OTE", "Test part", "2", "2", "2", "Received"}));
    EXPECT_TRUE(test::MessageTexts().isEmpty()) << test::ShownMessages();
}

TEST_F(PartReceiveWritersDb, ANumberNeverStoredSendsNullAndIsNotFound) {
    clsPartReceive receipt;
    const QStringList sent = loggedStatements([&] { EXPECT_TRUE(receipt.Load(true, true)); });
    EXPECT_EQ(sent, (QStringList{"exec retPartReceive @partreceiveid= NULL",
                                 "exec sp_PartReceive_PartShipDetail @partreceiveid= NULL",
                                 "exec sp_PartReceive_PartOrderReceive @partreceiveid= NULL"}));
    EXPECT_FALSE(receipt.Found());
    EXPECT_FALSE(receipt.ReceiveDetails().has_value());
    EXPECT_FALSE(receipt.PartOrderReceiveDetails().has_value());
}

TEST_F(PartReceiveWritersDb, ALinesReaderOfFewerThanSixColumnsFailsTheLoad) {
    const int slip = shipFromDepot({{"P-2", "1"}});
    clsPartReceive receipt;
    receipt.ReceiveDetailsString(receiptLines({{QString::number(slip), "DEPOT", "P-2", "1"}}));
    ASSERT_TRUE(receipt.Add(true)) << test::ShownMessages();
    const StandIn standIn(
        QStringLiteral("sp_partreceive_partshipdetail(integer)"),
        QStringLiteral("CREATE FUNCTION sp_partreceive_partshipdetail(partreceiveid integer DEFAULT "
                       "NULL) RETURNS TABLE (a integer, b text, c text, d text, e integer) "
                       "LANGUAGE sql SECURITY DEFINER AS $$ SELECT 1, 'DEPOT', 'P-2', 'Gasket', 1 $$"));
    EXPECT_FALSE(receipt.LoadPartReceiveDetails());
    EXPECT_FALSE(receipt.ReceiveDetails().has_value());
}

// ---------------------------------------------------------------------------
// An add whose reply does not come back whole.

class PartReceiveAddReply : public PartReceiveWritersDb, public ::testing::WithParamInterface<ReplyCase> {};

TEST_P(PartReceiveAddReply, IsASuccessOnlyWithItsNumber) {
    const ReplyCase& c = GetParam();
    const StandIn standIn(
        QStringLiteral("sp_receiveparts(text, text)"),
        QStringLiteral("CREATE FUNCTION sp_receiveparts(receivinglocationid text DEFAULT NULL, receivedetails text "
                       "DEFAULT NULL) RETURNS TABLE (%1) LANGUAGE plpgsql SECURITY DEFINER AS $$ DECLARE got record; "
                       "BEGIN INSERT INTO partreceive AS r (majorlocid, lastupdateuser) "
                       "VALUES (sp_receiveparts.receivinglocationid, session_user) "
                       "RETURNING r.partreceiveid AS id, tr_token(r.lastupdatedate) AS token INTO got; %2 END $$")
            .arg(QLatin1String(c.columns), QLatin1String(c.reply)));
    clsPartReceive receipt;
    receipt.ReceiveDetailsString(receiptLines({{"1", "DEPOT", "P-1", "1"}}));
    expectAddReply(c, receipt, "partreceive");
    if (c.added) {
        EXPECT_FALSE(receipt.ReceiveDate.isEmpty()) << "read again";
    }
}

INSTANTIATE_TEST_SUITE_P(Replies, PartReceiveAddReply, ::testing::ValuesIn(replyCases()), CaseName());

} // namespace
