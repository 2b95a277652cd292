-- The handhelds' completed work and parts used: stored as they come, each
-- with its receipt (sp_pdasyncevent, sp_pdasyncpartsused), then turned into
-- work activity records and their parts used (sp_xfertrevent).
--
-- Refusals of a store: TR002 a value that cannot be taken (its parameter
-- named), TR006 a record whose id was stored before with other values.

-- A text the handheld sent that must fit its parameter: refused when longer,
-- never cut.
CREATE FUNCTION tr_hh_fits(value text, size integer, name text)
RETURNS text
LANGUAGE plpgsql IMMUTABLE AS $$
BEGIN
    IF length(value) > size THEN
        RAISE EXCEPTION 'The value of @% is % characters long; it may have at most %.', name, length(value), size
            USING ERRCODE = 'TR002';
    END IF;
    RETURN value;
END $$;

-- A yes/no value as either program sends it (True/False in any case, 1/0,
-- -1 for yes): 1 or 0; none and blanks are 0.
CREATE FUNCTION tr_hh_flag(value text, name text)
RETURNS integer
LANGUAGE plpgsql IMMUTABLE AS $$
BEGIN
    CASE upper(coalesce(btrim(value), ''))
        WHEN 'TRUE', '1', '-1' THEN RETURN 1;
        WHEN 'FALSE', '0', '' THEN RETURN 0;
        ELSE RAISE EXCEPTION 'The value of @% is "%"; it must be True or False.', name, value USING ERRCODE = 'TR002';
    END CASE;
END $$;

-- The digest of a staged work record: the values both sync programs send,
-- normalised as the transfer reads them (texts trimmed, none and empty
-- alike, whole minutes, the cost to the cent, flags 0 and 1), so that one
-- record sent again by either program has one digest.
CREATE FUNCTION tr_hh_event_digest(r pdaevent)
RETURNS text
LANGUAGE sql IMMUTABLE AS $$
    SELECT md5(concat_ws(chr(31),
        coalesce(btrim(r.id), ''), coalesce(btrim(r.priority), ''), coalesce(btrim(r.majorloc), ''),
        coalesce(btrim(r.minorloc), ''), coalesce(btrim(r.costcenter), ''), coalesce(btrim(r.equipment), ''),
        coalesce(btrim(r.worktype), ''), coalesce(btrim(r.failcode), ''), coalesce(btrim(r.workreqno), ''),
        coalesce(btrim(r.compdate), ''), coalesce(btrim(r.comptime), ''), round(r.worktime_min)::text,
        coalesce(btrim(r.employeeno), ''), coalesce(btrim(r.workgroup), ''), coalesce(btrim(r.system), ''),
        coalesce(btrim(r.subsystem), ''), coalesce(btrim(r.problem), ''), coalesce(btrim(r.solution), ''),
        round(r.partscost, 2)::text, coalesce(btrim(r.reqdate), ''), coalesce(btrim(r.buildingid), ''),
        coalesce(btrim(r.floorid), ''), coalesce(btrim(r.roomid), ''), coalesce(btrim(r.otherloc), ''),
        r.completed::text, r.defaultcostcenter::text))
$$;

CREATE FUNCTION tr_hh_part_digest(r pdapartsused)
RETURNS text
LANGUAGE sql IMMUTABLE AS $$
    SELECT md5(concat_ws(chr(31), coalesce(btrim(r.id), ''), coalesce(btrim(r.empno), ''),
                         coalesce(btrim(r.workreqno), ''), coalesce(btrim(r.partnumber), ''),
                         coalesce(btrim(r.quantity), '')))
$$;

