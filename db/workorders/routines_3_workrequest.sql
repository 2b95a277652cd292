-- One work order as its record reads and writes it: the reader, the writers
-- of the desktop (add, change, assign), creation for every equipment item of
-- a class code, the work order notes, and the two operations kept for the
-- security administrators (delete and re-open).
--
-- The record reads the columns of retworkrequest by position, so their order
-- is the record's format and must not change. Dates travel as mm/dd/yyyy
-- texts, the change token as tr_token's text.
--
-- Refusals: TR001 the row was changed since it was read (or the token is
-- missing), TR002 a value cannot be taken (a field that the site's
-- service-request form requires among them), TR004 the work order (or class
-- code) named does not exist, TR005 the caller may not do this.

-- A text parameter as it is stored: blanks at both ends removed, nothing
-- left as none.
CREATE FUNCTION tr_wo_text(value text)
RETURNS text
LANGUAGE sql IMMUTABLE AS $$
    SELECT nullif(btrim(value), '')
$$;

-- A 0/1 flag parameter: none is 0, anything else but 0 and 1 is refused.
CREATE FUNCTION tr_wo_flag(value integer, name text)
RETURNS integer
LANGUAGE plpgsql IMMUTABLE AS $$
BEGIN
    IF coalesce(value, 0) NOT IN (0, 1) THEN
        RAISE EXCEPTION 'The % flag of a work order is 0 or 1, not %.', name, value USING ERRCODE = 'TR002';
    END IF;
    RETURN coalesce(value, 0);
END $$;

-- Refuses a work order that leaves empty a field which the site's
-- service-request form shows and requires. The fields are given by the
-- form's field names in lower case (requestorname, reqphone, ...); a
-- required field the work order does not carry is not checked.
CREATE FUNCTION tr_wo_require_form_fields(majorlocid citext, fields jsonb)
RETURNS void
LANGUAGE plpgsql STABLE AS $$
DECLARE
    missing text;
BEGIN
    SELECT coalesce(tr_wo_text(q.userlabel), tr_wo_text(q.generallabel), q.fieldname::text)
      INTO missing
      FROM qrtsetting q
     WHERE q.majorlocid = tr_wo_require_form_fields.majorlocid
       AND q.visible = 1 AND q.required = 1
       AND fields ? lower(q.fieldname::text)
       AND tr_wo_text(fields ->> lower(q.fieldname::text)) IS NULL
     ORDER BY q.fieldname
     LIMIT 1;
    IF missing IS NOT NULL THEN
        RAISE EXCEPTION '"%" must be filled in: the site''s service requests require it.', missing
            USING ERRCODE = 'TR002';
    END IF;
END $$;

-- The message for a code of a work order that is not on file, from the
-- foreign key it broke: 'Equipment "IP-10231X" is not on file at MAIN.'.
-- None for a constraint that is not one of a work order's codes.
CREATE FUNCTION tr_wo_unknown_code_message(constraintname text, detail text)
RETURNS text
LANGUAGE plpgsql IMMUTABLE AS $$
DECLARE
    caption text;
    keytext text := substring(detail FROM '\)=\((.*)\) is not present');
    names text := substring(detail FROM 'Key \(([^)]*)\)=');
    site text;
BEGIN
    caption := CASE constraintname
        WHEN 'workrequest_departmentid_fkey' THEN 'Department'
        WHEN 'workrequest_workgroupid_fkey' THEN 'Work group'
        WHEN 'workrequest_systemid_fkey' THEN 'Utility code'
        WHEN 'workrequest_subsystemid_fkey' THEN 'Work class'
        WHEN 'workrequest_priority_fkey' THEN 'Priority'
        WHEN 'workrequest_worktype_fkey' THEN 'Work type'
        WHEN 'workrequest_vendorno_fkey' THEN 'Vendor'
        WHEN 'workrequest_majorlocid_minorlocid_fkey' THEN 'Minor location'
        WHEN 'workrequest_majorlocid_equipmentid_fkey' THEN 'Equipment'
        WHEN 'workrequest_majorlocid_costcenterid_fkey' THEN 'Cost center'
        WHEN 'workrequest_majorlocid_instructionno_fkey' THEN 'PM instruction'
        WHEN 'workrequest_majorlocid_buildingid_fkey' THEN 'Building'
        WHEN 'workrequest_majorlocid_buildingid_floorid_fkey' THEN 'Floor'
        WHEN 'workrequest_majorlocid_buildingid_floorid_roomid_fkey' THEN 'Room'
        WHEN 'workrequest_majorlocid_assignto_fkey' THEN 'Employee'
    END;
    IF caption IS NULL OR keytext IS NULL THEN
        RETURN NULL;
    END IF;
    -- A key of a site's own list begins with the site.
    IF names LIKE 'majorlocid, %' THEN
        site := split_part(keytext, ', ', 1);
        keytext := substr(keytext, length(site) + 3);
        RETURN format('%s "%s" is not on file at %s.', caption, keytext, site);
    END IF;
    RETURN format('%s "%s" is not on file.', caption, keytext);
