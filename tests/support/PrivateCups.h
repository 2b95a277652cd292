#pragma once

// A print server of the test's own: cupsd started on a socket in a private
// folder, with one queue whose back end keeps every job as a file there.
// CUPS_SERVER points the program's printing (Qt's print support) at it. A
// test that needs it fails when cupsd cannot start; it never skips.

#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <sys/types.h>

namespace tandrel::test {

class PrivateCups {
public:
    PrivateCups();
    ~PrivateCups();
    PrivateCups(const PrivateCups&) = delete;
    PrivateCups& operator=(const PrivateCups&) = delete;

    // Empty when the server runs; otherwise why it does not.
    const QString& error() const { return error_; }

    // Adds a queue that keeps its jobs; empty on success, else the error.
    QString addQueue(const QString& name);
    // The jobs kept so far, oldest first (full paths), after waiting up to
    // the given time for at least `count` of them.
    QStringList jobs(int count = 1, int waitMs = 10000) const;
    // The queue a kept job came through.
    QString queueOf(const QString& job) const;

private:
    QString run(const QString& program, const QStringList& arguments) const;

    QTemporaryDir dir_;
    QString socket_;
    pid_t pid_ = -1;
    QString error_;
    QByteArray previousServer_;
};

} // namespace tandrel::test
