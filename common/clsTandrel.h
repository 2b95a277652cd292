#pragma once

#include "TextCollection.h"

#include <memory>
#include <QList>
#include <QString>
#include <QStringList>

namespace tandrel {

class clsAppGroup;
class clsAppUser;
class clsAsheClass;
class clsAsheGroup;
class clsBuilding;
class clsClassCode;
class clsCostCenter;
class clsCostCenterGroup;
class clsDepartment;
class clsEmployee;
class clsEquipment;
class clsEvent;
class clsFloors;
class clsMajorLocation;
class clsManufacturer;
class clsMinorLocation;
class clsNote;
class clsParts;
class clsPMInstruction;
class clsProblem;
class clsProblemCategory;
class clsProgramSetting;
class clsReport;
class clsReportCategory;
class clsRoom;
class clsSolution;
class clsSolutionCategory;
class clsTROwner;
class clsUtilityCode;
class clsVendor;
class clsWorkClass;
class clsWorkGroup;
class clsWorkType;

// The one data-access facade: new record objects, single values, the settings
// table and every list the screens show. It holds no data of its own but the
// last work order count it saw; each
// reading member runs one stored-procedure call and frees its statement before
// it returns.
//
// Filter arguments are texts and travel as SQL literals (empty means Null);
// callers pass "%" for any value and "Y" for active rows only. The lists stop
// at gMaxRowCount rows (none when it is 0 or less); a duplicate key in a list
// throws TandrelError. A list that failed, or stopped at a failed fetch, says
// so in its status.
class clsTandrel {
public:
    // ---- Record factories: a new, empty object the caller owns ----
    std::unique_ptr<clsProgramSetting> getProgramSetting() const;
    std::unique_ptr<clsMinorLocation> getMinorLocation() const;
    std::unique_ptr<clsCostCenterGroup> getCostCenterGroup() const;
    std::unique_ptr<clsProblemCategory> getProblemCategory() const;
    std::unique_ptr<clsSolutionCategory> getSolutionCategory() const;
    std::unique_ptr<clsProblem> getProblem() const;
    std::unique_ptr<clsSolution> getSolution() const;
    std::unique_ptr<clsManufacturer> getManufacturer() const;
    std::unique_ptr<clsVendor> getVendor() const;
    std::unique_ptr<clsNote> getNote() const;
    std::unique_ptr<clsBuilding> getBuilding() const;
    std::unique_ptr<clsDepartment> getDepartment() const;
    std::unique_ptr<clsEmployee> getEmployee() const;
    std::unique_ptr<clsMajorLocation> getMajorLocation() const;
    std::unique_ptr<clsFloors> getFloor() const;
    std::unique_ptr<clsAsheGroup> getAsheGroup() const;
    std::unique_ptr<clsWorkGroup> getWorkGroup() const;
    std::unique_ptr<clsUtilityCode> getUtilityCode() const;
    std::unique_ptr<clsWorkClass> getWorkClass() const;
    std::unique_ptr<clsWorkType> getWorktype() const;
    std::unique_ptr<clsRoom> getRoom() const;
    std::unique_ptr<clsAsheClass> getAsheClass() const;
    std::unique_ptr<clsPMInstruction> getPMInstruction() const;
    std::unique_ptr<clsReport> getReport() const;
    std::unique_ptr<clsReportCategory> getReportCategory() const;
    std::unique_ptr<clsAppUser> getAppUser() const;
    std::unique_ptr<clsAppGroup> getAppGroup() const;
    std::unique_ptr<clsParts> getParts() const;
    std::unique_ptr<clsEquipment> GetEquipment() const;
    std::unique_ptr<clsEvent> getEvent() const;
    std::unique_ptr<clsClassCode> getClassCode() const;
    std::unique_ptr<clsCostCenter> getCostCenter() const;
    std::unique_ptr<clsTROwner> getTROwner() const;

