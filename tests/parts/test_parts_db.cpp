// The parts inventory's readers and tables, called as the program calls them:
// named parameters, every value a quoted literal, columns read by position.

#include "TestDatabase.h"
#include "TestSupport.h"

#include <gtest/gtest.h>
#include <ostream>
#include <QStringList>
#include <string>
#include <vector>

namespace {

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

} // namespace
