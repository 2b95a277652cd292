-- The writers of the part record: the add, the change and the delete of one
-- part number at one site. The reader is in routines_1_parts.sql.
--
-- They follow the rules of the class code writers
-- (equipment/routines_5_classcodewriters.sql):
-- - the site written at is guarded (tr_require_site) before anything there
--   is read or written;
-- - a change or a delete names its part by number and site and brings the
--   token it was read with; a part that is not there (any more) is refused
--   with TR004, a stale or missing token with TR001, so that no change is
--   lost unseen, and none is reported as made when no row was touched;
-- - the session's login is recorded as the last change's, whatever the
--   caller sends as @lastupdateuser;
-- - a manufacturer, vendor or work group that names nothing is refused with
--   TR004; an inactive one is taken, since a part keeps the codes it had;
-- - a value the table cannot take is refused with TR002 and a message that
--   says which, before anything is written.
-- The part number and the site are keys here, never patterns.

-- A stock figure of a part as the desktop holds it: a 16-bit whole number;
-- none is 0. What names the figure in the message ("The quantity on hand").
CREATE FUNCTION tr_part_quantity(what text, partno text, value integer)
RETURNS integer
LANGUAGE plpgsql IMMUTABLE AS $$
BEGIN
    IF value NOT BETWEEN -32768 AND 32767 THEN
        RAISE EXCEPTION '% of part % is a whole number from -32768 to 32767, not %.', what, partno, value
            USING ERRCODE = 'TR002';
    END IF;
    RETURN coalesce(value, 0);
END $$;

-- An amount of a part with the four decimals the table keeps; none is 0.
CREATE FUNCTION tr_part_money(what text, partno text, value numeric)
RETURNS numeric
LANGUAGE plpgsql IMMUTABLE AS $$
BEGIN
    IF abs(round(value, 4)) >= 1e15 THEN
        RAISE EXCEPTION '% of part % is too large: %.', what, partno, value USING ERRCODE = 'TR002';
    END IF;
    RETURN round(coalesce(value, 0), 4);
END $$;

-- The manufacturer or vendor a part names, as the address book stores it;
-- NULL for none. The book is 'manufacturer' or 'vendor'.
CREATE FUNCTION tr_part_book_entry(book text, code text)
RETURNS citext
LANGUAGE plpgsql STABLE AS $$
DECLARE
    wanted citext := nullif(btrim(code), '');
    stored citext;
BEGIN
    IF wanted IS NULL THEN
        RETURN NULL;
    END IF;
    IF book = 'manufacturer' THEN
        SELECT m.manufacturerno INTO stored FROM manufacturer m WHERE m.manufacturerno = wanted;
    ELSE
        SELECT v.vendorno INTO stored FROM vendor v WHERE v.vendorno = wanted;
    END IF;
    IF stored IS NULL THEN
        RAISE EXCEPTION '% % does not exist.', initcap(book), wanted USING ERRCODE = 'TR004';
    END IF;
    RETURN stored;
END $$;

-- The columns of a part as an add or a change writes them, each checked;
-- the keys are the caller's.
CREATE FUNCTION tr_part_values(
    partno         citext,
    qtyonhand      integer,
    description    text,
    location1      text,
    location2      text,
    location3      text,
    avgcost        numeric,
    cost           numeric,
    reorderqty     integer,
    keyword        text,
    manufacturerno text,
    altpartno1     text,
    altpartno2     text,
    active         text,
    vendorno       text,
    disposable     integer,
    workgroupid    text)
RETURNS parts
LANGUAGE plpgsql STABLE AS $$
DECLARE
    v parts%ROWTYPE;
    p text := tr_part_values.partno;