END $$;

-- The refusal of a write that broke a foreign key of a work order: in the
-- screen's words when the key is one of its codes, else the database's own
-- message.
CREATE FUNCTION tr_wo_refuse_unknown_code(constraintname text, detail text, message text)
RETURNS void
LANGUAGE plpgsql IMMUTABLE AS $$
DECLARE
    told text := tr_wo_unknown_code_message(constraintname, detail);
BEGIN
    IF told IS NULL THEN
        RAISE EXCEPTION USING ERRCODE = 'foreign_key_violation', MESSAGE = message, DETAIL = detail,
                              CONSTRAINT = constraintname;
    END IF;
    RAISE EXCEPTION '%', told USING ERRCODE = 'TR002';
END $$;

-- One work order of a site, hidden ones too unless hidden is 0, as the 42
-- columns of workrequestrow, in the record's order. Columns 25, 28 and 33 are
-- not read by the record: they carry whether the program made the work order,
-- the assigned employee's name and the cost centre's name. Column 42 is 1
-- while work activity records of the work order are still open.
CREATE FUNCTION retworkrequest(
    workreqno  citext  DEFAULT NULL,
    majorlocid citext  DEFAULT NULL,
    hidden     integer DEFAULT NULL)
RETURNS SETOF workrequestrow
LANGUAGE sql STABLE
AS $$
    SELECT w.workreqno::text, w.majorlocid::text, to_char(w.reqdatetime, 'MM/DD/YYYY HH12:MI:SS AM'),
           w.departmentid::text, w.workgroupid::text,
           w.status::text, w.minorlocid::text, w.equipmentid::text, w.costcenterid::text, w.location,
           w.requestorname, w.reqphone, w.instructionno::text, to_char(w.pmduedate, 'MM/DD/YYYY'), w.description,
           w.buildingid::text, w.floorid::text, w.roomid::text, tr_token(w.lastupdatedate), w.lastupdateuser::text,
           coalesce(w.completedate::date, current_date) - w.reqdatetime::date, w.pm, w.systemid::text,
           w.subsystemid::text, w.systemgenerated,
           w.printed, w.assignto::text,
           nullif(concat_ws(', ', tr_wo_text(asg.lastname), tr_wo_text(asg.firstname)), ''),
           w.priority::text, w.worktype::text,
           w.hidden, w.capitalproj, cc.description, to_char(w.completedate, 'MM/DD/YYYY HH12:MI:SS AM'), w.email,
           w.vendorno::text, w.ponumber, to_char(w.estcompletedate, 'MM/DD/YYYY'), w.esthours, w.estlaborcost,
           w.estpartscost,
           CASE WHEN EXISTS (SELECT 1 FROM event e WHERE e.majorlocid = w.majorlocid AND e.workreqno = w.workreqno)
                THEN 1 ELSE 0 END
      FROM workrequest w
      LEFT JOIN employee asg ON asg.majorlocid = w.majorlocid AND asg.employeeid = w.assignto
      LEFT JOIN costcenter cc ON cc.majorlocid = w.majorlocid AND cc.costcenterid = w.costcenterid
     WHERE w.majorlocid = retworkrequest.majorlocid
       AND w.workreqno = retworkrequest.workreqno
       -- 1 (or none) finds a hidden work order as well as a shown one; 0 only a
       -- shown one.
       AND (coalesce(retworkrequest.hidden, 1) <> 0 OR w.hidden = 0)
$$;

