#include "TestDatabase.h"

#include "common/Globals.h"
#include "common/modOdbc.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRandomGenerator>
#include <QTextStream>
#include <gtest/gtest.h>
#include <libpq-fe.h>
#include <unistd.h>
#include <utility>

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

QString quoted(PGconn* conn, const QString& text, bool identifier) {
    const QByteArray bytes = text.toUtf8();
    char* escaped = identifier ? PQescapeIdentifier(conn, bytes.constData(), size_t(bytes.size()))
                               : PQescapeLiteral(conn, bytes.constData(), size_t(bytes.size()));
    const QString result = QString::fromUtf8(escaped);
    PQfreemem(escaped);
    return result;
}

// Runs statements on a connection; the server's message when they fail.
QString run(PGconn* conn, const QString& sql) {
    PGresult* res = PQexec(conn, sql.toUtf8().constData());
    const ExecStatusType status = PQresultStatus(res);
    PQclear(res);
    if (status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK)
        return {};
    return QString::fromUtf8(PQerrorMessage(conn));
}

// Drops the login and every login whose name begins with it and "_": those
// this program made, and those that the routines under test made for it.
void dropLogins(PGconn* conn, const QString& login) {
    const QString name = quoted(conn, login, false);
    run(conn, QStringLiteral("DO $$ DECLARE r text; BEGIN "
                             "FOR r IN SELECT rolname FROM pg_roles WHERE rolname = %1 "
                             "OR left(rolname, length(%1) + 1) = %1 || '_' LOOP "
                             "EXECUTE format('DROP ROLE %I', r); END LOOP; END $$")
                  .arg(name));
}

QString randomPassword() {
    return QString::number(QRandomGenerator::system()->generate64(), 36) +
           QString::number(QRandomGenerator::system()->generate64(), 36);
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
    // What a program of the same name and process number left behind.
    const QByteArray sql = QStringLiteral("DROP DATABASE IF EXISTS \"%1\" WITH (FORCE)").arg(name_).toUtf8();
    PQclear(PQexec(conn, sql.constData()));
    dropLogins(conn, name_);
    const QByteArray create = QStringLiteral("CREATE DATABASE \"%1\" TEMPLATE \"%2\"").arg(name_, templ).toUtf8();
    PGresult* res = PQexec(conn, create.constData());
    const bool ok = PQresultStatus(res) == PGRES_COMMAND_OK;
    if (!ok)
        *error = QString::fromUtf8(PQerrorMessage(conn));
    PQclear(res);
    if (!ok)
        return false;

    // The program's own login, and its user row.
    login_ = name_;
    loginPassword_ = randomPassword();
    *error = run(conn, QStringLiteral("CREATE ROLE %1 LOGIN PASSWORD %2 IN ROLE tandrel_user")
                           .arg(quoted(conn, login_, true), quoted(conn, loginPassword_, false)));
    if (!error->isEmpty()) {
        *error = QStringLiteral("cannot make the test login (is %1 loaded by the current db/load.sh?): %2")
                     .arg(templ, *error);
        drop();
        return false;
    }
    PGconn* own = connectTo(name_);
    // CREATE DATABASE does not copy the template's rights on the database
    // itself: they are set as load.sh sets them. The fixtures' own tables
    // (the test programs make them as the superuser) are open to the logins;
    // the schema's tables keep the rights load.sh gave them.
    *error = run(own, QStringLiteral(R"sql(
        REVOKE ALL ON DATABASE %1 FROM PUBLIC;
        GRANT CONNECT, TEMPORARY ON DATABASE %1 TO tandrel_user;
        GRANT TEMPORARY ON DATABASE %1 TO tandrel_owner;
        ALTER DEFAULT PRIVILEGES IN SCHEMA public GRANT ALL ON TABLES TO tandrel_user, tandrel_owner;
        ALTER DEFAULT PRIVILEGES IN SCHEMA public GRANT ALL ON SEQUENCES TO tandrel_user, tandrel_owner;
        INSERT INTO appuser (firstname, lastname, loginname, appgroupid, administrator, lastupdateuser)
        VALUES ('Test', 'Program', %2, 1, 1, 'setup');
    )sql")
                          .arg(quoted(own, name_, true), quoted(own, login_, false)));
    endSession(own);
    if (!error->isEmpty()) {
        *error = QStringLiteral("cannot set up the test database: ") + *error;
        drop();
        return false;
    }
    return true;
}

QString TestDatabase::createLogin(const QString& name, const QString& password, bool securityAdmin) {
    PGconn* conn = connectTo({});
    const QString login = (name_ + QLatin1Char('_') + name).toLower();
    const QString role = quoted(conn, login, true);
    run(conn, QStringLiteral("DROP ROLE IF EXISTS %1").arg(role));
    const QString why =
        run(conn, QStringLiteral("CREATE ROLE %1 LOGIN %2 PASSWORD %3 IN ROLE %4")
                      .arg(role, securityAdmin ? QStringLiteral("CREATEROLE") : QStringLiteral("NOCREATEROLE"),
                           quoted(conn, password, false),
                           securityAdmin ? QStringLiteral("tandrel_user, tandrel_security")
                                         : QStringLiteral("tandrel_user")));
    endSession(conn);
    if (!why.isEmpty()) {
        ADD_FAILURE() << "cannot make the login " << login.toStdString() << ": " << why.toStdString();
        return {};
    }
    logins_ << login;
    return login;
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
        for (const QString& login : std::as_const(logins_))
            run(admin, QStringLiteral("DROP ROLE IF EXISTS %1").arg(quoted(admin, login, true)));
        dropLogins(admin, name_);
    }
    PQfinish(admin);
    logins_.clear();
    login_.clear();
    loginPassword_.clear();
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

void TestDatabase::loginWorksAt(const QStringList& sites) const {
    exec(QStringLiteral("DELETE FROM appuserlocation WHERE appuserid = "
                        "(SELECT appuserid FROM appuser WHERE loginname = '%1')")
             .arg(login()));
    for (const QString& site : sites)
        exec(QStringLiteral("INSERT INTO appuserlocation (appuserid, majorlocid) "
                            "SELECT appuserid, '%2' FROM appuser WHERE loginname = '%1'")
                 .arg(login(), site));
}

void TestDatabase::useForOdbc() const {
    gServerName = host();
    gDatabaseName = name_;
    gOdbcSettings.port = port();
    // The suite runs with the driver manager's pooling, as the program does by
    // default; TANDREL_TEST_POOLING=0 runs it with a connection per statement.
    gOdbcSettings.pooling = qEnvironmentVariable("TANDREL_TEST_POOLING") != QLatin1String("0");
    OdbcConnectionInfo.DSN = QStringLiteral("Tandrel");
    OdbcConnectionInfo.LoginName = login_;
    OdbcConnectionInfo.Password = loginPassword_;
    OdbcConnectionInfo.ServerName = gServerName;
    OdbcConnectionInfo.DatabaseName = gDatabaseName;
}

} // namespace tandrel::test
