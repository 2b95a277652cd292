-- Class codes (equipment types) with everything that hangs on them: the risk
-- rating of the type, its typical problems and solutions, the documents kept
-- for it, and its notes; the shared notes table; the PM instructions of each
-- site.
--
-- Class codes, risk groups and risk classes are global; notes and PM
-- instructions belong to a site. Codes are citext, so two codes that differ
-- only in letter case cannot both exist and every search and foreign key
-- ignores case as the program expects.

-- Risk groups gather risk classes (life support, utilities, ...).
CREATE TABLE ashegroup (
    ashegroup      citext PRIMARY KEY CHECK (btrim(ashegroup) <> ''),
    -- The risk class screen writes a class's group back by its description,
    -- so a group without one could never be chosen.
    description    text NOT NULL,
    active         char(1) NOT NULL DEFAULT 'Y' CHECK (active IN ('Y','N')),
    lastupdatedate timestamp(3) NOT NULL DEFAULT date_trunc('milliseconds', clock_timestamp()),
    lastupdateuser citext
);

-- The choices offered for each of the five ratings of a risk class. There is
-- no maintenance screen: the rows are reference data loaded with the system.
-- The risk class screen sorts the rows into its five rating lists by the
-- exact kind code, so the kind is stored in capitals only.
CREATE TABLE ashevalue (
    factor         citext NOT NULL CHECK (factor::text IN ('EQP','APP','MR','FAIL','USE')),
    value          integer NOT NULL CHECK (value BETWEEN -32768 AND 32767),
    description    text NOT NULL,
    lastupdatedate timestamp(3) NOT NULL DEFAULT date_trunc('milliseconds', clock_timestamp()),
    lastupdateuser citext,
    -- The program keys the list by kind and value together.
    PRIMARY KEY (factor, value)
);

-- A risk class rates an equipment type by five ratings; its score is their
-- sum, kept by the table itself so that no writer can store a score that
-- disagrees with the ratings. The clients hold ratings and score as 16-bit
-- numbers.
CREATE TABLE asheclass (
    asheclass      citext PRIMARY KEY CHECK (btrim(asheclass) <> ''),
    -- class codes choose their risk class by its description
    description    text NOT NULL,
    -- a group still used by classes cannot be deleted
    ashegroup      citext REFERENCES ashegroup (ashegroup) ON UPDATE CASCADE,
    risk_eqp       integer NOT NULL DEFAULT 0 CHECK (risk_eqp BETWEEN -32768 AND 32767),
    risk_app       integer NOT NULL DEFAULT 0 CHECK (risk_app BETWEEN -32768 AND 32767),
    risk_mr        integer NOT NULL DEFAULT 0 CHECK (risk_mr BETWEEN -32768 AND 32767),
    risk_fail      integer NOT NULL DEFAULT 0 CHECK (risk_fail BETWEEN -32768 AND 32767),
    risk_use       integer NOT NULL DEFAULT 0 CHECK (risk_use BETWEEN -32768 AND 32767),
    risk_score     integer GENERATED ALWAYS AS (risk_eqp + risk_app + risk_mr + risk_fail + risk_use) STORED
                   CHECK (risk_score BETWEEN -32768 AND 32767),
    active         char(1) NOT NULL DEFAULT 'Y' CHECK (active IN ('Y','N')),
    lastupdatedate timestamp(3) NOT NULL DEFAULT date_trunc('milliseconds', clock_timestamp()),
    lastupdateuser citext
);
CREATE INDEX asheclass_group_idx ON asheclass (ashegroup);

