-- The equipment inventory of each site and the PM schedule built from it, and
-- the column catalogue of the equipment and class code lists.
--
-- An equipment item (its EIN) belongs to one site: the same EIN may be used by
-- two sites. Every code it refers to at its own site (area, building, floor,
-- room, cost centre, assigned employee) is checked together with the site, so
-- an item can never name another site's cost centre or room. Renumbering any
-- of those codes, a class code or the item itself carries the new code into
-- the item and everything that hangs on it, hence ON UPDATE CASCADE.

CREATE TABLE equipment (
    majorlocid     citext NOT NULL REFERENCES majorloc (majorlocid),
    equipmentid    citext NOT NULL CHECK (btrim(equipmentid) <> ''),
    minorlocid     citext,
    description    text,
    costcenterid   citext,
    -- a class code still used by equipment cannot be deleted
    classcodeid    citext REFERENCES classcode (classcodeid) ON UPDATE CASCADE,
    -- "A" active, "D" deleted; a deleted item keeps its history
    status         citext NOT NULL DEFAULT 'A' CHECK (status IN ('A', 'D')),
    -- The vendor's and the manufacturer's numbers refer to the address books,
    -- which are created after this table and declare those references.
    vendorno       citext,
    -- The manufacturer's number (the code, not its name). The lists and the
    -- record's writers know it as mfgname, and users keep that name in their
    -- list layouts.
    mfgname        citext,
    model          text,
    serialno       text,
    -- where the item stands, in the users' words
    physlocation   text,
    ponumber       text,
    warrexpdate    date,
    -- The program sends the purchase cost as a money amount and holds it as a
    -- single-precision number; an empty cost is 0.
    cost           numeric(19, 4) NOT NULL DEFAULT 0,
    -- The month of the year its PM cycle starts from, 1 to 12; 0 or none when
    -- no month was chosen (the cycle then starts from January).
    schedulemonth  integer CHECK (schedulemonth BETWEEN 0 AND 12),
    buildingid     citext,
    floorid        citext,
    roomid         citext,
    referenceno    text,
    comments       text,
    departmentid   citext REFERENCES department (departmentid) ON UPDATE CASCADE,
    -- the employee of the same site the item is assigned to
    assignto       citext,
    -- Free fields whose labels each site's administrator names.
    user1          text,
    user2          text,
    user3          text,
    user4          text,
    user5          text,
    user6          text,
    user7          text,
    user8          text,
    -- The PM day of the month, in two parts. With a weekday ("2" Monday to
    -- "6" Friday) the period is the week of the month ("1" to "4"): 2-3 is
    -- the second Tuesday. With "100" (first day of the month) or "200" (last
    -- day) the period is "1" for an odd, "2" for an even week. Records of
    -- the older single-field form keep "101", "102", "201" or "202" in the
    -- day with no period; the equipment screen rewrites them when it saves.
    scheduleperiod citext CHECK (scheduleperiod IN ('1', '2', '3', '4')),
    scheduleday    citext CHECK (scheduleday IN ('2', '3', '4', '5', '6', '100', '200', '101', '102', '201', '202')),
    -- The record cannot read an empty flag or life expectancy: never NULL.
    -- "Unable to locate": the item was not found where it should be.
    utl            integer NOT NULL DEFAULT 0 CHECK (utl IN (0, 1)),
    surveyable     integer NOT NULL DEFAULT 0 CHECK (surveyable IN (0, 1)),
    dateinservice  date,
    -- years; 0 when not set (the clients hold it as a 16-bit number)
    lifeexpectancy integer NOT NULL DEFAULT 0 CHECK (lifeexpectancy BETWEEN 0 AND 32767),
    -- "FS" fire systems, "IC" infection control, "LS" life support, "OTH" other
    category       citext CHECK (category IN ('FS', 'IC', 'LS', 'OTH')),
    referenceno2   text,
    -- served by the emergency power supply
    emergencypwr   integer NOT NULL DEFAULT 0 CHECK (emergencypwr IN (0, 1)),
    lastupdatedate timestamp(3) NOT NULL DEFAULT date_trunc('milliseconds', clock_timestamp()),
    lastupdateuser citext,
    PRIMARY KEY (majorlocid, equipmentid),
    FOREIGN KEY (majorlocid, minorlocid) REFERENCES minorloc (majorlocid, minorlocid) ON UPDATE CASCADE,
    FOREIGN KEY (majorlocid, costcenterid) REFERENCES costcenter (majorlocid, costcenterid) ON UPDATE CASCADE,
    FOREIGN KEY (majorlocid, assignto) REFERENCES employee (majorlocid, employeeid) ON UPDATE CASCADE,
    -- A floor is known with its building, a room with its building and floor.
    -- An item may name a building alone, or a building and floor.
    FOREIGN KEY (majorlocid, buildingid) REFERENCES building (majorlocid, buildingid) ON UPDATE CASCADE,
    FOREIGN KEY (majorlocid, buildingid, floorid) REFERENCES floor (majorlocid, buildingid, floorid)
        ON UPDATE CASCADE,
    FOREIGN KEY (majorlocid, buildingid, floorid, roomid) REFERENCES room (majorlocid, buildingid, floorid, roomid)
        ON UPDATE CASCADE
);
-- The list searches of a site, and the checks made when a referenced code is
-- deleted or renumbered.
CREATE INDEX equipment_classcode_idx ON equipment (classcodeid, majorlocid);
CREATE INDEX equipment_costcenter_idx ON equipment (majorlocid, costcenterid);
CREATE INDEX equipment_minorloc_idx ON equipment (majorlocid, minorlocid) WHERE minorlocid IS NOT NULL;
CREATE INDEX equipment_assignto_idx ON equipment (majorlocid, assignto) WHERE assignto IS NOT NULL;
CREATE INDEX equipment_room_idx ON equipment (majorlocid, buildingid, floorid, roomid) WHERE buildingid IS NOT NULL;
CREATE INDEX equipment_mfgname_idx ON equipment (mfgname) WHERE mfgname IS NOT NULL;
CREATE INDEX equipment_vendorno_idx ON equipment (vendorno) WHERE vendorno IS NOT NULL;
CREATE INDEX equipment_department_idx ON equipment (departmentid) WHERE departmentid IS NOT NULL;
-- Items are found by the serial number on their plate.
CREATE INDEX equipment_serialno_idx ON equipment (majorlocid, lower(serialno));

