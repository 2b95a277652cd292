-- Demo parts inventory: the two address books, the stock room of each
-- hospital, the central depot's bulk stock, the vendors each site buys from
-- and the latest vendor receipts.

INSERT INTO manufacturer (manufacturerno, name, addr1, addr2, city, state, zipcode, phone1, phone2, fax1, fax2,
                          lastname1, firstname1, lastname2, firstname2, comments, active, lastupdateuser) VALUES
    ('101', 'Aerofil Filtration Inc.', '2200 Commerce Pkwy', NULL, 'Columbus', 'OH', '43219',
     '614-555-0142', NULL, '614-555-0143', NULL, 'Reyes', 'Dana', NULL, NULL,
     'Pleated, HEPA and bag filters for air handlers.', 'Y', 'dbo'),
    ('102', 'Drivetec Power Transmission', '48 Foundry Road', 'Building C', 'Rockford', 'IL', '61109',
     '815-555-0177', '815-555-0178', '815-555-0179', NULL, 'Kowalski', 'Marek', 'Huang', 'Lily',
     'Belts, sheaves and bearings.', 'Y', 'dbo'),
    ('103', 'Voltline Electrical Products', '905 Gateway Blvd', NULL, 'Charlotte', 'NC', '28208',
     '704-555-0110', NULL, '704-555-0111', NULL, 'Patel', 'Anika', NULL, NULL,
     NULL, 'Y', 'dbo'),
    ('104', 'Northstar Battery Co.', '17 Industrial Drive', NULL, 'Duluth', 'MN', '55811',
     '218-555-0166', NULL, NULL, NULL, 'Lindqvist', 'Erik', NULL, NULL,
     'Sealed lead-acid and lithium packs; ask for the medical price list.', 'Y', 'dbo'),
    ('105', 'Medflow Infusion Systems', '3100 Research Way', 'Suite 400', 'Irvine', 'CA', '92618',
     '949-555-0190', '800-555-0191', '949-555-0192', NULL, 'Okafor', 'Grace', 'Bennett', 'Sam',
     'Infusion and enteral pumps; service line is the 800 number.', 'Y', 'dbo'),
    ('106', 'Hydrapure Water Technologies', '66 Lakeshore Ave', NULL, 'Milwaukee', 'WI', '53202',
     '414-555-0133', NULL, NULL, NULL, 'Novak', 'Petra', NULL, NULL,
     NULL, 'Y', 'dbo'),
    ('107', 'Brightway Lighting', '12 Harbor Street', NULL, 'Providence', 'RI', '02903',
     '401-555-0158', NULL, NULL, NULL, 'Doyle', 'Kevin', NULL, NULL,
     'Fluorescent lines discontinued; LED replacements only.', 'N', 'dbo');

SELECT setval('manufacturer_no_seq', 107);

INSERT INTO vendor (vendorno, name, addr1, addr2, city, state, zipcode, phone1, phone2, fax1, fax2,
                    lastname1, firstname1, lastname2, firstname2, comments, active, lastupdateuser) VALUES
    ('301', 'Tri-County Medical Supply', '740 Route 9', NULL, 'Albany', 'NY', '12205',
     '518-555-0120', '518-555-0121', '518-555-0122', NULL, 'Murphy', 'Colleen', 'Ortiz', 'Luis',
     'Net 30. Standing order for pump sets every month.', 'Y', 'dbo'),
    ('302', 'Great Lakes Industrial Supply', '1550 Dock Street', NULL, 'Cleveland', 'OH', '44114',
     '216-555-0181', NULL, '216-555-0182', NULL, 'Schmidt', 'Karl', NULL, NULL,
     'Filters, belts and bearings; next-day delivery before 2 pm.', 'Y', 'dbo'),
    ('303', 'Harbor Electric Wholesale', '88 Wharf Road', NULL, 'Baltimore', 'MD', '21230',
     '410-555-0147', NULL, '410-555-0148', NULL, 'Jackson', 'Tamika', NULL, NULL,
     NULL, 'Y', 'dbo'),
    ('304', 'BioServ Parts Direct', '2 Innovation Circle', 'Unit 12', 'Nashville', 'TN', '37203',
     '615-555-0164', '615-555-0165', NULL, NULL, 'Nguyen', 'Thanh', 'Walsh', 'Fiona',
     'Biomedical replacement parts and sensors.', 'Y', 'dbo'),
    ('305', 'Summit HVAC Distributors', '430 Ridge Road', NULL, 'Erie', 'PA', '16509',
     '814-555-0139', NULL, '814-555-0140', NULL, 'Romano', 'Vincent', NULL, NULL,
     NULL, 'Y', 'dbo'),
    ('306', 'Pioneer Surgical Supply', '9 Mill Lane', NULL, 'Hartford', 'CT', '06103',
     '860-555-0102', NULL, NULL, NULL, 'Fischer', 'Anna', NULL, NULL,
     'Account closed; use Tri-County instead.', 'N', 'dbo');

