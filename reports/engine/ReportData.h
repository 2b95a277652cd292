#pragma once

// What the report engine reads: the rows of one report source, the record
// selection as a condition tree, and the provider that fetches rows. The
// engine knows no database; the program's provider reads the sources
// through the statement wrapper, the tests' providers hold rows in memory.

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>
#include <stdexcept>
#include <vector>

namespace tandrel::report {

// A value of a row: QString, qint64, double, QDate, QDateTime, bool,
// QByteArray (a picture), or an invalid QVariant for none. A time of day
// without a date (a work history's time on site) is a QTime.
using Value = QVariant;

// The rows of one source, each with the values of `columns` in that order.
struct Table {
    QString source;      // "vWorkRequest"
    QStringList columns; // lower case
    std::vector<QVector<Value>> rows;

    // The index of a column, letter case ignored; -1 when the table has none.
    int column(const QString& name) const {
        for (int i = 0; i < columns.size(); ++i)
            if (columns.at(i).compare(name, Qt::CaseInsensitive) == 0)
                return i;
        return -1;
    }
};

// A record selection: comparisons of a source's column with a value, joined
// by and, or and not. A formula is read into one (SelectionFormula.h); it
// reaches the database as typed values, never as text of a statement.
struct Condition {
    enum class Kind { Compare, And, Or, Not };
    enum class Op { Equal, NotEqual, Less, Greater, LessOrEqual, GreaterOrEqual };
    Kind kind = Kind::Compare;
    // Compare: {table.column} op value.
    QString table;
    QString column;
    Op op = Op::Equal;
    Value value;
    // And, Or: two or more; Not: one.
    std::vector<Condition> children;
};

struct SortKey {
    QString column;
    bool descending = false;
};

// A failure of the engine: a template that does not read, a formula that
// does not parse, a source or column that does not exist, a printer that is
// not there. The text is for the user.
class ReportError : public std::runtime_error {
public:
    explicit ReportError(const QString& text) : std::runtime_error(text.toStdString()), text_(text) {}
    const QString& text() const { return text_; }

private:
    QString text_;
};

// Where the engine asks for its rows.
class DataProvider {
public:
    virtual ~DataProvider() = default;
    // The columns a source offers (lower case); throws ReportError for a
    // source the provider does not know.
    virtual QStringList columns(const QString& source) = 0;
    // The rows of a source that satisfy the condition (null: all rows), in
    // the order given, with the columns asked for (all when empty).
    virtual Table fetch(const QString& source, const QStringList& columns, const Condition* where,
                        const QList<SortKey>& order) = 0;
};

} // namespace tandrel::report
