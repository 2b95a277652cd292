#pragma once

#include "equipment/clsPmSchedule.h"

#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

namespace tandrel {

// The PM schedule of one equipment item: its entries in the order they were
// added (the order of the database's rows), each reachable by its 1-based
// position or by its optional key; keys are unique within the collection.
// The entries keep their addresses while the collection lives.
class clsColPmSchedule {
public:
    clsColPmSchedule() = default;

private:
    std::vector<std::unique_ptr<clsPMSchedule>> entries_;
    // one per entry, empty for an entry added without a key
    QStringList keys_;
};

} // namespace tandrel