-- Adds a work order at a site and gives its new number, the site and its
-- change token. The number is the site's next one (PM work orders, which
-- the program makes itself, carry the "P" of PM numbers when their PM flag is
-- set). Without a request date the work order is requested now; without a
-- status it is open. Unless asked to bypass them, the fields that the site's
-- service-request form requires must be filled in; service requests that
-- arrive from the handhelds never ask to.
CREATE FUNCTION addworkrequest(
    majorlocid        citext    DEFAULT NULL,
    departmentid      text      DEFAULT NULL,
    workgroupid       text      DEFAULT NULL,
    status            text      DEFAULT NULL,
    minorlocid        text      DEFAULT NULL,
    equipmentid       text      DEFAULT NULL,
    costcenterid      text      DEFAULT NULL,
    location          text      DEFAULT NULL,
    requestorname     text      DEFAULT NULL,
    email             text      DEFAULT NULL,
    requestorphone    text      DEFAULT NULL,
    instructionno     text      DEFAULT NULL,
    pmduedate         date      DEFAULT NULL,
    description       text      DEFAULT NULL,
    buildingid        text      DEFAULT NULL,
    floorid           text      DEFAULT NULL,
    systemid          text      DEFAULT NULL,
    subsystemid       text      DEFAULT NULL,
    pm                integer   DEFAULT NULL,
    printed           integer   DEFAULT NULL,
    assignto          text      DEFAULT NULL,
    vendorno          text      DEFAULT NULL,
    priority          text      DEFAULT NULL,
    worktype          text      DEFAULT NULL,
    ponumber          text      DEFAULT NULL,
    estcompletedate   date      DEFAULT NULL,
    esthours          numeric   DEFAULT NULL,
    estlaborcost      numeric   DEFAULT NULL,
    estpartscost      numeric   DEFAULT NULL,
    hidden            integer   DEFAULT NULL,
    capitalproj       integer   DEFAULT NULL,
    systemgenerated   integer   DEFAULT NULL,
    bypassqrtsettings integer   DEFAULT NULL,
    reqdatetime       timestamp DEFAULT NULL)
RETURNS TABLE (r_workreqno text, r_majorlocid text, r_lastupdatedate text)
LANGUAGE plpgsql AS $$
DECLARE
    site citext := tr_wo_text(addworkrequest.majorlocid);
    newstatus text := upper(tr_wo_text(addworkrequest.status));
    pmflag integer := tr_wo_flag(addworkrequest.pm, 'PM');
    number citext;
    fkname text;
    fkdetail text;
BEGIN
    PERFORM tr_require_site(site);
    SELECT m.majorlocid INTO site FROM majorloc m WHERE m.majorlocid = site;
    IF NOT FOUND THEN
        RAISE EXCEPTION 'Site % does not exist.', addworkrequest.majorlocid USING ERRCODE = 'TR004';
    END IF;
    -- Re-opened, closed and deleted are what the work order's own operations
    -- make of it; a new one starts open (or made for a class code).
    IF newstatus IS NOT NULL AND newstatus NOT IN ('O', 'N') THEN
        RAISE EXCEPTION 'A new work order is open (O) or made for a class code (N), not "%".', newstatus
            USING ERRCODE = 'TR002';
    END IF;
    IF coalesce(addworkrequest.bypassqrtsettings, 0) = 0 THEN
        PERFORM tr_wo_require_form_fields(site, jsonb_build_object(
            'requestorname', addworkrequest.requestorname, 'reqphone', addworkrequest.requestorphone,
            'email', addworkrequest.email, 'minorlocid', addworkrequest.minorlocid,
            'costcenterid', addworkrequest.costcenterid, 'location', addworkrequest.location,
            'equipmentid', addworkrequest.equipmentid, 'assignto', addworkrequest.assignto,
            'description', addworkrequest.description, 'departmentid', addworkrequest.departmentid,
            'workgroupid', addworkrequest.workgroupid, 'buildingid', addworkrequest.buildingid,
            'floorid', addworkrequest.floorid, 'priority', addworkrequest.priority,
            'worktype', addworkrequest.worktype));
    END IF;

    number := tr_nextworkreqno(site, CASE WHEN pmflag = 1 AND coalesce(addworkrequest.systemgenerated, 0) = 1
                                          THEN 'P' ELSE '' END);
    RETURN QUERY
    INSERT INTO workrequest AS w (
        workreqno, majorlocid, reqdatetime, departmentid, workgroupid, status, minorlocid, equipmentid,
        costcenterid, location, requestorname, reqphone, email, instructionno, pmduedate, description, buildingid,
        floorid, systemid, subsystemid, pm, printed, hidden, capitalproj, systemgenerated, assignto, priority,
        worktype, vendorno, ponumber, estcompletedate, esthours, estlaborcost, estpartscost, lastupdateuser)
    VALUES (
        number, site, coalesce(addworkrequest.reqdatetime::timestamp(0), localtimestamp(0)),
        tr_wo_text(addworkrequest.departmentid), tr_wo_text(addworkrequest.workgroupid), coalesce(newstatus, 'O'),
        tr_wo_text(addworkrequest.minorlocid), tr_wo_text(addworkrequest.equipmentid),
        tr_wo_text(addworkrequest.costcenterid), tr_wo_text(addworkrequest.location),
        tr_wo_text(addworkrequest.requestorname), tr_wo_text(addworkrequest.requestorphone),
        tr_wo_text(addworkrequest.email), tr_wo_text(addworkrequest.instructionno), addworkrequest.pmduedate,
        tr_wo_text(addworkrequest.description), tr_wo_text(addworkrequest.buildingid),
        tr_wo_text(addworkrequest.floorid), tr_wo_text(addworkrequest.systemid),
        tr_wo_text(addworkrequest.subsystemid), pmflag, tr_wo_flag(addworkrequest.printed, 'printed'),
        tr_wo_flag(addworkrequest.hidden, 'hidden'), tr_wo_flag(addworkrequest.capitalproj, 'capital project'),
        tr_wo_flag(addworkrequest.systemgenerated, 'system-generated'), tr_wo_text(addworkrequest.assignto),
        tr_wo_text(addworkrequest.priority), tr_wo_text(addworkrequest.worktype), tr_wo_text(addworkrequest.vendorno),
        tr_wo_text(addworkrequest.ponumber), addworkrequest.estcompletedate, coalesce(addworkrequest.esthours, 0),
        coalesce(addworkrequest.estlaborcost, 0), coalesce(addworkrequest.estpartscost, 0), session_user)
    RETURNING w.workreqno::text, w.majorlocid::text, tr_token(w.lastupdatedate);
