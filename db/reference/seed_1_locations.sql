-- Demo locations: two hospitals and the parts depot that supplies them.
-- Rooms get their cost centres from the reference-list seed, which loads after
-- this one.

INSERT INTO majorloc (majorlocid, description, active, lastupdateuser, timezone, shareparts, allowpartorders) VALUES
    ('MAIN', 'Saint Brigid General Hospital', 'Y', 'setup', -5, 1, 0),
    ('NORTH', 'Northfield Community Hospital', 'Y', 'setup', -5, 0, 0),
    ('KVPARTS', 'Central Parts Depot', 'Y', 'setup', -5, 1, 1);

INSERT INTO minorloc (majorlocid, minorlocid, description, active, lastupdateuser, showonqrt) VALUES
    ('MAIN', 'ER', 'Emergency Department', 'Y', 'setup', 1),
    ('MAIN', 'ICU', 'Intensive Care Unit', 'Y', 'setup', 1),
    ('MAIN', 'MED3W', '3 West Medical Ward', 'Y', 'setup', 1),
    ('MAIN', 'SURG', 'Surgical Services', 'Y', 'setup', 1),
    ('MAIN', 'RAD', 'Radiology', 'Y', 'setup', 1),
    ('MAIN', 'LAB', 'Clinical Laboratory', 'Y', 'setup', 1),
    ('MAIN', 'PHARM', 'Pharmacy', 'Y', 'setup', 0),
    ('MAIN', 'OUTPT', 'Outpatient Services', 'Y', 'setup', 1),
    ('MAIN', 'FAC', 'Facilities and Plant Operations', 'Y', 'setup', 0),
    ('MAIN', 'OLDCLIN', 'Riverside Clinic (closed)', 'N', 'setup', 0),
    ('NORTH', 'ER', 'Emergency Department', 'Y', 'setup', 1),
    ('NORTH', 'MEDSURG', 'Medical/Surgical Ward', 'Y', 'setup', 1),
    ('NORTH', 'LAB', 'Laboratory', 'Y', 'setup', 1),
    ('NORTH', 'IMG', 'Diagnostic Imaging', 'Y', 'setup', 1),
    ('NORTH', 'OUTPT', 'Family Medicine Clinic', 'Y', 'setup', 1),
    ('NORTH', 'MAINT', 'Maintenance', 'Y', 'setup', 0),
    ('KVPARTS', 'STORES', 'Parts Stores', 'Y', 'setup', 0),
    ('KVPARTS', 'RECV', 'Receiving and Shipping', 'Y', 'setup', 0);

INSERT INTO building (majorlocid, buildingid, description, minorlocid, active, lastupdateuser) VALUES
    ('MAIN', 'TWR', 'Brigid Tower', 'SURG', 'Y', 'setup'),
    ('MAIN', 'MOB', 'Medical Office Building', 'OUTPT', 'Y', 'setup'),
    ('MAIN', 'PLANT', 'Central Plant', 'FAC', 'Y', 'setup'),
    ('MAIN', 'ANNEX', 'Riverside Annex', NULL, 'N', 'setup'),
    ('NORTH', 'HOSP', 'Northfield Hospital', 'MEDSURG', 'Y', 'setup'),
    ('NORTH', 'CLIN', 'Family Medicine Clinic', 'OUTPT', 'Y', 'setup'),
    ('NORTH', 'BOIL', 'Boiler House', 'MAINT', 'Y', 'setup'),
    ('KVPARTS', 'WH1', 'Depot Warehouse', 'STORES', 'Y', 'setup');

INSERT INTO floor (majorlocid, buildingid, floorid, description, active, lastupdateuser) VALUES
    ('MAIN', 'TWR', 'B1', 'Basement', 'Y', 'setup'),
    ('MAIN', 'TWR', '01', 'First Floor', 'Y', 'setup'),
    ('MAIN', 'TWR', '02', 'Second Floor', 'Y', 'setup'),
    ('MAIN', 'TWR', '03', 'Third Floor', 'Y', 'setup'),
    ('MAIN', 'MOB', '01', 'Ground Floor', 'Y', 'setup'),
    ('MAIN', 'MOB', '02', 'Second Floor', 'Y', 'setup'),
    ('MAIN', 'PLANT', '01', 'Plant Floor', 'Y', 'setup'),
    ('MAIN', 'ANNEX', '01', 'Ground Floor', 'N', 'setup'),
    ('NORTH', 'HOSP', '01', 'First Floor', 'Y', 'setup'),
    ('NORTH', 'HOSP', '02', 'Second Floor', 'Y', 'setup'),
    ('NORTH', 'CLIN', '01', 'Ground Floor', 'Y', 'setup'),
    ('NORTH', 'BOIL', '01', 'Ground Floor', 'Y', 'setup'),
    ('KVPARTS', 'WH1', '01', 'Warehouse Floor', 'Y', 'setup');

