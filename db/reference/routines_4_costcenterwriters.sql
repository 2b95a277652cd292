-- The writers of cost centres (add, change, delete and the change of a code)
-- and the work history of one cost centre.
--
-- Each writer first asks whether the caller may use the cost centre screen,
-- then guards the site (tr_require_site) before it reads or writes anything
-- there; the session's login is recorded as the writer. A change or a delete
-- must carry the token the caller read.

-- Refuses a caller whose group may not use the cost centre screen (TR005).
CREATE FUNCTION tr_costcenter_caller()
RETURNS void
LANGUAGE plpgsql STABLE AS $$
BEGIN
    IF NOT tr_caller_may('frmCostCenterList') THEN
        RAISE EXCEPTION 'The current user is not allowed access to this feature.' USING ERRCODE = 'TR005';
    END IF;
END $$;

-- A cost centre's group as stored, or NULL for none; a group that does not
-- exist is refused (TR004).
CREATE FUNCTION tr_costcenter_group(costcentergroupid text)
RETURNS citext
LANGUAGE plpgsql STABLE AS $$
DECLARE
    given citext := nullif(btrim(costcentergroupid), '');
    stored citext;
BEGIN
    IF given IS NULL THEN
        RETURN NULL;
    END IF;
    SELECT g.costcentergroupid INTO stored FROM costcentergroup g WHERE g.costcentergroupid = given;
    IF stored IS NULL THEN
        RAISE EXCEPTION 'There is no cost center group %.', given USING ERRCODE = 'TR004';
    END IF;
    RETURN stored;
END $$;

-- The employee of the site a cost centre is assigned to, as stored, or NULL
-- for none; an employee the site does not have is refused (TR004).
CREATE FUNCTION tr_costcenter_assignee(site citext, assignto text)
RETURNS citext
LANGUAGE plpgsql STABLE AS $$
DECLARE
    given citext := nullif(btrim(assignto), '');
    stored citext;
BEGIN
    IF given IS NULL THEN
        RETURN NULL;
    END IF;
    SELECT e.employeeid INTO stored FROM employee e WHERE e.majorlocid = site AND e.employeeid = given;
    IF stored IS NULL THEN
        RAISE EXCEPTION 'Site % has no employee %.', site, given USING ERRCODE = 'TR004';
    END IF;
    RETURN stored;
END $$;

-- The active flag: Y or N; none is Y.
CREATE FUNCTION tr_costcenter_active(active text)
RETURNS char(1)
LANGUAGE plpgsql IMMUTABLE AS $$
DECLARE
    given text := upper(coalesce(nullif(btrim(active), ''), 'Y'));
BEGIN
    IF given NOT IN ('Y', 'N') THEN
        RAISE EXCEPTION 'The status of a cost center is Y or N, not %.', btrim(active) USING ERRCODE = 'TR002';
    END IF;
    RETURN given;
END $$;

-- A cost centre code to store: trimmed, never empty, and no pattern (the
-- reader matches codes with wildcards, so one holding them would open
-- another cost centre) (TR002).
CREATE FUNCTION tr_costcenter_code(code text)
RETURNS citext
LANGUAGE plpgsql IMMUTABLE AS $$
BEGIN
    IF coalesce(btrim(code), '') = '' THEN
        RAISE EXCEPTION 'A cost center needs a code.' USING ERRCODE = 'TR002';
    END IF;
    IF code ~ '[%_*]' THEN
        RAISE EXCEPTION 'The code of a cost center may not hold "%%", "_" or "*": % does.', btrim(code)
            USING ERRCODE = 'TR002';
    END IF;
    RETURN btrim(code);
END $$;

CREATE FUNCTION addcostcenter(
    costcenterid      text DEFAULT NULL,
    description       text DEFAULT NULL,
    costcentergroupid text DEFAULT NULL,
    contact1          text DEFAULT NULL,
    email1            text DEFAULT NULL,
    contact2          text DEFAULT NULL,
    email2            text DEFAULT NULL,
    entity            text DEFAULT NULL,
    active            text DEFAULT NULL,
    assignto          text DEFAULT NULL,
    majorlocid        text DEFAULT NULL)
RETURNS TABLE (r_lastupdatedate text)
LANGUAGE plpgsql AS $$
DECLARE
    site citext := addcostcenter.majorlocid;
    code citext;
    stamp timestamp(3);
