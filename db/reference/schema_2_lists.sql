-- Reference lists: the code lists that classify maintenance work (priorities,
-- action codes, work types, work classes, utility codes), the organisation
-- (departments, work groups, cost centre groups), the problem and solution
-- lists offered on the handhelds, and the two lists that belong to a site:
-- cost centres and employees.
--
-- Codes are citext, so two codes that differ only in letter case cannot both
-- exist, and searches and foreign keys ignore case as the program expects.
-- Length limits are those the maintenance windows let users type; the table
-- enforces them so that rows written by other means (imports, the handheld
-- transfer) stay within what the windows and the handheld tables can show.

CREATE TABLE costcentergroup (
    costcentergroupid citext PRIMARY KEY CHECK (btrim(costcentergroupid) <> ''),
    description       text,
    active            char(1) NOT NULL DEFAULT 'Y' CHECK (active IN ('Y','N')),
    lastupdatedate    timestamp(3) NOT NULL DEFAULT date_trunc('milliseconds', clock_timestamp()),
    lastupdateuser    citext
);

-- The handheld knows utility codes as "systems" and work classes as
-- "subsystems"; there are no separate tables for those.
CREATE TABLE utilitycode (
    utilitycodeid  citext PRIMARY KEY CHECK (btrim(utilitycodeid) <> '' AND length(utilitycodeid) <= 10),
    description    varchar(50),
    active         char(1) NOT NULL DEFAULT 'Y' CHECK (active IN ('Y','N')),
    lastupdatedate timestamp(3) NOT NULL DEFAULT date_trunc('milliseconds', clock_timestamp()),
    lastupdateuser citext
);

CREATE TABLE workclass (
    workclassid    citext PRIMARY KEY CHECK (btrim(workclassid) <> '' AND length(workclassid) <= 10),
    description    varchar(50),
    active         char(1) NOT NULL DEFAULT 'Y' CHECK (active IN ('Y','N')),
    lastupdatedate timestamp(3) NOT NULL DEFAULT date_trunc('milliseconds', clock_timestamp()),
    lastupdateuser citext
);

-- The print server sends a department's work orders to printername; the name
-- is kept as typed (a queue name or a UNC-style path), never checked here.
CREATE TABLE department (
    departmentid   citext PRIMARY KEY CHECK (btrim(departmentid) <> '' AND length(departmentid) <= 10),
    description    varchar(50),
    active         char(1) NOT NULL DEFAULT 'Y' CHECK (active IN ('Y','N')),
    printername    varchar(80),
    lastupdatedate timestamp(3) NOT NULL DEFAULT date_trunc('milliseconds', clock_timestamp()),
    lastupdateuser citext
);

CREATE TABLE workgroup (
    workgroupid    citext PRIMARY KEY CHECK (btrim(workgroupid) <> ''),
    description    text,
    active         char(1) NOT NULL DEFAULT 'Y' CHECK (active IN ('Y','N')),
    departmentid   citext REFERENCES department (departmentid),
    lastupdatedate timestamp(3) NOT NULL DEFAULT date_trunc('milliseconds', clock_timestamp()),
    lastupdateuser citext
);
CREATE INDEX workgroup_department_idx ON workgroup (departmentid);

CREATE TABLE priority (
    priorityid     citext PRIMARY KEY CHECK (btrim(priorityid) <> ''),
    description    text,
    active         char(1) NOT NULL DEFAULT 'Y' CHECK (active IN ('Y','N')),
    -- offered on the service-request forms
    showonqrt      integer NOT NULL DEFAULT 0 CHECK (showonqrt IN (0,1)),
    lastupdatedate timestamp(3) NOT NULL DEFAULT date_trunc('milliseconds', clock_timestamp()),
    lastupdateuser citext
);