INSERT INTO roomtype (description, lastupdateuser) VALUES
    ('Patient Room', 'setup'),
    ('Operating Room', 'setup'),
    ('Emergency Bay', 'setup'),
    ('Imaging Suite', 'setup'),
    ('Laboratory', 'setup'),
    ('Exam Room', 'setup'),
    ('Mechanical / Utility', 'setup'),
    ('Office', 'setup'),
    ('Storage', 'setup'),
    ('Sterile Processing', 'setup');

INSERT INTO room (majorlocid, buildingid, floorid, roomid, description, sqft, active, lastupdateuser, roomtypeid)
SELECT v.majorlocid, v.buildingid, v.floorid, v.roomid, v.description, v.sqft, v.active, 'setup', t.roomtypeid
  FROM (VALUES
        ('MAIN', 'TWR', 'B1', 'B05', 'Mechanical Room', 1250.0, 'Y', 'Mechanical / Utility'),
        ('MAIN', 'TWR', 'B1', 'B10', 'Central Sterile Supply', 2100.0, 'Y', 'Sterile Processing'),
        ('MAIN', 'TWR', '01', '101', 'Trauma Bay 1', 420.0, 'Y', 'Emergency Bay'),
        ('MAIN', 'TWR', '01', '102', 'Trauma Bay 2', 420.0, 'Y', 'Emergency Bay'),
        ('MAIN', 'TWR', '01', '110', 'CT Scanner Suite', 650.5, 'Y', 'Imaging Suite'),
        ('MAIN', 'TWR', '01', '115', 'MRI Suite', 780.0, 'Y', 'Imaging Suite'),
        ('MAIN', 'TWR', '02', '201', 'Operating Room 1', 600.0, 'Y', 'Operating Room'),
        ('MAIN', 'TWR', '02', '202', 'Operating Room 2', 600.0, 'Y', 'Operating Room'),
        ('MAIN', 'TWR', '02', '220', 'ICU Bed 1', 310.0, 'Y', 'Patient Room'),
        ('MAIN', 'TWR', '02', '221', 'ICU Bed 2', 310.0, 'Y', 'Patient Room'),
        ('MAIN', 'TWR', '03', '301', 'Patient Room 301', 240.0, 'Y', 'Patient Room'),
        ('MAIN', 'TWR', '03', '302', 'Patient Room 302', 240.0, 'Y', 'Patient Room'),
        ('MAIN', 'TWR', '03', '340', 'Nurse Station 3 West', 180.0, 'Y', 'Office'),
        ('MAIN', 'MOB', '01', '110', 'Outpatient Blood Draw', 200.0, 'Y', 'Laboratory'),
        ('MAIN', 'MOB', '01', '120', 'Outpatient Pharmacy', 560.0, 'Y', 'Storage'),
        ('MAIN', 'MOB', '02', '210', 'Clinical Laboratory', 1400.0, 'Y', 'Laboratory'),
        ('MAIN', 'MOB', '02', '215', 'Exam Room 215', 150.0, 'Y', 'Exam Room'),
        ('MAIN', 'PLANT', '01', '001', 'Boiler Room', 1800.0, 'Y', 'Mechanical / Utility'),
        ('MAIN', 'PLANT', '01', '002', 'Chiller Room', 1600.0, 'Y', 'Mechanical / Utility'),
        ('MAIN', 'ANNEX', '01', '100', 'Former Clinic Storage', 900.0, 'N', 'Storage'),
        ('NORTH', 'HOSP', '01', '101', 'Emergency Room', 520.0, 'Y', 'Emergency Bay'),
        ('NORTH', 'HOSP', '01', '105', 'X-Ray Room', 380.0, 'Y', 'Imaging Suite'),
        ('NORTH', 'HOSP', '01', '110', 'Laboratory', 640.0, 'Y', 'Laboratory'),
        ('NORTH', 'HOSP', '02', '201', 'Patient Room 201', 230.0, 'Y', 'Patient Room'),
        ('NORTH', 'HOSP', '02', '202', 'Patient Room 202', 230.0, 'Y', 'Patient Room'),
        ('NORTH', 'HOSP', '02', '210', 'Procedure Room', 350.0, 'Y', 'Operating Room'),
        ('NORTH', 'CLIN', '01', '10', 'Exam Room 1', 140.0, 'Y', 'Exam Room'),
        ('NORTH', 'CLIN', '01', '11', 'Exam Room 2', 140.0, 'Y', 'Exam Room'),
        ('NORTH', 'BOIL', '01', '1', 'Boiler Room', 1100.0, 'Y', 'Mechanical / Utility'),
        ('KVPARTS', 'WH1', '01', 'A', 'Aisle A Racking', 3200.0, 'Y', 'Storage'),
        ('KVPARTS', 'WH1', '01', 'RCV', 'Receiving Bay', 900.0, 'Y', 'Storage')
       ) AS v (majorlocid, buildingid, floorid, roomid, description, sqft, active, roomtype)
  JOIN roomtype t ON t.description = v.roomtype;