EXCEPTION WHEN foreign_key_violation THEN
    GET STACKED DIAGNOSTICS fkname = CONSTRAINT_NAME, fkdetail = PG_EXCEPTION_DETAIL;
    PERFORM tr_wo_refuse_unknown_code(fkname, fkdetail, SQLERRM);
END $$;

-- Writes a work order as it was read and changed, and gives its new change
-- token. The token must be the one read with the row. The status may move
-- between open and made for a class code only: deleting, re-opening and
-- closing are the work of their own operations, which not everyone may run.
-- Without a request date the work order keeps its own; its room stays while
-- its building and floor do, since no writer sends one. The last change is
-- recorded as the session's login, whatever the caller names.
CREATE FUNCTION updworkrequest(
    workreqno         citext    DEFAULT NULL,
    majorlocid        citext    DEFAULT NULL,
    departmentid      text      DEFAULT NULL,
    workgroupid       text      DEFAULT NULL,
    status            text      DEFAULT NULL,
    minorlocid        text      DEFAULT NULL,
    equipmentid       text      DEFAULT NULL,
    costcenterid      text      DEFAULT NULL,
    location          text      DEFAULT NULL,
    requestorname     text      DEFAULT NULL,
    email             text      DEFAULT NULL,
    requestorphone    text      DEFAULT NULL,
    instructionno     text      DEFAULT NULL,
    pmduedate         date      DEFAULT NULL,
    description       text      DEFAULT NULL,
    buildingid        text      DEFAULT NULL,
    floorid           text      DEFAULT NULL,
    systemid          text      DEFAULT NULL,
    subsystemid       text      DEFAULT NULL,
    pm                integer   DEFAULT NULL,
    lastupdatedate    text      DEFAULT NULL,
    lastupdateuser    text      DEFAULT NULL,
    printed           integer   DEFAULT NULL,
    assignto          text      DEFAULT NULL,
    vendorno          text      DEFAULT NULL,
    priority          text      DEFAULT NULL,
    worktype          text      DEFAULT NULL,
    hidden            integer   DEFAULT NULL,
    ponumber          text      DEFAULT NULL,
    estcompletedate   date      DEFAULT NULL,
    esthours          numeric   DEFAULT NULL,
    estlaborcost      numeric   DEFAULT NULL,
    estpartscost      numeric   DEFAULT NULL,
    capitalproj       integer   DEFAULT NULL,
    bypassqrtsettings integer   DEFAULT NULL,
    reqdatetime       timestamp DEFAULT NULL,
    completedate      timestamp DEFAULT NULL)
RETURNS TABLE (r_lastupdatedate text)
LANGUAGE plpgsql AS $$
DECLARE
    site citext := tr_wo_text(updworkrequest.majorlocid);
    old workrequest%ROWTYPE;
    newstatus text := coalesce(upper(tr_wo_text(updworkrequest.status)), '');
    newbuilding citext := tr_wo_text(updworkrequest.buildingid);
    newfloor citext := tr_wo_text(updworkrequest.floorid);
    stamp timestamp(3);
    fkname text;
    fkdetail text;
