-- Demo reference lists for the two hospitals, Saint Brigid General (MAIN) and
-- Northfield Community (NORTH). The code lists are shared by both sites; cost
-- centres and employees belong to one site each. A few entries are inactive
-- so that "Show Active" visibly narrows the lists.

INSERT INTO costcentergroup (costcentergroupid, description, active) VALUES
    ('ADMIN', 'Administration and Finance', 'Y'),
    ('CLIN',  'Clinical Services',          'Y'),
    ('ANC',   'Ancillary and Diagnostic',   'Y'),
    ('SUPP',  'Support Services',           'Y'),
    ('RES',   'Research Programmes',        'N');

INSERT INTO utilitycode (utilitycodeid, description, active) VALUES
    ('HVAC',   'Heating, Ventilation and Air Conditioning', 'Y'),
    ('ELEC',   'Electrical Distribution',                   'Y'),
    ('EMERPWR', 'Emergency Power and Generators',           'Y'),
    ('PLUMB',  'Plumbing and Drainage',                     'Y'),
    ('MEDGAS', 'Medical Gases and Vacuum',                  'Y'),
    ('STEAM',  'Steam and Condensate',                      'Y'),
    ('FIRE',   'Fire and Life Safety',                      'Y'),
    ('VERT',   'Elevators and Lifts',                       'Y'),
    ('PNEU',   'Pneumatic Tube System',                     'N');

INSERT INTO workclass (workclassid, description, active) VALUES
    ('REPAIR',  'Corrective Repair',            'Y'),
    ('PREV',    'Preventive Maintenance',       'Y'),
    ('INSTALL', 'Installation and Set-up',      'Y'),
    ('MODIFY',  'Modification or Upgrade',      'Y'),
    ('SAFETY',  'Safety and Regulatory Check',  'Y'),
    ('CALIB',   'Calibration',                  'Y'),
    ('RELOC',   'Relocation',                   'Y'),
    ('RECALL',  'Manufacturer Recall',          'N');

-- The print server of the demo serves FAC: its printer is the one the set-up
-- makes on a machine without a print system of its own.
INSERT INTO department (departmentid, description, active, printername) VALUES
    ('FAC',    'Facilities Management',   'Y', 'Tandrel-PDF'),
    ('PLANT',  'Plant Operations',        'Y', 'plant_ops_laser'),
    ('BIOMED', 'Biomedical Engineering',  'Y', 'biomed_wo'),
    ('EVS',    'Environmental Services',  'Y', NULL),
    ('SEC',    'Security and Parking',    'N', NULL);

INSERT INTO workgroup (workgroupid, description, active, departmentid) VALUES
    ('HVAC',    'Heating and Air Conditioning Shop', 'Y', 'PLANT'),
    ('ELEC',    'Electrical Shop',                   'Y', 'FAC'),
    ('PLUMB',   'Plumbing Shop',                     'Y', 'FAC'),
    ('CARP',    'Carpentry Shop',                    'Y', 'FAC'),
    ('PAINT',   'Paint Shop',                        'Y', 'FAC'),
    ('BIOMED',  'Biomedical Technicians',            'Y', 'BIOMED'),
    ('GROUNDS', 'Grounds and Snow Removal',          'Y', 'EVS'),
    ('LOCK',    'Locksmith',                         'N', 'FAC');

INSERT INTO priority (priorityid, description, active, showonqrt) VALUES
    ('EMER',  'Emergency - Respond Immediately', 'Y', 1),
    ('URG',   'Urgent - Same Day',               'Y', 1),
    ('ROUT',  'Routine - Within 5 Days',         'Y', 1),
    ('SCHED', 'Scheduled',                       'Y', 0),
    ('PM',    'Preventive Maintenance',          'Y', 0),
    ('DEFER', 'Deferred',                        'N', 0);

