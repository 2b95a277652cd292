-- One work activity record and one part used as their records read and
-- write them: the readers, the writers of the desktop, the database's check
-- of a record and its commit into the work history.
--
-- The records read the columns of retevent and retpartsused by position, so
-- their order is the records' format and must not change. Dates travel as
-- mm/dd/yyyy texts (a work date with its time of day as "hh:mi AM"), the
-- change token as tr_token's text.
--
-- A work activity record's lastupdateuser is its owner. Only the owner
-- changes, checks, deletes and commits it; a record that the handhelds
-- deliver is owned by "DBO", which the administrator login may treat as its
-- own (the setting "TR"/"Administrator Login", "WARDLUX" when there is
-- none). Anyone may take a record over (sp_takeownership) and then change
-- it. Every write of a record is recorded under the session's login.
--
-- Refusals: TR001 the row was changed since it was read (or the token is
-- missing), TR002 a value cannot be taken, TR004 the record named does not
-- exist (any more), TR005 the caller may not do this (another user's record,
-- a site outside the caller's user locations).

-- The login that may change the records owned by "DBO".
CREATE FUNCTION tr_ev_admin_login()
RETURNS citext
LANGUAGE sql STABLE AS $$
    SELECT coalesce((SELECT nullif(btrim(s.settingvalue), '')
                       FROM setting s
                      WHERE s.settingtype = 'TR' AND s.settingdesc = 'Administrator Login'), 'WARDLUX')::citext
$$;

-- True when the caller may change a record of that owner: its own, or one
-- owned by "DBO" when the caller is the administrator login. Letter case
-- does not matter.
CREATE FUNCTION tr_ev_caller_owns(owner citext)
RETURNS boolean
LANGUAGE sql STABLE AS $$
    SELECT coalesce(owner = session_user::citext
                    OR (owner = 'DBO' AND session_user::citext = tr_ev_admin_login()), false)
$$;

-- The stored record that a write names, locked for the write: it must exist
-- (at the site, when one is given), be at one of the caller's sites and be
-- the caller's to change. The caller then compares its token.
CREATE FUNCTION tr_ev_to_change(eventid integer, site citext)
RETURNS event
LANGUAGE plpgsql AS $$
DECLARE
    ev event%ROWTYPE;
BEGIN
    IF tr_ev_to_change.eventid IS NULL THEN
        RAISE EXCEPTION 'Name the work activity record.' USING ERRCODE = 'TR002';
    END IF;
    SELECT * INTO ev FROM event e
     WHERE e.eventid = tr_ev_to_change.eventid AND (tr_ev_to_change.site IS NULL OR e.majorlocid = tr_ev_to_change.site)
       FOR UPDATE;
    IF NOT FOUND THEN
        RAISE EXCEPTION 'Work activity record % does not exist%; it may have been committed or deleted.',
            tr_ev_to_change.eventid, CASE WHEN tr_ev_to_change.site IS NULL THEN '' ELSE ' at ' || tr_ev_to_change.site END
            USING ERRCODE = 'TR004';
    END IF;
    PERFORM tr_require_site(ev.majorlocid);
    IF NOT tr_ev_caller_owns(ev.lastupdateuser) THEN
        RAISE EXCEPTION 'Work activity record % belongs to %; take ownership of it first.', ev.eventid,
            coalesce(ev.lastupdateuser::text, 'nobody') USING ERRCODE = 'TR005';
    END IF;
    RETURN ev;
END $$;

-- A 0/1 flag of a record: none stays none, anything but 0 and 1 is refused.
CREATE FUNCTION tr_ev_flag(value integer, name text)
RETURNS integer
LANGUAGE plpgsql IMMUTABLE AS $$
BEGIN
    IF value IS NOT NULL AND value NOT IN (0, 1) THEN
        RAISE EXCEPTION 'The % flag of a work activity record is 0 or 1, not %.', name, value USING ERRCODE = 'TR002';
    END IF;
    RETURN value;
END $$;

-- A work time as stored: whole minutes (none is 0), from 0 to 32767, which
-- is what the desktop can show.
CREATE FUNCTION tr_ev_minutes(value numeric)
RETURNS integer
LANGUAGE plpgsql IMMUTABLE AS $$
BEGIN
    IF value IS NULL THEN
        RETURN 0;
    END IF;
    IF round(value) NOT BETWEEN 0 AND 32767 THEN
        RAISE EXCEPTION 'A work time of % minutes cannot be taken: it must lie from 0 to 32767 minutes.', value
            USING ERRCODE = 'TR002';
    END IF;
    RETURN round(value)::integer;
END $$;

-- The work date as the record reads it: "mm/dd/yyyy", with the time of day
-- ("hh:mi AM") when it has one.
CREATE FUNCTION tr_ev_workdate(value timestamp)
RETURNS text
LANGUAGE sql IMMUTABLE AS $$
    SELECT to_char(value, 'MM/DD/YYYY')
           || CASE WHEN value::time <> time '00:00' THEN to_char(value, ' HH12:MI AM') ELSE '' END
$$;

-- The refusal of a write that broke a foreign key of a work activity
-- record: in the screen's words ('Employee "1009" is not on file at MAIN.')
-- when the key is one of its codes, else the database's own message.
CREATE FUNCTION tr_ev_refuse_unknown_code(constraintname text, detail text, message text)
RETURNS void
LANGUAGE plpgsql IMMUTABLE AS $$
DECLARE
    caption text := CASE constraintname
        WHEN 'event_priorityid_fkey' THEN 'Priority'
        WHEN 'event_worktypeid_fkey' THEN 'Work type'
        WHEN 'event_failurecodeid_fkey' THEN 'Action code'
        WHEN 'event_workgroupid_fkey' THEN 'Work group'
        WHEN 'event_workclassid_fkey' THEN 'Work class'
        WHEN 'event_utilitycodeid_fkey' THEN 'Utility code'
        WHEN 'event_vendorno_fkey' THEN 'Vendor'
        WHEN 'event_majorlocid_workreqno_fkey' THEN 'Work order'
        WHEN 'event_majorlocid_minorlocid_fkey' THEN 'Minor location'
        WHEN 'event_majorlocid_costcenterid_fkey' THEN 'Cost center'
        WHEN 'event_majorlocid_equipmentid_fkey' THEN 'Equipment'
        WHEN 'event_majorlocid_employeeid_fkey' THEN 'Employee'
        WHEN 'event_majorlocid_buildingid_fkey' THEN 'Building'
        WHEN 'event_majorlocid_buildingid_floorid_fkey' THEN 'Floor'
        WHEN 'event_majorlocid_buildingid_floorid_roomid_fkey' THEN 'Room'
    END;
    keytext text := substring(detail FROM '\)=\((.*)\) is not present');
    site text;
BEGIN
    IF caption IS NULL OR keytext IS NULL THEN
        RAISE EXCEPTION USING ERRCODE = 'foreign_key_violation', MESSAGE = message, DETAIL = detail,
                              CONSTRAINT = constraintname;
    END IF;
    -- A key of a site's own list begins with the site.
    IF constraintname LIKE 'event\_majorlocid\_%' THEN
        site := split_part(keytext, ', ', 1);
        RAISE EXCEPTION '% "%" is not on file at %.', caption, substr(keytext, length(site) + 3), site
            USING ERRCODE = 'TR002';
    END IF;
    RAISE EXCEPTION '% "%" is not on file.', caption, keytext USING ERRCODE = 'TR002';
END $$;

-- A stored record with the values a writer was sent, converted as they are
-- stored: texts trimmed (blank is none), the work time in whole minutes, the
-- flags 0 or 1 (none keeps the record's). The status, owner and token are
-- the record's; the writer sets them.
CREATE FUNCTION tr_ev_with(
    base          event,
    priorityid    text,
    minorlocid    text,
    costcenterid  text,
    equipmentid   text,
    worktypeid    text,
    workreqno     text,
    scheduledate  date,
    physlocation  text,
    description   text,
    completedate  timestamp,
    completetime  numeric,
    employeeid    text,
    vendorno      text,
    failurecodeid text,
    workgroupid   text,
    workclassid   text,
    utilitycodeid text,
    partscost     numeric,
    action        text,
    buildingid    text,
    floorid       text,
    roomid        text,
    comments      text,
    complete      integer,
    timeonsite    time,
    chargeable    integer)
RETURNS event
LANGUAGE plpgsql IMMUTABLE AS $$
DECLARE
    nv event := base;
BEGIN
    nv.priorityid := tr_wo_text(tr_ev_with.priorityid);
    nv.minorlocid := tr_wo_text(tr_ev_with.minorlocid);
    nv.costcenterid := tr_wo_text(tr_ev_with.costcenterid);
    nv.equipmentid := tr_wo_text(tr_ev_with.equipmentid);
    nv.worktypeid := tr_wo_text(tr_ev_with.worktypeid);
    nv.workreqno := tr_wo_text(tr_ev_with.workreqno);
    nv.scheduledate := tr_ev_with.scheduledate;
    nv.physlocation := tr_wo_text(tr_ev_with.physlocation);
    nv.description := tr_wo_text(tr_ev_with.description);
    nv.completedate := tr_ev_with.completedate;
    nv.completetime := tr_ev_minutes(tr_ev_with.completetime);
    nv.employeeid := tr_wo_text(tr_ev_with.employeeid);
    nv.vendorno := tr_wo_text(tr_ev_with.vendorno);
    nv.failurecodeid := tr_wo_text(tr_ev_with.failurecodeid);
    nv.workgroupid := tr_wo_text(tr_ev_with.workgroupid);
    nv.workclassid := tr_wo_text(tr_ev_with.workclassid);
    nv.utilitycodeid := tr_wo_text(tr_ev_with.utilitycodeid);
    nv.partscost := coalesce(tr_ev_with.partscost, 0);
    nv.action := tr_wo_text(tr_ev_with.action);
    nv.buildingid := tr_wo_text(tr_ev_with.buildingid);
    nv.floorid := tr_wo_text(tr_ev_with.floorid);
    nv.roomid := tr_wo_text(tr_ev_with.roomid);
    nv.comments := tr_wo_text(tr_ev_with.comments);
    nv.complete := coalesce(tr_ev_flag(tr_ev_with.complete, 'complete'), base.complete);
    nv.timeonsite := tr_ev_with.timeonsite;
    nv.chargeable := coalesce(tr_ev_flag(tr_ev_with.chargeable, 'chargeable'), base.chargeable);
    RETURN nv;
END $$;

-- Writes a record's values over its stored row (the id and site stay).
CREATE FUNCTION tr_ev_store(nv event)
RETURNS void
LANGUAGE sql AS $$
    UPDATE event e
       SET priorityid = (nv).priorityid, minorlocid = (nv).minorlocid, costcenterid = (nv).costcenterid,
           equipmentid = (nv).equipmentid, worktypeid = (nv).worktypeid, workreqno = (nv).workreqno,
           scheduledate = (nv).scheduledate, physlocation = (nv).physlocation, description = (nv).description,
           completedate = (nv).completedate, completetime = (nv).completetime, employeeid = (nv).employeeid,
           vendorno = (nv).vendorno, failurecodeid = (nv).failurecodeid, workgroupid = (nv).workgroupid,
           workclassid = (nv).workclassid, utilitycodeid = (nv).utilitycodeid, partscost = (nv).partscost,
           action = (nv).action, status = (nv).status, buildingid = (nv).buildingid, floorid = (nv).floorid,
           roomid = (nv).roomid, comments = (nv).comments, complete = (nv).complete, timeonsite = (nv).timeonsite,
           chargeable = (nv).chargeable, lastupdatedate = (nv).lastupdatedate, lastupdateuser = (nv).lastupdateuser
     WHERE e.eventid = (nv).eventid
$$;

-- One work activity record, as 34 columns in the record's order: c29 the
-- change token, c30 the owner, c34 the vendor. None when it does not exist.
CREATE FUNCTION retevent(eventid integer DEFAULT NULL)
RETURNS TABLE (
    r_eventid integer, r_majorlocid text, r_requestdate text, r_priorityid text, r_minorlocid text,
    r_costcenterid text, r_equipmentid text, r_worktypeid text, r_workreqno text, r_scheduledate text,
    r_physlocation text, r_description text, r_completedate text, r_completetime integer, r_employeeid text,
    r_failurecodeid text, r_workgroupid text, r_workclassid text, r_utilitycodeid text, r_partscost numeric,
    r_action text, r_status text, r_casiostring text, r_casiostringshort text, r_buildingid text,
    r_floorid text, r_roomid text, r_comments text, r_lastupdatedate text, r_lastupdateuser text,
    r_complete integer, r_timeonsite text, r_chargeable integer, r_vendorno text)
LANGUAGE sql STABLE
AS $$
    SELECT e.eventid, e.majorlocid::text, to_char(e.requestdate, 'MM/DD/YYYY HH12:MI:SS AM'), e.priorityid::text,
           e.minorlocid::text, e.costcenterid::text, e.equipmentid::text, e.worktypeid::text, e.workreqno::text,
           to_char(e.scheduledate, 'MM/DD/YYYY'), e.physlocation, e.description, tr_ev_workdate(e.completedate),
           e.completetime, e.employeeid::text, e.failurecodeid::text, e.workgroupid::text, e.workclassid::text,
           e.utilitycodeid::text, e.partscost, e.action, e.status::text, e.casiostring, e.casiostringshort,
           e.buildingid::text, e.floorid::text, e.roomid::text, e.comments, tr_token(e.lastupdatedate),
           e.lastupdateuser::text, e.complete, to_char(e.timeonsite, 'HH12:MI AM'), e.chargeable, e.vendorno::text
      FROM event e
     WHERE e.eventid = retevent.eventid
$$;

-- Adds a work activity record at a site, owned by the caller, and gives its
-- id, its request date (now), the short form of its input string and its
-- change token. A new record has not been checked: its status is "I" (none
-- is "I" too); only the check makes it valid. Without the flags it is
-- complete and chargeable.
CREATE FUNCTION addevent(
    majorlocid    citext    DEFAULT NULL,
    priorityid    text      DEFAULT NULL,
    minorlocid    text      DEFAULT NULL,
    costcenterid  text      DEFAULT NULL,
    equipmentid   text      DEFAULT NULL,
    worktypeid    text      DEFAULT NULL,
    workreqno     text      DEFAULT NULL,
    scheduledate  date      DEFAULT NULL,
    physlocation  text      DEFAULT NULL,
    description   text      DEFAULT NULL,
    completedate  timestamp DEFAULT NULL,
    completetime  numeric   DEFAULT NULL,
    employeeid    text      DEFAULT NULL,
    vendorno      text      DEFAULT NULL,
    failurecodeid text      DEFAULT NULL,
    workgroupid   text      DEFAULT NULL,
    workclassid   text      DEFAULT NULL,
    utilitycodeid text      DEFAULT NULL,
    partscost     numeric   DEFAULT NULL,
    action        text      DEFAULT NULL,
    status        text      DEFAULT NULL,
    casiostring   text      DEFAULT NULL,
    buildingid    text      DEFAULT NULL,
    floorid       text      DEFAULT NULL,
    roomid        text      DEFAULT NULL,
    comments      text      DEFAULT NULL,
    complete      integer   DEFAULT NULL,
    timeonsite    time      DEFAULT NULL,
    chargeable    integer   DEFAULT NULL)
RETURNS TABLE (r_eventid integer, r_requestdate text, r_casiostringshort text, r_lastupdatedate text)
LANGUAGE plpgsql AS $$
DECLARE
    site citext := tr_wo_text(addevent.majorlocid);
    newstatus text := coalesce(upper(tr_wo_text(addevent.status)), 'I');
    input text := tr_wo_text(addevent.casiostring);
    blank event;
    nv event;
    fkname text;
    fkdetail text;
BEGIN
    PERFORM tr_require_site(site);
    SELECT m.majorlocid INTO site FROM majorloc m WHERE m.majorlocid = site;
    IF NOT FOUND THEN
        RAISE EXCEPTION 'Site % does not exist.', addevent.majorlocid USING ERRCODE = 'TR004';
    END IF;
    IF newstatus <> 'I' THEN
        RAISE EXCEPTION 'A new work activity record has status I until the check accepts it, not "%".', newstatus
            USING ERRCODE = 'TR002';
    END IF;
    blank.complete := 1;
    blank.chargeable := 1;
    nv := tr_ev_with(blank, addevent.priorityid, addevent.minorlocid, addevent.costcenterid, addevent.equipmentid,
                     addevent.worktypeid, addevent.workreqno, addevent.scheduledate, addevent.physlocation,
                     addevent.description, addevent.completedate, addevent.completetime, addevent.employeeid,
                     addevent.vendorno, addevent.failurecodeid, addevent.workgroupid, addevent.workclassid,
                     addevent.utilitycodeid, addevent.partscost, addevent.action, addevent.buildingid,
                     addevent.floorid, addevent.roomid, addevent.comments, addevent.complete, addevent.timeonsite,
                     addevent.chargeable);
    RETURN QUERY
    INSERT INTO event AS e (
        majorlocid, priorityid, minorlocid, costcenterid, equipmentid, worktypeid, workreqno, scheduledate,
        physlocation, description, completedate, completetime, employeeid, failurecodeid, workgroupid, workclassid,
        utilitycodeid, partscost, action, status, casiostring, casiostringshort, buildingid, floorid, roomid,
        comments, lastupdateuser, complete, timeonsite, chargeable, vendorno)
    VALUES (
        site, nv.priorityid, nv.minorlocid, nv.costcenterid, nv.equipmentid, nv.worktypeid, nv.workreqno,
        nv.scheduledate, nv.physlocation, nv.description, nv.completedate, nv.completetime, nv.employeeid,
        nv.failurecodeid, nv.workgroupid, nv.workclassid, nv.utilitycodeid, nv.partscost, nv.action, 'I', input,
        -- the input string on one line, cut to the length the lists show
        left(regexp_replace(input, '\s+', ' ', 'g'), 50),
        nv.buildingid, nv.floorid, nv.roomid, nv.comments, session_user, nv.complete, nv.timeonsite, nv.chargeable,
        nv.vendorno)
    RETURNING e.eventid, to_char(e.requestdate, 'MM/DD/YYYY HH12:MI:SS AM'), e.casiostringshort,
              tr_token(e.lastupdatedate);
EXCEPTION WHEN foreign_key_violation THEN
    GET STACKED DIAGNOSTICS fkname = CONSTRAINT_NAME, fkdetail = PG_EXCEPTION_DETAIL;
    PERFORM tr_ev_refuse_unknown_code(fkname, fkdetail, SQLERRM);
END $$;

-- Writes a record of the site as it was read and changed, and gives its new
-- change token and status. The token must be the one read with the row. A
-- record whose values change goes back to status "I": only the check makes
-- it valid again, so an edited record cannot be committed unchecked.
CREATE FUNCTION updevent(
    eventid        integer   DEFAULT NULL,
    majorlocid     citext    DEFAULT NULL,
    priorityid     text      DEFAULT NULL,
    minorlocid     text      DEFAULT NULL,
    costcenterid   text      DEFAULT NULL,
    equipmentid    text      DEFAULT NULL,
    worktypeid     text      DEFAULT NULL,
    workreqno      text      DEFAULT NULL,
    scheduledate   date      DEFAULT NULL,
    physlocation   text      DEFAULT NULL,
    description    text      DEFAULT NULL,
    completedate   timestamp DEFAULT NULL,
    completetime   numeric   DEFAULT NULL,
    employeeid     text      DEFAULT NULL,
    vendorno       text      DEFAULT NULL,
    failurecodeid  text      DEFAULT NULL,
    workgroupid    text      DEFAULT NULL,
    workclassid    text      DEFAULT NULL,
    utilitycodeid  text      DEFAULT NULL,
    partscost      numeric   DEFAULT NULL,
    action         text      DEFAULT NULL,
    buildingid     text      DEFAULT NULL,
    floorid        text      DEFAULT NULL,
    roomid         text      DEFAULT NULL,
    comments       text      DEFAULT NULL,
    lastupdatedate text      DEFAULT NULL,
    complete       integer   DEFAULT NULL,
    timeonsite     time      DEFAULT NULL,
    chargeable     integer   DEFAULT NULL)
RETURNS TABLE (r_lastupdatedate text, r_status text)
LANGUAGE plpgsql AS $$
DECLARE
    site citext := tr_wo_text(updevent.majorlocid);
    old event;
    nv event;
    fkname text;
    fkdetail text;
BEGIN
    PERFORM tr_require_site(site);
    old := tr_ev_to_change(updevent.eventid, site);
    PERFORM tr_refuse_if_stale(old.lastupdatedate, updevent.lastupdatedate);
    nv := tr_ev_with(old, updevent.priorityid, updevent.minorlocid, updevent.costcenterid, updevent.equipmentid,
                     updevent.worktypeid, updevent.workreqno, updevent.scheduledate, updevent.physlocation,
                     updevent.description, updevent.completedate, updevent.completetime, updevent.employeeid,
                     updevent.vendorno, updevent.failurecodeid, updevent.workgroupid, updevent.workclassid,
                     updevent.utilitycodeid, updevent.partscost, updevent.action, updevent.buildingid,
                     updevent.floorid, updevent.roomid, updevent.comments, updevent.complete, updevent.timeonsite,
                     updevent.chargeable);
    IF nv IS DISTINCT FROM old THEN
        nv.status := 'I';
    END IF;
    nv.lastupdatedate := tr_next_stamp(old.lastupdatedate);
    nv.lastupdateuser := session_user;
    PERFORM tr_ev_store(nv);
    RETURN QUERY SELECT tr_token(nv.lastupdatedate), nv.status::text;
EXCEPTION WHEN foreign_key_violation THEN
    GET STACKED DIAGNOSTICS fkname = CONSTRAINT_NAME, fkdetail = PG_EXCEPTION_DETAIL;
    PERFORM tr_ev_refuse_unknown_code(fkname, fkdetail, SQLERRM);
END $$;

-- The database's check of a record of the site: the values sent are written
-- first (as updevent writes them; the comments are the check's), with the
-- token read, and the stored record is then checked by the rules of
-- tr_eventfindings. A record that passes becomes valid ("V", ready to be
-- committed); one that does not stays "I" with the findings in its
-- comments. Gives the new change token, the status and the comments. The
-- findings are stored whether or not the caller asks to be shown them
-- (showerror "Y" or "N"), so that a record checked with others keeps its
-- reasons.
CREATE FUNCTION chkevent(
    eventid        integer   DEFAULT NULL,
    majorlocid     citext    DEFAULT NULL,
    priorityid     text      DEFAULT NULL,
    minorlocid     text      DEFAULT NULL,
    costcenterid   text      DEFAULT NULL,
    equipmentid    text      DEFAULT NULL,
    worktypeid     text      DEFAULT NULL,
    workreqno      text      DEFAULT NULL,
    scheduledate   date      DEFAULT NULL,
    physlocation   text      DEFAULT NULL,
    description    text      DEFAULT NULL,
    completedate   timestamp DEFAULT NULL,
    completetime   numeric   DEFAULT NULL,
    employeeid     text      DEFAULT NULL,
    vendorno       text      DEFAULT NULL,
    failurecodeid  text      DEFAULT NULL,
    workgroupid    text      DEFAULT NULL,
    workclassid    text      DEFAULT NULL,
    utilitycodeid  text      DEFAULT NULL,
    partscost      numeric   DEFAULT NULL,
    complete       integer   DEFAULT NULL,
    action         text      DEFAULT NULL,
    buildingid     text      DEFAULT NULL,
    floorid        text      DEFAULT NULL,
    roomid         text      DEFAULT NULL,
    timeonsite     time      DEFAULT NULL,
    showerror      text      DEFAULT NULL,
    chargeable     integer   DEFAULT NULL,
    lastupdatedate text      DEFAULT NULL)
RETURNS TABLE (r_lastupdatedate text, r_status text, r_comments text)
LANGUAGE plpgsql AS $$
DECLARE
    site citext := tr_wo_text(chkevent.majorlocid);
    old event;
    nv event;
    findings text;
    fkname text;
    fkdetail text;
BEGIN
    PERFORM tr_require_site(site);
    IF upper(tr_wo_text(chkevent.showerror)) NOT IN ('Y', 'N') THEN
        RAISE EXCEPTION 'Show error is "Y" or "N", not "%".', chkevent.showerror USING ERRCODE = 'TR002';
    END IF;
    old := tr_ev_to_change(chkevent.eventid, site);
    PERFORM tr_refuse_if_stale(old.lastupdatedate, chkevent.lastupdatedate);
    nv := tr_ev_with(old, chkevent.priorityid, chkevent.minorlocid, chkevent.costcenterid, chkevent.equipmentid,
                     chkevent.worktypeid, chkevent.workreqno, chkevent.scheduledate, chkevent.physlocation,
                     chkevent.description, chkevent.completedate, chkevent.completetime, chkevent.employeeid,
                     chkevent.vendorno, chkevent.failurecodeid, chkevent.workgroupid, chkevent.workclassid,
                     chkevent.utilitycodeid, chkevent.partscost, chkevent.action, chkevent.buildingid,
                     chkevent.floorid, chkevent.roomid, old.comments, chkevent.complete, chkevent.timeonsite,
                     chkevent.chargeable);
    nv.lastupdatedate := tr_next_stamp(old.lastupdatedate);
    nv.lastupdateuser := session_user;
    PERFORM tr_ev_store(nv);
    findings := tr_eventfindings(nv.eventid);
    nv.status := CASE WHEN findings IS NULL THEN 'V' ELSE 'I' END;
    nv.comments := coalesce(findings, 'Record is valid.');
    UPDATE event e SET status = nv.status, comments = nv.comments WHERE e.eventid = nv.eventid;
    RETURN QUERY SELECT tr_token(nv.lastupdatedate), nv.status::text, nv.comments;
EXCEPTION WHEN foreign_key_violation THEN
    GET STACKED DIAGNOSTICS fkname = CONSTRAINT_NAME, fkdetail = PG_EXCEPTION_DETAIL;
    PERFORM tr_ev_refuse_unknown_code(fkname, fkdetail, SQLERRM);
END $$;

-- Deletes a record, with the token read. Its parts used stay on its work
-- order.
CREATE PROCEDURE delevent(
    eventid        integer DEFAULT NULL,
    lastupdatedate text    DEFAULT NULL)
LANGUAGE plpgsql AS $$
DECLARE
    old event;
BEGIN
    old := tr_ev_to_change(delevent.eventid, NULL);
    PERFORM tr_refuse_if_stale(old.lastupdatedate, delevent.lastupdatedate);
    DELETE FROM event e WHERE e.eventid = old.eventid;
END $$;

-- Commits a valid record of the site into the work history (tr_event_to_history:
-- its history row, its parts moved onto it, its work order closed after its
-- last record). A record that is not valid, or that the check would no
-- longer accept, is refused. The capital projects ledger is not kept in
-- this database, so the link setting (none, "0" or "1") is only checked.
CREATE PROCEDURE sp_eventtohistory(
    majorlocid          citext  DEFAULT NULL,
    eventid             integer DEFAULT NULL,
    capitalprojectslink text    DEFAULT NULL)
LANGUAGE plpgsql AS $$
DECLARE
    site citext := tr_wo_text(sp_eventtohistory.majorlocid);
    old event;
    findings text;
BEGIN
    PERFORM tr_require_site(site);
    IF coalesce(btrim(sp_eventtohistory.capitalprojectslink), '0') NOT IN ('0', '1') THEN
        RAISE EXCEPTION 'The capital projects link is "%"; it must be 0 or 1.', sp_eventtohistory.capitalprojectslink
            USING ERRCODE = 'TR002';
    END IF;
    old := tr_ev_to_change(sp_eventtohistory.eventid, site);
    IF old.status <> 'V' THEN
        RAISE EXCEPTION 'Work activity record % has not been validated; validate it before committing it.',
            old.eventid USING ERRCODE = 'TR002';
    END IF;
    findings := tr_eventfindings(old.eventid);
    IF findings IS NOT NULL THEN
        RAISE EXCEPTION 'Work activity record % cannot be committed: %', old.eventid, findings USING ERRCODE = 'TR002';
    END IF;
    PERFORM tr_event_to_history(old.eventid);
END $$;

-- One part used of a site, as 12 columns in the record's order. None when
-- it does not exist there.
CREATE FUNCTION retpartsused(
    partsusedid integer DEFAULT NULL,
    majorlocid  citext  DEFAULT NULL)
RETURNS TABLE (
    r_partsusedid integer, r_partno text, r_majorlocid text, r_employeeid text, r_workreqno text,
    r_dateused text, r_qty integer, r_qtycost numeric, r_eventid integer, r_workhistoryid integer,
    r_lastupdatedate text, r_lastupdateuser text)
LANGUAGE sql STABLE
AS $$
    SELECT u.partsusedid, u.partno::text, u.majorlocid::text, u.employeeid::text, u.workreqno::text,
           to_char(u.dateused, 'MM/DD/YYYY'), u.qty, u.qtycost, u.eventid, u.workhistoryid,
           tr_token(u.lastupdatedate), u.lastupdateuser::text
      FROM partsused u
     WHERE u.partsusedid = retpartsused.partsusedid
       AND u.majorlocid = retpartsused.majorlocid
$$;

-- Writes a part used of the site as it was read and changed, with the token
-- read, checked as addpartsused checks a new one. A change of the part or
-- of the quantity costs the part's price today times the quantity; any
-- other change keeps the cost that was booked. The cost and user sent are
-- not used. Gives the new change token.
CREATE FUNCTION updpartsused(
    partsusedid    integer DEFAULT NULL,
    partno         citext  DEFAULT NULL,
    majorlocid     citext  DEFAULT NULL,
    employeeid     citext  DEFAULT NULL,
    workreqno      citext  DEFAULT NULL,
    dateused       date    DEFAULT NULL,
    eventid        integer DEFAULT NULL,
    qty            integer DEFAULT NULL,
    workhistoryid  integer DEFAULT NULL,
    qtycost        numeric DEFAULT NULL,
    lastupdatedate text    DEFAULT NULL,
    lastupdateuser text    DEFAULT NULL)
RETURNS TABLE (r_lastupdatedate text)
LANGUAGE plpgsql AS $$
DECLARE
    site citext := tr_wo_text(updpartsused.majorlocid);
    old partsused%ROWTYPE;
    checked record;
    stamp timestamp(3);
BEGIN
    PERFORM tr_require_site(site);
    IF updpartsused.partsusedid IS NULL THEN
        RAISE EXCEPTION 'Name the part used to change.' USING ERRCODE = 'TR002';
    END IF;
    SELECT * INTO old FROM partsused u
     WHERE u.partsusedid = updpartsused.partsusedid AND u.majorlocid = site
       FOR UPDATE;
    IF NOT FOUND THEN
        RAISE EXCEPTION 'Part used % does not exist at %; it may have been deleted.', updpartsused.partsusedid, site
            USING ERRCODE = 'TR004';
    END IF;
    PERFORM tr_refuse_if_stale(old.lastupdatedate, updpartsused.lastupdatedate);
    SELECT * INTO checked
      FROM tr_partsused_checked(old.majorlocid, updpartsused.partno, updpartsused.workreqno, updpartsused.eventid,
                                updpartsused.workhistoryid, updpartsused.qty, updpartsused.employeeid);
    stamp := tr_next_stamp(old.lastupdatedate);
    UPDATE partsused u
       SET partno = checked.r_partno,
           employeeid = checked.r_employeeid,
           workreqno = checked.r_workreqno,
           dateused = coalesce(updpartsused.dateused, old.dateused),
           qty = updpartsused.qty,
           qtycost = CASE WHEN checked.r_partno = old.partno AND updpartsused.qty = old.qty THEN old.qtycost
                          ELSE checked.r_price * updpartsused.qty END,
           eventid = updpartsused.eventid,
           workhistoryid = updpartsused.workhistoryid,
           lastupdatedate = stamp,
           lastupdateuser = session_user
     WHERE u.partsusedid = old.partsusedid;
    RETURN QUERY SELECT tr_token(stamp);
END $$;