BEGIN
    PERFORM tr_require_site(site);
    SELECT * INTO old FROM workrequest w
     WHERE w.majorlocid = site AND w.workreqno = tr_wo_text(updworkrequest.workreqno)::citext
       FOR UPDATE;
    IF NOT FOUND THEN
        RAISE EXCEPTION 'Work order % does not exist at %.', coalesce(updworkrequest.workreqno, '(none)'), site
            USING ERRCODE = 'TR004';
    END IF;
    PERFORM tr_refuse_if_stale(old.lastupdatedate, updworkrequest.lastupdatedate);
    IF newstatus = '' THEN
        newstatus := old.status;
    ELSIF newstatus <> old.status AND NOT (newstatus IN ('O', 'N') AND old.status IN ('O', 'N')) THEN
        RAISE EXCEPTION 'The status of work order % cannot be changed from % to % here.', old.workreqno,
            old.status, newstatus USING ERRCODE = 'TR005';
    END IF;
    IF coalesce(updworkrequest.bypassqrtsettings, 0) = 0 THEN
        PERFORM tr_wo_require_form_fields(site, jsonb_build_object(
            'requestorname', updworkrequest.requestorname, 'reqphone', updworkrequest.requestorphone,
            'email', updworkrequest.email, 'minorlocid', updworkrequest.minorlocid,
            'costcenterid', updworkrequest.costcenterid, 'location', updworkrequest.location,
            'equipmentid', updworkrequest.equipmentid, 'assignto', updworkrequest.assignto,
            'description', updworkrequest.description, 'departmentid', updworkrequest.departmentid,
            'workgroupid', updworkrequest.workgroupid, 'buildingid', updworkrequest.buildingid,
            'floorid', updworkrequest.floorid, 'priority', updworkrequest.priority,
            'worktype', updworkrequest.worktype));
    END IF;

    stamp := tr_next_stamp(old.lastupdatedate);
    UPDATE workrequest w
       SET reqdatetime = coalesce(updworkrequest.reqdatetime::timestamp(0), old.reqdatetime),
           departmentid = tr_wo_text(updworkrequest.departmentid),
           workgroupid = tr_wo_text(updworkrequest.workgroupid),
           status = newstatus,
           minorlocid = tr_wo_text(updworkrequest.minorlocid),
           equipmentid = tr_wo_text(updworkrequest.equipmentid),
           costcenterid = tr_wo_text(updworkrequest.costcenterid),
           location = tr_wo_text(updworkrequest.location),
           requestorname = tr_wo_text(updworkrequest.requestorname),
           reqphone = tr_wo_text(updworkrequest.requestorphone),
           email = tr_wo_text(updworkrequest.email),
           instructionno = tr_wo_text(updworkrequest.instructionno),
           pmduedate = updworkrequest.pmduedate,
           description = tr_wo_text(updworkrequest.description),
           buildingid = newbuilding,
           floorid = newfloor,
           roomid = CASE WHEN newbuilding IS NOT DISTINCT FROM old.buildingid AND newfloor IS NOT DISTINCT FROM old.floorid
                         THEN old.roomid END,
           systemid = tr_wo_text(updworkrequest.systemid),
           subsystemid = tr_wo_text(updworkrequest.subsystemid),
           pm = tr_wo_flag(updworkrequest.pm, 'PM'),
           printed = tr_wo_flag(updworkrequest.printed, 'printed'),
           hidden = tr_wo_flag(updworkrequest.hidden, 'hidden'),
           capitalproj = tr_wo_flag(updworkrequest.capitalproj, 'capital project'),
           assignto = tr_wo_text(updworkrequest.assignto),
           priority = tr_wo_text(updworkrequest.priority),
           worktype = tr_wo_text(updworkrequest.worktype),
           vendorno = tr_wo_text(updworkrequest.vendorno),
           ponumber = tr_wo_text(updworkrequest.ponumber),
           estcompletedate = updworkrequest.estcompletedate,
           esthours = coalesce(updworkrequest.esthours, 0),
           estlaborcost = coalesce(updworkrequest.estlaborcost, 0),
           estpartscost = coalesce(updworkrequest.estpartscost, 0),
           completedate = updworkrequest.completedate::timestamp(0),
           lastupdatedate = stamp,
           lastupdateuser = session_user
     WHERE w.majorlocid = old.majorlocid AND w.workreqno = old.workreqno;
    RETURN QUERY SELECT tr_token(stamp);
