// The parts inventory's readers and tables, called as the program calls them:
// named parameters, every value a quoted literal, columns read by position;
// and the part record's load through the program's own connection.

#include "Prompts.h"
#include "SqlLog.h"
#include "TestDatabase.h"
#include "TestSupport.h"

#include "common/Globals.h"
#include "common/PromptService.h"
#include "parts/clsParts.h"

#include <gtest/gtest.h>
#include <ostream>
#include <QRegularExpression>
#include <QStringList>
#include <string>
#include <vector>

namespace {

using tandrel::clsParts;
using tandrel::test::CaseName;
using tandrel::test::TestDatabase;

// Two hospitals with a few parts each, and the same small address book
// entered as manufacturers and as vendors. The numbers 9, 10 and 100 tell a
// numeric order from a text order; names and part numbers in mixed case tell
// a case-insensitive order from a byte order.
const char* const kFixture = R"sql(
INSERT INTO majorloc (majorlocid, description) VALUES
    ('MAIN', 'Saint Brigid General Hospital'),
    ('NORTH', 'Northfield Community Hospital')
ON CONFLICT DO NOTHING;
INSERT INTO workgroup (workgroupid, description) VALUES ('HVAC', 'Heating and ventilation')
ON CONFLICT DO NOTHING;

INSERT INTO manufacturer (manufacturerno, name, active) VALUES
    ('9', 'Zenith Pumps', 'Y'), ('10', 'Acme Filters', 'Y'), ('100', 'acme Belts', 'Y'),
    ('AB', 'Beta Supply', 'N'), ('7B', 'acme Batteries', 'N');
INSERT INTO manufacturer (manufacturerno, name, addr1, addr2, city, state, zipcode, phone1, phone2, fax1, fax2,
                          lastname1, firstname1, lastname2, firstname2, comments, active, lastupdatedate,
                          lastupdateuser) VALUES
    ('55', 'Quill & Sons', '12 Mill Road', 'Unit 4', 'Lowell', 'MA', '01852',
     '978-555-0101', '978-555-0102', '978-555-0103', '978-555-0104',
     'Quill', 'Ada', 'Sons', 'Ben', 'Full record', 'Y', '2024-03-05 14:07:09.12', 'jdoe');
INSERT INTO vendor (vendorno, name, addr1, addr2, city, state, zipcode, phone1, phone2, fax1, fax2,
                    lastname1, firstname1, lastname2, firstname2, comments, active, lastupdatedate, lastupdateuser)
SELECT manufacturerno, name, addr1, addr2, city, state, zipcode, phone1, phone2, fax1, fax2,
       lastname1, firstname1, lastname2, firstname2, comments, active, lastupdatedate, lastupdateuser
FROM manufacturer;

INSERT INTO parts (majorlocid, partno, description, qtyonhand, location1, location2, location3, avgcost, cost,
                   reorderqty, keyword, manufacturerno, altpartno1, altpartno2, active, workgroupid, vendorno,
                   disposable, lastupdatedate, lastupdateuser) VALUES
    ('MAIN', 'A-100', 'Air filter 20x20', 12, 'R1', 'R2', 'R3', 6.85, 7.2, 4, 'filter', '10', 'AF-1', 'AF-2',
     'Y', 'HVAC', '9', 1, '2024-03-05 14:07:09.12', 'jdoe');
INSERT INTO parts (majorlocid, partno, description) VALUES
    ('MAIN', 'A-101', 'Zinc anode'),
    ('MAIN', 'b-200', 'Belt A42'),
    ('MAIN', 'C-300', 'alkaline battery AA'),
    ('MAIN', 'D-2', 'Fuse 5A'),
    ('MAIN', 'D-1', 'Fuse 5A'),
    ('NORTH', 'A-100', 'Air filter (North stock)'),
    ('NORTH', 'N-900', 'Door gasket');

INSERT INTO partsvendor (majorlocid, partno, vendorno, lastupdatedate, lastupdateuser) VALUES
    ('MAIN', 'A-100', '9', '2024-02-01 08:00:00.5', 'jdoe'),
    ('MAIN', 'A-100', '10', '2024-02-01 08:00:00', NULL),
    ('MAIN', 'b-200', '9', '2024-02-01 08:00:00', NULL),
    ('NORTH', 'A-100', '10', '2024-02-01 08:00:00', NULL);

INSERT INTO partsord (partsordid, majorlocid, partno, vendorpartno, vendorid, receivedate, qtyreceived, qtycost,
                      adjustment, cancelled, ordernum, lastupdatedate, lastupdateuser) VALUES
    (501, 'MAIN', 'A-100', 'ZP-1', '9', '2024-02-06', 24, 6.9, 0, 0, 'PO-3', '2024-02-06 10:00:00', 'jdoe'),
    (502, 'MAIN', 'A-100', 'AF-20', '10', '2024-04-17', 12, 12.5, 0, 0, 'PO-7', '2024-04-17 09:30:00.25', 'jdoe'),
    (503, 'MAIN', 'A-100', NULL, NULL, '2024-04-17', -2, 0, 1, 0, NULL, '2024-04-17 16:00:00', 'jdoe'),
    (504, 'MAIN', 'A-100', 'AF-20', '10', '2024-05-01', 6, 12.5, 0, 1, 'PO-9', '2024-05-01 10:00:00', 'jdoe'),
    (505, 'NORTH', 'A-100', 'AF-20', '10', '2024-03-01', 8, 12.4, 0, 0, 'N-2', '2024-03-01 10:00:00', 'jdoe');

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
    TestDatabase::instance().exec(QString::fromUtf8(kFixture));
}

