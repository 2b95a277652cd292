#include "LoginSession.h"

#include "TestDatabase.h"

#include <libpq-fe.h>

#include <ostream>

namespace tandrel::test {

std::ostream& operator<<(std::ostream& os, const Result& r) {
    return os << "state '" << r.state.toStdString() << "' " << r.message.toStdString() << " rows "
              << r.rows.join(QStringLiteral(" / ")).toStdString();
}

LoginSession::LoginSession(const QString& login, const QString& password) {
    const QByteArray database = TestDatabase::instance().name().toUtf8(), user = login.toUtf8(), pw = password.toUtf8();
    const char* keys[] = {"dbname", "user", "password", "connect_timeout", "options", nullptr};
    const char* values[] = {
        database.constData(), user.constData(), pw.constData(), "10", "-c client_min_messages=warning", nullptr};
    conn_ = PQconnectdbParams(keys, values, 0);
}

LoginSession::~LoginSession() { PQfinish(conn_); }

bool LoginSession::connected() const { return PQstatus(conn_) == CONNECTION_OK; }

QString LoginSession::error() const { return QString::fromUtf8(PQerrorMessage(conn_)); }

namespace {

// The outcome of one statement's result; a failed one inside a transaction
// rolls it back.
Result outcome(pg_conn* conn, PGresult* res) {
    Result r;
    const ExecStatusType status = PQresultStatus(res);
    if (status == PGRES_TUPLES_OK || status == PGRES_COMMAND_OK) {
        r.columns = PQnfields(res);
        for (int row = 0; row < PQntuples(res); ++row) {
            QStringList cells;
            for (int c = 0; c < r.columns; ++c)
                cells << QString::fromUtf8(PQgetvalue(res, row, c));
            r.rows << cells.join(QLatin1Char('|'));
        }
    } else {
        const char* state = PQresultErrorField(res, PG_DIAG_SQLSTATE);
        r.state = QString::fromLatin1(state ? state : "?????");
        r.message = QString::fromUtf8(PQresultErrorField(res, PG_DIAG_MESSAGE_PRIMARY));
    }
    PQclear(res);
    if (PQtransactionStatus(conn) == PQTRANS_INERROR)
        PQclear(PQexec(conn, "ROLLBACK"));
    return r;
}

} // namespace

Result LoginSession::run(const QString& sql) const { return outcome(conn_, PQexec(conn_, sql.toUtf8().constData())); }

bool LoginSession::send(const QString& sql) const { return PQsendQuery(conn_, sql.toUtf8().constData()) == 1; }

Result LoginSession::finish() const {
    // One statement gives one result, and a null one after it.
    PGresult* first = PQgetResult(conn_);
    while (PGresult* more = PQgetResult(conn_))
        PQclear(more);
    return first ? outcome(conn_, first) : Result{};
}

int LoginSession::backendPid() const { return PQbackendPID(conn_); }

Result LoginSession::cursor(const QString& call) const {
    run(QStringLiteral("BEGIN"));
    const Result opened = run(QStringLiteral("SELECT ") + call);
    if (!opened.state.isEmpty() || opened.rows.size() != 1)
        return opened;
    const Result rows = run(QStringLiteral("FETCH ALL FROM \"%1\"").arg(opened.rows.first()));
    run(QStringLiteral("COMMIT"));
    return rows;
}

QString lit(const QString& value) {
    return QLatin1Char('\'') + QString(value).replace(QLatin1Char('\''), QLatin1String("''")) + QLatin1Char('\'');
}

} // namespace tandrel::test