-- Takes the receipt of a record about to be stored: true when the record is
-- new (the caller stores it and names the row in the receipt), false when
-- the same record was stored before. The same id of the same employee with
-- other values is refused. A record without an id could not be known again,
-- so it is refused too.
CREATE FUNCTION tr_hh_receipt(kind text, employeeno text, id text, digest text)
RETURNS boolean
LANGUAGE plpgsql AS $$
DECLARE
    emp citext := coalesce(btrim(tr_hh_receipt.employeeno), '');
    key citext := coalesce(btrim(tr_hh_receipt.id), '');
    stored pdareceipt%ROWTYPE;
BEGIN
    IF key = '' THEN
        RAISE EXCEPTION 'The record has no @id; a record without one is not stored.' USING ERRCODE = 'TR002';
    END IF;
    INSERT INTO pdareceipt AS r (kind, employeeno, id, digest)
    VALUES (tr_hh_receipt.kind, emp, key, tr_hh_receipt.digest)
    ON CONFLICT DO NOTHING;
    IF FOUND THEN
        RETURN true;
    END IF;
    SELECT * INTO stored FROM pdareceipt r WHERE r.kind = tr_hh_receipt.kind AND r.employeeno = emp AND r.id = key;
    IF stored.digest = tr_hh_receipt.digest THEN
        RETURN false;
    END IF;
    RAISE EXCEPTION '% % of employee "%" clashes with the one stored under that id on %: its values differ, so it is not stored.',
        CASE tr_hh_receipt.kind WHEN 'E' THEN 'Work record' ELSE 'Part used' END, key, emp,
        to_char(stored.receivedat, 'MM/DD/YYYY HH24:MI:SS') USING ERRCODE = 'TR006';
END $$;

-- One completed work record as a program sent it, checked and made a
-- staged row: the work time in minutes, the flags as True/False or 1/0,
-- every text as it came (none longer than its parameter).
CREATE FUNCTION tr_hh_event_row(
    source            text,
    id                text,
    priority          text,
    majorloc          text,
    minorloc          text,
    costcenter        text,
    equipment         text,
    worktype          text,
    failcode          text,
    workreqno         text,
    compdate          text,
    comptime          text,
    worktime          text,
    employeeno        text,
    workgroup         text,
    system            text,
    subsystem         text,
    problem           text,
    solution          text,
    partscost         numeric,
    reqdate           text,
    buildingid        text,
    floorid           text,
    roomid            text,
    otherloc          text,
    completed         text,
    defaultcostcenter boolean,
    classcode         text,
    signature         bytea,
    lastupdateuser    text)
RETURNS pdaevent
LANGUAGE plpgsql AS $$
DECLARE
    r pdaevent;
    minutes numeric;