-- An equipment item's notes go with it.
ALTER TABLE note ADD CONSTRAINT note_equipment_fkey
    FOREIGN KEY (majorlocid, equipmentid) REFERENCES equipment (majorlocid, equipmentid)
    ON UPDATE CASCADE ON DELETE CASCADE;

-- The PM schedule: the coming PM inspections of each equipment item, one per
-- PM instruction of its class code and due date. The schedule rebuild
-- computes the entries for the next twelve months; an entry keeps the PM
-- work order made for it, and such an entry outlives every rebuild. What an
-- entry shows of its instruction (frequency, type, text, time) is read from
-- the instruction, so a changed instruction shows at once.
CREATE TABLE pmschedule (
    majorlocid     citext NOT NULL,
    equipmentid    citext NOT NULL,
    instructionno  citext NOT NULL,
    -- the day the inspection falls due
    inspectiondate date NOT NULL,
    -- The PM work order made for the entry; none while the PM waits for one.
    -- The work order table declares the reference when it arrives.
    workreqno      citext,
    lastupdatedate timestamp(3) NOT NULL DEFAULT date_trunc('milliseconds', clock_timestamp()),
    lastupdateuser citext,
    -- Several instructions of one item may fall due on one day, but never
    -- the same one twice: this is the guard against a PM scheduled twice.
    PRIMARY KEY (majorlocid, equipmentid, instructionno, inspectiondate),
    -- A work order serves one PM.
    UNIQUE (majorlocid, workreqno),
    -- The schedule is derived data: it goes with its item or instruction.
    FOREIGN KEY (majorlocid, equipmentid) REFERENCES equipment (majorlocid, equipmentid)
        ON UPDATE CASCADE ON DELETE CASCADE,
    FOREIGN KEY (majorlocid, instructionno) REFERENCES pminstruction (majorlocid, instructionno)
        ON UPDATE CASCADE ON DELETE CASCADE
);
-- The PMs due in a month of a site.
CREATE INDEX pmschedule_due_idx ON pmschedule (majorlocid, inspectiondate);
CREATE INDEX pmschedule_instruction_idx ON pmschedule (majorlocid, instructionno);

