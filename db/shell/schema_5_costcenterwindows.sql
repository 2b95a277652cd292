-- The guarded commands of the cost centre screen: each checks the button it
-- came from (a toolbar's button, or the Change ID button).
SELECT tr_register_permission_objects(
    ARRAY['frmCostCenterList.tlbListGeneral_new', 'frmCostCenterList.tlbListGeneral_delete',
          'frmCostCenterList.tlbDetails_new', 'frmCostCenterList.tlbDetails_save',
          'frmCostCenterList.tlbDetails_delete', 'frmCostCenterList.cmdChangeCode',
          'frmCostCenterList.tlbReports_delete'],
    ARRAY['Cost centers: New (list)', 'Cost centers: Delete (list)',
          'Cost centers: New', 'Cost centers: Save',
          'Cost centers: Delete', 'Cost centers: Change ID',
          'Cost centers: Delete report link']);
