#pragma once

#include <QString>
#include <QStringList>

namespace tandrel::test {

// The private cluster that setup.sh started, as its PG* variables describe it,
// and one fresh database for this test program, made from the schema template
// and dropped when the program ends.
class TestDatabase {
public:
    static TestDatabase& instance();

    bool create(QString* error);
    void drop();

    const QString& name() const { return name_; }
    QString host() const;
    QString port() const;
    QString superuser() const;
    QString superuserPassword() const;

    // Runs administration SQL on this program's database (or on another one),
    // as the superuser; fails the calling test on error.
    void exec(const QString& sql, const QString& database = {}) const;
    // The rows of a query, each row's columns joined by '|'.
    QStringList query(const QString& sql, const QString& database = {}) const;

    // Points the wrapper's globals and the connection record at this database
    // as the superuser.
    void useForOdbc() const;

private:
    TestDatabase() = default;
    QString name_;
};

} // namespace tandrel::test
