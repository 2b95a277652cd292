-- The windows the main window and the navigator open: each is guarded by its
-- own name, and the Administrators group may use every one of them.
SELECT tr_register_permission_objects(
    ARRAY['frmAppGroup.cmdRefresh', 'frmAppUser.cmdRefresh', 'frmProgramSettings.cmdSearch', 'frmProgramSettings.cmdDelete', 'frmEquipmentList', 'frmOpenWorkOrdersList', 'frmProcessWorkOrderData', 'frmWorkOrderHistory', 'frmHistory',
          'frmPM', 'frmPartList', 'frmPartOrderList', 'frmPartShipList', 'frmPartReceiveList',
          'frmMajorLocation', 'frmMinorLoc', 'frmBuilding', 'frmFloor', 'frmRoom', 'frmAsheClass', 'frmAsheGroup',
          'frmFailCode', 'frmClassCodeList', 'frmCostCenterList', 'frmCostCenterGroup', 'frmDepartment',
          'frmEmployee', 'frmManufacturer', 'frmPMInstruction', 'frmPriority', 'frmProblem', 'frmSolution',
          'frmUtilCode', 'frmWorkClass', 'frmVendors', 'frmWorkGroup', 'frmWorkType', 'frmReport', 'frmReportView', 'frmMyReports',
          'frmUserSetting', 'frmQRTWeb', 'frmSatelliteForms2', 'frmNavigator'],
    ARRAY['Security Groups window: Refresh', 'Users window: Refresh', 'Program settings window: Search', 'Program settings window: Delete', 'Equipment list', 'Open work order list', 'Work activity', 'Completed work order list', 'Work history',
          'PM schedules', 'Parts inventory', 'Part orders', 'Parts shipped', 'Receive parts',
          'Major locations', 'Minor locations', 'Buildings', 'Floors', 'Rooms', 'Risk classes', 'Risk groups',
          'Action codes', 'Class codes', 'Cost centers', 'Cost center groups', 'Departments',
          'Employees', 'Manufacturers', 'PM instructions', 'Priorities', 'Problems', 'Solutions',
          'Utility codes', 'Work classes', 'Vendors', 'Work groups', 'Work types', 'Custom reports', 'Report preview', 'My reports',
          'User settings', 'Service-request web settings', 'Handheld synchronisation',
          'Navigator']);

-- The guarded commands of the history windows: each checks its own button.
SELECT tr_register_permission_objects(
    ARRAY['frmHistory.cmdSearch', 'frmHistory.cmdSave',
          'frmHistoryParts.cmdNew', 'frmHistoryParts.cmdApply', 'frmHistoryParts.cmdDelete',
          'frmWorkOrderHistory.cmdSearch', 'frmWorkOrderHistory.cmdView', 'frmWorkOrderHistory.cmdPrint'],
    ARRAY['Work history: Search', 'Work history: Save',
          'Work history parts: New', 'Work history parts: Apply', 'Work history parts: Delete',
          'Completed work order list: Search', 'Completed work order list: View',
          'Completed work order list: Print']);

-- The guarded commands of the report catalogue, its categories and each
-- user's own list.
SELECT tr_register_permission_objects(
    ARRAY['frmReport.cmdSearch', 'frmReport.cmdNew', 'frmReport.cmdApply', 'frmReport.cmdDelete',
          'frmReport.cmdRun', 'frmReport.cmdInfo',
          'frmReportCategory.cmdNew', 'frmReportCategory.cmdApply', 'frmReportCategory.cmdDelete',
          'frmMyReports.tlbReports_new', 'frmMyReports.tlbReports_delete', 'frmMyReports.tlbReports_refresh',
          'frmMyReports.tlbReports_preview'],
    ARRAY['Custom reports: Search', 'Custom reports: New', 'Custom reports: Apply', 'Custom reports: Delete',
          'Custom reports: Run', 'Custom reports: Info',
          'Report categories: New', 'Report categories: Apply', 'Report categories: Delete',
          'My reports: New', 'My reports: Delete', 'My reports: Refresh', 'My reports: Preview']);

-- The guarded commands of the location windows: each checks its own button.
SELECT tr_register_permission_objects(
    ARRAY['frmMajorLocation.cmdSearch', 'frmMajorLocation.cmdNew', 'frmMajorLocation.cmdApply',
          'frmMajorLocation.cmdDelete',
          'frmMinorLoc.cmdSearch', 'frmMinorLoc.cmdNew', 'frmMinorLoc.cmdApply', 'frmMinorLoc.cmdDelete',
          'frmBuilding.cmdSearch', 'frmBuilding.cmdNew', 'frmBuilding.cmdApply', 'frmBuilding.cmdDelete',
          'frmFloor.cmdSearch', 'frmFloor.cmdNew', 'frmFloor.cmdApply', 'frmFloor.cmdDelete'],
    ARRAY['Major locations: Search', 'Major locations: New', 'Major locations: Apply', 'Major locations: Delete',
          'Minor locations: Search', 'Minor locations: New', 'Minor locations: Apply', 'Minor locations: Delete',
          'Buildings: Search', 'Buildings: New', 'Buildings: Apply', 'Buildings: Delete',
          'Floors: Search', 'Floors: New', 'Floors: Apply', 'Floors: Delete']);

-- The room window's commands, and the room type dialog it opens, which has
-- no menu entry of its own.
SELECT tr_register_permission_objects(
    ARRAY['frmRoom.cmdSearch', 'frmRoom.cmdNew', 'frmRoom.cmdApply', 'frmRoom.cmdDelete',
          'frmRoomType', 'frmRoomType.cmdNew', 'frmRoomType.cmdApply', 'frmRoomType.cmdDelete'],
    ARRAY['Rooms: Search', 'Rooms: New', 'Rooms: Apply', 'Rooms: Delete',
          'Room types', 'Room types: New', 'Room types: Apply', 'Room types: Delete']);
