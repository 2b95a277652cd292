INSERT INTO setting (settingtype, settingdesc, settingvalue, lastupdateuser) VALUES
    ('System', 'MaxRowCount', '100', 'setup'),
    ('System', 'PMPrintInterval', '5', 'setup'),
    ('System', 'PM Lock Day', '0', 'setup'),
    ('Option', 'RiskRating', '1', 'setup'),
    ('Option', 'BuildingDisplay', '1', 'setup'),
    ('Option', 'Terminal Server', '0', 'setup'),
    ('Option', 'Hide WorkClass Code', '0', 'setup'),
    ('Option', 'Hide Utility Code', '0', 'setup'),
    ('Option', 'Hide Priority Code', '0', 'setup'),
    ('Option', 'Hide Work Group', '0', 'setup'),
    ('Option', 'Hide Cost Center Group', '0', 'setup'),
    ('Option', 'Hide Action Code', '0', 'setup'),
    -- The location whose work orders show their completion date; empty: none.
    ('Option', 'Completion Fields Location', '', 'setup'),
    ('TR', 'TRUpdateAction', '1', 'setup'),
    ('TR', 'Capital Projects Link', '0', 'setup'),
    ('Reports', 'Equipment PM''s Due', 'pmsdue.rpt', 'setup'),
    ('Equipment Screen', 'Create Work Order After Add', '2', 'setup'),
    ('Equipment Screen', 'Work Type For New Equipment WO', 'INSP', 'setup'),
    ('Equipment Screen', 'Show PM History', '1', 'setup'),
    ('PROCESS WORK ORDER FORM', 'Use Default TimeOnSite', '1', 'setup'),
    ('PROCESS WORK ORDER FORM', 'Default TimeOnSite', '11:59:00 PM', 'setup'),
    ('QRTWeb', 'Work Order Summary', '1', 'setup'),
    ('QRTWeb', 'Open Work Orders By Cost Center', '1', 'setup'),
    ('QRTWeb', 'Open PM''s By Cost Center', '0', 'setup'),
    -- The creator of the technicians' handheld application: its desktop table
    -- files are named after it.
    ('HotSync', 'CreatorString', 'QKM2', 'setup');

-- The service-request form's fields at both hospitals. The requestor's name and
-- the problem are always asked for.
INSERT INTO qrtsetting (majorlocid, fieldname, visible, required, userlabel, editable, generallabel, lastupdateuser)
SELECT m.majorlocid, f.fieldname, f.visible, f.required, f.label, f.editable, f.label, 'setup'
  FROM (VALUES ('MAIN'), ('NORTH')) AS m (majorlocid)
 CROSS JOIN (VALUES
    ('REQUESTORNAME', 1, 1, 'Your Name', 0),
    ('REQPHONE', 1, 1, 'Phone / Extension', 1),
    ('MINORLOCID', 1, 0, 'Department / Area', 1),
    ('COSTCENTERID', 1, 0, 'Cost Center', 1),
    ('LOCATION', 1, 0, 'Room or Location', 1),
    ('EQUIPMENTID', 1, 0, 'Equipment Tag', 1),
    ('ASSIGNTO', 0, 0, 'Send To', 1),
    ('DESCRIPTION', 1, 1, 'Problem', 0)) AS f (fieldname, visible, required, label, editable);
