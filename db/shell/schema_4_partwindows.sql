-- The guarded commands of the part order, shipment and receipt screens: each
-- checks the button it came from, on the toolbar it sits on.
SELECT tr_register_permission_objects(
    ARRAY['frmPartOrderList.tlbListGeneral_delete', 'frmPartOrderList.tlbDetails_delete',
          'frmPartOrderList.tlbDetails_save', 'frmPartOrderList.tlbListGeneral_print',
          'frmPartShipList.tlbDetails_save', 'frmPartReceiveList.tlbDetails_save'],
    ARRAY['Part orders: Delete (list)', 'Part orders: Delete (details)', 'Part orders: Save',
          'Part orders: Print purchase orders', 'Parts shipped: Save', 'Receive parts: Save']);
