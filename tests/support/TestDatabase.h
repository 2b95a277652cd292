#pragma once

#include <QString>
#include <QStringList>

namespace tandrel::test {

// The private cluster that setup.sh started, as its PG* variables describe it,
// and one fresh database for this test program, made from the schema template
// and dropped when the program ends, with a login of the program's own: an
// application login like any user's, named like the database.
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
    // The program's own login: a member of tandrel_user with a user row in
    // the Administrators group (group 1).
    const QString& login() const { return login_; }
    const QString& loginPassword() const { return loginPassword_; }

    // Makes one more login, "<database>_<name>" in lower case, a member of
    // tandrel_user; a security administrator's login may also make and
    // change logins (CREATEROLE) and is a member of tandrel_security. Logins
    // are cluster-wide: the database's name keeps them apart from those of
    // the test programs running beside this one. Returns the login's name, or
    // an empty text (and fails the calling test) when it could not be made.
    // drop() drops it, and every other login whose name begins so.
    QString createLogin(const QString& name, const QString& password, bool securityAdmin);

    // Runs administration SQL on this program's database (or on another one),
    // as the superuser; fails the calling test on error.
    void exec(const QString& sql, const QString& database = {}) const;
    // The rows of a query, each row's columns joined by '|'.
    QStringList query(const QString& sql, const QString& database = {}) const;

    // Points the wrapper's globals and the connection record at this database
    // under the program's own login.
    void useForOdbc() const;
    // The program's own login works at these sites and no others (its user
    // locations).
    void loginWorksAt(const QStringList& sites) const;

private:
    TestDatabase() = default;
    QString name_;
    QString login_;
    QString loginPassword_;
    QStringList logins_;
};

} // namespace tandrel::test