BEGIN
    IF coalesce(btrim(tr_hh_event_row.worktime), '') = '' THEN
        minutes := 0;
    ELSIF btrim(tr_hh_event_row.worktime) ~ '^[+-]?([0-9]+([.][0-9]*)?|[.][0-9]+)$' THEN
        minutes := btrim(tr_hh_event_row.worktime)::numeric;
    ELSE
        RAISE EXCEPTION 'The value of @WorkTime is "%"; it must be a number of minutes.', tr_hh_event_row.worktime
            USING ERRCODE = 'TR002';
    END IF;
    IF minutes < 0 OR minutes >= 10000000 THEN
        RAISE EXCEPTION 'The value of @WorkTime is %; it must lie from 0 to 9999999 minutes.', minutes
            USING ERRCODE = 'TR002';
    END IF;
    IF abs(coalesce(tr_hh_event_row.partscost, 0)) >= 1000000 THEN
        RAISE EXCEPTION 'The value of @PartsCost is %; it may have at most 6 digits before the point.',
            tr_hh_event_row.partscost USING ERRCODE = 'TR002';
    END IF;
    r.source := tr_hh_event_row.source;
    r.id := tr_hh_fits(tr_hh_event_row.id, 4, 'id');
    r.priority := tr_hh_fits(tr_hh_event_row.priority, 10, 'priority');
    r.majorloc := tr_hh_fits(tr_hh_event_row.majorloc, 10, 'MajorLoc');
    r.minorloc := tr_hh_fits(tr_hh_event_row.minorloc, 10, 'MinorLoc');
    r.costcenter := tr_hh_fits(tr_hh_event_row.costcenter, 10, 'CostCenter');
    r.equipment := tr_hh_fits(tr_hh_event_row.equipment, 10, 'Equipment');
    r.worktype := tr_hh_fits(tr_hh_event_row.worktype, 10, 'WorkType');
    r.failcode := tr_hh_fits(tr_hh_event_row.failcode, 10, 'FailCode');
    r.workreqno := tr_hh_fits(tr_hh_event_row.workreqno, 10, 'WorkReqNo');
    r.compdate := tr_hh_fits(tr_hh_event_row.compdate, 10, 'CompDate');
    r.comptime := tr_hh_fits(tr_hh_event_row.comptime, 8, 'CompTime');
    PERFORM tr_hh_fits(tr_hh_event_row.worktime, 8, 'WorkTime');
    r.worktime_min := minutes;
    r.employeeno := tr_hh_fits(tr_hh_event_row.employeeno, 10, 'EmployeeNo');
    r.workgroup := tr_hh_fits(tr_hh_event_row.workgroup, 10, 'WorkGroup');
    r.system := tr_hh_fits(tr_hh_event_row.system, 10, 'System');
    r.subsystem := tr_hh_fits(tr_hh_event_row.subsystem, 10, 'Subsystem');
    r.problem := tr_hh_fits(tr_hh_event_row.problem, 255, 'Problem');
    r.solution := tr_hh_fits(tr_hh_event_row.solution, 255, 'Solution');
    r.partscost := coalesce(tr_hh_event_row.partscost, 0);
    r.reqdate := tr_hh_fits(tr_hh_event_row.reqdate, 10, 'ReqDate');
    r.buildingid := tr_hh_fits(tr_hh_event_row.buildingid, 10, 'BuildingID');
    r.floorid := tr_hh_fits(tr_hh_event_row.floorid, 10, 'FloorID');
    r.roomid := tr_hh_fits(tr_hh_event_row.roomid, 10, 'RoomID');
    r.otherloc := tr_hh_fits(tr_hh_event_row.otherloc, 30, 'OtherLoc');
    r.completed := tr_hh_flag(tr_hh_fits(tr_hh_event_row.completed, 5, 'Completed'), 'Completed');
    r.defaultcostcenter := CASE WHEN tr_hh_event_row.defaultcostcenter THEN 1 ELSE 0 END;
    r.classcode := tr_hh_fits(tr_hh_event_row.classcode, 10, 'ClassCode');
    r.signature := tr_hh_event_row.signature;
    r.lastupdateuser := tr_hh_fits(tr_hh_event_row.lastupdateuser, 50, 'LastUpdateUser');
    RETURN r;
END $$;

-- Stages a checked work record with its receipt; a record stored before
-- (by either program) is taken again and stores nothing.
CREATE FUNCTION tr_hh_stage_event(r pdaevent)
RETURNS void
LANGUAGE plpgsql AS $$
BEGIN
    IF NOT tr_hh_receipt('E', r.employeeno, r.id, tr_hh_event_digest(r)) THEN
        RETURN;
    END IF;
    INSERT INTO pdaevent AS e (source, id, priority, majorloc, minorloc, costcenter, equipment, worktype, failcode,
                               workreqno, compdate, comptime, worktime_min, employeeno, workgroup, system, subsystem,
                               problem, solution, partscost, reqdate, buildingid, floorid, roomid, otherloc,
                               completed, defaultcostcenter, classcode, signature, lastupdateuser)
    VALUES (r.source, r.id, r.priority, r.majorloc, r.minorloc, r.costcenter, r.equipment, r.worktype, r.failcode,
            r.workreqno, r.compdate, r.comptime, r.worktime_min, r.employeeno, r.workgroup, r.system, r.subsystem,
            r.problem, r.solution, r.partscost, r.reqdate, r.buildingid, r.floorid, r.roomid, r.otherloc,
            r.completed, r.defaultcostcenter, r.classcode, r.signature, r.lastupdateuser)
    RETURNING e.pdaeventid INTO r.pdaeventid;
    UPDATE pdareceipt t SET pdaeventid = r.pdaeventid
     WHERE t.kind = 'E' AND t.employeeno = coalesce(btrim(r.employeeno), '') AND t.id = btrim(r.id);