EXCEPTION WHEN foreign_key_violation THEN
    GET STACKED DIAGNOSTICS fkname = CONSTRAINT_NAME, fkdetail = PG_EXCEPTION_DETAIL;
    PERFORM tr_wo_refuse_unknown_code(fkname, fkdetail, SQLERRM);
END $$;

-- Gives a work order its work group and assigned employee (none unassigns
-- it) and hands back the new change token, so that the record that
-- assigned it can still be saved. The token read comes with it: an
-- assignment over another user's change is refused.
CREATE FUNCTION sp_assignworkrequest(
    workreqno   citext DEFAULT NULL,
    majorlocid  citext DEFAULT NULL,
    workgroupid text   DEFAULT NULL,
    assignto    text   DEFAULT NULL,
    lastupdatedate text DEFAULT NULL)
RETURNS TABLE (r_lastupdatedate text)
LANGUAGE plpgsql AS $$
DECLARE
    site citext := tr_wo_text(sp_assignworkrequest.majorlocid);
    old workrequest%ROWTYPE;
    stamp timestamp(3);
    fkname text;
    fkdetail text;
BEGIN
    PERFORM tr_require_site(site);
    SELECT * INTO old FROM workrequest w
     WHERE w.majorlocid = site AND w.workreqno = tr_wo_text(sp_assignworkrequest.workreqno)::citext
       FOR UPDATE;
    IF NOT FOUND THEN
        RAISE EXCEPTION 'Work order % does not exist at %.', coalesce(sp_assignworkrequest.workreqno, '(none)'), site
            USING ERRCODE = 'TR004';
    END IF;
    -- Two clerks assigning the same work order: the second, who read it
    -- before the first one's change, is refused.
    PERFORM tr_refuse_if_stale(old.lastupdatedate, sp_assignworkrequest.lastupdatedate);
    stamp := tr_next_stamp(old.lastupdatedate);
    UPDATE workrequest w
       SET workgroupid = tr_wo_text(sp_assignworkrequest.workgroupid),
           assignto = tr_wo_text(sp_assignworkrequest.assignto),
           lastupdatedate = stamp,
           lastupdateuser = session_user
     WHERE w.majorlocid = old.majorlocid AND w.workreqno = old.workreqno;
    RETURN QUERY SELECT tr_token(stamp);
EXCEPTION WHEN foreign_key_violation THEN
    GET STACKED DIAGNOSTICS fkname = CONSTRAINT_NAME, fkdetail = PG_EXCEPTION_DETAIL;
    PERFORM tr_wo_refuse_unknown_code(fkname, fkdetail, SQLERRM);
END $$;

-- Deletes a work order: it stays, with status "D", and its work activity
-- records that are still open go (their parts used stay on the work order).
-- Only a security administrator may; the token must be the one read.
CREATE PROCEDURE delworkrequest(
    workreqno      citext DEFAULT NULL,
    majorlocid     citext DEFAULT NULL,
    lastupdatedate text   DEFAULT NULL)
LANGUAGE plpgsql AS $$
DECLARE
    site citext := tr_wo_text(delworkrequest.majorlocid);
    old workrequest%ROWTYPE;
BEGIN
    PERFORM tr_refuse_unless_security_admin();
    PERFORM tr_require_site(site);
    SELECT * INTO old FROM workrequest w
     WHERE w.majorlocid = site AND w.workreqno = tr_wo_text(delworkrequest.workreqno)::citext
       FOR UPDATE;
    IF NOT FOUND THEN
        RAISE EXCEPTION 'Work order % does not exist at %.', coalesce(delworkrequest.workreqno, '(none)'), site
            USING ERRCODE = 'TR004';
    END IF;
    PERFORM tr_refuse_if_stale(old.lastupdatedate, delworkrequest.lastupdatedate);
    DELETE FROM event e WHERE e.majorlocid = old.majorlocid AND e.workreqno = old.workreqno;
    UPDATE workrequest w
       SET status = 'D', lastupdatedate = tr_next_stamp(old.lastupdatedate), lastupdateuser = session_user
     WHERE w.majorlocid = old.majorlocid AND w.workreqno = old.workreqno;
END $$;

-- Re-opens a work order of a site, whatever its state: it becomes "R" and is
-- no longer complete. Only a security administrator may.
CREATE PROCEDURE sp_reopenworkorder(
    majorlocid citext DEFAULT NULL,
    workreqno  citext DEFAULT NULL)