SELECT setval('vendor_no_seq', 306);

INSERT INTO parts (majorlocid, partno, description, qtyonhand, location1, location2, location3, avgcost, cost,
                   reorderqty, keyword, manufacturerno, altpartno1, altpartno2, active, vendorno, disposable,
                   lastupdateuser) VALUES
    -- Saint Brigid: the engineering stock room (ENG) and the biomed shop (BIO).
    ('MAIN', 'FLT-2420-M8', 'Pleated air filter 24x20x2 MERV 8', 48, 'ENG-A1', NULL, NULL, 6.8500, 7.2000,
     24, 'filter hvac ahu', '101', 'AF-24202', NULL, 'Y', '302', 1, 'dbo'),
    ('MAIN', 'FLT-2424-M13', 'Pleated air filter 24x24x4 MERV 13', 20, 'ENG-A1', 'ENG-A2', NULL, 18.4000, 19.7500,
     12, 'filter hvac surgery', '101', 'AF-24244-13', NULL, 'Y', '305', 1, 'dbo'),
    ('MAIN', 'FLT-HEPA-1224', 'HEPA filter 12x24x11.5 99.97%', 4, 'ENG-A3', NULL, NULL, 212.5000, 225.0000,
     2, 'filter hepa isolation', '101', NULL, NULL, 'Y', '305', 1, 'dbo'),
    ('MAIN', 'BLT-A42', 'V-belt A42', 6, 'ENG-B1', NULL, NULL, 9.1000, 9.6000,
     4, 'belt fan', '102', '4L440', NULL, 'Y', '302', 0, 'dbo'),
    ('MAIN', 'BLT-B55', 'V-belt B55', 4, 'ENG-B1', NULL, NULL, 14.2500, 14.9000,
     2, 'belt fan ahu', '102', '5L580', NULL, 'Y', '302', 0, 'dbo'),
    ('MAIN', 'BRG-6203', 'Ball bearing 6203-2RS', 10, 'ENG-B4', NULL, NULL, 4.3000, 4.5000,
     6, 'bearing motor', '102', NULL, NULL, 'Y', '302', 0, 'dbo'),
    ('MAIN', 'FUS-ATM5', 'Fuse ATM 5A blade', 50, 'ENG-C2', 'BIO-D1', NULL, 0.3500, 0.4000,
     20, 'fuse', '103', NULL, NULL, 'Y', '303', 1, 'dbo'),
    ('MAIN', 'FUS-T315', 'Fuse 5x20mm T3.15A 250V slow-blow', 35, 'BIO-D1', NULL, NULL, 0.6200, 0.6500,
     20, 'fuse monitor', '103', 'T3.15AL250V', NULL, 'Y', '303', 1, 'dbo'),
    ('MAIN', 'BAT-12V7', 'Battery SLA 12V 7Ah', 8, 'BIO-E1', NULL, NULL, 21.9000, 23.5000,
     4, 'battery ups bed', '104', 'NB-1270', NULL, 'Y', '304', 0, 'dbo'),
    ('MAIN', 'BAT-LI-DEFIB', 'Defibrillator battery pack, lithium', 3, 'BIO-E2', NULL, NULL, 289.0000, 305.0000,
     2, 'battery defibrillator', '104', NULL, NULL, 'Y', '304', 0, 'dbo'),
    ('MAIN', 'BAT-AA', 'Battery alkaline AA', 120, 'BIO-E3', 'ENG-C4', NULL, 0.4100, 0.4500,
     48, 'battery', '104', NULL, NULL, 'Y', '301', 1, 'dbo'),
    ('MAIN', 'TUB-IVP-200', 'Infusion pump tubing set, 200 series', 60, 'BIO-F1', NULL, NULL, 7.7500, 8.1000,
     30, 'tubing iv pump', '105', 'MF-200-15', NULL, 'Y', '301', 1, 'dbo'),
    ('MAIN', 'TUB-ENT-SET', 'Enteral feeding pump set', 24, 'BIO-F2', NULL, NULL, 5.9000, 6.2500,
     12, 'tubing feeding pump', '105', NULL, NULL, 'Y', '301', 1, 'dbo'),
    ('MAIN', 'SEN-SPO2-AD', 'SpO2 sensor, adult reusable', 5, 'BIO-G1', NULL, NULL, 96.0000, 102.0000,
     3, 'sensor oximeter', NULL, NULL, NULL, 'Y', '304', 0, 'dbo'),
    ('MAIN', 'FLT-WTR-RO', 'RO prefilter cartridge 5 micron', 9, 'ENG-A4', NULL, NULL, 11.3000, 11.8000,
     6, 'filter water dialysis', '106', NULL, NULL, 'Y', '302', 1, 'dbo'),
    ('MAIN', 'LMP-F32T8', 'Fluorescent lamp F32T8 4100K', 0, 'ENG-C6', NULL, NULL, 2.1000, 2.3000,
     0, 'lamp lighting', '107', NULL, NULL, 'N', '303', 1, 'dbo'),
    ('MAIN', 'LMP-LED-T8', 'LED tube T8 4ft 15W 4000K', 36, 'ENG-C6', NULL, NULL, 8.4000, 8.9000,
     24, 'lamp lighting led', '107', 'LMP-F32T8', NULL, 'Y', '303', 0, 'dbo'),
    -- Northfield: one small stock room; its own places and prices.
    ('NORTH', 'FLT-2420-M8', 'Pleated air filter 24x20x2 MERV 8', 16, 'SR-1', NULL, NULL, 7.0500, 7.2000,
     8, 'filter hvac ahu', '101', 'AF-24202', NULL, 'Y', '302', 1, 'dbo'),
    ('NORTH', 'BLT-A42', 'V-belt A42', 2, 'SR-2', NULL, NULL, 9.3000, 9.6000,
     2, 'belt fan', '102', '4L440', NULL, 'Y', '302', 0, 'dbo'),
    ('NORTH', 'BLT-3VX500', 'Cogged V-belt 3VX500', 3, 'SR-2', NULL, NULL, 12.6000, 13.1000,
     2, 'belt chiller', '102', NULL, NULL, 'Y', '302', 0, 'dbo'),
    ('NORTH', 'FUS-ABC2', 'Fuse ABC 2A ceramic 250V', 25, 'SR-3', NULL, NULL, 0.5500, 0.5800,
     10, 'fuse', '103', NULL, NULL, 'Y', '303', 1, 'dbo'),
    ('NORTH', 'BAT-12V7', 'Battery SLA 12V 7Ah', 2, 'SR-4', NULL, NULL, 22.8000, 23.5000,
     2, 'battery ups bed', '104', 'NB-1270', NULL, 'Y', '304', 0, 'dbo'),
    ('NORTH', 'BAT-9V', 'Battery alkaline 9V', 30, 'SR-4', NULL, NULL, 1.6000, 1.7500,
     12, 'battery', '104', NULL, NULL, 'Y', '301', 1, 'dbo'),
    ('NORTH', 'TUB-IVP-200', 'Infusion pump tubing set, 200 series (Medflow)', 18, 'SR-5', NULL, NULL, 7.9000, 8.1000,
     12, 'tubing iv pump', '105', 'MF-200-15', NULL, 'Y', '301', 1, 'dbo'),
    ('NORTH', 'CUF-NIBP-AD', 'NIBP cuff, adult', 6, 'SR-5', NULL, NULL, 18.0000, 19.5000,
     4, 'cuff blood pressure', NULL, NULL, NULL, 'Y', '304', 0, 'dbo'),
    ('NORTH', 'GSK-REF-2236', 'Refrigerator door gasket 22x36', 1, 'SR-6', NULL, NULL, 64.0000, 64.0000,
     0, 'gasket refrigerator kitchen', NULL, NULL, NULL, 'Y', NULL, 0, 'dbo'),
    -- Central Parts Depot: bulk stock that the hospitals order from.
    ('KVPARTS', 'FLT-2420-M8', 'Pleated air filter 24x20x2 MERV 8', 240, 'BAY-01', 'BAY-02', NULL, 6.6000, 6.9000,
     96, 'filter hvac ahu', '101', 'AF-24202', NULL, 'Y', '302', 1, 'dbo'),
    ('KVPARTS', 'FLT-2424-M13', 'Pleated air filter 24x24x4 MERV 13', 80, 'BAY-03', NULL, NULL, 17.9000, 19.0000,
     40, 'filter hvac surgery', '101', 'AF-24244-13', NULL, 'Y', '305', 1, 'dbo'),
    ('KVPARTS', 'BLT-A42', 'V-belt A42', 40, 'BAY-10', NULL, NULL, 8.8000, 9.2000,
     20, 'belt fan', '102', '4L440', NULL, 'Y', '302', 0, 'dbo'),
    ('KVPARTS', 'BLT-B55', 'V-belt B55', 25, 'BAY-10', NULL, NULL, 13.9000, 14.4000,
     10, 'belt fan ahu', '102', '5L580', NULL, 'Y', '302', 0, 'dbo'),
    ('KVPARTS', 'FUS-ATM5', 'Fuse ATM 5A blade', 400, 'BAY-20', NULL, NULL, 0.3000, 0.3400,
     200, 'fuse', '103', NULL, NULL, 'Y', '303', 1, 'dbo'),
    ('KVPARTS', 'BAT-12V7', 'Battery SLA 12V 7Ah', 36, 'BAY-30', NULL, NULL, 21.2000, 22.0000,
     12, 'battery ups bed', '104', 'NB-1270', NULL, 'Y', '304', 0, 'dbo'),
    ('KVPARTS', 'TUB-IVP-200', 'Infusion pump tubing set, 200 series', 300, 'BAY-40', 'BAY-41', NULL, 7.5000, 7.9000,
     120, 'tubing iv pump', '105', 'MF-200-15', NULL, 'Y', '301', 1, 'dbo');

