// The facade's lists whose columns the user chooses, its detail lists and its
// array getters.

#include "FacadeFrame.h"
#include "Globals.h"
#include "clsTandrel.h"
#include "modOdbc.h"
#include "modSql.h"

namespace tandrel {

namespace {

using namespace facade;

// ---- Lists with chosen columns: every column, no key, the row limit ----

ListSpec chosen(const char* procedure, std::vector<Param> params, const char* separator = ", ") {
    return ListSpec{procedure, std::move(params), {}, "\t", {}, "", true, separator};
}

const ListSpec kEventList2 = chosen("exec retEventList2 ", {{"@majorlocid ="},
                                                           {"@status ="},
                                                           {"@lastupdateuser ="},
                                                           {"@employeeid ="},
                                                           {"@workreqno ="},
                                                           {"@completedate = "},
                                                           {"@sortorder="},
                                                           {"@select="}});
const ListSpec kPartList2 = chosen("exec retPartList2 ", {{"@majorlocid ="},
                                                         {"@partno ="},
                                                         {"@Description ="},
                                                         {"@Workgroupid ="},
                                                         {"@Active ="},
                                                         {"@sortorder="},
                                                         {"@select="}});
const ListSpec kEquipmentList2 = chosen("exec retEquipmentList2 ", {{"@majorlocid ="},
                                                                   {"@equipmentid ="},
                                                                   {"@Description ="},
                                                                   {"@classcodeid = "},
                                                                   {"@mfgname = "},
                                                                   {"@workgroupid = "},
                                                                   {"@model = "},
                                                                   {"@costcenterid = "},
                                                                   {"@serialno = "},
                                                                   {"@category = "},
                                                                   {"@workclassid = "},
                                                                   {"@utilitycodeid = "},
                                                                   {"@status = "},
                                                                   {"@sortorder="},
                                                                   {"@select="}});
const ListSpec kWorkRequestList = chosen("exec retWorkRequestList ", {{"@majorlocid ="},
                                                                     {"@WorkGroupId ="},
                                                                     {"@assignto ="},
                                                                     {"@minorlocid ="},
                                                                     {"@CostCenterID ="},
                                                                     {"@equipmentid = "},
                                                                     {"@requestdate ="},
                                                                     {"@completedatestart ="},
                                                                     {"@completedateend ="},
                                                                     {"@pm =", As::Bare},
                                                                     {"@nonpm =", As::Bare},
                                                                     {"@deleted =", As::Bare},
                                                                     {"@hidden =", As::Bare},
                                                                     {"@closed =", As::Bare},
                                                                     {"@sortorder="},
                                                                     {"@select="},
                                                                     {"@workreqno="},
                                                                     {"@RequestorName="}});
// These two fixed texts carry their own separators.
const ListSpec kCostCenterList2 = chosen("exec retCostCenterList2 ", {{"  @majorlocid = "},
                                                                     {", @costcenterid = "},
                                                                     {", @description = "},
                                                                     {", @costcentergroupid = "},
                                                                     {", @active = "},
                                                                     {", @sortorder = "},
                                                                     {", @select = "}},
                                         "");
const ListSpec kClassCodeList2 = chosen("exec retClassCodeList ", {{"  @classcodeid = "},
                                                                  {", @description = "},
                                                                  {", @workgroupid = "},
                                                                  {", @active = "},
                                                                  {", @sortorder = "},
                                                                  {", @select = "}},
                                        "");
const ListSpec kPartOrderList = chosen("exec retPartOrderList ", {{"@majorlocid ="},
                                                                  {"@OrderDate ="},
                                                                  {"@OrderLocationID ="},
                                                                  {"@StatusCode ="},
                                                                  {"@partorderid =", As::Bare},
                                                                  {"@sortorder="},
                                                                  {"@select="},
                                                                  {"@partno ="},
                                                                  {"@description ="},
                                                                  {"@workreqno ="}});
const ListSpec kPartShipList = chosen("exec retPartShipList ", {{"@majorlocid ="},
                                                               {"@orderlocationid ="},
                                                               {"@partno ="},
                                                               {"@Description ="},
                                                               {"@shippeddate ="},
                                                               {"@PartShipID =", As::Bare},
                                                               {"@ShowNotReceivedOnly =", As::Bare},
                                                               {"@sortorder="},
                                                               {"@select="}});
const ListSpec kPartReceiveList = chosen("exec retPartReceiveList ", {{"@majorlocid ="},
                                                                     {"@shippinglocationid ="},
                                                                     {"@partno ="},
                                                                     {"@Description ="},
                                                                     {"@receivedate ="},
                                                                     {"@PartReceiveID =", As::Bare},
                                                                     {"@sortorder="},
                                                                     {"@select="}});

// ---- Detail lists: no row limit ----

ListSpec detail(const char* procedure, std::vector<Param> params, std::vector<Column> item, std::vector<int> key,
                const char* keySeparator = "", const char* separator = ", ") {
    return ListSpec{procedure, std::move(params), std::move(item), "\t", std::move(key), keySeparator, false, separator};
}

const std::vector<Column> kPartsUsedRow = {{1}, {2}, {3}, {4, Format::Whole}, {5, Format::Currency}, {6, Format::Currency}};
const std::vector<Column> kColumns2To10 = {{2}, {3}, {4}, {5}, {6}, {7}, {8}, {9}, {10}};

const ListSpec kPMsDue = detail("exec retPMsDue ",
                                {{"@majorlocid = "},
                                 {"@workgroupid = "},
                                 {"@monthindex = "},
                                 {"@showall = ", As::Bare},
                                 {"@sortorder = "},
                                 {"@year = "}},
                                {{1}, {2}, {3}, {4}, {6}, {5}, {7}, {9}, {10}, {11}, {8}}, {1, 4, 6}, "|");
const ListSpec kPartsUsedList = detail("exec retpartsusedlist ", {{"@majorlocid = "}, {"@workreqno = "}}, kPartsUsedRow, {1});
const ListSpec kPartsUsedListE = detail("exec retpartsusedliste ", {{"@eventid = ", As::Bare}}, kPartsUsedRow, {1});
const ListSpec kPartsUsedListH = detail("exec retPartsUsedListH ", {{"@workhistoryid = ", As::Bare}},
                                        {{1}, {2}, {3}, {4, Format::Whole}, {5}, {6}}, {1});
const ListSpec kClassCodeFileList = detail("exec retClassCodeFileList ", {{"  @classcodeid ="}, {", @filename ="}},
                                           {{1}, {2}, {3}}, {1, 2}, "\t", "");
const ListSpec kPartsLookupList = detail("exec retPartLookup ",
                                         {{"  @partno ="}, {", @showalt =", As::Bare}, {", @majorlocid ="}},
                                         {{1}, {2}, {3}}, {}, "", "");
const ListSpec kTimeSheetList = detail("exec retTimeSheetList ", {{"@majorlocid = "}, {"@workdate = "}}, kColumns2To10, {});
const ListSpec kHoursList = detail("exec retCostCenterHoursList ", {{"@majorlocid = "}, {"@workdate = "}}, kColumns2To10, {});
const ListSpec kLinkedReportList = detail("exec retLinkedReport ", {{"@linkedreportid = NULL, @formname ="}},
                                          {{1}, {6}, {7}}, {1});

// The history filters that are given, each with its fixed text, then the site.
QString historyCall(const char* procedure, const QString& startDate, const QString& endDate, const QString& employeeId,
                    const QString& costCenterId, const QString& equipmentId, const QString& workReqNo) {
    QString text = QString::fromLatin1(procedure);
    const std::pair<const char*, const QString*> filters[] = {
        {"@startdate=", &startDate},       {"@enddate=", &endDate},         {"@EmployeeId=", &employeeId},
        {"@CostCenterID=", &costCenterId}, {"@EquipmentID=", &equipmentId}, {"@WorkReqno=", &workReqNo},
    };
    for (const auto& [fixed, value] : filters)
        if (!value->trimmed().isEmpty())
            text += QString::fromLatin1(fixed) + SqlLiteral(*value) + QStringLiteral(", ");
    return text + QStringLiteral("@majorlocid = ") + SqlLiteral(gMajorLocID);
}

} // namespace

// ---- Lists with chosen columns ----

TextCollection clsTandrel::getEventList2(const QString& workReqNo, const QString& employeeId,
                                         const QString& completeDate, const QString& status,
                                         const QString& lastUpdateUser, bool showErrors, const QString& sortOrder,
                                         const QString& columns) const {
    return runList(kEventList2,
                   {gMajorLocID, status, lastUpdateUser, employeeId, workReqNo, completeDate, sortOrder, columns},
                   showErrors);
}

TextCollection clsTandrel::getPartList2(const QString& partNo, const QString& description, const QString& workGroupId,
                                        const QString& active, bool showErrors, const QString& sortOrder,
                                        const QString& columns) const {
    return runList(kPartList2, {gMajorLocID, partNo, description, workGroupId, active, sortOrder, columns}, showErrors);
}

TextCollection clsTandrel::getEquipmentList2(const QString& equipmentId, const QString& description,
                                             const QString& classCodeId, const QString& manufacturerName,
                                             const QString& costCenterId, const QString& workGroupId,
                                             const QString& model, const QString& serialNo, const QString& status,
                                             const QString& category, const QString& workClassId,
                                             const QString& utilityCodeId, bool showErrors, const QString& sortOrder,
                                             const QString& columns) const {
    return runList(kEquipmentList2,
                   {gMajorLocID, equipmentId, description, classCodeId, manufacturerName, workGroupId, model,
                    costCenterId, serialNo, category, workClassId, utilityCodeId, status, sortOrder, columns},
                   showErrors);
}

TextCollection clsTandrel::getWorkRequestList2(const QString& workGroupId, const QString& assignTo,
                                               const QString& minorLocId, const QString& costCenterId,
                                               const QString& equipmentId, const QString& requestDate, bool pms,
                                               bool nonPms, bool deleted, bool hidden, bool closed,
                                               const QString& sortOrder, const QString& columns, bool showErrors,
                                               const QString& workReqNo, const QString& requestorName,
                                               const QString& completeDateFrom, const QString& completeDateTo) const {
    return runList(kWorkRequestList,
                   {gMajorLocID, workGroupId, assignTo, minorLocId, costCenterId, equipmentId, requestDate,
                    completeDateFrom, completeDateTo, flag(pms), flag(nonPms), flag(deleted), flag(hidden), flag(closed),
                    sortOrder, columns, workReqNo, requestorName},
                   showErrors);
}

TextCollection clsTandrel::getCostCenterList2(const QString& costCenterId, const QString& description,
                                              const QString& groupId, const QString& active, bool showErrors,
                                              const QString& sortOrder, const QString& columns) const {
    return runList(kCostCenterList2, {gMajorLocID, costCenterId, description, groupId, active, sortOrder, columns},
                   showErrors);
}

TextCollection clsTandrel::getClassCodeList2(const QString& classCodeId, const QString& description,
                                             const QString& workGroupId, const QString& active, bool showErrors,
                                             const QString& sortOrder, const QString& columns) const {
    return runList(kClassCodeList2, {classCodeId, description, workGroupId, active, sortOrder, columns}, showErrors);
}

TextCollection clsTandrel::getPartOrderList(const QString& partNo, const QString& description, const QString& orderDate,
                                            const QString& workReqNo, const QString& orderLocationId,
                                            const QString& statusCode, bool showErrors, const QString& sortOrder,
                                            const QString& columns, int partOrderId) const {
    return runList(kPartOrderList,
                   {gMajorLocID, orderDate, orderLocationId, statusCode, idOrNull(partOrderId), sortOrder, columns,
                    partNo, description, workReqNo},
                   showErrors);
}

TextCollection clsTandrel::getPartShipList(const QString& partNo, const QString& description, const QString& shippedDate,
                                           const QString& orderLocationId, const QString& majorLocId, bool showErrors,
                                           const QString& sortOrder, const QString& columns, bool notReceivedOnly,
                                           int partShipId) const {
    return runList(kPartShipList,
                   {majorLocId, orderLocationId, partNo, description, shippedDate, idOrNull(partShipId),
                    flag(notReceivedOnly), sortOrder, columns},
                   showErrors);
}

TextCollection clsTandrel::getPartReceiveList(const QString& partNo, const QString& description,
                                              const QString& receiveDate, const QString& shippingLocationId,
                                              bool showErrors, const QString& sortOrder, const QString& columns,
                                              int partReceiveId) const {
    return runList(kPartReceiveList,
                   {gMajorLocID, shippingLocationId, partNo, description, receiveDate, idOrNull(partReceiveId, "null"),
                    sortOrder, columns},
                   showErrors);
}

// ---- Detail lists ----

TextCollection clsTandrel::getPMsDue(const QString& monthIndex, const QString& workGroupId, bool showAll,
                                     const QString& sortOrder, const QString& year, bool showErrors, int* pmCount,
                                     double* totalEstimatedTime) const {
    *pmCount = 0;
    *totalEstimatedTime = 0;
    return runList(buildCall(kPMsDue, {gMajorLocID, workGroupId, monthIndex, flag(showAll), sortOrder, year}), kPMsDue,
                   showErrors, [&] {
                       ++*pmCount;
                       *totalEstimatedTime += ResultRow.value(7).toDouble();
                   });
}

TextCollection clsTandrel::getPartsUsedList(const QString& workReqNo, double* totalCost, bool /*showErrors*/) const {
    *totalCost = 0;
    return runList(buildCall(kPartsUsedList, {gMajorLocID, workReqNo}), kPartsUsedList, true,
                   [&] { *totalCost += currencyValue(ResultRow.value(6)); });
}

TextCollection clsTandrel::getPartsUsedListE(int eventId, double* totalCost, bool /*showErrors*/) const {
    *totalCost = 0;
    return runList(buildCall(kPartsUsedListE, {QString::number(eventId)}), kPartsUsedListE, true,
                   [&] { *totalCost += currencyValue(ResultRow.value(6)); });
}

TextCollection clsTandrel::getPartsUsedListH(int workHistoryId, bool showErrors) const {
    return runList(kPartsUsedListH, {QString::number(workHistoryId)}, showErrors);
}

TextCollection clsTandrel::getClassCodeFileList(const QString& classCodeId, const QString& fileName,
                                                bool showErrors) const {
    return runList(kClassCodeFileList, {classCodeId, fileName}, showErrors);
}

TextCollection clsTandrel::getPartsLookupList(const QString& partNo, bool showAlternates, bool showErrors) const {
    return runList(kPartsLookupList, {partNo, flag(showAlternates), gMajorLocID}, showErrors);
}

TextCollection clsTandrel::getTimeSheetList(const QString& workDate, bool showErrors) const {
    return runList(kTimeSheetList, {gMajorLocID, workDate}, showErrors);
}

TextCollection clsTandrel::getHoursList(const QString& workDate, bool showErrors) const {
    return runList(kHoursList, {gMajorLocID, workDate}, showErrors);
}

TextCollection clsTandrel::getLinkedReportList(const QString& screenKey, bool showErrors) const {
    return runList(kLinkedReportList, {screenKey}, showErrors);
}

// ---- Array getters ----

bool clsTandrel::getLookupInfo(TextArray& rows, const QString& lookupType, const QString& criteria,
                               const QString& criteria2, const QString& criteria3, bool showErrors,
                               bool limitRows) const {
    const QString text = QStringLiteral("exec retLookupInfo @lookuptype = ") + SqlLiteral(lookupType) +
                         QStringLiteral(", @majorlocid = ") + SqlLiteral(gMajorLocID) + QStringLiteral(", @criteria = ") +
                         SqlLiteral(criteria) + QStringLiteral(", @criteria2 = ") + SqlLiteral(criteria2) +
                         QStringLiteral(", @criteria3 = ") + SqlLiteral(criteria3) + QStringLiteral(", @limitrowcount = ") +
                         flag(limitRows);
    return runArray(text, showErrors, &rows);
}

clsTandrel::TextArray clsTandrel::GetHistoryList(const QString& startDate, const QString& endDate,
                                                 const QString& employeeId, const QString& costCenterId,
                                                 const QString& equipmentId, const QString& workReqNo,
                                                 bool showErrors) const {
    TextArray rows;
    runArray(historyCall("exec retWorkRequestHistory ", startDate, endDate, employeeId, costCenterId, equipmentId, workReqNo),
             showErrors, &rows, true);
    return rows;
}

clsTandrel::TextArray clsTandrel::GetFullHistory(const QString& startDate, const QString& endDate,
                                                 const QString& employeeId, const QString& costCenterId,
                                                 const QString& equipmentId, const QString& workReqNo, QString& header,
                                                 bool showErrors) const {
    // One statement gives both the rows and the names that head them.
    TextArray rows;
    QStringList names;
    if (runArray(historyCall("exec retFullWorkOrderHistory ", startDate, endDate, employeeId, costCenterId, equipmentId,
                             workReqNo),
                 showErrors, &rows, true, &names)) {
        for (const QString& name : names)
            header += name + QLatin1Char('|');
        if (header.endsWith(QLatin1Char('|')))
            header.chop(1);
    }
    return rows;
}

clsTandrel::TextArray clsTandrel::getQRTFields(bool showErrors) const {
    TextArray rows;
    runArray(QStringLiteral("exec web_get_qrt_fields @majorlocid = ") + SqlLiteral(gMajorLocID) +
                 QStringLiteral(", @windowsinterface = 1"),
             showErrors, &rows);
    return rows;
}

bool clsTandrel::getShipMethods(TextArray& rows) const {
    return runArray(QStringLiteral("exec sp_cbo_ShipMethod"), true, &rows);
}

} // namespace tandrel
