#pragma once

#include <QString>
#include <QStringList>

namespace tandrel::spool {

// What the print server was doing with a work order when it last stopped,
// kept in a file of the program folder so that a print server killed at any
// moment neither loses a work order nor prints one twice without saying so:
// the number is written (and synced) before its job, marked as printed once
// the job is with the print system, and removed once the database has it
// marked printed. The file also counts how often printing one work order
// stopped the print server, holds out a work order after three such stops,
// and keeps the work orders printed whose mark the database refused.
class InFlightRecord {
public:
    explicit InFlightRecord(const QString& path);

    enum class Phase { None, Printing, Printed };

    // Read again from the file (a missing or unreadable file is empty).
    void load();
    // Work orders are known by their location and number together: numbers
    // repeat from one location to the next.
    static QString Key(const QString& site, const QString& number);
    static QString SiteOf(const QString& key);
    static QString NumberOf(const QString& key);

    // Before the job: the work order and one more attempt at it (the count
    // starts again for another one). Written whole and synced; false, and
    // lastError() saying why, when the record could not be stored.
    bool beginPrinting(const QString& number);
    // Nothing reached the printer: the attempt does not count.
    void abandon(const QString& number);
    // The job is with the print system: the mark is all that is left.
    void printed(const QString& number);
    // The mark is in the database.
    void finished();

    Phase phase() const { return phase_; }
    const QString& number() const { return number_; }
    int attempts() const { return attempts_; }

    // Work orders whose printing stopped the print server three times.
    const QStringList& heldOut() const { return held_; }
    void holdOut(const QString& number);
    void releaseHeldOut();
    bool isHeldOut(const QString& number) const { return held_.contains(number); }
    // Work orders printed but not yet marked printed.
    const QStringList& unmarked() const { return unmarked_; }
    void addUnmarked(const QString& number);
    void removeUnmarked(const QString& number);

    static constexpr int kMaxAttempts = 3;
    const QString& lastError() const { return lastError_; }

private:
    bool save();

    QString path_;
    Phase phase_ = Phase::None;
    QString number_;
    int attempts_ = 0;
    QStringList held_;
    QStringList unmarked_;
    // The attempts of the work order before the one in flight, for abandon.
    int attemptsBefore_ = 0;
    QString lastError_;
};

} // namespace tandrel::spool
