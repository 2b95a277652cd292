-- The writers of the PM instructions of a site, and the report source of the
-- PMs due. The readers are in routines_1_classcodes.sql, the schedule and
-- its rebuild in routines_2_equipment.sql.
--
-- An instruction belongs to its site: every writer takes the site and calls
-- tr_require_site with it before anything else. Otherwise they follow the
-- rules of the class code writers (routines_5_classcodewriters.sql):
-- - a change or a delete names its row by site and number and brings the
--   token it was read with; a row that is not there (any more) is refused
--   with TR004, a stale or missing token with TR001;
-- - the session's login is recorded as the last change's, whatever the
--   caller sends as @lastupdateuser;
-- - the class code named must exist (TR004) and is stored as it is spelt
--   there; a value the table cannot take is refused with TR002 before
--   anything is written.
-- A number is never a pattern here: one holding "%" or "_" names that
-- number.

-- The columns of an instruction as an add or a change writes them, each
-- checked. Frequency (days) and estimated time (minutes) are the 16-bit
-- numbers the clients hold, never negative; none is 0.
CREATE FUNCTION tr_pminstruction_values(
    site          citext,
    instructionno citext,
    type          text,
    instructions  text,
    classcodeid   text,
    active        text,
    frequency     integer,
    estimatedtime integer)
RETURNS pminstruction
LANGUAGE plpgsql STABLE AS $$
DECLARE
    v pminstruction%ROWTYPE;
BEGIN
    IF coalesce(tr_pminstruction_values.frequency, 0) NOT BETWEEN 0 AND 32767 THEN
        RAISE EXCEPTION 'The frequency of PM instruction % is days from 0 to 32767, not %.', instructionno,
            tr_pminstruction_values.frequency USING ERRCODE = 'TR002';
    END IF;
    IF coalesce(tr_pminstruction_values.estimatedtime, 0) NOT BETWEEN 0 AND 32767 THEN
        RAISE EXCEPTION 'The estimated time of PM instruction % is minutes from 0 to 32767, not %.', instructionno,
            tr_pminstruction_values.estimatedtime USING ERRCODE = 'TR002';
    END IF;
    v.majorlocid := site;
    v.instructionno := instructionno;
    v.instructiontype := nullif(btrim(tr_pminstruction_values.type), '');
    v.instructions := tr_pminstruction_values.instructions;
    v.classcodeid := tr_named_code('class code', tr_pminstruction_values.classcodeid);
    v.active := tr_active_flag(tr_pminstruction_values.active);
    v.frequency := coalesce(tr_pminstruction_values.frequency, 0);
    v.estimatedtime := coalesce(tr_pminstruction_values.estimatedtime, 0);
    RETURN v;
END $$;

-- A new PM instruction of the caller's site and its token. The token sent
-- is not used. Refusals: TR002 no number, a number the site has already (in
-- any letter case) or a value the table cannot take; TR004 a class code
-- that does not exist; TR005 the site is not one of the caller's.
CREATE FUNCTION addpminstruction(
    instructionno  text    DEFAULT NULL,
    majorlocid     citext  DEFAULT NULL,
    type           text    DEFAULT NULL,
    instructions   text    DEFAULT NULL,
    classcodeid    text    DEFAULT NULL,
    active         text    DEFAULT NULL,
    frequency      integer DEFAULT NULL,
    estimatedtime  integer DEFAULT NULL,
    lastupdatedate text    DEFAULT NULL,
    lastupdateuser text    DEFAULT NULL)
RETURNS TABLE (r_lastupdatedate text)
LANGUAGE plpgsql AS $$
DECLARE
    site citext := nullif(btrim(addpminstruction.majorlocid), '');
    id citext := nullif(btrim(addpminstruction.instructionno), '');
    v pminstruction%ROWTYPE;
