// The report engine without a database: templates that do not read, refused
// with their line; what a template tells the runner; and reports laid out
// from rows held in memory, written as PDF files and read back with
// pdftotext and pdfinfo (field formats with half cents and patterns, a long
// text across a page break and one that ends at the foot of a page, "Page 1
// of 2", groups and totals, sub-list rows, the worked example of the format's
// description), or painted as page images, all under a plain GUI
// application; and dates and times in a daylight-saving gap.

#include "LocalZone.h"
#include "reports/engine/ReportRenderer.h"
#include "reports/engine/ReportTemplate.h"
#include "TestSupport.h"

#include <gtest/gtest.h>
#include <QBuffer>
#include <QCoreApplication>
#include <QDate>
#include <QDateTime>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QPdfWriter>
#include <QProcess>
#include <QRegularExpression>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QTime>

#include <algorithm>
#include <ctime>
#include <map>
#include <ostream>
#include <string>
#include <vector>

using namespace tandrel::report;
using tandrel::test::CaseName;

namespace {

// ---------------------------------------------------------------------------
// Rows in memory: the provider filters by the condition and sorts by the
// order it is given, as the database does, and keeps what it was asked.

bool holds(const Condition& c, const Table& table, const QVector<Value>& row) {
    // The tree is walked recursively: And, Or and Not ask their children with the same table and
    // row, and a Compare looks its column up in the table and reads the row's value at that place.
    // The row must therefore be in the table's own column order, which is why fetch calls this
    // before it picks out the columns it was asked for.
    switch (c.kind) {
    case Condition::Kind::Compare: {
        const int at = table.column(c.column);
        // A negative place means that the table has no such column. Throwing makes a misspelt
        // column in a condition fail the test, where a plain false would look like a selection
        // that found no rows.
        if (at < 0)
            throw ReportError(QStringLiteral("no column ") + c.column);
        const Value& v = row.at(at);
        // A null satisfies no comparison, NotEqual included, as in SQL: a row with a null status
        // is kept neither by status = 'O' nor by status <> 'O'.
        if (v.isNull())
            return false;
        // The two values are compared once and the operators below read the same outcome. With 3
        // in the row and 5 in the condition the order is Less, so NotEqual, Less and LessOrEqual
        // hold while Equal, Greater and GreaterOrEqual do not.
        const auto order = QVariant::compare(v, c.value);
        switch (c.op) {
        case Condition::Op::Equal:
            return order == QPartialOrdering::Equivalent;
        case Condition::Op::NotEqual:
            return order != QPartialOrdering::Equivalent;
        case Condition::Op::Less:
            return order == QPartialOrdering::Less;
        case Condition::Op::Greater:
            return order == QPartialOrdering::Greater;
        case Condition::Op::LessOrEqual:
            return order != QPartialOrdering::Greater;
        case Condition::Op::GreaterOrEqual:
            return order != QPartialOrdering::Less;
        }
        // Reached only when op is none of the six operators above; the row then does not match.
        return false;
    }
    // An And without children holds for any row, since all_of is true of an empty range, and it
    // stops at the first child that fails.
    case Condition::Kind::And:
        return std::all_of(c.children.begin(), c.children.end(),
                           [&](const Condition& k) { return holds(k, table, row); });
    // An Or without children holds for no row, the opposite of an empty And, because any_of is
    // false of an empty range.
    case Condition::Kind::Or:
        return std::any_of(c.children.begin(), c.children.end(),
                           [&](const Condition& k) { return holds(k, table, row); });
    // A Not negates its first child and ignores any others, so the list must hold at least one.
    case Condition::Kind::Not:
        return !holds(c.children.front(), table, row);
    }
    return false;
}

// Writes a condition as text for the call log, so that a test can compare a whole tree with one
// string. A comparison is written with an equals sign whatever its op, so the text tells which
// columns and values were asked for and how they were joined. The three-argument arg fills its
// places in one pass, so a value that itself contains %1 is left as it is.
QString describe(const Condition& c) {
    if (c.kind == Condition::Kind::Compare)
        return QStringLiteral("{%1.%2}=%3").arg(c.table, c.column, c.value.toString());
    QStringList parts;
    for (const auto& k : c.children)
        parts << describe(k);
    // The brackets are put round any condition that is not a comparison, even one with a single
    // child. Two comparisons under an And come out as ({vPartsUsed.majorlocid}=MAIN and
    // {vPartsUsed.workreqno}=W1), the form the sub-list tests expect.
    return QStringLiteral("(%1)").arg(
        parts.join(c.kind == Condition::Kind::And ? QStringLiteral(" and ") : QStringLiteral(" or ")));
}

// Stands in for the database behind the engine's DataProvider interface. A test adds its tables
// first, lets the renderer fetch from them during layout, and may then read the log of calls.
// Source names are matched without regard to case, and an unknown one throws a ReportError from
// both columns and fetch.
class MemoryProvider : public DataProvider {
public:
    // One fetch as the engine asked for it, before any filtering or sorting. The condition and the
    // sort keys are kept as text because the condition arrives through a pointer that need not
    // outlive the call.
    struct Call {
        QString source;
        QStringList columns;
        QString where; // empty for none
        QStringList order;
    };

    // The key is worked out from table.source before anything is moved: std::move is only a cast,
    // and the contents leave in the assignment that follows. A second table with the same source,
    // in whatever case, replaces the first.
    void add(Table table) { tables_[table.source.toLower()] = std::move(table); }

    QStringList columns(const QString& source) override { return find(source).columns; }

    // Works in a fixed order: check the condition, log the call, filter, sort, then pick out the
    // columns. The stored table is only read, so the same provider can serve several fetches and
    // several reports. A condition that is refused throws before the call is logged and leaves no
    // entry behind.
    Table fetch(const QString& source, const QStringList& columns, const Condition* where,
                const QList<SortKey>& order) override {
        const Table& all = find(source);
        // As the database's provider does: a condition names the source it
        // is read from, or no table.
        if (where)
            checkTables(*where, all.source);
        // The entry is built in two steps because each sort key becomes a string of its own: the
        // bare column name for an ascending key, the name followed by " desc" for a descending
        // one. A null where leaves an empty string.
        Call call{source, columns, where ? describe(*where) : QString(), {}};
        for (const auto& key : order)
            call.order << key.column + (key.descending ? QStringLiteral(" desc") : QString());
        calls.push_back(call);

        // Whole rows are copied, not just the wanted columns, since the sort below may use a
        // column that the caller did not ask for. Narrowing the rows first would leave such a key
        // with nothing to look at.
        std::vector<QVector<Value>> kept;
        for (const auto& row : all.rows)
            if (!where || holds(*where, all, row))
                kept.push_back(row);
        // The stable sort leaves rows that tie on all keys in the order the test listed them, and
        // without any keys the comparison is always false, so the listed order is returned.
        // Expected lines in the tests can rely on that. Each key must name a column the table
        // holds.
        std::stable_sort(kept.begin(), kept.end(), [&](const auto& a, const auto& b) {
            for (const auto& key : order) {
                const int at = all.column(key.column);
                const auto o = QVariant::compare(a.at(at), b.at(at));
                // A tie, or two values that have no order between them, leaves the decision to the
                // next key. With the keys majorlocid, workgroup and workreqno, W1 and W2 tie on
                // MAIN and on ELEC, and the third key puts W1 first.
                if (o == QPartialOrdering::Equivalent || o == QPartialOrdering::Unordered)
                    continue;
                // The first key that differs settles it. Ascending, MAIN goes before NORTH because
                // it compares as Less; descending, a row goes first when its value compares as
                // Greater.
                return key.descending ? o == QPartialOrdering::Greater : o == QPartialOrdering::Less;
            }
            return false;
        });
        // The columns asked for, in the reverse order of the table's own:
        // the engine must find them by name.
        Table out;
        out.source = all.source;
        // An empty list of columns asks for all of the table's. The reversal works on this copy,
        // so neither the stored table nor the caller's list changes.
        QStringList wanted = columns.isEmpty() ? all.columns : columns;
        std::reverse(wanted.begin(), wanted.end());
        out.columns = wanted;
        // The values are looked up by name in the stored table's columns while out.columns carries
        // the reversed list, so names and values stay paired. For a table of workreqno and shop,
        // the row W1, ELEC is returned as ELEC, W1 under the columns shop, workreqno.
        for (const auto& row : kept) {
            QVector<Value> r;
            for (const auto& c : wanted)
                r << row.at(all.column(c));
            out.rows.push_back(r);
        }
        return out;
    }

    // Grows by one entry for each fetch, in the order the engine made them, and is not cleared
    // between reports. A test that counts calls therefore lays out one report with its provider.
    std::vector<Call> calls;

private:
    // Goes through the whole tree and throws at a comparison whose table is not the source being
    // fetched. A comparison without a table name passes, and case does not matter. This is what
    // makes the test of renamed tables strict: a condition still naming the template's table pu
    // would be refused when the fetch is from vPartsUsed.
    static void checkTables(const Condition& c, const QString& source) {
        for (const Condition& child : c.children)
            checkTables(child, source);
        if (c.kind == Condition::Kind::Compare && !c.table.isEmpty() &&
            c.table.compare(source, Qt::CaseInsensitive) != 0)
            throw ReportError(QStringLiteral("The record selection compares {%1.%2}, which the report source %3 "
                                             "does not hold.")
                                  .arg(c.table, c.column, source));
    }
    // Returns a reference into the map, so a lookup copies no rows. References into a std::map
    // stay valid while other entries are added.
    const Table& find(const QString& source) {
        const auto it = tables_.find(source.toLower());
        if (it == tables_.end())
            throw ReportError(QStringLiteral("The report source '%1' does not exist.").arg(source));
        return it->second;
    }
    // The tables by source name in lower case; add and find both lower the name they are given,
    // and the table itself keeps its source as it was written.
    std::map<QString, Table> tables_;
};

// Each row must hold one value per column, in the order of columns, since the provider finds a
// value by its column's place in that list.
Table table(const QString& source, const QStringList& columns, std::vector<QVector<Value>> rows) {
    Table t;
    t.source = source;
    t.columns = columns;
    t.rows = std::move(rows);
    return t;
}

// {vWorkRequest.column} = value, as the caller's selection.
Condition workOrdersWhere(const QString& column, const QString& value) {
    // The kind and the op stay at Condition's defaults, which the callers rely on being a
    // comparison for equality: given status and O, the test of groups keeps the rows with status O
    // and loses W9, whose status is C.
    Condition c;
    c.table = QStringLiteral("vWorkRequest");
    c.column = column;
    c.value = value;
    return c;
}

// A whole template around the elements given, with the work order table.
QByteArray
report(const QString& inside,
       const QString& tables = QStringLiteral("<tables><table name=\"vWorkRequest\" type=\"2\"/></tables>")) {
    // The tables are written before the elements given, since fields are checked against the
    // tables listed. Both texts go in through one call of arg with two arguments, which replaces
    // in a single pass, so a percent sign inside the elements is not taken for a place to fill. A
    // caller with places of its own fills them before calling this.
    return QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<report version=\"1\">\n"
                          "<title>Test report</title>\n%1\n%2\n</report>\n")
        .arg(tables, inside)
        .toUtf8();
}

// ---------------------------------------------------------------------------
// Reading a PDF back.