BEGIN
    v.partno := tr_part_values.partno;
    v.description := tr_needed_text('Part ' || p, 'a description', tr_part_values.description);
    v.qtyonhand := tr_part_quantity('The quantity on hand', p, tr_part_values.qtyonhand);
    v.location1 := tr_part_values.location1;
    v.location2 := tr_part_values.location2;
    v.location3 := tr_part_values.location3;
    v.avgcost := tr_part_money('The price', p, tr_part_values.avgcost);
    v.cost := tr_part_money('The cost', p, tr_part_values.cost);
    v.reorderqty := tr_part_quantity('The reorder quantity', p, tr_part_values.reorderqty);
    v.keyword := tr_part_values.keyword;
    v.manufacturerno := tr_part_book_entry('manufacturer', tr_part_values.manufacturerno);
    v.altpartno1 := nullif(btrim(tr_part_values.altpartno1), '');
    v.altpartno2 := nullif(btrim(tr_part_values.altpartno2), '');
    v.active := tr_active_flag(tr_part_values.active);
    v.vendorno := tr_part_book_entry('vendor', tr_part_values.vendorno);
    IF coalesce(tr_part_values.disposable, 0) NOT IN (0, 1) THEN
        RAISE EXCEPTION 'The disposable flag of part % is 1 or 0, not %.', p, tr_part_values.disposable
            USING ERRCODE = 'TR002';
    END IF;
    v.disposable := coalesce(tr_part_values.disposable, 0);
    v.workgroupid := tr_named_code('work group', tr_part_values.workgroupid);
    RETURN v;
END $$;

-- Locks a part of a site for a change or a delete, read with the token:
-- TR004 when the site does not keep it (any more), TR001 when it changed
-- since it was read.
CREATE FUNCTION tr_part_to_change(site citext, partno text, token text)
RETURNS parts
LANGUAGE plpgsql AS $$
DECLARE
    old parts%ROWTYPE;
BEGIN
    SELECT * INTO old FROM parts p
     WHERE p.majorlocid = site AND p.partno = btrim(tr_part_to_change.partno)::citext
       FOR UPDATE;
    IF NOT FOUND THEN
        RAISE EXCEPTION 'Part % does not exist at % (any more).',
            coalesce(nullif(btrim(tr_part_to_change.partno), ''), '(none)'), site USING ERRCODE = 'TR004';
    END IF;
    PERFORM tr_refuse_if_stale(old.lastupdatedate, token);
    RETURN old;
END $$;

-- A new part at the caller's site, and its token. The token sent is not
-- used. Refusals: TR002 no part number, one the site keeps already (in any
-- letter case), or a value the table cannot take; TR004 a manufacturer,
-- vendor or work group that does not exist; TR005 the site is not one of
-- the caller's.
CREATE FUNCTION addparts(
    partno         citext  DEFAULT NULL,
    majorlocid     citext  DEFAULT NULL,
    qtyonhand      integer DEFAULT NULL,
    description    text    DEFAULT NULL,
    location1      text    DEFAULT NULL,
    location2      text    DEFAULT NULL,
    location3      text    DEFAULT NULL,
    avgcost        numeric DEFAULT NULL,
    cost           numeric DEFAULT NULL,
    reorderqty     integer DEFAULT NULL,
    keyword        text    DEFAULT NULL,
    lastupdatedate text    DEFAULT NULL,
    lastupdateuser text    DEFAULT NULL,
    manufacturerno text    DEFAULT NULL,
    altpartno1     text    DEFAULT NULL,
    altpartno2     text    DEFAULT NULL,
    active         text    DEFAULT NULL,
    vendorno       text    DEFAULT NULL,
    disposable     integer DEFAULT NULL,
    workgroupid    text    DEFAULT NULL)
RETURNS TABLE (r_lastupdatedate text)
LANGUAGE plpgsql AS $$
DECLARE
    site citext := nullif(btrim(addparts.majorlocid), '');
    id citext := nullif(btrim(addparts.partno), '');
    v parts%ROWTYPE;
    stamp timestamp(3);