END $$;

-- Stores one completed work record from the main program.
CREATE PROCEDURE sp_pdasyncevent(
    id                text    DEFAULT NULL,
    priority          text    DEFAULT NULL,
    majorloc          text    DEFAULT NULL,
    minorloc          text    DEFAULT NULL,
    costcenter        text    DEFAULT NULL,
    equipment         text    DEFAULT NULL,
    worktype          text    DEFAULT NULL,
    failcode          text    DEFAULT NULL,
    workreqno         text    DEFAULT NULL,
    compdate          text    DEFAULT NULL,
    comptime          text    DEFAULT NULL,
    worktime          text    DEFAULT NULL,
    employeeno        text    DEFAULT NULL,
    workgroup         text    DEFAULT NULL,
    system            text    DEFAULT NULL,
    subsystem         text    DEFAULT NULL,
    problem           text    DEFAULT NULL,
    solution          text    DEFAULT NULL,
    partscost         numeric DEFAULT NULL,
    reqdate           text    DEFAULT NULL,
    buildingid        text    DEFAULT NULL,
    floorid           text    DEFAULT NULL,
    roomid            text    DEFAULT NULL,
    otherloc          text    DEFAULT NULL,
    completed         text    DEFAULT NULL,
    defaultcostcenter boolean DEFAULT NULL,
    signature         bytea   DEFAULT NULL,
    lastupdateuser    text    DEFAULT NULL)
LANGUAGE plpgsql AS $$
BEGIN
    PERFORM tr_hh_stage_event(tr_hh_event_row('TR', id, priority, majorloc, minorloc, costcenter, equipment,
        worktype, failcode, workreqno, compdate, comptime, worktime, employeeno, workgroup, system, subsystem,
        problem, solution, partscost, reqdate, buildingid, floorid, roomid, otherloc, completed, defaultcostcenter,
        NULL, signature, lastupdateuser));
END $$;

-- Stages one part used with its receipt, as a work record is staged.
CREATE FUNCTION tr_hh_stage_part(source text, id text, empno text, workreqno text, partnumber text, quantity text,
                                 lastupdateuser text)
RETURNS void
LANGUAGE plpgsql AS $$
DECLARE
    r pdapartsused;
BEGIN
    r.source := tr_hh_stage_part.source;
    r.id := tr_hh_fits(tr_hh_stage_part.id, 10, 'id');
    r.empno := tr_hh_fits(tr_hh_stage_part.empno, 10, 'empno');
    r.workreqno := tr_hh_fits(tr_hh_stage_part.workreqno, 10, 'WorkReqNo');
    r.partnumber := tr_hh_fits(tr_hh_stage_part.partnumber, 30, 'PartNumber');
    r.quantity := tr_hh_fits(tr_hh_stage_part.quantity, 10, 'Quantity');
    r.lastupdateuser := tr_hh_fits(tr_hh_stage_part.lastupdateuser, 50, 'LastUpdateUser');
    IF NOT tr_hh_receipt('P', r.empno, r.id, tr_hh_part_digest(r)) THEN
        RETURN;
    END IF;
    INSERT INTO pdapartsused AS u (source, id, empno, workreqno, partnumber, quantity, lastupdateuser)
    VALUES (r.source, r.id, r.empno, r.workreqno, r.partnumber, r.quantity, r.lastupdateuser)
    RETURNING u.pdapartsusedid INTO r.pdapartsusedid;
    UPDATE pdareceipt t SET pdapartsusedid = r.pdapartsusedid
     WHERE t.kind = 'P' AND t.employeeno = coalesce(btrim(r.empno), '') AND t.id = btrim(r.id);