QStringList rows(const QString& sql) { return TestDatabase::instance().query(sql); }

// Rows as one readable text for the failure messages.
std::string text(const QStringList& rows) {
    return (QString::number(rows.size()) + QStringLiteral(" rows\n") + rows.join(QLatin1Char('\n'))).toStdString();
}

QStringList firstColumn(const QStringList& all) {
    QStringList out;
    for (const QString& row : all)
        out << row.section(QLatin1Char('|'), 0, 0);
    return out;
}

template <class P> class PartsDb : public ::testing::TestWithParam<P> {
protected:
    static void SetUpTestSuite() { loadFixture(); }
};

// ---------------------------------------------------------------------------
// The address books' search: one reader serves the lists (which read the
// number and the name) and the record load (which sends the number alone).

struct BookCase {
    std::string name;
    const char* reader;
    const char* keyParameter;
    const char* arguments; // "{no}" stands for the key parameter
    QStringList numbers;
};

// Failures name the case, not its bytes.
void PrintTo(const BookCase& c, std::ostream* os) { *os << c.name; }

std::vector<BookCase> bookCases() {
    const struct {
        const char* name;
        const char* arguments;
        QStringList numbers;
    } base[] = {
        {"ActiveByNumberInNumericOrder",
         "{no} => '%', name => '%', active => 'Y', orderbyid => '1'",
         {"9", "10", "55", "100"}},
        {"ActiveByNameIgnoringCase",
         "{no} => '%', name => '%', active => 'Y', orderbyid => '0'",
         {"100", "10", "55", "9"}},
        {"NamePatternIgnoresCaseCodesAfterNumbers",
         "{no} => '%', name => 'ACME%', active => '%', orderbyid => '1'",
         {"10", "100", "7B"}},
        {"NumberWithoutWildcardMatchesWhole", "{no} => '10', name => '%', active => NULL, orderbyid => '1'", {"10"}},
        {"NumberPrefix", "{no} => '10%', name => '%', active => 'Y', orderbyid => '1'", {"10", "100"}},
        {"NameWithoutWildcardMatchesWhole",
         "{no} => '%', name => 'acme filters', active => 'Y', orderbyid => '0'",
         {"10"}},
        {"InactiveInLowerCase", "{no} => '%', name => '%', active => 'n', orderbyid => '1'", {"7B", "AB"}},
        {"RecordLoadFindsInactiveByNumberInAnyCase", "{no} => 'ab', name => NULL, active => NULL", {"AB"}},
        {"NullFiltersMeanAny",
         "{no} => NULL, name => NULL, active => NULL, orderbyid => NULL",
         {"9", "10", "55", "100", "7B", "AB"}},
    };
    std::vector<BookCase> all;
    const struct {
        const char* prefix;
        const char* reader;
        const char* key;
    } books[] = {{"Manufacturer", "retmanufacturer", "manufacturerno"}, {"Vendor", "retvendor", "vendorno"}};
    for (const auto& book : books) {
        for (const auto& c : base)
            all.push_back({std::string(book.prefix) + c.name, book.reader, book.key, c.arguments, c.numbers});
    }
    return all;
}

