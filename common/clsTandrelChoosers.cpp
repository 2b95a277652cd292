// The field catalogue of the configurable lists as the column and sort-order
// choosers read it: every field of the list, however low the row limit, so
// that no field is out of the user's reach and no stored choice is lost.

#include "clsTandrel.h"

#include "FacadeFrame.h"

namespace tandrel {

namespace {

using namespace facade;

// The call text is getSortColumnList's; only the row limit differs.
const ListSpec kAllSortColumns{"exec retSortColumnList", {{" @table_name = "}}, {{1}, {2}}, "\t", {}, "", false};
// The same catalogue read for what each field holds, keyed by its name.
const ListSpec kColumnTypes{"exec retSortColumnList", {{" @table_name = "}}, {{3}}, "\t", {1}, "", false};

} // namespace

TextCollection clsTandrel::getSortColumnListAll(const QString& tableName, bool showErrors) const {
    return runList(kAllSortColumns, {tableName}, showErrors);
}

TextCollection clsTandrel::getListColumnTypes(const QString& tableName, bool showErrors) const {
    return runList(kColumnTypes, {tableName}, showErrors);
}

} // namespace tandrel
