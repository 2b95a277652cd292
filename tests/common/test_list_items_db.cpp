// The configurable lists against the demo data: each row comes from the
// database as one text (keys and chosen columns joined), and the facade's
// items are, byte for byte, what the driver's own column by column texts
// made of them; the catalogue's type of each column is the type the
// database gives it.

#include "TestDatabase.h"
#include "TestSupport.h"

#include "common/clsTandrel.h"
#include "common/Globals.h"
#include "common/modColumnText.h"
#include "common/modOdbc.h"
#include "common/PromptService.h"
#include "common/TextCollection.h"

#include <functional>
#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <utility>

using namespace tandrel;
using tandrel::test::TestDatabase;

namespace {

TestDatabase& db() { return TestDatabase::instance(); }

struct ListCase {
    std::string name;
    const char* catalogue;
    std::function<TextCollection(const clsTandrel&, const QString& columns)> get;
};

class ListItems : public ::testing::TestWithParam<ListCase> {
protected:
    static void SetUpTestSuite() {
        static bool loaded = false;
        if (std::exchange(loaded, true))
            return;
        // The demo data: rows of every list, with every kind of value.
        for (const char* subsystem : {"common", "reference", "shell", "reports", "equipment", "parts", "workorders"}) {
            const QDir folder(QStringLiteral(TANDREL_SOURCE_DIR "/db/") + QLatin1String(subsystem));
            for (const QString& file : folder.entryList({QStringLiteral("seed*.sql")}, QDir::Files, QDir::Name)) {
                QFile sql(folder.filePath(file));
                ASSERT_TRUE(sql.open(QIODevice::ReadOnly));
                db().exec(QString::fromUtf8(sql.readAll()));
            }
        }
    }
    void SetUp() override {
        db().useForOdbc();
        gMajorLocID = QStringLiteral("MAIN");
        gMaxRowCount = 0;
        PromptService::instance().clear();
    }
    void TearDown() override { db().exec(QStringLiteral("ALTER ROLE %1 RESET tandrel.list_cells").arg(db().login())); }
};

// The number of result columns of a cost centre list as the session sees it.
int listColumns() {
    int columns = -1;
    if (OdbcExecute(
            OdbcConnectionInfo,
            QStringLiteral("exec retCostCenterList2 @majorlocid = 'MAIN', @select = 'costcenterid, description'"),
            true))
        columns = OdbcConnectionInfo.ColumnCount;
    OdbcFreeStatement(OdbcConnectionInfo);
    return columns;
}

TEST_P(ListItems, AreTheDriversColumnTextsJoined) {
    const ListCase& c = GetParam();
    const QString columns = db().query(QStringLiteral("SELECT string_agg(columnname::text, ', ' ORDER BY seq) "
                                                      "FROM listcolumn WHERE listname = '%1'")
                                           .arg(QLatin1String(c.catalogue)))
                                .value(0);
    ASSERT_FALSE(columns.isEmpty());
    clsTandrel facade;
    // Every statement runs in a new session here, so the setting reaches the
    // next one: the columns one by one, as the driver formats them.
    db().exec(QStringLiteral("ALTER ROLE %1 SET tandrel.list_cells = 'separate'").arg(db().login()));
    ASSERT_EQ(listColumns(), 3) << "the key and the two columns, one by one";
    const TextCollection byColumn = c.get(facade, columns);
    db().exec(QStringLiteral("ALTER ROLE %1 RESET tandrel.list_cells").arg(db().login()));
    ASSERT_EQ(listColumns(), 1) << "one text a row";
    const TextCollection joined = c.get(facade, columns);
    ASSERT_GT(byColumn.Count(), 0) << "the demo data has rows for the list";
    // What the catalogue says a column holds is what the database gives it:
    // the lists show, sort and export their dates by the catalogue's word.
    const QStringList names = columns.split(QStringLiteral(", "));
    const QList<FieldType> given = byColumn.fieldTypes().mid(byColumn.fieldTypes().size() - names.size());
    const TextCollection catalogue = facade.getListColumnTypes(QLatin1String(c.catalogue), true);
    ASSERT_EQ(catalogue.Count(), names.size());
    ASSERT_EQ(given.size(), names.size());
    for (qsizetype i = 0; i < names.size(); ++i) {
        const QString said = catalogue.Item(names[i]);
        const FieldType type = said == u"date"       ? FieldType::Date
                               : said == u"datetime" ? FieldType::DateTime
                                                     : FieldType::Text;
        EXPECT_EQ(type, given[i]) << names[i].toStdString() << " is catalogued as " << said.toStdString();
    }
    ASSERT_EQ(joined.Count(), byColumn.Count());
    for (int i = 1; i <= joined.Count(); ++i)
        ASSERT_EQ(joined.Item(i), byColumn.Item(i)) << "row " << i;
    EXPECT_TRUE(PromptService::instance().recorded().isEmpty());
}

TEST(ReplyTypes, AreDatesAndDateTimesAsTheStatementDeclaresThem) {
    db().exec(QStringLiteral(R"sql(
        DROP FUNCTION IF EXISTS rettestreplytypes;
        CREATE FUNCTION rettestreplytypes()
        RETURNS TABLE (r_n integer, r_d date, r_t timestamp(0), r_s text, r_e date)
        LANGUAGE sql AS $$ VALUES (7, DATE '2024-01-05', TIMESTAMP '2024-01-05 21:40', 'x', NULL::date) $$;
    )sql"));
    db().useForOdbc();
    ASSERT_TRUE(OdbcExecute(OdbcConnectionInfo, QStringLiteral("exec retTestReplyTypes"), false))
        << OdbcConnectionInfo.ErrorText.toStdString();
    EXPECT_EQ(ResultFieldTypes(), (QList<FieldType>{FieldType::Text, FieldType::Text, FieldType::Date,
                                                    FieldType::DateTime, FieldType::Text, FieldType::Date}));
    OdbcFreeStatement(OdbcConnectionInfo);
}

TEST(ListKeys, AreSplitAtTheCommasBetweenExpressionsOnly) {
    // A key may hold commas of its own (a function's arguments, a literal)
    // and a quoted name.
    EXPECT_EQ(db().query(QStringLiteral("SELECT array_to_string(tr_key_expressions("
                                        "'coalesce(a.x, a.y)::text AS k_one, ''a,b'' AS \"K two\", b.z'), '|')")),
              QStringList{QStringLiteral("coalesce(a.x, a.y)::text|'a,b'|b.z")});
    EXPECT_EQ(db().query(QStringLiteral("SELECT cardinality(tr_key_expressions(''))")),
              QStringList{QStringLiteral("0")});
}

INSTANTIATE_TEST_SUITE_P(EveryList, ListItems,
                         ::testing::Values(ListCase{"WorkRequest", "WorkRequest",
                                                    [](const clsTandrel& f, const QString& cols) {
                                                        return f.getWorkRequestList2(
                                                            {}, {}, {}, {}, {}, {}, true, true, true, true, true,
                                                            QStringLiteral("workreqno"), cols, true, {}, {}, {}, {});
                                                    }},
                                           ListCase{"Event", "Event",
                                                    [](const clsTandrel& f, const QString& cols) {
                                                        return f.getEventList2({}, {}, {}, {}, {}, true, {}, cols);
                                                    }},
                                           ListCase{"Parts", "Parts",
                                                    [](const clsTandrel& f, const QString& cols) {
                                                        return f.getPartList2({}, {}, {}, {}, true, {}, cols);
                                                    }},
                                           ListCase{"Equipment", "Equipment",
                                                    [](const clsTandrel& f, const QString& cols) {
                                                        return f.getEquipmentList2({}, {}, {}, {}, {}, {}, {}, {}, {},
                                                                                   {}, {}, {}, true, {}, cols);
                                                    }},
                                           ListCase{"CostCenter", "CostCenter",
                                                    [](const clsTandrel& f, const QString& cols) {
                                                        return f.getCostCenterList2({}, {}, {}, {}, true, {}, cols);
                                                    }},
                                           ListCase{"ClassCode", "ClassCode",
                                                    [](const clsTandrel& f, const QString& cols) {
                                                        return f.getClassCodeList2({}, {}, {}, {}, true, {}, cols);
                                                    }},
                                           ListCase{"PartOrder", "vw_partorder",
                                                    [](const clsTandrel& f, const QString& cols) {
                                                        return f.getPartOrderList({}, {}, {}, {}, {}, {}, true, {},
                                                                                  cols, 0);
                                                    }},
                                           ListCase{"PartShip", "vw_partship",
                                                    // The shipment screen's form: its site ships.
                                                    [](const clsTandrel& f, const QString& cols) {
                                                        return f.getPartShipList({}, {}, {}, {},
                                                                                 QStringLiteral("KVPARTS"), true, {},
                                                                                 cols, false, 0);
                                                    }},
                                           ListCase{"PartReceive", "vw_partreceive",
                                                    [](const clsTandrel& f, const QString& cols) {
                                                        return f.getPartReceiveList({}, {}, {}, {}, true, {}, cols, 0);
                                                    }}),
                         tandrel::test::CaseName());

} // namespace
