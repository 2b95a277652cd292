#include "clsTandrel.h"

#include "FacadeFrame.h"

#include "Globals.h"
#include "TandrelError.h"
#include "modOdbc.h"
#include "modSql.h"

#include <QLocale>
#include <sqlext.h>
#include <QRegularExpression>
#include <utility>
#include <vector>

namespace tandrel {

std::unique_ptr<clsTandrel> gFacade;

namespace {

using namespace facade;

// ---- The lists ----
// Each list's call text as the screens' procedures spell it: the fixed
// parameter texts carry their own blanks, and the values follow in order.

const ListSpec kCostCenterList{"exec retCostCenterList ",
                               {{"@description = "},
                                {"@costcenterid = "},
                                {"@costcentergroupid = "},
                                {"@majorlocid = "},
                                {"@active = "},
                                {"@OrderbyID = ", As::Bare}}};
const ListSpec kMinorLocationList{
    "exec retMinorLoc ", {{"@MinorLocid ="}, {"@description ="}, {"@majorlocid ="}, {"@active ="}}};
const ListSpec kCostCenterGroupList{"exec retcostcentergroup ",
                                    {{"@costcentergroupid ="}, {"@description ="}, {"@active ="}}};
const ListSpec kClassCodeList{"exec retClassCode ",
                              {{"@classcodeid = "},
                               {"@workgroupid = "},
                               {"@description = "},
                               {"@active = "},
                               {"@orderbyid = ", As::Bare}}};
const ListSpec kAsheGroupList{"exec retAsheGroup ", {{"@ashegroup = "}, {"@description = "}, {"@active = "}}};
const ListSpec kVendorList{"exec retVendor ",
                           {{"@vendorno = "}, {"@name ="}, {"@active ="}, {"@OrderByID = ", As::Bare}}};
const ListSpec kPartsList{"exec retPartList ",
                          {{"@partno = "}, {"@majorlocid = "}, {"@Description = "}, {"@partnosort = ", As::Bare}}};
const ListSpec kManufacturerList{"exec retManufacturer ",
                                 {{"@manufacturerno = "}, {"@name ="}, {"@active ="}, {"@OrderByID = ", As::Bare}}};
const ListSpec kUtilityCodeList{"exec retUtilitycode ",
                                {{"@utilitycodeid ="}, {"@description ="}, {"@active ="}, {"@orderbyid = ", As::Bare}}};
const ListSpec kWorkClassList{"exec retworkclass ",
                              {{"@workclassid ="}, {"@description ="}, {"@active ="}, {"@orderbyid = ", As::Bare}}};
const ListSpec kFailureCodeList{"exec retfailurecode ",
                                {{"@failurecodeid ="}, {"@description ="}, {"@active ="}, {"@orderbyid = ", As::Bare}}};
const ListSpec kPriorityList{"exec retpriority ",
                             {{"@priorityid ="}, {"@description ="}, {"@active ="}, {"@orderbyid = ", As::Bare}}};
const ListSpec kAsheClassList{"exec retasheclass ",
                              {{"@asheclass = "}, {"@ashegroup = "}, {"@description = "}, {"@active = "}}};
const ListSpec kBuildingList{
    "exec retBuildingList ",
    {{"@buildingid ="}, {"@description ="}, {"@majorlocid ="}, {"@active ="}, {"@OrderByID = ", As::Bare}}};
const ListSpec kRoomTypeList{"exec retRoomType ", {{"@roomtypeid ="}, {"@description ="}}};
const ListSpec kDepartmentList{"exec retDepartment ",
                               {{"@departmentid ="}, {"@description ="}, {"@active ="}, {"@OrderByID = ", As::Bare}}};
const ListSpec kMinorLocList{"exec retMinorloclist ", {{"@majorlocid ="}, {"@active ="}}};
const ListSpec kWorkgroupList{"exec retWorkGroup ",
                              {{"@WorkGroupid ="}, {"@description ="}, {"@active ="}, {"@OrderByID = ", As::Bare}}};
const ListSpec kReportCategoryList{"exec retReportCategoryList ", {}};
const ListSpec kMajorLocationList{"exec retmajorloc ", {{"@majorlocid ="}, {"@description = "}, {"@active = "}}};

const ListSpec kPartsOrdered{"exec retPartsOrdered ",
                             {{"@partno = "}, {"@majorlocid = "}},
                             {{2}, {3}, {4}, {5}, {6, Format::Money}}};
const ListSpec kPartsUsed{"exec retPartsUsedListP ",
                          {{"@partno = "}, {"@majorlocid = "}},
                          {{2}, {3}, {4}, {5, Format::Money}, {6, Format::Money}}};
const ListSpec kAsheValues{"exec retashevalues ", {}, {{1}, {2}, {3}}, "\t", {1, 2}, "."};
const ListSpec kEmployeeList{
    "exec retEmployeeList ",
    {{"@employeeid ="}, {"@lastname ="}, {"@majorlocid = "}, {"@workgroupid ="}, {"@active ="}},
    {{1}, {2}, {3}}};
const ListSpec kRoomList{"exec retRoomList ",
                         {{"@roomid ="},
                          {"@floorid ="},
                          {"@buildingid ="},
                          {"@description ="},
                          {"@costcenterid ="},
                          {"@majorlocid ="},
                          {"@active ="}},
                         {{1}, {2}, {9}, {10}, {3}, {4}},
                         "\t",
                         {1, 3, 4},
                         "\t"};
const ListSpec kFloorList{"exec retFloorList ",
                          {{"@floorid ="}, {"@buildingid ="}, {"@description ="}, {"@majorlocid ="}, {"@active ="}},
                          {{1}, {2}, {8}, {3}},
                          "\t",
                          {1, 3},
                          "|"};
const ListSpec kReportList{"exec retReportList ", {}, {{2}, {3}, {4}, {1}}};
const ListSpec kPMInstructionList{"exec retPMInstructionList ",
                                  {{"@InstructionNo ="}, {"@majorlocid = "}, {"@active ="}, {"@ClassCodeID ="}},
                                  {{1}, {2}, {3}, {4}}};
const ListSpec kProblemCategoryList{"exec retProblemCategoryList", {}, {{1}, {2}}, ";"};
const ListSpec kSolutionCategoryList{"exec retSolutionCategoryList", {}, {{1}, {2}}, ";"};
const ListSpec kWorkTypeList{"exec retWorkType ",
                             {{"@WorkTypeid ="}, {"@description ="}, {"@workcode ="}, {"@active ="}},
                             {{1}, {2}, {3}}};
const ListSpec kQRTSettingList{"exec retQRTSetting ",
                               {{"@majorlocid = "}, {"@fieldname = "}},
                               {{2}, {7}, {3}, {4}, {5}, {6}},
                               "\t",
                               {2}};
const ListSpec kSortColumnList{"exec retSortColumnList", {{" @table_name = "}}, {{1}, {2}}, "\t", {}};
const ListSpec kMyReportsList{"exec retUserReportList ", {{"@appuserid ="}}, {}, "\t", {}};
const ListSpec kPartShipListFromOrder{
    "exec retPartShipListFromOrder ", {{"@majorlocid ="}, {"@partorderid =", As::Bare}}, {}, "\t", {}};
const ListSpec kPackingSlipList{"exec sp_getPackingSlipList ",
                                {{"@majorlocid ="}, {"@partshipid =", As::Bare}, {"@partno ="}},
                                {},
                                "\t",
                                {}};
const ListSpec kSettingList{"exec retsettinglist ",
                            {{"@settingtype ="}, {"@settingdesc = "}, {"@settingvalue = "}},
                            {{1}, {2}},
                            "\t",
                            {1, 2},
                            "\t"};

const QRegularExpression kPlainName(QStringLiteral("^[A-Za-z0-9_]+$"));

} // namespace

QString MoneyText(const QString& value) {
    bool ok = false;
    const double number = value.toDouble(&ok);
    if (!ok)
        return value;
    const QString digits = QLocale().toString(qAbs(number), 'f', 2).remove(QLocale().groupSeparator());
    return (number < 0 ? QStringLiteral("-$  ") : QStringLiteral("$  ")) + digits;
}

// ---- Values ----

QString clsTandrel::getUserName() const { return OdbcConnectionInfo.LoginName; }

QString clsTandrel::getPartDesc(const QString& partNo) const {
    return runValue(QStringLiteral("exec retpartdesc @partno = ") + SqlLiteral(partNo) + QStringLiteral(", @majorlocid = ") +
                    SqlLiteral(gMajorLocID));
}

QString clsTandrel::getEmployeeName(const QString& employeeId) const {
    return runValue(QStringLiteral("exec retEmployeeName @employeeid = ") + SqlLiteral(employeeId) +
                    QStringLiteral(", @majorlocid = ") + SqlLiteral(gMajorLocID));
}

// ---- Settings ----

QString clsTandrel::GetSetting(const QString& settingType, const QString& settingName, const QString& defaultValue) const {
    return runValue(QStringLiteral("exec retSetting @settingtype = ") + SqlLiteral(settingType) +
                    QStringLiteral(", @settingdesc = ") + SqlLiteral(settingName) + QStringLiteral(", @defaultvalue = ") +
                    SqlLiteral(defaultValue));
}

QString clsTandrel::getPMPrintInterval() const {
    return GetSetting(QStringLiteral("System"), QStringLiteral("PMPrintInterval"), QString());
}

QString clsTandrel::getReportName(const QString& reportTitle, const QString& defaultFileName) const {
    return GetSetting(QStringLiteral("Reports"), reportTitle, defaultFileName);
}

bool clsTandrel::updSetting(const QString& settingType, const QString& settingName, const QString& value,
                            bool showErrors) const {
    const QString text = QStringLiteral("exec updSetting @settingtype = ") + SqlLiteral(settingType) +
                         QStringLiteral(", @settingdesc = ") + SqlLiteral(settingName) +
                         QStringLiteral(", @settingvalue = ") + SqlLiteral(value);
    const bool ran = OdbcExecute(OdbcConnectionInfo, text, showErrors);
    OdbcFreeStatement(OdbcConnectionInfo);
    return ran;
}

TextCollection clsTandrel::getSettingList(const QString& settingType, const QString& settingName,
                                          const QString& settingValue, bool showErrors) const {
    return runList(kSettingList, {settingType, settingName, settingValue}, showErrors);
}

// ---- Reference lists ----

TextCollection clsTandrel::getCostCenterList(const QString& costCenterId, const QString& description,
                                             const QString& groupId, const QString& active, bool orderById,
                                             bool showErrors) const {
    return runList(kCostCenterList, {description, costCenterId, groupId, gMajorLocID, active, flag(orderById)}, showErrors);
}

TextCollection clsTandrel::GetMinorLocationList(const QString& minorLocId, const QString& description,
                                                const QString& active, bool showErrors) const {
    return runList(kMinorLocationList, {minorLocId, description, gMajorLocID, active}, showErrors);
}

TextCollection clsTandrel::getCostCenterGroupList(const QString& groupId, const QString& description,
                                                  const QString& active, bool showErrors) const {
    return runList(kCostCenterGroupList, {groupId, description, active}, showErrors);
}

TextCollection clsTandrel::getClassCodeList(const QString& classCodeId, const QString& description,
                                            const QString& workGroupId, const QString& active, bool orderById,
                                            bool showErrors) const {
    return runList(kClassCodeList, {classCodeId, workGroupId, description, active, flag(orderById)}, showErrors);
}

TextCollection clsTandrel::getAsheGroupList(const QString& riskGroup, const QString& description, const QString& active,
                                            bool showErrors) const {
    return runList(kAsheGroupList, {riskGroup, description, active}, showErrors);
}

TextCollection clsTandrel::getVendorList(const QString& vendorNo, const QString& name, const QString& active,
                                         bool orderById, bool showErrors) const {
    return runList(kVendorList, {vendorNo, name, active, flag(orderById)}, showErrors);
}

TextCollection clsTandrel::getPartsList(const QString& partNo, const QString& description, bool showErrors,
                                        bool sortByPartNo) const {
    return runList(kPartsList, {partNo, gMajorLocID, description, flag(sortByPartNo)}, showErrors);
}

TextCollection clsTandrel::getManufacturerList(const QString& manufacturerNo, const QString& name, const QString& active,
                                               bool orderById, bool showErrors) const {
    return runList(kManufacturerList, {manufacturerNo, name, active, flag(orderById)}, showErrors);
}

TextCollection clsTandrel::getUtilityCodeList(const QString& utilityCodeId, const QString& description,
                                              const QString& active, bool showErrors, bool orderById) const {
    return runList(kUtilityCodeList, {utilityCodeId, description, active, flag(orderById)}, showErrors);
}

TextCollection clsTandrel::getWorkClassList(const QString& workClassId, const QString& description,
                                            const QString& active, bool showErrors, bool orderById) const {
    return runList(kWorkClassList, {workClassId, description, active, flag(orderById)}, showErrors);
}

TextCollection clsTandrel::getFailureCodeList(const QString& actionCodeId, const QString& description,
                                              const QString& active, bool showErrors, bool orderById) const {
    return runList(kFailureCodeList, {actionCodeId, description, active, flag(orderById)}, showErrors);
}

TextCollection clsTandrel::getPriorityList(const QString& priorityId, const QString& description, const QString& active,
                                           bool showErrors, bool orderById) const {
    return runList(kPriorityList, {priorityId, description, active, flag(orderById)}, showErrors);
}

TextCollection clsTandrel::getAsheClassList(const QString& riskClass, const QString& description,
                                            const QString& riskGroup, const QString& active, bool showErrors) const {
    return runList(kAsheClassList, {riskClass, riskGroup, description, active}, showErrors);
}

TextCollection clsTandrel::getBuildingList(const QString& buildingId, const QString& description, const QString& active,
                                           bool orderById, bool showErrors) const {
    return runList(kBuildingList, {buildingId, description, gMajorLocID, active, flag(orderById)}, showErrors);
}

TextCollection clsTandrel::getRoomTypeList(const QString& roomTypeId, const QString& description, bool showErrors) const {
    return runList(kRoomTypeList, {roomTypeId, description}, showErrors);
}

TextCollection clsTandrel::getDepartmentList(const QString& departmentId, const QString& description,
                                             const QString& active, bool orderById, bool showErrors) const {
    return runList(kDepartmentList, {departmentId, description, active, flag(orderById)}, showErrors);
}

TextCollection clsTandrel::getMinorLocList(const QString& majorLocId, const QString& active, bool showErrors) const {
    return runList(kMinorLocList, {majorLocId, active}, showErrors);
}

TextCollection clsTandrel::getWorkgroupList(const QString& workGroupId, const QString& description,
                                            const QString& active, bool showErrors, bool orderById) const {
    return runList(kWorkgroupList, {workGroupId, description, active, flag(orderById)}, showErrors);
}

TextCollection clsTandrel::getReportCategoryList(bool showErrors) const { return runList(kReportCategoryList, {}, showErrors); }

TextCollection clsTandrel::getMajorLocationList(const QString& majorLocId, const QString& description,
                                                const QString& active, bool showErrors) const {
    return runList(kMajorLocationList, {majorLocId, description, active}, showErrors);
}

// ---- Other lists ----

TextCollection clsTandrel::getPartsOrdered(const QString& partNo) const {
    return runList(kPartsOrdered, {partNo, gMajorLocID}, true);
}

TextCollection clsTandrel::getPartsUsed(const QString& partNo) const { return runList(kPartsUsed, {partNo, gMajorLocID}, true); }

TextCollection clsTandrel::getAsheValues(bool showErrors) const { return runList(kAsheValues, {}, showErrors); }

TextCollection clsTandrel::getEmployeeList(const QString& employeeId, const QString& lastName, const QString& workGroupId,
                                           const QString& active, bool showErrors) const {
    return runList(kEmployeeList, {employeeId, lastName, gMajorLocID, workGroupId, active}, showErrors);
}

TextCollection clsTandrel::getRoomList(const QString& roomId, const QString& floorId, const QString& buildingId,
                                       const QString& costCenterId, const QString& description, const QString& active,
                                       bool showErrors) const {
    return runList(kRoomList, {roomId, floorId, buildingId, description, costCenterId, gMajorLocID, active}, showErrors);
}

TextCollection clsTandrel::getFloorList(const QString& floorId, const QString& buildingId, const QString& description,
                                        const QString& active, bool showErrors) const {
    return runList(kFloorList, {floorId, buildingId, description, gMajorLocID, active}, showErrors);
}

TextCollection clsTandrel::getReportList(const QString& searchField, const QString& searchValue, const QString& orderBy,
                                         bool showErrors) const {
    // The search field becomes a parameter name: only a plain name may.
    if (!kPlainName.match(searchField).hasMatch())
        return {};
    const QString text = QString::fromLatin1(kReportList.procedure) + QLatin1Char('@') + searchField +
                         QStringLiteral(" = ") + SqlLiteral(searchValue) + QStringLiteral(", @orderby = ") +
                         SqlLiteral(orderBy);
    return runList(text, kReportList, showErrors);
}

TextCollection clsTandrel::getPMInstructionList(const QString& instructionNo, const QString& classCodeId,
                                                const QString& active, bool showErrors) const {
    return runList(kPMInstructionList, {instructionNo, gMajorLocID, active, classCodeId}, showErrors);
}

TextCollection clsTandrel::getProblemCategoryList(bool showErrors) const {
    return runList(kProblemCategoryList, {}, showErrors);
}

TextCollection clsTandrel::getSolutionCategoryList(bool showErrors) const {
    return runList(kSolutionCategoryList, {}, showErrors);
}

TextCollection clsTandrel::getWorkTypeList(const QString& workTypeId, const QString& description, const QString& workCode,
                                           const QString& active, bool showErrors) const {
    return runList(kWorkTypeList, {workTypeId, description, workCode, active}, showErrors);
}

TextCollection clsTandrel::getQRTSettingList(const QString& fieldName, bool showErrors) const {
    return runList(kQRTSettingList, {gMajorLocID, fieldName}, showErrors);
}

TextCollection clsTandrel::getSortColumnList(const QString& tableName, bool showErrors) const {
    return runList(kSortColumnList, {tableName}, showErrors);
}

TextCollection clsTandrel::getMyReportsList(bool showErrors) const {
    return runList(kMyReportsList, {QString::number(OdbcConnectionInfo.AppUserID)}, showErrors);
}

TextCollection clsTandrel::getPartShipListFromOrder(int partOrderId, bool showErrors) const {
    return runList(kPartShipListFromOrder, {gMajorLocID, QString::number(partOrderId)}, showErrors);
}

TextCollection clsTandrel::getPackingSlipList(const QString& partNo, int partShipId) const {
    const QString shipment = partShipId == 0 ? QStringLiteral("NULL") : QString::number(partShipId);
    return runList(kPackingSlipList, {gMajorLocID, shipment, partNo}, true);
}

} // namespace tandrel