BEGIN
    PERFORM tr_require_site(site);
    IF id IS NULL THEN
        RAISE EXCEPTION 'A new PM instruction needs an instruction number.' USING ERRCODE = 'TR002';
    END IF;
    IF EXISTS (SELECT 1 FROM pminstruction p WHERE p.majorlocid = site AND p.instructionno = id) THEN
        RAISE EXCEPTION 'PM instruction % exists already at %; a new instruction needs a number of its own.', id,
            site USING ERRCODE = 'TR002';
    END IF;
    v := tr_pminstruction_values(site, id, addpminstruction.type, addpminstruction.instructions,
                                 addpminstruction.classcodeid, addpminstruction.active, addpminstruction.frequency,
                                 addpminstruction.estimatedtime);
    RETURN QUERY
    INSERT INTO pminstruction AS p (majorlocid, instructionno, instructiontype, instructions, classcodeid, frequency,
                                    estimatedtime, active, lastupdateuser)
    VALUES (v.majorlocid, v.instructionno, v.instructiontype, v.instructions, v.classcodeid, v.frequency,
            v.estimatedtime, v.active, session_user)
    RETURNING tr_token(p.lastupdatedate);
EXCEPTION WHEN unique_violation THEN
    -- added by someone else meanwhile
    RAISE EXCEPTION 'PM instruction % exists already at %; a new instruction needs a number of its own.', id, site
        USING ERRCODE = 'TR002';
END $$;

-- The instruction of the caller's site that a change, a delete or a rename
-- names, locked: TR004 when the site has no such instruction (any more).
CREATE FUNCTION tr_pminstruction_to_change(site citext, instructionno text)
RETURNS pminstruction
LANGUAGE plpgsql AS $$
DECLARE
    old pminstruction%ROWTYPE;
BEGIN
    SELECT * INTO old FROM pminstruction p
     WHERE p.majorlocid = site AND p.instructionno = btrim(tr_pminstruction_to_change.instructionno)::citext
       FOR UPDATE;
    IF NOT FOUND THEN
        RAISE EXCEPTION 'PM instruction % does not exist at % (any more).',
            coalesce(nullif(btrim(tr_pminstruction_to_change.instructionno), ''), '(none)'), site
            USING ERRCODE = 'TR004';
    END IF;
    RETURN old;
END $$;

-- Writes every column of an instruction of the caller's site with the token
-- it was read with and gives the new token; the number itself stays.
-- Refusals: TR001 changed since it was read (or no token), TR004 no such
-- instruction (or a class code that does not exist), TR002 a value the
-- table cannot take, TR005 the site is not one of the caller's.
CREATE FUNCTION updpminstruction(
    instructionno  text    DEFAULT NULL,
    type           text    DEFAULT NULL,
    instructions   text    DEFAULT NULL,
    classcodeid    text    DEFAULT NULL,
    active         text    DEFAULT NULL,
    frequency      integer DEFAULT NULL,
    estimatedtime  integer DEFAULT NULL,
    lastupdatedate text    DEFAULT NULL,
    lastupdateuser text    DEFAULT NULL,
    majorlocid     citext  DEFAULT NULL)
RETURNS TABLE (r_lastupdatedate text)
LANGUAGE plpgsql AS $$
DECLARE
    site citext := nullif(btrim(updpminstruction.majorlocid), '');
    old pminstruction%ROWTYPE;
    v pminstruction%ROWTYPE;
BEGIN
    PERFORM tr_require_site(site);
    old := tr_pminstruction_to_change(site, updpminstruction.instructionno);
    PERFORM tr_refuse_if_stale(old.lastupdatedate, updpminstruction.lastupdatedate);
    v := tr_pminstruction_values(old.majorlocid, old.instructionno, updpminstruction.type,
                                 updpminstruction.instructions, updpminstruction.classcodeid, updpminstruction.active,
                                 updpminstruction.frequency, updpminstruction.estimatedtime);
    RETURN QUERY
    UPDATE pminstruction p
       SET instructiontype = v.instructiontype,
           instructions = v.instructions,
           classcodeid = v.classcodeid,
           frequency = v.frequency,
           estimatedtime = v.estimatedtime,
           active = v.active,
           lastupdatedate = tr_next_stamp(p.lastupdatedate),
           lastupdateuser = session_user
     WHERE p.majorlocid = old.majorlocid AND p.instructionno = old.instructionno
    RETURNING tr_token(p.lastupdatedate);