-- Equipment types, with the defaults that new work on such equipment starts
-- from. The documents store declares class codes of at most 10 characters.
CREATE TABLE classcode (
    classcodeid    citext PRIMARY KEY CHECK (btrim(classcodeid) <> '' AND length(classcodeid) <= 10),
    -- lists and combos show class codes by their description
    description    text NOT NULL,
    -- labour requirement in hours
    laborreq       numeric(9,2) NOT NULL DEFAULT 0 CHECK (laborreq >= 0),
    -- a risk class still used by class codes cannot be deleted
    asheclass      citext REFERENCES asheclass (asheclass) ON UPDATE CASCADE,
    active         char(1) NOT NULL DEFAULT 'Y' CHECK (active IN ('Y','N')),
    -- work group of new work orders, PM work orders included
    workgroupid    citext REFERENCES workgroup (workgroupid) ON UPDATE CASCADE,
    lastupdatedate timestamp(3) NOT NULL DEFAULT date_trunc('milliseconds', clock_timestamp()),
    lastupdateuser citext,
    opinstructions text,
    -- whether the type's problems and solutions go to the handhelds; a load
    -- cannot read an empty flag
    synctopalm     integer NOT NULL DEFAULT 0 CHECK (synctopalm IN (0,1)),
    utilitycodeid  citext REFERENCES utilitycode (utilitycodeid) ON UPDATE CASCADE,
    workclassid    citext REFERENCES workclass (workclassid) ON UPDATE CASCADE,
    -- PM priority 1 (highest) to 10; none when not set
    pmpriority     integer CHECK (pmpriority BETWEEN 1 AND 10)
);
CREATE INDEX classcode_asheclass_idx ON classcode (asheclass);
CREATE INDEX classcode_workgroup_idx ON classcode (workgroupid);
CREATE INDEX classcode_utilitycode_idx ON classcode (utilitycodeid);
CREATE INDEX classcode_workclass_idx ON classcode (workclassid);

-- Typical problems of an equipment type. They belong to the type and go with
-- it when it is deleted or renamed. The ids go to the handhelds as well.
CREATE TABLE classcodeproblem (
    classcodeproblemid integer GENERATED BY DEFAULT AS IDENTITY PRIMARY KEY,
    classcodeid        citext NOT NULL REFERENCES classcode (classcodeid) ON UPDATE CASCADE ON DELETE CASCADE,
    description        varchar(255) NOT NULL CHECK (btrim(description) <> ''),
    lastupdatedate     timestamp(3) NOT NULL DEFAULT date_trunc('milliseconds', clock_timestamp()),
    lastupdateuser     citext
);
CREATE INDEX classcodeproblem_classcode_idx ON classcodeproblem (classcodeid);

-- The categories under which an equipment type files its solutions. The
-- program holds the id as a 16-bit number.
CREATE TABLE classcodesolutioncategory (
    solutioncategoryid integer GENERATED BY DEFAULT AS IDENTITY (MINVALUE 1 MAXVALUE 32767) PRIMARY KEY,
    classcodeid        citext NOT NULL REFERENCES classcode (classcodeid) ON UPDATE CASCADE ON DELETE CASCADE,
    description        varchar(255) NOT NULL CHECK (btrim(description) <> ''),
    lastupdatedate     timestamp(3) NOT NULL DEFAULT date_trunc('milliseconds', clock_timestamp()),
    lastupdateuser     citext,
    -- lets a solution name its category together with its class code
    UNIQUE (solutioncategoryid, classcodeid)
);
CREATE INDEX classcodesolutioncategory_classcode_idx ON classcodesolutioncategory (classcodeid);

-- Typical solutions of an equipment type. A solution is filed under one of
-- its own type's categories and is only ever listed through it, so it goes
-- when its category goes. The note dialog sends category 0 when its caller
-- gives none; such a solution is stored without a category.
CREATE TABLE classcodesolution (
    classcodesolutionid integer GENERATED BY DEFAULT AS IDENTITY PRIMARY KEY,
    classcodeid         citext NOT NULL REFERENCES classcode (classcodeid) ON UPDATE CASCADE ON DELETE CASCADE,
    description         varchar(255) NOT NULL CHECK (btrim(description) <> ''),
    lastupdatedate      timestamp(3) NOT NULL DEFAULT date_trunc('milliseconds', clock_timestamp()),
    lastupdateuser      citext,
    solutioncategoryid  integer,
    FOREIGN KEY (solutioncategoryid, classcodeid)
        REFERENCES classcodesolutioncategory (solutioncategoryid, classcodeid) ON UPDATE CASCADE ON DELETE CASCADE
);
CREATE INDEX classcodesolution_category_idx ON classcodesolution (solutioncategoryid, classcodeid);
CREATE INDEX classcodesolution_classcode_idx ON classcodesolution (classcodeid);