    // ---- Values ----
    // The login under which the user logged on.
    QString getUserName() const;
    QString getPartDesc(const QString& partNo) const;
    QString getEmployeeName(const QString& employeeId) const;

    // ---- Settings table ----
    // Column 1 of the last row the database returns for the type and name; the
    // default is handed to the database, never put in place here.
    QString GetSetting(const QString& settingType, const QString& settingName, const QString& defaultValue) const;
    QString getPMPrintInterval() const;
    QString getReportName(const QString& reportTitle, const QString& defaultFileName) const;
    bool updSetting(const QString& settingType, const QString& settingName, const QString& value,
                    bool showErrors) const;
    TextCollection getSettingList(const QString& settingType, const QString& settingName, const QString& settingValue,
                                  bool showErrors) const;

    // ---- Reference lists: items "code<TAB>description" keyed by the code ----
    TextCollection getCostCenterList(const QString& costCenterId, const QString& description, const QString& groupId,
                                     const QString& active, bool orderById, bool showErrors) const;
    TextCollection GetMinorLocationList(const QString& minorLocId, const QString& description, const QString& active,
                                        bool showErrors) const;
    TextCollection getCostCenterGroupList(const QString& groupId, const QString& description, const QString& active,
                                          bool showErrors) const;
    TextCollection getClassCodeList(const QString& classCodeId, const QString& description, const QString& workGroupId,
                                    const QString& active, bool orderById, bool showErrors) const;
    TextCollection getAsheGroupList(const QString& riskGroup, const QString& description, const QString& active,
                                    bool showErrors) const;
    TextCollection getVendorList(const QString& vendorNo, const QString& name, const QString& active, bool orderById,
                                 bool showErrors) const;
    TextCollection getPartsList(const QString& partNo, const QString& description, bool showErrors,
                                bool sortByPartNo) const;
    TextCollection getManufacturerList(const QString& manufacturerNo, const QString& name, const QString& active,
                                       bool orderById, bool showErrors) const;
    TextCollection getUtilityCodeList(const QString& utilityCodeId, const QString& description, const QString& active,
                                      bool showErrors, bool orderById) const;
    TextCollection getWorkClassList(const QString& workClassId, const QString& description, const QString& active,
                                    bool showErrors, bool orderById) const;
    TextCollection getFailureCodeList(const QString& actionCodeId, const QString& description, const QString& active,
                                      bool showErrors, bool orderById) const;
    TextCollection getPriorityList(const QString& priorityId, const QString& description, const QString& active,
                                   bool showErrors, bool orderById) const;
    TextCollection getAsheClassList(const QString& riskClass, const QString& description, const QString& riskGroup,
                                    const QString& active, bool showErrors) const;
    TextCollection getBuildingList(const QString& buildingId, const QString& description, const QString& active,
                                   bool orderById, bool showErrors) const;
    TextCollection getRoomTypeList(const QString& roomTypeId, const QString& description, bool showErrors) const;
    TextCollection getDepartmentList(const QString& departmentId, const QString& description, const QString& active,
                                     bool orderById, bool showErrors) const;
    TextCollection getMinorLocList(const QString& majorLocId, const QString& active, bool showErrors) const;
    TextCollection getWorkgroupList(const QString& workGroupId, const QString& description, const QString& active,
                                    bool showErrors, bool orderById) const;
    TextCollection getReportCategoryList(bool showErrors) const;
    TextCollection getMajorLocationList(const QString& majorLocId, const QString& description, const QString& active,
                                        bool showErrors) const;

