-- The guarded commands of the code list windows (cost centre groups, utility
-- codes, work classes, departments, work groups, priorities, action codes,
-- problems and solutions, the employees' Change ID): each checks its own
-- button, a double click on a list its Update button.
SELECT tr_register_permission_objects(
    ARRAY['frmCostCenterGroup.cmdSearch', 'frmCostCenterGroup.cmdNew', 'frmCostCenterGroup.cmdApply',
          'frmCostCenterGroup.cmdDelete',
          'frmUtilCode.cmdSearch', 'frmUtilCode.cmdNew', 'frmUtilCode.cmdApply', 'frmUtilCode.cmdDelete',
          'frmWorkClass.cmdSearch', 'frmWorkClass.cmdNew', 'frmWorkClass.cmdApply', 'frmWorkClass.cmdDelete',
          'frmDepartment.cmdSearch', 'frmDepartment.cmdNew', 'frmDepartment.cmdApply', 'frmDepartment.cmdDelete',
          'frmWorkGroup.cmdSearch', 'frmWorkGroup.cmdNew', 'frmWorkGroup.cmdApply', 'frmWorkGroup.cmdDelete',
          'frmPriority.cmdSearch', 'frmPriority.cmdNew', 'frmPriority.cmdApply', 'frmPriority.cmdDelete',
          'frmFailCode.cmdSearch', 'frmFailCode.cmdNew', 'frmFailCode.cmdApply', 'frmFailCode.cmdDelete',
          'frmProblem.cmdNewProblemCategory', 'frmProblem.cmdUpdateProblemCategory',
          'frmProblem.cmdDeleteProblemCategory', 'frmProblem.cmdNewProblem', 'frmProblem.cmdUpdateProblem',
          'frmProblem.cmdDeleteProblem',
          'frmSolution.cmdNewSolutionCategory', 'frmSolution.cmdUpdateSolutionCategory',
          'frmSolution.cmdDeleteSolutionCategory', 'frmSolution.cmdNewSolution', 'frmSolution.cmdUpdateSolution',
          'frmSolution.cmdDeleteSolution', 'frmEmployee.cmdChangeEmployee'],
    ARRAY['Cost center groups: Search', 'Cost center groups: New', 'Cost center groups: Apply',
          'Cost center groups: Delete',
          'Utility codes: Search', 'Utility codes: New', 'Utility codes: Apply', 'Utility codes: Delete',
          'Work classes: Search', 'Work classes: New', 'Work classes: Apply', 'Work classes: Delete',
          'Departments: Search', 'Departments: New', 'Departments: Apply', 'Departments: Delete',
          'Work groups: Search', 'Work groups: New', 'Work groups: Apply', 'Work groups: Delete',
          'Priorities: Search', 'Priorities: New', 'Priorities: Apply', 'Priorities: Delete',
          'Action codes: Search', 'Action codes: New', 'Action codes: Apply', 'Action codes: Delete',
          'Problems: New category', 'Problems: Update category', 'Problems: Delete category',
          'Problems: New problem', 'Problems: Update problem', 'Problems: Delete problem',
          'Solutions: New category', 'Solutions: Update category', 'Solutions: Delete category',
          'Solutions: New solution', 'Solutions: Update solution', 'Solutions: Delete solution', 'Employees: Change ID']);

-- Work types and employees: their four commands each, the employees' time
-- sheet (which the window asks for before it opens it).
SELECT tr_register_permission_objects(
    ARRAY['frmWorkType.cmdSearch', 'frmWorkType.cmdNew', 'frmWorkType.cmdApply', 'frmWorkType.cmdDelete',
          'frmEmployee.cmdSearch', 'frmEmployee.cmdNew', 'frmEmployee.cmdApply', 'frmEmployee.cmdDelete',
          'frmTimeSheet'],
    ARRAY['Work types: Search', 'Work types: New', 'Work types: Apply', 'Work types: Delete',
          'Employees: Search', 'Employees: New', 'Employees: Apply', 'Employees: Delete',
          'Time sheet']);
