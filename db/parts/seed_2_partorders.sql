-- Demo part orders: both hospitals order from the Central Parts Depot, which
-- ships on packing slips that the hospitals then receive. The orders stand in
-- every state: received in full, back-ordered, shipped but not all received,
-- still open, and cancelled. Two slip lines are still on their way, so the
-- receipt screen's packing-slip search finds something at each hospital.

INSERT INTO shipmethod (shipmethod, description, lastupdateuser) VALUES
    ('Courier', 'Depot van, daily round', 'setup'),
    ('FedEx 2Day', 'FedEx second business day', 'setup'),
    ('Pickup', 'Collected at the depot', 'setup'),
    ('UPS Ground', 'UPS ground service', 'setup'),
    ('UPS Next Day', 'UPS next day air', 'setup');

INSERT INTO partorder (partorderid, majorlocid, orderlocationid, orderdate, estimateddate, orderbylogin,
                       overallstatus, ponumber, shippriority, comments, lastupdatedate, lastupdateuser) VALUES
    (1001, 'MAIN', 'KVPARTS', '2024-04-02 09:14:00', '2024-04-05', 'jmurphy', 'RC', 'SB-24-0410', 'Ground',
     'Quarterly filter change, air handlers 1 to 4.', '2024-04-04 15:20:11.250', 'jmurphy'),
    (1002, 'MAIN', 'KVPARTS', '2024-04-22 16:40:00', '2024-04-23', 'jmurphy', 'BO', NULL, 'Overnight',
     'Tubing for the new ICU infusion pumps; batteries for the bed UPS units.', '2024-04-24 10:05:42.000', 'jmurphy'),
    (1003, 'MAIN', 'KVPARTS', '2024-05-06 08:02:00', '2024-05-09', 'tnguyen', 'OP', 'SB-24-0502', '2nd Day',
     NULL, '2024-05-06 08:02:31.870', 'tnguyen'),
    (1004, 'NORTH', 'KVPARTS', '2024-04-15 11:30:00', '2024-04-18', 'rpatel', 'SH', 'NCH-24-077', 'Ground',
     'Filters for the spring change-out.', '2024-04-18 13:47:05.500', 'rpatel'),
    (1005, 'NORTH', 'KVPARTS', '2024-05-02 14:12:00', '2024-05-03', 'rpatel', 'OP', NULL, 'Overnight',
     'Infusion tubing is down to one box.', '2024-05-02 14:12:40.125', 'rpatel'),
    (1006, 'NORTH', 'KVPARTS', '2024-03-28 10:00:00', NULL, 'rpatel', 'CN', NULL, 'Ground',
     'Ordered by mistake; the chiller belt was bought locally.', '2024-03-28 10:25:00.000', 'rpatel');

INSERT INTO partorderdetail (partorderid, lineno, majorlocid, partno, workreqno, orderqty, totshipqty,
                             backorderqty, receiveqty, lastreceivedate, lastvendorid, status, lastupdatedate,
                             lastupdateuser) VALUES
    (1001, 1, 'MAIN', 'FLT-2420-M8', NULL, 48, 48, 0, 48, '2024-04-04', 'KVPARTS', 'RC', '2024-04-04 15:20:11.250', 'jmurphy'),
    (1001, 2, 'MAIN', 'BLT-A42', NULL, 6, 6, 0, 6, '2024-04-04', 'KVPARTS', 'RC', '2024-04-04 15:20:11.250', 'jmurphy'),
    (1002, 1, 'MAIN', 'TUB-IVP-200', NULL, 60, 40, 20, 40, '2024-04-24', 'KVPARTS', 'BO', '2024-04-24 10:05:42.000', 'jmurphy'),
    (1002, 2, 'MAIN', 'BAT-12V7', NULL, 4, 4, 0, 0, NULL, NULL, 'SH', '2024-04-23 07:30:00.000', 'kvship'),
    (1003, 1, 'MAIN', 'FUS-ATM5', NULL, 100, 0, 0, 0, NULL, NULL, 'OP', '2024-05-06 08:02:31.870', 'tnguyen'),
    (1004, 1, 'NORTH', 'FLT-2420-M8', NULL, 16, 16, 0, 10, '2024-04-18', 'KVPARTS', 'SH', '2024-04-18 13:47:05.500', 'rpatel'),
    (1004, 2, 'NORTH', 'BLT-A42', NULL, 4, 4, 0, 4, '2024-04-18', 'KVPARTS', 'RC', '2024-04-18 13:47:05.500', 'rpatel'),
    (1005, 1, 'NORTH', 'BAT-12V7', NULL, 6, 0, 0, 0, NULL, NULL, 'OP', '2024-05-02 14:12:40.125', 'rpatel'),
    (1005, 2, 'NORTH', 'TUB-IVP-200', NULL, 12, 0, 0, 0, NULL, NULL, 'OP', '2024-05-02 14:12:40.125', 'rpatel'),
    (1006, 1, 'NORTH', 'BLT-3VX500', NULL, 2, 0, 0, 0, NULL, NULL, 'CN', '2024-03-28 10:25:00.000', 'rpatel');

