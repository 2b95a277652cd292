-- Demo report catalogue: the templates the screens print by default, a few
-- lists, their links to screens and two users' own report lists. The
-- template bytes are small stand-ins, not real report files.

INSERT INTO reportcategory (description, lastupdateuser) VALUES
    ('Work Orders', 'dbo'),
    ('Equipment', 'dbo'),
    ('Parts', 'dbo'),
    ('PM', 'dbo');

INSERT INTO report (filename, categoryid, description, editdate, system, showonqrt, templateimage, size, lastupdateuser)
SELECT s.filename, c.categoryid, s.description, to_timestamp(s.editdate, 'MM/DD/YYYY HH12:MI:SS AM')::timestamp(0), s.system, s.showonqrt,
       t.bytes, length(t.bytes), 'dbo'
FROM (VALUES
        ( 1, 'workrequest.rpt',         'Work Orders', 'Work Order',                '03/02/2023 09:14:22 AM', 1, 1),
        ( 2, 'warrantywo.rpt',          'Work Orders', 'Work Order Warranty',       '03/02/2023 09:20:05 AM', 1, 0),
        ( 3, 'Work Order Summary.rpt',  'Work Orders', 'Work Order Summary',        '04/11/2023 02:05:09 PM', 1, 0),
        ( 4, 'openworkrequests.rpt',    'Work Orders', 'Open Work Orders Report',   '05/23/2023 11:41:37 AM', 1, 0),
        ( 5, 'equipmentlist.rpt',       'Equipment',   'Equipment List',            '06/07/2023 03:12:48 PM', 0, 0),
        ( 6, 'equipment history.rpt',   'Equipment',   'Equipment History',         '06/07/2023 03:30:10 PM', 1, 0),
        ( 7, 'purchaseorder.rpt',       'Parts',       'Purchase Order',            '08/15/2023 10:02:55 AM', 1, 0),
        ( 8, 'open part orders.rpt',    'Parts',       'Open Part Orders',          '08/15/2023 10:19:31 AM', 1, 0),
        ( 9, 'Shipped Part List.rpt',   'Parts',       'Shipped Parts',             '09/01/2023 04:45:00 PM', 1, 0),
        (10, 'pmsdue.rpt',              'PM',          'Equipment PM''s Due',       '01/09/2024 08:30:12 AM', 1, 0),
        (11, 'PMWorkOrder2.rpt',        'PM',          'PM Work Order',             '01/09/2024 08:47:40 AM', 1, 0)
     ) AS s (n, filename, category, description, editdate, system, showonqrt)
JOIN reportcategory c ON c.description = s.category
CROSS JOIN LATERAL (SELECT convert_to('Tandrel demo report template: ' || s.description, 'UTF8') AS bytes) t
ORDER BY s.n;

INSERT INTO linkedreport (reportid, formname, lastupdateuser)
SELECT r.id, s.formname, 'dbo'
FROM (VALUES
        ('equipment history.rpt',  'EQUIPMENT'),
        ('equipmentlist.rpt',      'EQUIPMENT'),
        ('pmsdue.rpt',             'EQUIPMENT'),
        ('workrequest.rpt',        'WORK ORDER PROCESS'),
        ('openworkrequests.rpt',   'Open Work Orders Screen'),
        ('Work Order Summary.rpt', 'Open Work Orders Screen'),
        ('purchaseorder.rpt',      'PART ORDERS'),
        ('open part orders.rpt',   'PART ORDERS'),
        ('Shipped Part List.rpt',  'PARTSHIP'),
        ('pmsdue.rpt',             'Class Code Screen')
     ) AS s (filename, formname)
JOIN report r ON r.filename = s.filename;

-- Users 1 and 2 are the first two application users of the demo.
INSERT INTO userreport (appuserid, reportid, lastupdateuser)
SELECT s.appuserid, r.id, 'dbo'
FROM (VALUES
        (1, 'openworkrequests.rpt'),
        (1, 'pmsdue.rpt'),
        (1, 'Work Order Summary.rpt'),
        (2, 'equipmentlist.rpt'),
        (2, 'open part orders.rpt')
     ) AS s (appuserid, filename)
JOIN report r ON r.filename = s.filename;
