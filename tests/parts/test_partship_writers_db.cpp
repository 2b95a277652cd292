// The packing slip record and its writer against the real database: the
// order number the shipment screen reads; slips as the database takes their
// detail list texts, or refuses them with the tables as they were; a failure
// at the last line; stock that falls below what is on hand; a caller without
// the shipment window or the site; two shipments of one part, one waiting on
// the other's lock; what a slip books on the ship-to's orders; the record's
// call texts; and an add whose reply does not come back whole.

#include "PartFlow.h"
#include "TestSupport.h"

#include "common/clsTandrel.h"
#include "parts/clsPartOrder.h"
#include "parts/clsPartShip.h"
#include "parts/modDetailList.h"

#include <gtest/gtest.h>
#include <optional>
#include <ostream>
#include <QDate>
#include <string>

using namespace tandrel;
using namespace tandrel::test::partflow;
using tandrel::test::CaseName;

namespace {

// ---------------------------------------------------------------------------
// The order number typed to take an order's lines onto a slip.

struct NumberCase {
    std::string name;
    QString reply;
    std::optional<int> number;
};
void PrintTo(const NumberCase& c, std::ostream* os) { *os << c.name; }

class OrderNumberReply : public ::testing::TestWithParam<NumberCase> {};

TEST_P(OrderNumberReply, IsAPositive32BitNumberOfDigitsOrNone) {
    EXPECT_EQ(PartOrderNumber(GetParam().reply), GetParam().number);
}

INSTANTIATE_TEST_SUITE_P(
    Replies, OrderNumberReply,
    ::testing::Values(NumberCase{"digits", "57", 57}, NumberCase{"blanks_around", " 57 ", 57},
                      NumberCase{"leading_zeros", "0057", 57}, NumberCase{"the_largest", "2147483647", 2147483647},
                      NumberCase{"beyond_32_bits", "2147483648", std::nullopt},
                      NumberCase{"far_beyond_64_bits", "99999999999999999999999", std::nullopt},
                      NumberCase{"zero", "0", std::nullopt}, NumberCase{"negative", "-5", std::nullopt},
                      NumberCase{"plus_sign", "+5", std::nullopt}, NumberCase{"exponent", "1e3", std::nullopt},
                      NumberCase{"decimals", "5.0", std::nullopt}, NumberCase{"letters_after", "12a", std::nullopt},
                      NumberCase{"a_blank_inside", "1 2", std::nullopt},
                      NumberCase{"arabic_indic_digits", QString::fromUtf8("\u0665\u0667"), std::nullopt},
                      NumberCase{"quote", "5'; --", std::nullopt}),
    CaseName());

// ---------------------------------------------------------------------------

// A slip of DEPOT to SOUTH as the shipment screen fills one.
clsPartShip newSlip(const QString& details, const QString& shipTo = QStringLiteral("SOUTH")) {
    clsPartShip s;
    s.OrderLocationID = shipTo;
    s.ShipMethod = QStringLiteral("Van");
    s.ShipDetailsString(details);
    return s;
}

int shipped(const QString& details) {
    clsPartShip s = newSlip(details);
    EXPECT_TRUE(s.Add(true)) << test::ShownMessages();
    return s.PartShipID;
}

// A slip's lines as stored: line, part, quantity.
QStringList slipLines(int id) {
    return db().query(
        QStringLiteral("SELECT lineno, partno, shippedqty FROM partshipdetail WHERE partshipid = %1 ORDER BY lineno")
            .arg(id));
}

// Every test ships from the depot.
class PartShipWritersDb : public PartFlowDb {
protected:
    void SetUp() override {
        PartFlowDb::SetUp();
        gMajorLocID = QStringLiteral("DEPOT");
    }
};

// ---------------------------------------------------------------------------
// Shipment texts as the database reads them: booked whole or refused whole,
// the refusal naming the line.

struct TextCase {
    std::string name;
    QString details;
    QStringList lines; // line|part|quantity stored; none for a refusal
    int native;        // 0: booked
    const char* mentions;
    QString shipTo = QStringLiteral("SOUTH");
    QString method = QStringLiteral("Van");
};
void PrintTo(const TextCase& c, std::ostream* os) { *os << c.name; }

class ShipmentTexts : public PartShipWritersDb, public ::testing::WithParamInterface<TextCase> {};

TEST_P(ShipmentTexts, AreBookedWholeOrRefusedWhole) {
    const TextCase& c = GetParam();
    const QString before = tables(kFlowTables);
    clsPartShip s = newSlip(c.details, c.shipTo);
    s.ShipMethod = c.method;
    const bool added = s.Add(true);
    if (c.native == 0) {
        ASSERT_TRUE(added) << test::ShownMessages();
        EXPECT_EQ(slipLines(s.PartShipID), c.lines);
        return;
    }
    EXPECT_FALSE(added);
    EXPECT_EQ(s.PartShipID, 0);
    EXPECT_FALSE(s.AddReplied());
    EXPECT_TRUE(shownAs(c.native)) << test::ShownMessages();
    EXPECT_TRUE(lastShown().contains(QLatin1String(c.mentions))) << lastShown().toStdString();
    EXPECT_EQ(tables(kFlowTables), before);
}

QString withQuantity(const char* qty) { return shipLines({{"P-1", "1"}, {"P-2", QLatin1String(qty)}}); }

const QString kOneLine = shipLines({{"P-1", "1"}});

INSTANTIATE_TEST_SUITE_P(
    Texts, ShipmentTexts,
    ::testing::Values(
        TextCase{"two_lines", shipLines({{"P-1", "2"}, {"P-2", "3"}}), {"1|P-1|2", "2|P-2|3"}, 0, ""},
        TextCase{"a_part_on_two_lines", shipLines({{"P-1", "2"}, {"P-1", "1"}}), {"1|P-1|2", "2|P-1|1"}, 0, ""},
        TextCase{"raw_angle_brackets_and_ampersand", shipLines({{"A<B>&C", "1"}}), {"1|A<B>&C|1"}, 0, ""},
        TextCase{"blanks_around_values", shipLines({{" p-2 ", " 4 "}}), {"1|P-2|4"}, 0, ""},
        TextCase{"no_ship_method", kOneLine, {"1|P-1|1"}, 0, "", QStringLiteral("SOUTH"), QString()},
        TextCase{"an_unknown_part",
                 shipLines({{"P-1", "1"}, {"P-9", "1"}}),
                 {},
                 50004,
                 "Shipment line 2: site DEPOT keeps no part P-9"},
        TextCase{"quantity_zero", withQuantity("0"), {}, 50002, "Shipment line 2"},
        TextCase{"quantity_negative", withQuantity("-1"), {}, 50002, "Shipment line 2"},
        TextCase{"quantity_fractional", withQuantity("2.5"), {}, 50002, "Shipment line 2"},
        TextCase{"quantity_beyond_16_bits", withQuantity("40000"), {}, 50002, "Shipment line 2"},
        TextCase{"quantity_empty", withQuantity(""), {}, 50002, "Shipment line 2"},
        TextCase{"shipped_to_itself", kOneLine, {}, 50002, "itself", QStringLiteral("DEPOT")},
        TextCase{"shipped_to_an_unknown_site", kOneLine, {}, 50004, "NOWHERE", QStringLiteral("NOWHERE")},
        TextCase{"shipped_to_no_site", kOneLine, {}, 50002, "needs the site", QString()},
        TextCase{"an_unknown_ship_method",
                 kOneLine,
                 {},
                 50004,
                 "Ship method Mule",
                 QStringLiteral("SOUTH"),
                 QStringLiteral("Mule")},
        TextCase{"no_lines", QString(), {}, 50002, "at least one line"},
        TextCase{"an_order_record",
                 QStringLiteral("<rec><partno>P-1</partno><workreqno></workreqno><qty>1</qty>"
                                "<totshipqty>0</totshipqty><shipqty>0</shipqty></rec>"),
                 {},
                 50002,
                 "record 1"},
        TextCase{
            "the_fields_swapped", QStringLiteral("<rec><qty>1</qty><partno>P-1</partno></rec>"), {}, 50002, "record 1"},
        TextCase{"text_after_the_last_record", kOneLine + QStringLiteral("<rec>"), {}, 50002, "record 2"},
        TextCase{"a_value_that_forges_a_second_record",
                 shipLines({{"P-1</partno><qty>-50</qty></rec><rec><partno>P-2", "1"}}),
                 {},
                 50002,
                 "Shipment line 1"}),
    CaseName());

// ---------------------------------------------------------------------------
// Stock: every line leaves the shipper once, even below what is on hand, or
// nothing does.

TEST_F(PartShipWritersDb, AFailureAtTheLastLineLeavesEveryTableAsItWas) {
    struct Failing {
        Failing() {
            db().exec(
                QStringLiteral("CREATE FUNCTION t_fail_third_line() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN "
                               "IF NEW.lineno = 3 THEN RAISE EXCEPTION 'the disk is full'; END IF; RETURN NEW; END $$;"
                               "CREATE TRIGGER t_fail_third_line BEFORE INSERT ON partshipdetail FOR EACH ROW "
                               "EXECUTE FUNCTION t_fail_third_line()"));
        }
        ~Failing() {
            db().exec(QStringLiteral("DROP TRIGGER t_fail_third_line ON partshipdetail; "
                                     "DROP FUNCTION t_fail_third_line()"));
        }
    } failing;
    // Lines an open order of SOUTH would take.
    gMajorLocID = QStringLiteral("SOUTH");
    clsPartOrder order;
    order.OrderLocationID = QStringLiteral("DEPOT");
    DetailListText lines(DetailLayout::Order);
    lines.AddRecord({"P-1", "", "2"});
    order.OrderDetailsString(lines.Text());
    ASSERT_TRUE(order.Add(true)) << test::ShownMessages();
    gMajorLocID = QStringLiteral("DEPOT");

    const QString before = tables(kFlowTables);
    clsPartShip s = newSlip(shipLines({{"P-1", "1"}, {"P-2", "1"}, {"P-1", "1"}}));
    EXPECT_FALSE(s.Add(true));
    EXPECT_TRUE(lastShown().contains(QLatin1String("the disk is full"))) << test::ShownMessages();
    EXPECT_EQ(tables(kFlowTables), before);
}

TEST_F(PartShipWritersDb, ALineAboveTheStockIsBookedDownToTheSmallestStockTheTableHolds) {
    keep("DEPOT", "LOW-1", 2);
    const int slip = shipped(shipLines({{"LOW-1", "5"}}));
    EXPECT_EQ(slipLines(slip), QStringList{"1|LOW-1|5"});
    EXPECT_EQ(stock("DEPOT", "LOW-1"), -3);

    db().exec(QStringLiteral("UPDATE parts SET qtyonhand = -32760 WHERE majorlocid = 'DEPOT' AND partno = 'LOW-1'"));
    const QString before = tables(kFlowTables);
    clsPartShip s = newSlip(shipLines({{"P-1", "1"}, {"LOW-1", "4"}, {"LOW-1", "5"}}));
    EXPECT_FALSE(s.Add(true));
    EXPECT_TRUE(shownAs(50002)) << test::ShownMessages();
    EXPECT_TRUE(lastShown().contains(QLatin1String("Shipment line 3"))) << lastShown().toStdString();
    EXPECT_TRUE(lastShown().contains(QLatin1String("-32768"))) << lastShown().toStdString();
    EXPECT_EQ(tables(kFlowTables), before);

    shipped(shipLines({{"LOW-1", "4"}, {"LOW-1", "4"}}));
    EXPECT_EQ(stock("DEPOT", "LOW-1"), -32768);
}

TEST_F(PartShipWritersDb, IsRefusedToACallerWithoutTheWindowOrTheSite) {
    const QString ship = QStringLiteral("SELECT * FROM sp_addpartship(orderlocationid => 'SOUTH', majorlocid => %1, "
                                        "shipdetails => '<rec><partno>P-1</partno><qty>1</qty></rec>')");
    const QString before = tables(kFlowTables);
    // The clerk may open no window; the helper may, but works at EAST only.
    for (const test::LoginSession* who : {sessions().clerk.get(), sessions().helper.get()}) {
        const test::Result r = who->run(ship.arg("'DEPOT'"));
        EXPECT_EQ(r.state, QStringLiteral("TR005")) << r;
    }
    EXPECT_EQ(sessions().clerk->run(ship.arg("'EAST'")).state, QStringLiteral("TR005"));
    EXPECT_EQ(tables(kFlowTables), before);
    const test::Result r = sessions().helper->run(ship.arg("'EAST'"));
    EXPECT_EQ(r.state, QString()) << r;
    EXPECT_EQ(r.rows.size(), 1) << r;
}

TEST_F(PartShipWritersDb, TwoShipmentsOfOnePartWaitForEachOtherAndBothTakeTheirsOff) {
    keep("EAST", "LOCK-1", 20);
    const QString ship = QStringLiteral("SELECT r_partshipid FROM sp_addpartship(orderlocationid => 'SOUTH', "
                                        "majorlocid => 'EAST', shipdetails => "
                                        "'<rec><partno>LOCK-1</partno><qty>%1</qty></rec>')");
    const test::LoginSession& a = *sessions().helper;
    const auto b = helperAgain();
    ASSERT_EQ(a.run(QStringLiteral("BEGIN")).state, QString());
    const test::Result first = a.run(ship.arg(5));
    ASSERT_EQ(first.state, QString()) << first;
    ASSERT_TRUE(b->send(ship.arg(3)));
    const bool waited = waitsOnALock(*b);
    EXPECT_EQ(a.run(QStringLiteral("COMMIT")).state, QString());
    const test::Result second = b->finish();
    EXPECT_TRUE(waited) << "the second shipment did not wait for the first";
    EXPECT_EQ(second.state, QString()) << second;
    EXPECT_EQ(stock("EAST", "LOCK-1"), 12);
    EXPECT_EQ(one(QStringLiteral("SELECT sum(shippedqty) FROM partshipdetail WHERE partno = 'LOCK-1'")),
              QStringLiteral("8"));
}

// ---------------------------------------------------------------------------
// What a slip books on the orders its ship-to placed on the shipper.

TEST_F(PartShipWritersDb, FillsTheShipTosOpenOrdersOnTheShipperOldestFirst) {
    for (const char* site : {"DEPOT", "DEPOT2", "SOUTH", "EAST"})
        keep(site, "ATT-1", 50);
    const auto place = [](const QString& supplier, const QList<QStringList>& lines) {
        gMajorLocID = QStringLiteral("SOUTH");
        clsPartOrder o;
        o.OrderLocationID = supplier;
        DetailListText text(DetailLayout::Order);
        for (const QStringList& line : lines)
            text.AddRecord(line);
        o.OrderDetailsString(text.Text());
        EXPECT_TRUE(o.Add(true)) << test::ShownMessages();
        gMajorLocID = QStringLiteral("DEPOT");
        return o.PartOrderID;
    };
    // The newer order was placed first.
    const int newer = place(QStringLiteral("DEPOT"), {{"ATT-1", "", "3"}, {"P-2", "", "1"}});
    const int older = place(QStringLiteral("DEPOT"), {{"ATT-1", "", "4"}});
    db().exec(QStringLiteral("UPDATE partorder SET orderdate = orderdate - interval '1 day' WHERE partorderid = %1")
                  .arg(older));
    const int elsewhere = place(QStringLiteral("DEPOT2"), {{"ATT-1", "", "5"}});
    const test::Result east = sessions().helper->run(QStringLiteral(
        "SELECT r_partorderid FROM addpartorder(orderlocationid => 'DEPOT', majorlocid => 'EAST', orderdetails => "
        "'<rec><partno>ATT-1</partno><workreqno></workreqno><qty>2</qty><totshipqty></totshipqty>"
        "<shipqty></shipqty></rec>')"));
    ASSERT_EQ(east.state, QString()) << east;
    const QString olderToken =
        one(QStringLiteral("SELECT lastupdatedate FROM partorder WHERE partorderid = %1").arg(older));

    // Line, part, ordered, shipped, back-ordered, status of each order, and
    // the order's own status.
    const auto booked = [](int id) {
        return db().query(QStringLiteral("SELECT concat_ws('|', d.partno, d.orderqty, d.totshipqty, d.backorderqty, "
                                         "d.status) FROM partorderdetail d WHERE d.partorderid = %1 ORDER BY lineno")
                              .arg(id))
                   .join(QLatin1Char(' ')) +
               QLatin1Char(' ') +
               one(QStringLiteral("SELECT overallstatus FROM partorder WHERE partorderid = %1").arg(id));
    };
    // On hand everywhere plus on the way.
    const auto held = [] {
        return one(QStringLiteral("SELECT (SELECT sum(qtyonhand) FROM parts WHERE partno = 'ATT-1') + "
                                  "(SELECT coalesce(sum(shippedqty - receivedqty), 0) FROM partshipdetail "
                                  "WHERE partno = 'ATT-1')"))
            .toInt();
    };
    const int before = held();

    shipped(shipLines({{"ATT-1", "5"}, {"ATT-1", "1"}}));
    EXPECT_EQ(booked(older), QStringLiteral("ATT-1|4|4|0|SH SH"));
    EXPECT_EQ(booked(newer), QStringLiteral("ATT-1|3|2|1|BO P-2|1|0|0|OP BO"));
    EXPECT_NE(one(QStringLiteral("SELECT lastupdatedate FROM partorder WHERE partorderid = %1").arg(older)),
              olderToken);

    // A surplus beyond what is lacking stays unattributed.
    shipped(shipLines({{"ATT-1", "3"}}));
    EXPECT_EQ(booked(older), QStringLiteral("ATT-1|4|4|0|SH SH"));
    EXPECT_EQ(booked(newer), QStringLiteral("ATT-1|3|3|0|SH P-2|1|0|0|OP BO"));
    EXPECT_EQ(booked(elsewhere), QStringLiteral("ATT-1|5|0|0|OP OP"));
    EXPECT_EQ(booked(east.rows.value(0).toInt()), QStringLiteral("ATT-1|2|0|0|OP OP"));
    EXPECT_EQ(stock("DEPOT", "ATT-1"), 41);
    EXPECT_EQ(held(), before);
}

// ---------------------------------------------------------------------------
// The record's call texts, and what each operation takes from the reply.

TEST_F(PartShipWritersDb, CallTextsAreSpelledAsTheDatabaseInterfaceSays) {
    keep("DEPOT", "O'RING", 9);
    const QString details = shipLines({{"O'RING", "2"}, {"A<B>&C", "1"}});
    clsPartShip s = newSlip(details);
    s.ShipMethod.clear();
    QStringList sent = loggedStatements([&] { ASSERT_TRUE(s.Add(true)) << test::ShownMessages(); });
    const int id = s.PartShipID;
    ASSERT_GT(id, 0);
    EXPECT_EQ(sent, QStringList{QStringLiteral("exec sp_addPartShip @OrderLocationID = 'SOUTH', @majorlocid = 'DEPOT', "
                                               "@ShipDetails = '<rec><partno>O''RING</partno><qty>2</qty></rec>"
                                               "<rec><partno>A<B>&C</partno><qty>1</qty></rec>', "
                                               "@ShipMethod = Null, @TrackingNo = Null")});
    EXPECT_EQ(s.LastUpdateDate,
              one(QStringLiteral("SELECT tr_token(lastupdatedate) FROM partship WHERE partshipid = %1").arg(id)));
    EXPECT_TRUE(s.Found());
    EXPECT_TRUE(s.AddReplied());

    clsPartShip shown;
    shown.PartShipID = id;
    sent = loggedStatements([&] { ASSERT_TRUE(shown.Load(true)); });
    EXPECT_EQ(sent, (QStringList{QStringLiteral("exec retPartShip @partshipid= %1").arg(id),
                                 QStringLiteral("exec sp_PartShip_PartShipDetail @partshipid= %1").arg(id)}));
    EXPECT_EQ((QStringList{shown.OrderLocationID, shown.ShippedDate, shown.LastUpdateDate, shown.LastUpdateUser,
                           shown.ShipMethod, shown.TrackingNo}),
              (QStringList{"SOUTH", QDate::currentDate().toString(QStringLiteral("MM/dd/yyyy")), s.LastUpdateDate,
                           db().login().toLower(), "", ""}));
    ASSERT_TRUE(shown.ShipDetails().has_value());
    const LinesTable lines = *shown.ShipDetails();
    ASSERT_GE(lines.size(), 5);
    QStringList rows;
    for (int r = 0; r < lines[0].size(); ++r) {
        QStringList row;
        for (int c = 0; c < 5; ++c)
            row << lines[c].value(r);
        rows << row.join(QLatin1Char('|'));
    }
    EXPECT_EQ(rows.value(0), QStringLiteral("O'RING|Test part|7|2|Shipped"));
    EXPECT_EQ(rows.value(1).section(QLatin1Char('|'), 0, 0), QStringLiteral("A<B>&C"));
    EXPECT_EQ(rows.size(), 2);

    // The screen appends the new slip to its list by its number alone.
    clsTandrel facade;
    const TextCollection appended =
        facade.getPartShipList({}, {}, {}, {}, {}, true, {}, QStringLiteral("partshipid, orderlocationid"), false, id);
    EXPECT_EQ(appended.items(), QStringList{QStringLiteral("%1\t%1\tSOUTH").arg(id)});

    clsPartShip withMethod = newSlip(shipLines({{"P-2", "1"}}));
    withMethod.TrackingNo = QStringLiteral("1Z'9");
    sent = loggedStatements([&] { ASSERT_TRUE(withMethod.Add(true)) << test::ShownMessages(); });
    EXPECT_TRUE(sent.value(0).endsWith(QStringLiteral(", @ShipMethod = 'Van', @TrackingNo = '1Z''9'"))) << joined(sent);
    EXPECT_TRUE(test::MessageTexts().isEmpty()) << test::ShownMessages();
}

TEST_F(PartShipWritersDb, ANumberNeverStoredSendsNullAndIsNotFound) {
    for (const int number : {0, 999999}) {
        clsPartShip s;
        s.PartShipID = number;
        const QString written = number ? QString::number(number) : QStringLiteral("NULL");
        const QStringList sent = loggedStatements([&] { EXPECT_TRUE(s.Load(true)); });
        EXPECT_EQ(sent, (QStringList{"exec retPartShip @partshipid= " + written,
                                     "exec sp_PartShip_PartShipDetail @partshipid= " + written}));
        EXPECT_FALSE(s.Found());
        EXPECT_FALSE(s.ShipDetails().has_value());
        EXPECT_EQ(s.PartShipID, number);
        EXPECT_TRUE(s.OrderLocationID.isEmpty());
    }
}

// ---------------------------------------------------------------------------
// An add whose reply does not come back whole: with the number the slip is
// read again; without it the add fails and says whether the slip is stored,
// so that the screen does not send it a second time.

class PartShipAddReply : public PartShipWritersDb, public ::testing::WithParamInterface<ReplyCase> {};

TEST_P(PartShipAddReply, IsASuccessOnlyWithItsNumber) {
    const ReplyCase& c = GetParam();
    const StandIn standIn(
        QStringLiteral("sp_addpartship(text, text, text, text, text)"),
        QStringLiteral("CREATE FUNCTION sp_addpartship(orderlocationid text DEFAULT NULL, majorlocid text DEFAULT NULL,"
                       " shipdetails text DEFAULT NULL, shipmethod text DEFAULT NULL, trackingno text DEFAULT NULL)"
                       " RETURNS TABLE (%1) LANGUAGE plpgsql SECURITY DEFINER AS $$ DECLARE got record; BEGIN"
                       " INSERT INTO partship AS s (majorlocid, orderlocationid, lastupdateuser)"
                       " VALUES (sp_addpartship.majorlocid, sp_addpartship.orderlocationid, session_user)"
                       " RETURNING s.partshipid AS id, tr_token(s.lastupdatedate) AS token INTO got; %2 END $$")
            .arg(QLatin1String(c.columns), QLatin1String(c.reply)));
    clsPartShip s = newSlip(shipLines({{"P-1", "1"}}));
    expectAddReply(c, s, "partship");
    if (c.added) {
        EXPECT_EQ(s.PartShipID, one(QStringLiteral("SELECT max(partshipid) FROM partship")).toInt());
        EXPECT_FALSE(s.ShippedDate.isEmpty()) << "read again";
        EXPECT_FALSE(s.LastUpdateDate.isEmpty()) << "read again";
    }
}

INSTANTIATE_TEST_SUITE_P(Replies, PartShipAddReply, ::testing::ValuesIn(replyCases()), CaseName());

} // namespace
