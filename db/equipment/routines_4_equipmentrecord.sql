-- The equipment record's routines: its own row (the reader, the reader of its
-- class code alone, the add, the update, the delete and the change of its id)
-- and the lists it hands out for its pages (short history, notes, images).
--
-- The record reads the item's columns by position and writes every one of
-- them back with the next update, so the reader hands each value out in the
-- form the update takes it in: dates as mm/dd/yyyy, the cost without trailing
-- zeros, the flags as 1 or 0. A save that changes one field (the work
-- activity screen's "unable to locate" flag) then leaves every other column
-- as it was.
--
-- The equipment id and the site are keys here, never patterns: an id holding
-- "%" or "_" names that id and no other.

-- One equipment item of a site, with what the record shows beside its own
-- columns: the last PM work committed to its history, its next scheduled PM
-- and the names behind its codes. In PL/pgSQL so that a connection plans the
-- query once: planning its joins took longer than running them, at every
-- load of an item (the PM work order generation loads one per PM).
CREATE FUNCTION retequipment(equipmentid citext DEFAULT NULL, majorlocid citext DEFAULT NULL)
RETURNS TABLE (r_equipmentid text, r_majorlocid text, r_minorlocid text, r_description text,
               r_costcenterid text, r_classcodeid text, r_status text, r_vendorno text, r_mfgname text,
               r_model text, r_serialno text, r_physlocation text, r_ponumber text, r_warrexpdate text,
               r_cost text, r_schedulemonth text, r_buildingid text, r_floorid text, r_roomid text,
               r_referenceno text, r_comments text, r_lastpmdate text, r_lastpminst text, r_lastpmby text,
               r_nextpmdate text, r_nextpminst text, r_lastupdatedate text, r_lastupdateuser text,
               r_departmentid text, r_assignto text, r_assigntoname text, r_user1 text, r_user2 text,
               r_user3 text, r_user4 text, r_user5 text, r_user6 text, r_user7 text, r_user8 text,
               r_scheduleperiod text, r_scheduleday text, r_manufacturername text, r_classcodedesc text,
               r_departmentdesc text, r_vendorname text, r_minorlocdesc text, r_utl text, r_surveyable text,
               r_dateinservice text, r_lifeexpectancy text, r_category text, r_referenceno2 text,
               r_emergencypwr text)
LANGUAGE plpgsql STABLE
AS $$
BEGIN
    RETURN QUERY
    SELECT e.equipmentid::text, e.majorlocid::text, e.minorlocid::text, e.description,
           e.costcenterid::text, e.classcodeid::text, e.status::text, e.vendorno::text, e.mfgname::text,
           e.model, e.serialno, e.physlocation, e.ponumber, to_char(e.warrexpdate, 'MM/DD/YYYY'),
           trim_scale(e.cost)::text, e.schedulemonth::text, e.buildingid::text, e.floorid::text, e.roomid::text,
           e.referenceno, e.comments, to_char(lastpm.completedate, 'MM/DD/YYYY'), lastpm.instructionno::text,
           lastpm.employeeid::text, to_char(nextpm.inspectiondate, 'MM/DD/YYYY'), nextpm.instructionno::text,
           tr_token(e.lastupdatedate), e.lastupdateuser::text,
           e.departmentid::text, e.assignto::text, nullif(concat_ws(', ', emp.lastname, emp.firstname), ''),
           e.user1, e.user2, e.user3, e.user4, e.user5, e.user6, e.user7, e.user8,
           e.scheduleperiod::text, e.scheduleday::text, m.name::text, c.description, d.description::text,
           v.name::text, l.description, e.utl::text, e.surveyable::text,
           to_char(e.dateinservice, 'MM/DD/YYYY'), e.lifeexpectancy::text, e.category::text, e.referenceno2,
           e.emergencypwr::text
      FROM equipment e
      LEFT JOIN classcode c ON c.classcodeid = e.classcodeid
      LEFT JOIN manufacturer m ON m.manufacturerno = e.mfgname
      LEFT JOIN vendor v ON v.vendorno = e.vendorno
      LEFT JOIN department d ON d.departmentid = e.departmentid
      LEFT JOIN minorloc l ON l.majorlocid = e.majorlocid AND l.minorlocid = e.minorlocid
      LEFT JOIN employee emp ON emp.majorlocid = e.majorlocid AND emp.employeeid = e.assignto
      -- as the equipment list shows them
      LEFT JOIN LATERAL (SELECT h.completedate, h.instructionno, h.employeeid
                           FROM workhistory h
                          WHERE h.majorlocid = e.majorlocid AND h.equipmentid = e.equipmentid
                            AND h.worktypeid = 'PM'
                          ORDER BY h.completedate DESC NULLS LAST, h.workhistoryid DESC
                          LIMIT 1) lastpm ON true
      LEFT JOIN LATERAL (SELECT s.inspectiondate, s.instructionno
                           FROM pmschedule s
                          WHERE s.majorlocid = e.majorlocid AND s.equipmentid = e.equipmentid
                            AND s.inspectiondate >= current_date
                          ORDER BY s.inspectiondate, s.instructionno
                          LIMIT 1) nextpm ON true
     WHERE e.majorlocid = retequipment.majorlocid
       AND e.equipmentid = retequipment.equipmentid;
END $$;

-- The class code of one equipment item of a site: one row when the item
-- exists and has one. An item without a class code gives no row, as an
-- unknown item does: an empty code would be no criterion for the class code
-- load that follows, which would then take the defaults of another type.
CREATE FUNCTION retclasscode_byequipmentid(equipmentid citext DEFAULT NULL, majorlocid citext DEFAULT NULL)
RETURNS TABLE (r_classcodeid text)
LANGUAGE sql STABLE
AS $$
    SELECT e.classcodeid::text
      FROM equipment e
     WHERE e.majorlocid = retclasscode_byequipmentid.majorlocid
       AND e.equipmentid = retclasscode_byequipmentid.equipmentid
       AND e.classcodeid IS NOT NULL
$$;

-- Writes every column of an equipment item of the caller's site as the
-- record sends it, with the token it was read with, and gives the new token.
-- The item keeps its id and site; the read-only columns of the reader are
-- not stored. What the caller sends as the last change's login is not used:
-- the session's login is recorded. A missing status keeps the stored one,
-- missing flags and cost are 0, a missing life expectancy is 0 (not set).
-- Refusals: TR001 the item was changed since it was read (or no token),
-- TR004 the site has no such item, TR005 the site is not one of the
-- caller's; a code that names nothing is refused by the table.
CREATE FUNCTION updequipment(
    equipmentid    citext  DEFAULT NULL,
    majorlocid     citext  DEFAULT NULL,
    minorlocid     text    DEFAULT NULL,
    description    text    DEFAULT NULL,
    costcenterid   text    DEFAULT NULL,
    classcodeid    text    DEFAULT NULL,
    status         text    DEFAULT NULL,
    vendorno       text    DEFAULT NULL,
    mfgname        text    DEFAULT NULL,
    model          text    DEFAULT NULL,
    serialno       text    DEFAULT NULL,
    physlocation   text    DEFAULT NULL,
    ponumber       text    DEFAULT NULL,
    warrexpdate    date    DEFAULT NULL,
    cost           numeric DEFAULT NULL,
    schedulemonth  integer DEFAULT NULL,
    buildingid     text    DEFAULT NULL,
    floorid        text    DEFAULT NULL,
    roomid         text    DEFAULT NULL,
    referenceno    text    DEFAULT NULL,
    referenceno2   text    DEFAULT NULL,
    comments       text    DEFAULT NULL,
    lastupdatedate text    DEFAULT NULL,
    lastupdateuser text    DEFAULT NULL,
    departmentid   text    DEFAULT NULL,
    assignto       text    DEFAULT NULL,
    user1          text    DEFAULT NULL,
    user2          text    DEFAULT NULL,
    user3          text    DEFAULT NULL,
    user4          text    DEFAULT NULL,
    user5          text    DEFAULT NULL,
    user6          text    DEFAULT NULL,
    user7          text    DEFAULT NULL,
    user8          text    DEFAULT NULL,
    scheduleperiod text    DEFAULT NULL,
    scheduleday    text    DEFAULT NULL,
    utl            integer DEFAULT NULL,
    surveyable     integer DEFAULT NULL,
    emergencypwr   integer DEFAULT NULL,
    category       text    DEFAULT NULL,
    dateinservice  date    DEFAULT NULL,
    lifeexpectancy integer DEFAULT NULL)
RETURNS TABLE (r_lastupdatedate text)
LANGUAGE plpgsql AS $$
DECLARE
    site citext := nullif(btrim(updequipment.majorlocid), '');
    old equipment%ROWTYPE;
    stamp timestamp(3);
BEGIN
    PERFORM tr_require_site(site);
    SELECT * INTO old FROM equipment e
     WHERE e.majorlocid = site AND e.equipmentid = btrim(updequipment.equipmentid)::citext
       FOR UPDATE;
    IF NOT FOUND THEN
        RAISE EXCEPTION 'Equipment % does not exist at %.', coalesce(btrim(updequipment.equipmentid), '(none)'), site
            USING ERRCODE = 'TR004';
    END IF;
    PERFORM tr_refuse_if_stale(old.lastupdatedate, updequipment.lastupdatedate);
    stamp := tr_next_stamp(old.lastupdatedate);
    UPDATE equipment e
       SET minorlocid = updequipment.minorlocid,
           description = updequipment.description,
           costcenterid = updequipment.costcenterid,
           classcodeid = updequipment.classcodeid,
           status = coalesce(nullif(btrim(updequipment.status), ''), old.status),
           vendorno = updequipment.vendorno,
           mfgname = updequipment.mfgname,
           model = updequipment.model,
           serialno = updequipment.serialno,
           physlocation = updequipment.physlocation,
           ponumber = updequipment.ponumber,
           warrexpdate = updequipment.warrexpdate,
           cost = coalesce(updequipment.cost, 0),
           schedulemonth = updequipment.schedulemonth,
           buildingid = updequipment.buildingid,
           floorid = updequipment.floorid,
           roomid = updequipment.roomid,
           referenceno = updequipment.referenceno,
           referenceno2 = updequipment.referenceno2,
           comments = updequipment.comments,
           departmentid = updequipment.departmentid,
           assignto = updequipment.assignto,
           user1 = updequipment.user1,
           user2 = updequipment.user2,
           user3 = updequipment.user3,
           user4 = updequipment.user4,
           user5 = updequipment.user5,
           user6 = updequipment.user6,
           user7 = updequipment.user7,
           user8 = updequipment.user8,
           scheduleperiod = updequipment.scheduleperiod,
           scheduleday = updequipment.scheduleday,
           utl = coalesce(updequipment.utl, 0),
           surveyable = coalesce(updequipment.surveyable, 0),
           emergencypwr = coalesce(updequipment.emergencypwr, 0),
           category = updequipment.category,
           dateinservice = updequipment.dateinservice,
           lifeexpectancy = coalesce(updequipment.lifeexpectancy, 0),
           lastupdatedate = stamp,
           lastupdateuser = session_user
     WHERE e.majorlocid = old.majorlocid AND e.equipmentid = old.equipmentid;
    RETURN QUERY SELECT tr_token(stamp);
END $$;

-- A new equipment item of the caller's site with every column the record
-- sends, and its token. It is stored as a bare row of its id and then written
-- by updequipment, so that an add takes each value under the rules of a save.
-- The token sent is not used. Refusals: TR002 no id, or an id the site has
-- already (in any letter case); TR005 the site is not one of the caller's; a
-- code that names nothing is refused by the table.
CREATE FUNCTION addequipment(
    equipmentid    citext  DEFAULT NULL,
    majorlocid     citext  DEFAULT NULL,
    minorlocid     text    DEFAULT NULL,
    description    text    DEFAULT NULL,
    costcenterid   text    DEFAULT NULL,
    classcodeid    text    DEFAULT NULL,
    status         text    DEFAULT NULL,
    vendorno       text    DEFAULT NULL,
    mfgname        text    DEFAULT NULL,
    model          text    DEFAULT NULL,
    serialno       text    DEFAULT NULL,
    physlocation   text    DEFAULT NULL,
    ponumber       text    DEFAULT NULL,
    warrexpdate    date    DEFAULT NULL,
    cost           numeric DEFAULT NULL,
    schedulemonth  integer DEFAULT NULL,
    buildingid     text    DEFAULT NULL,
    floorid        text    DEFAULT NULL,
    roomid         text    DEFAULT NULL,
    referenceno    text    DEFAULT NULL,
    referenceno2   text    DEFAULT NULL,
    comments       text    DEFAULT NULL,
    lastupdatedate text    DEFAULT NULL,
    lastupdateuser text    DEFAULT NULL,
    departmentid   text    DEFAULT NULL,
    assignto       text    DEFAULT NULL,
    user1          text    DEFAULT NULL,
    user2          text    DEFAULT NULL,
    user3          text    DEFAULT NULL,
    user4          text    DEFAULT NULL,
    user5          text    DEFAULT NULL,
    user6          text    DEFAULT NULL,
    user7          text    DEFAULT NULL,
    user8          text    DEFAULT NULL,
    scheduleperiod text    DEFAULT NULL,
    scheduleday    text    DEFAULT NULL,
    utl            integer DEFAULT NULL,
    surveyable     integer DEFAULT NULL,
    emergencypwr   integer DEFAULT NULL,
    category       text    DEFAULT NULL,
    dateinservice  date    DEFAULT NULL,
    lifeexpectancy integer DEFAULT NULL)
RETURNS TABLE (r_lastupdatedate text)
LANGUAGE plpgsql AS $$
DECLARE
    site citext := nullif(btrim(addequipment.majorlocid), '');
    id citext := nullif(btrim(addequipment.equipmentid), '');
    stamp timestamp(3);
BEGIN
    PERFORM tr_require_site(site);
    IF id IS NULL THEN
        RAISE EXCEPTION 'A new equipment item needs an equipment id.' USING ERRCODE = 'TR002';
    END IF;
    IF EXISTS (SELECT 1 FROM equipment e WHERE e.majorlocid = site AND e.equipmentid = id) THEN
        RAISE EXCEPTION 'Equipment % exists already at %; a new item needs an id of its own.', id, site
            USING ERRCODE = 'TR002';
    END IF;
    INSERT INTO equipment AS e (majorlocid, equipmentid, lastupdateuser)
    VALUES (site, id, session_user)
    RETURNING e.lastupdatedate INTO stamp;
    RETURN QUERY
    SELECT u.r_lastupdatedate
      FROM updequipment(
               equipmentid => id, majorlocid => site, minorlocid => addequipment.minorlocid,
               description => addequipment.description, costcenterid => addequipment.costcenterid,
               classcodeid => addequipment.classcodeid, status => addequipment.status,
               vendorno => addequipment.vendorno, mfgname => addequipment.mfgname, model => addequipment.model,
               serialno => addequipment.serialno, physlocation => addequipment.physlocation,
               ponumber => addequipment.ponumber, warrexpdate => addequipment.warrexpdate,
               cost => addequipment.cost, schedulemonth => addequipment.schedulemonth,
               buildingid => addequipment.buildingid, floorid => addequipment.floorid,
               roomid => addequipment.roomid, referenceno => addequipment.referenceno,
               referenceno2 => addequipment.referenceno2, comments => addequipment.comments,
               lastupdatedate => tr_token(stamp), departmentid => addequipment.departmentid,
               assignto => addequipment.assignto, user1 => addequipment.user1, user2 => addequipment.user2,
               user3 => addequipment.user3, user4 => addequipment.user4, user5 => addequipment.user5,
               user6 => addequipment.user6, user7 => addequipment.user7, user8 => addequipment.user8,
               scheduleperiod => addequipment.scheduleperiod, scheduleday => addequipment.scheduleday,
               utl => addequipment.utl, surveyable => addequipment.surveyable,
               emergencypwr => addequipment.emergencypwr, category => addequipment.category,
               dateinservice => addequipment.dateinservice, lifeexpectancy => addequipment.lifeexpectancy) u;
EXCEPTION WHEN unique_violation THEN
    -- added by someone else meanwhile
    RAISE EXCEPTION 'Equipment % exists already at %; a new item needs an id of its own.', id, site
        USING ERRCODE = 'TR002';
END $$;

-- The refusal of a delete that would take an item's work orders or history
-- with it.
CREATE FUNCTION tr_equipment_refuse_if_worked_on(site citext, id citext)
RETURNS void
LANGUAGE plpgsql STABLE AS $$
BEGIN
    IF EXISTS (SELECT 1 FROM workrequest w WHERE w.majorlocid = site AND w.equipmentid = id)
       OR EXISTS (SELECT 1 FROM event v WHERE v.majorlocid = site AND v.equipmentid = id)
       OR EXISTS (SELECT 1 FROM workhistory h WHERE h.majorlocid = site AND h.equipmentid = id) THEN
        RAISE EXCEPTION 'Equipment % cannot be deleted: it has work orders or work history at %. '
                        'Set its status to Deleted instead; its history stays with it.', id, site
            USING ERRCODE = 'TR002';
    END IF;
END $$;

-- Deletes an equipment item of the caller's site read with the token sent;
-- its notes, PM schedule and images go with it. An item with work orders or
-- work history is not deleted: its status Deleted keeps it with its history.
-- Refusals: TR001 the item was changed since it was read (or no token),
-- TR002 it has work orders or history, TR004 the site has no such item, TR005
-- the site is not one of the caller's.
CREATE PROCEDURE delequipment(
    equipmentid    citext DEFAULT NULL,
    majorlocid     citext DEFAULT NULL,
    lastupdatedate text   DEFAULT NULL)
LANGUAGE plpgsql AS $$
DECLARE
    site citext := nullif(btrim(delequipment.majorlocid), '');
    old equipment%ROWTYPE;
BEGIN
    PERFORM tr_require_site(site);
    SELECT * INTO old FROM equipment e
     WHERE e.majorlocid = site AND e.equipmentid = btrim(delequipment.equipmentid)::citext
       FOR UPDATE;
    IF NOT FOUND THEN
        RAISE EXCEPTION 'Equipment % does not exist at % (any more).',
            coalesce(btrim(delequipment.equipmentid), '(none)'), site USING ERRCODE = 'TR004';
    END IF;
    PERFORM tr_refuse_if_stale(old.lastupdatedate, delequipment.lastupdatedate);
    PERFORM tr_equipment_refuse_if_worked_on(old.majorlocid, old.equipmentid);
    DELETE FROM image i WHERE i.majorlocid = old.majorlocid AND i.linktypeid = 1 AND i.reference = old.equipmentid;
    DELETE FROM equipment e WHERE e.majorlocid = old.majorlocid AND e.equipmentid = old.equipmentid;
EXCEPTION WHEN foreign_key_violation THEN
    -- work recorded for it meanwhile
    PERFORM tr_equipment_refuse_if_worked_on(old.majorlocid, old.equipmentid);
    RAISE;
END $$;

-- Gives an equipment item of the caller's site a new id, and with it
-- everything that names it there: its work orders, work activity records,
-- work history, notes, PM schedule and images. The item is locked while it is
-- renamed; no token is asked for. A new id that differs from the old one in
-- letter case alone is a rename like any other. Gives the new id and the
-- item's new token. Refusals: TR002 no new id, or one the site has already;
-- TR004 the site has no such item; TR005 the site is not one of the caller's.
CREATE FUNCTION sp_change_equipmentid(
    equipmentid    citext DEFAULT NULL,
    majorlocid     citext DEFAULT NULL,
    newequipmentid citext DEFAULT NULL)
RETURNS TABLE (r_equipmentid text, r_lastupdatedate text)
LANGUAGE plpgsql AS $$
DECLARE
    site citext := nullif(btrim(sp_change_equipmentid.majorlocid), '');
    newid citext := nullif(btrim(sp_change_equipmentid.newequipmentid), '');
    old equipment%ROWTYPE;
    stamp timestamp(3);
BEGIN
    PERFORM tr_require_site(site);
    IF newid IS NULL THEN
        RAISE EXCEPTION 'The equipment item needs a new id to be renamed to.' USING ERRCODE = 'TR002';
    END IF;
    SELECT * INTO old FROM equipment e
     WHERE e.majorlocid = site AND e.equipmentid = btrim(sp_change_equipmentid.equipmentid)::citext
       FOR UPDATE;
    IF NOT FOUND THEN
        RAISE EXCEPTION 'Equipment % does not exist at % (any more).',
            coalesce(btrim(sp_change_equipmentid.equipmentid), '(none)'), site USING ERRCODE = 'TR004';
    END IF;
    -- Ids compare without regard to letter case: only another item's id is taken.
    IF newid <> old.equipmentid
       AND EXISTS (SELECT 1 FROM equipment e WHERE e.majorlocid = site AND e.equipmentid = newid) THEN
        RAISE EXCEPTION 'Equipment % exists already at %; % keeps its id.', newid, site, old.equipmentid
            USING ERRCODE = 'TR002';
    END IF;
    stamp := tr_next_stamp(old.lastupdatedate);
    -- An image is linked by the id alone; every other table follows the
    -- item's key.
    UPDATE image i SET reference = newid
     WHERE i.majorlocid = old.majorlocid AND i.linktypeid = 1 AND i.reference = old.equipmentid;
    UPDATE equipment e
       SET equipmentid = newid, lastupdatedate = stamp, lastupdateuser = session_user
     WHERE e.majorlocid = old.majorlocid AND e.equipmentid = old.equipmentid;
    RETURN QUERY SELECT newid::text, tr_token(stamp);
EXCEPTION WHEN unique_violation THEN
    -- taken by an item added meanwhile
    RAISE EXCEPTION 'Equipment % exists already at %; % keeps its id.', newid, site, old.equipmentid
        USING ERRCODE = 'TR002';
END $$;

-- The work history of an equipment item of a site, newest first: history id,
-- work date (mm/dd/yyyy), work type, work order, employee, problem and
-- solution. PM work (work type PM) only when showpms is 1.
CREATE FUNCTION retequiphistoryshort(
    equipmentid citext  DEFAULT NULL,
    majorlocid  citext  DEFAULT NULL,
    showpms     integer DEFAULT NULL)
RETURNS TABLE (r_workhistoryid integer, r_completedate text, r_worktypeid text, r_workreqno text,
               r_employeeid text, r_problem text, r_solution text)
LANGUAGE sql STABLE
AS $$
    SELECT h.workhistoryid, to_char(h.completedate, 'MM/DD/YYYY'), h.worktypeid::text, h.workreqno::text,
           h.employeeid::text, h.problem, h.solution
      FROM workhistory h
     WHERE h.majorlocid = retequiphistoryshort.majorlocid
       AND h.equipmentid = retequiphistoryshort.equipmentid
       AND (coalesce(retequiphistoryshort.showpms, 0) = 1 OR h.worktypeid IS DISTINCT FROM 'PM')
     ORDER BY h.completedate DESC NULLS LAST, h.workhistoryid DESC
$$;

-- The notes of an equipment item of a site, newest first.
CREATE FUNCTION retequipmentnotes(
    equipmentid citext DEFAULT NULL,
    majorlocid  citext DEFAULT NULL)
RETURNS TABLE (r_noteid integer, r_createdate text, r_createdby text, r_description text, r_lastupdatedate text)
LANGUAGE sql STABLE
AS $$
    SELECT n.noteid, to_char(n.createdate, 'MM/DD/YYYY HH12:MI:SS AM'), n.createdby::text, n.description,
           tr_token(n.lastupdatedate)
      FROM note n
     WHERE n.majorlocid = retequipmentnotes.majorlocid
       AND n.equipmentid = retequipmentnotes.equipmentid
     ORDER BY n.createdate DESC, n.noteid DESC
$$;

-- The images stored at a site for one record (link type 1: an equipment
-- item, by its id), in the order they were stored.
CREATE FUNCTION retimages(
    majorlocid citext  DEFAULT NULL,
    linktypeid integer DEFAULT NULL,
    reference  citext  DEFAULT NULL)
RETURNS TABLE (r_imageid integer, r_imagename text, r_description text)
LANGUAGE sql STABLE
AS $$
    SELECT i.imageid, i.imagename, i.description
      FROM image i
     WHERE i.majorlocid = retimages.majorlocid
       AND i.linktypeid = retimages.linktypeid
       AND i.reference = retimages.reference
     ORDER BY i.imageid
$$;