using AddressBookSearch = PartsDb<BookCase>;

TEST_P(AddressBookSearch, ReturnsTheMatchingNumbersInOrder) {
    const BookCase& c = GetParam();
    const QString arguments =
        QString::fromUtf8(c.arguments).replace(QStringLiteral("{no}"), QLatin1String(c.keyParameter));
    const QString sql =
        QStringLiteral("SELECT * FROM ") + QLatin1String(c.reader) + QLatin1Char('(') + arguments + QLatin1Char(')');
    EXPECT_EQ(text(firstColumn(rows(sql))), text(c.numbers)) << sql.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Books, AddressBookSearch, ::testing::ValuesIn(bookCases()), CaseName());

// ---------------------------------------------------------------------------
// The part pickers' list: part number and description of the current site.

struct ListCase {
    std::string name;
    const char* arguments;
    QStringList rows;
};

void PrintTo(const ListCase& c, std::ostream* os) { *os << c.name; }

using PartListSearch = PartsDb<ListCase>;

TEST_P(PartListSearch, ReturnsNumberAndDescriptionOfTheSite) {
    const ListCase& c = GetParam();
    EXPECT_EQ(text(rows(QStringLiteral("SELECT * FROM retpartlist(") + QLatin1String(c.arguments) + QLatin1Char(')'))),
              text(c.rows));
}

INSTANTIATE_TEST_SUITE_P(
    Parts, PartListSearch,
    ::testing::Values(
        ListCase{"SortedByPartNumberIgnoringCase",
                 "partno => '%', majorlocid => 'MAIN', description => '%', partnosort => '1'",
                 {"A-100|Air filter 20x20", "A-101|Zinc anode", "b-200|Belt A42", "C-300|alkaline battery AA",
                  "D-1|Fuse 5A", "D-2|Fuse 5A"}},
        ListCase{"SortedByDescriptionThenPartNumber",
                 "partno => '%', majorlocid => 'MAIN', description => '%', partnosort => '0'",
                 {"A-100|Air filter 20x20", "C-300|alkaline battery AA", "b-200|Belt A42", "D-1|Fuse 5A", "D-2|Fuse 5A",
                  "A-101|Zinc anode"}},
        ListCase{"PartNumberPatternIgnoresCase",
                 "partno => 'a%', majorlocid => 'main', description => NULL, partnosort => '1'",
                 {"A-100|Air filter 20x20", "A-101|Zinc anode"}},
        ListCase{"PartNumberWithoutWildcardMatchesWhole",
                 "partno => 'a-100', majorlocid => 'MAIN', description => NULL, partnosort => '1'",
                 {"A-100|Air filter 20x20"}},
        ListCase{"DescriptionPatternIgnoresCase",
                 "partno => NULL, majorlocid => 'MAIN', description => '%FILTER%', partnosort => '1'",
                 {"A-100|Air filter 20x20"}},
        ListCase{"AnotherSiteListsItsOwnRows",
                 "partno => '%', majorlocid => 'NORTH', description => '%', partnosort => '1'",
                 {"A-100|Air filter (North stock)", "N-900|Door gasket"}},
        ListCase{"NoSiteListsNothing", "partno => '%', majorlocid => NULL, description => '%', partnosort => '1'", {}}),
    CaseName());

