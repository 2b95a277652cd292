#pragma once

#include <QString>
#include <QStringList>

#include <iosfwd>

struct pg_conn;

namespace tandrel::test {

// What a statement gave: its SQLSTATE ("" when it worked), its message, and
// its rows, each row's columns joined by '|'.
struct Result {
    QString state;
    QString message;
    QStringList rows;
    int columns = 0;
};
std::ostream& operator<<(std::ostream& os, const Result& r);

// A libpq connection of one login to the test program's database: what a
// login can do there, whatever the program would send.
class LoginSession {
public:
    LoginSession(const QString& login, const QString& password);
    ~LoginSession();
    LoginSession(const LoginSession&) = delete;
    LoginSession& operator=(const LoginSession&) = delete;

    bool connected() const;
    QString error() const;
    pg_conn* handle() const { return conn_; }

    // Runs one statement; a failed one inside a transaction rolls it back.
    Result run(const QString& sql) const;
    // The rows of a cursor that a routine opens, fetched as the program
    // fetches them: after the routine has returned.
    Result cursor(const QString& call) const;

    // Sends one statement without waiting for it, so that another session
    // can act while this one waits on a lock; finish() then waits for it and
    // gives its outcome as run() does. False when it could not be sent.
    bool send(const QString& sql) const;
    Result finish() const;
    // The server process that serves this session (pg_locks.pid).
    int backendPid() const;

private:
    pg_conn* conn_ = nullptr;
};

// A text as an SQL literal.
QString lit(const QString& value);

} // namespace tandrel::test
