-- The guarded commands of the manufacturer and vendor address books and of
-- the vendor receipt dialog: each checks its own button.
SELECT tr_register_permission_objects(
    ARRAY['frmManufacturer.cmdSearch', 'frmManufacturer.cmdNew', 'frmManufacturer.cmdApply',
          'frmManufacturer.cmdDelete',
          'frmVendors.cmdSearch', 'frmVendors.cmdNew', 'frmVendors.cmdApply', 'frmVendors.cmdDelete',
          'frmPartsReceived.cmdApply'],
    ARRAY['Manufacturers: Search', 'Manufacturers: New', 'Manufacturers: Apply', 'Manufacturers: Delete',
          'Vendors: Search', 'Vendors: New', 'Vendors: Apply', 'Vendors: Delete',
          'Receive parts from a vendor: Apply']);