END $$;

-- The refusal of a delete that would take work orders or work history of
-- the instruction's site with it.
CREATE FUNCTION tr_pminstruction_refuse_if_used(site citext, id citext)
RETURNS void
LANGUAGE plpgsql STABLE AS $$
DECLARE
    orders bigint := (SELECT count(*) FROM workrequest w WHERE w.majorlocid = site AND w.instructionno = id);
    history bigint := (SELECT count(*) FROM workhistory h WHERE h.majorlocid = site AND h.instructionno = id);
BEGIN
    IF orders > 0 OR history > 0 THEN
        RAISE EXCEPTION 'PM instruction % cannot be deleted: it is still named by % work order(s) and % work history '
                        'record(s) at %. Set it inactive instead.', id, orders, history, site USING ERRCODE = 'TR002';
    END IF;
END $$;

-- Deletes an instruction of the caller's site read with the token sent; its
-- schedule entries go with it. Refusals: TR001 changed since it was read (or
-- no token), TR002 work orders or work history name it, TR004 no such
-- instruction, TR005 the site is not one of the caller's.
CREATE PROCEDURE delpminstruction(
    instructionno  text   DEFAULT NULL,
    majorlocid     citext DEFAULT NULL,
    lastupdatedate text   DEFAULT NULL)
LANGUAGE plpgsql AS $$
DECLARE
    site citext := nullif(btrim(delpminstruction.majorlocid), '');
    old pminstruction%ROWTYPE;
BEGIN
    PERFORM tr_require_site(site);
    old := tr_pminstruction_to_change(site, delpminstruction.instructionno);
    PERFORM tr_refuse_if_stale(old.lastupdatedate, delpminstruction.lastupdatedate);
    PERFORM tr_pminstruction_refuse_if_used(old.majorlocid, old.instructionno);
    DELETE FROM pminstruction p WHERE p.majorlocid = old.majorlocid AND p.instructionno = old.instructionno;
EXCEPTION WHEN foreign_key_violation THEN
    -- named by work recorded meanwhile
    PERFORM tr_pminstruction_refuse_if_used(old.majorlocid, old.instructionno);
    RAISE;
END $$;

-- Gives an instruction of the caller's site a new number, and with it its
-- schedule entries, work orders and work history there (the tables carry the
-- number along). The instruction is locked while it is renamed; no token is
-- asked for. A new number that differs from the old one in letter case alone
-- is a rename like any other. Gives the new number and the instruction's new
-- token. Refusals: TR002 no new number, or one the site has already; TR004
-- the site has no such instruction; TR005 the site is not one of the
-- caller's.
CREATE FUNCTION sp_change_pminstructionno(
    instructionno    text   DEFAULT NULL,
    majorlocid       citext DEFAULT NULL,
    newinstructionno text   DEFAULT NULL)
RETURNS TABLE (r_instructionno text, r_lastupdatedate text)
LANGUAGE plpgsql AS $$
DECLARE
    site citext := nullif(btrim(sp_change_pminstructionno.majorlocid), '');
    newid citext := nullif(btrim(sp_change_pminstructionno.newinstructionno), '');
    old pminstruction%ROWTYPE;
    stamp timestamp(3);
