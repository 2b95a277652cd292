#pragma once

#include "equipment/clsPmSchedule.h"

#include <memory>
#include <QString>
#include <QStringList>
#include <vector>

namespace tandrel {

// The PM schedule of one equipment item: its entries in the order they were
// added (the order of the database's rows), each reachable by its 1-based
// position or by its optional key; keys are unique within the collection.
// The entries keep their addresses while the collection lives.
class clsColPmSchedule {
public:
    clsColPmSchedule() = default;

    // A new entry of the values, under sKey unless it is empty. A key the
    // collection holds already is refused (TandrelError 457) and nothing is
    // added.
    clsPMSchedule& Add(const QString& EquipmentID, const QString& MajorlocID, const QString& InspectionDate,
                       short Frequency, const QString& InstructionType, const QString& InstructionNo,
                       short EstimatedTime, const QString& InspectionMonth, const QString& InstructionText,
                       const QString& LastUpdateDate, const QString& LastUpdateUser, const QString& sKey = {});
    // By position from 1 or by key; one the collection does not hold is
    // TandrelError 9.
    const clsPMSchedule& Item(int position) const;
    const clsPMSchedule& Item(const QString& key) const;
    int Count() const { return int(entries_.size()); }

private:
    std::vector<std::unique_ptr<clsPMSchedule>> entries_;
    // one per entry, empty for an entry added without a key
    QStringList keys_;
};

} // namespace tandrel