BEGIN
    PERFORM tr_require_site(site);
    IF id IS NULL THEN
        RAISE EXCEPTION 'A new part needs a part number.' USING ERRCODE = 'TR002';
    END IF;
    IF EXISTS (SELECT 1 FROM parts p WHERE p.majorlocid = site AND p.partno = id) THEN
        RAISE EXCEPTION 'Part % exists already at %.', id, site USING ERRCODE = 'TR002';
    END IF;
    v := tr_part_values(id, addparts.qtyonhand, addparts.description, addparts.location1, addparts.location2,
                        addparts.location3, addparts.avgcost, addparts.cost, addparts.reorderqty, addparts.keyword,
                        addparts.manufacturerno, addparts.altpartno1, addparts.altpartno2, addparts.active,
                        addparts.vendorno, addparts.disposable, addparts.workgroupid);
    INSERT INTO parts AS p (majorlocid, partno, description, qtyonhand, location1, location2, location3, avgcost,
                            cost, reorderqty, keyword, manufacturerno, altpartno1, altpartno2, active, workgroupid,
                            vendorno, disposable, lastupdateuser)
    VALUES (site, id, v.description, v.qtyonhand, v.location1, v.location2, v.location3, v.avgcost, v.cost,
            v.reorderqty, v.keyword, v.manufacturerno, v.altpartno1, v.altpartno2, v.active, v.workgroupid,
            v.vendorno, v.disposable, session_user)
    RETURNING p.lastupdatedate INTO stamp;
    RETURN QUERY SELECT tr_token(stamp);
EXCEPTION WHEN unique_violation THEN
    -- added by someone else meanwhile
    RAISE EXCEPTION 'Part % exists already at %.', id, site USING ERRCODE = 'TR002';
END $$;

-- Writes every column of a part of the caller's site as the record sends it,
-- with the token it was read with, and gives the new token. Refusals: TR001
-- the part was changed since it was read (or no token), TR002 a value the
-- table cannot take, TR004 the site does not keep the part, or a
-- manufacturer, vendor or work group that does not exist; TR005 the site is
-- not one of the caller's.
CREATE FUNCTION updparts(
    partno         citext  DEFAULT NULL,
    majorlocid     citext  DEFAULT NULL,
    qtyonhand      integer DEFAULT NULL,
    description    text    DEFAULT NULL,
    location1      text    DEFAULT NULL,
    location2      text    DEFAULT NULL,
    location3      text    DEFAULT NULL,
    avgcost        numeric DEFAULT NULL,
    cost           numeric DEFAULT NULL,
    reorderqty     integer DEFAULT NULL,
    keyword        text    DEFAULT NULL,
    lastupdatedate text    DEFAULT NULL,
    lastupdateuser text    DEFAULT NULL,
    manufacturerno text    DEFAULT NULL,
    altpartno1     text    DEFAULT NULL,
    altpartno2     text    DEFAULT NULL,
    active         text    DEFAULT NULL,
    vendorno       text    DEFAULT NULL,
    disposable     integer DEFAULT NULL,
    workgroupid    text    DEFAULT NULL)
RETURNS TABLE (r_lastupdatedate text)
LANGUAGE plpgsql AS $$
DECLARE
    site citext := nullif(btrim(updparts.majorlocid), '');
    old parts%ROWTYPE;
    v parts%ROWTYPE;
    stamp timestamp(3);