BEGIN
    PERFORM tr_costcenter_caller();
    PERFORM tr_require_site(site);
    code := tr_costcenter_code(addcostcenter.costcenterid);
    IF EXISTS (SELECT 1 FROM costcenter c WHERE c.majorlocid = site AND c.costcenterid = code) THEN
        RAISE EXCEPTION 'Site % has a cost center % already.', site, code USING ERRCODE = 'TR002';
    END IF;
    INSERT INTO costcenter AS c (majorlocid, costcenterid, costcentergroupid, description, contact1, email1,
                                 contact2, email2, entity, active, assignto, lastupdateuser)
    VALUES (site, code, tr_costcenter_group(addcostcenter.costcentergroupid), addcostcenter.description,
            addcostcenter.contact1, addcostcenter.email1, addcostcenter.contact2, addcostcenter.email2,
            addcostcenter.entity, tr_costcenter_active(addcostcenter.active),
            tr_costcenter_assignee(site, addcostcenter.assignto), session_user)
    RETURNING c.lastupdatedate INTO stamp;
    r_lastupdatedate := tr_token(stamp);
    RETURN NEXT;
END $$;

-- The cost centre of a site, locked for a change; TR004 when there is none.
CREATE FUNCTION tr_costcenter_locked(site citext, code text)
RETURNS costcenter
LANGUAGE plpgsql AS $$
DECLARE
    locked costcenter;
BEGIN
    SELECT c.* INTO locked FROM costcenter c
     WHERE c.majorlocid = site AND c.costcenterid = btrim(code)::citext
       FOR UPDATE;
    IF NOT FOUND THEN
        RAISE EXCEPTION 'Site % has no cost center %.', site, coalesce(nullif(btrim(code), ''), '(none)')
            USING ERRCODE = 'TR004';
    END IF;
    RETURN locked;
END $$;

CREATE FUNCTION updcostcenter(
    costcenterid      text DEFAULT NULL,
    description       text DEFAULT NULL,
    costcentergroupid text DEFAULT NULL,
    contact1          text DEFAULT NULL,
    email1            text DEFAULT NULL,
    contact2          text DEFAULT NULL,
    email2            text DEFAULT NULL,
    entity            text DEFAULT NULL,
    active            text DEFAULT NULL,
    assignto          text DEFAULT NULL,
    lastupdatedate    text DEFAULT NULL,
    majorlocid        text DEFAULT NULL)
RETURNS TABLE (r_lastupdatedate text)
LANGUAGE plpgsql AS $$
DECLARE
    site citext := updcostcenter.majorlocid;
    old costcenter;
    stamp timestamp(3);
BEGIN
    PERFORM tr_costcenter_caller();
    PERFORM tr_require_site(site);
    old := tr_costcenter_locked(site, updcostcenter.costcenterid);
    PERFORM tr_refuse_if_stale(old.lastupdatedate, updcostcenter.lastupdatedate);
    UPDATE costcenter c
       SET costcentergroupid = tr_costcenter_group(updcostcenter.costcentergroupid),
           description = updcostcenter.description,
           contact1 = updcostcenter.contact1,
           email1 = updcostcenter.email1,
           contact2 = updcostcenter.contact2,
           email2 = updcostcenter.email2,
           entity = updcostcenter.entity,
           active = tr_costcenter_active(updcostcenter.active),
           assignto = tr_costcenter_assignee(site, updcostcenter.assignto),
           lastupdatedate = tr_next_stamp(old.lastupdatedate),
           lastupdateuser = session_user
     WHERE c.majorlocid = site AND c.costcenterid = old.costcenterid
    RETURNING c.lastupdatedate INTO stamp;
    r_lastupdatedate := tr_token(stamp);
    RETURN NEXT;
END $$;

-- What holds a cost centre of a site: "3 equipment items, 1 room" and so on,
-- or NULL when nothing does.
CREATE FUNCTION tr_costcenter_holders(site citext, code citext)
RETURNS text
LANGUAGE sql STABLE AS $$
    SELECT nullif(concat_ws(', ',
        (SELECT nullif(count(*), 0) || ' equipment item(s)' FROM equipment e
          WHERE e.majorlocid = site AND e.costcenterid = code),
        (SELECT nullif(count(*), 0) || ' room(s)' FROM room r
          WHERE r.majorlocid = site AND r.costcenterid = code),
        (SELECT nullif(count(*), 0) || ' work order(s)' FROM workrequest w
          WHERE w.majorlocid = site AND w.costcenterid = code),
        (SELECT nullif(count(*), 0) || ' scheduled event(s)' FROM event ev
          WHERE ev.majorlocid = site AND ev.costcenterid = code),
        (SELECT nullif(count(*), 0) || ' work history row(s)' FROM workhistory h
          WHERE h.majorlocid = site AND h.costcenterid = code),
        (SELECT nullif(count(*), 0) || ' day(s) of hours' FROM costcenterhours ch
          WHERE ch.majorlocid = site AND ch.costcenterid = code)), '')
