#include "TestDatabase.h"

#include "Globals.h"
#include "modOdbc.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QTextStream>
#include <gtest/gtest.h>
#include <libpq-fe.h>
#include <unistd.h>

namespace tandrel::test {

namespace {

QString env(const char* name, const char* fallback = "") {
    const QString value = qEnvironmentVariable(name);
    return value.isEmpty() ? QString::fromLatin1(fallback) : value;
}

PGconn* openConnection(const QString& database) {
    const QByteArray conninfo =
        QStringLiteral("dbname='%1' connect_timeout=10 options='-c client_min_messages=warning'").arg(database.isEmpty() ? QStringLiteral("postgres") : database).toUtf8();
    return PQconnectdb(conninfo.constData());
}

// Fixture statements come in the hundreds; each new connection costs a
// password handshake, so the test program keeps one per database.
QHash<QString, PGconn*>& kept() {
    static QHash<QString, PGconn*> connections;
    return connections;
}

PGconn* connectTo(const QString& database) {
    const QString name = database.isEmpty() ? QStringLiteral("postgres") : database;
    PGconn*& conn = kept()[name];
    if (conn && PQstatus(conn) != CONNECTION_OK) {
        PQfinish(conn);
        conn = nullptr;
    }
    if (!conn)
        conn = openConnection(name);
    return conn;
}

// Each call behaves as if it had a session of its own: what it left open or
// set is undone before the connection is used again.
void endSession(PGconn* conn) {
    if (PQtransactionStatus(conn) != PQTRANS_IDLE)
        PQclear(PQexec(conn, "ROLLBACK"));
    PQclear(PQexec(conn, "DISCARD ALL"));
}

void closeKept() {
    for (PGconn* conn : kept())
        PQfinish(conn);
    kept().clear();
}

} // namespace

TestDatabase& TestDatabase::instance() {
    static TestDatabase db;
    return db;
}

QString TestDatabase::host() const { return env("PGHOST"); }
QString TestDatabase::port() const { return env("PGPORT", "5432"); }
QString TestDatabase::superuser() const { return env("PGUSER", "postgres"); }

QString TestDatabase::superuserPassword() const {
    QFile file(env("PGPASSFILE"));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QTextStream in(&file);
    while (!in.atEnd()) {
        const QStringList parts = in.readLine().split(QLatin1Char(':'));
        if (parts.size() >= 5 && parts.at(3) == superuser())
            return parts.mid(4).join(QLatin1Char(':'));
    }
    return {};
}

bool TestDatabase::create(QString* error) {
    const QString program = QFileInfo(QCoreApplication::applicationFilePath()).fileName();
    name_ = QStringLiteral("t_%1_%2").arg(program).arg(getpid()).toLower();
    const QString templ = env("TANDREL_TEST_TEMPLATE", "tandrel_template");
    PGconn* conn = connectTo({});
    if (PQstatus(conn) != CONNECTION_OK) {
        *error = QStringLiteral("cannot reach the test cluster (did setup.sh start it?): ") + QString::fromUtf8(PQerrorMessage(conn));
        return false;
    }
    const QByteArray sql = QStringLiteral("DROP DATABASE IF EXISTS \"%1\"; ").arg(name_).toUtf8();
    PQclear(PQexec(conn, sql.constData()));
    const QByteArray create = QStringLiteral("CREATE DATABASE \"%1\" TEMPLATE \"%2\"").arg(name_, templ).toUtf8();
    PGresult* res = PQexec(conn, create.constData());
    const bool ok = PQresultStatus(res) == PGRES_COMMAND_OK;
    if (!ok)
        *error = QString::fromUtf8(PQerrorMessage(conn));
    PQclear(res);
    return ok;
}

void TestDatabase::drop() {
    if (name_.isEmpty())
        return;
    OdbcDisconnectAll();
    PGconn* admin = openConnection({});
    closeKept();
    if (PQstatus(admin) == CONNECTION_OK) {
        const QByteArray sql = QStringLiteral("DROP DATABASE IF EXISTS \"%1\" WITH (FORCE)").arg(name_).toUtf8();
        PQclear(PQexec(admin, sql.constData()));
    }
    PQfinish(admin);
    name_.clear();
}

void TestDatabase::exec(const QString& sql, const QString& database) const {
    PGconn* conn = connectTo(database.isEmpty() ? name_ : database);
    ASSERT_EQ(PQstatus(conn), CONNECTION_OK) << PQerrorMessage(conn);
    PGresult* res = PQexec(conn, sql.toUtf8().constData());
    const ExecStatusType status = PQresultStatus(res);
    const QString message = QString::fromUtf8(PQerrorMessage(conn));
    PQclear(res);
    endSession(conn);
    ASSERT_TRUE(status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK) << message.toStdString() << "\n" << sql.toStdString();
}

QStringList TestDatabase::query(const QString& sql, const QString& database) const {
    QStringList rows;
    PGconn* conn = connectTo(database.isEmpty() ? name_ : database);
    PGresult* res = PQexec(conn, sql.toUtf8().constData());
    if (PQresultStatus(res) == PGRES_TUPLES_OK) {
        for (int r = 0; r < PQntuples(res); ++r) {
            QStringList cols;
            for (int c = 0; c < PQnfields(res); ++c)
                cols << QString::fromUtf8(PQgetvalue(res, r, c));
            rows << cols.join(QLatin1Char('|'));
        }
    } else {
        ADD_FAILURE() << PQerrorMessage(conn) << "\n" << sql.toStdString();
    }
    PQclear(res);
    endSession(conn);
    return rows;
}

void TestDatabase::useForOdbc() const {
    gServerName = host();
    gDatabaseName = name_;
    gOdbcSettings.port = port();
    // The suite runs with the driver manager's pooling, as the program does by
    // default; TANDREL_TEST_POOLING=0 runs it with a connection per statement.
    gOdbcSettings.pooling = qEnvironmentVariable("TANDREL_TEST_POOLING") != QLatin1String("0");
    OdbcConnectionInfo.DSN = QStringLiteral("Tandrel");
    OdbcConnectionInfo.LoginName = superuser();
    OdbcConnectionInfo.Password = superuserPassword();
    OdbcConnectionInfo.ServerName = gServerName;
    OdbcConnectionInfo.DatabaseName = gDatabaseName;
}

} // namespace tandrel::test
