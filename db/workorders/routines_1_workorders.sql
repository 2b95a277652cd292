-- Work orders, work activity records and parts used: the open work order
-- list and the activity and commit lists (whose columns the user chooses),
-- the lists of parts used, and the work operations of the desktop.
--
-- Callers read the result columns by position, so each RETURNS TABLE lists
-- exactly what its callers read, in their order. The configurable lists
-- return their hidden key columns first, then the chosen columns.
--
-- Errors raised on purpose: TR001 the row was changed since it was read,
-- TR002 a value the operation needs is missing or cannot be taken, TR004 the
-- record named does not exist (any more), TR005 the caller may not do this
-- (a site outside the caller's user locations).

-- The next work order number of a site: the site's own count, in digits,
-- after an optional prefix (PM work orders carry "P", by which the print
-- server tells them apart). A number already taken at the site, say by an
-- import, is passed over.
CREATE FUNCTION tr_nextworkreqno(majorlocid citext, prefix text DEFAULT '')
RETURNS citext
LANGUAGE plpgsql AS $$
DECLARE
    n integer;
    candidate citext;
BEGIN
    LOOP
        INSERT INTO workrequestcounter AS c (majorlocid, lastnumber)
        VALUES (tr_nextworkreqno.majorlocid, 1)
        ON CONFLICT ON CONSTRAINT workrequestcounter_pkey DO UPDATE SET lastnumber = c.lastnumber + 1
        RETURNING c.lastnumber INTO n;
        candidate := (coalesce(tr_nextworkreqno.prefix, '') || n)::citext;
        EXIT WHEN NOT EXISTS (SELECT 1 FROM workrequest w
                               WHERE w.majorlocid = tr_nextworkreqno.majorlocid AND w.workreqno = candidate);
    END LOOP;
    RETURN candidate;
END $$;

-- The states named by a status set as the open work order list writes it,
-- "[O,R]" or "[O,R,D]"; brackets and blanks may be left out. A set that
-- names nothing, or a letter that is no work order status, is refused.
CREATE FUNCTION tr_workorderstates(statusset text)
RETURNS text[]
LANGUAGE plpgsql IMMUTABLE AS $$
DECLARE
    item text;
    states text[] := '{}';
BEGIN
    FOREACH item IN ARRAY coalesce(string_to_array(btrim(statusset, ' []'), ','), '{}') LOOP
        item := upper(btrim(item));
        IF item NOT IN ('O', 'N', 'R', 'C', 'D') THEN
            RAISE EXCEPTION '"%" is not a work order status (O, N, R, C or D).', item USING ERRCODE = 'TR002';
        END IF;
        states := states || item;
    END LOOP;
    IF cardinality(states) = 0 THEN
        RAISE EXCEPTION 'The status set "%" names no work order status.', coalesce(statusset, '') USING ERRCODE = 'TR002';
    END IF;
    RETURN states;
END $$;

-- The open work order list. Without any flag it shows the site's open work
-- orders (open, made for a class code, re-opened), PM or not, except the
-- hidden ones; "deleted", "closed" and "hidden" add those work orders;
-- "pm" or "nonpm" alone narrows the list to PMs or to the others. The text
-- criteria follow the common search rule; the request date takes the work
-- orders requested that day, the completion dates a range of whole days.
-- Rows: c1 the work order number (the list writes its row number over it),
-- c2 work order number, c3 status, c4 work group, c5 hidden flag, c6
-- assigned employee, then the chosen columns.
CREATE FUNCTION retworkrequestlist(
    majorlocid        citext  DEFAULT NULL,
    workgroupid       text    DEFAULT NULL,
    assignto          text    DEFAULT NULL,
    minorlocid        text    DEFAULT NULL,
    costcenterid      text    DEFAULT NULL,
    equipmentid       text    DEFAULT NULL,
    requestdate       date    DEFAULT NULL,
    completedatestart date    DEFAULT NULL,
    completedateend   date    DEFAULT NULL,
    pm                integer DEFAULT NULL,
    nonpm             integer DEFAULT NULL,
    deleted           integer DEFAULT NULL,
    hidden            integer DEFAULT NULL,
    closed            integer DEFAULT NULL,
    sortorder         text    DEFAULT NULL,
    "select"          text    DEFAULT NULL,
    workreqno         text    DEFAULT NULL,
    requestorname     text    DEFAULT NULL)
RETURNS refcursor
LANGUAGE plpgsql AS $$
DECLARE
    states text[] := ARRAY['O', 'N', 'R'];
    pmonly text;
    showhidden text;
BEGIN
    IF coalesce(retworkrequestlist.deleted, 0) <> 0 THEN
        states := states || 'D'::text;
    END IF;
    IF coalesce(retworkrequestlist.closed, 0) <> 0 THEN
        states := states || 'C'::text;
    END IF;
    IF (coalesce(retworkrequestlist.pm, 0) <> 0) <> (coalesce(retworkrequestlist.nonpm, 0) <> 0) THEN
        pmonly := CASE WHEN coalesce(retworkrequestlist.pm, 0) <> 0 THEN '1' ELSE '0' END;
    END IF;
    IF coalesce(retworkrequestlist.hidden, 0) <> 0 THEN
        showhidden := '1';
    END IF;
    RETURN tr_open_list(
        'WorkRequest',
        'workrequest w'
        ' LEFT JOIN equipment e ON e.majorlocid = w.majorlocid AND e.equipmentid = w.equipmentid'
        ' LEFT JOIN classcode cl ON cl.classcodeid = e.classcodeid'
        ' LEFT JOIN costcenter cc ON cc.majorlocid = w.majorlocid AND cc.costcenterid = w.costcenterid'
        ' LEFT JOIN employee asg ON asg.majorlocid = w.majorlocid AND asg.employeeid = w.assignto',
        'w.majorlocid = $1[1]::citext'
        ' AND tr_matches(w.workgroupid, $1[2])'
        ' AND tr_matches(w.assignto, $1[3])'
        ' AND tr_matches(w.minorlocid, $1[4])'
        ' AND tr_matches(w.costcenterid, $1[5])'
        ' AND tr_matches(w.equipmentid, $1[6])'
        ' AND ($1[7] IS NULL OR w.reqdatetime::date = $1[7]::date)'
        ' AND ($1[8] IS NULL OR w.completedate >= $1[8]::date)'
        ' AND ($1[9] IS NULL OR w.completedate < $1[9]::date + 1)'
        ' AND ($1[10] IS NULL OR w.pm = $1[10]::integer)'
        ' AND w.status::text = ANY ($1[11]::text[])'
        ' AND ($1[12] IS NOT NULL OR w.hidden = 0)'
        ' AND tr_matches(w.workreqno, $1[13])'
        ' AND tr_matches(w.requestorname, $1[14])',
        'w.workreqno::text AS k_row, w.workreqno::text AS k_workreqno, w.status::text AS k_status,'
        ' w.workgroupid::text AS k_workgroupid, w.hidden AS k_hidden, w.assignto::text AS k_assignto',
        retworkrequestlist."select",
        -- without a sort order of the user's the rows still come in a fixed order
        coalesce(nullif(btrim(retworkrequestlist.sortorder), ''), 'workreqno'),
        ARRAY[retworkrequestlist.majorlocid::text, retworkrequestlist.workgroupid, retworkrequestlist.assignto,
              retworkrequestlist.minorlocid, retworkrequestlist.costcenterid, retworkrequestlist.equipmentid,
              retworkrequestlist.requestdate::text, retworkrequestlist.completedatestart::text,
              retworkrequestlist.completedateend::text, pmonly, states::text, showhidden,
              retworkrequestlist.workreqno, retworkrequestlist.requestorname]);
END $$;

-- The activity list (status "I") and the commit list (status "V") of the
-- Work Activity screen. The owner is compared whole (a login is no
-- pattern); the other texts follow the common search rule; the work date
-- takes the records of that day.
-- Rows: c1 activity id, c2 status, c3 owner, c4 work order number, then the
-- chosen columns.
CREATE FUNCTION reteventlist2(
    majorlocid     citext DEFAULT NULL,
    status         text   DEFAULT NULL,
    lastupdateuser text   DEFAULT NULL,
    employeeid     text   DEFAULT NULL,
    workreqno      text   DEFAULT NULL,
    completedate   date   DEFAULT NULL,
    sortorder      text   DEFAULT NULL,
    "select"       text   DEFAULT NULL)
RETURNS refcursor
LANGUAGE plpgsql AS $$
BEGIN
    RETURN tr_open_list(
        'Event',
        'event ev LEFT JOIN employee emp ON emp.majorlocid = ev.majorlocid AND emp.employeeid = ev.employeeid',
        'ev.majorlocid = $1[1]::citext'
        ' AND tr_matches(ev.status, $1[2])'
        ' AND ($1[3] IS NULL OR ev.lastupdateuser = $1[3]::citext)'
        ' AND tr_matches(ev.employeeid, $1[4])'
        ' AND tr_matches(ev.workreqno, $1[5])'
        ' AND ($1[6] IS NULL OR ev.completedate::date = $1[6]::date)',
        'ev.eventid AS k_eventid, ev.status::text AS k_status, ev.lastupdateuser::text AS k_lastupdateuser,'
        ' ev.workreqno::text AS k_workreqno',
        reteventlist2."select",
        coalesce(nullif(btrim(reteventlist2.sortorder), ''), 'eventid'),
        ARRAY[reteventlist2.majorlocid::text, reteventlist2.status, reteventlist2.lastupdateuser,
              reteventlist2.employeeid, reteventlist2.workreqno, reteventlist2.completedate::text]);
END $$;

-- The parts used on a work order (on its activity records, its history
-- records or the order alone), in the order they were taken: id, part
-- number, description, quantity, price of one part, cost of the quantity.
CREATE FUNCTION retpartsusedlist(
    majorlocid citext DEFAULT NULL,
    workreqno  citext DEFAULT NULL)
RETURNS TABLE (r_partsusedid integer, r_partno text, r_description text, r_qty integer,
               r_price numeric, r_extprice numeric)
LANGUAGE sql STABLE
AS $$
    SELECT u.partsusedid, u.partno::text, p.description, u.qty, round(u.qtycost / u.qty, 4), u.qtycost
      FROM partsused u
      JOIN parts p ON p.majorlocid = u.majorlocid AND p.partno = u.partno
     WHERE u.majorlocid = retpartsusedlist.majorlocid
       AND u.workreqno = retpartsusedlist.workreqno
     ORDER BY u.dateused, u.partsusedid
$$;

-- The parts used on one work activity record, with the same columns.
CREATE FUNCTION retpartsusedliste(eventid integer DEFAULT NULL)
RETURNS TABLE (r_partsusedid integer, r_partno text, r_description text, r_qty integer,
               r_price numeric, r_extprice numeric)
LANGUAGE sql STABLE
AS $$
    SELECT u.partsusedid, u.partno::text, p.description, u.qty, round(u.qtycost / u.qty, 4), u.qtycost
      FROM partsused u
      JOIN parts p ON p.majorlocid = u.majorlocid AND p.partno = u.partno
     WHERE u.eventid = retpartsusedliste.eventid
     ORDER BY u.dateused, u.partsusedid
$$;

-- Where a part of the site went, latest first: id, part number, work order
-- number, quantity, price of one part, cost of the quantity.
CREATE FUNCTION retpartsusedlistp(
    partno     citext DEFAULT NULL,
    majorlocid citext DEFAULT NULL)
RETURNS TABLE (r_partsusedid integer, r_partno text, r_workreqno text, r_qty integer,
               r_cost numeric, r_extcost numeric)
LANGUAGE sql STABLE
AS $$
    SELECT u.partsusedid, u.partno::text, u.workreqno::text, u.qty, round(u.qtycost / u.qty, 4), u.qtycost
      FROM partsused u
     WHERE u.majorlocid = retpartsusedlistp.majorlocid
       AND u.partno = retpartsusedlistp.partno
     ORDER BY u.dateused DESC, u.partsusedid DESC
$$;

-- The values of a part used as they are stored at a site, checked: the
-- part is one the site keeps, the quantity is not 0, the employee (when
-- there is one) works at the site, and the work order exists there and is
-- not deleted. A part booked on an activity record or on a history record
-- takes that record's work order when none is given, and its employee; a
-- work order that contradicts the record's is refused, and so is a part on
-- both kinds of record at once. Codes come back as their lists spell them,
-- whatever case they were typed in, with the part's price at the site.
-- The caller has guarded the site.
CREATE FUNCTION tr_partsused_checked(
    site          citext,
    partno        citext,
    workreqno     citext,
    eventid       integer,
    workhistoryid integer,
    qty           integer,
    employeeid    citext)
RETURNS TABLE (r_partno citext, r_workreqno citext, r_employeeid citext, r_price numeric)
LANGUAGE plpgsql STABLE AS $$
DECLARE
    part citext := nullif(btrim(tr_partsused_checked.partno), '');
    workorder citext := nullif(btrim(tr_partsused_checked.workreqno), '');
    employeecode citext := nullif(btrim(tr_partsused_checked.employeeid), '');
    booked record;
    spelled citext;
    orderstatus text;
    price numeric(19, 4);
BEGIN
    IF part IS NULL THEN
        RAISE EXCEPTION 'A part used needs its part number.' USING ERRCODE = 'TR002';
    END IF;
    IF coalesce(tr_partsused_checked.qty, 0) = 0 THEN
        RAISE EXCEPTION 'Enter the quantity of part % that was used.', part USING ERRCODE = 'TR002';
    END IF;
    IF tr_partsused_checked.eventid IS NOT NULL AND tr_partsused_checked.workhistoryid IS NOT NULL THEN
        RAISE EXCEPTION 'A part used is on a work activity record or on a work history record, not on both.'
            USING ERRCODE = 'TR002';
    END IF;

    IF tr_partsused_checked.eventid IS NOT NULL THEN
        SELECT e.majorlocid, e.workreqno, e.employeeid INTO booked
          FROM event e WHERE e.eventid = tr_partsused_checked.eventid;
        IF NOT FOUND THEN
            RAISE EXCEPTION 'Work activity record % does not exist; it may have been committed or deleted.',
                tr_partsused_checked.eventid USING ERRCODE = 'TR004';
        END IF;
        IF booked.majorlocid <> site THEN
            RAISE EXCEPTION 'Work activity record % belongs to another site.', tr_partsused_checked.eventid
                USING ERRCODE = 'TR002';
        END IF;
        IF workorder IS NULL THEN
            workorder := booked.workreqno;
        ELSIF booked.workreqno IS DISTINCT FROM workorder THEN
            RAISE EXCEPTION 'Work activity record % is for work order %, not %.',
                tr_partsused_checked.eventid, coalesce(booked.workreqno, '(none)'), workorder USING ERRCODE = 'TR002';
        END IF;
        employeecode := coalesce(employeecode, booked.employeeid);
    ELSIF tr_partsused_checked.workhistoryid IS NOT NULL THEN
        SELECT h.majorlocid, h.workreqno, h.employeeid INTO booked
          FROM workhistory h WHERE h.workhistoryid = tr_partsused_checked.workhistoryid;
        IF NOT FOUND THEN
            RAISE EXCEPTION 'Work history record % does not exist.', tr_partsused_checked.workhistoryid
                USING ERRCODE = 'TR004';
        END IF;
        IF booked.majorlocid <> site THEN
            RAISE EXCEPTION 'Work history record % belongs to another site.', tr_partsused_checked.workhistoryid
                USING ERRCODE = 'TR002';
        END IF;
        IF workorder IS NULL THEN
            workorder := booked.workreqno;
        ELSIF booked.workreqno IS DISTINCT FROM workorder THEN
            RAISE EXCEPTION 'Work history record % is for work order %, not %.',
                tr_partsused_checked.workhistoryid, coalesce(booked.workreqno, '(none)'), workorder
                USING ERRCODE = 'TR002';
        END IF;
        employeecode := coalesce(employeecode, booked.employeeid);
    END IF;

    IF employeecode IS NOT NULL THEN
        SELECT e.employeeid INTO spelled FROM employee e WHERE e.majorlocid = site AND e.employeeid = employeecode;
        IF NOT FOUND THEN
            RAISE EXCEPTION 'Employee % does not work at %.', employeecode, site USING ERRCODE = 'TR002';
        END IF;
        employeecode := spelled;
    END IF;

    IF workorder IS NULL THEN
        RAISE EXCEPTION 'A part used needs the work order it was used for.' USING ERRCODE = 'TR002';
    END IF;
    SELECT w.workreqno, w.status INTO spelled, orderstatus
      FROM workrequest w WHERE w.majorlocid = site AND w.workreqno = workorder;
    IF NOT FOUND THEN
        RAISE EXCEPTION 'Work order % does not exist at %.', workorder, site USING ERRCODE = 'TR004';
    ELSIF orderstatus = 'D' THEN
        RAISE EXCEPTION 'Work order % has been deleted; no parts can be booked on it.', workorder
            USING ERRCODE = 'TR002';
    END IF;
    workorder := spelled;

    SELECT p.partno, p.cost INTO spelled, price FROM parts p WHERE p.majorlocid = site AND p.partno = part;
    IF NOT FOUND THEN
        RAISE EXCEPTION 'Part number % is not kept at %.', part, site USING ERRCODE = 'TR002';
    END IF;
    RETURN QUERY SELECT spelled, workorder, employeecode, coalesce(price, 0)::numeric;
END $$;

-- Books a quantity of a part for a work order, on one of its activity
-- records, on one of its history records or on the order alone, checked as
-- tr_partsused_checked says. The cost is the part's price at the site today
-- times the quantity, whatever cost is sent; the id is the database's, and
-- the change is recorded under the session's login, whatever user is sent.
-- Returns the new id and its change token.
CREATE FUNCTION addpartsused(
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
RETURNS TABLE (r_partsusedid integer, r_lastupdatedate text)
LANGUAGE plpgsql AS $$
DECLARE
    site citext := nullif(btrim(addpartsused.majorlocid), '');
    checked record;
BEGIN
    IF site IS NULL THEN
        RAISE EXCEPTION 'A part used needs the site it was used at.' USING ERRCODE = 'TR002';
    END IF;
    PERFORM tr_require_site(site);
    SELECT m.majorlocid INTO site FROM majorloc m WHERE m.majorlocid = site;
    IF NOT FOUND THEN
        RAISE EXCEPTION 'Site % does not exist.', addpartsused.majorlocid USING ERRCODE = 'TR004';
    END IF;
    SELECT * INTO checked
      FROM tr_partsused_checked(site, addpartsused.partno, addpartsused.workreqno, addpartsused.eventid,
                                addpartsused.workhistoryid, addpartsused.qty, addpartsused.employeeid);

    RETURN QUERY
    INSERT INTO partsused AS u (partno, majorlocid, employeeid, workreqno, dateused, qty, qtycost, eventid,
                                workhistoryid, lastupdateuser)
    VALUES (checked.r_partno, site, checked.r_employeeid, checked.r_workreqno,
            coalesce(addpartsused.dateused, current_date), addpartsused.qty, checked.r_price * addpartsused.qty,
            addpartsused.eventid, addpartsused.workhistoryid, session_user)
    RETURNING u.partsusedid, tr_token(u.lastupdatedate);
END $$;

-- Removes one part used. The record's other values are accepted and not
-- used, except these: a site, when one is sent, must be the part's; a
-- change token, when one is sent, must still be the row's (a caller that
-- never read the row sends none). The part's own site must be one of the
-- caller's.
CREATE PROCEDURE delpartsused(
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
LANGUAGE plpgsql AS $$
DECLARE
    site citext := nullif(btrim(delpartsused.majorlocid), '');
    old partsused%ROWTYPE;
BEGIN
    IF delpartsused.partsusedid IS NULL THEN
        RAISE EXCEPTION 'Name the part used to delete.' USING ERRCODE = 'TR002';
    END IF;
    IF site IS NOT NULL THEN
        PERFORM tr_require_site(site);
    END IF;
    SELECT * INTO old FROM partsused u
     WHERE u.partsusedid = delpartsused.partsusedid AND (site IS NULL OR u.majorlocid = site)
       FOR UPDATE;
    IF NOT FOUND THEN
        RAISE EXCEPTION 'Part used % does not exist%; it may have been deleted already.', delpartsused.partsusedid,
            CASE WHEN site IS NULL THEN '' ELSE ' at ' || site END USING ERRCODE = 'TR004';
    END IF;
    PERFORM tr_require_site(old.majorlocid);
    IF nullif(btrim(delpartsused.lastupdatedate), '') IS NOT NULL THEN
        PERFORM tr_refuse_if_stale(old.lastupdatedate, delpartsused.lastupdatedate);
    END IF;
    DELETE FROM partsused u WHERE u.partsusedid = old.partsusedid;
END $$;

-- Brings validated work activity records back for editing: their status
-- returns to "I", so they leave the commit list and are in the activity
-- list again. With an id, that record (a record not yet validated stays as
-- it is); without one, every validated record the caller owns at the
-- caller's sites, and no one else's. The owner stays the owner.
CREATE PROCEDURE updeventrecall(eventid integer DEFAULT NULL)
LANGUAGE plpgsql AS $$
DECLARE
    old event%ROWTYPE;
BEGIN
    IF updeventrecall.eventid IS NULL THEN
        UPDATE event e
           SET status = 'I', lastupdatedate = tr_next_stamp(e.lastupdatedate)
         WHERE e.lastupdateuser = session_user::citext AND e.status = 'V' AND tr_caller_has_site(e.majorlocid);
        RETURN;
    END IF;
    SELECT * INTO old FROM event e WHERE e.eventid = updeventrecall.eventid FOR UPDATE;
    IF NOT FOUND THEN
        RAISE EXCEPTION 'Work activity record % does not exist; it may have been committed or deleted.',
            updeventrecall.eventid USING ERRCODE = 'TR004';
    END IF;
    PERFORM tr_require_site(old.majorlocid);
    UPDATE event e
       SET status = 'I', lastupdatedate = tr_next_stamp(old.lastupdatedate)
     WHERE e.eventid = old.eventid AND e.status <> 'I';
END $$;

-- Makes the caller the owner of a work activity record. The change token is
-- left alone: the Work Activity screen lets the new owner go on editing the
-- record it holds, and its next save must not be refused as a stale change.
-- Only a user of the record's site may take it over.
CREATE PROCEDURE sp_takeownership(eventid integer DEFAULT NULL)
LANGUAGE plpgsql AS $$
DECLARE
    site citext;
BEGIN
    IF sp_takeownership.eventid IS NULL THEN
        RAISE EXCEPTION 'Name the work activity record to take over.' USING ERRCODE = 'TR002';
    END IF;
    SELECT e.majorlocid INTO site FROM event e WHERE e.eventid = sp_takeownership.eventid FOR UPDATE;
    IF NOT FOUND THEN
        RAISE EXCEPTION 'Work activity record % does not exist; it may have been committed or deleted.',
            sp_takeownership.eventid USING ERRCODE = 'TR004';
    END IF;
    PERFORM tr_require_site(site);
    UPDATE event e SET lastupdateuser = session_user::citext WHERE e.eventid = sp_takeownership.eventid;
END $$;

-- One row when the work order exists at the site in one of the states
-- named (the set as the count below takes it); without a status, in any
-- state but deleted.
CREATE FUNCTION sp_isworkreqnovalid(
    workreqno  citext DEFAULT NULL,
    status     text   DEFAULT NULL,
    majorlocid citext DEFAULT NULL)
RETURNS TABLE (r_workreqno text, r_status text)
LANGUAGE sql STABLE
AS $$
    SELECT w.workreqno::text, w.status::text
      FROM workrequest w
     WHERE w.majorlocid = sp_isworkreqnovalid.majorlocid
       AND w.workreqno = sp_isworkreqnovalid.workreqno
       AND CASE WHEN sp_isworkreqnovalid.status IS NULL THEN w.status <> 'D'
                ELSE w.status::text = ANY (tr_workorderstates(sp_isworkreqnovalid.status)) END
$$;

-- The number of work orders of the site in the states of the set ("[O,R]");
-- without a set, of the open states. Hidden work orders count: the count
-- tells the open work order list that new work orders have arrived.
CREATE FUNCTION sp_workorders_count(
    majorlocid citext DEFAULT NULL,
    status     text   DEFAULT NULL)
RETURNS TABLE (r_count integer)
LANGUAGE sql STABLE
AS $$
    SELECT count(*)::integer
      FROM workrequest w
     WHERE w.majorlocid = sp_workorders_count.majorlocid
       AND w.status::text = ANY (CASE WHEN sp_workorders_count.status IS NULL THEN ARRAY['O', 'N', 'R']
                                      ELSE tr_workorderstates(sp_workorders_count.status) END)
$$;

-- What keeps a work activity record from being committed, as one text, or
-- NULL when nothing does: it must name a work order of its site that is not
-- deleted or closed, the employee who did the work, and a work date that is
-- not in the future.
CREATE FUNCTION tr_eventfindings(eventid integer)
RETURNS text
LANGUAGE plpgsql STABLE AS $$
DECLARE
    ev event%ROWTYPE;
    orderstatus text;
    findings text[] := '{}';
BEGIN
    SELECT * INTO ev FROM event e WHERE e.eventid = tr_eventfindings.eventid;
    IF NOT FOUND THEN
        RETURN format('Work activity record %s does not exist.', tr_eventfindings.eventid);
    END IF;
    IF nullif(btrim(ev.workreqno), '') IS NULL THEN
        findings := findings || 'The work order number is missing.'::text;
    ELSE
        SELECT w.status INTO orderstatus FROM workrequest w
         WHERE w.majorlocid = ev.majorlocid AND w.workreqno = ev.workreqno;
        IF orderstatus = 'D' THEN
            findings := findings || format('Work order %s has been deleted.', ev.workreqno);
        ELSIF orderstatus = 'C' THEN
            findings := findings || format('Work order %s is closed; re-open it first.', ev.workreqno);
        END IF;
    END IF;
    IF nullif(btrim(ev.employeeid), '') IS NULL THEN
        findings := findings || 'The employee is missing.'::text;
    END IF;
    IF ev.completedate IS NULL THEN
        findings := findings || 'The work date is missing.'::text;
    ELSIF ev.completedate::date > current_date THEN
        findings := findings || 'The work date is in the future.'::text;
    END IF;
    RETURN nullif(array_to_string(findings, ' '), '');
END $$;

-- Commits one work activity record into the work history: one history row
-- with the work order's request data, the record's parts used moved onto
-- it, the record itself removed. When that was the work order's last record
-- and its work is complete, the work order is closed with the work date.
-- Returns the new history id. The caller checks the record first.
CREATE FUNCTION tr_event_to_history(eventid integer)
RETURNS integer
LANGUAGE plpgsql AS $$
DECLARE
    ev event%ROWTYPE;
    wo workrequest%ROWTYPE;
    historyid integer;
BEGIN
    SELECT * INTO ev FROM event e WHERE e.eventid = tr_event_to_history.eventid FOR UPDATE;
    IF NOT FOUND THEN
        RAISE EXCEPTION 'Work activity record % does not exist; it may have been committed or deleted.',
            tr_event_to_history.eventid USING ERRCODE = 'TR004';
    END IF;
    SELECT * INTO wo FROM workrequest w
     WHERE w.majorlocid = ev.majorlocid AND w.workreqno = ev.workreqno FOR UPDATE;

    INSERT INTO workhistory AS h (
        majorlocid, departmentid, requestdate, priorityid, minorlocid, costcenterid, equipmentid, worktypeid,
        workreqno, requestorname, reqphone, instructionno, scheduledate, location, completedate, completetime,
        employeeid, failurecodeid, workgroupid, workclassid, utilitycodeid, vendorno, problem, solution,
        timeonsite, eventid, complete, chargeable, action, comments, buildingid, floorid, roomid, palmpilotid,
        lastupdateuser)
    VALUES (
        ev.majorlocid, wo.departmentid, coalesce(wo.reqdatetime, ev.requestdate), ev.priorityid, ev.minorlocid,
        ev.costcenterid, ev.equipmentid, ev.worktypeid, ev.workreqno, wo.requestorname, wo.reqphone,
        wo.instructionno, ev.scheduledate, ev.physlocation, ev.completedate, ev.completetime, ev.employeeid,
        ev.failurecodeid, ev.workgroupid, ev.workclassid, ev.utilitycodeid, ev.vendorno, ev.description,
        ev.action, ev.timeonsite, ev.eventid, ev.complete, ev.chargeable, ev.action, ev.comments, ev.buildingid,
        ev.floorid, ev.roomid, ev.palmpilotid, session_user)
    RETURNING h.workhistoryid INTO historyid;

    UPDATE partsused u
       SET workhistoryid = historyid, lastupdatedate = date_trunc('milliseconds', clock_timestamp()),
           lastupdateuser = session_user
     WHERE u.majorlocid = ev.majorlocid AND u.eventid = ev.eventid;
    DELETE FROM event e WHERE e.eventid = ev.eventid;

    IF wo.workreqno IS NOT NULL AND ev.complete = 1 AND wo.status <> 'C'
       AND NOT EXISTS (SELECT 1 FROM event e WHERE e.majorlocid = wo.majorlocid AND e.workreqno = wo.workreqno) THEN
        UPDATE workrequest w
           SET status = 'C', completedate = coalesce(ev.completedate, localtimestamp(0)),
               lastupdatedate = date_trunc('milliseconds', clock_timestamp()), lastupdateuser = session_user
         WHERE w.majorlocid = wo.majorlocid AND w.workreqno = wo.workreqno;
    END IF;
    RETURN historyid;
END $$;

-- Validates and commits every work activity record of a site, or only
-- those of one owner. A record that passes the check goes into the work
-- history; one that does not, or whose commit fails, stays with status "I"
-- and the reasons in its comments, as the check of a single record leaves
-- it. The capital projects ledger is not kept in this database, so the link
-- setting ("0" or "1") is only checked.
CREATE PROCEDURE sp_closeeventall(
    majorlocid          citext DEFAULT NULL,
    lastupdateuser      text   DEFAULT NULL,
    capitalprojectslink text   DEFAULT NULL)
LANGUAGE plpgsql AS $$
DECLARE
    id integer;
    findings text;
BEGIN
    IF sp_closeeventall.majorlocid IS NULL THEN
        RAISE EXCEPTION 'Name the site whose work activity records are to be committed.' USING ERRCODE = 'TR002';
    END IF;
    PERFORM tr_require_site(sp_closeeventall.majorlocid);
    IF coalesce(btrim(sp_closeeventall.capitalprojectslink), '0') NOT IN ('0', '1') THEN
        RAISE EXCEPTION 'The capital projects link is "%"; it must be 0 or 1.', sp_closeeventall.capitalprojectslink
            USING ERRCODE = 'TR002';
    END IF;
    FOR id IN
        SELECT e.eventid FROM event e
         WHERE e.majorlocid = sp_closeeventall.majorlocid
           AND (sp_closeeventall.lastupdateuser IS NULL OR e.lastupdateuser = sp_closeeventall.lastupdateuser::citext)
         ORDER BY e.eventid
           FOR UPDATE
    LOOP
        findings := tr_eventfindings(id);
        IF findings IS NULL THEN
            BEGIN
                PERFORM tr_event_to_history(id);
            EXCEPTION WHEN OTHERS THEN
                findings := 'Not committed: ' || SQLERRM;
            END;
        END IF;
        IF findings IS NOT NULL THEN
            UPDATE event e
               SET status = 'I', comments = findings,
                   lastupdatedate = date_trunc('milliseconds', clock_timestamp())
             WHERE e.eventid = id AND (e.status <> 'I' OR e.comments IS DISTINCT FROM findings);
        END IF;
    END LOOP;
END $$;