    // ---- Other lists ----
    TextCollection getPartsOrdered(const QString& partNo) const;
    TextCollection getPartsUsed(const QString& partNo) const;
    TextCollection getAsheValues(bool showErrors) const;
    TextCollection getEmployeeList(const QString& employeeId, const QString& lastName, const QString& workGroupId,
                                   const QString& active, bool showErrors) const;
    TextCollection getRoomList(const QString& roomId, const QString& floorId, const QString& buildingId,
                               const QString& costCenterId, const QString& description, const QString& active,
                               bool showErrors) const;
    TextCollection getFloorList(const QString& floorId, const QString& buildingId, const QString& description,
                                const QString& active, bool showErrors) const;
    TextCollection getReportList(const QString& searchField, const QString& searchValue, const QString& orderBy,
                                 bool showErrors) const;
    TextCollection getPMInstructionList(const QString& instructionNo, const QString& classCodeId, const QString& active,
                                        bool showErrors) const;
    TextCollection getProblemCategoryList(bool showErrors) const;
    TextCollection getSolutionCategoryList(bool showErrors) const;
    TextCollection getWorkTypeList(const QString& workTypeId, const QString& description, const QString& workCode,
                                   const QString& active, bool showErrors) const;
    TextCollection getQRTSettingList(const QString& fieldName, bool showErrors) const;
    TextCollection getSortColumnList(const QString& tableName, bool showErrors) const;
    // The same catalogue with every field, beyond the row limit too: what the
    // column and sort-order choosers offer.
    TextCollection getSortColumnListAll(const QString& tableName, bool showErrors) const;
    // What each field of the catalogue holds ("text", "date", "datetime"),
    // keyed by the field's name.
    TextCollection getListColumnTypes(const QString& tableName, bool showErrors) const;
    TextCollection getMyReportsList(bool showErrors) const;
    // The order number is written as its digits, so that nothing but a
    // number reaches the call text.
    TextCollection getPartShipListFromOrder(int partOrderId, bool showErrors) const;
    TextCollection getPackingSlipList(const QString& partNo, int partShipId) const;

    // ---- Lists whose columns and sort order the user chooses: every column
    // of each row joined by TAB, the screen's key columns first ----
    TextCollection getEventList2(const QString& workReqNo, const QString& employeeId, const QString& completeDate,
                                 const QString& status, const QString& lastUpdateUser, bool showErrors,
                                 const QString& sortOrder, const QString& columns) const;
    TextCollection getPartList2(const QString& partNo, const QString& description, const QString& workGroupId,
                                const QString& active, bool showErrors, const QString& sortOrder,
                                const QString& columns) const;
    TextCollection getEquipmentList2(const QString& equipmentId, const QString& description, const QString& classCodeId,
                                     const QString& manufacturerName, const QString& costCenterId,
                                     const QString& workGroupId, const QString& model, const QString& serialNo,
                                     const QString& status, const QString& category, const QString& workClassId,
                                     const QString& utilityCodeId, bool showErrors, const QString& sortOrder,
                                     const QString& columns) const;
    TextCollection getWorkRequestList2(const QString& workGroupId, const QString& assignTo, const QString& minorLocId,
                                       const QString& costCenterId, const QString& equipmentId,
                                       const QString& requestDate, bool pms, bool nonPms, bool deleted, bool hidden,
                                       bool closed, const QString& sortOrder, const QString& columns, bool showErrors,
                                       const QString& workReqNo, const QString& requestorName,
                                       const QString& completeDateFrom, const QString& completeDateTo) const;
    TextCollection getCostCenterList2(const QString& costCenterId, const QString& description, const QString& groupId,
                                      const QString& active, bool showErrors, const QString& sortOrder,
                                      const QString& columns) const;
    TextCollection getClassCodeList2(const QString& classCodeId, const QString& description, const QString& workGroupId,
                                     const QString& active, bool showErrors, const QString& sortOrder,
                                     const QString& columns) const;
    // The part number, description and work order number narrow the orders
    // to those with such a line; they follow the fixed part of the call.
    TextCollection getPartOrderList(const QString& partNo, const QString& description, const QString& orderDate,
                                    const QString& workReqNo, const QString& orderLocationId, const QString& statusCode,
                                    bool showErrors, const QString& sortOrder, const QString& columns,
                                    int partOrderId) const;
    TextCollection getPartShipList(const QString& partNo, const QString& description, const QString& shippedDate,
                                   const QString& orderLocationId, const QString& majorLocId, bool showErrors,
                                   const QString& sortOrder, const QString& columns, bool notReceivedOnly,
                                   int partShipId) const;
    TextCollection getPartReceiveList(const QString& partNo, const QString& description, const QString& receiveDate,
                                      const QString& shippingLocationId, bool showErrors, const QString& sortOrder,
                                      const QString& columns, int partReceiveId) const;