END $$;

-- Stores one part used from the main program.
CREATE PROCEDURE sp_pdasyncpartsused(
    id             text DEFAULT NULL,
    empno          text DEFAULT NULL,
    workreqno      text DEFAULT NULL,
    partnumber     text DEFAULT NULL,
    quantity       text DEFAULT NULL,
    lastupdateuser text DEFAULT NULL)
LANGUAGE plpgsql AS $$
BEGIN
    PERFORM tr_hh_stage_part('TR', id, empno, workreqno, partnumber, quantity, lastupdateuser);
END $$;

-- ---- The transfer ----

-- The code of a list as the list spells it, the list's table, key column
-- and (for a site's own list) the site given; NULL when the text is blank or
-- the list does not hold it. The table and column names are this file's own.
CREATE FUNCTION tr_hh_code(tbl text, keycol text, site citext, value text)
RETURNS citext
LANGUAGE plpgsql STABLE AS $$
DECLARE
    spelled citext;
BEGIN
    IF tr_wo_text(value) IS NULL THEN
        RETURN NULL;
    END IF;
    EXECUTE format('SELECT %I FROM %I WHERE %I = $2%s LIMIT 1', keycol, tbl, keycol,
                   CASE WHEN site IS NULL THEN '' ELSE ' AND majorlocid = $1' END)
       INTO spelled USING site, tr_wo_text(value)::citext;
    RETURN spelled;
END $$;

-- The findings with one more when a code that was given is not on file
-- (in the words of the Work Activity screen's refusals).
CREATE FUNCTION tr_hh_unknown(findings text[], caption text, value text, spelled citext, site citext)
RETURNS text[]
LANGUAGE sql IMMUTABLE AS $$
    SELECT CASE WHEN tr_wo_text(value) IS NULL OR spelled IS NOT NULL THEN findings
                ELSE findings || format('%s "%s" is not on file%s.', caption, tr_wo_text(value),
                                        CASE WHEN site IS NULL THEN '' ELSE ' at ' || site END) END
$$;

-- A date as the handheld writes it, mm/dd/yyyy, with a time of day when one
-- is given ("14:30", "2:30 PM"); NULL when it cannot be read.
CREATE FUNCTION tr_hh_datetime(datetext text, timetext text)
RETURNS timestamp
LANGUAGE plpgsql IMMUTABLE AS $$
DECLARE
    parts text[] := regexp_match(btrim(datetext), '^([0-9]{1,2})/([0-9]{1,2})/([0-9]{4})$');
BEGIN
    IF parts IS NULL THEN
        RETURN NULL;
    END IF;
    RETURN make_date(parts[3]::integer, parts[1]::integer, parts[2]::integer)
           + coalesce(tr_wo_text(timetext)::time, time '00:00');
EXCEPTION WHEN data_exception THEN
    RETURN NULL;
END $$;

-- One staged work record into work activity, or left staged with the
-- reason: a record of no known site, or of a site outside the caller's user
-- locations, waits for a later transfer. A code that is not on file is left
-- out and named in the findings, and the record stays "I"; one that passes
-- every check becomes "V".
CREATE FUNCTION tr_hh_transfer_event(s pdaevent)
RETURNS void
LANGUAGE plpgsql AS $$
DECLARE
    site citext := tr_wo_text(s.majorloc);
    findings text[] := '{}';
    checked text;
    emp employee%ROWTYPE;
    nv event;
    c record;
    minutes integer;
    workdate timestamp;
    requested timestamp;
    reason text;
BEGIN
    IF site IS NULL THEN
        reason := 'The record names no site.';
    ELSE
        SELECT m.majorlocid INTO site FROM majorloc m WHERE m.majorlocid = site;
        IF NOT FOUND THEN
            reason := format('Site "%s" is not on file.', tr_wo_text(s.majorloc));
        ELSE
            BEGIN
                PERFORM tr_require_site(site);
            EXCEPTION WHEN OTHERS THEN
                reason := SQLERRM;
            END;
        END IF;
    END IF;
    IF reason IS NOT NULL THEN
        UPDATE pdaevent e SET transfererror = reason WHERE e.pdaeventid = s.pdaeventid;
        RETURN;
    END IF;

    BEGIN
        SELECT tr_hh_code('priority', 'priorityid', NULL, s.priority) AS priority,
               tr_hh_code('minorloc', 'minorlocid', site, s.minorloc) AS minorloc,
               tr_hh_code('costcenter', 'costcenterid', site, s.costcenter) AS costcenter,
               tr_hh_code('equipment', 'equipmentid', site, s.equipment) AS equipment,
               tr_hh_code('worktype', 'worktypeid', NULL, s.worktype) AS worktype,
               tr_hh_code('failurecode', 'failurecodeid', NULL, s.failcode) AS failcode,
               tr_hh_code('workrequest', 'workreqno', site, s.workreqno) AS workreqno,
               tr_hh_code('employee', 'employeeid', site, s.employeeno) AS employee,
               tr_hh_code('workgroup', 'workgroupid', NULL, s.workgroup) AS workgroup,
               tr_hh_code('utilitycode', 'utilitycodeid', NULL, s.system) AS utility,
               tr_hh_code('workclass', 'workclassid', NULL, s.subsystem) AS workclass,
               tr_hh_code('building', 'buildingid', site, s.buildingid) AS building
          INTO c;
        findings := tr_hh_unknown(findings, 'Priority', s.priority, c.priority, NULL);
        findings := tr_hh_unknown(findings, 'Minor location', s.minorloc, c.minorloc, site);
        findings := tr_hh_unknown(findings, 'Cost center', s.costcenter, c.costcenter, site);
        findings := tr_hh_unknown(findings, 'Equipment', s.equipment, c.equipment, site);
        findings := tr_hh_unknown(findings, 'Work type', s.worktype, c.worktype, NULL);
        findings := tr_hh_unknown(findings, 'Action code', s.failcode, c.failcode, NULL);
        findings := tr_hh_unknown(findings, 'Work order', s.workreqno, c.workreqno, site);
        findings := tr_hh_unknown(findings, 'Employee', s.employeeno, c.employee, site);
        findings := tr_hh_unknown(findings, 'Work group', s.workgroup, c.workgroup, NULL);
        findings := tr_hh_unknown(findings, 'Utility code', s.system, c.utility, NULL);
        findings := tr_hh_unknown(findings, 'Work class', s.subsystem, c.workclass, NULL);
        findings := tr_hh_unknown(findings, 'Building', s.buildingid, c.building, site);

        -- A floor is one of its building's, a room one of its floor's.
        nv.buildingid := c.building;
        IF c.building IS NOT NULL AND tr_wo_text(s.floorid) IS NOT NULL THEN
            SELECT f.floorid INTO nv.floorid FROM floor f
             WHERE f.majorlocid = site AND f.buildingid = c.building AND f.floorid = tr_wo_text(s.floorid)::citext;
            findings := tr_hh_unknown(findings, 'Floor', s.floorid, nv.floorid, site);
        ELSIF tr_wo_text(s.floorid) IS NOT NULL THEN
            findings := tr_hh_unknown(findings, 'Floor', s.floorid, NULL, site);
        END IF;
        IF nv.floorid IS NOT NULL AND tr_wo_text(s.roomid) IS NOT NULL THEN
            SELECT r.roomid INTO nv.roomid FROM room r
             WHERE r.majorlocid = site AND r.buildingid = c.building AND r.floorid = nv.floorid
               AND r.roomid = tr_wo_text(s.roomid)::citext;
            findings := tr_hh_unknown(findings, 'Room', s.roomid, nv.roomid, site);
        ELSIF tr_wo_text(s.roomid) IS NOT NULL THEN
            findings := tr_hh_unknown(findings, 'Room', s.roomid, NULL, site);
        END IF;

        workdate := tr_hh_datetime(s.compdate, s.comptime);
        IF workdate IS NULL AND tr_wo_text(s.compdate) IS NOT NULL THEN
            findings := findings || format('The work date "%s %s" cannot be read.', tr_wo_text(s.compdate),
                                           coalesce(tr_wo_text(s.comptime), ''));
        END IF;
        requested := tr_hh_datetime(s.reqdate, NULL);
        BEGIN
            minutes := tr_ev_minutes(s.worktime_min);
        EXCEPTION WHEN OTHERS THEN
            findings := findings || SQLERRM;
            minutes := 0;
        END;

        SELECT * INTO emp FROM employee e WHERE e.majorlocid = site AND e.employeeid = c.employee;

        nv.eventid := nextval(pg_get_serial_sequence('event', 'eventid'));
        nv.majorlocid := site;
        nv.requestdate := coalesce(requested, localtimestamp(0));
        nv.status := 'I';
        nv.complete := 1;
        nv.chargeable := 1;
        nv := tr_ev_with(nv, c.priority, c.minorloc, c.costcenter, c.equipment, c.worktype, c.workreqno, NULL,
                         s.otherloc, s.problem, workdate, minutes, c.employee, NULL, c.failcode, c.workgroup,
                         c.workclass, c.utility, s.partscost, s.solution, nv.buildingid, nv.floorid, nv.roomid, NULL,
                         s.completed, NULL, NULL);
        nv.palmpilotid := emp.palmpilotsn;
        nv.lastupdateuser := 'DBO';
        nv.lastupdatedate := date_trunc('milliseconds', clock_timestamp());
        INSERT INTO event SELECT (nv).*;
        -- The signature captured with the work, where the Signature window
        -- of the work activity record reads it.
        IF length(s.signature) > 1 THEN
            INSERT INTO eventsignature (eventid, signature, lastupdateuser) VALUES (nv.eventid, s.signature, 'DBO');
        END IF;

        -- The check of the Work Activity screen, with what the transfer left
        -- out before its own findings.
        checked := tr_eventfindings(nv.eventid);
        IF checked IS NOT NULL THEN
            findings := findings || checked;
        END IF;
        UPDATE event e
           SET status = CASE WHEN cardinality(findings) = 0 THEN 'V' ELSE 'I' END,
               comments = coalesce(nullif(array_to_string(findings, ' '), ''), 'Record is valid.')
         WHERE e.eventid = nv.eventid;
        UPDATE pdaevent e
           SET eventid = nv.eventid, transferredat = date_trunc('milliseconds', clock_timestamp()), transfererror = NULL
         WHERE e.pdaeventid = s.pdaeventid;
    EXCEPTION WHEN OTHERS THEN
        reason := 'Not transferred: ' || SQLERRM;
    END;
    IF reason IS NOT NULL THEN
        UPDATE pdaevent e SET transfererror = reason WHERE e.pdaeventid = s.pdaeventid;
    END IF;
END $$;

-- One staged part used onto the work activity record that the same
-- employee's work on the same work order became, or onto the work order
-- alone when the handheld sent no such work; left staged with the reason
-- otherwise. A part whose work record still waits, waits with it.
CREATE FUNCTION tr_hh_transfer_part(p pdapartsused)
RETURNS void
LANGUAGE plpgsql AS $$
DECLARE
    emp citext := tr_wo_text(p.empno);
    wo citext := tr_wo_text(p.workreqno);
    site citext;
    ev event%ROWTYPE;
    qty integer;
    checked record;
    newid integer;
    reason text;
BEGIN
    IF EXISTS (SELECT 1 FROM pdaevent s
                WHERE s.eventid IS NULL AND tr_wo_text(s.employeeno)::citext = emp
                  AND tr_wo_text(s.workreqno)::citext = wo) THEN
        reason := format('Waits for the work record of employee "%s" on work order "%s".', emp, wo);
    ELSE
        SELECT e.* INTO ev FROM pdaevent s JOIN event e ON e.eventid = s.eventid
         WHERE tr_wo_text(s.employeeno)::citext = emp AND tr_wo_text(s.workreqno)::citext = wo
         ORDER BY s.pdaeventid DESC LIMIT 1;
        IF FOUND THEN
            site := ev.majorlocid;
        ELSE
            SELECT w.majorlocid INTO site FROM workrequest w
              JOIN employee m ON m.majorlocid = w.majorlocid AND m.employeeid = emp
             WHERE w.workreqno = wo ORDER BY w.majorlocid LIMIT 1;
            IF NOT FOUND THEN
                reason := format('Work order "%s" is not on file at a site of employee "%s".', coalesce(wo, ''),
                                 coalesce(emp, ''));
            END IF;
        END IF;
    END IF;
    IF reason IS NULL THEN
        BEGIN
            PERFORM tr_require_site(site);
        EXCEPTION WHEN OTHERS THEN
            reason := SQLERRM;
        END;
    END IF;
    IF reason IS NULL AND coalesce(btrim(p.quantity), '') !~ '^[+-]?[0-9]{1,5}$' THEN
        reason := format('The quantity "%s" is not a whole number.', coalesce(p.quantity, ''));
    END IF;
    IF reason IS NULL THEN
        BEGIN
            qty := btrim(p.quantity)::integer;
            SELECT * INTO checked
              FROM tr_partsused_checked(site, tr_wo_text(p.partnumber)::citext, wo, ev.eventid, NULL, qty, emp);
            INSERT INTO partsused AS u (partno, majorlocid, employeeid, workreqno, dateused, qty, qtycost, eventid,
                                        lastupdateuser)
            VALUES (checked.r_partno, site, checked.r_employeeid, checked.r_workreqno,
                    coalesce(ev.completedate::date, current_date), qty, checked.r_price * qty, ev.eventid, 'DBO')
            RETURNING u.partsusedid INTO newid;
            UPDATE pdapartsused u
               SET partsusedid = newid, transferredat = date_trunc('milliseconds', clock_timestamp()),
                   transfererror = NULL
             WHERE u.pdapartsusedid = p.pdapartsusedid;
            RETURN;
        EXCEPTION WHEN OTHERS THEN
            reason := 'Not transferred: ' || SQLERRM;
        END;
    END IF;
    UPDATE pdapartsused u SET transfererror = reason WHERE u.pdapartsusedid = p.pdapartsusedid;
END $$;

-- Turns every staged record not yet transferred into work activity, in one
-- transaction: the work records first, then the parts used onto them. Each
-- staged row becomes one record once; a row that cannot go now keeps its
-- reason and is tried again by the next transfer. Two transfers at once
-- take the rows one after the other.
CREATE PROCEDURE sp_xfertrevent()
LANGUAGE plpgsql AS $$
DECLARE
    s pdaevent%ROWTYPE;
    p pdapartsused%ROWTYPE;
BEGIN
    FOR s IN SELECT * FROM pdaevent e WHERE e.eventid IS NULL ORDER BY e.pdaeventid FOR UPDATE LOOP
        PERFORM tr_hh_transfer_event(s);
    END LOOP;
    FOR p IN SELECT * FROM pdapartsused u WHERE u.partsusedid IS NULL ORDER BY u.pdapartsusedid FOR UPDATE LOOP
        PERFORM tr_hh_transfer_part(p);
    END LOOP;
END $$;
