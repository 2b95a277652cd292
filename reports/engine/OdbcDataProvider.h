#pragma once

// The program's report data: the sources of the database's report catalogue
// (vWorkRequest, workrequest, vWorkHistory, vPartsUsed, ...), read through
// the statement wrapper on the program's connection (OdbcConnectionInfo), so
// the engine never holds a connection text or a password.
//
// Rows come from the routine retreportrows: the source, the columns and the
// sort order by name, the record selection as a JSON tree of typed values,
// bound by the database as parameters, and the site the program works at.
// Every name is checked against the catalogue here first and again by the
// database. The SQL log shows each call as the program sends it, for example
//
//   exec retreportrows @source = 'vWorkRequest', @columns = Null,
//        @filter = '{"and":[{"column":"workreqno","op":"=","value":"5101"},...]}',
//        @sortorder = Null, @site = 'MAIN'
//
// The database gives a login the rows of its user's locations only, whatever
// the selection asks; with a site, only those of that site, so that a report
// run at MAIN shows MAIN's rows to a user of two hospitals too.
//
// Each row arrives as a JSON array of its values, and each value becomes the
// QVariant of its column's type in the catalogue: text QString, integer
// qint64, decimal double, date QDate, datetime QDateTime, time QTime, boolean
// bool, binary QByteArray; an empty value an invalid QVariant. A datetime is
// the stored wall-clock time held as UTC, so that no local clock change (a
// daylight-saving gap) alters or loses it.

#include "ReportData.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <utility>

namespace tandrel::report {

class OdbcDataProvider : public DataProvider {
public:
    // site: the rows of that site only; empty: of every site the login may
    // see (the print server's, whose selections name its site).
    explicit OdbcDataProvider(QString site = {}) : site_(std::move(site)) {}

    // The catalogue's sources as it spells them.
    QStringList sources();
    QStringList columns(const QString& source) override;
    // The type a column's values arrive as: "text", "integer", "decimal",
    // "date", "datetime", "time", "boolean" or "binary". Throws ReportError for
    // a source or column the catalogue does not hold.
    QString columnType(const QString& source, const QString& column);
    // A condition's fields must name the source (or no table) and one of its
    // columns; a failure of the database throws ReportError with its message.
    Table fetch(const QString& source, const QStringList& columns, const Condition* where,
                const QList<SortKey>& order) override;

    // The call text that fetch sends for these arguments.
    QString fetchCall(const QString& source, const QStringList& columns, const Condition* where,
                      const QList<SortKey>& order);

private:
    enum class Type { Text, Integer, Decimal, Date, DateTime, Time, Boolean, Binary };
    struct Source {
        QString name;
        QStringList columns;
        QList<Type> types;
    };

    const Source& source(const QString& name);
    int columnIndex(const Source& s, const QString& column) const;
    void load();

    QString site_;
    bool loaded_ = false;
    QStringList names_;
    QHash<QString, Source> sources_; // by the name in lower case
};

} // namespace tandrel::report