-- The columns users may choose for the equipment list. The list's source
-- names the equipment row e, its class code c, cost centre cc, manufacturer
-- m, vendor v and assigned employee emp. Dates come as dates, so that they
-- sort as dates.
INSERT INTO listcolumn (listname, columnname, caption, sqlexpr, seq, sortable) VALUES
    ('Equipment', 'equipmentid',      'Equipment',              'e.equipmentid::text',                 1, 1),
    ('Equipment', 'description',      'Description',            'e.description',                       2, 1),
    ('Equipment', 'classcodeid',      'Class Code',             'e.classcodeid::text',                 3, 1),
    ('Equipment', 'costcenterid',     'Cost Center',            'e.costcenterid::text',                4, 1),
    ('Equipment', 'model',            'Model',                  'e.model',                             5, 1),
    ('Equipment', 'serialno',         'Serial No.',             'e.serialno',                          6, 1),
    ('Equipment', 'mfgname',          'Manufacturer',           'e.mfgname::text',                     7, 1),
    ('Equipment', 'status',           'Status',                 'e.status::text',                      8, 1),
    ('Equipment', 'workgroupid',      'Workgroup',              'c.workgroupid::text',                 9, 1),
    ('Equipment', 'majorlocid',       'Major Location',         'e.majorlocid::text',                 10, 1),
    ('Equipment', 'minorlocid',       'Minor Location',         'e.minorlocid::text',                 11, 1),
    ('Equipment', 'buildingid',       'Building',               'e.buildingid::text',                 12, 1),
    ('Equipment', 'floorid',          'Floor',                  'e.floorid::text',                    13, 1),
    ('Equipment', 'roomid',           'Room',                   'e.roomid::text',                     14, 1),
    ('Equipment', 'physlocation',     'Phys. Location',         'e.physlocation',                     15, 1),
    ('Equipment', 'vendorno',         'Vendor',                 'e.vendorno::text',                   16, 1),
    ('Equipment', 'ponumber',         'PO Number',              'e.ponumber',                         17, 1),
    ('Equipment', 'warrexpdate',      'Warr. Exp. Date',        'e.warrexpdate',                      18, 1),
    ('Equipment', 'cost',             'Cost',                   'trim_scale(e.cost)',                 19, 1),
    ('Equipment', 'departmentid',     'Department',             'e.departmentid::text',               20, 1),
    ('Equipment', 'assignto',         'Assign To',              'e.assignto::text',                   21, 1),
    ('Equipment', 'referenceno',      'Reference No',           'e.referenceno',                      22, 1),
    ('Equipment', 'referenceno2',     'Reference No 2',         'e.referenceno2',                     23, 1),
    ('Equipment', 'comments',         'Comments',               'e.comments',                         24, 1),
    ('Equipment', 'schedulemonth',    'Schedule Month',         'e.schedulemonth',                    25, 1),
    ('Equipment', 'scheduleperiod',   'Schedule Period',        'e.scheduleperiod::text',             26, 1),
    ('Equipment', 'scheduleday',      'Schedule Day',           'e.scheduleday::text',                27, 1),
    -- The last PM is the latest PM work committed to the item's history; the
    -- next PM its first schedule entry from today on.
    ('Equipment', 'lastpmdate',       'Last PM Date',
     '(SELECT max(h.completedate)::date FROM workhistory h WHERE h.majorlocid = e.majorlocid'
     ' AND h.equipmentid = e.equipmentid AND h.worktypeid = ''PM'')',                                   28, 1),
    ('Equipment', 'lastpminst',       'Last PM Inst.',
     '(SELECT h.instructionno::text FROM workhistory h WHERE h.majorlocid = e.majorlocid'
     ' AND h.equipmentid = e.equipmentid AND h.worktypeid = ''PM'''
     ' ORDER BY h.completedate DESC NULLS LAST, h.workhistoryid DESC LIMIT 1)',                         29, 1),
    ('Equipment', 'lastpmby',         'Last PM By',
     '(SELECT h.employeeid::text FROM workhistory h WHERE h.majorlocid = e.majorlocid'
     ' AND h.equipmentid = e.equipmentid AND h.worktypeid = ''PM'''
     ' ORDER BY h.completedate DESC NULLS LAST, h.workhistoryid DESC LIMIT 1)',                         30, 1),
    ('Equipment', 'nextpmdate',       'Next PM Date',
     '(SELECT min(s.inspectiondate) FROM pmschedule s WHERE s.majorlocid = e.majorlocid'
     ' AND s.equipmentid = e.equipmentid AND s.inspectiondate >= current_date)',                       31, 1),
    ('Equipment', 'nextpminst',       'Next PM Inst.',
     '(SELECT s.instructionno::text FROM pmschedule s WHERE s.majorlocid = e.majorlocid'
     ' AND s.equipmentid = e.equipmentid AND s.inspectiondate >= current_date'
     ' ORDER BY s.inspectiondate, s.instructionno LIMIT 1)',                                            32, 1),
    ('Equipment', 'user1',            'User Defined 1',         'e.user1',                            33, 1),
    ('Equipment', 'user2',            'User Defined 2',         'e.user2',                            34, 1),
    ('Equipment', 'user3',            'User Defined 3',         'e.user3',                            35, 1),
    ('Equipment', 'user4',            'User Defined 4',         'e.user4',                            36, 1),
    ('Equipment', 'user5',            'User Defined 5',         'e.user5',                            37, 1),
    ('Equipment', 'user6',            'User Defined 6',         'e.user6',                            38, 1),
    ('Equipment', 'user7',            'User Defined 7',         'e.user7',                            39, 1),
    ('Equipment', 'user8',            'User Defined 8',         'e.user8',                            40, 1),
    ('Equipment', 'category',         'Category',               'e.category::text',                   41, 1),
    ('Equipment', 'utl',              'Unable to Locate',       'e.utl',                              42, 1),
    ('Equipment', 'surveyable',       'Surveyable',             'e.surveyable',                       43, 1),
    ('Equipment', 'emergencypwr',     'Emergency Power',        'e.emergencypwr',                     44, 1),
    ('Equipment', 'dateinservice',    'Date In Service',        'e.dateinservice',                    45, 1),
    ('Equipment', 'lifeexpectancy',   'Life Expectancy',        'e.lifeexpectancy',                   46, 1),
    ('Equipment', 'workclassid',      'Work Class',             'c.workclassid::text',                47, 1),
    ('Equipment', 'utilitycodeid',    'Utility Code',           'c.utilitycodeid::text',              48, 1),
    ('Equipment', 'classcodedesc',    'Class Code Description', 'c.description',                      49, 1),
    ('Equipment', 'costcenterdesc',   'Cost Center Name',       'cc.description',                     50, 1),
    ('Equipment', 'manufacturername', 'Manufacturer Name',      'm.name::text',                       51, 1),
    ('Equipment', 'vendorname',       'Vendor Name',            'v.name::text',                       52, 1),
    ('Equipment', 'assigntoname',     'Assigned To Name',
     'nullif(concat_ws('', '', emp.lastname, emp.firstname), '''')',                                    53, 1),
    ('Equipment', 'lastupdatedate',   'Last Update',            'tr_token(e.lastupdatedate)',         54, 1),
    ('Equipment', 'lastupdateuser',   'Last Update User',       'e.lastupdateuser::text',             55, 1);

-- The columns users may choose for the class code list; the source names the
-- class code c and its risk class a.
INSERT INTO listcolumn (listname, columnname, caption, sqlexpr, seq, sortable) VALUES
    ('ClassCode', 'classcodeid',    'Class Code',             'c.classcodeid::text',       1, 1),
    ('ClassCode', 'description',    'Description',            'c.description',             2, 1),
    ('ClassCode', 'workgroupid',    'Workgroup',              'c.workgroupid::text',       3, 1),
    ('ClassCode', 'active',         'Active',                 'c.active::text',            4, 1),
    ('ClassCode', 'laborreq',       'Labor Req',              'trim_scale(c.laborreq)',    5, 1),
    ('ClassCode', 'asheclass',      'Risk Class',             'c.asheclass::text',         6, 1),
    ('ClassCode', 'riskscore',      'Risk Score',             'a.risk_score',              7, 1),
    ('ClassCode', 'pmpriority',     'PM Priority',            'c.pmpriority',              8, 1),
    ('ClassCode', 'utilitycodeid',  'Utility Code',           'c.utilitycodeid::text',     9, 1),
    ('ClassCode', 'workclassid',    'Work Class',             'c.workclassid::text',      10, 1),
    ('ClassCode', 'synctopalm',     'Synchronize to Palm',    'c.synctopalm',             11, 1),
    ('ClassCode', 'opinstructions', 'Operating Instructions', 'c.opinstructions',         12, 1),
    ('ClassCode', 'lastupdatedate', 'Last Update',            'tr_token(c.lastupdatedate)', 13, 1),
    ('ClassCode', 'lastupdateuser', 'Last Update User',       'c.lastupdateuser::text',   14, 1);

-- What the date columns of the equipment list hold.
UPDATE listcolumn SET datatype = 'date'
 WHERE listname = 'Equipment' AND columnname IN ('warrexpdate', 'lastpmdate', 'nextpmdate', 'dateinservice');