-- Work groups belong to the reference lists; a part gets its group only when
-- that list holds the code.
UPDATE parts p
SET workgroupid = w.workgroupid
FROM (VALUES ('FLT', 'HVAC'), ('BLT', 'HVAC'), ('BRG', 'HVAC'), ('GSK', 'HVAC'),
             ('FUS', 'ELEC'), ('LMP', 'ELEC'),
             ('BAT', 'BIOMED'), ('TUB', 'BIOMED'), ('SEN', 'BIOMED'), ('CUF', 'BIOMED')) AS g (prefix, workgroupid)
JOIN workgroup w ON w.workgroupid = g.workgroupid
WHERE split_part(p.partno, '-', 1) = g.prefix;

INSERT INTO partsvendor (majorlocid, partno, vendorno, lastupdateuser) VALUES
    ('MAIN', 'FLT-2420-M8', '302', 'dbo'),
    ('MAIN', 'FLT-2420-M8', '305', 'dbo'),
    ('MAIN', 'FLT-2424-M13', '305', 'dbo'),
    ('MAIN', 'FLT-2424-M13', '302', 'dbo'),
    ('MAIN', 'BLT-A42', '302', 'dbo'),
    ('MAIN', 'BAT-12V7', '304', 'dbo'),
    ('MAIN', 'BAT-12V7', '303', 'dbo'),
    ('MAIN', 'TUB-IVP-200', '301', 'dbo'),
    ('MAIN', 'TUB-IVP-200', '304', 'dbo'),
    ('MAIN', 'SEN-SPO2-AD', '304', 'dbo'),
    ('NORTH', 'FLT-2420-M8', '302', 'dbo'),
    ('NORTH', 'TUB-IVP-200', '301', 'dbo'),
    ('NORTH', 'CUF-NIBP-AD', '304', 'dbo'),
    ('KVPARTS', 'FLT-2420-M8', '302', 'dbo'),
    ('KVPARTS', 'TUB-IVP-200', '301', 'dbo');