// ---------------------------------------------------------------------------
// Record readers and the part's child lists: every column in the position the
// program reads it, one site at a time.

struct ReaderCase {
    std::string name;
    const char* sql;
    QStringList rows;
};

void PrintTo(const ReaderCase& c, std::ostream* os) { *os << c.name; }

using Readers = PartsDb<ReaderCase>;

TEST_P(Readers, ReturnTheColumnsInOrder) {
    const ReaderCase& c = GetParam();
    EXPECT_EQ(text(rows(QLatin1String(c.sql))), text(c.rows));
}

INSTANTIATE_TEST_SUITE_P(
    Records, Readers,
    ::testing::Values(
        ReaderCase{"ManufacturerRecord",
                   "SELECT * FROM retmanufacturer(manufacturerno => '55', name => NULL, active => NULL)",
                   {"55|Quill & Sons|12 Mill Road|Unit 4|Lowell|MA|01852|978-555-0101|978-555-0102|978-555-0103|"
                    "978-555-0104|Quill|Ada|Sons|Ben|Full record|Y|2024-03-05 14:07:09.120|jdoe"}},
        ReaderCase{"VendorRecordWithAllFields",
                   "SELECT * FROM retvendor(vendorno => '55', name => 'Quill & Sons', active => 'Y')",
                   {"55|Quill & Sons|12 Mill Road|Unit 4|Lowell|MA|01852|978-555-0101|978-555-0102|978-555-0103|"
                    "978-555-0104|Quill|Ada|Sons|Ben|Full record|Y|2024-03-05 14:07:09.120|jdoe"}},
        // Description before quantity, unlike the record's fields.
        ReaderCase{"PartRecordInAnyCase",
                   "SELECT * FROM retparts(partno => 'a-100', majorlocid => 'main')",
                   {"A-100|MAIN|Air filter 20x20|12|R1|R2|R3|6.8500|7.2000|4|filter|2024-03-05 14:07:09.120|jdoe|10|"
                    "AF-1|AF-2|Y|HVAC|9|1"}},
        ReaderCase{"PartRecordOfTheSiteAsked",
                   "SELECT r_description FROM retparts(partno => 'A-100', majorlocid => 'NORTH')",
                   {"Air filter (North stock)"}},
        ReaderCase{
            "PartRecordKeptOnlyElsewhere", "SELECT * FROM retparts(partno => 'N-900', majorlocid => 'MAIN')", {}},
        ReaderCase{"PartDescription",
                   "SELECT * FROM retpartdesc(partno => 'A-100', majorlocid => 'MAIN')",
                   {"Air filter 20x20"}},
        ReaderCase{"PartDescriptionOfAnotherSite",
                   "SELECT * FROM retpartdesc(partno => 'a-100', majorlocid => 'north')",
                   {"Air filter (North stock)"}},
        ReaderCase{"PartDescriptionKeptOnlyElsewhere",
                   "SELECT * FROM retpartdesc(partno => 'N-900', majorlocid => 'MAIN')",
                   {}},
        ReaderCase{"PartDescriptionExpandsNoWildcard",
                   "SELECT * FROM retpartdesc(partno => 'A-10%', majorlocid => 'MAIN')",
                   {}},
        ReaderCase{"PartVendorLink",
                   "SELECT * FROM retpartsvendor(partno => 'a-100', majorlocid => 'MAIN', vendorno => '9')",
                   {"A-100|9|MAIN|2024-02-01 08:00:00.500|jdoe"}},
        ReaderCase{"PartVendorLinkOfAnotherSite",
                   "SELECT * FROM retpartsvendor(partno => 'A-100', majorlocid => 'NORTH', vendorno => '9')",
                   {}},
        ReaderCase{"Receipt",
                   "SELECT * FROM retpartsord(partsordid => '502')",
                   {"502|A-100|MAIN|AF-20|10|04/17/2024|12|12.5000|0|0|PO-7|2024-04-17 09:30:00.250|jdoe"}},
        // Newest first; the adjustment has no vendor; the cancelled receipt
        // and the other site's receipt are not shown.
        ReaderCase{"ReceiptsOfAPart",
                   "SELECT * FROM retpartsordered(partno => 'a-100', majorlocid => 'MAIN')",
                   {"503|04/17/2024|||-2|0.0000", "502|04/17/2024|Acme Filters|AF-20|12|12.5000",
                    "501|02/06/2024|Zenith Pumps|ZP-1|24|6.9000"}},
        ReaderCase{"ReceiptsOfThePartAtAnotherSite",
                   "SELECT * FROM retpartsordered(partno => 'A-100', majorlocid => 'NORTH')",
                   {"505|03/01/2024|Acme Filters|AF-20|8|12.4000"}}),
    CaseName());