$$;

CREATE PROCEDURE delcostcenter(
    costcenterid   text DEFAULT NULL,
    lastupdatedate text DEFAULT NULL,
    majorlocid     text DEFAULT NULL)
LANGUAGE plpgsql AS $$
DECLARE
    site citext := delcostcenter.majorlocid;
    old costcenter;
    holders text;
BEGIN
    PERFORM tr_costcenter_caller();
    PERFORM tr_require_site(site);
    old := tr_costcenter_locked(site, delcostcenter.costcenterid);
    PERFORM tr_refuse_if_stale(old.lastupdatedate, delcostcenter.lastupdatedate);
    holders := tr_costcenter_holders(site, old.costcenterid);
    IF holders IS NOT NULL THEN
        RAISE EXCEPTION 'Cost center % cannot be deleted: it is in use by %.', old.costcenterid, holders
            USING ERRCODE = 'TR002';
    END IF;
    DELETE FROM costcenter c WHERE c.majorlocid = site AND c.costcenterid = old.costcenterid;
END $$;

-- Gives a cost centre a new code. Equipment, rooms, work orders, events,
-- history and hours follow through their ON UPDATE CASCADE references, all
-- in this one statement's transaction. A code another cost centre of the
-- site has is refused; the same code in other letter case is a rename.
CREATE FUNCTION sp_change_costcenterid(
    costcenterid    text DEFAULT NULL,
    majorlocid      text DEFAULT NULL,
    newcostcenterid text DEFAULT NULL)
RETURNS TABLE (r_costcenterid text, r_lastupdatedate text)
LANGUAGE plpgsql AS $$
DECLARE
    site citext := sp_change_costcenterid.majorlocid;
    old costcenter;
    code citext;
    stamp timestamp(3);
BEGIN
    PERFORM tr_costcenter_caller();
    PERFORM tr_require_site(site);
    old := tr_costcenter_locked(site, sp_change_costcenterid.costcenterid);
    code := tr_costcenter_code(sp_change_costcenterid.newcostcenterid);
    IF code::text <> old.costcenterid::text AND EXISTS (
            SELECT 1 FROM costcenter c WHERE c.majorlocid = site AND c.costcenterid = code
               AND c.costcenterid::text <> old.costcenterid::text) THEN
        RAISE EXCEPTION 'Site % has a cost center % already.', site, code USING ERRCODE = 'TR002';
    END IF;
    UPDATE costcenter c
       SET costcenterid = code,
           lastupdatedate = tr_next_stamp(old.lastupdatedate),
           lastupdateuser = session_user
     WHERE c.majorlocid = site AND c.costcenterid = old.costcenterid
    RETURNING c.costcenterid, c.lastupdatedate INTO code, stamp;
    r_costcenterid := code::text;
    r_lastupdatedate := tr_token(stamp);
    RETURN NEXT;
END $$;

-- The work history of one cost centre of a site done within the dates
-- (whole days, either end open when not given), oldest first: history id,
-- complete date, equipment, work order number and solution.
CREATE FUNCTION retcostcenterhistory(
    majorlocid   text DEFAULT NULL,
    costcenterid text DEFAULT NULL,
    startdate    date DEFAULT NULL,
    enddate      date DEFAULT NULL)
RETURNS TABLE (r_workhistoryid text, r_completedate text, r_equipmentid text, r_workreqno text,
               r_solution text)
LANGUAGE sql STABLE AS $$
    SELECT h.workhistoryid::text, to_char(h.completedate, 'MM/DD/YYYY'), h.equipmentid::text,
           h.workreqno::text, h.solution
      FROM workhistory h
     WHERE h.majorlocid = retcostcenterhistory.majorlocid::citext
       AND h.costcenterid = btrim(retcostcenterhistory.costcenterid)::citext
       AND (retcostcenterhistory.startdate IS NULL OR h.completedate >= retcostcenterhistory.startdate)
       AND (retcostcenterhistory.enddate IS NULL OR h.completedate < retcostcenterhistory.enddate + 1)
     ORDER BY h.completedate, h.workhistoryid
$$;
