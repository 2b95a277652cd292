#pragma once

// The changes a table download makes to the rows of a priority table (CODE,
// DESC), for the tests of what a close or a kill keeps of them: the first
// row deleted, the next one edited, a row added.

#include "handheld/tables/Recordset.h"

namespace tandrel::test {

inline void ChangePriorities(tables::Recordset& rs) {
    rs.Delete();
    rs.MoveNext();
    rs.Edit();
    rs.Fields(QStringLiteral("DESC")).SetValue(QStringLiteral("Urgent, today"));
    rs.Update();
    rs.AddNew();
    rs.Fields(QStringLiteral("CODE")).SetValue(QStringLiteral("4"));
    rs.Update();
}

} // namespace tandrel::test
