#include "clsColPmSchedule.h"

#include "common/TandrelError.h"
#include "common/TextCollection.h"

namespace tandrel {

namespace {

const QString kSource = QStringLiteral("clsColPmSchedule");

[[noreturn]] void outOfRange() { throw TandrelError(kErrSubscript, kSource, QStringLiteral("Subscript out of range")); }

// The position of a key, or -1. Keys compare as the program's other keyed
// collections do, without regard to letter case.
qsizetype positionOf(const QStringList& keys, const QString& key) {
    if (key.isEmpty())
        return -1;
    for (qsizetype i = 0; i < keys.size(); ++i)
        if (keys.at(i).compare(key, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

} // namespace

clsColPmSchedule::clsColPmSchedule(const clsColPmSchedule& other) : keys_(other.keys_) {
    entries_.reserve(other.entries_.size());
    for (const auto& entry : other.entries_)
        entries_.push_back(std::make_unique<clsPMSchedule>(*entry));
}

clsColPmSchedule& clsColPmSchedule::operator=(const clsColPmSchedule& other) {
    if (this != &other)
        *this = clsColPmSchedule(other);
    return *this;
}

clsPMSchedule& clsColPmSchedule::Add(const QString& EquipmentID, const QString& MajorlocID,
                                     const QString& InspectionDate, short Frequency, const QString& InstructionType,
                                     const QString& InstructionNo, short EstimatedTime, const QString& InspectionMonth,
                                     const QString& InstructionText, const QString& LastUpdateDate,
                                     const QString& LastUpdateUser, const QString& sKey) {
    if (positionOf(keys_, sKey) >= 0)
        throw TandrelError(kErrDuplicateKey, kSource,
                           QStringLiteral("This key is already associated with an element of this collection"));
    auto entry = std::make_unique<clsPMSchedule>();
    entry->EquipmentID = EquipmentID;
    entry->MajorlocID = MajorlocID;
    entry->InspectionDate = InspectionDate;
    entry->Frequency = Frequency;
    entry->InstructionType = InstructionType;
    entry->InstructionNo = InstructionNo;
    entry->EstimatedTime = EstimatedTime;
    entry->InspectionMonth = InspectionMonth;
    entry->InstructionText = InstructionText;
    entry->LastUpdateDate = LastUpdateDate;
    entry->LastUpdateUser = LastUpdateUser;
    entries_.push_back(std::move(entry));
    keys_ << sKey;
    return *entries_.back();
}

const clsPMSchedule& clsColPmSchedule::Item(int position) const {
    if (position < 1 || position > Count())
        outOfRange();
    return *entries_[std::size_t(position - 1)];
}

const clsPMSchedule& clsColPmSchedule::Item(const QString& key) const {
    const qsizetype at = positionOf(keys_, key);
    if (at < 0)
        outOfRange();
    return *entries_[std::size_t(at)];
}

void clsColPmSchedule::Remove(int position) {
    if (position < 1 || position > Count())
        outOfRange();
    entries_.erase(entries_.begin() + (position - 1));
    keys_.removeAt(position - 1);
}

void clsColPmSchedule::Remove(const QString& key) {
    const qsizetype at = positionOf(keys_, key);
    if (at < 0)
        outOfRange();
    Remove(int(at) + 1);
}

} // namespace tandrel