// ---------------------------------------------------------------------------
// What the tables refuse: codes that differ only in case, links and receipts
// across sites, and the removal of what others still refer to.

struct RuleCase {
    std::string name;
    const char* statement;
    const char* outcome;
};

void PrintTo(const RuleCase& c, std::ostream* os) { *os << c.name; }

using TableRules = PartsDb<RuleCase>;

TEST_P(TableRules, AcceptOrRefuse) {
    const RuleCase& c = GetParam();
    QString statement = QLatin1String(c.statement);
    statement.replace(QLatin1String("'"), QLatin1String("''"));
    EXPECT_EQ(text(rows(QStringLiteral("SELECT t_outcome('") + statement + QStringLiteral("')"))),
              text(QStringList{QLatin1String(c.outcome)}))
        << c.statement;
}

INSTANTIATE_TEST_SUITE_P(
    Tables, TableRules,
    ::testing::Values(
        RuleCase{"PartNumberDifferingInCaseAtTheSameSite",
                 "INSERT INTO parts (majorlocid, partno, description) VALUES ('MAIN', 'a-100', 'Air filter')", "23505"},
        RuleCase{"SamePartNumberAtAnotherSite",
                 "INSERT INTO parts (majorlocid, partno, description) VALUES ('NORTH', 'B-200', 'Belt A42')",
                 "accepted"},
        RuleCase{"AddressBookNumberDifferingInCase", "INSERT INTO vendor (vendorno, name) VALUES ('ab', 'Other')",
                 "23505"},
        RuleCase{"NewAddressBookEntryGetsItsNumberFromTheDatabase",
                 "INSERT INTO manufacturer (name) VALUES ('New Works')", "accepted"},
        RuleCase{"VendorLinkToAPartTheSiteDoesNotKeep",
                 "INSERT INTO partsvendor (majorlocid, partno, vendorno) VALUES ('MAIN', 'N-900', '9')", "23503"},
        RuleCase{"ReceiptOfAPartTheSiteDoesNotKeep",
                 "INSERT INTO partsord (majorlocid, partno, qtyreceived) VALUES ('NORTH', 'C-300', 1)", "23503"},
        RuleCase{"PartWithReceiptsStays", "DELETE FROM parts WHERE majorlocid = 'MAIN' AND partno = 'A-100'", "23503"},
        RuleCase{"PartVendorLinksGoWithThePart", "DELETE FROM parts WHERE majorlocid = 'MAIN' AND partno = 'B-200'",
                 "accepted"},
        RuleCase{"ManufacturerOfAPartStays", "DELETE FROM manufacturer WHERE manufacturerno = '10'", "23503"},
        RuleCase{"VendorInUseStays", "DELETE FROM vendor WHERE vendorno = '10'", "23503"},
        RuleCase{"QuantityBeyondSixteenBits", "UPDATE parts SET qtyonhand = 40000 WHERE partno = 'C-300'", "23514"},
        RuleCase{"PartWithoutDescription",
                 "INSERT INTO parts (majorlocid, partno, description) VALUES ('MAIN', 'E-1', '  ')", "23514"}),
    CaseName());