INSERT INTO failurecode (failurecodeid, description, active, defaultworkdesc) VALUES
    ('ADJ',  'Adjusted',                         'Y', 'Adjusted to the manufacturer''s settings and tested.'),
    ('CAL',  'Calibrated',                       'Y', 'Calibrated against reference standard; results recorded.'),
    ('CLN',  'Cleaned',                          'Y', 'Cleaned and inspected; returned to service.'),
    ('REP',  'Repaired',                         'Y', 'Repaired and tested; returned to service.'),
    ('REPL', 'Replaced Component',               'Y', 'Replaced defective component and tested.'),
    ('INSP', 'Inspected - No Action Required',   'Y', 'Inspected; no deficiencies found.'),
    ('NPF',  'No Problem Found',                 'Y', 'Could not reproduce the reported fault; operated normally.'),
    ('USR',  'User Error - Operator Instructed', 'Y', 'Operator instructed in correct use.'),
    ('VEND', 'Referred to Vendor',               'Y', 'Referred to vendor for service.'),
    ('UTL',  'Unable To Locate',                 'Y', 'Equipment could not be located at the recorded location.'),
    ('SCRP', 'Scrapped',                         'N', NULL);

INSERT INTO worktype (worktypeid, description, workcode, active, priorityid, utilitycodeid, workclassid,
                      failurecodeid, worequired, allowparts, showsignature, showonqrt, defaultworktime) VALUES
    ('PM',   'Preventive Maintenance', 'PM',   'Y', 'PM',    NULL,   'PREV',    'INSP', 1, 1, 0, 0, 60),
    ('CM',   'Corrective Maintenance', 'CM',   'Y', 'ROUT',  NULL,   'REPAIR',  NULL,   1, 1, 1, 1, 30),
    ('EMER', 'Emergency Call-out',     'CM',   'Y', 'EMER',  NULL,   'REPAIR',  NULL,   1, 1, 1, 1, 60),
    ('INSP', 'Safety Inspection',      'INSP', 'Y', 'SCHED', 'FIRE', 'SAFETY',  'INSP', 1, 0, 1, 0, 15),
    ('WARR', 'Warranty Repair',        'WARR', 'Y', 'ROUT',  NULL,   'REPAIR',  'VEND', 1, 0, 0, 0, 30),
    ('SR',   'Service Request',        'KV',   'Y', 'ROUT',  NULL,   NULL,      NULL,   0, 1, 1, 1, 30),
    ('INST', 'Installation',           'PROJ', 'Y', 'SCHED', 'ELEC', 'INSTALL', NULL,   1, 1, 0, 0, 120),
    ('UTIL', 'Utility Shutdown',       'PROJ', 'N', 'SCHED', 'ELEC', 'MODIFY',  NULL,   1, 0, 0, 0, 240);

-- Categories first; the items find their category by its description, so
-- the ids stay the database's to give.
INSERT INTO problemcategory (description) VALUES
    ('Electrical'), ('Heating and Cooling'), ('Plumbing'), ('Medical Equipment'), ('Doors, Walls and Ceilings');

INSERT INTO problem (problemcategoryid, description)
SELECT c.problemcategoryid, p.description
FROM (VALUES
        ('Electrical', 'No power at outlet'),
        ('Electrical', 'Lights out'),
        ('Electrical', 'Breaker keeps tripping'),
        ('Heating and Cooling', 'Room too hot'),
        ('Heating and Cooling', 'Room too cold'),
        ('Heating and Cooling', 'Noisy air handler'),
        ('Plumbing', 'Leaking faucet'),
        ('Plumbing', 'Blocked drain'),
        ('Plumbing', 'No hot water'),
        ('Medical Equipment', 'Will not power on'),
        ('Medical Equipment', 'Alarm sounding'),
        ('Medical Equipment', 'Error on display'),
        ('Doors, Walls and Ceilings', 'Door will not close'),
        ('Doors, Walls and Ceilings', 'Stained or damaged ceiling tile')
     ) AS p (category, description)
JOIN problemcategory c ON c.description = p.category;

INSERT INTO solutioncategory (description) VALUES
    ('Electrical Repairs'), ('Mechanical Repairs'), ('Plumbing Repairs'), ('Equipment Service'), ('General Building');

INSERT INTO solution (solutioncategoryid, description)
SELECT c.solutioncategoryid, s.description
FROM (VALUES
        ('Electrical Repairs', 'Reset breaker'),
        ('Electrical Repairs', 'Replaced lamp or ballast'),
        ('Electrical Repairs', 'Replaced receptacle'),
        ('Mechanical Repairs', 'Replaced belt'),
        ('Mechanical Repairs', 'Adjusted thermostat set point'),
        ('Mechanical Repairs', 'Replaced air filter'),
        ('Plumbing Repairs', 'Replaced cartridge or washer'),
        ('Plumbing Repairs', 'Cleared drain line'),
        ('Plumbing Repairs', 'Reset water heater'),
        ('Equipment Service', 'Replaced battery'),
        ('Equipment Service', 'Performed calibration'),
        ('Equipment Service', 'Returned to manufacturer'),
        ('General Building', 'Adjusted door closer'),
        ('General Building', 'Replaced ceiling tile')
     ) AS s (category, description)
