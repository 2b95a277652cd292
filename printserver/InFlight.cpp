#include "InFlight.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>

#include <unistd.h>

namespace tandrel::spool {

namespace {

QStringList texts(const QJsonValue& value) {
    QStringList list;
    for (const QJsonValue& v : value.toArray())
        list << v.toString();
    return list;
}

} // namespace

InFlightRecord::InFlightRecord(const QString& path) : path_(path) { load(); }

void InFlightRecord::load() {
    phase_ = Phase::None;
    number_.clear();
    attempts_ = 0;
    held_.clear();
    unmarked_.clear();
    QFile file(path_);
    if (!file.open(QIODevice::ReadOnly))
        return;
    const QJsonObject o = QJsonDocument::fromJson(file.readAll()).object();
    const QString phase = o.value(QStringLiteral("phase")).toString();
    phase_ = phase == QLatin1String("printing") ? Phase::Printing
             : phase == QLatin1String("printed") ? Phase::Printed
                                                 : Phase::None;
    number_ = o.value(QStringLiteral("number")).toString();
    attempts_ = o.value(QStringLiteral("attempts")).toInt();
    held_ = texts(o.value(QStringLiteral("heldOut")));
    unmarked_ = texts(o.value(QStringLiteral("unmarked")));
    if (number_.isEmpty())
        phase_ = Phase::None;
}

void InFlightRecord::save() const {
    QJsonObject o;
    o.insert(QStringLiteral("phase"), phase_ == Phase::Printing  ? QStringLiteral("printing")
                                      : phase_ == Phase::Printed ? QStringLiteral("printed")
                                                                 : QStringLiteral("none"));
    o.insert(QStringLiteral("number"), number_);
    o.insert(QStringLiteral("attempts"), attempts_);
    o.insert(QStringLiteral("heldOut"), QJsonArray::fromStringList(held_));
    o.insert(QStringLiteral("unmarked"), QJsonArray::fromStringList(unmarked_));
    // Written whole beside the old one, synced, then put in its place: a
    // stop at any moment leaves the old record or the new one.
    QSaveFile file(path_);
    if (!file.open(QIODevice::WriteOnly))
        return;
    file.write(QJsonDocument(o).toJson(QJsonDocument::Compact));
    file.flush();
    ::fsync(file.handle());
    file.commit();
}

void InFlightRecord::beginPrinting(const QString& number) {
    attempts_ = number == number_ ? attempts_ + 1 : 1;
    number_ = number;
    phase_ = Phase::Printing;
    save();
}

void InFlightRecord::printed(const QString& number) {
    number_ = number;
    phase_ = Phase::Printed;
    save();
}

void InFlightRecord::finished() {
    phase_ = Phase::None;
    number_.clear();
    attempts_ = 0;
    save();
}

void InFlightRecord::holdOut(const QString& number) {
    if (!held_.contains(number))
        held_ << number;
    if (number_ == number) {
        phase_ = Phase::None;
        number_.clear();
        attempts_ = 0;
    }
    save();
}

void InFlightRecord::addUnmarked(const QString& number) {
    if (!unmarked_.contains(number))
        unmarked_ << number;
    if (number_ == number) {
        phase_ = Phase::None;
        number_.clear();
        attempts_ = 0;
    }
    save();
}

void InFlightRecord::removeUnmarked(const QString& number) {
    if (unmarked_.removeAll(number) > 0)
        save();
}

} // namespace tandrel::spool
