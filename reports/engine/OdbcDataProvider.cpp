/*
 * The provider reads the catalogue of report sources once, then answers questions about names and
 * types from memory and fetches rows on request. fetchCall turns the wanted columns, the condition
 * tree and the sort keys into one call text, with each column name looked up in the catalogue
 * first. fetch runs that call and turns each row, which arrives as a JSON array, into typed values
 * by the catalogue's types. Both kinds of read share the program's connection, so the catalogue
 * must be loaded before a fetch starts its own statement.
 */
#include "OdbcDataProvider.h"
#include "SelectionFormula.h"

#include "common/modOdbc.h"
#include "common/modSql.h"

#include <QDate>
#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <QMetaType>
#include <QTime>

#include <functional>

namespace tandrel::report {

namespace {

// Runs a call; a failure is the database's message as a ReportError.
void execute(const QString& call, const QString& failure) {
    if (!OdbcExecute(OdbcConnectionInfo, call, false)) {
        // The message is preferred because it tells the cause; the caller's general sentence
        // stands in when there is none, so the error is not blank.
        const QString why = OdbcConnectionInfo.ErrorText;
        throw ReportError(why.isEmpty() ? failure : why);
    }
}

// A value of the selection as the filter carries it: texts, numbers and
// flags as themselves, dates and times as ISO texts, bytes as the database
// writes them; none as null (the column is empty).
QJsonValue filterValue(const Value& value) {
    if (!value.isValid() || value.isNull())
        return QJsonValue(QJsonValue::Null);
    switch (value.metaType().id()) {
    case QMetaType::Bool:
        return value.toBool();
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Long:
    case QMetaType::LongLong:
        // Kept as a whole number, since a double holds whole numbers exactly only up to 2^53.
        return QJsonValue(value.toLongLong());
    case QMetaType::ULong:
    case QMetaType::ULongLong:
    case QMetaType::Float:
    case QMetaType::Double:
        return value.toDouble();
    case QMetaType::QDate:
        return value.toDate().toString(Qt::ISODate);
    case QMetaType::QDateTime:
        // Written as the clock shows it, without a zone offset, for example
        // 2024-03-15T14:05:09.000.
        return value.toDateTime().toString(QStringLiteral("yyyy-MM-dd'T'HH:mm:ss.zzz"));
    case QMetaType::QTime:
        return value.toTime().toString(QStringLiteral("HH:mm:ss.zzz"));
    case QMetaType::QByteArray:
        // The bytes 0A FF become \x0aff; the JSON writer later doubles the backslash in the filter
        // text.
        return QString(QStringLiteral("\\x") + QString::fromLatin1(value.toByteArray().toHex()));
    default:
        break;
    }
    // Plain strings come this way, and so does a type not listed above, as whatever text it
    // converts to.
    const QString text = value.toString();
    // No stored text holds the character: the comparison would be refused
    // by the database as a broken request.
    if (text.contains(QChar(0)))
        throw ReportError(
            QStringLiteral("A value of the record selection holds a NUL character, which no text can hold."));
    return text;
}

} // namespace

void OdbcDataProvider::load() {
    if (loaded_)
        return;
    StatementGuard guard;
    execute(QStringLiteral("exec retreportcolumns"), QStringLiteral("The report sources could not be read."));
    QStringList row;
    short fetched;
    while ((fetched = OdbcFetchRow(OdbcConnectionInfo, row)) == kFetchRow) {
        const QString name = row.value(1);
        // The key is in lower case so that lookups ignore case, while Source.name and names_ keep
        // the spelling of the first row. Rows of one source need not follow each other, and names_
        // lists the sources in the order they first appear.
        auto found = sources_.find(name.toLower());
        if (found == sources_.end()) {
            found = sources_.insert(name.toLower(), Source{name, {}, {}});
            names_ << name;
        }
        const QString type = row.value(3);
        // columns and types grow together, so one index serves both lists; a row that added to
        // only one would shift the type of each later column. The names are kept in lower case,
        // which columnIndex relies on.
        found->columns << row.value(2).toLower();
        // A type name outside this list is treated as text, so a new database type does not stop
        // the loading.
        found->types << (type == QLatin1String("integer")    ? Type::Integer
                         : type == QLatin1String("decimal")  ? Type::Decimal
                         : type == QLatin1String("date")     ? Type::Date
                         : type == QLatin1String("datetime") ? Type::DateTime
                         : type == QLatin1String("time")     ? Type::Time
                         : type == QLatin1String("boolean")  ? Type::Boolean
                         : type == QLatin1String("binary")   ? Type::Binary
                                                             : Type::Text);
    }
    if (fetched == kFetchFailed) {
        // Dropping what was read matters because loaded_ is still false: the next call reads
        // everything again, and kept entries would then get their columns twice.
        sources_.clear();
        names_.clear();
        throw ReportError(QStringLiteral("The report sources could not be read."));
    }
    loaded_ = true;
}

// The reference points into sources_, which load() leaves alone once it has succeeded, so later
// lookups do not disturb it.
const OdbcDataProvider::Source& OdbcDataProvider::source(const QString& name) {
    load();
    const auto found = sources_.constFind(name.toLower());
    if (found == sources_.constEnd())
        throw ReportError(QStringLiteral("The report source %1 does not exist.").arg(name));
    return *found;
}

// Gives an index that is valid for both columns and types, or throws; callers use it with at()
// without checking again.
int OdbcDataProvider::columnIndex(const Source& s, const QString& column) const {
    const int index = int(s.columns.indexOf(column.toLower()));
    if (index < 0)
        throw ReportError(QStringLiteral("The report source %1 has no column %2.").arg(s.name, column));
    return index;
}

QStringList OdbcDataProvider::sources() {
    load();
    return names_;
}

QStringList OdbcDataProvider::columns(const QString& name) { return source(name).columns; }

QString OdbcDataProvider::columnType(const QString& name, const QString& column) {
    const Source& s = source(name);
    switch (s.types.at(columnIndex(s, column))) {
    case Type::Text:
        return QStringLiteral("text");
    case Type::Integer:
        return QStringLiteral("integer");
    case Type::Decimal:
        return QStringLiteral("decimal");
    case Type::Date:
        return QStringLiteral("date");
    case Type::DateTime:
        return QStringLiteral("datetime");
    case Type::Time:
        return QStringLiteral("time");
    case Type::Boolean:
        return QStringLiteral("boolean");
    case Type::Binary:
        return QStringLiteral("binary");
    }
    return QStringLiteral("text");
}

// Only builds the text, though the first use may run the catalogue call through source(). Source
// and column names are taken from the catalogue and not from the caller's spelling, so an unknown
// name throws before a call is sent.
QString OdbcDataProvider::fetchCall(const QString& name, const QStringList& wanted, const Condition* where,
                                    const QList<SortKey>& order) {
    const Source& s = source(name);

    QStringList columnNames;
    for (const QString& column : wanted)
        columnNames << s.columns.at(columnIndex(s, column));

    // The condition as the filter's tree, every field checked against the
    // source: a formula that names another table selects nothing of this one.
    std::function<QJsonValue(const Condition&)> node = [&](const Condition& c) -> QJsonValue {
        switch (c.kind) {
        case Condition::Kind::Compare: {
            // A field without a table name is taken as this source's own; a given table name must
            // match, whatever its case.
            if (!c.table.isEmpty() && c.table.compare(s.name, Qt::CaseInsensitive) != 0)
                throw ReportError(QStringLiteral("The record selection compares {%1.%2}, which the report source %3 "
                                                 "does not hold.")
                                      .arg(c.table, c.column, s.name));
            // A comparison becomes one flat object: a test of column ID against 5 gives "column"
            // as "id", "value" as 5 and the operator's text as "op".
            QJsonObject compare;
            compare.insert(QStringLiteral("column"), s.columns.at(columnIndex(s, c.column)));
            compare.insert(QStringLiteral("op"), OperatorText(c.op));
            compare.insert(QStringLiteral("value"), filterValue(c.value));
            return compare;
        }
        case Condition::Kind::And:
        case Condition::Kind::Or: {
            // An empty list is refused here because it names no condition that could decide which
            // rows to select.
            if (c.children.empty())
                throw ReportError(QStringLiteral("The record selection holds an empty list of conditions."));
            QJsonArray children;
            for (const Condition& child : c.children)
                children.append(node(child));
            QJsonObject list;
            // The list becomes an object with a single key, so A and (B or C) turns into {"and":
            // [A, {"or": [B, C]}]}.
            list.insert(c.kind == Condition::Kind::And ? QStringLiteral("and") : QStringLiteral("or"), children);
            return list;
        }
        case Condition::Kind::Not: {
            if (c.children.size() != 1)
                throw ReportError(QStringLiteral("The record selection holds a \"not\" without one condition."));
            QJsonObject negation;
            negation.insert(QStringLiteral("not"), node(c.children.front()));
            return negation;
        }
        }
        return {};
    };
    // Stays empty when there is no condition.
    QString filter;
    if (where)
        filter = QString::fromUtf8(QJsonDocument(node(*where).toObject()).toJson(QJsonDocument::Compact));

    // The keys keep their order, first key foremost: Name descending, then ID, gives "name DESC,
    // id".
    QStringList sorting;
    for (const SortKey& key : order)
        sorting << s.columns.at(columnIndex(s, key.column)) + (key.descending ? QStringLiteral(" DESC") : QString());

    // All four texts go into one arg() call, which fills the places in a single pass. With chained
    // calls, a "%2" inside a filter value would be taken for a place to fill.
    QString call = QStringLiteral("exec retreportrows @source = %1, @columns = %2, @filter = %3, @sortorder = %4")
                       .arg(SqlLiteral(s.name), SqlLiteral(columnNames.join(QStringLiteral(", "))), SqlLiteral(filter),
                            SqlLiteral(sorting.join(QStringLiteral(", "))));
    // A blank site leaves the parameter out of the call altogether.
    if (!site_.trimmed().isEmpty())
        call += QStringLiteral(", @site = ") + SqlLiteral(site_);
    return call;
}

Table OdbcDataProvider::fetch(const QString& name, const QStringList& wanted, const Condition* where,
                              const QList<SortKey>& order) {
    // Must come before the guard and the execute below: on first use it runs load(), which needs
    // the same connection for a statement of its own.
    const QString call = fetchCall(name, wanted, where, order);
    const Source& s = source(name);
    Table table;
    table.source = s.name;
    QList<Type> types;
    // No wanted columns means all of them, in catalogue order; the types then follow the same
    // order, as the cells are matched by position.
    if (wanted.isEmpty()) {
        table.columns = s.columns;
        types = s.types;
    } else {
        for (const QString& column : wanted) {
            const int index = columnIndex(s, column);
            table.columns << s.columns.at(index);
            types << s.types.at(index);
        }
    }

    const QString failure = QStringLiteral("The rows of the report source %1 could not be read.").arg(s.name);
    StatementGuard guard;
    execute(call, failure);
    QStringList row;
    short fetched;
    while ((fetched = OdbcFetchRow(OdbcConnectionInfo, row)) == kFetchRow) {
        QJsonParseError error;
        const QJsonDocument document = QJsonDocument::fromJson(row.value(1).toUtf8(), &error);
        const QJsonArray cells = document.array();
        // A row must have exactly one cell for each expected type. If three columns were wanted
        // and a row brings two cells, the whole fetch fails, since values matched by position
        // could land under the wrong column.
        if (error.error != QJsonParseError::NoError || !document.isArray() || cells.size() != types.size())
            throw ReportError(failure);
        QVector<Value> values;
        values.reserve(types.size());
        for (int i = 0; i < types.size(); ++i) {
            const QJsonValue cell = cells.at(i);
            // An empty cell becomes an invalid Value whatever its type, so it stays distinct from
            // 0, false or an empty text.
            if (cell.isNull() || cell.isUndefined()) {
                values << Value();
                continue;
            }
            switch (types.at(i)) {
            case Type::Text:
                // A cell that is not a JSON string is converted, so a number 12 in a text column
                // gives "12".
                values << Value(cell.isString() ? cell.toString() : cell.toVariant().toString());
                break;
            case Type::Integer:
                values << Value(qint64(cell.toInteger()));
                break;
            // The double nearest the stored decimal, kept as it is: its
            // shortest text is the decimal (2.6750 reads back as "2.675"),
            // which is what the report rounds when it prints it.
            case Type::Decimal:
                values << Value(cell.toDouble());
                break;
            case Type::Boolean:
                values << Value(cell.toBool());
                break;
            case Type::Date: {
                const QDate date = QDate::fromString(cell.toString(), Qt::ISODate);
                // A text that is no date gives an empty value and does not fail the row; the
                // date-time and time cases do the same.
                values << (date.isValid() ? Value(date) : Value());
                break;
            }
            case Type::DateTime: {
                // A timestamp without a time zone is a date and a wall-clock
                // time, held in UTC so that no local zone moves or drops it (a
                // time in the hour the clocks skip is no local time at all).
                const QString text = cell.toString();
                // For "2024-03-10T02:30:00" t is 10, which splits the text into the date and
                // 02:30:00. Without a "T" t is -1: left(-1) returns the whole text as the date,
                // and the time is midnight.
                const qsizetype t = text.indexOf(QLatin1Char('T'));
                const QDate date = QDate::fromString(text.left(t), Qt::ISODate);
                const QTime time = t < 0 ? QTime(0, 0) : QTime::fromString(text.mid(t + 1), Qt::ISODateWithMs);
                values << (date.isValid() && time.isValid() ? Value(QDateTime(date, time, Qt::UTC)) : Value());
                break;
            }
            case Type::Time: {
                const QTime time = QTime::fromString(cell.toString(), Qt::ISODateWithMs);
                values << (time.isValid() ? Value(time) : Value());
                break;
            }
            case Type::Binary:
                // Bytes arrive in base64, unlike the hexadecimal form that filterValue sends.
                values << Value(QByteArray::fromBase64(cell.toString().toLatin1()));
                break;
            }
        }
        table.rows.push_back(std::move(values));
    }
    // Checked after the loop because a failed fetch ends it just as the last row does; throwing
    // here keeps a part of the rows from passing for the whole table.
    if (fetched == kFetchFailed)
        throw ReportError(OdbcConnectionInfo.ErrorText.isEmpty() ? failure : OdbcConnectionInfo.ErrorText);
    return table;
}

} // namespace tandrel::report