JOIN solutioncategory c ON c.description = s.category;

-- Anna Kowalski covers the biomedical work of both hospitals: one employee row
-- per site, with Saint Brigid as the default site of her handheld.
INSERT INTO employee (majorlocid, employeeid, lastname, firstname, loginname, workgroupid, rate,
                      palmpilotsn, active, defaultlocation, synclog) VALUES
    ('MAIN',  '1001', 'O''Brien',   'Patrick', 'pobrien',   'HVAC',   41.2500, 'PV10A7731', 'Y', 1,
        'HotSync completed: 14 work requests received, 3 activities sent.'),
    ('MAIN',  '1002', 'Nguyen',     'Linh',    'lnguyen',   'ELEC',   43.0000, 'PV10A7745', 'Y', 1, NULL),
    ('MAIN',  '1003', 'Kowalski',   'Anna',    'akowalski', 'BIOMED', 46.5000, 'PV10B0112', 'Y', 1, NULL),
    ('MAIN',  '1004', 'Murphy',     'Sean',    'smurphy',   'PLUMB',  39.7500, NULL,        'Y', 0, NULL),
    ('MAIN',  '1005', 'Okafor',     'Chidi',   'cokafor',   'CARP',   36.0000, NULL,        'Y', 0, NULL),
    ('MAIN',  '1006', 'Larsen',     'Erik',    'elarsen',   'HVAC',   40.0000, NULL,        'N', 0, NULL),
    ('MAIN',  '1007', 'Delgado',    'Maria',   'mdelgado',  'BIOMED', 44.0000, 'PV10B0127', 'Y', 1, NULL),
    ('NORTH', '1003', 'Kowalski',   'Anna',    'akowalski', 'BIOMED', 46.5000, 'PV10B0112', 'Y', 0, NULL),
    ('NORTH', '2001', 'Fraser',     'Ian',     'ifraser',   'HVAC',   40.5000, 'PV20C3301', 'Y', 1, NULL),
    ('NORTH', '2002', 'Patel',      'Priya',   'ppatel',    'BIOMED', 45.0000, 'PV20C3318', 'Y', 1, NULL),
    ('NORTH', '2003', 'Brennan',    'Kate',    'kbrennan',  'ELEC',   42.2500, NULL,        'Y', 0, NULL),
    ('NORTH', '2004', 'Haugen',     'Tom',     'thaugen',   'PLUMB',  38.5000, NULL,        'Y', 0, NULL),
    ('NORTH', '2005', 'Moreau',     'Luc',     'lmoreau',   'GROUNDS', 31.0000, NULL,       'Y', 0, NULL);

