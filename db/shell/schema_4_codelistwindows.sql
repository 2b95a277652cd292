-- The guarded commands of the code list windows (cost centre groups, utility
-- codes, work classes, departments, work groups, priorities, action codes):
-- each checks its own button.
SELECT tr_register_permission_objects(
    ARRAY['frmCostCenterGroup.cmdSearch', 'frmCostCenterGroup.cmdNew', 'frmCostCenterGroup.cmdApply',
          'frmCostCenterGroup.cmdDelete',
          'frmUtilCode.cmdSearch', 'frmUtilCode.cmdNew', 'frmUtilCode.cmdApply', 'frmUtilCode.cmdDelete',
          'frmWorkClass.cmdSearch', 'frmWorkClass.cmdNew', 'frmWorkClass.cmdApply', 'frmWorkClass.cmdDelete',
          'frmDepartment.cmdSearch', 'frmDepartment.cmdNew', 'frmDepartment.cmdApply', 'frmDepartment.cmdDelete',
          'frmWorkGroup.cmdSearch', 'frmWorkGroup.cmdNew', 'frmWorkGroup.cmdApply', 'frmWorkGroup.cmdDelete',
          'frmPriority.cmdSearch', 'frmPriority.cmdNew', 'frmPriority.cmdApply', 'frmPriority.cmdDelete',
          'frmFailCode.cmdSearch', 'frmFailCode.cmdNew', 'frmFailCode.cmdApply', 'frmFailCode.cmdDelete'],
    ARRAY['Cost center groups: Search', 'Cost center groups: New', 'Cost center groups: Apply',
          'Cost center groups: Delete',
          'Utility codes: Search', 'Utility codes: New', 'Utility codes: Apply', 'Utility codes: Delete',
          'Work classes: Search', 'Work classes: New', 'Work classes: Apply', 'Work classes: Delete',
          'Departments: Search', 'Departments: New', 'Departments: Apply', 'Departments: Delete',
          'Work groups: Search', 'Work groups: New', 'Work groups: Apply', 'Work groups: Delete',
          'Priorities: Search', 'Priorities: New', 'Priorities: Apply', 'Priorities: Delete',
          'Action codes: Search', 'Action codes: New', 'Action codes: Apply', 'Action codes: Delete']);