QString run(const QString& program, const QStringList& arguments) {
    // Runs a program to its end and returns what it wrote to standard output, read as UTF-8. A
    // failure is recorded with ADD_FAILURE, which does not stop the test; the empty string
    // returned then makes the caller's comparisons fail as well.
    QProcess p;
    p.start(program, arguments);
    // The order matters: waitForFinished is false both when the program could not be started and
    // when a minute has passed, and the exit status and code mean something only once the program
    // has ended. A crash and a non-zero code both count as failures.
    if (!p.waitForFinished(60000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        ADD_FAILURE() << program.toStdString() << " failed: " << p.readAllStandardError().toStdString()
                      << (p.error() == QProcess::FailedToStart ? " (install poppler-utils)" : "");
        return {};
    }
    return QString::fromUtf8(p.readAllStandardOutput());
}

// The text of a page (from 1), or of all pages, as pdftotext lays it out,
// each line with its runs of blanks made one.
QStringList pdfLines(const QString& path, int page = 0) {
    // The -layout option keeps items that stand side by side on one output line. The tests depend
    // on it: a work order number at x 0 and its description at x 1200 come back as the single line
    // "W1 Lamp out".
    QStringList arguments{QStringLiteral("-layout")};
    // The same number is given as first page (-f) and last page (-l) to read a single page. The
    // default of 0 adds neither option, and the whole document is read.
    if (page > 0)
        arguments << QStringLiteral("-f") << QString::number(page) << QStringLiteral("-l") << QString::number(page);
    arguments << path << QStringLiteral("-");
    QStringList out;
    // simplified also strips the form feed that pdftotext writes between pages, which would
    // otherwise stick to the first line of the next page. Lines that are blank after that are
    // dropped, so the tests compare texts and their order, not vertical gaps.
    for (const QString& line : run(QStringLiteral("pdftotext"), arguments).split(QLatin1Char('\n'))) {
        const QString simple = line.simplified();
        if (!simple.isEmpty())
            out << simple;
    }
    return out;
}

// Reads one entry of pdfinfo's "key: value" lines, or gives a null string when there is none. The
// multiline option lets ^ and $ match at each line, and the colon after the key keeps "Pages" and
// "Page size" apart. The key goes into the pattern as it stands, so it must not contain characters
// special to regular expressions.
QString pdfInfo(const QString& path, const QString& key) {
    const QString info = run(QStringLiteral("pdfinfo"), {path});
    const auto m =
        QRegularExpression(QStringLiteral("^%1:\\s*(.*)$").arg(key), QRegularExpression::MultilineOption).match(info);
    return m.hasMatch() ? m.captured(1).trimmed() : QString();
}

// Counts the pages in the file itself, independently of the number the renderer reports. When
// pdfinfo fails or gives no such line, toInt makes it 0, which no test expects.
int pdfPages(const QString& path) { return pdfInfo(path, QStringLiteral("Pages")).toInt(); }

// Takes a template the whole way in its constructor: parse, lay out against the provider, paint to
// a PDF in a directory of its own. The tests then look at the finished file through lines and
// path, and at the layout's own count through pages. A ReportError on the way leaves the
// constructor, so a template expected to fail is not tested through this class.
class Pdf {
public:
    // Lays the template out and writes it; the file stays until the end of
    // the test.
    explicit Pdf(const QByteArray& xml, DataProvider& provider, RenderRequest request = {}) {
        // A fixed print time replaces a missing one, so that no output depends on the day the
        // tests run. The request is taken by value, and the caller's copy is not changed.
        request.printedAt =
            request.printedAt.isValid() ? request.printedAt : QDateTime(QDate(2024, 3, 5), QTime(14, 5));
        ReportRenderer renderer(ReportTemplate::fromBytes(xml, QStringLiteral("test.rpt")), provider);
        // The layout comes first because both the page count and the painting work from its
        // result; it is also the step that reads the provider. The total is then known before the
        // first page is painted, which "Page 1 of 2" needs.
        renderer.layout(request);
        pages = renderer.pageCount();
        path = dir.filePath(QStringLiteral("report.pdf"));
        // The writer is local to the constructor, so it is gone and the file complete by the time
        // a test runs pdftotext on it.
        QPdfWriter writer(path);
        renderer.renderTo(writer);
    }
    QStringList lines(int page = 0) const { return pdfLines(path, page); }

    // Deletes the directory and the PDF in it when the object is destroyed, so path is of use only
    // while the Pdf lives.
    QTemporaryDir dir;
    QString path;
    int pages = 0;
};

// ---------------------------------------------------------------------------
// Templates that do not read: the message names the file and the line.

struct BadTemplate {
    // One template and the message it must produce. The XML is kept as plain bytes because the
    // not_utf8 case needs a byte that is not valid UTF-8.
    std::string name;
    const char* xml;
    const char* message; // a message ending in "..." is a beginning
};

// GoogleTest finds this overload by the argument's type and uses it to print the parameter;
// without it a failing case would be shown as a dump of the struct's bytes.
void PrintTo(const BadTemplate& c, std::ostream* os) { *os << c.name; }

class TemplateRefused : public ::testing::TestWithParam<BadTemplate> {};

// Reading alone must raise the error: no provider or renderer is involved. The starting text of
// message stays in place if nothing is thrown, so a template wrongly accepted fails the comparison
// below with a readable value.
TEST_P(TemplateRefused, NamesTheLine) {
    const BadTemplate& c = GetParam();
    QString message = QStringLiteral("(read without complaint)");
    try {
        ReportTemplate::fromBytes(QByteArray(c.xml), QStringLiteral("workrequest.rpt"));
    } catch (const ReportError& e) {
        message = e.text();
    }
    const QString expected = QString::fromUtf8(c.message);
    // chopped(3) takes off the dots and the rest must open the message. The not_xml case so fixes
    // the file, line and column but leaves open what follows "does not read: ".
    if (expected.endsWith(QStringLiteral("...")))
        EXPECT_TRUE(message.startsWith(expected.chopped(3))) << message.toStdString();
    else
        EXPECT_EQ(message, expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TemplateRefused,
    ::testing::Values(
        BadTemplate{"not_xml", "this is no template", "workrequest.rpt, line 1, column 1: the XML does not read: ..."},
        BadTemplate{"empty", "",
                    "workrequest.rpt, line 1, column 1: the XML does not read: premature end of document."},
        BadTemplate{"tag_not_closed",
                    "<?xml version=\"1.0\"?>\n<report version=\"1\">\n  <title>Work order\n</report>\n",
                    "workrequest.rpt, line 4, column 9: the XML does not read: opening and ending tag mismatch."},
        BadTemplate{"unknown_item",
                    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                    "<report version=\"1\">\n"
                    "  <title>Work Order</title>\n"
                    "  <tables>\n"
                    "    <table name=\"workrequest\" type=\"2\"/>\n"
                    "  </tables>\n"
                    "  <page paper=\"letter\"/>\n"
                    "\n"
                    "  <detail height=\"300\">\n"
                    "    <field x=\"0\" y=\"0\" width=\"1000\" height=\"240\" column=\"workreqno\"/>\n"
                    "    <!-- the requestor -->\n"
                    "    <fieldd x=\"1200\" y=\"0\" width=\"1000\" height=\"240\" column=\"requestorname\"/>\n"
                    "  </detail>\n"
                    "</report>\n",
                    "workrequest.rpt, line 12: unknown item 'fieldd'."},
        BadTemplate{"tag_over_several_lines",
                    "<report version=\"1\">\n"
                    "  <detail height=\"300\">\n"
                    "    <text x=\"0\" y=\"0\"\n"
                    "          width=\"1000\" height=\"240\"\n"
                    "          canGorw=\"true\">Notes</text>\n"
                    "  </detail>\n"
                    "</report>\n",
                    "workrequest.rpt, line 3: unknown attribute 'canGorw' of 'text'."},
        BadTemplate{"missing_attribute",
                    "<report version=\"1\">\n<tables><table name=\"workrequest\"/></tables>\n<detail height=\"300\">\n"
                    "<field x=\"0\" y=\"0\" width=\"10\" height=\"10\"/>\n</detail>\n</report>",
                    "workrequest.rpt, line 4: the element 'field' has no attribute 'column'."},
        BadTemplate{
            "bad_number",
            "<report version=\"1\">\n<detail height=\"300\">\n<text x=\"12a\" width=\"10\" height=\"10\">x</text>\n"
            "</detail>\n</report>",
            "workrequest.rpt, line 3: the attribute 'x' of 'text' is not a whole number: '12a'."},
        BadTemplate{"negative_height", "<report version=\"1\">\n<detail height=\"-300\"/>\n</report>",
                    "workrequest.rpt, line 2: the attribute 'height' of 'detail' must not be negative: '-300'."},
        BadTemplate{"band_without_height", "<report version=\"1\">\n\n<pageHeader/>\n</report>",
                    "workrequest.rpt, line 3: the element 'pageHeader' has no attribute 'height'."},
        BadTemplate{"unknown_version", "<?xml version=\"1.0\"?>\n<report version=\"2\">\n</report>",
                    "workrequest.rpt, line 2: unknown format version '2' (this program reads version 1)."},
        BadTemplate{"no_version", "<report>\n</report>",
                    "workrequest.rpt, line 1: the element 'report' has no attribute 'version'."},
        BadTemplate{"wrong_root", "<?xml version=\"1.0\"?>\n<rpt version=\"1\"/>",
                    "workrequest.rpt, line 2: the template's root element is 'rpt', not 'report'."},
        BadTemplate{"unknown_element", "<report version=\"1\">\n<tables>\n<tabel name=\"x\"/>\n</tables>\n</report>",
                    "workrequest.rpt, line 3: unknown element 'tabel' in 'tables'."},
        BadTemplate{
            "bad_flag", "<report version=\"1\">\n<detail height=\"1\" keepTogether=\"yes\"/>\n</report>",
            "workrequest.rpt, line 2: the attribute 'keepTogether' of 'detail' is neither true nor false: 'yes'."},
        BadTemplate{
            "bad_format",
            "<report version=\"1\">\n<tables><table name=\"w\"/></tables>\n<detail height=\"1\">\n"
            "<field width=\"1\" height=\"1\" column=\"a\" format=\"dat\"/></detail>\n</report>",
            "workrequest.rpt, line 4: the attribute 'format' of 'field' is 'dat', not one of: text, date, time, "
            "datetime, number, currency, flag."},
        BadTemplate{"format_attribute_misplaced",
                    "<report version=\"1\">\n<tables><table name=\"w\"/></tables>\n<detail height=\"1\">\n"
                    "<field width=\"1\" height=\"1\" column=\"a\" format=\"date\" decimals=\"2\"/></detail>\n</report>",
                    "workrequest.rpt, line 4: the attribute 'decimals' belongs to format=\"number\"."},
        BadTemplate{"second_detail",
                    "<report version=\"1\">\n<detail height=\"1\"/>\n<detail height=\"1\"/>\n</report>",
                    "workrequest.rpt, line 3: a second 'detail' in 'report'."},
        BadTemplate{"text_after_an_item",
                    "<report version=\"1\">\n<detail height=\"1\">\n<line width=\"10\"/>\nhello\n</detail>\n</report>",
                    "workrequest.rpt, line 4: unexpected text 'hello' in 'detail'."},
        BadTemplate{
            "text_in_an_item",
            "<report version=\"1\">\n<detail height=\"1\">\n<line width=\"10\">\nhello</line>\n</detail>\n</report>",
            "workrequest.rpt, line 3: the element 'line' takes no text: 'hello'."},
        BadTemplate{"text_between_elements",
                    "<report version=\"1\">\n<detail height=\"1\">\nhello\n</detail>\n</report>",
                    "workrequest.rpt, line 3: unexpected text 'hello' in 'detail'."},
        BadTemplate{"field_of_an_unlisted_table",
                    "<report version=\"1\">\n<tables><table name=\"vWorkRequest\"/></tables>\n<detail height=\"1\">\n"
                    "<field width=\"1\" height=\"1\" column=\"{vWorkReqest.workreqno}\"/></detail>\n</report>",
                    "workrequest.rpt, line 4: the table 'vWorkReqest' is not among the report's tables."},
        BadTemplate{
            "field_without_tables",
            "<report version=\"1\">\n<detail height=\"1\">\n<field width=\"1\" height=\"1\" column=\"workreqno\"/>\n"
            "</detail>\n</report>",
            "workrequest.rpt, line 3: the column 'workreqno' belongs to no table: the report lists none."},
        BadTemplate{"sub_list_field_in_the_detail",
                    "<report version=\"1\">\n<tables><table name=\"w\" main=\"true\"/><table name=\"p\"/></tables>\n"
                    "<subList table=\"p\"><link column=\"workreqno\"/></subList>\n<detail height=\"1\">\n"
                    "<field width=\"1\" height=\"1\" column=\"{p.partno}\"/></detail>\n</report>",
                    "workrequest.rpt, line 5: the table 'p' has no current row in this band."},
        BadTemplate{"total_in_the_detail",
                    "<report version=\"1\">\n<tables><table name=\"w\"/></tables>\n<detail height=\"1\">\n"
                    "<total width=\"1\" height=\"1\" function=\"sum\" column=\"hours\"/></detail>\n</report>",
                    "workrequest.rpt, line 4: a total belongs in a report, group or sub-list header or footer."},
        BadTemplate{
            "two_main_tables",
            "<report version=\"1\">\n<tables>\n<table name=\"a\" main=\"true\"/>\n<table name=\"b\" main=\"true\"/>\n"
            "</tables>\n</report>",
            "workrequest.rpt, line 4: a second main table: 'b' after 'a'."},
        BadTemplate{"no_main_table",
                    "<report version=\"1\">\n<tables>\n<table name=\"a\"/>\n<table name=\"b\"/>\n</tables>\n</report>",
                    "workrequest.rpt, line 2: the report lists several tables and none of them is main=\"true\"."},
        BadTemplate{
            "unknown_parameter",
            "<report version=\"1\">\n<parameters><parameter name=\"Site\"/></parameters>\n<reportHeader height=\"1\">\n"
            "<special width=\"1\" height=\"1\" kind=\"parameter\" name=\"Sites\"/></reportHeader>\n</report>",
            "workrequest.rpt, line 4: the parameter 'Sites' is not among the report's parameters."},
        BadTemplate{"picture_not_base64",
                    "<report version=\"1\">\n<reportHeader height=\"1\">\n<picture width=\"1\" "
                    "height=\"1\">iVBOR*w0</picture>\n"
                    "</reportHeader>\n</report>",
                    "workrequest.rpt, line 3: the picture's data is not a picture in base64."},
        BadTemplate{"growing_page_footer",
                    "<report version=\"1\">\n<pageFooter height=\"300\">\n<text width=\"1\" height=\"1\" "
                    "canGrow=\"true\">x</text>\n"
                    "</pageFooter>\n</report>",
                    "workrequest.rpt, line 3: an item of a page header or footer cannot grow."},
        BadTemplate{"margins_fill_the_page",
                    "<report version=\"1\">\n<page paper=\"letter\" top=\"8000\" bottom=\"8000\"/>\n</report>",
                    "workrequest.rpt, line 2: the margins leave no room on the page."},
        BadTemplate{"not_utf8",
                    "<report version=\"1\">\n<title>Work order</title>\n<subject>Caf\xe9</subject>\n</report>",
                    "workrequest.rpt, line 3: the text is not UTF-8."},
        BadTemplate{"other_encoding", "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n<report version=\"1\"/>",
                    "workrequest.rpt, line 1: the template declares the encoding 'ISO-8859-1'; templates are UTF-8."}),
    CaseName());

// Reads from disk what the cases above read from memory. The path is in a temporary directory and
// the expected messages have the bare file name, so the directory must not appear in them.
TEST(ReportTemplate, FromAFileItNamesTheFile) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Work Order Summary.rpt"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("<report version=\"1\">\n<detail height=\"x\"/>\n</report>\n");
    // Closing flushes the template to disk; the reader opens the file on its own and could
    // otherwise find it empty.
    file.close();
    try {
        ReportTemplate::fromFile(path);
        // Reached only if fromFile returned normally. ADD_FAILURE throws nothing by default, so
        // the catch below does not swallow it.
        ADD_FAILURE() << "read without complaint";
    } catch (const ReportError& e) {
        EXPECT_EQ(
            e.text(),
            QStringLiteral(
                "Work Order Summary.rpt, line 2: the attribute 'height' of 'detail' is not a whole number: 'x'."));
    }
    // A missing file must give the same kind of exception as a malformed one, so that a caller
    // needs one catch for both. Only the beginning of the message is compared, which leaves the
    // cause after it free to vary.
    try {
        ReportTemplate::fromFile(dir.filePath(QStringLiteral("missing.rpt")));
        ADD_FAILURE() << "a missing file read";
    } catch (const ReportError& e) {
        EXPECT_TRUE(e.text().startsWith(QStringLiteral("missing.rpt: the template does not open")))
            << e.text().toStdString();
    }
}

