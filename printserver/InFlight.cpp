/*
 * Keeps in memory, and in one JSON file, the work order in flight, the stops counted per work
 * order and the printed ones still unmarked. A job goes through beginPrinting and printed, then
 * finished or addUnmarked; abandon ends it when nothing was printed. Each of these steps rewrites
 * the file, so that load and countStop can pick up after a restart.
 */
#include "InFlight.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>

#include <fcntl.h>

#include <unistd.h>

namespace tandrel::spool {

namespace {

// A missing value or one that is no array gives an empty list.
QStringList texts(const QJsonValue& value) {
    QStringList list;
    for (const QJsonValue& v : value.toArray())
        list << v.toString();
    return list;
}

} // namespace

InFlightRecord::InFlightRecord(const QString& path) : path_(path) { load(); }

void InFlightRecord::load() {
    // Cleared first, so that a file that cannot be opened leaves an empty record and not the state
    // of an earlier load.
    phase_ = Phase::None;
    number_.clear();
    stops_.clear();
    unmarked_.clear();
    QFile file(path_);
    if (!file.open(QIODevice::ReadOnly))
        return;
    // Text that does not parse gives an empty object, and each value below then takes its default.
    const QJsonObject o = QJsonDocument::fromJson(file.readAll()).object();
    const QString phase = o.value(QStringLiteral("phase")).toString();
    phase_ = phase == QLatin1String("printing")  ? Phase::Printing
             : phase == QLatin1String("printed") ? Phase::Printed
                                                 : Phase::None;
    number_ = o.value(QStringLiteral("number")).toString();
    const QJsonObject stops = o.value(QStringLiteral("stops")).toObject();
    for (auto it = stops.begin(); it != stops.end(); ++it)
        if (it.value().toInt() > 0)
            stops_.insert(it.key(), it.value().toInt());
    unmarked_ = texts(o.value(QStringLiteral("unmarked")));
    // A phase without a number names no work order; countStop would otherwise count a stop for an
    // empty key.
    if (number_.isEmpty())
        phase_ = Phase::None;
    // An earlier print server held out a work order after three stops: it
    // prints again, after the others.
    for (const QString& held : texts(o.value(QStringLiteral("heldOut"))))
        if (!stops_.contains(held))
            stops_.insert(held, 3);
}

// Site " main " and number "1042" give "MAIN", a tab and "1042". The number is not trimmed here,
// so callers must pass it in one form.
QString InFlightRecord::Key(const QString& site, const QString& number) {
    return site.trimmed().toUpper() + QLatin1Char('\t') + number;
}
QString InFlightRecord::SiteOf(const QString& key) { return key.section(QLatin1Char('\t'), 0, 0); }
QString InFlightRecord::NumberOf(const QString& key) { return key.section(QLatin1Char('\t'), 1); }

bool InFlightRecord::save() {
    QJsonObject o;
    o.insert(QStringLiteral("phase"), phase_ == Phase::Printing  ? QStringLiteral("printing")
                                      : phase_ == Phase::Printed ? QStringLiteral("printed")
                                                                 : QStringLiteral("none"));
    o.insert(QStringLiteral("number"), number_);
    QJsonObject stops;
    for (auto it = stops_.cbegin(); it != stops_.cend(); ++it)
        stops.insert(it.key(), it.value());
    o.insert(QStringLiteral("stops"), stops);
    o.insert(QStringLiteral("unmarked"), QJsonArray::fromStringList(unmarked_));
    // Written whole beside the old one, synced, then put in its place: a
    // stop at any moment leaves the old record or the new one.
    QSaveFile file(path_);
    bool stored = file.open(QIODevice::WriteOnly);
    // flush hands Qt's buffer to the system before fsync; without it the sync could miss data. A
    // failed step skips the commit, and the old file stays.
    stored = stored && file.write(QJsonDocument(o).toJson(QJsonDocument::Compact)) >= 0 && file.flush() &&
             ::fsync(file.handle()) == 0;
    stored = stored && file.commit();
    if (!stored) {
        lastError_ = QStringLiteral("the record %1 could not be written (%2)").arg(path_, file.errorString());
        return false;
    }
    // The rename too must survive a power cut.
    const int folder = ::open(QFile::encodeName(QFileInfo(path_).absolutePath()).constData(), O_RDONLY | O_DIRECTORY);
    // The new file is already in place, so a folder that cannot be opened does not make the save
    // fail.
    if (folder >= 0) {
        ::fsync(folder);
        ::close(folder);
    }
    lastError_.clear();
    return true;
}

bool InFlightRecord::beginPrinting(const QString& number) {
    number_ = number;
    phase_ = Phase::Printing;
    return save();
}

void InFlightRecord::abandon(const QString& number) {
    // Another work order's record is left alone.
    if (number_ != number)
        return;
    phase_ = Phase::None;
    number_.clear();
    save();
}

void InFlightRecord::printed(const QString& number) {
    number_ = number;
    phase_ = Phase::Printed;
    save();
}

void InFlightRecord::finished() {
    // Must come before number_ is cleared, or the stop count would stay behind.
    stops_.remove(number_);
    phase_ = Phase::None;
    number_.clear();
    save();
}

QString InFlightRecord::countStop() {
    if (phase_ != Phase::Printing)
        return {};
    const QString key = number_;
    // A key not yet in the map starts at 0, so its first stop gives 1.
    ++stops_[key];
    phase_ = Phase::None;
    number_.clear();
    save();
    return key;
}

void InFlightRecord::keepStoppedOf(const QString& site, const QStringList& waiting) {
    // Put in the form Key uses, or "main" would never match "MAIN". The waiting list must hold
    // whole keys too, not bare numbers.
    const QString own = site.trimmed().toUpper();
    bool changed = false;
    for (auto it = stops_.begin(); it != stops_.end();) {
        if (SiteOf(it.key()) == own && !waiting.contains(it.key())) {
            it = stops_.erase(it);
            changed = true;
        } else {
            ++it;
        }
    }
    if (changed)
        save();
}

void InFlightRecord::addUnmarked(const QString& number) {
    if (!unmarked_.contains(number))
        unmarked_ << number;
    // The caller may pass number() itself, so the append above must come before this clear, which
    // would empty the argument. One save then stores both changes.
    if (number_ == number) {
        phase_ = Phase::None;
        number_.clear();
    }
    save();
}

void InFlightRecord::removeUnmarked(const QString& number) {
    // Removed in a statement of its own: inside the condition, the short circuit could skip it.
    const bool wasStopped = stops_.remove(number) > 0;
    if (unmarked_.removeAll(number) > 0 || wasStopped)
        save();
}

} // namespace tandrel::spool
