/*
 * Turns the bytes of an XML report template into a checked ReportTemplate, or throws a ReportError
 * that names the template and the line to look at. One parser object does one run: it decodes the
 * text, walks the elements with a pull reader, one read method per element, and stores what it
 * reads in a single template under construction. The read methods share the reader's position, so
 * each one takes the attributes of its start tag first and then reads on to its end tag. Elements
 * of the report may come in any order, so column and table references are kept as written at
 * first. A second pass, after the whole text has been read, resolves them to listed tables and
 * plain column names.
 */
#include "ReportTemplate.h"

#include <algorithm>
#include <initializer_list>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QRegularExpression>
#include <QStringDecoder>
#include <QXmlStreamReader>
#include <utility>

namespace tandrel::report {

namespace {

using Item = ReportItem;

// One word an attribute may hold and the value it stands for. Lists of these drive choice(), which
// also prints the words in its message, so a new word needs no change there.
template <class E> struct Choice {
    const char* word;
    E value;
};

// Which table a band's fields read by default, and which totals it may hold.
struct BandPlace {
    // The checks single out Page, Detail and SubDetail: a total is refused in all three, and a
    // growing item in Page. The other kinds are the headers and footers where a total may stand.
    enum class Kind { Report, Page, Group, Detail, SubHeaderFooter, SubDetail };
    Kind kind;
    // Set for the bands of a sub-list, whose fields then read the sub-list's table by default;
    // null for a band that reads the main table.
    const SubList* sub = nullptr;
};

// Use an object for one run() only: the template is moved out at the end, and the reader, the line
// table and the seen flags are not reset.
class Parser {
public:
    Parser(const QByteArray& bytes, QString name) : bytes_(bytes), name_(std::move(name)) {}

    ReportTemplate run();

private:
    // Reading the XML.
    [[noreturn]] void fail(int line, const QString& text) const {
        // Every complaint about the template's content goes through here. It does not return,
        // which is why functions with a result may end in a call to it without a return statement.
        throw ReportError(QStringLiteral("%1, line %2: %3").arg(name_).arg(line).arg(text));
    }
    [[noreturn]] void failXml() const;
    int line() const;
    int lineAt(qsizetype at) const;
    int textLine() const;
    QString element() const { return xml_.name().toString(); }
    bool nextChild();
    QString readText();
    void expectEmpty();

    // Attributes of the element just read.
    void allow(const std::vector<const char*>& names);
    // Tells an absent attribute from an empty one. The readers of values below give their default
    // for an absent attribute only, so an empty number or flag is an error and not the default.
    bool has(const char* name) const { return xml_.attributes().hasAttribute(QLatin1String(name)); }
    QString text(const char* name, const QString& otherwise = {}) const;
    QString required(const char* name) const;
    int twips(const char* name, int otherwise, bool required = false) const;
    int whole(const char* name, int otherwise) const;
    double number(const char* name, double otherwise) const;
    bool flag(const char* name, bool otherwise) const;
    template <class E> E choice(const char* name, std::initializer_list<Choice<E>> words, E otherwise) const;

    // The elements.
    void readReport();
    void readTables();
    void readParameters();
    void readPage();
    void readFont();
    SortKey readSort();
    void readGroup();
    void readSubList();
    ReportBand readBand();
    Item readItem();
    void readFormat(Item& item);
    void readTextLook(Item& item, bool mayGrow);
    template <class T> void once(std::optional<T>& slot, T value, int at, const QString& parent);

    // Names that refer to one another, checked when the whole file is read.
    void check();
    void checkBand(std::optional<ReportBand>& band, BandPlace place);
    QString tableOf(const QString& named, int at) const;
    void splitColumn(const QString& reference, int at, QString* table, QString* column) const;
    QString mainColumn(const QString& reference, int at) const;