// What the runner tells of a report: its title, subject, comments, tables,
// saved formulas (entities read back), parameter fields and saved-data flag.
TEST(ReportTemplate, TellsTheRunnerWhatItHolds) {
    // The XML starts right after the opening bracket of the raw string because an XML declaration
    // must be the very first thing in a document. The elements vary on purpose: blanks round the
    // title, a line break in the comments, entities in one formula and CDATA in the other.
    const ReportTemplate t = ReportTemplate::fromBytes(R"(<?xml version="1.0" encoding="UTF-8"?>
<report version="1" savedData="false">
  <title>  Work Order  </title>
  <subject>Café repairs</subject>
  <comments>First line
second line</comments>
  <tables>
    <table name="vWorkRequest" type="2" location="vWorkRequest" main="true"/>
    <table name="vPartsUsed" type="2" location="vpartsused"/>
    <table name="Logo" type="5"/>
  </tables>
  <recordSelection>{vWorkRequest.status} &lt;&gt; 'C' and {vWorkRequest.majorlocid} = 'MAIN'</recordSelection>
  <groupSelection><![CDATA[{vWorkRequest.esthours} > 2]]></groupSelection>
  <parameters>
    <parameter name="Site" type="text"/>
    <parameter name="From" type="date"/>
  </parameters>
  <page paper="a4" orientation="landscape" left="360"/>
</report>
)",
                                                       QStringLiteral("workrequest.rpt"));
    // The blanks round the title are gone, while the line break inside the comments below is kept.
    EXPECT_EQ(t.title, QStringLiteral("Work Order"));
    EXPECT_EQ(t.subject, QStringLiteral("Café repairs"));
    EXPECT_EQ(t.comments, QStringLiteral("First line\nsecond line"));
    // An ASSERT, since the lines after it index the tables and would read past the end of a
    // shorter list.
    ASSERT_EQ(t.tables.size(), 3u);
    EXPECT_EQ(t.tables[1].name, QStringLiteral("vPartsUsed"));
    // The location is kept exactly as written, in lower case here, beside a name in mixed case.
    // The third table gives no location, and its name serves instead.
    EXPECT_EQ(t.tables[1].location, QStringLiteral("vpartsused"));
    EXPECT_EQ(t.tables[1].type, 2);
    EXPECT_FALSE(t.tables[1].main);
    EXPECT_EQ(t.tables[2].type, 5);
    EXPECT_EQ(t.tables[2].location, QStringLiteral("Logo"));
    ASSERT_NE(t.mainTable(), nullptr);
    EXPECT_EQ(t.mainTable()->name, QStringLiteral("vWorkRequest"));
    EXPECT_EQ(t.recordSelectionFormula,
              QStringLiteral("{vWorkRequest.status} <> 'C' and {vWorkRequest.majorlocid} = 'MAIN'"));
    EXPECT_EQ(t.groupSelectionFormula, QStringLiteral("{vWorkRequest.esthours} > 2"));
    ASSERT_EQ(t.parameters.size(), 2u);
    EXPECT_EQ(t.parameters[1].name, QStringLiteral("From"));
    EXPECT_EQ(t.parameters[1].type, QStringLiteral("date"));
    EXPECT_FALSE(t.hasSavedData);
    // Page sizes are in twips, 1440 to the inch. A4 is 210 by 297 mm: 297 / 25.4 * 1440 is about
    // 16838 and 210 / 25.4 * 1440 about 11906, and landscape makes the longer side the width.
    EXPECT_EQ(t.page.pageWidth(), 16838);
    EXPECT_EQ(t.page.pageHeight(), 11906);
    // The margin given replaces the default on its own side only: left is 360, while top keeps
    // 720, half an inch.
    EXPECT_EQ(t.page.left, 360);
    EXPECT_EQ(t.page.top, 720);

    // The smallest template reads: no tables, no bands.
    const ReportTemplate bare = ReportTemplate::fromBytes("<report version=\"1\"/>", QStringLiteral("blank.rpt"));
    // A template without tables is valid and mainTable is then null, so a caller must test the
    // pointer before using it.
    EXPECT_TRUE(bare.tables.empty());
    EXPECT_EQ(bare.mainTable(), nullptr);
    EXPECT_TRUE(bare.title.isEmpty());
}

// ---------------------------------------------------------------------------
// Rendering.

TEST(ReportEngine, RunsUnderAPlainGuiApplication) {
    // The cast proves that there is a GUI application, which fonts and painting need. QApplication
    // derives from QGuiApplication and would pass it too, so the second check excludes it, by
    // class name and hence without the widgets library.
    QCoreApplication* app = QCoreApplication::instance();
    ASSERT_NE(qobject_cast<QGuiApplication*>(app), nullptr);
    EXPECT_FALSE(app->inherits("QApplication"));
}

// Each format of a field, one per line: "Lnn: text".
struct FormatCase {
    // The attributes are pasted into the field's tag and so must be well-formed XML with the
    // quotes escaped. An empty string leaves the format to be chosen from the type of the value.
    std::string name;
    Value value;
    const char* attributes;
    const char* shown;
};