BEGIN
    PERFORM tr_require_site(site);
    IF newid IS NULL THEN
        RAISE EXCEPTION 'The PM instruction needs a new number to be renumbered to.' USING ERRCODE = 'TR002';
    END IF;
    old := tr_pminstruction_to_change(site, sp_change_pminstructionno.instructionno);
    -- Numbers compare without regard to letter case: only another
    -- instruction's number is taken.
    IF newid <> old.instructionno
       AND EXISTS (SELECT 1 FROM pminstruction p WHERE p.majorlocid = site AND p.instructionno = newid) THEN
        RAISE EXCEPTION 'PM instruction % exists already at %; % keeps its number.', newid, site, old.instructionno
            USING ERRCODE = 'TR002';
    END IF;
    stamp := tr_next_stamp(old.lastupdatedate);
    UPDATE pminstruction p
       SET instructionno = newid, lastupdatedate = stamp, lastupdateuser = session_user
     WHERE p.majorlocid = old.majorlocid AND p.instructionno = old.instructionno;
    RETURN QUERY SELECT newid::text, tr_token(stamp);
EXCEPTION WHEN unique_violation THEN
    -- taken by an instruction added meanwhile
    RAISE EXCEPTION 'PM instruction % exists already at %; % keeps its number.', newid, site, old.instructionno
        USING ERRCODE = 'TR002';
END $$;

-- ---- The PMs due, for the report of the PMs-due screen ----

-- Every schedule entry of every site with its item, instruction and class
-- code, and the PM work order made for it ('0' while there is none), under
-- the column names the PMs due report prints. todo is what is still to be
-- done: the entries without a work order (of items still active) and those
-- whose work order is still open, as the PMs-due screen lists them without
-- "show all"; isdue says that the due date has come (today or earlier).
-- Both are 1 or 0, so that a report's selection compares them as numbers.
CREATE VIEW vpmsdue AS
SELECT s.majorlocid,
       site.description AS majorlocdesc,
       s.equipmentid,
       e.description AS equipmentdesc,
       e.status AS equipmentstatus,
       e.classcodeid,
       c.description AS classcodedesc,
       c.workgroupid,
       wg.description AS workgroupdesc,
       c.pmpriority,
       e.costcenterid,
       cc.description AS costcenterdesc,
       e.physlocation,
       e.user1,
       e.user2,
       s.instructionno,
       p.frequency,
       p.estimatedtime,
       p.active AS instructionactive,
       s.inspectiondate AS duedate,
       coalesce(l.workreqno::text, '0') AS workreqno,
       w.status AS workorderstatus,
       CASE WHEN CASE WHEN l.workreqno IS NULL THEN e.status = 'A'
                      ELSE w.status IS NULL OR w.status NOT IN ('C', 'D') END
            THEN 1 ELSE 0 END AS todo,
       CASE WHEN s.inspectiondate <= current_date THEN 1 ELSE 0 END AS isdue
  FROM pmschedule s
  JOIN majorloc site ON site.majorlocid = s.majorlocid
  JOIN equipment e ON e.majorlocid = s.majorlocid AND e.equipmentid = s.equipmentid
  JOIN pminstruction p ON p.majorlocid = s.majorlocid AND p.instructionno = s.instructionno
  LEFT JOIN classcode c ON c.classcodeid = e.classcodeid
  LEFT JOIN workgroup wg ON wg.workgroupid = c.workgroupid
  LEFT JOIN costcenter cc ON cc.majorlocid = e.majorlocid AND cc.costcenterid = e.costcenterid
 CROSS JOIN LATERAL (SELECT tr_pm_workorder(s.majorlocid, s.equipmentid, s.instructionno, s.inspectiondate,
                                            s.workreqno) AS workreqno) l
  LEFT JOIN workrequest w ON w.majorlocid = s.majorlocid AND w.workreqno = l.workreqno;

INSERT INTO reportsource (source, relation, sitecolumns, description) VALUES
    ('vPMsDue', 'vpmsdue', '{majorlocid}',
     'PM schedule entries with their equipment, instruction and class code, and the PM work order made for each');