BEGIN
    PERFORM tr_require_site(site);
    old := tr_part_to_change(site, updparts.partno, updparts.lastupdatedate);
    v := tr_part_values(old.partno, updparts.qtyonhand, updparts.description, updparts.location1,
                        updparts.location2, updparts.location3, updparts.avgcost, updparts.cost,
                        updparts.reorderqty, updparts.keyword, updparts.manufacturerno, updparts.altpartno1,
                        updparts.altpartno2, updparts.active, updparts.vendorno, updparts.disposable,
                        updparts.workgroupid);
    stamp := tr_next_stamp(old.lastupdatedate);
    UPDATE parts p
       SET description = v.description,
           qtyonhand = v.qtyonhand,
           location1 = v.location1,
           location2 = v.location2,
           location3 = v.location3,
           avgcost = v.avgcost,
           cost = v.cost,
           reorderqty = v.reorderqty,
           keyword = v.keyword,
           manufacturerno = v.manufacturerno,
           altpartno1 = v.altpartno1,
           altpartno2 = v.altpartno2,
           active = v.active,
           workgroupid = v.workgroupid,
           vendorno = v.vendorno,
           disposable = v.disposable,
           lastupdatedate = stamp,
           lastupdateuser = session_user
     WHERE p.majorlocid = old.majorlocid AND p.partno = old.partno;
    RETURN QUERY SELECT tr_token(stamp);
END $$;

-- The refusal of a delete that would take a part's stock history with it:
-- its vendor receipts, parts used on work orders, order, shipment and
-- receipt lines.
CREATE FUNCTION tr_part_refuse_if_used(site citext, id citext)
RETURNS void
LANGUAGE plpgsql STABLE AS $$
BEGIN
    IF EXISTS (SELECT 1 FROM partsord o WHERE o.majorlocid = site AND o.partno = id)
       OR EXISTS (SELECT 1 FROM partsused u WHERE u.majorlocid = site AND u.partno = id)
       OR EXISTS (SELECT 1 FROM partorderdetail d WHERE d.majorlocid = site AND d.partno = id)
       OR EXISTS (SELECT 1 FROM partshipdetail d WHERE d.majorlocid = site AND d.partno = id)
       OR EXISTS (SELECT 1 FROM partreceivedetail d WHERE d.majorlocid = site AND d.partno = id) THEN
        RAISE EXCEPTION 'Part % cannot be deleted: it has receipts, orders, shipments or parts used at %. '
                        'Make it inactive instead; its history stays with it.', id, site
            USING ERRCODE = 'TR002';
    END IF;
END $$;

-- Deletes a part of the caller's site read with the token sent; its vendor
-- links go with it. The record sends all its fields; the part number, the
-- site and the token are used. Refusals: TR001 the part was changed since it
-- was read (or no token), TR002 it has stock history, TR004 the site does
-- not keep the part, TR005 the site is not one of the caller's.
CREATE PROCEDURE delparts(
    partno         citext  DEFAULT NULL,
    majorlocid     citext  DEFAULT NULL,
    qtyonhand      integer DEFAULT NULL,
    description    text    DEFAULT NULL,
    location1      text    DEFAULT NULL,
    location2      text    DEFAULT NULL,
    location3      text    DEFAULT NULL,
    avgcost        numeric DEFAULT NULL,
    cost           numeric DEFAULT NULL,
    reorderqty     integer DEFAULT NULL,
    keyword        text    DEFAULT NULL,
    lastupdatedate text    DEFAULT NULL,
    lastupdateuser text    DEFAULT NULL,
    manufacturerno text    DEFAULT NULL,
    altpartno1     text    DEFAULT NULL,
    altpartno2     text    DEFAULT NULL,
    active         text    DEFAULT NULL,
    vendorno       text    DEFAULT NULL,
    disposable     integer DEFAULT NULL,
    workgroupid    text    DEFAULT NULL)
LANGUAGE plpgsql AS $$
DECLARE
    site citext := nullif(btrim(delparts.majorlocid), '');
    old parts%ROWTYPE;
BEGIN
    PERFORM tr_require_site(site);
    old := tr_part_to_change(site, delparts.partno, delparts.lastupdatedate);
    PERFORM tr_part_refuse_if_used(old.majorlocid, old.partno);
    DELETE FROM parts p WHERE p.majorlocid = old.majorlocid AND p.partno = old.partno;
EXCEPTION WHEN foreign_key_violation THEN
    -- history recorded for it meanwhile
    PERFORM tr_part_refuse_if_used(old.majorlocid, old.partno);
    RAISE;
END $$;