TEST(ReportEngine, FieldFormatsAsPrinted) {
    // The place of a case in this list gives its label, column and height on the page, so cases
    // can be added anywhere. The pairs mark borders: -0.001 rounds to nothing and loses its sign,
    // "0.00", while -0.005 rounds away from zero to "-0.01"; 0.125 gives "0.13" but 0.1249 gives
    // "0.12". A null prints as nothing, even as currency.
    const std::vector<FormatCase> cases = {
        {"date", QDate(2024, 3, 5), R"(format="date")", "3/5/2024"},
        {"date_pattern", QDate(2024, 3, 5), R"(format="date" pattern="dd MMM yyyy")", "05 Mar 2024"},
        // Only the letters of the pattern language are fields; other
        // letters are written as they stand.
        {"date_pattern_words", QDate(2024, 3, 5), R"(format="date" pattern="Date d/M/yyyy")", "Date 5/3/2024"},
        {"date_pattern_apostrophes", QDate(2024, 3, 5), R"(format="date" pattern="MMM d ''yy, 'week' dddd")",
         "Mar 5 '24, week Tuesday"},
        {"date_time_pattern_quoted", QDateTime(QDate(2024, 3, 5), QTime(14, 5)),
         R"(format="datetime" pattern="dddd, MMMM d 'at' h:mm AP")", "Tuesday, March 5 at 2:05 PM"},
        {"time_pattern_other_letters", QTime(14, 5, 9), R"(format="time" pattern="HH:mm:ss z t ap A")",
         "14:05:09 z t ap A"},
        {"date_pattern_day_of", QDate(2024, 3, 5), R"(format="date" pattern="Day d of MMMM")", "Day 5 of March"},
        {"date_of_a_date_time", QDateTime(QDate(2024, 12, 31), QTime(23, 59)), R"(format="date")", "12/31/2024"},
        {"date_from_text", QStringLiteral("2024-03-05 14:05:00"), R"(format="date")", "3/5/2024"},
        {"time", QTime(14, 5), R"(format="time")", "2:05 PM"},
        {"date_time", QDateTime(QDate(2024, 3, 5), QTime(9, 7)), R"(format="datetime")", "3/5/2024 9:07 AM"},
        {"date_time_default", QDateTime(QDate(2024, 3, 5), QTime(9, 7)), "", "3/5/2024 9:07 AM"},
        {"number_decimals", 1234.5, R"(format="number" decimals="2")", "1234.50"},
        {"number_thousands", 1234567.891, R"(format="number" decimals="1" thousands="true")", "1,234,567.9"},
        {"number_whole", qint64(-42), R"(format="number" thousands="true")", "-42"},
        {"number_no_minus_zero", -0.001, R"(format="number" decimals="2")", "0.00"},
        {"number_default", 12.5, "", "12.5"},
        {"currency", 1234.5, R"(format="currency")", "$1,234.50"},
        {"currency_negative", -2.5, R"(format="currency")", "-$2.50"},
        {"currency_from_text", QStringLiteral("19.9900"), R"(format="currency")", "$19.99"},
        {"currency_whole", qint64(1000000), R"(format="currency")", "$1,000,000.00"},
        // Halves round away from zero on the value's decimal text, not on
        // the binary double just under it.
        {"currency_half_cent", 2.675, R"(format="currency")", "$2.68"},
        {"currency_half_cent_small", 1.005, R"(format="currency")", "$1.01"},
        {"currency_half_cent_negative", -2.675, R"(format="currency")", "-$2.68"},
        {"currency_half_cent_from_text", QStringLiteral("2.6750"), R"(format="currency")", "$2.68"},
        {"currency_half_cent_carries", 999999.995, R"(format="currency")", "$1,000,000.00"},
        {"number_half", 0.125, R"(format="number" decimals="2")", "0.13"},
        {"number_half_to_whole", 2.5, R"(format="number")", "3"},
        {"number_below_half", 0.1249, R"(format="number" decimals="2")", "0.12"},
        {"number_more_decimals_than_held", 0.1, R"(format="number" decimals="3")", "0.100"},
        {"number_tiny_negative_half", -0.005, R"(format="number" decimals="2")", "-0.01"},
        {"flag_yes", qint64(1), R"(format="flag")", "Yes"},
        {"flag_no", qint64(0), R"(format="flag")", "No"},
        {"flag_custom", true, R"(format="flag" true="Urgent" false="Routine")", "Urgent"},
        {"flag_custom_false", QStringLiteral("N"), R"(format="flag" true="Urgent" false="Routine")", "Routine"},
        {"bool_default", false, "", "No"},
        {"text", QStringLiteral("Leaking tap & sink <kitchen>"), "", "Leaking tap & sink <kitchen>"},
        {"none", Value(), R"(format="currency")", ""},
    };
    // All cases share one row of one table, with a column for each, and one detail band. One PDF
    // and one run of pdftotext then serve the whole list.
    QStringList columns;
    QVector<Value> row;
    QString items;
    for (size_t i = 0; i < cases.size(); ++i) {
        // The label makes each printed line unique, so that two cases with the same text, such as
        // the two that print "$2.68", cannot stand in for each other. Case 7 has the label "L07:",
        // the column c7 and the height 2100.
        const QString label = QStringLiteral("L%1:").arg(i, 2, 10, QLatin1Char('0'));
        columns << QStringLiteral("c%1").arg(i);
        row << cases[i].value;
        // The calls of arg fill the lowest place left each time: the first sets y in both tags,
        // then come the label, the column number and the attributes. The attributes go in last so
        // that nothing in them is taken for a place to fill. The steps of 300 twips leave a gap
        // between items 260 high.
        items += QStringLiteral("<text x=\"0\" y=\"%1\" width=\"800\" height=\"260\">%2</text>"
                                "<field x=\"1000\" y=\"%1\" width=\"5000\" height=\"260\" column=\"c%3\" %4/>\n")
                     .arg(i * 300)
                     .arg(label)
                     .arg(i)
                     .arg(QString::fromUtf8(cases[i].attributes));
    }
    MemoryProvider provider;
    provider.add(table(QStringLiteral("vWorkRequest"), columns, {row}));
    // The band is exactly as high as its items: 38 cases take 11400 twips, which fit on one letter
    // page with its 14400 between the margins.
    const Pdf pdf(report(QStringLiteral("<detail height=\"%1\">%2</detail>").arg(cases.size() * 300).arg(items)),
                  provider);
    const QStringList lines = pdf.lines();
    for (size_t i = 0; i < cases.size(); ++i) {
        const QString label = QStringLiteral("L%1:").arg(i, 2, 10, QLatin1Char('0'));
        // trimmed matters for the null case, whose line is the bare label: the blank after "L37:"
        // has to go, as pdfLines has removed it from what was printed.
        const QString expected = (label + QLatin1Char(' ') + QString::fromUtf8(cases[i].shown)).trimmed();
        EXPECT_TRUE(lines.contains(expected)) << cases[i].name << ": " << expected.toStdString() << " not in\n"
                                              << lines.join(QLatin1Char('\n')).toStdString();
    }
}

using tandrel::test::LocalZone;

// A stored wall-clock time prints as stored, whatever the local time zone
// makes of it: 2:30 on the night the clocks go from 2:00 to 3:00 in New
// York, and midnight of the day Sao Paulo's clocks went from 0:00 to 1:00.
TEST(ReportEngine, DatesAndTimesPrintAsStoredInADaylightSavingGap) {
    using K = FieldFormat::Kind;
    // Held in UTC because this time does not exist on that day in New York's local time, and a
    // local QDateTime could not hold it. Formatting must print the fields as they are, without
    // converting to the local zone.
    const QDateTime gap(QDate(2024, 3, 10), QTime(2, 30), Qt::UTC);
    const struct {
        const char* zone;
        Value value;
        K kind;
        const char* pattern;
        const char* shown;
    } cases[] = {
        {"America/New_York", QStringLiteral("2024-03-10 02:30:00"), K::DateTime, "", "3/10/2024 2:30 AM"},
        {"America/New_York", QStringLiteral("2024-03-10T02:30:00.000"), K::Time, "", "2:30 AM"},
        {"America/New_York", QStringLiteral("2024-03-10 02:30:00"), K::Date, "", "3/10/2024"},
        {"America/New_York", gap, K::DateTime, "", "3/10/2024 2:30 AM"},
        {"America/New_York", gap, K::DateTime, "yyyy-MM-dd HH:mm", "2024-03-10 02:30"},
        {"America/New_York", gap, K::Time, "", "2:30 AM"},
        {"America/New_York", gap, K::Default, "", "3/10/2024 2:30 AM"},
        {"America/Sao_Paulo", QDate(2018, 11, 4), K::Date, "", "11/4/2018"},
        {"America/Sao_Paulo", QDate(2018, 11, 4), K::Date, "dddd d MMMM yyyy", "Sunday 4 November 2018"},
        {"America/Sao_Paulo", QStringLiteral("2018-11-04"), K::Date, "", "11/4/2018"},
    };
    for (const auto& c : cases) {
        // The zone is set inside the loop so that it is in force while its own case is formatted.
        // FormatReportValue is called directly, since the outcome is a string and needs no PDF.
        const LocalZone zone(c.zone);
        FieldFormat format;
        format.kind = c.kind;
        format.pattern = QString::fromLatin1(c.pattern);
        EXPECT_EQ(FormatReportValue(c.value, format), QString::fromLatin1(c.shown))
            << c.zone << ": " << c.value.toString().toStdString() << " as " << int(c.kind) << " " << c.pattern;
    }
}