    // ---- Detail lists: every row, no row limit ----
    TextCollection getPMsDue(const QString& monthIndex, const QString& workGroupId, bool showAll,
                             const QString& sortOrder, const QString& year, bool showErrors, int* pmCount,
                             double* totalEstimatedTime) const;
    TextCollection getPartsUsedList(const QString& workReqNo, double* totalCost, bool showErrors = true) const;
    TextCollection getPartsUsedListE(int eventId, double* totalCost, bool showErrors = true) const;
    TextCollection getPartsUsedListH(int workHistoryId, bool showErrors) const;
    TextCollection getClassCodeFileList(const QString& classCodeId, const QString& fileName, bool showErrors) const;
    TextCollection getPartsLookupList(const QString& partNo, bool showAlternates, bool showErrors) const;
    TextCollection getTimeSheetList(const QString& workDate, bool showErrors) const;
    TextCollection getHoursList(const QString& workDate, bool showErrors) const;
    TextCollection getLinkedReportList(const QString& screenKey, bool showErrors) const;

    // ---- Array getters: [column][row] texts; empty when no row came back ----
    using TextArray = QList<QStringList>;
    bool getLookupInfo(TextArray& rows, const QString& lookupType, const QString& criteria, const QString& criteria2,
                       const QString& criteria3, bool showErrors, bool limitRows) const;
    TextArray GetHistoryList(const QString& startDate, const QString& endDate, const QString& employeeId,
                             const QString& costCenterId, const QString& equipmentId, const QString& workReqNo,
                             bool showErrors) const;
    // Also appends the result's column names, joined by "|", to the header.
    TextArray GetFullHistory(const QString& startDate, const QString& endDate, const QString& employeeId,
                             const QString& costCenterId, const QString& equipmentId, const QString& workReqNo,
                             QString& header, bool showErrors) const;
    TextArray getQRTFields(bool showErrors) const;
    bool getShipMethods(TextArray& rows) const;

    // ---- Work operations ----
    bool RecallEventData(const QString& eventId) const;
    // Every validated record of the caller's own goes back to "I"; the
    // database decides which those are.
    bool RecallAllEventData() const;
    bool PartsUse(const QString& partNo, const QString& workReqNo, const QString& dateUsed, short quantity,
                  const QString& employeeId, int eventId) const;
    bool PartsUseDelete(const QString& partsUsedId) const;
    bool UpdateSched(bool showErrors = true) const;
    bool IsWorkReqNoValid(const QString& workReqNo, const QString& status) const;
    // True when the count of work orders in the status set ("[O,R]") rose
    // since the previous successful check of this facade.
    bool CheckForNewWorkOrders(const QString& statusSet, bool showErrors);
    bool TakeOwnership(int eventId, bool showErrors) const;
    bool CloseEvents(const QString& lastUpdateUser) const;
    bool GenerateAllPMWorkOrders(const QString& entryDate, bool nextMonth) const;

private:
    qint32 workOrderCount_ = 0;
    bool haveWorkOrderCount_ = false;
};

// The program-wide facade.
extern std::unique_ptr<clsTandrel> gFacade;

// "$", two blanks and the number with two decimals; texts that are not numbers
// stay as they are.
QString MoneyText(const QString& value);

} // namespace tandrel