-- Documents (manuals, drawings, checklists) kept for an equipment type: one
-- per class code and file name, the name without any folder. The widths are
-- those the documents store declares when it adds a document.
CREATE TABLE classcodefile (
    classcodeid    citext NOT NULL REFERENCES classcode (classcodeid) ON UPDATE CASCADE ON DELETE CASCADE,
    filename       citext NOT NULL CHECK (btrim(filename) <> '' AND length(filename) <= 128
                                          AND filename::text !~ '[\\/:[:cntrl:]]'
                                          AND filename NOT IN ('.', '..')),
    description    varchar(255),
    -- an addition whose file could not be read, or was empty, is refused
    info           bytea NOT NULL CHECK (octet_length(info) > 0),
    lastupdatedate timestamp(3) NOT NULL DEFAULT date_trunc('milliseconds', clock_timestamp()),
    lastupdateuser citext,
    PRIMARY KEY (classcodeid, filename)
);

-- Free-text notes of an equipment item, a class code or a work order: the
-- one owner key that is filled says whose. The site is the one the note was
-- written at; class code notes are shared by every site, as the class code
-- is. The equipment and work order tables add their own foreign keys on
-- (majorlocid, equipmentid) and (majorlocid, workreqno) when they arrive.
CREATE TABLE note (
    noteid         integer GENERATED BY DEFAULT AS IDENTITY PRIMARY KEY,
    majorlocid     citext NOT NULL REFERENCES majorloc (majorlocid),
    equipmentid    citext,
    classcodeid    citext REFERENCES classcode (classcodeid) ON UPDATE CASCADE ON DELETE CASCADE,
    workreqno      citext,
    description    text NOT NULL,
    createdate     timestamp(0) NOT NULL DEFAULT localtimestamp(0),
    createdby      citext NOT NULL DEFAULT session_user,
    lastupdatedate timestamp(3) NOT NULL DEFAULT date_trunc('milliseconds', clock_timestamp()),
    lastupdateuser citext,
    CONSTRAINT note_one_owner CHECK (num_nonnulls(equipmentid, classcodeid, workreqno) = 1)
);
CREATE INDEX note_equipment_idx ON note (majorlocid, equipmentid) WHERE equipmentid IS NOT NULL;
CREATE INDEX note_classcode_idx ON note (classcodeid) WHERE classcodeid IS NOT NULL;
CREATE INDEX note_workrequest_idx ON note (majorlocid, workreqno) WHERE workreqno IS NOT NULL;

-- PM instructions of a site: what to do for a PM of an equipment type, how
-- often (days) and how long it takes (minutes). The schedule and the PM work
-- orders refer to an instruction by site and number; renumbering carries the
-- new number into them. The clients hold frequency and time as 16-bit
-- numbers; a frequency of 0 schedules nothing.
CREATE TABLE pminstruction (
    majorlocid      citext NOT NULL REFERENCES majorloc (majorlocid),
    instructionno   citext NOT NULL CHECK (btrim(instructionno) <> ''),
    -- one letter on the PM instruction screen ("R" regional)
    instructiontype citext,
    instructions    text,
    -- a class code still used by instructions cannot be deleted
    classcodeid     citext REFERENCES classcode (classcodeid) ON UPDATE CASCADE,
    frequency       integer NOT NULL DEFAULT 0 CHECK (frequency BETWEEN 0 AND 32767),
    estimatedtime   integer NOT NULL DEFAULT 0 CHECK (estimatedtime BETWEEN 0 AND 32767),
    active          char(1) NOT NULL DEFAULT 'Y' CHECK (active IN ('Y','N')),
    lastupdatedate  timestamp(3) NOT NULL DEFAULT date_trunc('milliseconds', clock_timestamp()),
    lastupdateuser  citext,
    PRIMARY KEY (majorlocid, instructionno)
);
CREATE INDEX pminstruction_classcode_idx ON pminstruction (classcodeid, majorlocid);
