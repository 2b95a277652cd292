// The report catalogue's tables and readers against the real database: the
// catalogue search, its sort orders, the columns the program reads by
// position, and each user's own report list.

#include "TestDatabase.h"
#include "TestSupport.h"
#include "common/modOdbc.h"

#include <QString>
#include <QStringList>
#include <gtest/gtest.h>
#include <ostream>
#include <string>
#include <utility>

using namespace tandrel;
using tandrel::test::TestDatabase;

namespace {

TestDatabase& db() { return TestDatabase::instance(); }

// Category numbers deliberately run in another order than the names, so that
// a list sorted by number instead of name shows.
void loadCatalogue() {
    // Each fixture below calls this from its SetUpTestSuite, so it runs once per test suite. The
    // flag sits in a plain function and is therefore one for all of them; inside the
    // CatalogueCases template each parameter type would have its own. A second load would fail, at
    // the latest on CREATE FUNCTION, which does not replace an existing one.
    static bool loaded = false;
    if (std::exchange(loaded, true))
        return;
    // Report 12 differs from the others in nearly every column (a text template, checkout 1, its
    // own size and bytes), so a loader that swaps or drops a column shows. Report 14 has no
    // description, for the searches and sort orders that must cope with NULL. The expected strings
    // in the tests below repeat these values, so a change here has to be carried there.
    db().exec(QStringLiteral(R"sql(
        INSERT INTO reportcategory (categoryid, description, lastupdatedate, lastupdateuser) VALUES
            (1, 'Work Orders', '2024-05-06 07:08:09.001', 'admin'),
            (2, 'Equipment',   '2024-05-06 07:08:09.002', 'admin'),
            (3, 'PM',          '2024-05-06 07:08:09.003', 'clerk1'),
            (4, 'Parts',       '2024-05-06 07:08:09.004', 'admin');

        INSERT INTO report (id, filename, categoryid, description, template, checkout, editdate, size,
                            system, showonqrt, templateimage, lastupdatedate, lastupdateuser) VALUES
            (10, 'workrequest.rpt',        1, 'Work Order',          NULL, 0, '2023-03-02 09:14:22', 3, 1, 1, '\x010203', '2024-05-06 07:08:10.000', 'admin'),
            (11, 'Work Order Summary.rpt', 1, 'Work Order Summary',  NULL, 0, '2023-04-11 14:05:09', 3, 1, 0, '\x010203', '2024-05-06 07:08:10.000', 'admin'),
            (12, 'pmsdue.rpt',             3, 'Equipment PM''s Due', 'text form', 1, '2004-03-15 14:05:09', 48128,
                 1, 0, '\x0102ff', '2024-05-06 07:08:09.123', 'clerk1'),
            (13, 'equipmentlist.rpt',      2, 'Equipment List',      NULL, 0, '2023-06-07 15:12:48', 3, 0, 0, '\x010203', '2024-05-06 07:08:10.000', 'admin'),
            (14, 'purchaseorder.rpt',      4, NULL,                  NULL, 0, '2023-08-15 10:02:55', 3, 1, 0, '\x010203', '2024-05-06 07:08:10.000', 'admin'),
            (15, 'Asset Tags.rpt',         2, 'asset tags',          NULL, 0, '2023-09-01 00:00:00', 3, 0, 0, '\x010203', '2024-05-06 07:08:10.000', 'admin');

        INSERT INTO linkedreport (linkedreportid, reportid, formname, lastupdatedate, lastupdateuser) VALUES
            (20, 13, 'EQUIPMENT',          '2024-05-07 10:00:00.500', 'admin'),
            (21, 12, 'EQUIPMENT',          '2024-05-07 10:00:01.000', 'admin'),
            (22, 10, 'WORK ORDER PROCESS', '2024-05-07 10:00:02.000', 'admin'),
            (23, 12, 'Class Code Screen',  '2024-05-07 10:00:03.000', 'admin');

        INSERT INTO userreport (appuserid, reportid, lastupdatedate, lastupdateuser) VALUES
            (7, 12, '2024-05-08 11:00:00.250', 'clerk1'),
            (7, 10, '2024-05-08 11:00:01.000', 'clerk1'),
            (8, 13, '2024-05-08 11:00:02.000', 'tech2');

        -- The SQLSTATE a statement fails with, or 'none'; the statement's
        -- effects are always undone, so a case that wrongly succeeds cannot
        -- disturb the others.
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
    )sql"));
}

// For queries of one column: the rows become one string, and a query that finds nothing gives an
// empty string, which is how the search cases write "no match".
QString joined(const QString& sql) { return db().query(sql).join(QLatin1Char(',')); }

QString sqlstateOf(const QString& statement) {
    // The dollar quotes let the statement carry its own single quotes unchanged; it must not
    // contain $q$ itself. t_sqlstate answers with one row, the code or 'none'. Should no row come
    // back, value(0) gives an empty string, which equals no expected code.
    const QStringList rows = db().query(QStringLiteral("SELECT t_sqlstate($q$%1$q$)").arg(statement));
    return rows.value(0);
}

class Catalogue : public ::testing::Test {
protected:
    static void SetUpTestSuite() { loadCatalogue(); }
};

// The base for the parameterized suites. Each suite derives its own class from it, because
// GoogleTest names the suite after the class and ties its cases to it.
template <class P>
class CatalogueCases : public ::testing::TestWithParam<P> {
protected:
    static void SetUpTestSuite() { loadCatalogue(); }
};

// ---- Search by one field: a pattern when the text holds % or _, else the
// whole value; letter case never matters ----

struct SearchCase {
    std::string name;
    const char* args;      // the search parameter as the screen sends it
    const char* expected;  // file names in file-name order
};

// GoogleTest finds PrintTo through the namespace of its argument, so it has to stand beside the
// type. A failing case is then shown by its name and not as a dump of the struct's bytes.
void PrintTo(const SearchCase& c, std::ostream* os) { *os << c.name; }

class ReportSearch : public CatalogueCases<SearchCase> {};

TEST_P(ReportSearch, FindsTheMatchingReports) {
    const SearchCase& c = GetParam();
    // The case's text goes into the call as a named argument, giving for example
    // retreportlist(filename => 'WORK%', orderby => 'FileName'). The sort order is fixed so that
    // the expected string has one possible sequence.
    EXPECT_EQ(joined(QStringLiteral("SELECT r_filename FROM retreportlist(%1, orderby => 'FileName')")
                         .arg(QLatin1String(c.args))),
              QLatin1String(c.expected));
}

// 'pm_due.rpt' finds pmsdue.rpt because _ stands for the one letter s, while 'pmsdue' holds no
// wildcard and must equal the whole name, so it finds nothing. Category 'p%' matches the names PM
// and Parts, hence reports 12 and 14. Description '%' has to list report 14 as well, although in
// SQL a NULL description does not satisfy LIKE '%'.
INSTANTIATE_TEST_SUITE_P(
    Fields, ReportSearch,
    ::testing::Values(
        SearchCase{"FileNamePatternInAnyCase", "filename => 'WORK%'", "Work Order Summary.rpt,workrequest.rpt"},
        SearchCase{"FileNameWholeValueInAnyCase", "filename => 'PMSDUE.RPT'", "pmsdue.rpt"},
        SearchCase{"FileNameWithoutWildcardIsNotAPrefix", "filename => 'pmsdue'", ""},
        SearchCase{"FileNameUnderscoreMatchesOneCharacter", "filename => 'pm_due.rpt'", "pmsdue.rpt"},
        SearchCase{"CategoryPatternMatchesCategoryNames", "category => 'p%'", "pmsdue.rpt,purchaseorder.rpt"},
        SearchCase{"CategoryWholeNameInAnyCase", "category => 'pm'", "pmsdue.rpt"},
        SearchCase{"CategoryWithoutWildcardIsNotAPrefix", "category => 'Work'", ""},
        SearchCase{"CategoryNumberIsNotAName", "category => '3'", ""},
        SearchCase{"DescriptionPatternInAnyCase", "description => '%DUE%'", "pmsdue.rpt"},
        SearchCase{"DescriptionWholeValue", "description => 'work order'", "workrequest.rpt"},
        SearchCase{"DescriptionAnyIncludesReportsWithoutOne", "description => '%'",
                   "Asset Tags.rpt,equipmentlist.rpt,pmsdue.rpt,purchaseorder.rpt,Work Order Summary.rpt,workrequest.rpt"},
        SearchCase{"NoFilterListsEverything", "filename => NULL",
                   "Asset Tags.rpt,equipmentlist.rpt,pmsdue.rpt,purchaseorder.rpt,Work Order Summary.rpt,workrequest.rpt"}),
    tandrel::test::CaseName());

// ---- Sort orders: only the screen's fixed names, in any letter case ----

struct OrderCase {
    std::string name;
    // Written with its quotes, so that a case can also pass a bare NULL.
    const char* orderby;   // SQL literal
    const char* expected;  // file names
};

void PrintTo(const OrderCase& c, std::ostream* os) { *os << c.name; }

class ReportOrder : public CatalogueCases<OrderCase> {};

TEST_P(ReportOrder, SortsByTheNamedColumn) {
    const OrderCase& c = GetParam();
    // The pattern '%' lets every report through, so that only the order can differ. arg() replaces
    // %1 and leaves the lone % alone, as no digit follows it.
    EXPECT_EQ(joined(QStringLiteral("SELECT r_filename FROM retreportlist(filename => '%', orderby => %1)")
                         .arg(QLatin1String(c.orderby))),
              QLatin1String(c.expected));
}

// By category the names run Equipment, Parts, PM, Work Orders, which is 2, 4, 3, 1 by number.
// Ignoring case matters there: by character code PM would come before Parts, since capital M sorts
// ahead of small a. Within Equipment, Asset Tags.rpt (15) precedes equipmentlist.rpt (13), so file
// name and not id breaks the tie. By description, Work Order precedes Work Order Summary, the
// reverse of their file names, and report 14 without one comes last.
INSTANTIATE_TEST_SUITE_P(
    Names, ReportOrder,
    ::testing::Values(
        OrderCase{"FileNameIgnoringCase", "'FileName'",
                  "Asset Tags.rpt,equipmentlist.rpt,pmsdue.rpt,purchaseorder.rpt,Work Order Summary.rpt,workrequest.rpt"},
        // By category name, not number, then by file name within a category.
        OrderCase{"CategoryName", "'CATEGORY'",
                  "Asset Tags.rpt,equipmentlist.rpt,purchaseorder.rpt,pmsdue.rpt,Work Order Summary.rpt,workrequest.rpt"},
        OrderCase{"DescriptionIgnoringCaseMissingLast", "'Description'",
                  "Asset Tags.rpt,equipmentlist.rpt,pmsdue.rpt,workrequest.rpt,Work Order Summary.rpt,purchaseorder.rpt"},
        OrderCase{"ReportId", "'reportid'",
                  "workrequest.rpt,Work Order Summary.rpt,pmsdue.rpt,equipmentlist.rpt,purchaseorder.rpt,Asset Tags.rpt"},
        OrderCase{"NoneMeansFileName", "NULL",
                  "Asset Tags.rpt,equipmentlist.rpt,pmsdue.rpt,purchaseorder.rpt,Work Order Summary.rpt,workrequest.rpt"}),
    tandrel::test::CaseName());

struct RefusedOrderCase {
    std::string name;
    const char* orderby;
};

void PrintTo(const RefusedOrderCase& c, std::ostream* os) { *os << c.name; }

class RefusedReportOrder : public CatalogueCases<RefusedOrderCase> {};

TEST_P(RefusedReportOrder, IsRefusedWithTheProgramsErrorCode) {
    // The refusal must come with the code TR002. A name put unchecked into ORDER BY would give
    // 'none' for '1', which SQL accepts as a column position, or one of the database's own codes
    // for other texts.
    EXPECT_EQ(sqlstateOf(QStringLiteral("SELECT * FROM retreportlist(filename => '%', orderby => %1)")
                             .arg(QLatin1String(GetParam().orderby))),
              QStringLiteral("TR002"));
}

// The accepted name for the id is 'reportid', as in the orders above, so the table's own column
// name 'id' is refused. A blank text is refused too and is not taken for NULL, which means file
// name order.
INSTANTIATE_TEST_SUITE_P(
    Names, RefusedReportOrder,
    ::testing::Values(RefusedOrderCase{"WithDirection", "'filename desc'"},
                      RefusedOrderCase{"QualifiedColumn", "'r.filename'"},
                      RefusedOrderCase{"StatementAfterName", "'filename; DROP TABLE report'"},
                      RefusedOrderCase{"ColumnNotOffered", "'lastupdatedate'"},
                      RefusedOrderCase{"TableColumnNameOfTheId", "'id'"},
                      RefusedOrderCase{"Position", "'1'"},
                      RefusedOrderCase{"Blank", "'  '"}),
    tandrel::test::CaseName());

// ---- The columns the program reads, by position ----

TEST_F(Catalogue, ReportListRowIsIdFileCategoryNameDescription) {
    // query() gives one string per row with the columns joined by '|', so the comparison fixes
    // their number and order as well as their values. The third column is the category's name, PM,
    // where the loaders further down return its number, 3.
    EXPECT_EQ(db().query(QStringLiteral("SELECT * FROM retreportlist(filename => 'pmsdue.rpt', orderby => 'FileName')")),
              QStringList{QStringLiteral("12|pmsdue.rpt|PM|Equipment PM's Due")});
}

TEST_F(Catalogue, CategoryListIsNumberAndNameInNameOrder) {
    EXPECT_EQ(db().query(QStringLiteral("SELECT * FROM retreportcategorylist()")),
              (QStringList{QStringLiteral("2|Equipment"), QStringLiteral("4|Parts"), QStringLiteral("3|PM"),
                           QStringLiteral("1|Work Orders")}));
}

TEST_F(Catalogue, CategoryRecordCarriesTokenAndUser) {
    // The four categories were last updated within the same second and differ only in the
    // milliseconds, so the .003 must come back in full.
    EXPECT_EQ(db().query(QStringLiteral("SELECT * FROM retreportcategory(categoryid => '3')")),
              QStringList{QStringLiteral("3|PM|2024-05-06 07:08:09.003|clerk1")});
}

struct LoaderCase {
    std::string name;
    const char* call;
};

void PrintTo(const LoaderCase& c, std::ostream* os) { *os << c.name; }

class ReportLoader : public CatalogueCases<LoaderCase> {};

// Text template fifth, bytes thirteenth, and the edit date in the form the
// program sends back, so that its file-time comparison sees it unchanged.
TEST_P(ReportLoader, ReturnsTheWholeRowInTheRecordsOrder) {
    // Thirteen columns are expected. The fourth is the description and the seventh the edit date,
    // where the stored 14:05:09 of 2004-03-15 reads 03/15/2004 02:05:09 PM; the update time in the
    // ninth keeps its ISO form and milliseconds. The eleventh and twelfth, system and showonqrt,
    // are 1 and 0, so exchanging them would show.
    EXPECT_EQ(db().query(QStringLiteral("SELECT * FROM %1").arg(QLatin1String(GetParam().call))),
              QStringList{QStringLiteral("12|pmsdue.rpt|3|Equipment PM's Due|text form|1|03/15/2004 02:05:09 PM|48128|"
                                         "2024-05-06 07:08:09.123|clerk1|1|0|\\x0102ff")});
}

// Both loaders are held to the same expected row, so a column added to one has to be added to the
// other.
INSTANTIATE_TEST_SUITE_P(Keys, ReportLoader,
                         ::testing::Values(LoaderCase{"ById", "retreport(id => '12')"},
                                           LoaderCase{"ByFileNameInAnyCase", "retreportbyfilename(filename => 'PMSDUE.RPT')"}),
                         tandrel::test::CaseName());

TEST_F(Catalogue, ReportLoadersFindNothingForAnUnknownKey) {
    EXPECT_TRUE(db().query(QStringLiteral("SELECT * FROM retreport(id => '99')")).isEmpty());
    EXPECT_TRUE(db().query(QStringLiteral("SELECT * FROM retreportbyfilename(filename => 'pmsdue')")).isEmpty());
    // A NULL id finds nothing here and does not stand for "all reports".
    EXPECT_TRUE(db().query(QStringLiteral("SELECT * FROM retreport(id => NULL)")).isEmpty());
}

// ---- Reports linked to screens ----

TEST_F(Catalogue, LinkLoadsByIdWithTheReportsNameAndDescriptionAfterItsOwnColumns) {
    // Link 21 belongs to report 12. The link's own five columns come first, and the report's file
    // name and description follow as the sixth and seventh.
    EXPECT_EQ(db().query(QStringLiteral("SELECT * FROM retlinkedreport(linkedreportid => '21')")),
              QStringList{QStringLiteral("21|12|EQUIPMENT|2024-05-07 10:00:01.000|admin|pmsdue.rpt|Equipment PM's Due")});
}

TEST_F(Catalogue, ScreenListHoldsOnlyThatScreensLinksWhateverTheKeysCase) {
    // A NULL link id together with a form name switches the function from loading one link to
    // listing a screen's links. 'equipment' finds 20 and 21, both stored as 'EQUIPMENT'.
    const QString sql = QStringLiteral(
        "SELECT r_linkedreportid, r_filename FROM retlinkedreport(linkedreportid => NULL, formname => %1)");
    EXPECT_EQ(db().query(sql.arg(QStringLiteral("'equipment'"))),
              (QStringList{QStringLiteral("20|equipmentlist.rpt"), QStringLiteral("21|pmsdue.rpt")}));
    EXPECT_EQ(db().query(sql.arg(QStringLiteral("'Class Code Screen'"))), QStringList{QStringLiteral("23|pmsdue.rpt")});
    EXPECT_TRUE(db().query(sql.arg(QStringLiteral("'PARTS'"))).isEmpty());
}

// ---- Each user's own reports ----

TEST_F(Catalogue, MyReportsListHoldsOnlyThatUsersReportsAsIdFileDescription) {
    // User 7's report 12 is expected before report 10, so the list does not run by id; going by
    // file name or by description gives this sequence. A NULL user gets an empty list and not
    // everybody's entries.
    const QString sql = QStringLiteral("SELECT * FROM retuserreportlist(appuserid => %1)");
    EXPECT_EQ(db().query(sql.arg(QStringLiteral("'7'"))),
              (QStringList{QStringLiteral("12|pmsdue.rpt|Equipment PM's Due"), QStringLiteral("10|workrequest.rpt|Work Order")}));
    EXPECT_EQ(db().query(sql.arg(QStringLiteral("'8'"))), QStringList{QStringLiteral("13|equipmentlist.rpt|Equipment List")});
    EXPECT_TRUE(db().query(sql.arg(QStringLiteral("'9'"))).isEmpty());
    EXPECT_TRUE(db().query(sql.arg(QStringLiteral("NULL"))).isEmpty());
}

TEST_F(Catalogue, UserReportLoadsOnlyTheUsersOwnEntry) {
    const QString sql = QStringLiteral("SELECT * FROM retuserreport(reportid => %1, appuserid => %2)");
    // arg() with two texts fills %1 and %2 in one pass. Report 12 is on user 7's list, while user
    // 8 has only report 13, so the second lookup must come back empty although both the user and
    // the report occur in the table.
    EXPECT_EQ(db().query(sql.arg(QStringLiteral("'12'"), QStringLiteral("'7'"))),
              QStringList{QStringLiteral("12|7|2024-05-08 11:00:00.250|clerk1")});
    EXPECT_TRUE(db().query(sql.arg(QStringLiteral("'12'"), QStringLiteral("'8'"))).isEmpty());
}

// Removing a report from the catalogue takes it off every screen and every
// user's list; the other reports keep theirs. The transaction is never
// committed.
TEST_F(Catalogue, DeletingAReportRemovesItsLinksAndListEntries) {
    // Links 21 and 23 and the entry 7:12 point to report 12, so of links 20 to 23 there remain 20
    // and 22, and of the lists 7:10 and 8:13. The counts are taken inside the open transaction,
    // where the deletion can be seen.
    EXPECT_EQ(joined(QStringLiteral(R"sql(
        BEGIN;
        DELETE FROM report WHERE id = 12;
        SELECT (SELECT string_agg(linkedreportid::text, ' ' ORDER BY linkedreportid) FROM linkedreport)
               || ' / ' ||
               (SELECT string_agg(appuserid || ':' || reportid, ' ' ORDER BY appuserid, reportid) FROM userreport);
    )sql")),
              QStringLiteral("20 22 / 7:10 8:13"));
    // Report 12 must be there again, because the tests before and after this one use the same rows
    // in whatever order they run.
    EXPECT_EQ(db().query(QStringLiteral("SELECT count(*) FROM report WHERE id = 12")), QStringList{QStringLiteral("1")});
}

// ---- Rules the tables keep ----

struct RefusedChangeCase {
    std::string name;
    const char* statement;
    const char* sqlstate;
};

void PrintTo(const RefusedChangeCase& c, std::ostream* os) { *os << c.name; }

class RefusedCatalogueChange : public CatalogueCases<RefusedChangeCase> {};

TEST_P(RefusedCatalogueChange, IsRefused) {
    // A statement the tables accept gives 'none' and fails the comparison. Since t_sqlstate undoes
    // its effects, the following cases still find the catalogue as it was loaded.
    EXPECT_EQ(sqlstateOf(QLatin1String(GetParam().statement)), QLatin1String(GetParam().sqlstate));
}

// The codes are PostgreSQL's: 23505 for a duplicate key, 23514 for a failed check, 23503 for a row
// still referred to, 23502 for a missing value. Category 256 is one more than a byte holds, and
// the check code shows that a rule on the table stops it and not the column's type. A category in
// use cannot be deleted, whereas deleting a report takes its links and list entries along.
INSTANTIATE_TEST_SUITE_P(
    Rules, RefusedCatalogueChange,
    ::testing::Values(
        RefusedChangeCase{"CategoryNameDifferingOnlyInCase", "INSERT INTO reportcategory (description) VALUES ('work orders')",
                          "23505"},
        RefusedChangeCase{"CategoryNumberBeyondOneByte",
                          "INSERT INTO reportcategory (categoryid, description) VALUES (256, 'Overflow')", "23514"},
        RefusedChangeCase{"DeletingACategoryInUse", "DELETE FROM reportcategory WHERE categoryid = 3", "23503"},
        RefusedChangeCase{"FileNameDifferingOnlyInCase",
                          "INSERT INTO report (filename, categoryid) VALUES ('WorkRequest.RPT', 1)", "23505"},
        RefusedChangeCase{"FileNameWithAFolder",
                          "INSERT INTO report (filename, categoryid) VALUES ('reports\\new.rpt', 1)", "23514"},
        RefusedChangeCase{"ReportWithoutCategory", "INSERT INTO report (filename) VALUES ('new.rpt')", "23502"},
        RefusedChangeCase{"SecondLinkOfAReportToTheSameScreen",
                          "INSERT INTO linkedreport (reportid, formname) VALUES (12, 'Equipment')", "23505"},
        RefusedChangeCase{"ReportTwiceOnOneUsersList", "INSERT INTO userreport (appuserid, reportid) VALUES (7, 12)",
                          "23505"}),
    tandrel::test::CaseName());

// ---- The calls exactly as the program writes them, through the driver ----

struct CallCase {
    std::string name;
    const char* call;
    const char* expected;  // rows joined by ',', columns by '|'
};

void PrintTo(const CallCase& c, std::ostream* os) { *os << c.name; }

class ProgramCall : public CatalogueCases<CallCase> {
protected:
    // The driver calls below go through the global OdbcConnectionInfo, so the connection is set up
    // for the test database before each case.
    void SetUp() override { db().useForOdbc(); }
};

TEST_P(ProgramCall, ReturnsTheColumnsTheProgramReads) {
    const CallCase& c = GetParam();
    // ASSERT ends the case here if the call fails, as there would be no result to fetch.
    ASSERT_TRUE(OdbcExecute(OdbcConnectionInfo, QLatin1String(c.call), false));
    QStringList rows;
    // Each fetch fills the global ResultRow. Its element 0 is not a column, as the program counts
    // columns from 1, so mid(1) drops it before the rest is joined; for category 3 that leaves
    // 3|PM|2024-05-06 07:08:09.003|clerk1. Any result other than kFetchRow ends the loop, so a row
    // lost to an error shows as a shorter string.
    while (OdbcFetchRow(OdbcConnectionInfo, ResultRow) == kFetchRow)
        rows << ResultRow.mid(1).join(QLatin1Char('|'));
    OdbcFreeStatement(OdbcConnectionInfo);
    EXPECT_EQ(rows.join(QLatin1Char(',')), QLatin1String(c.expected));
}

// These calls use the exec form with @ parameters, and the expected rows agree with what the
// functions return when called directly above: retUserReportList for user 8 gives report 13 in
// both places. The spellings vary on purpose of the test, with quoted and bare numbers, a blank
// after a call without parameters, and retLinkedReport beside retlinkedreport, and all of them
// have to work.
INSTANTIATE_TEST_SUITE_P(
    Getters, ProgramCall,
    ::testing::Values(
        CallCase{"CatalogueByCategory", "exec retReportList @Category = 'Work%', @orderby = 'FileName'",
                 "11|Work Order Summary.rpt|Work Orders|Work Order Summary,10|workrequest.rpt|Work Orders|Work Order"},
        CallCase{"CatalogueByFileName", "exec retReportList @FileName = 'pms%', @orderby = 'Category'",
                 "12|pmsdue.rpt|PM|Equipment PM's Due"},
        CallCase{"CatalogueByDescription", "exec retReportList @Description = 'equipment%', @orderby = 'Description'",
                 "13|equipmentlist.rpt|Equipment|Equipment List,12|pmsdue.rpt|PM|Equipment PM's Due"},
        CallCase{"Categories", "exec retReportCategoryList ", "2|Equipment,4|Parts,3|PM,1|Work Orders"},
        CallCase{"Category", "exec retReportCategory @CategoryID = 3", "3|PM|2024-05-06 07:08:09.003|clerk1"},
        CallCase{"MyReports", "exec retUserReportList @appuserid ='8'", "13|equipmentlist.rpt|Equipment List"},
        CallCase{"UserReport", "exec retUserReport @ReportID = 10, @appuserid = 7", "10|7|2024-05-08 11:00:01.000|clerk1"},
        CallCase{"ScreenLinks", "exec retLinkedReport @linkedreportid = NULL, @formname ='WORK ORDER PROCESS'",
                 "22|10|WORK ORDER PROCESS|2024-05-07 10:00:02.000|admin|workrequest.rpt|Work Order"},
        CallCase{"Link", "exec retlinkedreport @linkedreportid = 23",
                 "23|12|Class Code Screen|2024-05-07 10:00:03.000|admin|pmsdue.rpt|Equipment PM's Due"}),
    tandrel::test::CaseName());

} // namespace