LANGUAGE plpgsql AS $$
DECLARE
    site citext := tr_wo_text(sp_reopenworkorder.majorlocid);
    old workrequest%ROWTYPE;
BEGIN
    PERFORM tr_refuse_unless_security_admin();
    PERFORM tr_require_site(site);
    SELECT * INTO old FROM workrequest w
     WHERE w.majorlocid = site AND w.workreqno = tr_wo_text(sp_reopenworkorder.workreqno)::citext
       FOR UPDATE;
    IF NOT FOUND THEN
        RAISE EXCEPTION 'Work order % does not exist at %.', coalesce(sp_reopenworkorder.workreqno, '(none)'), site
            USING ERRCODE = 'TR004';
    END IF;
    UPDATE workrequest w
       SET status = 'R', lastupdatedate = tr_next_stamp(old.lastupdatedate),
           lastupdateuser = session_user
     WHERE w.majorlocid = old.majorlocid AND w.workreqno = old.workreqno;
END $$;

-- Makes one work order for every active equipment item of a class code: at
-- the caller's site, or (usemajorlocid 0) at every site that has such items.
-- The details sent are the template of each; the item gives its own number
-- and, where the template leaves them empty, its area, cost centre, place,
-- building, floor and room and its employee. At another site the template's
-- codes of the caller's site mean nothing, so the item's own are taken
-- there. The work group defaults to the class code's. Each work order is
-- requested now, made for the class code ("N" unless the template says
-- open) and numbered at its own site. The caller's own site is the one
-- checked: the feature reaches the others on purpose. A class code without
-- any active item to make a work order for is refused, so that nobody is
-- told work orders were sent when none were.
CREATE PROCEDURE sp_addclasscoderequests(
    classcodeid     text    DEFAULT NULL,
    majorlocid      citext  DEFAULT NULL,
    departmentid    text    DEFAULT NULL,
    workgroupid     text    DEFAULT NULL,
    status          text    DEFAULT NULL,
    minorlocid      text    DEFAULT NULL,
    costcenterid    text    DEFAULT NULL,
    location        text    DEFAULT NULL,
    requestorname   text    DEFAULT NULL,
    email           text    DEFAULT NULL,
    requestorphone  text    DEFAULT NULL,
    instructionno   text    DEFAULT NULL,
    pmduedate       date    DEFAULT NULL,
    description     text    DEFAULT NULL,
    buildingid      text    DEFAULT NULL,
    floorid         text    DEFAULT NULL,
    systemid        text    DEFAULT NULL,
    subsystemid     text    DEFAULT NULL,
    pm              integer DEFAULT NULL,
    printed         integer DEFAULT NULL,
    assignto        text    DEFAULT NULL,
    priority        text    DEFAULT NULL,
    worktype        text    DEFAULT NULL,
    hidden          integer DEFAULT NULL,
    capitalproj     integer DEFAULT NULL,
    systemgenerated integer DEFAULT NULL,
    usemajorlocid   integer DEFAULT NULL)
LANGUAGE plpgsql AS $$
DECLARE
    site citext := tr_wo_text(sp_addclasscoderequests.majorlocid);
    code citext := tr_wo_text(sp_addclasscoderequests.classcodeid);
    newstatus text := coalesce(upper(tr_wo_text(sp_addclasscoderequests.status)), 'N');
    groupid citext;
    here boolean := coalesce(sp_addclasscoderequests.usemajorlocid, 1) <> 0;
    item record;
    made integer := 0;