INSERT INTO partsord (majorlocid, partno, vendorpartno, vendorid, receivedate, qtyreceived, qtycost, adjustment,
                      cancelled, ordernum, lastupdateuser) VALUES
    ('MAIN', 'FLT-2420-M8', 'GL-AF24202', '302', '2024-02-06', 24, 6.9000, 0, 0, 'PO-24-0112', 'dbo'),
    ('MAIN', 'FLT-2420-M8', 'SH-MERV8-24202', '305', '2024-04-17', 24, 6.8000, 0, 0, 'PO-24-0388', 'dbo'),
    ('MAIN', 'TUB-IVP-200', 'TC-MF20015', '301', '2024-03-01', 30, 7.8000, 0, 0, 'PO-24-0204', 'dbo'),
    ('MAIN', 'TUB-IVP-200', 'TC-MF20015', '301', '2024-04-01', 30, 7.7000, 0, 0, 'PO-24-0301', 'dbo'),
    ('MAIN', 'BAT-12V7', 'BS-NB1270', '304', '2024-03-22', 4, 21.9000, 0, 0, 'PO-24-0266', 'dbo'),
    -- A count after the stock take: two belts were found on the shelf.
    ('MAIN', 'BLT-A42', NULL, NULL, '2024-04-30', 2, 0, 1, 0, NULL, 'dbo'),
    ('NORTH', 'TUB-IVP-200', 'TC-MF20015', '301', '2024-03-04', 12, 7.9000, 0, 0, 'N-24-0041', 'dbo'),
    ('NORTH', 'CUF-NIBP-AD', 'BS-CUF-AD', '304', '2024-02-19', 6, 18.0000, 0, 0, 'N-24-0027', 'dbo'),
    ('KVPARTS', 'FLT-2420-M8', 'GL-AF24202', '302', '2024-01-15', 240, 6.6000, 0, 0, 'KV-24-0003', 'dbo'),
    ('KVPARTS', 'FUS-ATM5', 'HE-ATM5-100', '303', '2024-01-22', 400, 0.3000, 0, 0, 'KV-24-0009', 'dbo');