SELECT setval(pg_get_serial_sequence('partorder', 'partorderid'), 1006);

INSERT INTO partship (partshipid, majorlocid, orderlocationid, shippeddate, shipmethod, trackingno,
                      lastupdatedate, lastupdateuser) VALUES
    (5001, 'KVPARTS', 'MAIN', '2024-04-03 07:45:00', 'Courier', NULL, '2024-04-03 07:45:12.000', 'kvship'),
    (5002, 'KVPARTS', 'NORTH', '2024-04-16 15:10:00', 'UPS Ground', '1Z999AA10123456784',
     '2024-04-16 15:10:48.375', 'kvship'),
    (5003, 'KVPARTS', 'MAIN', '2024-04-23 07:30:00', 'UPS Next Day', '1Z999AA10198765432',
     '2024-04-23 07:30:00.000', 'kvship');

INSERT INTO partshipdetail (partshipid, lineno, majorlocid, partno, shippedqty, receivedqty, lastupdatedate,
                            lastupdateuser) VALUES
    (5001, 1, 'KVPARTS', 'FLT-2420-M8', 48, 48, '2024-04-04 15:20:11.250', 'jmurphy'),
    (5001, 2, 'KVPARTS', 'BLT-A42', 6, 6, '2024-04-04 15:20:11.250', 'jmurphy'),
    (5002, 1, 'KVPARTS', 'FLT-2420-M8', 16, 10, '2024-04-18 13:47:05.500', 'rpatel'),
    (5002, 2, 'KVPARTS', 'BLT-A42', 4, 4, '2024-04-18 13:47:05.500', 'rpatel'),
    (5003, 1, 'KVPARTS', 'TUB-IVP-200', 40, 40, '2024-04-24 10:05:42.000', 'jmurphy'),
    (5003, 2, 'KVPARTS', 'BAT-12V7', 4, 0, '2024-04-23 07:30:00.000', 'kvship');

SELECT setval(pg_get_serial_sequence('partship', 'partshipid'), 5003);

INSERT INTO partreceive (partreceiveid, majorlocid, receivedate, lastupdatedate, lastupdateuser) VALUES
    (7001, 'MAIN', '2024-04-04 15:20:00', '2024-04-04 15:20:11.250', 'jmurphy'),
    (7002, 'NORTH', '2024-04-18 13:47:00', '2024-04-18 13:47:05.500', 'rpatel'),
    (7003, 'MAIN', '2024-04-24 10:05:00', '2024-04-24 10:05:42.000', 'jmurphy');

INSERT INTO partreceivedetail (partreceiveid, lineno, majorlocid, partshipid, shiplineno, shiplocationid, partno,
                               qty, lastupdatedate, lastupdateuser) VALUES
    (7001, 1, 'MAIN', 5001, 1, 'KVPARTS', 'FLT-2420-M8', 48, '2024-04-04 15:20:11.250', 'jmurphy'),
    (7001, 2, 'MAIN', 5001, 2, 'KVPARTS', 'BLT-A42', 6, '2024-04-04 15:20:11.250', 'jmurphy'),
    -- Six filters of the slip were crushed in transit and are still owed.
    (7002, 1, 'NORTH', 5002, 1, 'KVPARTS', 'FLT-2420-M8', 10, '2024-04-18 13:47:05.500', 'rpatel'),
    (7002, 2, 'NORTH', 5002, 2, 'KVPARTS', 'BLT-A42', 4, '2024-04-18 13:47:05.500', 'rpatel'),
    (7003, 1, 'MAIN', 5003, 1, 'KVPARTS', 'TUB-IVP-200', 40, '2024-04-24 10:05:42.000', 'jmurphy');

SELECT setval(pg_get_serial_sequence('partreceive', 'partreceiveid'), 7003);

INSERT INTO partorderreceive (partreceiveid, receivelineno, partorderid, orderlineno, qty, lastupdatedate,
                              lastupdateuser) VALUES
    (7001, 1, 1001, 1, 48, '2024-04-04 15:20:11.250', 'jmurphy'),
    (7001, 2, 1001, 2, 6, '2024-04-04 15:20:11.250', 'jmurphy'),
    (7002, 1, 1004, 1, 10, '2024-04-18 13:47:05.500', 'rpatel'),
    (7002, 2, 1004, 2, 4, '2024-04-18 13:47:05.500', 'rpatel'),
    (7003, 1, 1002, 1, 40, '2024-04-24 10:05:42.000', 'jmurphy');