// ---------------------------------------------------------------------------
// The part record's load through the program's own connection: its call
// text, the columns into the fields by position, and the fields kept when no
// row comes back or a row cannot be read.

// Every field of the record, one "name=value" each, for whole-record checks.
QStringList fields(const clsParts& p) {
    return {QStringLiteral("PartNo=") + p.PartNo,
            QStringLiteral("MajorlocID=") + p.MajorlocID,
            QStringLiteral("qtyonhand=") + QString::number(p.qtyonhand),
            QStringLiteral("Description=") + p.Description,
            QStringLiteral("location1=") + p.location1,
            QStringLiteral("location2=") + p.location2,
            QStringLiteral("location3=") + p.location3,
            QStringLiteral("avgcost=") + QString::number(p.avgcost),
            QStringLiteral("Cost=") + QString::number(p.Cost),
            QStringLiteral("reorderqty=") + QString::number(p.reorderqty),
            QStringLiteral("keyword=") + p.keyword,
            QStringLiteral("LastUpdateDate=") + p.LastUpdateDate,
            QStringLiteral("LastUpdateUser=") + p.LastUpdateUser,
            QStringLiteral("ManunfacturerNo=") + p.ManunfacturerNo,
            QStringLiteral("AltPartNo1=") + p.AltPartNo1,
            QStringLiteral("AltPartNo2=") + p.AltPartNo2,
            QStringLiteral("Active=") + p.Active,
            QStringLiteral("workgroupid=") + p.workgroupid,
            QStringLiteral("VendorNo=") + p.VendorNo,
            QStringLiteral("Disposable=") + (p.Disposable ? QStringLiteral("1") : QStringLiteral("0"))};
}

// A record whose every field holds a value no row of the fixture has.
clsParts filledPart(const QString& partNo, const QString& site) {
    clsParts p;
    p.PartNo = partNo;
    p.MajorlocID = site;
    p.qtyonhand = -7;
    p.Description = QStringLiteral("before");
    p.location1 = p.location2 = p.location3 = QStringLiteral("before-loc");
    p.avgcost = 1.25;
    p.Cost = 2.5;
    p.reorderqty = 9;
    p.keyword = QStringLiteral("before-kw");
    p.LastUpdateDate = QStringLiteral("before-token");
    p.LastUpdateUser = QStringLiteral("before-user");
    p.ManunfacturerNo = p.AltPartNo1 = p.AltPartNo2 = QStringLiteral("before-no");
    p.Active = QStringLiteral("N");
    p.workgroupid = QStringLiteral("before-wg");
    p.VendorNo = QStringLiteral("before-vendor");
    p.Disposable = true;
    return p;
}

class PartLoad : public ::testing::Test {
protected:
    static void SetUpTestSuite() { loadFixture(); }
    void SetUp() override {
        TestDatabase::instance().useForOdbc();
        tandrel::gMajorLocID = QStringLiteral("MAIN");
        tandrel::PromptService::instance().clear();
    }
};

struct PartCallCase {
    std::string name;
    QString partNo;
    QString ownSite; // the record's MajorlocID
    bool useOwnSite;
    QString logged;
};
void PrintTo(const PartCallCase& c, std::ostream* os) { *os << c.name; }

class PartLoadCall : public PartLoad, public ::testing::WithParamInterface<PartCallCase> {};