    // A reference, not a copy: the caller's bytes must outlive run().
    const QByteArray& bytes_;
    QString name_;
    // The decoded text. The reader's character offsets are used as indexes into it, so it must
    // stay the very text that was handed to the reader.
    QString source_;
    // The offset in source_ where each line begins, ascending and starting with 0, so that
    // lineAt() can search it by halves.
    std::vector<qsizetype> lineStarts_;
    QXmlStreamReader xml_;
    // The line of the start tag read last. Reading a text leaves it alone, but each child element
    // moves it, so a method that reads children first saves the value it needs for its own
    // messages.
    int line_ = 1;
    ReportTemplate t_;
    int tablesLine_ = 0;
    // Runs parallel to t_.sorts, one line for each report-level sort, because a SortKey is checked
    // only after the reader has moved on. A sort of a sub-list is reported at the sub-list's line
    // instead.
    std::vector<int> sortLines_;
    std::vector<QString> open_; // the elements being read, the root first
    // One flag for each value of the Seen list in readReport(); the two must grow together.
    bool seen_[8] = {};
};

// Fits the reader's own message into a sentence: its final dot goes, since the format adds one,
// and its first letter becomes small because it follows a colon.
void Parser::failXml() const {
    QString why = xml_.errorString();
    if (why.endsWith(QLatin1Char('.')))
        why.chop(1);
    if (!why.isEmpty())
        why[0] = why[0].toLower();
    throw ReportError(QStringLiteral("%1, line %2, column %3: the XML does not read: %4.")
                          .arg(name_)
                          .arg(xml_.lineNumber())
                          .arg(std::max<qint64>(xml_.columnNumber(), 1))
                          .arg(why));
}

// The line of the start tag just read: the reader stands at its end, which
// for a tag written over several lines is not where a keeper looks.
int Parser::line() const {
    qsizetype at = std::min<qsizetype>(xml_.characterOffset(), source_.size()) - 1;
    while (at > 0 && source_.at(at) != QLatin1Char('<'))
        --at;
    if (at < 0)
        return int(xml_.lineNumber());
    return lineAt(at);
}

int Parser::lineAt(qsizetype at) const {
    // Finds the first line start beyond the offset; its index is the number of lines begun so far,
    // which is the line counted from 1. With starts 0, 2 and 5, offset 3 stops at the entry 5,
    // whose index is 2, so the line is 2.
    const auto next = std::upper_bound(lineStarts_.begin(), lineStarts_.end(), at);
    return int(next - lineStarts_.begin());
}

// The line where the text just read begins to be more than blanks.
int Parser::textLine() const {
    // The reader stands at the end of the text. The walk goes back to the character after the
    // previous '>', then forward over blanks and line breaks, so a stray word two lines below a
    // tag is reported on its own line and not on the tag's.
    const qsizetype end = std::min<qsizetype>(xml_.characterOffset(), source_.size());
    qsizetype at = end - 1;
    while (at > 0 && source_.at(at - 1) != QLatin1Char('>'))
        --at;
    while (at < end && source_.at(at).isSpace())
        ++at;
    return at >= 0 ? lineAt(at) : int(xml_.lineNumber());
}

// Steps to the next child element of the element being read; false at its
// end. Text between elements may only be blanks.
bool Parser::nextChild() {
    // Whoever gets true must read that child to its end, with readText(), expectEmpty() or its own
    // loop over this method, before calling again. Otherwise the child's own children would be
    // taken for its siblings, and its end tag for the end of the parent. Comments and blanks
    // between elements are passed over.
    for (;;) {
        const auto token = xml_.readNext();
        if (xml_.hasError())
            failXml();
        switch (token) {
        case QXmlStreamReader::StartElement:
            line_ = line();
            open_.push_back(element());
            return true;
        case QXmlStreamReader::EndElement:
            // The end tag belongs to the parent here, since children take their own entries off
            // while being read. This keeps the last entry of open_ the element whose content is
            // being read, which the message about stray text relies on.
            open_.pop_back();
            return false;
        case QXmlStreamReader::Characters:
            if (!xml_.isWhitespace())
                fail(textLine(), QStringLiteral("unexpected text '%1' in '%2'.")
                                     .arg(xml_.text().toString().trimmed(), open_.back()));
            break;
        default:
            break;
        }
    }
}

// Gathers the text up to the end tag and leaves the reader there, with the attributes of the start
// tag gone: read them before calling this. The name is saved first because element() names the
// child once an unexpected one is met.
QString Parser::readText() {
    const QString self = element();
    QString out;
    for (;;) {
        const auto token = xml_.readNext();
        if (xml_.hasError())
            failXml();
        // The reader may hand over one text in several pieces, for instance around a comment, so
        // the pieces are joined.
        if (token == QXmlStreamReader::Characters)
            out += xml_.text();
        else if (token == QXmlStreamReader::StartElement)
            fail(line(), QStringLiteral("'%1' holds text only, not the element '%2'.").arg(self, element()));
        else if (token == QXmlStreamReader::EndElement) {
            open_.pop_back();
            return out;
        }
    }
}

// Ends an element that has attributes only. It must be called even when nothing is expected
// inside, because it also moves the reader past the element's end tag; a child element fails in
// readText().
void Parser::expectEmpty() {
    const QString self = element();
    const QString inside = readText().trimmed();
    if (!inside.isEmpty())
        fail(line_, QStringLiteral("the element '%1' takes no text: '%2'.").arg(self, inside));
}

// An attribute that is not listed is an error, so a misspelt optional attribute is reported and
// does not silently fall back to its default.
void Parser::allow(const std::vector<const char*>& names) {
    for (const auto& a : xml_.attributes()) {
        const bool known =
            std::any_of(names.begin(), names.end(), [&](const char* n) { return a.name() == QLatin1String(n); });
        if (!known)
            fail(line_, QStringLiteral("unknown attribute '%1' of '%2'.").arg(a.name().toString(), element()));
    }
}

QString Parser::text(const char* name, const QString& otherwise) const {
    return has(name) ? xml_.attributes().value(QLatin1String(name)).toString() : otherwise;
}

// Asks for presence only: an attribute that is there but empty passes, and callers that need a
// name check the trimmed text themselves.
QString Parser::required(const char* name) const {
    if (!has(name))
        fail(line_, QStringLiteral("the element '%1' has no attribute '%2'.").arg(element(), QLatin1String(name)));
    return text(name);
}

// Adds two rules to whole(): the attribute may be obligatory, and it must not be negative. Zero
// passes, so a caller that needs a real extent or pen tests for it separately.
int Parser::twips(const char* name, int otherwise, bool isRequired) const {
    if (isRequired)
        required(name);
    const int v = whole(name, otherwise);
    if (v < 0)
        fail(line_, QStringLiteral("the attribute '%1' of '%2' must not be negative: '%3'.")
                        .arg(QLatin1String(name), element(), text(name)));
    return v;
}

int Parser::whole(const char* name, int otherwise) const {
    if (!has(name))
        return otherwise;
    bool ok = false;
    const int v = text(name).trimmed().toInt(&ok);
    if (!ok)
        fail(line_, QStringLiteral("the attribute '%1' of '%2' is not a whole number: '%3'.")
                        .arg(QLatin1String(name), element(), text(name)));
    return v;
}

// Takes sizes above 0 and up to 1000. The test is written as not greater than zero so that a NaN,
// which compares false with everything, fails as well. The default is returned unchecked, which
// lets a caller pass 0 for a size that was not given.
double Parser::number(const char* name, double otherwise) const {
    if (!has(name))
        return otherwise;
    bool ok = false;
    const double v = text(name).trimmed().toDouble(&ok);
    if (!ok || !(v > 0) || v > 1000)
        fail(line_, QStringLiteral("the attribute '%1' of '%2' is not a size in points: '%3'.")
                        .arg(QLatin1String(name), element(), text(name)));
    return v;
}

// Exact words only: 'True', '1' and ' true' all fail.
bool Parser::flag(const char* name, bool otherwise) const {
    if (!has(name))
        return otherwise;
    const QString v = text(name);
    if (v == QLatin1String("true"))
        return true;
    if (v == QLatin1String("false"))
        return false;
    fail(line_, QStringLiteral("the attribute '%1' of '%2' is neither true nor false: '%3'.")
                    .arg(QLatin1String(name), element(), v));
}

template <class E> E Parser::choice(const char* name, std::initializer_list<Choice<E>> words, E otherwise) const {
    if (!has(name))
        return otherwise;
    const QString v = text(name);
    QStringList all;
    // The words passed over are collected on the way, so when none of them matches the list is
    // complete for the message. The comparison is exact, letter case included.
    for (const auto& w : words) {
        if (v == QLatin1String(w.word))
            return w.value;
        all << QLatin1String(w.word);
    }
    fail(line_, QStringLiteral("the attribute '%1' of '%2' is '%3', not one of: %4.")
                    .arg(QLatin1String(name), element(), v, all.join(QStringLiteral(", "))));
}

// By the time of this call the value has been read to its end and line_ may be that of an item
// inside it, so the caller passes the line it saved. The element's name is still right, because an
// end tag carries the same name as its start tag.
template <class T> void Parser::once(std::optional<T>& slot, T value, int at, const QString& parent) {
    if (slot)
        fail(at, QStringLiteral("a second '%1' in '%2'.").arg(element(), parent));
    slot = std::move(value);
}

ReportTemplate Parser::run() {
    t_.name = name_;
    // Lines are counted on the decoded text, so a line of the message is a
    // line of the keeper's editor.
    auto decode = QStringDecoder(QStringDecoder::Utf8);
    source_ = decode(bytes_);
    if (decode.hasError()) {
        int lineNo = 1;
        // Finds the line to report by decoding each line afresh until one fails: with a bad byte
        // in the third line, two lines pass and lineNo stands at 3. Splitting the raw bytes is
        // sound because in UTF-8 the newline byte is never part of a longer character.
        for (const QByteArray& lineBytes : bytes_.split('\n')) {
            auto d = QStringDecoder(QStringDecoder::Utf8);
            (void)QString(d(lineBytes));
            if (d.hasError())
                break;
            ++lineNo;
        }
        fail(lineNo, QStringLiteral("the text is not UTF-8."));
    }
    // Must be filled before the reader starts, since the first message about an element already
    // looks its line up here. The text "a\nbc\nd" gives the starts 0, 2 and 5.
    lineStarts_.push_back(0);
    for (qsizetype i = 0; i < source_.size(); ++i)
        if (source_.at(i) == QLatin1Char('\n'))
            lineStarts_.push_back(i + 1);
    xml_.addData(source_);

    for (;;) {
        const auto token = xml_.readNext();
        if (xml_.hasError())
            failXml();
        if (token == QXmlStreamReader::StartDocument) {
            // The bytes were decoded as UTF-8 above, so a declaration of any other encoding
            // contradicts the way the text was read. No declaration, or UTF-8 in any letter case,
            // passes.
            const QString declared = xml_.documentEncoding().toString();
            if (!declared.isEmpty() && declared.compare(QLatin1String("UTF-8"), Qt::CaseInsensitive) != 0)
                fail(int(xml_.lineNumber()),
                     QStringLiteral("the template declares the encoding '%1'; templates are UTF-8.").arg(declared));
        } else if (token == QXmlStreamReader::StartElement) {
            line_ = line();
            if (xml_.name() != QLatin1String("report"))
                fail(line_, QStringLiteral("the template's root element is '%1', not 'report'.").arg(element()));
            open_.push_back(element());
            readReport();
            break;
        } else if (token == QXmlStreamReader::EndDocument) {
            break;
        }
    }
    // Anything after the root element is still checked for well-formedness.
    while (!xml_.atEnd()) {
        xml_.readNext();
        if (xml_.hasError())
            failXml();
    }
    // Comes last because a sort, group or band may stand before the tables and parameters it
    // refers to.
    check();
    // A member is not moved by a plain return, so the move is written out to spare a copy of all
    // bands and pictures.
    return std::move(t_);
}

void Parser::readReport() {
    allow({"version", "savedData"});
    const QString version = required("version");
    // The comparison is between texts, so outer blanks are tolerated but a number written another
    // way, such as with a leading zero, is not.
    if (version.trimmed() != QString::number(kTemplateFormatVersion))
        fail(line_, QStringLiteral("unknown format version '%1' (this program reads version %2).")
                        .arg(version)
                        .arg(kTemplateFormatVersion));
    t_.hasSavedData = flag("savedData", false);

    enum Seen { Title, Subject, Comments, Tables, Record, GroupSel, Parameters, Page };
    // Called before the element's content is read, while line_ and element() still speak of its
    // start tag. The exchange sets the flag and returns the old state, so the second occurrence is
    // the one that fails.
    const auto single = [this](Seen which) {
        if (std::exchange(seen_[which], true))
            fail(line_, QStringLiteral("a second '%1' in 'report'.").arg(element()));
    };
    const auto simpleText = [this] {
        allow({});
        return readText().trimmed();
    };
    while (nextChild()) {
        const auto n = xml_.name();
        // Saved for the bands below: once() runs after readBand(), and by then the band's items
        // have moved line_.
        const int at = line_;
        if (n == QLatin1String("title")) {
            single(Title);
            t_.title = simpleText();
        } else if (n == QLatin1String("subject")) {
            single(Subject);
            t_.subject = simpleText();
        } else if (n == QLatin1String("comments")) {
            single(Comments);
            t_.comments = simpleText();
        } else if (n == QLatin1String("tables")) {
            single(Tables);
            tablesLine_ = at;
            readTables();
        } else if (n == QLatin1String("recordSelection")) {
            single(Record);
            t_.recordSelectionFormula = simpleText();
        } else if (n == QLatin1String("groupSelection")) {
            single(GroupSel);
            t_.groupSelectionFormula = simpleText();
        } else if (n == QLatin1String("parameters")) {
            single(Parameters);
            readParameters();
        } else if (n == QLatin1String("page")) {
            single(Page);
            readPage();
        } else if (n == QLatin1String("font")) {
            readFont();
        } else if (n == QLatin1String("sort")) {
            sortLines_.push_back(at);
            t_.sorts << readSort();
        } else if (n == QLatin1String("group")) {
            readGroup();
        } else if (n == QLatin1String("subList")) {
            readSubList();
        } else if (n == QLatin1String("reportHeader")) {
            once(t_.reportHeader, readBand(), at, QStringLiteral("report"));
        } else if (n == QLatin1String("pageHeader")) {
            once(t_.pageHeader, readBand(), at, QStringLiteral("report"));
        } else if (n == QLatin1String("detail")) {
            once(t_.detail, readBand(), at, QStringLiteral("report"));
        } else if (n == QLatin1String("pageFooter")) {
            once(t_.pageFooter, readBand(), at, QStringLiteral("report"));
        } else if (n == QLatin1String("reportFooter")) {
            once(t_.reportFooter, readBand(), at, QStringLiteral("report"));
        } else {
            fail(at, QStringLiteral("unknown element '%1' in 'report'.").arg(element()));
        }
    }
}

void Parser::readTables() {
    allow({});
    while (nextChild()) {
        if (xml_.name() != QLatin1String("table"))
            fail(line_, QStringLiteral("unknown element '%1' in 'tables'.").arg(element()));
        allow({"name", "type", "location", "main"});
        TemplateTable table;
        table.name = required("name").trimmed();
        // Braces, dots and blanks are what splitColumn() uses to take a reference apart, so a
        // table with one of them in its name could not be referred to.
        if (table.name.isEmpty() || table.name.contains(QRegularExpression(QStringLiteral("[{}.\\s]"))))
            fail(line_,
                 QStringLiteral("the table name '%1' is empty or holds a blank, a dot or a brace.").arg(table.name));
        // Names differing only in letter case count as the same table, because tableOf() looks
        // them up without regard to case and could reach only the first.
        for (const auto& other : t_.tables)
            if (other.name.compare(table.name, Qt::CaseInsensitive) == 0)
                fail(line_, QStringLiteral("the table '%1' is listed twice.").arg(table.name));
        table.type = whole("type", 2);
        table.location = text("location").trimmed();
        if (table.location.isEmpty())
            table.location = table.name;
        table.main = flag("main", false);
        // The table is not in the list yet, so it is compared with the earlier ones alone. This
        // rules out two main tables; check() deals with having none.
        if (table.main)
            for (const auto& other : t_.tables)
                if (other.main)
                    fail(line_, QStringLiteral("a second main table: '%1' after '%2'.").arg(table.name, other.name));
        expectEmpty();
        t_.tables.push_back(table);
    }
}

void Parser::readParameters() {
    allow({});
    while (nextChild()) {
        if (xml_.name() != QLatin1String("parameter"))
            fail(line_, QStringLiteral("unknown element '%1' in 'parameters'.").arg(element()));
        allow({"name", "type"});
        ParameterField p;
        p.name = required("name").trimmed();
        if (p.name.isEmpty())
            fail(line_, QStringLiteral("the parameter has an empty name."));
        // Items name a parameter in any letter case, so two names that differ only in case would
        // be ambiguous. The order of the list matters too: the values of a render request are
        // matched to it by position.
        for (const auto& other : t_.parameters)
            if (other.name.compare(p.name, Qt::CaseInsensitive) == 0)
                fail(line_, QStringLiteral("the parameter '%1' is listed twice.").arg(p.name));
        p.type = choice<QString>("type",
                                 {{"text", QStringLiteral("text")},
                                  {"number", QStringLiteral("number")},
                                  {"currency", QStringLiteral("currency")},
                                  {"date", QStringLiteral("date")},
                                  {"time", QStringLiteral("time")},
                                  {"datetime", QStringLiteral("datetime")},
                                  {"boolean", QStringLiteral("boolean")}},
                                 QStringLiteral("text"));
        expectEmpty();
        t_.parameters.push_back(p);
    }
}

void Parser::readPage() {
    allow({"paper", "width", "height", "orientation", "left", "top", "right", "bottom"});
    auto& page = t_.page;
    // A width or a height alone makes the page a custom one, and then both are obligatory:
    // width="9000" without a height fails for the missing attribute. A paper name beside them is
    // refused, so there is never a question which of the two wins.
    if (has("width") || has("height")) {
        if (has("paper"))
            fail(line_, QStringLiteral("the page has both a paper name and a width and height."));
        page.paper = PageSetup::Paper::Custom;
        page.width = twips("width", 0, true);
        page.height = twips("height", 0, true);
        if (page.width == 0 || page.height == 0)
            fail(line_, QStringLiteral("the page has no area."));
    } else {
        page.paper = choice<PageSetup::Paper>(
            "paper",
            {{"letter", PageSetup::Paper::Letter}, {"a4", PageSetup::Paper::A4}, {"legal", PageSetup::Paper::Legal}},
            PageSetup::Paper::Letter);
        // Sheets are kept upright in twips, 1440 to the inch. A4 is 210 by 297 mm: 210 / 25.4 *
        // 1440 gives 11905.5, rounded to 11906. Legal is 8.5 by 14 inches, so 12240 by 20160, and
        // letter 8.5 by 11 inches, so 12240 by 15840.
        switch (page.paper) {
        case PageSetup::Paper::A4:
            page.width = 11906;
            page.height = 16838;
            break;
        case PageSetup::Paper::Legal:
            page.width = 12240;
            page.height = 20160;
            break;
        default:
            page.width = 12240;
            page.height = 15840;
            break;
        }
    }
    // Set before the margins are tested, because that test asks the page for its width and height
    // as a whole and not for the upright sheet's.
    page.landscape = choice<bool>("orientation", {{"portrait", false}, {"landscape", true}}, false);
    // A margin that is not given is 720 twips, half an inch. Margins that together exactly equal
    // the page's width or height fail too, since nothing would be left between them.
    page.left = twips("left", 720);
    page.top = twips("top", 720);
    page.right = twips("right", 720);
    page.bottom = twips("bottom", 720);
    if (page.left + page.right >= page.pageWidth() || page.top + page.bottom >= page.pageHeight())
        fail(line_, QStringLiteral("the margins leave no room on the page."));
    expectEmpty();
}

void Parser::readFont() {
    allow({"family", "size"});
    // The current values serve as defaults, so a font element with only a size keeps the family.
    t_.font.family = text("family", t_.font.family).trimmed();
    t_.font.size = number("size", t_.font.size);
    expectEmpty();
}

// The column stays as written, bare or in braces. For a sort of the report check() resolves it
// against the main table, for one of a sub-list against that sub-list's table.
SortKey Parser::readSort() {
    allow({"column", "descending"});
    SortKey key;
    key.column = required("column").trimmed();
    key.descending = flag("descending", false);
    if (key.column.isEmpty())
        fail(line_, QStringLiteral("the sort names no column."));
    expectEmpty();
    return key;
}

void Parser::readGroup() {
    allow({"column", "descending", "repeatHeader"});
    ReportGroup g;
    // Kept in the group because check() reports a wrong column long after line_ has moved on.
    g.line = line_;
    g.column = required("column").trimmed();
    if (g.column.isEmpty())
        fail(line_, QStringLiteral("the group names no column."));
    g.descending = flag("descending", false);
    g.repeatHeader = flag("repeatHeader", false);
    while (nextChild()) {
        const int at = line_;
        if (xml_.name() == QLatin1String("header"))
            once(g.header, readBand(), at, QStringLiteral("group"));
        else if (xml_.name() == QLatin1String("footer"))
            once(g.footer, readBand(), at, QStringLiteral("group"));
        else
            fail(at, QStringLiteral("unknown element '%1' in 'group'.").arg(element()));
    }
    // Groups keep the order of the file.
    t_.groups.push_back(std::move(g));
}

void Parser::readSubList() {
    allow({"table"});
    SubList s;
    s.line = line_;
    s.table = required("table").trimmed();
    while (nextChild()) {
        const int at = line_;
        const auto n = xml_.name();
        if (n == QLatin1String("link")) {
            allow({"column", "mainColumn"});
            SubListLink link;
            link.column = required("column").trimmed();
            // Without a main column, the main table's column of the same name.
            link.mainColumn = text("mainColumn").trimmed();
            // A main column may be left out but not left empty: the first asks for the column of
            // the same name, which check() fills in, the second is an error.
            if (link.column.isEmpty() || (has("mainColumn") && link.mainColumn.isEmpty()))
                fail(at, QStringLiteral("the link names no column."));
            expectEmpty();
            s.links.push_back(link);
        } else if (n == QLatin1String("sort")) {
            s.sorts << readSort();
        } else if (n == QLatin1String("header")) {
            once(s.header, readBand(), at, QStringLiteral("subList"));
        } else if (n == QLatin1String("detail")) {
            once(s.detail, readBand(), at, QStringLiteral("subList"));
        } else if (n == QLatin1String("footer")) {
            once(s.footer, readBand(), at, QStringLiteral("subList"));
        } else {
            fail(at, QStringLiteral("unknown element '%1' in 'subList'.").arg(element()));
        }
    }
    // The links are what ties a sub-list's rows to the current row of the main table, so at least
    // one is demanded. The loop has moved line_ by now, hence the saved line.
    if (s.links.empty())
        fail(s.line, QStringLiteral("the sub-list of '%1' has no link to the main table.").arg(s.table));
    t_.subLists.push_back(std::move(s));
}

ReportBand Parser::readBand() {
    allow({"height", "keepTogether", "newPageBefore", "newPageAfter"});
    ReportBand band;
    band.line = line_;
    // The height must be written but may be 0. All attributes are taken before the loop, since
    // stepping to the first item replaces them in the reader.
    band.height = twips("height", 0, true);
    band.keepTogether = flag("keepTogether", false);
    band.newPageBefore = flag("newPageBefore", false);
    band.newPageAfter = flag("newPageAfter", false);
    // Items stay in the order of the file.
    while (nextChild())
        band.items.push_back(readItem());
    return band;
}

Item Parser::readItem() {
    static const std::initializer_list<Choice<Item::Kind>> kinds = {
        {"text", Item::Kind::Text},      {"field", Item::Kind::Field}, {"special", Item::Kind::Special},
        {"total", Item::Kind::Total},    {"line", Item::Kind::Line},   {"box", Item::Kind::Box},
        {"picture", Item::Kind::Picture}};
    Item item;
    item.line = line_;
    const auto found =
        std::find_if(kinds.begin(), kinds.end(), [&](const auto& k) { return xml_.name() == QLatin1String(k.word); });
    if (found == kinds.end())
        fail(line_, QStringLiteral("unknown item '%1'.").arg(element()));
    item.kind = found->value;

    // Unknown attributes first: a misspelt "widht" is a better message than a missing "width".
    static const std::initializer_list<const char*> textLook = {"font", "size", "bold", "italic", "align"};
    static const std::initializer_list<const char*> formatted = {"format",    "pattern", "decimals",
                                                                 "thousands", "true",    "false"};
    std::vector<const char*> names = {"x", "y", "width", "height"};
    const auto add = [&](std::initializer_list<const char*> more) { names.insert(names.end(), more); };
    // Each kind accepts only the attributes it makes use of, so a 'pen' on a text or a 'canGrow'
    // on a total is reported as unknown. An attribute read in the second switch must also be added
    // here, or no template can use it.
    switch (item.kind) {
    case Item::Kind::Text:
        add(textLook);
        add({"canGrow"});
        break;
    case Item::Kind::Field:
        add(textLook);
        add(formatted);
        add({"canGrow", "column"});
        break;
    case Item::Kind::Special:
        add(textLook);
        add(formatted);
        add({"kind", "name"});
        break;
    case Item::Kind::Total:
        add(textLook);
        add(formatted);
        add({"function", "column"});
        break;
    case Item::Kind::Line:
        add({"pen"});
        break;
    case Item::Kind::Box:
        add({"pen", "fill"});
        break;
    case Item::Kind::Picture:
        add({"column", "keepAspect"});
        break;
    }
    allow(names);

    // A line may leave out its width or height, which then is 0, as a level or upright line needs.
    // Everything else must state both, though a written 0 passes.
    const bool sized = item.kind != Item::Kind::Line;
    item.x = twips("x", 0);
    item.y = twips("y", 0);
    item.width = twips("width", 0, sized);
    item.height = twips("height", 0, sized);

    switch (item.kind) {
    case Item::Kind::Text:
        // The look comes before the text, because readText() takes the reader off the start tag
        // and its attributes.
        readTextLook(item, true);
        item.text = readText().trimmed();
        break;
    case Item::Kind::Field:
        readTextLook(item, true);
        item.column = required("column").trimmed();
        readFormat(item);
        expectEmpty();
        break;
    case Item::Kind::Special:
        readTextLook(item, false);
        // Makes the attribute obligatory; choice() alone would quietly give its default for a
        // missing one.
        required("kind");
        item.special = choice<Item::Special>("kind",
                                             {{"pageNumber", Item::Special::PageNumber},
                                              {"pageCount", Item::Special::PageCount},
                                              {"pageNofM", Item::Special::PageNofM},
                                              {"printDate", Item::Special::PrintDate},
                                              {"printTime", Item::Special::PrintTime},
                                              {"title", Item::Special::Title},
                                              {"parameter", Item::Special::Parameter}},
                                             Item::Special::PageNumber);
        // The name is wanted for a parameter and refused for the other kinds, where it would have
        // no effect. Whether the parameter exists is tested in checkBand().
        if (item.special == Item::Special::Parameter)
            item.parameter = required("name").trimmed();
        else if (has("name"))
            fail(line_, QStringLiteral("only a parameter's special field has a name."));
        readFormat(item);
        expectEmpty();
        break;
    case Item::Kind::Total:
        readTextLook(item, false);
        required("function");
        item.function = choice<Item::Function>("function",
                                               {{"sum", Item::Function::Sum},
                                                {"count", Item::Function::Count},
                                                {"minimum", Item::Function::Minimum},
                                                {"maximum", Item::Function::Maximum},
                                                {"average", Item::Function::Average}},
                                               Item::Function::Sum);
        // A count can do without a column, while the other functions need values to work on.
        item.column = item.function == Item::Function::Count ? text("column").trimmed() : required("column").trimmed();
        readFormat(item);
        expectEmpty();
        break;
    case Item::Kind::Line:
        // The default pen is 10 twips. A line with pen 0 is refused here, whereas a box may have
        // it.
        item.pen = twips("pen", 10);
        if (item.pen == 0)
            fail(line_, QStringLiteral("a line needs a pen of at least 1 twip."));
        expectEmpty();
        break;
    case Item::Kind::Box:
        item.pen = twips("pen", 10);
        item.fill = text("fill").trimmed();
        // Six hexadecimal digits after the sign: #FFEE00 passes, while the short form #FE0 and
        // colour names fail. No fill at all is allowed.
        if (!item.fill.isEmpty() &&
            !QRegularExpression(QStringLiteral("^#[0-9A-Fa-f]{6}$")).match(item.fill).hasMatch())
            fail(line_, QStringLiteral("the fill '%1' is not a colour written #rrggbb.").arg(item.fill));
        expectEmpty();
        break;
    case Item::Kind::Picture: {
        item.column = text("column").trimmed();
        item.keepAspect = flag("keepAspect", true);
        QString data = readText();
        // Base64 in a template is usually broken into lines and indented. The decoder is told to
        // stop at any foreign character, so the blanks have to go first.
        data.remove(QRegularExpression(QStringLiteral("\\s")));
        // The two sides are equal when both sources are missing or both are given, and either case
        // is an error.
        if (item.column.isEmpty() == data.isEmpty())
            fail(item.line, QStringLiteral("a picture holds either base64 data or a column, one of the two."));
        if (!data.isEmpty()) {
            auto decoded = QByteArray::fromBase64Encoding(data.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
            // The data is decoded as an image only to prove that it is one; the item keeps the
            // encoded picture's bytes, not the decoded image.
            if (!decoded || QImage::fromData(*decoded).isNull())
                fail(item.line, QStringLiteral("the picture's data is not a picture in base64."));
            item.image = *decoded;
        }
        break;
    }
    }
    return item;
}

void Parser::readTextLook(Item& item, bool mayGrow) {
    item.font.family = text("font").trimmed();
    // A size of 0 means that none was given. It cannot be confused with a written one, because
    // number() refuses size="0".
    item.font.size = number("size", 0);
    item.font.bold = flag("bold", false);
    item.font.italic = flag("italic", false);
    item.align = choice<Item::Align>(
        "align", {{"left", Item::Align::Left}, {"center", Item::Align::Center}, {"right", Item::Align::Right}},
        Item::Align::Left);
    // Kinds that may not grow do not list the attribute in readItem() either, so it has already
    // been refused there.
    if (mayGrow)
        item.canGrow = flag("canGrow", false);
}

void Parser::readFormat(Item& item) {
    using K = FieldFormat::Kind;
    auto& f = item.format;
    f.kind = choice<K>("format",
                       {{"text", K::Text},
                        {"date", K::Date},
                        {"time", K::Time},
                        {"datetime", K::DateTime},
                        {"number", K::Number},
                        {"currency", K::Currency},
                        {"flag", K::Flag}},
                       K::Default);
    // Tests the attribute against the kind just read, so the kind has to be set first. With
    // format="currency", decimals="2" fails with the hint that it belongs to format="number"; with
    // no format at all, every one of these attributes fails.
    const auto onlyFor = [&](const char* attribute, std::initializer_list<K> kinds, const char* words) {
        if (has(attribute) && std::find(kinds.begin(), kinds.end(), f.kind) == kinds.end())
            fail(line_, QStringLiteral("the attribute '%1' belongs to format=\"%2\".")
                            .arg(QLatin1String(attribute), QLatin1String(words)));
    };
    onlyFor("pattern", {K::Date, K::Time, K::DateTime}, "date|time|datetime");
    onlyFor("decimals", {K::Number}, "number");
    onlyFor("thousands", {K::Number}, "number");
    onlyFor("true", {K::Flag}, "flag");
    onlyFor("false", {K::Flag}, "flag");
    f.pattern = text("pattern");
    f.decimals = whole("decimals", 0);
    if (f.decimals < 0 || f.decimals > 10)
        fail(line_, QStringLiteral("the attribute 'decimals' of '%1' is not between 0 and 10: '%2'.")
                        .arg(element(), text("decimals")));
    f.thousands = flag("thousands", false);
    // Without the attribute the text already in the format stays. An empty attribute counts as
    // given and makes the text empty, so a flag can show nothing for one of its states.
    f.trueText = text("true", f.trueText);
    f.falseText = text("false", f.falseText);
}

// "workreqno" or "{vWorkRequest.workreqno}".
void Parser::splitColumn(const QString& reference, int at, QString* table, QString* column) const {
    // Blanks are allowed inside the braces around either name, but not within a name. 'orders.id'
    // without braces matches neither pattern and fails, as does '{id}' without a table.
    static const QRegularExpression braced(QStringLiteral("^\\{\\s*([^{}.\\s]+)\\s*\\.\\s*([^{}.\\s]+)\\s*\\}$"));
    static const QRegularExpression bare(QStringLiteral("^[^{}.\\s]+$"));
    if (const auto m = braced.match(reference); m.hasMatch()) {
        *table = m.captured(1);
        *column = m.captured(2);
    } else if (bare.match(reference).hasMatch()) {
        // An empty table tells the caller that the reference named none, so that it can put in the
        // table that is meant by default.
        table->clear();
        *column = reference;
    } else {
        fail(at, QStringLiteral("'%1' is neither a column name nor {table.column}.").arg(reference));
    }
}

// The table's name as listed, for a name in any letter case.
QString Parser::tableOf(const QString& named, int at) const {
    // Returning the listed spelling lets the callers compare table names with a plain ==
    // afterwards.
    for (const auto& table : t_.tables)
        if (table.name.compare(named, Qt::CaseInsensitive) == 0)
            return table.name;
    fail(at, QStringLiteral("the table '%1' is not among the report's tables.").arg(named));
}

// Accepts a bare column or one with the main table's name and returns the column alone. The name
// is not looked up in the data here: a column that does not exist shows only when rows are
// fetched.
QString Parser::mainColumn(const QString& reference, int at) const {
    QString table, column;
    splitColumn(reference, at, &table, &column);
    const TemplateTable* main = t_.mainTable();
    if (!main)
        fail(at, QStringLiteral("the column '%1' belongs to no table: the report lists none.").arg(reference));
    if (!table.isEmpty() && tableOf(table, at) != main->name)
        fail(at, QStringLiteral("'%1' is not a column of the main table '%2'.").arg(reference, main->name));
    return column;
}

void Parser::check() {
    // One main table: marked, or the only one.
    if (t_.tables.size() == 1)
        t_.tables.front().main = true;
    else if (!t_.tables.empty() && !t_.mainTable())
        fail(tablesLine_, QStringLiteral("the report lists several tables and none of them is main=\"true\"."));
    if (!t_.mainTable() && (!t_.groups.empty() || !t_.sorts.empty() || !t_.subLists.empty()))
        fail(!t_.groups.empty()     ? t_.groups.front().line
             : !t_.subLists.empty() ? t_.subLists.front().line
                                    : sortLines_.front(),
             QStringLiteral("sorts, groups and sub-lists need a main table, and the report lists none."));
    for (qsizetype i = 0; i < t_.sorts.size(); ++i)
        t_.sorts[i].column = mainColumn(t_.sorts[i].column, sortLines_[size_t(i)]);
    for (auto& g : t_.groups)
        g.column = mainColumn(g.column, g.line);

    for (auto& s : t_.subLists) {
        // Replaced by the listed spelling first, since the comparisons below and the bands of this
        // sub-list rely on it.
        s.table = tableOf(s.table, s.line);
        if (s.table == t_.mainTable()->name)
            fail(s.line, QStringLiteral("the sub-list's table '%1' is the main table.").arg(s.table));
        for (auto& link : s.links) {
            QString table, column;
            splitColumn(link.column, s.line, &table, &column);
            if (!table.isEmpty() && tableOf(table, s.line) != s.table)
                fail(s.line, QStringLiteral("the link's column '%1' is not of the sub-list's table.").arg(link.column));
            link.column = column;
            // The link's own column is already without its table here, so it can stand in for a
            // missing main column: {parts.orderid} alone links orderid of parts to orderid of the
            // main table.
            link.mainColumn = mainColumn(link.mainColumn.isEmpty() ? column : link.mainColumn, s.line);
        }
        for (auto& key : s.sorts) {
            QString table, column;
            splitColumn(key.column, s.line, &table, &column);
            if (!table.isEmpty() && tableOf(table, s.line) != s.table)
                fail(s.line, QStringLiteral("the sort's column '%1' is not of the sub-list's table.").arg(key.column));
            key.column = column;
        }
    }

    using K = BandPlace::Kind;
    // The bands come after the tables are settled, because their default tables are taken from the
    // main table and from the sub-lists' corrected names.
    checkBand(t_.reportHeader, {K::Report});
    checkBand(t_.pageHeader, {K::Page});
    checkBand(t_.detail, {K::Detail});
    checkBand(t_.pageFooter, {K::Page});
    checkBand(t_.reportFooter, {K::Report});
    for (auto& g : t_.groups) {
        checkBand(g.header, {K::Group});
        checkBand(g.footer, {K::Group});
    }
    for (auto& s : t_.subLists) {
        // The place points at the sub-list itself, so the list of sub-lists must not change while
        // its bands are checked.
        checkBand(s.header, {K::SubHeaderFooter, &s});
        checkBand(s.detail, {K::SubDetail, &s});
        checkBand(s.footer, {K::SubHeaderFooter, &s});
    }
}

// Fills in every item's table, so that the renderer finds each column's
// table without looking at the band again.
void Parser::checkBand(std::optional<ReportBand>& band, BandPlace place) {
    if (!band)
        return;
    using K = BandPlace::Kind;
    const TemplateTable* main = t_.mainTable();
    // The table that a bare column name means in this band. It is empty only for a report without
    // tables, as check() allows no sub-list without a main table.
    const QString own = place.sub ? place.sub->table : main ? main->name : QString();
    for (auto& item : band->items) {
        const int at = item.line;
        if (item.canGrow && place.kind == K::Page)
            fail(at, QStringLiteral("an item of a page header or footer cannot grow."));
        if (item.kind == Item::Kind::Special && item.special == Item::Special::Parameter) {
            const bool known = std::any_of(t_.parameters.begin(), t_.parameters.end(), [&](const ParameterField& p) {
                return p.name.compare(item.parameter, Qt::CaseInsensitive) == 0;
            });
            if (!known)
                fail(at,
                     QStringLiteral("the parameter '%1' is not among the report's parameters.").arg(item.parameter));
        }
        if (item.kind == Item::Kind::Total &&
            (place.kind == K::Page || place.kind == K::Detail || place.kind == K::SubDetail))
            fail(at, QStringLiteral("a total belongs in a report, group or sub-list header or footer."));
        const bool named = item.kind == Item::Kind::Field || item.kind == Item::Kind::Total ||
                           (item.kind == Item::Kind::Picture && !item.column.isEmpty());
        // A picture with its own data and a count without a column refer to nothing, so their
        // table is left as it is.
        if (!named || item.column.isEmpty())
            continue;
        QString table, column;
        splitColumn(item.column, at, &table, &column);
        // Past this test there is a main table, which the use of main->name further down depends
        // on.
        if (own.isEmpty())
            fail(at, QStringLiteral("the column '%1' belongs to no table: the report lists none.").arg(item.column));
        table = table.isEmpty() ? own : tableOf(table, at);
        // A band of a sub-list may also show columns of the main table, whose current row the
        // sub-list hangs on, but not those of another sub-list. In other bands own is the main
        // table, so the two tests are the same.
        if (table != own && table != main->name)
            fail(at, QStringLiteral("the table '%1' has no current row in this band.").arg(table));
        // A total in a sub-list's header or footer must run over the sub-list's rows. A column of
        // the main table is fine there as a field but not as a total.
        if (item.kind == Item::Kind::Total && table != own)
            fail(at, QStringLiteral("a total here counts rows of '%1', not of '%2'.").arg(own, table));
        item.table = table;
        item.column = column;
    }
}

} // namespace

// Null when no table is marked. The pointer leads into the list of tables, so it is good only as
// long as that list is not changed.
const TemplateTable* ReportTemplate::mainTable() const {
    for (const auto& table : tables)
        if (table.main)
            return &table;
    return nullptr;
}

// The name is used for messages and kept in the template; it need not be a file. The parser lives
// only for this call, so its reference to the bytes holds.
ReportTemplate ReportTemplate::fromBytes(const QByteArray& bytes, const QString& name) {
    return Parser(bytes, name).run();
}

ReportTemplate ReportTemplate::fromFile(const QString& path) {
    // Messages carry the file's name without its folder. A file that does not open ends in a
    // ReportError like a faulty template, so a caller has one kind of error to catch for both.
    const QString name = QFileInfo(path).fileName();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw ReportError(QStringLiteral("%1: the template does not open (%2).").arg(name, file.errorString()));
    return fromBytes(file.readAll(), name);
}

} // namespace tandrel::report
