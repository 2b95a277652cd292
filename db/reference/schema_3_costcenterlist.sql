-- The columns users may choose for the cost centre list. The list's source
-- names the cost centre cc, its group g and its assigned employee emp.
INSERT INTO listcolumn (listname, columnname, caption, sqlexpr, seq, sortable) VALUES
    ('CostCenter', 'costcenterid',        'Cost Center',       'cc.costcenterid::text',                                   1, 1),
    ('CostCenter', 'description',         'Description',       'cc.description',                                          2, 1),
    ('CostCenter', 'costcentergroupid',   'Group',             'cc.costcentergroupid::text',                              3, 1),
    ('CostCenter', 'costcentergroupdesc', 'Group Description', 'g.description',                                           4, 1),
    ('CostCenter', 'active',              'Active',            'cc.active::text',                                         5, 1),
    ('CostCenter', 'entity',              'Entity',            'cc.entity',                                               6, 1),
    ('CostCenter', 'contact1',            'Contact 1',         'cc.contact1',                                             7, 1),
    ('CostCenter', 'email1',              'E-mail 1',          'cc.email1',                                               8, 1),
    ('CostCenter', 'contact2',            'Contact 2',         'cc.contact2',                                             9, 1),
    ('CostCenter', 'email2',              'E-mail 2',          'cc.email2',                                              10, 1),
    ('CostCenter', 'assignto',            'Assign To',         'cc.assignto::text',                                      11, 1),
    ('CostCenter', 'assigntoname',        'Assigned To Name',  'nullif(concat_ws('', '', emp.lastname, emp.firstname), '''')', 12, 1),
    ('CostCenter', 'lastupdatedate',      'Last Update',       'tr_token(cc.lastupdatedate)',                            13, 1),
    ('CostCenter', 'lastupdateuser',      'Last Update User',  'cc.lastupdateuser::text',                                14, 1);