TEST_P(PartLoadCall, IsLoggedAsWritten) {
    const PartCallCase& c = GetParam();
    clsParts p;
    p.PartNo = c.partNo;
    p.MajorlocID = c.ownSite;
    const QStringList logged = tandrel::test::LoggedTexts([&] {
                                   EXPECT_TRUE(p.Load(false, c.useOwnSite));
                               }).filter(QRegularExpression(QStringLiteral("^exec ")));
    EXPECT_EQ(logged, QStringList{c.logged});
}

INSTANTIATE_TEST_SUITE_P(Texts, PartLoadCall,
                         ::testing::Values(PartCallCase{"current_site", "A-100", "NORTH", false,
                                                        "exec retparts @partno= 'A-100', @majorlocid = 'MAIN'"},
                                           PartCallCase{"own_site", "A-100", "NORTH", true,
                                                        "exec retparts @partno= 'A-100', @majorlocid = 'NORTH'"},
                                           PartCallCase{"own_site_empty_is_null", "A-100", "", true,
                                                        "exec retparts @partno= 'A-100', @majorlocid = Null"},
                                           PartCallCase{"apostrophe_doubled_blanks_trimmed", " O'RING ", "", false,
                                                        "exec retparts @partno= 'O''RING', @majorlocid = 'MAIN'"}),
                         CaseName());

TEST_F(PartLoad, ReadsTheColumnsByPositionDescriptionBeforeQuantity) {
    clsParts p = filledPart(QStringLiteral("a-100"), QString());
    ASSERT_FALSE(p.isLoaded());
    ASSERT_TRUE(p.Load(true, false)) << tandrel::test::ShownMessages();
    EXPECT_TRUE(p.isLoaded());
    EXPECT_TRUE(p.Found());
    EXPECT_EQ(fields(p), (QStringList{"PartNo=A-100",
                                      "MajorlocID=MAIN",
                                      "qtyonhand=12",
                                      "Description=Air filter 20x20",
                                      "location1=R1",
                                      "location2=R2",
                                      "location3=R3",
                                      "avgcost=6.85",
                                      "Cost=7.2",
                                      "reorderqty=4",
                                      "keyword=filter",
                                      "LastUpdateDate=2024-03-05 14:07:09.120",
                                      "LastUpdateUser=jdoe",
                                      "ManunfacturerNo=10",
                                      "AltPartNo1=AF-1",
                                      "AltPartNo2=AF-2",
                                      "Active=Y",
                                      "workgroupid=HVAC",
                                      "VendorNo=9",
                                      "Disposable=1"}));

    // The bare row: Null columns empty their fields, numbers are 0.
    clsParts bare = filledPart(QStringLiteral("A-101"), QString());
    ASSERT_TRUE(bare.Load());
    EXPECT_EQ(bare.Description, QStringLiteral("Zinc anode"));
    EXPECT_EQ(bare.qtyonhand, 0);
    EXPECT_TRUE(bare.location1.isEmpty());
    EXPECT_TRUE(bare.ManunfacturerNo.isEmpty());
    EXPECT_EQ(bare.Cost, 0.0);
    EXPECT_FALSE(bare.Disposable);
    EXPECT_TRUE(tandrel::test::MessageTexts().isEmpty()) << tandrel::test::ShownMessages();
}

TEST_F(PartLoad, ReadsTheOwnSitesRowWhenAsked) {
    clsParts p;
    p.PartNo = QStringLiteral("A-100");
    p.MajorlocID = QStringLiteral("NORTH");
    ASSERT_TRUE(p.Load(true, true));
    EXPECT_EQ(p.MajorlocID, QStringLiteral("NORTH"));
    EXPECT_EQ(p.Description, QStringLiteral("Air filter (North stock)"));
}

// No row: the statement ran, so the answer is true, nothing is touched, and
// the part is not found.
struct NoRowCase {
    std::string name;
    QString partNo;
    QString ownSite;
    bool useOwnSite;
};
void PrintTo(const NoRowCase& c, std::ostream* os) { *os << c.name; }

class PartLoadNoRow : public PartLoad, public ::testing::WithParamInterface<NoRowCase> {};