BEGIN
    PERFORM tr_require_site(site);
    IF newstatus NOT IN ('O', 'N') THEN
        RAISE EXCEPTION 'A new work order is open (O) or made for a class code (N), not "%".', newstatus
            USING ERRCODE = 'TR002';
    END IF;
    SELECT c.classcodeid, c.workgroupid INTO code, groupid FROM classcode c WHERE c.classcodeid = code;
    IF NOT FOUND THEN
        RAISE EXCEPTION 'Class code % does not exist.', coalesce(sp_addclasscoderequests.classcodeid, '(none)')
            USING ERRCODE = 'TR004';
    END IF;
    groupid := coalesce(tr_wo_text(sp_addclasscoderequests.workgroupid)::citext, groupid);

    FOR item IN
        SELECT e.majorlocid, e.equipmentid, e.minorlocid, e.costcenterid, e.physlocation, e.buildingid, e.floorid,
               e.roomid, e.assignto, e.majorlocid = site AS athome
          FROM equipment e
         WHERE e.classcodeid = code
           AND e.status = 'A'
           AND (NOT here OR e.majorlocid = site)
         ORDER BY e.majorlocid = site DESC, e.majorlocid, e.equipmentid
    LOOP
        INSERT INTO workrequest (
            workreqno, majorlocid, reqdatetime, departmentid, workgroupid, status, minorlocid, equipmentid,
            costcenterid, location, requestorname, reqphone, email, instructionno, pmduedate, description,
            buildingid, floorid, roomid, systemid, subsystemid, pm, printed, hidden, capitalproj, systemgenerated,
            assignto, priority, worktype, lastupdateuser)
        SELECT tr_nextworkreqno(item.majorlocid), item.majorlocid, localtimestamp(0),
               tr_wo_text(sp_addclasscoderequests.departmentid), groupid, newstatus,
               CASE WHEN item.athome THEN coalesce(tr_wo_text(sp_addclasscoderequests.minorlocid)::citext,
                                                    item.minorlocid) ELSE item.minorlocid END,
               item.equipmentid,
               CASE WHEN item.athome THEN coalesce(tr_wo_text(sp_addclasscoderequests.costcenterid)::citext,
                                                    item.costcenterid) ELSE item.costcenterid END,
               coalesce(tr_wo_text(sp_addclasscoderequests.location), item.physlocation),
               tr_wo_text(sp_addclasscoderequests.requestorname), tr_wo_text(sp_addclasscoderequests.requestorphone),
               tr_wo_text(sp_addclasscoderequests.email),
               CASE WHEN item.athome THEN tr_wo_text(sp_addclasscoderequests.instructionno) END,
               sp_addclasscoderequests.pmduedate, tr_wo_text(sp_addclasscoderequests.description),
               place.buildingid, place.floorid, place.roomid,
               tr_wo_text(sp_addclasscoderequests.systemid), tr_wo_text(sp_addclasscoderequests.subsystemid),
               tr_wo_flag(sp_addclasscoderequests.pm, 'PM'), tr_wo_flag(sp_addclasscoderequests.printed, 'printed'),
               tr_wo_flag(sp_addclasscoderequests.hidden, 'hidden'),
               tr_wo_flag(sp_addclasscoderequests.capitalproj, 'capital project'),
               tr_wo_flag(sp_addclasscoderequests.systemgenerated, 'system-generated'),
               CASE WHEN item.athome THEN coalesce(tr_wo_text(sp_addclasscoderequests.assignto)::citext, item.assignto)
                    ELSE item.assignto END,
               tr_wo_text(sp_addclasscoderequests.priority), tr_wo_text(sp_addclasscoderequests.worktype),
               session_user
          FROM (SELECT CASE WHEN item.athome AND tr_wo_text(sp_addclasscoderequests.buildingid) IS NOT NULL
                            THEN tr_wo_text(sp_addclasscoderequests.buildingid)::citext ELSE item.buildingid END
                           AS buildingid,
                       CASE WHEN item.athome AND tr_wo_text(sp_addclasscoderequests.buildingid) IS NOT NULL
                            THEN tr_wo_text(sp_addclasscoderequests.floorid)::citext ELSE item.floorid END AS floorid,
                       CASE WHEN item.athome AND tr_wo_text(sp_addclasscoderequests.buildingid) IS NOT NULL
                            THEN NULL ELSE item.roomid END AS roomid) AS place;
        made := made + 1;
    END LOOP;
    IF made = 0 THEN
        RAISE EXCEPTION 'There is no active equipment of class code % %; no work orders were made.', code,
            CASE WHEN here THEN 'at ' || site ELSE 'at any site' END USING ERRCODE = 'TR004';
    END IF;
END $$;

-- The notes of a work order, newest first: note id, when and by whom it was
-- written (a timestamp, which the program shows in its own form), its text
-- and its change token.
CREATE FUNCTION retworkrequestnotes(
    workreqno  citext DEFAULT NULL,
    majorlocid citext DEFAULT NULL)
RETURNS TABLE (r_noteid integer, r_createdate timestamp(0), r_createdby text, r_description text,
               r_lastupdatedate text)
LANGUAGE sql STABLE
AS $$
    SELECT n.noteid, n.createdate, n.createdby::text, n.description,
           tr_token(n.lastupdatedate)
      FROM note n
     WHERE n.majorlocid = retworkrequestnotes.majorlocid
       AND n.workreqno = retworkrequestnotes.workreqno
     ORDER BY n.createdate DESC, n.noteid DESC
$$;
