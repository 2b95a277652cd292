-- Work orders (work requests in the database's names), the work activity
-- records ("events") in which technicians record their work on them, and the
-- parts used on them.
--
-- A work order belongs to one site and is known by its number within the
-- site. Every code it carries is checked against its list; codes that belong
-- to a site (areas, buildings, cost centres, employees, equipment, PM
-- instructions) are checked together with the work order's own site, so a
-- work order can never point at another site's records. Renumbering a code
-- carries the new code into the rows that use it (ON UPDATE CASCADE). A row
-- whose site code is set and whose other key part is empty is not checked,
-- which is how "none" is stored.
--
-- Work orders are never removed: deleting one sets its status to "D".

-- The last work order number handed out at each site. Numbers are drawn from
-- here rather than from a sequence so that each site counts on its own and
-- the demo or an import can set where a site continues.
CREATE TABLE workrequestcounter (
    majorlocid citext PRIMARY KEY REFERENCES majorloc (majorlocid) ON UPDATE CASCADE,
    lastnumber integer NOT NULL DEFAULT 0 CHECK (lastnumber >= 0)
);

CREATE TABLE workrequest (
    workreqno       citext NOT NULL CHECK (btrim(workreqno) <> ''),
    majorlocid      citext NOT NULL REFERENCES majorloc (majorlocid),
    reqdatetime     timestamp(0) NOT NULL DEFAULT localtimestamp(0),
    departmentid    citext REFERENCES department (departmentid) ON UPDATE CASCADE,
    workgroupid     citext REFERENCES workgroup (workgroupid) ON UPDATE CASCADE,
    -- O open, N made for a class code, R re-opened, C closed (its work is in
    -- the work history), D deleted. A work order made by hand arrives
    -- without a status and is open.
    status          char(1) NOT NULL DEFAULT 'O' CHECK (status IN ('O', 'N', 'R', 'C', 'D')),
    minorlocid      citext,
    equipmentid     citext,
    costcenterid    citext,
    -- where the work is, as the requestor describes it
    location        text,
    requestorname   text,
    reqphone        text,
    email           text,
    instructionno   citext,
    pmduedate       date,
    -- the problem: the work asked for
    description     text,
    buildingid      citext,
    floorid         citext,
    roomid          citext,
    -- the "system" of a work order is a utility code, its "subsystem" a work
    -- class
    systemid        citext REFERENCES utilitycode (utilitycodeid) ON UPDATE CASCADE,
    subsystemid     citext REFERENCES workclass (workclassid) ON UPDATE CASCADE,
    -- The clients read these flags as numbers, so they are never empty.
    pm              integer NOT NULL DEFAULT 0 CHECK (pm IN (0, 1)),
    printed         integer NOT NULL DEFAULT 0 CHECK (printed IN (0, 1)),
    hidden          integer NOT NULL DEFAULT 0 CHECK (hidden IN (0, 1)),
    capitalproj     integer NOT NULL DEFAULT 0 CHECK (capitalproj IN (0, 1)),
    -- made by the program itself (PM generation), not by a person
    systemgenerated integer NOT NULL DEFAULT 0 CHECK (systemgenerated IN (0, 1)),
    -- the employee the work order is assigned to; none while unassigned
    assignto        citext,
    priority        citext REFERENCES priority (priorityid) ON UPDATE CASCADE,
    worktype        citext REFERENCES worktype (worktypeid) ON UPDATE CASCADE,
    vendorno        citext REFERENCES vendor (vendorno) ON UPDATE CASCADE,
    ponumber        text,
    estcompletedate date,
    esthours        numeric(9, 2) NOT NULL DEFAULT 0 CHECK (esthours >= 0),
    estlaborcost    numeric(19, 4) NOT NULL DEFAULT 0,
    estpartscost    numeric(19, 4) NOT NULL DEFAULT 0,
    -- set when the last of its work is committed to the work history
    completedate    timestamp(0),
    lastupdatedate  timestamp(3) NOT NULL DEFAULT date_trunc('milliseconds', clock_timestamp()),
    lastupdateuser  citext,
    PRIMARY KEY (majorlocid, workreqno),
    FOREIGN KEY (majorlocid, minorlocid) REFERENCES minorloc (majorlocid, minorlocid) ON UPDATE CASCADE,
    FOREIGN KEY (majorlocid, equipmentid) REFERENCES equipment (majorlocid, equipmentid) ON UPDATE CASCADE,
    FOREIGN KEY (majorlocid, costcenterid) REFERENCES costcenter (majorlocid, costcenterid) ON UPDATE CASCADE,
    FOREIGN KEY (majorlocid, instructionno) REFERENCES pminstruction (majorlocid, instructionno) ON UPDATE CASCADE,
    FOREIGN KEY (majorlocid, buildingid) REFERENCES building (majorlocid, buildingid) ON UPDATE CASCADE,
    FOREIGN KEY (majorlocid, buildingid, floorid) REFERENCES floor (majorlocid, buildingid, floorid) ON UPDATE CASCADE,
    FOREIGN KEY (majorlocid, buildingid, floorid, roomid)
        REFERENCES room (majorlocid, buildingid, floorid, roomid) ON UPDATE CASCADE,
    FOREIGN KEY (majorlocid, assignto) REFERENCES employee (majorlocid, employeeid) ON UPDATE CASCADE
);
-- The open work order list reads a site's orders by state; the watch for new
-- work orders counts them the same way.
CREATE INDEX workrequest_status_idx ON workrequest (majorlocid, status, hidden);
CREATE INDEX workrequest_reqdatetime_idx ON workrequest (majorlocid, reqdatetime);
CREATE INDEX workrequest_equipment_idx ON workrequest (majorlocid, equipmentid) WHERE equipmentid IS NOT NULL;
CREATE INDEX workrequest_assignto_idx ON workrequest (majorlocid, assignto) WHERE assignto IS NOT NULL;
CREATE INDEX workrequest_costcenter_idx ON workrequest (majorlocid, costcenterid) WHERE costcenterid IS NOT NULL;
CREATE INDEX workrequest_instruction_idx ON workrequest (majorlocid, instructionno) WHERE instructionno IS NOT NULL;
CREATE INDEX workrequest_workgroup_idx ON workrequest (workgroupid);
CREATE INDEX workrequest_minorloc_idx ON workrequest (majorlocid, minorlocid) WHERE minorlocid IS NOT NULL;
CREATE INDEX workrequest_building_idx ON workrequest (majorlocid, buildingid, floorid, roomid) WHERE buildingid IS NOT NULL;

-- One work order as its readers take it (retworkrequest), in the record's
-- column order. The main program's record reads the columns by position, the
-- print server's by name (without regard to letter case): a row type of its
-- own lets the columns carry the names workreqno, majorlocid and hidden
-- although the reading routine takes parameters of those names.
CREATE TYPE workrequestrow AS (
    workreqno               text,
    majorlocid              text,
    reqdatetimestring       text,
    departmentid            text,
    workgroupid             text,
    status                  text,
    minorlocid              text,
    equipmentid             text,
    costcenterid            text,
    location                text,
    requestorname           text,
    reqphone                text,
    instructionno           text,
    pmduedatestring         text,
    description             text,
    buildingid              text,
    floorid                 text,
    roomid                  text,
    lastupdatedate          text,
    lastupdateuser          text,
    age                     integer,
    pm                      integer,
    systemid                text,
    subsystemid             text,
    systemgenerated         integer,
    printed                 integer,
    assignto                text,
    assigntoname            text,
    priority                text,
    worktype                text,
    hidden                  integer,
    capitalproj             integer,
    costcentername          text,
    completedate            text,
    email                   text,
    vendorno                text,
    ponumber                text,
    estcompletedate         text,
    esthours                numeric,
    estlaborcost            numeric,
    estpartscost            numeric,
    openworkactivityrecords integer
);

-- Work order notes hang on their work order.
ALTER TABLE note ADD CONSTRAINT note_workrequest_fkey
    FOREIGN KEY (majorlocid, workreqno) REFERENCES workrequest (majorlocid, workreqno) ON UPDATE CASCADE ON DELETE CASCADE;

-- A PM schedule entry keeps the work order made for it.
ALTER TABLE pmschedule ADD CONSTRAINT pmschedule_workrequest_fkey
    FOREIGN KEY (majorlocid, workreqno) REFERENCES workrequest (majorlocid, workreqno)
    ON UPDATE CASCADE ON DELETE SET NULL (workreqno);

-- A work activity record: one employee's work on one work order, entered
-- ("I"), accepted by the database's check ("V") and then committed, which
-- moves it into the work history and removes it from here.
--
-- lastupdateuser is the record's owner: only the owner may change it on the
-- Work Activity screen, and taking ownership rewrites it. Records that the
-- handhelds deliver arrive owned by "DBO".
CREATE TABLE event (
    eventid          integer GENERATED BY DEFAULT AS IDENTITY PRIMARY KEY,
    majorlocid       citext NOT NULL REFERENCES majorloc (majorlocid),
    requestdate      timestamp(0) NOT NULL DEFAULT localtimestamp(0),
    priorityid       citext REFERENCES priority (priorityid) ON UPDATE CASCADE,
    minorlocid       citext,
    costcenterid     citext,
    equipmentid      citext,
    worktypeid       citext REFERENCES worktype (worktypeid) ON UPDATE CASCADE,
    -- A record may be entered before its work order is known; the check
    -- refuses it until it has one.
    workreqno        citext,
    scheduledate     date,
    -- other location information, free text
    physlocation     text,
    -- the problem
    description      text,
    -- the work date, with the time of day when one was given
    completedate     timestamp(0),
    -- work time in whole minutes; the desktop shows it as a 16-bit number
    completetime     integer NOT NULL DEFAULT 0 CHECK (completetime BETWEEN 0 AND 32767),
    employeeid       citext,
    -- the action code
    failurecodeid    citext REFERENCES failurecode (failurecodeid) ON UPDATE CASCADE,
    workgroupid      citext REFERENCES workgroup (workgroupid) ON UPDATE CASCADE,
    workclassid      citext REFERENCES workclass (workclassid) ON UPDATE CASCADE,
    utilitycodeid    citext REFERENCES utilitycode (utilitycodeid) ON UPDATE CASCADE,
    partscost        numeric(19, 4) NOT NULL DEFAULT 0,
    -- the action taken, free text
    action           text,
    status           char(1) NOT NULL DEFAULT 'I' CHECK (status IN ('I', 'V')),
    -- the record's input string, and the short form the database makes of it
    casiostring      text,
    casiostringshort text,
    buildingid       citext,
    floorid          citext,
    roomid           citext,
    -- the user's comments; the check writes its findings here
    comments         text,
    lastupdatedate   timestamp(3) NOT NULL DEFAULT date_trunc('milliseconds', clock_timestamp()),
    lastupdateuser   citext,
    -- The record cannot be loaded with these two empty.
    complete         integer NOT NULL DEFAULT 1 CHECK (complete IN (0, 1)),
    chargeable       integer NOT NULL DEFAULT 1 CHECK (chargeable IN (0, 1)),
    timeonsite       time(0),
    vendorno         citext REFERENCES vendor (vendorno) ON UPDATE CASCADE,
    -- the handheld that delivered the record
    palmpilotid      citext,
    -- lets the parts used name their record together with its site
    UNIQUE (majorlocid, eventid),
    FOREIGN KEY (majorlocid, workreqno) REFERENCES workrequest (majorlocid, workreqno)
        ON UPDATE CASCADE ON DELETE CASCADE,
    FOREIGN KEY (majorlocid, minorlocid) REFERENCES minorloc (majorlocid, minorlocid) ON UPDATE CASCADE,
    FOREIGN KEY (majorlocid, costcenterid) REFERENCES costcenter (majorlocid, costcenterid) ON UPDATE CASCADE,
    FOREIGN KEY (majorlocid, equipmentid) REFERENCES equipment (majorlocid, equipmentid) ON UPDATE CASCADE,
    FOREIGN KEY (majorlocid, employeeid) REFERENCES employee (majorlocid, employeeid) ON UPDATE CASCADE,
    FOREIGN KEY (majorlocid, buildingid) REFERENCES building (majorlocid, buildingid) ON UPDATE CASCADE,
    FOREIGN KEY (majorlocid, buildingid, floorid) REFERENCES floor (majorlocid, buildingid, floorid) ON UPDATE CASCADE,
    FOREIGN KEY (majorlocid, buildingid, floorid, roomid)
        REFERENCES room (majorlocid, buildingid, floorid, roomid) ON UPDATE CASCADE
);
-- The activity and commit lists read a site's records by state and owner.
CREATE INDEX event_list_idx ON event (majorlocid, status, lastupdateuser);
CREATE INDEX event_workrequest_idx ON event (majorlocid, workreqno);
CREATE INDEX event_employee_idx ON event (majorlocid, employeeid) WHERE employeeid IS NOT NULL;
CREATE INDEX event_equipment_idx ON event (majorlocid, equipmentid) WHERE equipmentid IS NOT NULL;

-- A quantity of a part taken for a work order: on one of its activity
-- records while that is open, on its work history record once committed, or
-- on the work order alone. The part is one the site keeps.
--
-- qtycost is what the whole quantity cost, which is what is charged; the
-- price of one part is worked out from it, so the two cannot disagree.
-- The history table adds the reference of workhistoryid.
CREATE TABLE partsused (
    partsusedid    integer GENERATED BY DEFAULT AS IDENTITY PRIMARY KEY,
    partno         citext NOT NULL,
    majorlocid     citext NOT NULL REFERENCES majorloc (majorlocid),
    employeeid     citext,
    workreqno      citext NOT NULL,
    dateused       date NOT NULL DEFAULT current_date,
    -- A negative quantity returns parts; nothing taken is no record. The
    -- desktop holds the quantity as a 16-bit number.
    qty            integer NOT NULL CHECK (qty BETWEEN -32768 AND 32767 AND qty <> 0),
    qtycost        numeric(19, 4) NOT NULL DEFAULT 0,
    -- Committing or deleting the activity record leaves the part on its work
    -- order (and, after a commit, on the history record).
    eventid        integer,
    workhistoryid  integer,
    lastupdatedate timestamp(3) NOT NULL DEFAULT date_trunc('milliseconds', clock_timestamp()),
    lastupdateuser citext,
    FOREIGN KEY (majorlocid, partno) REFERENCES parts (majorlocid, partno) ON UPDATE CASCADE,
    FOREIGN KEY (majorlocid, employeeid) REFERENCES employee (majorlocid, employeeid) ON UPDATE CASCADE,
    FOREIGN KEY (majorlocid, workreqno) REFERENCES workrequest (majorlocid, workreqno) ON UPDATE CASCADE,
    FOREIGN KEY (majorlocid, eventid) REFERENCES event (majorlocid, eventid) ON DELETE SET NULL (eventid)
);
CREATE INDEX partsused_workrequest_idx ON partsused (majorlocid, workreqno);
CREATE INDEX partsused_event_idx ON partsused (majorlocid, eventid) WHERE eventid IS NOT NULL;
CREATE INDEX partsused_part_idx ON partsused (majorlocid, partno, dateused);
CREATE INDEX partsused_employee_idx ON partsused (majorlocid, employeeid) WHERE employeeid IS NOT NULL;

-- The columns users may choose for the open work order list and for the
-- activity and commit lists. The expressions read the aliases of the lists'
-- FROM clauses: w the work order, e its equipment, cl the equipment's class
-- code, cc its cost centre, asg the assigned employee; ev the activity
-- record, emp its employee. Dates and numbers stay typed so that sorting by
-- them sorts by value.
INSERT INTO listcolumn (listname, columnname, caption, sqlexpr, seq, sortable) VALUES
    ('WorkRequest', 'workreqno',       'Work Order No.',       'w.workreqno',                                          1, 1),
    ('WorkRequest', 'status',          'Status',               'w.status',                                             2, 1),
    ('WorkRequest', 'reqdatetime',     'Request Date',         'w.reqdatetime',                                        3, 1),
    -- days since the request, or until the work was completed
    ('WorkRequest', 'age',             'Age',                  '(coalesce(w.completedate::date, current_date) - w.reqdatetime::date)', 4, 1),
    ('WorkRequest', 'costcenterid',    'Cost Center',          'w.costcenterid',                                       5, 1),
    ('WorkRequest', 'costcentername',  'Cost Center Name',     'cc.description',                                       6, 1),
    ('WorkRequest', 'equipmentid',     'Equipment ID',         'w.equipmentid',                                        7, 1),
    ('WorkRequest', 'equipmentdesc',   'Equipment',            'e.description',                                        8, 1),
    ('WorkRequest', 'classcodeid',     'Class Code',           'e.classcodeid',                                        9, 1),
    ('WorkRequest', 'description',     'Description',          'w.description',                                       10, 1),
    ('WorkRequest', 'requestorname',   'Requestor',            'w.requestorname',                                     11, 1),
    ('WorkRequest', 'reqphone',        'Phone',                'w.reqphone',                                          12, 1),
    ('WorkRequest', 'email',           'E-mail',               'w.email',                                             13, 1),
    -- The open work order list's assignment rewrites the columns of these
    -- two headings in place.
    ('WorkRequest', 'workgroupid',     'Work Group ID',        'w.workgroupid',                                       14, 1),
    ('WorkRequest', 'assignto',        'Assign To',            'w.assignto',                                          15, 1),
    ('WorkRequest', 'assigntoname',    'Assigned To Name',
        $$nullif(concat_ws(', ', nullif(btrim(asg.lastname), ''), nullif(btrim(asg.firstname), '')), '')$$, 16, 1),
    ('WorkRequest', 'priority',        'Priority',             'w.priority',                                          17, 1),
    ('WorkRequest', 'worktype',        'Work Type',            'w.worktype',                                          18, 1),
    ('WorkRequest', 'departmentid',    'Department',           'w.departmentid',                                      19, 1),
    ('WorkRequest', 'minorlocid',      'Minor Location',       'w.minorlocid',                                        20, 1),
    ('WorkRequest', 'buildingid',      'Building',             'w.buildingid',                                        21, 1),
    ('WorkRequest', 'floorid',         'Floor',                'w.floorid',                                           22, 1),
    ('WorkRequest', 'roomid',          'Room',                 'w.roomid',                                            23, 1),
    ('WorkRequest', 'location',        'Location',             'w.location',                                          24, 1),
    ('WorkRequest', 'systemid',        'Utility Code',         'w.systemid',                                          25, 1),
    ('WorkRequest', 'subsystemid',     'Work Class',           'w.subsystemid',                                       26, 1),
    ('WorkRequest', 'pm',              'PM',                   'w.pm',                                                27, 1),
    ('WorkRequest', 'instructionno',   'PM Instruction',       'w.instructionno',                                     28, 1),
    ('WorkRequest', 'pmduedate',       'PM Due Date',          'w.pmduedate',                                         29, 1),
    -- the PM priority of the equipment's class code (1 is the highest)
    ('WorkRequest', 'pmpriority',      'PM Priority',          'cl.pmpriority',                                       30, 1),
    ('WorkRequest', 'hidden',          'Hidden',               'w.hidden',                                            31, 1),
    ('WorkRequest', 'printed',         'Printed',              'w.printed',                                           32, 1),
    ('WorkRequest', 'capitalproj',     'Capital Project',      'w.capitalproj',                                       33, 1),
    ('WorkRequest', 'vendorno',        'Vendor',               'w.vendorno',                                          34, 1),
    ('WorkRequest', 'ponumber',        'PO Number',            'w.ponumber',                                          35, 1),
    ('WorkRequest', 'estcompletedate', 'Est. Completion',      'w.estcompletedate',                                   36, 1),
    ('WorkRequest', 'esthours',        'Est. Hours',           'w.esthours',                                          37, 1),
    ('WorkRequest', 'estlaborcost',    'Est. Labor Cost',      'w.estlaborcost',                                      38, 1),
    ('WorkRequest', 'estpartscost',    'Est. Parts Cost',      'w.estpartscost',                                      39, 1),
    ('WorkRequest', 'completedate',    'Completed',            'w.completedate',                                      40, 1),
    ('WorkRequest', 'majorlocid',      'Major Location',       'w.majorlocid',                                        41, 1),
    ('WorkRequest', 'lastupdatedate',  'Last Updated',         'tr_token(w.lastupdatedate)',                          42, 1),
    ('WorkRequest', 'lastupdateuser',  'Last Updated By',      'w.lastupdateuser',                                    43, 1),

    ('Event', 'workreqno',        'Work Order No.',     'ev.workreqno',         1, 1),
    ('Event', 'equipmentid',      'Equipment ID',       'ev.equipmentid',       2, 1),
    ('Event', 'completedate',     'Work Date',          'ev.completedate',      3, 1),
    ('Event', 'employeeid',       'Employee',           'ev.employeeid',        4, 1),
    ('Event', 'employeename',     'Employee Name',
        $$nullif(concat_ws(', ', nullif(btrim(emp.lastname), ''), nullif(btrim(emp.firstname), '')), '')$$, 5, 1),
    ('Event', 'action',           'Action Taken',       'ev.action',            6, 1),
    ('Event', 'eventid',          'Activity ID',        'ev.eventid',           7, 1),
    ('Event', 'status',           'Status',             'ev.status',            8, 1),
    ('Event', 'description',      'Problem',            'ev.description',       9, 1),
    ('Event', 'requestdate',      'Request Date',       'ev.requestdate',      10, 1),
    ('Event', 'scheduledate',     'Schedule Date',      'ev.scheduledate',     11, 1),
    ('Event', 'completetime',     'Work Time',          'ev.completetime',     12, 1),
    ('Event', 'timeonsite',       'Time On Site',       'ev.timeonsite',       13, 1),
    ('Event', 'priorityid',       'Priority',           'ev.priorityid',       14, 1),
    ('Event', 'worktypeid',       'Work Type',          'ev.worktypeid',       15, 1),
    ('Event', 'failurecodeid',    'Action Code',        'ev.failurecodeid',    16, 1),
    ('Event', 'workgroupid',      'Workgroup',          'ev.workgroupid',      17, 1),
    ('Event', 'workclassid',      'Work Class',         'ev.workclassid',      18, 1),
    ('Event', 'utilitycodeid',    'Utility Code',       'ev.utilitycodeid',    19, 1),
    ('Event', 'costcenterid',     'Cost Center',        'ev.costcenterid',     20, 1),
    ('Event', 'minorlocid',       'Minor Location',     'ev.minorlocid',       21, 1),
    ('Event', 'buildingid',       'Building',           'ev.buildingid',       22, 1),
    ('Event', 'floorid',          'Floor',              'ev.floorid',          23, 1),
    ('Event', 'roomid',           'Room',               'ev.roomid',           24, 1),
    ('Event', 'physlocation',     'Location',           'ev.physlocation',     25, 1),
    ('Event', 'partscost',        'Parts Cost',         'ev.partscost',        26, 1),
    ('Event', 'complete',         'Complete',           'ev.complete',         27, 1),
    ('Event', 'chargeable',       'Chargeable',         'ev.chargeable',       28, 1),
    ('Event', 'vendorno',         'Vendor',             'ev.vendorno',         29, 1),
    ('Event', 'comments',         'Comments',           'ev.comments',         30, 1),
    ('Event', 'casiostring',      'Input String',       'ev.casiostring',      31, 1),
    ('Event', 'casiostringshort', 'Short Input String', 'ev.casiostringshort', 32, 1),
    ('Event', 'palmpilotid',      'Handheld',           'ev.palmpilotid',      33, 1),
    ('Event', 'majorlocid',       'Major Location',     'ev.majorlocid',       34, 1),
    ('Event', 'lastupdatedate',   'Last Updated',       'tr_token(ev.lastupdatedate)', 35, 1),
    ('Event', 'lastupdateuser',   'Owner',              'ev.lastupdateuser',   36, 1);

-- What the date columns of the two catalogues hold.
UPDATE listcolumn SET datatype = 'datetime'
 WHERE (listname = 'WorkRequest' AND columnname IN ('reqdatetime', 'completedate'))
    OR (listname = 'Event' AND columnname IN ('completedate', 'requestdate'));
UPDATE listcolumn SET datatype = 'date'
 WHERE (listname = 'WorkRequest' AND columnname IN ('pmduedate', 'estcompletedate'))
    OR (listname = 'Event' AND columnname = 'scheduledate');