TEST_P(PartLoadNoRow, LeavesEveryFieldAsItWas) {
    const NoRowCase& c = GetParam();
    clsParts p = filledPart(c.partNo, c.ownSite);
    const QStringList before = fields(p);
    EXPECT_TRUE(p.Load(true, c.useOwnSite));
    EXPECT_EQ(fields(p), before);
    EXPECT_TRUE(p.isLoaded());
    EXPECT_FALSE(p.Found());
    EXPECT_TRUE(tandrel::test::MessageTexts().isEmpty()) << tandrel::test::ShownMessages();
}

INSTANTIATE_TEST_SUITE_P(Rows, PartLoadNoRow,
                         ::testing::Values(NoRowCase{"kept_only_at_another_site", "N-900", "", false},
                                           NoRowCase{"unknown_part", "ZZ-1", "", false},
                                           NoRowCase{"own_site_empty", "A-100", "", true}),
                         CaseName());

// A statement that does not run answers false; its error is shown only when
// asked, and the fields stay.
class PartLoadFails : public PartLoad, public ::testing::WithParamInterface<bool> {};

TEST_P(PartLoadFails, AnswersFalse) {
    const bool showErrors = GetParam();
    struct Withheld {
        Withheld() {
            TestDatabase::instance().exec(
                QStringLiteral("ALTER FUNCTION retparts(citext, citext) RENAME TO retparts_kept"));
        }
        ~Withheld() {
            TestDatabase::instance().exec(
                QStringLiteral("ALTER FUNCTION retparts_kept(citext, citext) RENAME TO retparts"));
        }
    } withheld;
    clsParts p = filledPart(QStringLiteral("A-100"), QString());
    const QStringList before = fields(p);
    EXPECT_FALSE(p.Load(showErrors, false));
    EXPECT_EQ(fields(p), before);
    EXPECT_FALSE(p.isLoaded());
    EXPECT_EQ(tandrel::test::MessageTexts().size(), showErrors ? 1 : 0) << tandrel::test::ShownMessages();
}

INSTANTIATE_TEST_SUITE_P(ShowErrors, PartLoadFails, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& p) { return p.param ? "shown" : "not_shown"; });

// A stored quantity beyond 16 bits is not wrapped round into the field: the
// load answers false, and the columns before it stay read.
TEST_F(PartLoad, AQuantityBeyondSixteenBitsEndsTheReading) {
    struct Unchecked {
        Unchecked() {
            TestDatabase::instance().exec(QStringLiteral(
                "ALTER TABLE parts DROP CONSTRAINT parts_reorderqty_check;"
                "INSERT INTO parts (majorlocid, partno, description, qtyonhand, cost, reorderqty, keyword) "
                "VALUES ('MAIN', 'OVR-1', 'Bulk washer', 5, 0.35, 40000, 'washer')"));
        }
        ~Unchecked() {
            TestDatabase::instance().exec(QStringLiteral("DELETE FROM parts WHERE partno = 'OVR-1';"
                                                         "ALTER TABLE parts ADD CONSTRAINT parts_reorderqty_check "
                                                         "CHECK (reorderqty BETWEEN -32768 AND 32767)"));
        }
    } unchecked;
    clsParts p = filledPart(QStringLiteral("OVR-1"), QString());
    EXPECT_FALSE(p.Load());
    EXPECT_EQ(p.Description, QStringLiteral("Bulk washer"));
    EXPECT_EQ(p.qtyonhand, 5);
    EXPECT_EQ(p.Cost, 0.35);
    EXPECT_EQ(p.reorderqty, 9);
    EXPECT_EQ(p.keyword, QStringLiteral("before-kw"));
    EXPECT_FALSE(p.isLoaded());
    EXPECT_FALSE(p.Found());
    EXPECT_TRUE(tandrel::test::MessageTexts().isEmpty()) << tandrel::test::ShownMessages();
}

} // namespace
