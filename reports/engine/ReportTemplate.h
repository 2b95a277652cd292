#pragma once

// A report template as read from its file: what the runner tells about a
// report (title, tables, saved formulas, parameter fields), the page, the
// bands and their items. The file is UTF-8 XML; reports/FORMAT.md describes
// every element. All positions and sizes are in twips (1440 to the inch),
// font sizes in points.

#include "ReportData.h"

#include <optional>
#include <QByteArray>
#include <QList>
#include <QString>
#include <vector>

namespace tandrel::report {

// The one format version this program reads and writes.
inline constexpr int kTemplateFormatVersion = 1;

struct TemplateTable {
    QString name;     // as fields name it: {vWorkRequest.workreqno}
    int type = 2;     // 2: a table or view of the database
    QString location; // where the rows come from; the name when not given
    bool main = false;
};

struct ParameterField {
    QString name;
    QString type; // text, number, currency, date, time, datetime, boolean
};

// How a field, a total or a special field shows its value.
struct FieldFormat {
    enum class Kind { Default, Text, Date, Time, DateTime, Number, Currency, Flag };
    Kind kind = Kind::Default;
    QString pattern;  // Date, Time, DateTime: letters as in FORMAT.md; empty: the kind's default
    int decimals = 0; // Number
    bool thousands = false;
    QString trueText = QStringLiteral("Yes"); // Flag
    QString falseText = QStringLiteral("No");
};

struct ReportFont {
    QString family;  // empty: the report's
    double size = 0; // points; 0: the report's
    bool bold = false;
    bool italic = false;
};

struct ReportItem {
    enum class Kind { Text, Field, Special, Total, Line, Box, Picture };
    enum class Special { PageNumber, PageCount, PageNofM, PrintDate, PrintTime, Title, Parameter };
    enum class Function { Sum, Count, Minimum, Maximum, Average };
    enum class Align { Left, Center, Right };

    Kind kind = Kind::Text;
    int line = 0; // of the template file, for messages
    int x = 0, y = 0, width = 0, height = 0;

    QString text;   // Text
    QString table;  // Field, Total, Picture from a field: the table named, empty for a bare column
    QString column; // Field, Total (empty for a count of rows), Picture from a field
    FieldFormat format;
    Special special = Special::PageNumber;
    QString parameter; // Special::Parameter
    Function function = Function::Sum;

    ReportFont font;
    Align align = Align::Left;
    bool canGrow = false;

    int pen = 10;     // Line, Box: thickness in twips; 0 for a box without a border
    QString fill;     // Box: "#rrggbb", empty for none
    QByteArray image; // Picture: the embedded picture's bytes (PNG, JPEG, BMP, ...)
    bool keepAspect = true;
};

struct ReportBand {
    int line = 0;
    int height = 0;
    bool keepTogether = false;
    bool newPageBefore = false;
    bool newPageAfter = false;
    std::vector<ReportItem> items;
};

struct ReportGroup {
    int line = 0;
    QString column; // of the main table
    bool descending = false;
    bool repeatHeader = false; // the header again at the top of each page the group continues on
    std::optional<ReportBand> header;
    std::optional<ReportBand> footer;
};

// A column of the sub-list's table that must equal a column of the main row.
struct SubListLink {
    QString column;
    QString mainColumn;
};

// Rows of a second table printed under each detail row, found by key.
struct SubList {
    int line = 0;
    QString table;
    std::vector<SubListLink> links;
    QList<SortKey> sorts;
    std::optional<ReportBand> header;
    std::optional<ReportBand> detail;
    std::optional<ReportBand> footer;
};

struct PageSetup {
    enum class Paper { Letter, A4, Legal, Custom };
    Paper paper = Paper::Letter;
    int width = 12240; // twips, upright
    int height = 15840;
    bool landscape = false;
    int left = 720, top = 720, right = 720, bottom = 720;

    // The sheet as printed, turned for landscape.
    int pageWidth() const { return landscape ? height : width; }
    int pageHeight() const { return landscape ? width : height; }
};

struct ReportTemplate {
    QString name; // the file name, for messages: "workrequest.rpt"
    int version = kTemplateFormatVersion;

    QString title;
    QString subject;
    QString comments;
    std::vector<TemplateTable> tables;
    QString recordSelectionFormula;
    QString groupSelectionFormula;
    std::vector<ParameterField> parameters;
    bool hasSavedData = false;

    PageSetup page;
    ReportFont font{QStringLiteral("DejaVu Sans"), 10};
    QList<SortKey> sorts;            // of the main table, after the groups' columns
    std::vector<ReportGroup> groups; // outermost first
    std::optional<ReportBand> reportHeader;
    std::optional<ReportBand> pageHeader;
    std::optional<ReportBand> detail;
    std::vector<SubList> subLists; // under each detail row, in this order
    std::optional<ReportBand> pageFooter;
    std::optional<ReportBand> reportFooter;

    // The table the detail rows come from; null when the report lists none.
    const TemplateTable* mainTable() const;

    // Both throw ReportError naming the file and the line for a template
    // that does not read.
    static ReportTemplate fromFile(const QString& path);
    static ReportTemplate fromBytes(const QByteArray& bytes, const QString& name);
};

} // namespace tandrel::report
