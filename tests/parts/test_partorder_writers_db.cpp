// The part order record and its writers against the real database: the
// detail list text as it is built and as the database reads it back; the
// call texts of the order record; an order placed, changed (its lines
// reconciled with what was shipped and received on them) and deleted; the
// refusals, each leaving the tables as they were; a caller without the order
// window or the site; the list narrowed by part, description and work order;
// and an add whose reply does not come back whole.

#include "PartFlow.h"
#include "TestSupport.h"

#include "common/clsTandrel.h"
#include "parts/clsPartOrder.h"
#include "parts/modDetailList.h"

#include <functional>
#include <gtest/gtest.h>
#include <ostream>
#include <string>

using namespace tandrel;
using namespace tandrel::test::partflow;
using tandrel::test::CaseName;

namespace {

// ---------------------------------------------------------------------------
// The text itself: a layout's records, and a quantity cell as a record
// carries it.

struct QuantityCase {
    // Serves as the test's name suffix, so it keeps to letters, digits and underscores, which is
    // what googletest accepts there, and is unique within its suite.
    std::string name;
    // The text as a grid cell could hold it, before any trimming or number check.
    QString cell;
    // What goes into the record: a plain decimal with no sign for plus, no padding and no trailing
    // zeros, or "0" when the cell is not a number as a whole.
    QString written;
};
// googletest finds this by argument-dependent lookup and prints the name on a failure; without it
// the report would show the struct's raw bytes.
void PrintTo(const QuantityCase& c, std::ostream* os) { *os << c.name; }

// Derives from TestWithParam directly because the rule is pure text work: these cases run without
// a database session.
class DetailQuantityRule : public ::testing::TestWithParam<QuantityCase> {};

TEST_P(DetailQuantityRule, WritesThePlainNumberOrZero) {
    EXPECT_EQ(DetailQuantity(GetParam().cell), GetParam().written);
}

// Two groups of cells. Numbers are normalised: "5.000" loses its empty decimals and becomes "5",
// "2.50" becomes "2.5", ".5" gains its leading zero and "-0.0" loses its sign. Anything that is
// not a plain number from end to end becomes "0", with no partial reading: "12 boxes" does not
// give 12, "1,000" does not give 1 or 1000, and "1e3" is not expanded. A sign or a fraction is
// kept here; refusing such a quantity is left to the database.
INSTANTIATE_TEST_SUITE_P(
    Cells, DetailQuantityRule,
    ::testing::Values(QuantityCase{"digits", "5", "5"}, QuantityCase{"decimals_of_a_whole_number", "5.000", "5"},
                      QuantityCase{"leading_zeros", "007", "7"}, QuantityCase{"blanks_around", " 12 ", "12"},
                      QuantityCase{"a_fraction", "2.50", "2.5"}, QuantityCase{"a_bare_fraction", ".5", "0.5"},
                      QuantityCase{"negative", "-3", "-3"}, QuantityCase{"negative_zero", "-0.0", "0"},
                      QuantityCase{"plus_sign", "+4", "4"}, QuantityCase{"empty", "", "0"},
                      QuantityCase{"a_word", "abc", "0"}, QuantityCase{"thousands_separator", "1,000", "0"},
                      QuantityCase{"exponent", "1e3", "0"}, QuantityCase{"a_number_and_a_word", "12 boxes", "0"},
                      QuantityCase{"a_point_alone", ".", "0"}),
    CaseName());

// Pins the exact text of the three layouts, since the database matches tags and their order
// literally. A list with no records is an empty text, not an empty element.
TEST(DetailListText, WritesEveryFieldOfEachRecordAsItStands) {
    DetailListText order(DetailLayout::Order);
    EXPECT_EQ(order.Text(), QString());
    order.AddRecord({"AB-100", "55", "4", "0", "0"});
    // Two values for a layout of five fields: the three left out are still written, as empty
    // elements, so a record keeps its full shape. The blanks, angle brackets and ampersand pass
    // through unescaped and untrimmed.
    order.AddRecord({" a<b>&c ", ""});
    EXPECT_EQ(order.Text(), QStringLiteral("<rec><partno>AB-100</partno><workreqno>55</workreqno><qty>4</qty>"
                                           "<totshipqty>0</totshipqty><shipqty>0</shipqty></rec>"
                                           "<rec><partno> a<b>&c </partno><workreqno></workreqno><qty></qty>"
                                           "<totshipqty></totshipqty><shipqty></shipqty></rec>"));
    // The shipment layout has two fields, and records follow each other with no separator or
    // enclosing element.
    DetailListText shipment(DetailLayout::Shipment);
    shipment.AddRecord({"AB-100", "2"});
    shipment.AddRecord({"C7", "10"});
    EXPECT_EQ(
        shipment.Text(),
        QStringLiteral("<rec><partno>AB-100</partno><qty>2</qty></rec><rec><partno>C7</partno><qty>10</qty></rec>"));
    // The receipt layout leads with an id and a site before the part and quantity, so values must
    // be given in that order: they are matched to tags by position.
    DetailListText receipt(DetailLayout::Receipt);
    receipt.AddRecord({"1042", "WEST", "AB-100", "3"});
    EXPECT_EQ(receipt.Text(),
              QStringLiteral("<rec><id>1042</id><locid>WEST</locid><partno>AB-100</partno><qty>3</qty></rec>"));
}

// ---------------------------------------------------------------------------

// An order of SOUTH on DEPOT as the order screen fills one.
clsPartOrder newOrder(const QString& details, const QString& supplier = QStringLiteral("DEPOT")) {
    // MajorlocID is left alone here; the call text test below shows that the add sends SOUTH for
    // it.
    clsPartOrder o;
    o.OrderLocationID = supplier;
    o.EstimatedDate = QStringLiteral("03/15/2031");
    o.ShipPriority = QStringLiteral("Ground");
    // Stores the list as one ready-made text, which Add and Save later send as @OrderDetails.
    o.OrderDetailsString(details);
    return o;
}

int placed(const QString& details) {
    clsPartOrder o = newOrder(details);
    // EXPECT rather than ASSERT, because an ASSERT can't be used in a function that returns a
    // value. After a failed add the helper therefore carries on, and its caller gets whatever
    // number the record holds, 0 for a refused order.
    EXPECT_TRUE(o.Add(true)) << test::ShownMessages();
    return o.PartOrderID;
}

clsPartOrder loaded(int id) {
    clsPartOrder o;
    o.PartOrderID = id;
    // Load returning true means that the calls went through, not that there is such an order;
    // Found() on the next line tells that, so both are checked.
    EXPECT_TRUE(o.Load(true)) << test::ShownMessages();
    EXPECT_TRUE(o.Found()) << id;
    return o;
}

// An order's lines as stored: line, part, work order, ordered, shipped,
// back-ordered, received, status.
QStringList storedLines(int id) {
    // Each row comes back as one text with its columns joined by "|", for example
    // "1|P-1|W-7|4|0|0|0|OP". The coalesce turns a missing work order into an empty field, and the
    // sort makes the list comparable as a whole.
    return db().query(QStringLiteral("SELECT lineno, partno, coalesce(workreqno, ''), orderqty, totshipqty, "
                                     "backorderqty, receiveqty, status FROM partorderdetail WHERE partorderid = %1 "
                                     "ORDER BY lineno")
                          .arg(id));
}

// Books what a shipment and a receipt would have put on an order line.
void giveHistory(int id, int line, int shipped, int received) {
    // Writes the figures straight into the table. With 4 ordered and 2 shipped the back-order
    // becomes 2; with nothing shipped it is 0, not the full quantity, and greatest() stops it
    // going below zero. The line's status is not touched, so a test that expects BO or SH
    // afterwards shows that the save derived it.
    db().exec(QStringLiteral("UPDATE partorderdetail SET totshipqty = %3, receiveqty = %4, "
                             "backorderqty = CASE WHEN %3 > 0 THEN greatest(orderqty - %3, 0) ELSE 0 END "
                             "WHERE partorderid = %1 AND lineno = %2")
                  .arg(id)
                  .arg(line)
                  .arg(shipped)
                  .arg(received));
}

using PartOrderWritersDb = PartFlowDb;

// ---------------------------------------------------------------------------
// Detail list texts as the database reads them: taken whole or refused whole,
// the refusal naming the record (or line) and the tables left as they were.

struct TextCase {
    std::string name;
    // Handed to the record unchanged, so a case may hold text that DetailListText would not build.
    QString details;
    // The stored lines (line, part, work order, ordered); none for a refusal.
    QStringList lines;
    // Otherwise the error number expected. In the cases below 50002 goes with malformed text or a
    // broken rule, and 50004 with a part, work order or site that can't be found.
    int native;           // 0: accepted
    const char* mentions; // what the refusal names
    // Last and with a default, so that just the cases about the supplier need to name one.
    QString supplier = QStringLiteral("DEPOT");
};
void PrintTo(const TextCase& c, std::ostream* os) { *os << c.name; }

// PartFlowDb is already a googletest fixture, so the parameter comes in through
// WithParamInterface; TestWithParam would bring in a second Test base.
class OrderDetailTexts : public PartFlowDb, public ::testing::WithParamInterface<TextCase> {};

TEST_P(OrderDetailTexts, AreTakenWholeOrRefusedWhole) {
    const TextCase& c = GetParam();
    // Taken before the add, so that a refusal which had already written the order header or some
    // of its lines would show up as a difference.
    const QString before = tables(kFlowTables);
    clsPartOrder o = newOrder(c.details, c.supplier);
    const bool added = o.Add(true);
    if (c.native == 0) {
        ASSERT_TRUE(added) << test::ShownMessages();
        // Compares the first four fields of each stored row; the shipped, back-ordered, received
        // and status fields are the concern of the reconcile tests.
        QStringList lines;
        for (const QString& row : storedLines(o.PartOrderID))
            lines << row.section(QLatin1Char('|'), 0, 3);
        EXPECT_EQ(lines, c.lines);
        return;
    }
    EXPECT_FALSE(added);
    // A refused add must leave the record without a number, or the screen would take it for a
    // stored order.
    EXPECT_EQ(o.PartOrderID, 0);
    EXPECT_TRUE(shownAs(c.native)) << test::ShownMessages();
    EXPECT_TRUE(lastShown().contains(QLatin1String(c.mentions))) << lastShown().toStdString();
    EXPECT_EQ(tables(kFlowTables), before);
}

// One well-formed record used as raw material. It ends in "</rec>", six characters, so chopped(6)
// in the cases below reopens it at the point where a further field or the closing tag would stand.
const QString kLine1 = QStringLiteral("<rec><partno>P-1</partno><workreqno>W-7</workreqno><qty>4</qty>"
                                      "<totshipqty>0</totshipqty><shipqty>0</shipqty></rec>");

QString withQuantity(const char* qty) {
    return orderLines({{"P-1", "W-7", "1", "0", "0"}, {"P-2", "", QLatin1String(qty), "0", "0"}});
}

INSTANTIATE_TEST_SUITE_P(
    Texts, OrderDetailTexts,
    ::testing::Values(
        TextCase{"two_lines",
                 orderLines({{"P-1", "W-7", "4", "0", "0"}, {"P-2", "", "1", "0", "0"}}),
                 {"1|P-1|W-7|4", "2|P-2||1"},
                 0,
                 ""},
        // What the lines say was shipped or back-ordered is the database's.
        TextCase{
            "shipped_and_back_ordered_figures_ignored", orderLines({{"P-1", "", "4", "9", "9"}}), {"1|P-1||4"}, 0, ""},
        TextCase{
            "raw_angle_brackets_and_ampersand", orderLines({{"A<B>&C", "", "2", "0", "0"}}), {"1|A<B>&C||2"}, 0, ""},
        TextCase{"blanks_around_codes", orderLines({{" P-1 ", " W-7 ", " 3 ", "", ""}}), {"1|P-1|W-7|3"}, 0, ""},
        TextCase{"no_lines", QString(), {}, 0, ""},
        TextCase{"a_forged_tag", kLine1.chopped(6) + QStringLiteral("<qty>9</qty></rec>"), {}, 50002, "record 1"},
        TextCase{"a_field_missing",
                 QStringLiteral("<rec><partno>P-1</partno><workreqno></workreqno><qty>4</qty>"
                                "<totshipqty>0</totshipqty></rec>"),
                 {},
                 50002,
                 "record 1"},
        TextCase{"fields_out_of_order",
                 QStringLiteral("<rec><workreqno></workreqno><partno>P-1</partno><qty>4</qty>"
                                "<totshipqty>0</totshipqty><shipqty>0</shipqty></rec>"),
                 {},
                 50002,
                 "record 1"},
        TextCase{"the_second_record_unclosed", kLine1 + kLine1.chopped(6), {}, 50002, "record 2"},
        TextCase{"text_after_the_last_record", kLine1 + QStringLiteral("x"), {}, 50002, "record 2"},
        TextCase{
            "a_root_element", QStringLiteral("<recs>") + kLine1 + QStringLiteral("</recs>"), {}, 50002, "record 1"},
        TextCase{"a_value_that_forges_a_second_record",
                 orderLines({{"P-1</partno><workreqno></workreqno><qty>-50</qty><totshipqty></totshipqty>"
                              "<shipqty></shipqty></rec><rec><partno>P-2",
                              "", "1", "0", "0"}}),
                 {},
                 50002,
                 "Order line 1"},
        TextCase{"quantity_zero", withQuantity("0"), {}, 50002, "Order line 2"},
        TextCase{"quantity_negative", withQuantity("-1"), {}, 50002, "Order line 2"},
        TextCase{"quantity_fractional", withQuantity("2.5"), {}, 50002, "Order line 2"},
        TextCase{"quantity_beyond_16_bits", withQuantity("40000"), {}, 50002, "Order line 2"},
        TextCase{"quantity_empty", withQuantity(""), {}, 50002, "Order line 2"},
        TextCase{"a_part_the_orderer_does_not_keep",
                 orderLines({{"P-1", "", "1"}, {"P-9", "", "1"}}),
                 {},
                 50004,
                 "Order line 2: site SOUTH keeps no part P-9"},
        TextCase{"a_work_order_of_another_site",
                 orderLines({{"P-1", "W-8", "1"}}),
                 {},
                 50004,
                 "Order line 1: site SOUTH has no work order W-8"},
        TextCase{"ordered_from_itself", kLine1, {}, 50002, "itself", QStringLiteral("SOUTH")},
        TextCase{"ordered_from_a_site_that_takes_no_orders",
                 kLine1,
                 {},
                 50002,
                 "does not take part orders",
                 QStringLiteral("SHUT")},
        TextCase{"ordered_from_no_site", kLine1, {}, 50002, "needs the site", QString()},
        TextCase{"ordered_from_an_unknown_site", kLine1, {}, 50004, "NOWHERE", QStringLiteral("NOWHERE")}),
    CaseName());

// ---------------------------------------------------------------------------
// The record's call texts, and what each operation takes from the reply.

TEST_F(PartOrderWritersDb, CallTextsAreSpelledAsTheDatabaseInterfaceSays) {
    const QString details = orderLines({{"P-1", "W-7", "4", "0", "0"}});
    clsPartOrder o = newOrder(details);
    // The apostrophe shows the quoting: it must be doubled in each call text and come back single
    // when the order is read.
    o.PONumber = QStringLiteral("PO-'7");
    // loggedStatements returns what was sent while the lambda ran. An ASSERT inside leaves just
    // the lambda, not the test, which is why the number is asserted again below.
    QStringList sent = loggedStatements([&] { ASSERT_TRUE(o.Add(true)) << test::ShownMessages(); });
    const int id = o.PartOrderID;
    ASSERT_GT(id, 0);
    EXPECT_EQ(sent.value(0), QStringLiteral("exec addPartOrder  @OrderLocationID = 'DEPOT', @MajorlocID = 'SOUTH', "
                                            "@EstimatedDate = '03/15/2031', @PONumber = 'PO-''7', @OrderDetails = '") +
                                 details + QStringLiteral("', @ShipPriority = 'Ground', @Comments = Null"));
    // A reply that is whole supplies both number and token, so the add has no need to read the
    // order again.
    EXPECT_EQ(sent.size(), 1) << joined(sent);
    // The token must equal the stored one exactly, since the next Save or Delete sends it back for
    // comparison.
    EXPECT_EQ(o.LastUpdateDate, one(QStringLiteral("SELECT tr_token(lastupdatedate) FROM partorder "
                                                   "WHERE partorderid = %1")
                                        .arg(id)));
    // concat_ws drops nulls, so a column left empty would shorten the text and fail the
    // comparison. The login is expected twice, as orderer and as last updater, in lower case.
    EXPECT_EQ(one(QStringLiteral("SELECT concat_ws('|', majorlocid, orderlocationid, overallstatus, orderbylogin, "
                                 "lastupdateuser, orderbyid IS NOT NULL) FROM partorder WHERE partorderid = %1")
                      .arg(id)),
              QStringLiteral("SOUTH|DEPOT|OP|%1|%1|t").arg(db().login().toLower()));

    // A fresh record, so that the values checked below come from the database and not from what
    // the test filled in above.
    clsPartOrder shown;
    shown.PartOrderID = id;
    sent = loggedStatements([&] { ASSERT_TRUE(shown.Load(true)); });
    EXPECT_EQ(sent, (QStringList{QStringLiteral("exec retPartOrder @partorderid= %1").arg(id),
                                 QStringLiteral("exec retPartOrderDetail @partorderid= %1").arg(id)}));
    EXPECT_EQ((QStringList{shown.MajorlocID, shown.OrderLocationID, shown.EstimatedDate, shown.OverallStatus,
                           shown.OverallStatusDesc(), shown.OrderByName(), shown.ShipPriority, shown.PONumber}),
              (QStringList{"SOUTH", "DEPOT", "03/15/2031", "OP", "Open", db().login().toLower(), "Ground", "PO-'7"}));
    EXPECT_TRUE(shown.isStored());
    ASSERT_TRUE(shown.OrderDetails().has_value());
    // The table is indexed by column first and row second: lines[4].value(0) is the quantity
    // ordered on the first line.
    const LinesTable lines = *shown.OrderDetails();
    ASSERT_GE(lines.size(), 10);
    QStringList first;
    for (int c = 0; c < 10; ++c)
        first << lines[c].value(0);
    EXPECT_EQ(first, (QStringList{QString::number(id), "P-1", "Pump seal", "W-7", "4", "0", "0", "0", "", "Open"}));

    shown.Comments = QStringLiteral("Rush");
    // An empty list is sent as Null, and the update takes the list as the complete set of lines,
    // so the one stored line goes.
    shown.OrderDetailsString(QString());
    // Kept aside because a successful Save replaces LastUpdateDate; the expected text needs the
    // token as it was when sent.
    const QString read = shown.LastUpdateDate;
    sent = loggedStatements([&] { ASSERT_TRUE(shown.Save(true)) << test::ShownMessages(); });
    // The call text is compared to the character, including the double blanks after the procedure
    // name and after @PONumber.
    EXPECT_EQ(sent, QStringList{QStringLiteral("exec updPartOrder  @partorderid = %1, @OrderLocationID = 'DEPOT', "
                                               "@MajorlocID = 'SOUTH', @EstimatedDate = '03/15/2031', "
                                               "@OrderDetails = Null, @ShipPriority = 'Ground', "
                                               "@PONumber  = 'PO-''7', @Comments = 'Rush', @lastupdatedate = '%2'")
                                    .arg(id)
                                    .arg(read)});
    EXPECT_TRUE(storedLines(id).isEmpty()) << "no lines sent, none kept";
    // The save takes over the new token, which is what lets the delete below work without another
    // Load.
    EXPECT_EQ(shown.LastUpdateDate, one(QStringLiteral("SELECT tr_token(lastupdatedate) FROM partorder "
                                                       "WHERE partorderid = %1")
                                            .arg(id)));

    // The token is still in the record after the delete, so the expected text can be built from it
    // afterwards.
    sent = loggedStatements([&] { ASSERT_TRUE(shown.Delete(true)) << test::ShownMessages(); });
    EXPECT_EQ(sent, QStringList{QStringLiteral("exec delPartOrder @partorderid = %1, @lastupdatedate = '%2'")
                                    .arg(id)
                                    .arg(shown.LastUpdateDate)});
    EXPECT_FALSE(shown.isStored());
    EXPECT_FALSE(shown.Found());
    EXPECT_EQ(one(QStringLiteral("SELECT count(*) FROM partorder WHERE partorderid = %1").arg(id)),
              QStringLiteral("0"));
    EXPECT_TRUE(test::MessageTexts().isEmpty()) << test::ShownMessages();
}

// Save is stopped in the record itself when there is no stored order, while Load still goes out
// with NULL as the number and succeeds with nothing found. The log must therefore hold the two
// reads and no update.
TEST_F(PartOrderWritersDb, ANumberNeverStoredSendsNullAndIsNotFound) {
    clsPartOrder o;
    const QStringList sent = loggedStatements([&] {
        EXPECT_FALSE(o.Save(true)) << "not stored: nothing sent";
        EXPECT_TRUE(o.Load(true));
    });
    EXPECT_EQ(sent,
              (QStringList{"exec retPartOrder @partorderid= NULL", "exec retPartOrderDetail @partorderid= NULL"}));
    EXPECT_FALSE(o.Found());
    // With no rows the details are absent altogether rather than an empty table.
    EXPECT_FALSE(o.OrderDetails().has_value());
}

// ---------------------------------------------------------------------------
// A stored order's lines, reconciled with those the screen sends.

struct ReconcileCase {
    std::string name;
    // The lines sent, over an order of P-1 x 4 (shipped 2, received 1) and
    // P-2 x 3, then P-1 x 5 for W-7.
    QList<QStringList> lines;
    QStringList stored; // line|part|work order|ordered|shipped|back-ordered|received|status; none: refused
    // Checked for refusals alone; a case that is accepted leaves it empty.
    const char* mentions = "";
};
void PrintTo(const ReconcileCase& c, std::ostream* os) { *os << c.name; }

class OrderReconcile : public PartFlowDb, public ::testing::WithParamInterface<ReconcileCase> {};

TEST_P(OrderReconcile, KeepsWhatWasShippedAndReceived) {
    const ReconcileCase& c = GetParam();
    const int id = placed(orderLines({{"P-1", "", "4"}, {"P-2", "", "3"}, {"P-1", "W-7", "5"}}));
    giveHistory(id, 1, 2, 1);
    // Read after the history is booked, so the save carries a current token and a refusal can be
    // put down to the lines.
    clsPartOrder o = loaded(id);
    o.OrderDetailsString(orderLines(c.lines));
    // Taken after the history was written: a refusal must preserve those figures too.
    const QString before = tables(kFlowTables);
    const bool saved = o.Save(true);
    if (c.stored.isEmpty()) {
        EXPECT_FALSE(saved);
        EXPECT_TRUE(shownAs(50002)) << test::ShownMessages();
        EXPECT_TRUE(lastShown().contains(QLatin1String(c.mentions))) << lastShown().toStdString();
        EXPECT_EQ(tables(kFlowTables), before);
        return;
    }
    ASSERT_TRUE(saved) << test::ShownMessages();
    EXPECT_EQ(storedLines(id), c.stored);
}

INSTANTIATE_TEST_SUITE_P(
    Lines, OrderReconcile,
    ::testing::Values(ReconcileCase{"unchanged",
                                    {{"P-1", "", "4", "0", "0"}, {"P-2", "", "3"}, {"P-1", "W-7", "5"}},
                                    {"1|P-1||4|2|2|1|BO", "2|P-2||3|0|0|0|OP", "3|P-1|W-7|5|0|0|0|OP"}},
                      ReconcileCase{"more_ordered_on_a_line_with_history",
                                    {{"P-1", "", "6", "9", "9"}, {"P-2", "", "3"}, {"P-1", "W-7", "5"}},
                                    {"1|P-1||6|2|4|1|BO", "2|P-2||3|0|0|0|OP", "3|P-1|W-7|5|0|0|0|OP"}},
                      ReconcileCase{"ordered_down_to_what_was_shipped",
                                    {{"P-1", "", "2"}, {"P-2", "", "3"}, {"P-1", "W-7", "5"}},
                                    {"1|P-1||2|2|0|1|SH", "2|P-2||3|0|0|0|OP", "3|P-1|W-7|5|0|0|0|OP"}},
                      ReconcileCase{"ordered_below_what_was_shipped",
                                    {{"P-1", "", "1"}, {"P-2", "", "3"}, {"P-1", "W-7", "5"}},
                                    {},
                                    "Order line 1 (part P-1): 2 have been shipped"},
                      ReconcileCase{"a_line_without_history_removed",
                                    {{"P-1", "", "4"}, {"P-1", "W-7", "5"}},
                                    {"1|P-1||4|2|2|1|BO", "3|P-1|W-7|5|0|0|0|OP"}},
                      ReconcileCase{"a_line_with_history_removed",
                                    {{"P-2", "", "3"}, {"P-1", "W-7", "5"}},
                                    {},
                                    "Part P-1 (stored line 1) has shipments or receipts"},
                      // The same part on another work order is another line.
                      ReconcileCase{"a_line_with_history_moved_to_another_work_order",
                                    {{"P-1", "W-7", "4"}, {"P-2", "", "3"}, {"P-1", "W-7", "5"}},
                                    {},
                                    "stored line 1"},
                      ReconcileCase{
                          "a_new_line_appended",
                          {{"P-1", "", "4"}, {"P-2", "", "3"}, {"P-1", "W-7", "5"}, {"P-2", "W-7", "1"}},
                          {"1|P-1||4|2|2|1|BO", "2|P-2||3|0|0|0|OP", "3|P-1|W-7|5|0|0|0|OP", "4|P-2|W-7|1|0|0|0|OP"}},
                      // Lines of one part and work order are taken in their order.
                      ReconcileCase{"lines_reordered",
                                    {{"P-1", "W-7", "6"}, {"P-2", "", "3"}, {"P-1", "", "4"}},
                                    {"1|P-1||4|2|2|1|BO", "2|P-2||3|0|0|0|OP", "3|P-1|W-7|6|0|0|0|OP"}},
                      ReconcileCase{"a_second_line_of_a_part_with_a_quantity_of_zero",
                                    {{"P-1", "", "4"}, {"P-2", "", "3"}, {"P-1", "W-7", "0"}},
                                    {},
                                    "Order line 3: the quantity 0"}),
    CaseName());

TEST_F(PartOrderWritersDb, AChangeDerivesTheOrdersStatusAndKeepsItsSupplierOnceShipped) {
    const int id = placed(orderLines({{"P-1", "", "4"}}));
    // All 4 are booked as shipped, but the order's own status is left alone, so SH can come just
    // from the save that follows, although its lines are unchanged.
    giveHistory(id, 1, 4, 0);
    clsPartOrder o = loaded(id);
    o.OrderDetailsString(orderLines({{"P-1", "", "4"}}));
    ASSERT_TRUE(o.Save(true)) << test::ShownMessages();
    EXPECT_EQ(one(QStringLiteral("SELECT overallstatus FROM partorder WHERE partorderid = %1").arg(id)),
              QStringLiteral("SH"));
    // The record holds the token from the save above, so the refusal is 50002, for the supplier,
    // and not 50001, for a stale read.
    o.OrderLocationID = QStringLiteral("DEPOT2");
    const QString before = tables(kFlowTables);
    EXPECT_FALSE(o.Save(true));
    EXPECT_TRUE(shownAs(50002)) << test::ShownMessages();
    EXPECT_EQ(tables(kFlowTables), before);
}

// Two clerks with one order open: the second save of what both read would
// put back lines the first one changed; it is refused, and so is a save
// without a token.
TEST_F(PartOrderWritersDb, AChangeIsRefusedWhenTheOrderChangedSinceItWasRead) {
    const int id = placed(orderLines({{"P-1", "", "4"}, {"P-2", "", "3"}}));
    // Both records hold the same token; the first save replaces it in the table and so makes the
    // second one stale.
    clsPartOrder first = loaded(id);
    clsPartOrder second = loaded(id);
    first.OrderDetailsString(orderLines({{"P-1", "", "6"}, {"P-2", "", "3"}}));
    ASSERT_TRUE(first.Save(true)) << test::ShownMessages();
    // The state to preserve is the one after the first save, not the one both read.
    const QString after = tables(kFlowTables);

    // This list lacks P-2 and has the old quantity of P-1; accepted, it would undo the 6 and
    // remove a line.
    second.OrderDetailsString(orderLines({{"P-1", "", "4"}}));
    EXPECT_FALSE(second.Save(true));
    EXPECT_TRUE(shownAs(50001)) << test::ShownMessages();
    // Loaded anew, so that the missing token is the one thing wrong with it.
    clsPartOrder untokened = loaded(id);
    untokened.LastUpdateDate.clear();
    untokened.OrderDetailsString(orderLines({{"P-1", "", "4"}}));
    EXPECT_FALSE(untokened.Save(true));
    EXPECT_TRUE(shownAs(50001)) << test::ShownMessages();
    EXPECT_EQ(tables(kFlowTables), after);
    EXPECT_EQ(storedLines(id), (QStringList{"1|P-1||6|0|0|0|OP", "2|P-2||3|0|0|0|OP"}));
}

// ---------------------------------------------------------------------------
// Deletes, and the refusals of every writer for a caller who may not.

TEST_F(PartOrderWritersDb, AnOrderIsDeletedOnlyWithItsTokenAndWhileNothingWasShipped) {
    const int free = placed(orderLines({{"P-1", "", "4"}, {"P-2", "", "1"}}));
    const int shipped = placed(orderLines({{"P-1", "", "4"}, {"P-2", "", "1"}}));
    // Books a receipt with no shipment on the second line: a receipt alone, on a line other than
    // the first, is enough to block the delete.
    giveHistory(shipped, 2, 0, 1);

    // Each refusal takes a properly loaded order and spoils one thing about it, so the error
    // number can be traced to that one cause.
    struct Refusal {
        const char* name;
        int id;
        std::function<void(clsPartOrder&)> spoil;
        int native;
    };
    const Refusal refusals[] = {
        {"stale token", free, [](clsPartOrder& o) { o.LastUpdateDate = QStringLiteral("2024-03-05 14:07:09.120"); },
         50001},
        {"no token", free, [](clsPartOrder& o) { o.LastUpdateDate.clear(); }, 50001},
        {"something received", shipped, [](clsPartOrder&) {}, 50002},
        {"no such order", free, [](clsPartOrder& o) { o.PartOrderID = 999999; }, 50004},
    };
    for (const Refusal& r : refusals) {
        // Loaded again for each case, because the one before altered its record.
        clsPartOrder o = loaded(r.id);
        r.spoil(o);
        const QString before = tables(kFlowTables);
        EXPECT_FALSE(o.Delete(true)) << r.name;
        EXPECT_TRUE(shownAs(r.native)) << r.name << ": " << test::ShownMessages();
        EXPECT_EQ(tables(kFlowTables), before) << r.name;
        // After a refusal the record must still count as stored, so that the user can read it
        // again or retry.
        EXPECT_TRUE(o.isStored()) << r.name;
    }
    // The order that three of the refusals were aimed at is still there and can be deleted with
    // its own token.
    clsPartOrder o = loaded(free);
    ASSERT_TRUE(o.Delete(true)) << test::ShownMessages();
    EXPECT_EQ(one(QStringLiteral("SELECT count(*) FROM partorderdetail WHERE partorderid = %1").arg(free)),
              QStringLiteral("0"));
}

TEST_F(PartOrderWritersDb, AreRefusedToACallerWithoutTheWindowOrTheSite) {
    const int id = placed(orderLines({{"P-1", "", "4"}}));
    // The true token, so that the delete can't be turned down for a stale one.
    const QString token =
        one(QStringLiteral("SELECT tr_token(lastupdatedate) FROM partorder WHERE partorderid = %1").arg(id));
    // These calls go to the database functions directly, past the record class, to show that the
    // database itself checks the caller. The site is filled in per call, with its quotes.
    const QString add = QStringLiteral("SELECT * FROM addpartorder(orderlocationid => 'DEPOT', majorlocid => %1, "
                                       "orderdetails => '<rec><partno>P-1</partno><workreqno></workreqno><qty>1</qty>"
                                       "<totshipqty></totshipqty><shipqty></shipqty></rec>')");
    // Sent without a token. The expected TR005 in place of the token error means that the caller's
    // rights are checked first.
    const QString change = QStringLiteral("SELECT * FROM updpartorder(partorderid => %1, orderlocationid => 'DEPOT', "
                                          "majorlocid => 'SOUTH')")
                               .arg(id);
    const QString remove =
        QStringLiteral("CALL delpartorder(partorderid => %1, lastupdatedate => %2)").arg(id).arg(test::lit(token));
    const QString before = tables(kFlowTables);
    // The clerk may open no window; the helper may, but works at EAST only.
    for (const test::LoginSession* who : {sessions().clerk.get(), sessions().helper.get()})
        for (const QString& call : {add.arg("'SOUTH'"), change, remove}) {
            // Run on that login's own session, not through db(), since the rights depend on who is
            // connected.
            const test::Result r = who->run(call);
            EXPECT_EQ(r.state, QStringLiteral("TR005")) << call.toStdString() << ": " << r;
        }
    EXPECT_EQ(tables(kFlowTables), before);
    // The helper orders for EAST.
    const test::Result r =
        sessions().helper->run(add.arg("'EAST'").replace(QStringLiteral("<qty>1"), QStringLiteral("<qty>2")));
    // An empty state means that the call succeeded. The same helper and function pass once the
    // site is EAST, so the refusals above were about the site.
    EXPECT_EQ(r.state, QString()) << r;
}

// ---------------------------------------------------------------------------
// The order list narrowed by what a line holds.

TEST_F(PartOrderWritersDb, TheListNarrowsByPartDescriptionAndWorkOrder) {
    const int a = placed(orderLines({{"P-1", "W-7", "1"}, {"P-2", "", "1"}}));
    const int b = placed(orderLines({{"P-2", "", "2"}}));
    // An order without lines: it is listed when nothing narrows the list and drops out as soon as
    // a part, description or work order is asked for.
    const int c = placed(QString());
    clsTandrel facade;
    // Turns the list into the letters of the three orders above and skips other orders the
    // database may hold. The facade is asked to sort by order number, so the letters come out in
    // the order of placing.
    const auto orders = [&](const QString& part, const QString& description, const QString& workOrder) {
        QStringList ids;
        const TextCollection list = facade.getPartOrderList(part, description, {}, workOrder, {}, {}, true, {},
                                                            QStringLiteral("partorderid"), 0);
        for (const QString& item : list.items()) {
            // An item is one text with tab-separated columns, the order number first.
            const int id = item.section(QLatin1Char('\t'), 0, 0).toInt();
            if (id == a || id == b || id == c)
                ids << (id == a ? "a" : id == b ? "b" : "c");
        }
        return ids;
    };
    EXPECT_EQ(orders({}, {}, {}), (QStringList{"a", "b", "c"}));
    EXPECT_EQ(orders(QStringLiteral("P-2"), {}, {}), (QStringList{"a", "b"}));
    // The part is matched without regard to case.
    EXPECT_EQ(orders(QStringLiteral("p-1"), {}, {}), (QStringList{"a"}));
    // The description takes a "%" wildcard; both orders holding P-2 match.
    EXPECT_EQ(orders({}, QStringLiteral("gask%"), {}), (QStringList{"a", "b"}));
    EXPECT_EQ(orders({}, {}, QStringLiteral("W-7")), (QStringList{"a"}));
    // Order a has P-2 on one line and W-7 on another. Filters applied to the order as a whole
    // would list it.
    EXPECT_EQ(orders(QStringLiteral("P-2"), {}, QStringLiteral("W-7")), QStringList{}) << "both on one line";
    EXPECT_TRUE(test::MessageTexts().isEmpty()) << test::ShownMessages();
}

// ---------------------------------------------------------------------------
// An add whose reply does not come back whole: with the number the order is
// read again; without it the add fails, and says whether the order is
// stored.

class PartOrderAddReply : public PartFlowDb, public ::testing::WithParamInterface<ReplyCase> {};

TEST_P(PartOrderAddReply, IsASuccessOnlyWithItsNumber) {
    const ReplyCase& c = GetParam();
    // Puts a function of the same signature in place of the real one. It stores the order first
    // and then runs the case's reply, so a reply that lacks the number can still leave an order
    // behind. The case supplies the returned columns (%1) and the closing statements (%2), which
    // can use got.id and got.token.
    const StandIn standIn(
        QStringLiteral("addpartorder(text, text, date, text, text, text, text)"),
        QStringLiteral("CREATE FUNCTION addpartorder(orderlocationid text DEFAULT NULL, majorlocid text DEFAULT NULL,"
                       " estimateddate date DEFAULT NULL, ponumber text DEFAULT NULL, orderdetails text DEFAULT NULL,"
                       " shippriority text DEFAULT NULL, comments text DEFAULT NULL) RETURNS TABLE (%1)"
                       " LANGUAGE plpgsql SECURITY DEFINER AS $$ DECLARE got record; BEGIN"
                       " INSERT INTO partorder AS o (majorlocid, orderlocationid, lastupdateuser)"
                       " VALUES (addpartorder.majorlocid, addpartorder.orderlocationid, session_user)"
                       " RETURNING o.partorderid AS id, tr_token(o.lastupdatedate) AS token INTO got; %2 END $$")
            .arg(QLatin1String(c.columns), QLatin1String(c.reply)));
    clsPartOrder o = newOrder(orderLines({{"P-1", "", "1"}}));
    expectAddReply(c, o, "partorder");
    if (c.added) {
        // The row just inserted has the highest number, which identifies it without relying on the
        // reply under test.
        EXPECT_EQ(o.PartOrderID, one(QStringLiteral("SELECT max(partorderid) FROM partorder")).toInt());
        EXPECT_EQ(o.LastUpdateDate, one(QStringLiteral("SELECT tr_token(lastupdatedate) FROM partorder "
                                                       "WHERE partorderid = %1")
                                            .arg(o.PartOrderID)));
        // newOrder leaves OrderDate unset, so a value here shows that the add went on to load the
        // order.
        EXPECT_FALSE(o.OrderDate.isEmpty()) << "read again";
    }
}

// ValuesIn copies the cases out of the container, so the list that replyCases() returns need not
// outlive this statement.
INSTANTIATE_TEST_SUITE_P(Replies, PartOrderAddReply, ::testing::ValuesIn(replyCases()), CaseName());

} // namespace