// A work order whose instructions are longer than what is left of the page:
// they continue on the next page, every line once and in order, the items
// below them pushed down, the page header and footer on both pages.
TEST(ReportEngine, LongTextContinuesAcrossAPageBreak) {
    // The words are joined with line breaks, so each takes a line of its own and the printed order
    // can be checked word by word.
    QStringList words;
    for (int i = 1; i <= 70; ++i)
        words << QStringLiteral("step%1").arg(i, 3, 10, QLatin1Char('0'));
    MemoryProvider provider;
    provider.add(table(QStringLiteral("vWorkRequest"), {QStringLiteral("workreqno"), QStringLiteral("instructions")},
                       {{QStringLiteral("WO-1"), words.join(QLatin1Char('\n'))}}));
    // Of the 14400 twips between the margins the page header and footer take 400 each and the
    // report header 5000. That leaves 8600 for the detail on the first page, of which the number
    // takes 300 before the instructions begin, so the break falls inside the growing field.
    const Pdf pdf(report(QStringLiteral(R"(
        <pageHeader height="400"><text width="6000" height="300">Work order form</text></pageHeader>
        <reportHeader height="5000"><text width="6000" height="300">Before the work order</text></reportHeader>
        <detail height="900">
          <field x="0" y="0" width="3000" height="300" column="workreqno"/>
          <field x="0" y="300" width="6000" height="300" column="instructions" canGrow="true"/>
          <text x="0" y="600" width="6000" height="300">Signed off by</text>
        </detail>
        <pageFooter height="400"><special x="0" y="100" width="4000" height="300" kind="pageNofM"/></pageFooter>)")),
                  provider);
    ASSERT_EQ(pdf.pages, 2);
    EXPECT_EQ(pdfPages(pdf.path), 2);
    const QStringList one = pdf.lines(1), two = pdf.lines(2);
    // The pattern is anchored at both ends, so a line that holds a step together with anything
    // else is dropped and makes the comparison with words fail.
    const auto stepsOf = [](const QStringList& lines) {
        return lines.filter(QRegularExpression(QStringLiteral("^step\\d+$")));
    };
    const QStringList first = stepsOf(one), second = stepsOf(two);
    // Steps on both pages prove that the break fell within the text. Had the whole field moved to
    // page two, the joined list below would still be right.
    ASSERT_FALSE(first.isEmpty());
    ASSERT_FALSE(second.isEmpty());
    EXPECT_EQ(first + second, words);
    // On the first page the report header stands above the page header; later pages begin with the
    // page header.
    EXPECT_EQ(one.first(), QStringLiteral("Before the work order"));
    EXPECT_EQ(one.at(1), QStringLiteral("Work order form"));
    EXPECT_EQ(one.last(), QStringLiteral("Page 1 of 2"));
    EXPECT_EQ(two.first(), QStringLiteral("Work order form"));
    // The number of steps on page one is also the index of the first one due on page two: if 40
    // fitted, words.at(40) is "step041". The exact number depends on the font, so it is not fixed
    // here.
    EXPECT_EQ(two.at(1), words.at(first.size()));
    EXPECT_EQ(two.mid(two.size() - 2), (QStringList{QStringLiteral("Signed off by"), QStringLiteral("Page 2 of 2")}));
}

// A work order form whose problem text ends near the foot of the page, with
// blank space under the text as on the printed form: however many lines the
// problem has, no page holds only the page header and footer, every line
// prints once and in order, and "Page n of m" counts the pages there are.
TEST(ReportEngine, AGrowingTextEndingAtTheFootMakesNoEmptyPage) {
    // The page header and footer leave 14400 - 900 - 1900 = 11600 twips for the body. The problem
    // starts at 3760, so 7840 are left for its lines, and its design height ends at 4020 in a band
    // of 4300, which puts 280 of blank space below it. The case of interest is a text that just
    // fits while those 280 do not. The font is named so that the number of lines that fit changes
    // little between machines.
    const QByteArray form = report(QStringLiteral(R"(
        <font family="DejaVu Sans" size="9"/>
        <pageHeader height="900"><text width="6000" height="420" size="16" bold="true">WORK ORDER</text></pageHeader>
        <detail height="4300">
          <text x="80" y="100" width="5000" height="240" bold="true">Requested by</text>
          <text y="3460" width="10800" height="260" bold="true">Problem</text>
          <field y="3760" width="10800" height="260" column="description" canGrow="true"/>
        </detail>
        <pageFooter height="1900">
          <text width="3000" height="240" bold="true">Work performed</text>
          <special y="1560" width="3000" height="240" kind="pageNofM"/>
        </pageFooter>)"));
    std::map<int, int> pagesOf;
    // Trying each count from 30 to 45 passes over the one where text and blank space meet the foot
    // of the page, without having to know the height of a line.
    for (int count = 30; count <= 45; ++count) {
        QStringList problem;
        for (int i = 1; i <= count; ++i)
            problem << QStringLiteral("line%1").arg(i, 2, 10, QLatin1Char('0'));
        MemoryProvider provider;
        provider.add(table(QStringLiteral("vWorkRequest"), {QStringLiteral("description")},
                           {{problem.join(QLatin1Char('\n'))}}));
        const Pdf pdf(form, provider);
        pagesOf[count] = pdf.pages;
        // The layout's count is compared with the file's own, since "Page n of m" is printed from
        // the layout.
        EXPECT_EQ(pdfPages(pdf.path), pdf.pages) << count << " lines";
        QStringList printed;
        for (int page = 1; page <= pdf.pages; ++page) {
            const QStringList lines = pdf.lines(page);
            const QStringList body = lines.filter(QRegularExpression(QStringLiteral("^line\\d+$")));
            // A page whose only content is its header and footer has no such lines. The message
            // prints the page as found, which shows which count of lines produced it.
            EXPECT_FALSE(body.isEmpty()) << count << " lines: page " << page << " has no body:\n"
                                         << lines.join(QLatin1Char('\n')).toStdString();
            EXPECT_TRUE(lines.contains(QStringLiteral("Page %1 of %2").arg(page).arg(pdf.pages))) << count;
            // The bodies are gathered in page order, so the comparison after the loop finds a line
            // lost, repeated or out of place at any break.
            printed += body;
        }
        EXPECT_EQ(printed, problem) << count << " lines";
    }
    // The counts tried reach from a problem that fits on the first page to
    // one that needs a second.
    EXPECT_EQ(pagesOf[30], 1);
    EXPECT_EQ(pagesOf[45], 2);
}

// A report header that runs onto the second page: the first page keeps its
// page header, under the part of the report header it holds.
TEST(ReportEngine, AReportHeaderRunningOntoPageTwoKeepsThePageHeaderOfPageOne) {
    // Ninety lines are more than one page holds and fewer than two, so the growing report header
    // breaks once and the detail row follows on page two.
    QStringList notes;
    for (int i = 1; i <= 90; ++i)
        notes << QStringLiteral("note%1").arg(i, 2, 10, QLatin1Char('0'));
    MemoryProvider provider;
    provider.add(table(QStringLiteral("vWorkRequest"), {QStringLiteral("workreqno"), QStringLiteral("notes")},
                       {{QStringLiteral("W1"), notes.join(QLatin1Char('\n'))}}));
    const Pdf pdf(report(QStringLiteral(R"(
        <pageHeader height="400"><text width="6000" height="300">Column headings</text></pageHeader>
        <reportHeader height="300"><field width="6000" height="300" column="notes" canGrow="true"/></reportHeader>
        <detail height="300"><field width="3000" height="300" column="workreqno"/></detail>
        <pageFooter height="400"><special x="0" y="100" width="4000" height="300" kind="pageNofM"/></pageFooter>)")),
                  provider);
    ASSERT_EQ(pdf.pages, 2);
    const QRegularExpression note(QStringLiteral("^note\\d+$"));
    const QStringList one = pdf.lines(1), two = pdf.lines(2);
    const QStringList first = one.filter(note), second = two.filter(note);
    ASSERT_FALSE(first.isEmpty());
    ASSERT_FALSE(second.isEmpty());
    EXPECT_EQ(first + second, notes);
    // Page one must be the notes from the very top, then the page header, then the footer, with
    // nothing between them. Comparing slices of the list checks the order as well as the presence
    // of each part.
    EXPECT_EQ(one.mid(0, first.size()), first);
    EXPECT_EQ(one.mid(first.size()), (QStringList{QStringLiteral("Column headings"), QStringLiteral("Page 1 of 2")}));
    EXPECT_EQ(two.first(), QStringLiteral("Column headings"));
    // On page two the page header comes first and the rest of the report header under it, the
    // reverse of page one.
    EXPECT_EQ(two.mid(1, second.size()), second);
    EXPECT_EQ(two.mid(1 + second.size()), (QStringList{QStringLiteral("W1"), QStringLiteral("Page 2 of 2")}));
}

// Two levels of groups (site, then work group), each with a header and a
// footer of totals, and totals for the whole report. The same work group at
// two sites is two groups.
TEST(ReportEngine, GroupsWithTheirTotals) {
    // The rows are listed out of order so that the sorting is put to use, and W9 is closed: were
    // it not filtered out, its 9.0 hours would be the maximum and its date of January 1 the
    // minimum. PLUMB occurs under both sites, which shows whether a change of the outer group also
    // ends the inner one.
    const QStringList columns{QStringLiteral("workreqno"), QStringLiteral("majorlocid"), QStringLiteral("workgroup"),
                              QStringLiteral("esthours"),  QStringLiteral("reqdate"),    QStringLiteral("status")};
    MemoryProvider provider;
    provider.add(table(QStringLiteral("vWorkRequest"), columns,
                       {
                           {QStringLiteral("W5"), QStringLiteral("NORTH"), QStringLiteral("PLUMB"), 4.0,
                            QDate(2024, 2, 1), QStringLiteral("O")},
                           {QStringLiteral("W1"), QStringLiteral("MAIN"), QStringLiteral("ELEC"), 1.5,
                            QDate(2024, 1, 9), QStringLiteral("O")},
                           {QStringLiteral("W3"), QStringLiteral("MAIN"), QStringLiteral("PLUMB"), 1.0,
                            QDate(2024, 1, 3), QStringLiteral("O")},
                           {QStringLiteral("W2"), QStringLiteral("MAIN"), QStringLiteral("ELEC"), 2.0,
                            QDate(2024, 1, 2), QStringLiteral("O")},
                           {QStringLiteral("W9"), QStringLiteral("MAIN"), QStringLiteral("ELEC"), 9.0,
                            QDate(2024, 1, 1), QStringLiteral("C")},
                           {QStringLiteral("W4"), QStringLiteral("MAIN"), QStringLiteral("ELEC"), 0.5,
                            QDate(2024, 1, 20), QStringLiteral("O")},
                       }));
    const Condition open = workOrdersWhere(QStringLiteral("status"), QStringLiteral("O"));
    RenderRequest request;
    // The request holds a pointer, so the condition must outlive the layout; here both last to the
    // end of the test.
    request.where = &open;
    // The inner group's header holds a count, which is printed above the rows it counts, so a
    // group's total must be known before its first row is placed. One count names a column and the
    // others do not; with no nulls in the data they agree.
    const Pdf pdf(report(QStringLiteral(R"(
        <sort column="{vWorkRequest.workreqno}"/>
        <group column="majorlocid">
          <header height="300"><text width="1000" height="260">Site</text><field x="1000" width="3000" height="260" column="majorlocid"/></header>
          <footer height="300">
            <text width="2000" height="260">Site total</text>
            <total x="2000" width="800" height="260" function="count"/>
            <total x="3000" width="1500" height="260" function="sum" column="esthours" format="number" decimals="2"/>
          </footer>
        </group>
        <group column="workgroup">
          <header height="300">
            <text x="200" width="1000" height="260">Group</text><field x="1200" width="3000" height="260" column="workgroup"/>
            <total x="4600" width="1000" height="260" function="count"/>
          </header>
          <footer height="300">
            <text x="200" width="1800" height="260">Group total</text>
            <total x="2000" width="800" height="260" function="count" column="esthours"/>
            <total x="3000" width="1500" height="260" function="sum" column="esthours" format="number" decimals="2"/>
            <total x="4600" width="1500" height="260" function="average" column="esthours" format="number" decimals="2"/>
          </footer>
        </group>
        <detail height="300">
          <field x="400" width="1000" height="260" column="workreqno"/>
          <field x="2000" width="1500" height="260" column="esthours" format="number" decimals="1"/>
        </detail>
        <reportFooter height="600">
          <text width="1800" height="260">Report</text>
          <total x="2000" width="800" height="260" function="count"/>
          <total x="3000" width="1500" height="260" function="sum" column="esthours" format="number" decimals="2"/>
          <total x="4600" width="1500" height="260" function="average" column="esthours" format="number" decimals="2"/>
          <total x="0" y="300" width="1800" height="260" function="minimum" column="reqdate" format="date"/>
          <total x="2000" y="300" width="1800" height="260" function="maximum" column="esthours" format="number" decimals="2"/>
        </reportFooter>)")),
                  provider, request);
    // The ELEC group has 1.5 + 2.0 + 0.5 = 4.00 hours, on average 1.33 over three rows. With
    // PLUMB's 1.00, MAIN comes to 5.00 and the report to 9.00 over five rows, or 1.80. The last
    // line has the earliest date, from W2, and the longest estimate, from W5.
    EXPECT_EQ(pdf.lines(), (QStringList{
                               QStringLiteral("Site MAIN"),
                               QStringLiteral("Group ELEC 3"),
                               QStringLiteral("W1 1.5"),
                               QStringLiteral("W2 2.0"),
                               QStringLiteral("W4 0.5"),
                               QStringLiteral("Group total 3 4.00 1.33"),
                               QStringLiteral("Group PLUMB 1"),
                               QStringLiteral("W3 1.0"),
                               QStringLiteral("Group total 1 1.00 1.00"),
                               QStringLiteral("Site total 4 5.00"),
                               QStringLiteral("Site NORTH"),
                               QStringLiteral("Group PLUMB 1"),
                               QStringLiteral("W5 4.0"),
                               QStringLiteral("Group total 1 4.00 4.00"),
                               QStringLiteral("Site total 1 4.00"),
                               QStringLiteral("Report 5 9.00 1.80"),
                               QStringLiteral("1/2/2024 4.00"),
                           }));
    // The selection reaches the provider as given, the groups' columns
    // ordering the rows before the sorts.
    ASSERT_EQ(provider.calls.size(), 1u);
    // One fetch serves the whole report, so the groups and totals are worked out from the same
    // rows as the details. The engine relies on the source's sorting to bring the rows of a group
    // together.
    EXPECT_EQ(provider.calls[0].where, QStringLiteral("{vWorkRequest.status}=O"));
    EXPECT_EQ(provider.calls[0].order,
              (QStringList{QStringLiteral("majorlocid"), QStringLiteral("workgroup"), QStringLiteral("workreqno")}));
}

// Sums, subtotals and averages of money are exact decimals, rounded where
// they print as FORMAT.md says: halves away from zero. Doubles added up would
// make 212.60 + 35.105 come to 247.70499..., which prints $247.70.
struct SumCase {
    // The costs may be doubles, whole numbers or decimal texts, as the database may deliver them.
    // The sum and average are written as currency, and the test derives the plain number from the
    // sum.
    std::string name;
    std::vector<Value> costs;
    const char* sum;
    const char* average;
};

void PrintTo(const SumCase& c, std::ostream* os) { *os << c.name; }

class MoneySums : public ::testing::TestWithParam<SumCase> {};

// All costs fall in one group, so the group footer and the report footer must print the same
// amounts. Any difference would come from the two totals being gathered or rounded differently.
TEST_P(MoneySums, MeetTheHalfCentExactly) {
    const SumCase& c = GetParam();
    std::vector<QVector<Value>> rows;
    for (const Value& cost : c.costs)
        rows.push_back({QStringLiteral("MAIN"), QStringLiteral("W%1").arg(rows.size() + 1), cost});
    MemoryProvider provider;
    provider.add(table(QStringLiteral("vWorkRequest"),
                       {QStringLiteral("majorlocid"), QStringLiteral("workreqno"), QStringLiteral("laborcost")}, rows));
    // The same three totals go into both footers, since arg replaces each occurrence of %1. The
    // third prints the sum as a plain number, which must round the same way as the currency.
    const QString totals = QStringLiteral(
        R"(<total x="2000" width="2000" height="260" function="sum" column="laborcost" format="currency"/>
           <total x="4000" width="2000" height="260" function="average" column="laborcost" format="currency"/>
           <total x="6000" width="2000" height="260" function="sum" column="laborcost" format="number" decimals="2"/>)");
    const Pdf pdf(report(QStringLiteral(R"(
        <group column="majorlocid"><footer height="300"><text width="2000" height="260">Site</text>%1</footer></group>
        <reportFooter height="300"><text width="2000" height="260">Report</text>%1</reportFooter>)")
                             .arg(totals)),
                  provider);
    const QString sum = QLatin1String(c.sum);
    // The number format was not asked for thousands separators, so both the dollar sign and the
    // commas go: "$1,234,567.90" becomes "1234567.90", and "-$247.71" becomes "-247.71".
    const QString numberSum = QString(sum).remove(QLatin1Char('$')).remove(QLatin1Char(','));
    const QString line = QStringLiteral("%1 %2 %3").arg(sum, QLatin1String(c.average), numberSum);
    EXPECT_EQ(pdf.lines(), (QStringList{QStringLiteral("Site ") + line, QStringLiteral("Report ") + line}));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, MoneySums,
    ::testing::Values(SumCase{"TwoLabourCosts", {212.60, 35.105}, "$247.71", "$123.85"},
                      SumCase{"ThreeHalfCents", {1.005, 1.005, 1.005}, "$3.02", "$1.01"},
                      SumCase{"AnAverageOnTheHalfCent", {0.1, 4.35}, "$4.45", "$2.23"},
                      SumCase{"Refunds", {-212.60, -35.105}, "-$247.71", "-$123.85"},
                      // Decimals as some views give them: texts.
                      SumCase{"DecimalsAsTexts",
                              {QStringLiteral("0.1000"), QStringLiteral("0.3000"), QStringLiteral("35.1050")},
                              "$35.51",
                              "$11.84"},
                      SumCase{"WholeAndHalfCent", {qint64(2), 0.005}, "$2.01", "$1.00"},
                      SumCase{"ThousandsOfDollars", {1234567.895, 0.0}, "$1,234,567.90", "$617,283.95"}),
    CaseName());

// The parts used on each work order, fetched by the work order's key, under
// its detail row with a footer of their cost; a work order without parts
// shows neither the sub-list's header nor its footer.
TEST(ReportEngine, SubListRowsUnderTheirWorkOrder) {
    // The key has two columns and the data needs both: the FUSE belongs to a W1 at NORTH, so a
    // lookup by number alone would print it under MAIN's W1. One cost is a decimal text among
    // doubles, and the footer must add them alike.
    MemoryProvider provider;
    provider.add(table(QStringLiteral("vWorkRequest"),
                       {QStringLiteral("workreqno"), QStringLiteral("majorlocid"), QStringLiteral("description")},
                       {{QStringLiteral("W1"), QStringLiteral("MAIN"), QStringLiteral("Lamp out")},
                        {QStringLiteral("W2"), QStringLiteral("MAIN"), QStringLiteral("Door sticks")},
                        {QStringLiteral("W3"), QStringLiteral("MAIN"), QStringLiteral("Tap drips")}}));
    provider.add(
        table(QStringLiteral("vPartsUsed"),
              {QStringLiteral("majorlocid"), QStringLiteral("workreqno"), QStringLiteral("partno"),
               QStringLiteral("qtycost")},
              {{QStringLiteral("MAIN"), QStringLiteral("W3"), QStringLiteral("WASHER"), QStringLiteral("0.2500")},
               {QStringLiteral("MAIN"), QStringLiteral("W1"), QStringLiteral("BULB"), 4.5},
               {QStringLiteral("NORTH"), QStringLiteral("W1"), QStringLiteral("FUSE"), 1.0},
               {QStringLiteral("MAIN"), QStringLiteral("W3"), QStringLiteral("TAP"), 22.0},
               {QStringLiteral("MAIN"), QStringLiteral("W1"), QStringLiteral("BALLAST"), 18.0}}));
    // The second link names no main column and so matches the one of the same name in the main
    // table. The sub-list's detail also prints a column of the main row, which stays current while
    // its parts are printed.
    const Pdf pdf(
        report(QStringLiteral(R"(
        <sort column="workreqno"/>
        <detail height="300">
          <field width="1000" height="260" column="workreqno"/>
          <field x="1200" width="3000" height="260" column="{vWorkRequest.description}"/>
        </detail>
        <subList table="vPartsUsed">
          <link column="majorlocid" mainColumn="majorlocid"/>
          <link column="{vPartsUsed.workreqno}"/>
          <sort column="partno"/>
          <header height="300"><text x="400" width="2000" height="260">Parts used</text></header>
          <detail height="300">
            <field x="600" width="2000" height="260" column="partno"/>
            <field x="2800" width="2000" height="260" column="qtycost" format="currency"/>
            <field x="5000" width="2000" height="260" column="{vWorkRequest.workreqno}"/>
          </detail>
          <footer height="300">
            <text x="400" width="2000" height="260">Parts cost</text>
            <total x="2800" width="2000" height="260" function="sum" column="qtycost" format="currency"/>
          </footer>
        </subList>)"),
               QStringLiteral(
                   "<tables><table name=\"vWorkRequest\" main=\"true\"/><table name=\"vPartsUsed\"/></tables>")),
        provider);
    // The parts are sorted by number, BALLAST before BULB, although they were added the other way
    // round. Each footer starts afresh: 18.00 + 4.50 = 22.50 for W1 and 22.00 + 0.25 = 22.25 for
    // W3.
    EXPECT_EQ(pdf.lines(), (QStringList{
                               QStringLiteral("W1 Lamp out"),
                               QStringLiteral("Parts used"),
                               QStringLiteral("BALLAST $18.00 W1"),
                               QStringLiteral("BULB $4.50 W1"),
                               QStringLiteral("Parts cost $22.50"),
                               QStringLiteral("W2 Door sticks"),
                               QStringLiteral("W3 Tap drips"),
                               QStringLiteral("Parts used"),
                               QStringLiteral("TAP $22.00 W3"),
                               QStringLiteral("WASHER $0.25 W3"),
                               QStringLiteral("Parts cost $22.25"),
                           }));
    // One fetch for the work orders and one for each of the three, W2 included: that it has no
    // parts is known only after asking. The entry at 1 is therefore the one for W1.
    ASSERT_EQ(provider.calls.size(), 4u);
    EXPECT_EQ(provider.calls[1].source, QStringLiteral("vPartsUsed"));
    EXPECT_EQ(provider.calls[1].where, QStringLiteral("({vPartsUsed.majorlocid}=MAIN and {vPartsUsed.workreqno}=W1)"));
    EXPECT_EQ(provider.calls[1].order, QStringList{QStringLiteral("partno")});
}

// Tables whose names differ from the sources they are read from: the
// sub-list's rows are fetched from its source by the main row's key, as the
// main table's are.
TEST(ReportEngine, ASubListOnARenamedTable) {
    // The template calls its tables wo and pu, while the provider knows only vWorkRequest and
    // vPartsUsed. The engine has to use the location when it talks to the provider and the name
    // when it resolves a field.
    MemoryProvider provider;
    provider.add(
        table(QStringLiteral("vWorkRequest"), {QStringLiteral("workreqno"), QStringLiteral("majorlocid")},
              {{QStringLiteral("W1"), QStringLiteral("MAIN")}, {QStringLiteral("W2"), QStringLiteral("MAIN")}}));
    provider.add(table(QStringLiteral("vPartsUsed"),
                       {QStringLiteral("majorlocid"), QStringLiteral("workreqno"), QStringLiteral("partno")},
                       {{QStringLiteral("MAIN"), QStringLiteral("W2"), QStringLiteral("FUSE")},
                        {QStringLiteral("NORTH"), QStringLiteral("W2"), QStringLiteral("BELT")}}));
    // The caller's selection names the source, not the template's wo. The provider checks this in
    // checkTables and would throw for a table it does not read from.
    const Condition main = workOrdersWhere(QStringLiteral("majorlocid"), QStringLiteral("MAIN"));
    RenderRequest request;
    request.where = &main;
    const Pdf pdf(report(QStringLiteral(R"(
        <sort column="{wo.workreqno}"/>
        <detail height="300"><field width="1000" height="260" column="{wo.workreqno}"/></detail>
        <subList table="pu">
          <link column="{pu.majorlocid}" mainColumn="majorlocid"/>
          <link column="workreqno"/>
          <detail height="300"><field x="600" width="2000" height="260" column="{pu.partno}"/></detail>
        </subList>)"),
                         QStringLiteral("<tables><table name=\"wo\" location=\"vWorkRequest\" main=\"true\"/>"
                                        "<table name=\"pu\" location=\"vPartsUsed\"/></tables>")),
                  provider, request);
    // W1 has no parts and prints alone. W2 gets the FUSE but not the BELT, which has the same
    // number at another site.
    EXPECT_EQ(pdf.lines(), (QStringList{QStringLiteral("W1"), QStringLiteral("W2"), QStringLiteral("FUSE")}));
    ASSERT_EQ(provider.calls.size(), 3u);
    // The first entry is for the main table and the second for W1, so W2's is at index 2. Its
    // condition must name vPartsUsed, although the template writes the link as {pu.majorlocid}.
    EXPECT_EQ(provider.calls[2].source, QStringLiteral("vPartsUsed"));
    EXPECT_EQ(provider.calls[2].where, QStringLiteral("({vPartsUsed.majorlocid}=MAIN and {vPartsUsed.workreqno}=W2)"));
}

// Page breaks a template asks for: a work order form per page (no empty page
// after the last), a band kept together moving whole to the next page, a
// group header repeated on the page its group continues on and never left
// alone at the foot of a page.
TEST(ReportEngine, PageBreaksTheTemplateAsksFor) {
    MemoryProvider provider;
    std::vector<QVector<Value>> rows;
    for (int i = 1; i <= 3; ++i)
        rows.push_back({QStringLiteral("W%1").arg(i), QStringLiteral("ELEC")});
    provider.add(table(QStringLiteral("vWorkRequest"), {QStringLiteral("workreqno"), QStringLiteral("shop")}, rows));
    {
        // Each of the three rows asks for a new page after it. The third has nothing to follow it,
        // so the total must stay at three, in the file and in the printed "Page 3 of 3".
        const Pdf pdf(report(QStringLiteral(R"(
            <sort column="workreqno"/>
            <detail height="300" newPageAfter="true"><field width="1000" height="260" column="workreqno"/></detail>
            <pageFooter height="300"><special width="3000" height="260" kind="pageNofM"/></pageFooter>)")),
                      provider);
        EXPECT_EQ(pdfPages(pdf.path), 3);
        EXPECT_EQ(pdf.lines(3), (QStringList{QStringLiteral("W3"), QStringLiteral("Page 3 of 3")}));
    }
    for (const bool together : {true, false}) {
        // Letter: 15840 twips less the margins leave 14400; the cover takes
        // 13800, and 2 of the work order's 3 lines would fit under it.
        const Pdf pdf(report(QStringLiteral(R"(
            <sort column="workreqno"/>
            <reportHeader height="13800"><text width="3000" height="260">Cover</text></reportHeader>
            <detail height="900" keepTogether="%1">
              <field width="3000" height="300" column="workreqno" canGrow="true"/>
              <text y="300" width="3000" height="300">first</text>
              <text y="600" width="3000" height="300">second</text>
            </detail>)")
                                 .arg(together ? QStringLiteral("true") : QStringLiteral("false"))),
                      provider);
        // Under the cover 600 twips are left and the band needs 900. Kept together, it leaves page
        // one to the cover alone; otherwise the number and "first", 300 each, fill the 600 exactly
        // and "second" starts page two, with W2 right after it.
        if (together) {
            EXPECT_EQ(pdf.lines(1), (QStringList{QStringLiteral("Cover")}));
            EXPECT_EQ(pdf.lines(2).mid(0, 3),
                      (QStringList{QStringLiteral("W1"), QStringLiteral("first"), QStringLiteral("second")}));
        } else {
            EXPECT_EQ(pdf.lines(1),
                      (QStringList{QStringLiteral("Cover"), QStringLiteral("W1"), QStringLiteral("first")}));
            EXPECT_EQ(pdf.lines(2).mid(0, 2), (QStringList{QStringLiteral("second"), QStringLiteral("W2")}));
        }
    }
    {
        // Rows of 500 twips under a page header and footer of 300 each: the
        // group header and 26 rows fill a page but for 400 twips, where the
        // next group's header (400) would fit only without its first row.
        std::vector<QVector<Value>> many;
        // Between the page header and footer lie 13800 twips, and a group header with 26 rows
        // takes 13400. The 52 rows of ELEC are twice 26, so they fill two pages, the second with
        // its header repeated, and PLUMB's header meets the remaining 400 exactly at the foot of
        // page two.
        for (int i = 1; i <= 60; ++i)
            many.push_back({QStringLiteral("W%1").arg(i, 2, 10, QLatin1Char('0')),
                            i <= 52 ? QStringLiteral("ELEC") : QStringLiteral("PLUMB")});
        MemoryProvider lots;
        lots.add(table(QStringLiteral("vWorkRequest"), {QStringLiteral("workreqno"), QStringLiteral("shop")}, many));
        // The page header and footer each print the work order number, which shows the row a page
        // takes as current: its first row in the header, its last in the footer.
        const Pdf pdf(report(QStringLiteral(R"(
            <sort column="workreqno"/>
            <pageHeader height="300"><text width="1000" height="260">From</text><field x="1000" width="1000" height="260" column="workreqno"/></pageHeader>
            <group column="shop" repeatHeader="true">
              <header height="400"><text width="1000" height="260">Shop</text><field x="1000" width="2000" height="260" column="shop"/></header>
            </group>
            <detail height="500"><field width="1000" height="260" column="workreqno"/></detail>
            <pageFooter height="300"><text width="1000" height="260">To</text><field x="1000" width="1000" height="260" column="workreqno"/></pageFooter>)")),
                      lots);
        ASSERT_EQ(pdfPages(pdf.path), 3);
        // Builds the lines expected of a page from its shop and its first and last row:
        // page("ELEC", 27, 52) is "From W27", "Shop ELEC", the rows W27 to W52 and "To W52". That
        // the second page begins with the shop again is the repeated header.
        const auto page = [](const char* shop, int first, int last) {
            QStringList lines{QStringLiteral("From W%1").arg(first, 2, 10, QLatin1Char('0')),
                              QStringLiteral("Shop ") + QLatin1String(shop)};
            for (int i = first; i <= last; ++i)
                lines << QStringLiteral("W%1").arg(i, 2, 10, QLatin1Char('0'));
            return lines << QStringLiteral("To W%1").arg(last, 2, 10, QLatin1Char('0'));
        };
        EXPECT_EQ(pdf.lines(1), page("ELEC", 1, 26));
        EXPECT_EQ(pdf.lines(2), page("ELEC", 27, 52));
        EXPECT_EQ(pdf.lines(3), page("PLUMB", 53, 60));
    }
}

// A site's header followed by a shop's header near the foot of a page: both
// go over with the shop's first row, so that neither ends the page alone.
// Letter leaves 14400 twips; the first site's two headers and 25 rows of 500
// take 13300, and the 1100 left hold both headers (800) but not their row.
TEST(ReportEngine, NestedGroupHeadersGoOverWithTheirFirstRow) {
    std::vector<QVector<Value>> rows;
    // The site and the shop change at the same row, the 26th, so both headers are due together at
    // the foot of page one. Keeping just the inner header with its row would leave the site's
    // behind.
    for (int i = 1; i <= 30; ++i)
        rows.push_back({QStringLiteral("W%1").arg(i, 2, 10, QLatin1Char('0')),
                        i <= 25 ? QStringLiteral("MAIN") : QStringLiteral("NORTH"),
                        i <= 25 ? QStringLiteral("ELEC") : QStringLiteral("PLUMB")});
    MemoryProvider provider;
    provider.add(table(QStringLiteral("vWorkRequest"),
                       {QStringLiteral("workreqno"), QStringLiteral("site"), QStringLiteral("shop")}, rows));
    const Pdf pdf(report(QStringLiteral(R"(
        <sort column="workreqno"/>
        <group column="site"><header height="400"><text width="1000" height="260">Site</text><field x="1000" width="2000" height="260" column="site"/></header></group>
        <group column="shop"><header height="400"><text width="1000" height="260">Shop</text><field x="1000" width="2000" height="260" column="shop"/></header></group>
        <detail height="500"><field width="1000" height="260" column="workreqno"/></detail>)")),
                  provider);
    ASSERT_EQ(pdf.pages, 2);
    const QStringList first = pdf.lines(1);
    EXPECT_EQ(first.mid(0, 3),
              (QStringList{QStringLiteral("Site MAIN"), QStringLiteral("Shop ELEC"), QStringLiteral("W01")}));
    // With W25 as the last line, neither header has stayed behind; the check that follows finds
    // both of them on page two, in order, above W26.
    EXPECT_EQ(first.last(), QStringLiteral("W25"));
    EXPECT_EQ(pdf.lines(2).mid(0, 3),
              (QStringList{QStringLiteral("Site NORTH"), QStringLiteral("Shop PLUMB"), QStringLiteral("W26")}));
}

// A selection that finds no rows still gives a page, with its header and
// footer.
TEST(ReportEngine, NoRowsIsOnePage) {
    // The table exists but holds no rows, which differs from an unknown source, for which find
    // throws.
    MemoryProvider provider;
    provider.add(table(QStringLiteral("vWorkRequest"), {QStringLiteral("workreqno")}, {}));
    const Pdf pdf(report(QStringLiteral(R"(
        <detail height="300"><field width="1000" height="260" column="workreqno"/></detail>
        <reportFooter height="300"><text width="2000" height="260">Work orders:</text><total x="2000" width="1000" height="260" function="count"/></reportFooter>
        <pageFooter height="300"><special width="3000" height="260" kind="pageNofM"/></pageFooter>)")),
                  provider);
    EXPECT_EQ(pdfPages(pdf.path), 1);
    // The count prints as 0, not as nothing, and the detail leaves no trace. The report and page
    // footers are printed all the same.
    EXPECT_EQ(pdf.lines(), (QStringList{QStringLiteral("Work orders: 0"), QStringLiteral("Page 1 of 1")}));
}

// The title and parameter values given to the run, the print date, the page
// size, orientation and the PDF's own title.
TEST(ReportEngine, TitleParametersAndPage) {
    MemoryProvider provider;
    provider.add(table(QStringLiteral("vWorkRequest"), {QStringLiteral("workreqno")}, {{QStringLiteral("W1")}}));
    RenderRequest request;
    request.title = QStringLiteral("Open work orders at Main");
    // The values are matched to the template's parameters by position: MAIN goes to Site and the
    // date to Since. The fields then ask by name, and "site" must find "Site", so case does not
    // matter there.
    request.parameters = {QStringLiteral("MAIN"), QDate(2024, 1, 31)};
    request.printedAt = QDateTime(QDate(2024, 7, 4), QTime(16, 30));
    const Pdf pdf(report(QStringLiteral(R"(
        <parameters><parameter name="Site"/><parameter name="Since" type="date"/></parameters>
        <page paper="a4" orientation="landscape"/>
        <reportHeader height="1300">
          <special width="8000" height="300" kind="title"/>
          <text y="300" width="1000" height="300">Site</text><special x="1000" y="300" width="3000" height="300" kind="parameter" name="site"/>
          <text y="600" width="1000" height="300">Since</text><special x="1000" y="600" width="3000" height="300" kind="parameter" name="Since" format="date" pattern="yyyy-MM-dd"/>
          <special y="900" width="2000" height="300" kind="printDate"/><special x="2000" y="900" width="2000" height="300" kind="printTime"/>
          <special x="4000" y="900" width="1000" height="300" kind="pageNumber"/><special x="5000" y="900" width="1000" height="300" kind="pageCount"/>
        </reportHeader>)")),
                  provider, request);
    // The last four specials stand at the same height and so come back as one line: print date,
    // print time, page number and page count.
    EXPECT_EQ(pdf.lines(), (QStringList{QStringLiteral("Open work orders at Main"), QStringLiteral("Site MAIN"),
                                        QStringLiteral("Since 2024-01-31"), QStringLiteral("7/4/2024 4:30 PM 1 1")}));
    // The request's title takes the place of the template's "Test report", both in the printed
    // field and in the PDF's own information.
    EXPECT_EQ(pdfInfo(pdf.path, QStringLiteral("Title")), QStringLiteral("Open work orders at Main"));
    // pdfinfo gives the size in points, 72 to the inch, width first. A4 on its side is 297 mm or
    // 841.89 points wide and 210 mm or 595.28 high; the tolerance of one point leaves room for
    // rounding.
    const auto size = QRegularExpression(QStringLiteral("^([\\d.]+) x ([\\d.]+) pts"))
                          .match(pdfInfo(pdf.path, QStringLiteral("Page size")));
    ASSERT_TRUE(size.hasMatch());
    EXPECT_NEAR(size.captured(1).toDouble(), 841.89, 1.0);
    EXPECT_NEAR(size.captured(2).toDouble(), 595.28, 1.0);
}

// The source has no rows, yet the layout must fail: the column is checked against the source's
// list of columns, not against values. The template itself reads without error, because reading it
// does not involve the provider, and so the message names the file but no line.
TEST(ReportEngine, AColumnTheSourceDoesNotHaveIsAnError) {
    MemoryProvider provider;
    provider.add(table(QStringLiteral("vWorkRequest"), {QStringLiteral("workreqno")}, {}));
    ReportRenderer renderer(
        ReportTemplate::fromBytes(
            report(QStringLiteral(
                "<detail height=\"300\"><field width=\"1\" height=\"1\" column=\"requestor\"/></detail>")),
            QStringLiteral("workrequest.rpt")),
        provider);
    try {
        renderer.layout();
        ADD_FAILURE() << "laid out";
    } catch (const ReportError& e) {
        EXPECT_EQ(e.text(), QStringLiteral("workrequest.rpt: the table 'vWorkRequest' has no column 'requestor'."));
    }
    // A layout that failed leaves no pages behind, so nothing half done can be painted.
    EXPECT_EQ(renderer.pageCount(), 0);
}

// A total of a column that holds no numbers is refused before anything is
// painted.
TEST(ReportEngine, ASumOfTextsIsAnError) {
    // The column exists and can be printed as text; it is the sum that cannot take it. The failure
    // comes from layout, and the message quotes the value found, which helps to find the row.
    MemoryProvider provider;
    provider.add(table(QStringLiteral("vWorkRequest"), {QStringLiteral("requestor")}, {{QStringLiteral("Smith")}}));
    ReportRenderer renderer(
        ReportTemplate::fromBytes(
            report(QStringLiteral("<reportFooter height=\"300\"><total width=\"1\" height=\"1\" function=\"sum\" "
                                  "column=\"requestor\"/></reportFooter>")),
            QStringLiteral("workrequest.rpt")),
        provider);
    try {
        renderer.layout();
        ADD_FAILURE() << "laid out";
    } catch (const ReportError& e) {
        EXPECT_EQ(e.text(),
                  QStringLiteral("workrequest.rpt: the sum of 'requestor' needs numbers, and a row holds 'Smith'."));
    }
}

// The preview's page images come from the same layout and painting as the
// PDF: the page's size at the resolution asked for, the box where it is.
QByteArray png(const QColor& colour) {
    // Makes a picture of one plain colour, so that any pixel well inside it will do for a check.
    // The bytes are a complete PNG, used both as a column's value and, in base64, inside a
    // template.
    QImage image(8, 8, QImage::Format_RGB32);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // The format is named because a buffer has no file name to tell it from, and the buffer must
    // be open for writing before the save.
    image.save(&buffer, "PNG");
    return bytes;
}

TEST(ReportEngine, PageImagesForAPreview) {
    MemoryProvider provider;
    // The second row has a null signature, and each row gets a page of its own, so the two pages
    // show a picture from a column and the lack of one.
    provider.add(table(QStringLiteral("vWorkRequest"), {QStringLiteral("workreqno"), QStringLiteral("signature")},
                       {{QStringLiteral("W1"), png(Qt::blue)}, {QStringLiteral("W2"), Value()}}));
    ReportRenderer renderer(ReportTemplate::fromBytes(report(QStringLiteral(R"(
            <detail height="2880" newPageAfter="true">
              <box x="0" y="0" width="1440" height="1440" pen="0" fill="#000000"/>
              <field x="2000" width="3000" height="300" column="workreqno"/>
              <picture x="1440" y="1440" width="1440" height="1440">%1</picture>
              <picture x="2880" y="1440" width="1440" height="1440" column="signature"/>
              <line x="4320" y="2160" width="1440" height="0" pen="144"/>
            </detail>)")
                                                                 .arg(QString::fromLatin1(png(Qt::red).toBase64()))),
                                                      QStringLiteral("t.rpt")),
                            provider);
    renderer.layout();
    ASSERT_EQ(renderer.pageCount(), 2);
    // At 72 dots to the inch the half-inch margins are 36 dots, and each
    // item above is an inch (72 dots) from the next.
    const QImage one = renderer.pageImage(0, 72);
    // Letter paper is 8.5 by 11 inches, which at 72 dots makes 612 by 792.
    EXPECT_EQ(one.size(), QSize(612, 792));
    // The samples are taken at the middle of inch squares: 36 for the margin plus 36, 108, 180 or
    // 252 for the first to the fourth inch. Staying away from the edges keeps smoothing out of the
    // comparison.
    EXPECT_EQ(one.pixelColor(36 + 36, 36 + 36), QColor(Qt::black));
    EXPECT_EQ(one.pixelColor(20, 20), QColor(Qt::white));
    // Below the box and left of the red picture nothing is drawn, which shows that the box ends
    // where its height says.
    EXPECT_EQ(one.pixelColor(36 + 36, 36 + 108), QColor(Qt::white));
    EXPECT_EQ(one.pixelColor(36 + 108, 36 + 108), QColor(Qt::red));
    EXPECT_EQ(one.pixelColor(36 + 180, 36 + 108), QColor(Qt::blue));
    // The line starts at 4320 twips, 3 inches or 216 dots in, and runs for 72 at a height of 108,
    // so 252 is its middle. Its pen of 144 twips is 7.2 dots wide, 3.6 on either side; the next
    // sample, 8 dots higher, must be white.
    EXPECT_EQ(one.pixelColor(36 + 252, 36 + 108), QColor(Qt::black));
    EXPECT_EQ(one.pixelColor(36 + 252, 36 + 100), QColor(Qt::white));
    // The second work order has no signature: nothing where it would be.
    const QImage two = renderer.pageImage(1, 144);
    // At 144 dots to the inch both the size and the sample points double, so the same places on
    // the page are looked at as at 72.
    EXPECT_EQ(two.size(), QSize(1224, 1584));
    EXPECT_EQ(two.pixelColor(2 * (36 + 180), 2 * (36 + 108)), QColor(Qt::white));
    EXPECT_EQ(two.pixelColor(2 * (36 + 108), 2 * (36 + 108)), QColor(Qt::red));
    // Images are numbered from 0, unlike the pages of pdfLines, so 2 is the first number past the
    // end of a report with two pages.
    EXPECT_THROW(renderer.pageImage(2, 72), ReportError);
}

// Uses EXPECT because an ASSERT can return only from a void function. A file that does not open
// gives an empty text, and the comparison that uses it fails too.
QString fileText(const QString& path) {
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
    return QString::fromUtf8(file.readAll());
}

// The worked example of reports/FORMAT.md renders as the description says,
// and the description shows the example file as it is.
TEST(ReportEngine, TheWorkedExampleRenders) {
    const QString example = QStringLiteral(TANDREL_SOURCE_DIR "/reports/templates/example.rpt");
    const QString format = fileText(QStringLiteral(TANDREL_SOURCE_DIR "/reports/FORMAT.md"));
    // The heading is found first and the code block looked for from there, so an earlier block of
    // XML in the description is not taken for the example.
    const qsizetype section = format.indexOf(QStringLiteral("\n## Worked example\n"));
    ASSERT_GE(section, 0);
    // The opening fence with its line break is 7 characters, so begin is the first character of
    // the XML. If the fence is missing, indexOf gives -1 and begin is 6, which the ASSERT_GT below
    // catches.
    const qsizetype begin = format.indexOf(QStringLiteral("```xml\n"), section) + 7;
    // The closing fence is found by the line break before it, and the 1 added keeps that break in
    // the excerpt. The comparison is exact, so the example file must end with a single line break
    // and any edit has to be made in both places.
    const qsizetype end = format.indexOf(QStringLiteral("\n```\n"), begin) + 1;
    ASSERT_GT(begin, 6);
    EXPECT_EQ(format.mid(begin, end - begin), fileText(example));

    const ReportTemplate t = ReportTemplate::fromFile(example);
    EXPECT_EQ(t.title, QStringLiteral("Open Work Orders"));
    EXPECT_EQ(t.recordSelectionFormula, QStringLiteral("{vWorkRequest.status} <> 'C'"));

    MemoryProvider provider;
    const QStringList columns{
        QStringLiteral("workreqno"),    QStringLiteral("majorlocid"),    QStringLiteral("status"),
        QStringLiteral("reqdatetime"),  QStringLiteral("requestorname"), QStringLiteral("description"),
        QStringLiteral("pm"),           QStringLiteral("esthours"),      QStringLiteral("estlaborcost"),
        QStringLiteral("workgroupdesc")};
    // Fills the columns that are the same for all work orders. The values must follow the order of
    // columns above, while the parameters have an order of their own: the group is the second
    // argument but the last value.
    const auto wo = [](const char* no, const char* group, double hours, double cost, const char* problem, qint64 pm) {
        return QVector<Value>{QString::fromLatin1(no),
                              QStringLiteral("MAIN"),
                              QStringLiteral("O"),
                              QDateTime(QDate(2024, 5, 6), QTime(8, 0)),
                              QStringLiteral("Ann Lee"),
                              QString::fromLatin1(problem),
                              pm,
                              hours,
                              cost,
                              QString::fromLatin1(group)};
    };
    // 1002 is given before 1001, and they must print the other way round. The work orders differ
    // in pm: 1 prints "PM" in its column and 0 prints nothing.
    provider.add(table(QStringLiteral("vWorkRequest"), columns,
                       {wo("1002", "Electrical", 2.5, 150, "Lamp out", 0), wo("1001", "Electrical", 1, 60, "Socket", 1),
                        wo("1003", "Plumbing", 4, 1240.5, "Leak", 0)}));
    provider.add(table(QStringLiteral("vPartsUsed"),
                       {QStringLiteral("majorlocid"), QStringLiteral("workreqno"), QStringLiteral("partno"),
                        QStringLiteral("description"), QStringLiteral("qty"), QStringLiteral("qtycost")},
                       {{QStringLiteral("MAIN"), QStringLiteral("1002"), QStringLiteral("BULB-60"),
                         QStringLiteral("Bulb 60 W"), 2.0, 9.0}}));
    RenderRequest request;
    request.parameters = {QStringLiteral("Maintenance office")};
    request.printedAt = QDateTime(QDate(2024, 5, 7), QTime(9, 0));
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("example.pdf"));
    ReportRenderer renderer(t, provider);
    renderer.layout(request);
    {
        // The block ends the writer's life before pdftotext opens the file, as the end of the
        // constructor does in Pdf.
        QPdfWriter writer(path);
        renderer.renderTo(writer);
    }
    // Electrical adds up to 2.50 + 1.00 = 3.50 hours and $210.00; with Plumbing's 4.00 and
    // $1,240.50 the report comes to 7.50 and $1,450.50. The part's cost of $9.00 stands under its
    // work order and does not enter these sums. A change to the example's layout or labels has to
    // be matched here.
    EXPECT_EQ(pdfLines(path), (QStringList{
                                  QStringLiteral("Open Work Orders"),
                                  QStringLiteral("Requested by: Maintenance office"),
                                  QStringLiteral("Number Requested Requestor Problem PM Hours Labour"),
                                  QStringLiteral("Work group: Electrical"),
                                  QStringLiteral("1001 5/6/2024 Ann Lee Socket PM 1.00 $60.00"),
                                  QStringLiteral("1002 5/6/2024 Ann Lee Lamp out 2.50 $150.00"),
                                  QStringLiteral("Part used: BULB-60 Bulb 60 W 2 $9.00"),
                                  QStringLiteral("Work orders in the group: 2 3.50 $210.00"),
                                  QStringLiteral("Work group: Plumbing"),
                                  QStringLiteral("1003 5/6/2024 Ann Lee Leak 4.00 $1,240.50"),
                                  QStringLiteral("Work orders in the group: 1 4.00 $1,240.50"),
                                  QStringLiteral("All open work orders: 3 7.50 $1,450.50"),
                                  QStringLiteral("Longest estimate (hours): 4.00"),
                                  QStringLiteral("5/7/2024 Page 1 of 1"),
                              }));
}

} // namespace