-- The two hospitals use the same chart of accounts, so some codes exist at
-- both sites with different descriptions and contacts.
INSERT INTO costcenter (majorlocid, costcenterid, costcentergroupid, description, contact1, email1,
                        contact2, email2, entity, active, assignto) VALUES
    ('MAIN',  '4010', 'CLIN',  'Emergency Department',   'Dr. Helen Byrne', 'h.byrne@stbrigid.example.org',
        'Mark Devlin', 'm.devlin@stbrigid.example.org', 'SBGH', 'Y', '1003'),
    ('MAIN',  '4020', 'CLIN',  'Intensive Care Unit',    'Joan McCarthy',   'j.mccarthy@stbrigid.example.org',
        NULL, NULL, 'SBGH', 'Y', '1007'),
    ('MAIN',  '4100', 'CLIN',  'Surgical Services',      'Dr. Aidan Walsh', 'a.walsh@stbrigid.example.org',
        'Fiona Kerr', 'f.kerr@stbrigid.example.org', 'SBGH', 'Y', '1003'),
    ('MAIN',  '5010', 'ANC',   'Radiology',              'Paul Grant',      'p.grant@stbrigid.example.org',
        NULL, NULL, 'SBGH', 'Y', NULL),
    ('MAIN',  '5020', 'ANC',   'Clinical Laboratory',    'Rita Osei',       'r.osei@stbrigid.example.org',
        NULL, NULL, 'SBGH', 'Y', NULL),
    ('MAIN',  '6010', 'SUPP',  'Food and Nutrition',     'Gary Lyons',      'g.lyons@stbrigid.example.org',
        NULL, NULL, 'SBGH', 'Y', '1005'),
    ('MAIN',  '7010', 'SUPP',  'Plant Operations',       'Dermot Hayes',    'd.hayes@stbrigid.example.org',
        NULL, NULL, 'SBGH', 'Y', '1001'),
    ('MAIN',  '8010', 'ADMIN', 'Administration',         'Susan Quinn',     's.quinn@stbrigid.example.org',
        NULL, NULL, 'SBGH', 'Y', NULL),
    ('MAIN',  '9050', 'RES',   'Sleep Study Programme',  NULL, NULL, NULL, NULL, 'SBGH', 'N', NULL),
    ('NORTH', '4010', 'CLIN',  'Emergency Room',         'Dr. Owen Pike',   'o.pike@northfield.example.org',
        NULL, NULL, 'NCH', 'Y', '2002'),
    ('NORTH', '4300', 'CLIN',  'Medical/Surgical Unit',  'Carol Bell',      'c.bell@northfield.example.org',
        NULL, NULL, 'NCH', 'Y', '1003'),
    ('NORTH', '5010', 'ANC',   'Diagnostic Imaging',     'Neil Ross',       'n.ross@northfield.example.org',
        NULL, NULL, 'NCH', 'Y', NULL),
    ('NORTH', '7010', 'SUPP',  'Facilities',             'Brian Tate',      'b.tate@northfield.example.org',
        NULL, NULL, 'NCH', 'Y', '2001'),
    ('NORTH', '8010', 'ADMIN', 'Business Office',        'Janet Cole',      'j.cole@northfield.example.org',
        NULL, NULL, 'NCH', 'Y', NULL);

-- The rooms of both hospitals are charged to the cost centres that use them.
UPDATE room r SET costcenterid = v.costcenterid
  FROM (VALUES
        ('MAIN', 'TWR', 'B1', 'B05', '7010'),
        ('MAIN', 'TWR', 'B1', 'B10', '4100'),
        ('MAIN', 'TWR', '01', '101', '4010'),
        ('MAIN', 'TWR', '01', '102', '4010'),
        ('MAIN', 'TWR', '01', '110', '5010'),
        ('MAIN', 'TWR', '01', '115', '5010'),
        ('MAIN', 'TWR', '02', '201', '4100'),
        ('MAIN', 'TWR', '02', '202', '4100'),
        ('MAIN', 'TWR', '02', '220', '4020'),
        ('MAIN', 'TWR', '02', '221', '4020'),
        ('MAIN', 'MOB', '02', '210', '5020'),
        ('MAIN', 'PLANT', '01', '001', '7010'),
        ('MAIN', 'PLANT', '01', '002', '7010'),
        ('NORTH', 'HOSP', '01', '101', '4010'),
        ('NORTH', 'HOSP', '01', '105', '5010'),
        ('NORTH', 'HOSP', '02', '201', '4300'),
        ('NORTH', 'HOSP', '02', '202', '4300'),
        ('NORTH', 'HOSP', '02', '210', '4300'),
        ('NORTH', 'BOIL', '01', '1', '7010')
       ) AS v (majorlocid, buildingid, floorid, roomid, costcenterid)
 WHERE r.majorlocid = v.majorlocid AND r.buildingid = v.buildingid
   AND r.floorid = v.floorid AND r.roomid = v.roomid;

-- Written by the set-up, as the location data is.
DO $$
DECLARE
    t text;
BEGIN
    FOREACH t IN ARRAY ARRAY['costcentergroup', 'utilitycode', 'workclass', 'department', 'workgroup',
                             'priority', 'failurecode', 'worktype', 'problemcategory', 'problem',
                             'solutioncategory', 'solution', 'employee', 'costcenter'] LOOP
        EXECUTE format('UPDATE %I SET lastupdateuser = %L', t, 'setup');
    END LOOP;
END
$$;
