-- The guarded commands of the PM instruction and PMs-due windows: each
-- checks its own button.
SELECT tr_register_permission_objects(
    ARRAY['frmPMInstruction.cmdNew', 'frmPMInstruction.cmdApply', 'frmPMInstruction.cmdDelete',
          'frmPMInstruction.cmdSearch', 'frmPMInstruction.cmdUpdateSched', 'frmPMInstruction.cmdEquipment',
          'frmPMInstruction.cmdChangeInstructionNo',
          'frmPM.cmdSearch', 'frmPM.cmdGenerate', 'frmPM.cmdPrint', 'frmPM.cmdView', 'frmPM.cmdUpdatePastDue'],
    ARRAY['PM instructions: New', 'PM instructions: Apply', 'PM instructions: Delete',
          'PM instructions: Search', 'PM instructions: Update Sched.', 'PM instructions: Equipment',
          'PM instructions: Change ID',
          'PM schedules: Search', 'PM schedules: Generate', 'PM schedules: Past Due Report', 'PM schedules: View',
          'PM schedules: Update Sched.']);
