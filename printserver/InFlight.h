#pragma once

#include <QMap>
#include <QString>
#include <QStringList>

namespace tandrel::spool {

// What the print server was doing with a work order when it last stopped,
// kept in a file of the program folder so that a print server killed at any
// moment neither loses a work order nor prints one twice without saying so:
// the number is written (and synced) before its job, marked as printed once
// the job is with the print system, and removed once the database has it
// marked printed. The file also counts how often printing each work order
// stopped the print server, so that such a work order prints after the
// others instead of stopping every scan before them, and keeps the work
// orders printed whose mark the database refused.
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

    // Before the job: the work order in flight. Written whole and synced;
    // false, and lastError() saying why, when the record could not be
    // stored (the record in memory holds it all the same).
    bool beginPrinting(const QString& number);
    // Nothing reached the printer: nothing is in flight.
    void abandon(const QString& number);
    // The job is with the print system: the mark is all that is left.
    void printed(const QString& number);
    // The mark is in the database: nothing is in flight, and the work order
    // is done with.
    void finished();

    Phase phase() const { return phase_; }
    const QString& number() const { return number_; }

    // At a start, for a work order that was printing when the program
    // stopped: one more stop on it, and nothing in flight any more, so that
    // the next start does not count the same stop again. Its key.
    QString countStop();
    // How often printing the work order stopped the print server (0 for
    // one that never did), and every work order that did.
    int stopsOf(const QString& number) const { return stops_.value(number); }
    const QMap<QString, int>& stopped() const { return stops_; }
    // Forgets the stops of the site's work orders that are not waiting any
    // more (printed meanwhile, or deleted).
    void keepStoppedOf(const QString& site, const QStringList& waiting);

    // Work orders printed but not yet marked printed.
    const QStringList& unmarked() const { return unmarked_; }
    void addUnmarked(const QString& number);
    void removeUnmarked(const QString& number);

    const QString& lastError() const { return lastError_; }

private:
    bool save();

    QString path_;
    Phase phase_ = Phase::None;
    QString number_;
    QMap<QString, int> stops_;
    QStringList unmarked_;
    QString lastError_;
};

} // namespace tandrel::spool