-- Action codes. The work activity screen treats the code UTL ("unable to
-- locate") specially, so the demo data carries it.
CREATE TABLE failurecode (
    failurecodeid   citext PRIMARY KEY CHECK (btrim(failurecodeid) <> ''),
    description     text,
    -- proposed as the work description of new work with this action code;
    -- may hold several lines
    defaultworkdesc varchar(255),
    active          char(1) NOT NULL DEFAULT 'Y' CHECK (active IN ('Y','N')),
    lastupdatedate  timestamp(3) NOT NULL DEFAULT date_trunc('milliseconds', clock_timestamp()),
    lastupdateuser  citext
);

-- The flags are integers 0/1 because the program sends them as bare digits,
-- and NOT NULL because a work type with an empty flag cannot be loaded.
CREATE TABLE worktype (
    worktypeid      citext PRIMARY KEY CHECK (btrim(worktypeid) <> ''),
    description     text,
    -- the work order screens key behaviour on it (for example "KV")
    workcode        citext,
    active          char(1) NOT NULL DEFAULT 'Y' CHECK (active IN ('Y','N')),
    priorityid      citext REFERENCES priority (priorityid),
    utilitycodeid   citext REFERENCES utilitycode (utilitycodeid),
    workclassid     citext REFERENCES workclass (workclassid),
    failurecodeid   citext REFERENCES failurecode (failurecodeid),
    worequired      integer NOT NULL DEFAULT 0 CHECK (worequired IN (0,1)),
    allowparts      integer NOT NULL DEFAULT 1 CHECK (allowparts IN (0,1)),
    showsignature   integer NOT NULL DEFAULT 0 CHECK (showsignature IN (0,1)),
    showonqrt       integer NOT NULL DEFAULT 0 CHECK (showonqrt IN (0,1)),
    defaultworktime integer NOT NULL DEFAULT 0 CHECK (defaultworktime BETWEEN 0 AND 600),
    lastupdatedate  timestamp(3) NOT NULL DEFAULT date_trunc('milliseconds', clock_timestamp()),
    lastupdateuser  citext
);
CREATE INDEX worktype_priority_idx ON worktype (priorityid);
CREATE INDEX worktype_utilitycode_idx ON worktype (utilitycodeid);
CREATE INDEX worktype_workclass_idx ON worktype (workclassid);
CREATE INDEX worktype_failurecode_idx ON worktype (failurecodeid);

-- Problem and solution lists: the database gives the ids, which the program
-- and the handheld hold as 16-bit numbers. The handheld's problem and
-- solution tables carry no category, so the ids are unique across categories.
CREATE TABLE problemcategory (
    problemcategoryid integer GENERATED BY DEFAULT AS IDENTITY (MINVALUE 1 MAXVALUE 32767) PRIMARY KEY,
    description       text NOT NULL CHECK (btrim(description) <> ''),
    lastupdatedate    timestamp(3) NOT NULL DEFAULT date_trunc('milliseconds', clock_timestamp()),
    lastupdateuser    citext
);

CREATE TABLE problem (
    problemid         integer GENERATED BY DEFAULT AS IDENTITY (MINVALUE 1 MAXVALUE 32767) PRIMARY KEY,
    problemcategoryid integer NOT NULL REFERENCES problemcategory (problemcategoryid),
    description       text NOT NULL CHECK (btrim(description) <> ''),
    lastupdatedate    timestamp(3) NOT NULL DEFAULT date_trunc('milliseconds', clock_timestamp()),
    lastupdateuser    citext
);
CREATE INDEX problem_category_idx ON problem (problemcategoryid);

CREATE TABLE solutioncategory (
    solutioncategoryid integer GENERATED BY DEFAULT AS IDENTITY (MINVALUE 1 MAXVALUE 32767) PRIMARY KEY,
    description        text NOT NULL CHECK (btrim(description) <> ''),
    lastupdatedate     timestamp(3) NOT NULL DEFAULT date_trunc('milliseconds', clock_timestamp()),
    lastupdateuser     citext
);

CREATE TABLE solution (
    solutionid         integer GENERATED BY DEFAULT AS IDENTITY (MINVALUE 1 MAXVALUE 32767) PRIMARY KEY,
    solutioncategoryid integer NOT NULL REFERENCES solutioncategory (solutioncategoryid),
    description        text NOT NULL CHECK (btrim(description) <> ''),
    lastupdatedate     timestamp(3) NOT NULL DEFAULT date_trunc('milliseconds', clock_timestamp()),
    lastupdateuser     citext
);
CREATE INDEX solution_category_idx ON solution (solutioncategoryid);

-- Employees of a site. The same person may be employed at several sites
-- (one row per site); "defaultlocation" marks the site their handheld works
-- for. The handheld's serial number selects its owner's data, so within a
-- site it names one employee, and across sites at most one row may be the
-- default for it.
CREATE TABLE employee (
    majorlocid      citext NOT NULL REFERENCES majorloc (majorlocid),
    employeeid      citext NOT NULL CHECK (btrim(employeeid) <> '' AND length(employeeid) <= 10),
    lastname        varchar(25),
    firstname       varchar(25),
    loginname       citext CHECK (length(loginname) <= 15),
    -- The handheld login password is never stored as typed: only a salted
    -- one-way hash ("pbkdf2-sha256$...", salt included), which no reader returns.
    passwordhash    text,
    workgroupid     citext REFERENCES workgroup (workgroupid),
    rate            numeric(19,4) NOT NULL DEFAULT 0 CHECK (rate >= 0),
    palmpilotsn     citext CHECK (length(palmpilotsn) <= 25),
    active          char(1) NOT NULL DEFAULT 'Y' CHECK (active IN ('Y','N')),
    defaultlocation integer NOT NULL DEFAULT 0 CHECK (defaultlocation IN (0,1)),
    -- the log of the employee's last handheld synchronisations, written by
    -- the sync and shown read-only on the employee screen
    synclog         text,
    lastupdatedate  timestamp(3) NOT NULL DEFAULT date_trunc('milliseconds', clock_timestamp()),
    lastupdateuser  citext,
    PRIMARY KEY (majorlocid, employeeid),
    UNIQUE (majorlocid, palmpilotsn)
);
CREATE UNIQUE INDEX employee_default_handheld_idx ON employee (palmpilotsn)
    WHERE defaultlocation = 1 AND palmpilotsn IS NOT NULL;
CREATE INDEX employee_lastname_idx ON employee (majorlocid, lastname, firstname);
CREATE INDEX employee_workgroup_idx ON employee (workgroupid);

-- Cost centres of a site. Renumbering a cost centre or an employee carries the
-- new code into the rows that refer to it, hence ON UPDATE CASCADE.
CREATE TABLE costcenter (
    majorlocid        citext NOT NULL REFERENCES majorloc (majorlocid),
    costcenterid      citext NOT NULL CHECK (btrim(costcenterid) <> ''),
    costcentergroupid citext REFERENCES costcentergroup (costcentergroupid),
    description       text,
    contact1          text,
    email1            text,
    contact2          text,
    email2            text,
    entity            text,
    active            char(1) NOT NULL DEFAULT 'Y' CHECK (active IN ('Y','N')),
    -- the employee the cost centre is assigned to, at the same site
    assignto          citext,
    lastupdatedate    timestamp(3) NOT NULL DEFAULT date_trunc('milliseconds', clock_timestamp()),
    lastupdateuser    citext,
    PRIMARY KEY (majorlocid, costcenterid),
    FOREIGN KEY (majorlocid, assignto) REFERENCES employee (majorlocid, employeeid) ON UPDATE CASCADE
);
CREATE INDEX costcenter_group_idx ON costcenter (costcentergroupid);
CREATE INDEX costcenter_assignto_idx ON costcenter (majorlocid, assignto);

-- A room is charged to a cost centre of its own site.
ALTER TABLE room ADD CONSTRAINT room_costcenter_fkey
    FOREIGN KEY (majorlocid, costcenterid) REFERENCES costcenter (majorlocid, costcenterid) ON UPDATE CASCADE;
