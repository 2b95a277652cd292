-- The writers of part orders (the add, the change and the delete of an order
-- with its lines), the reader of the detail list text that carries the lines
-- of orders, shipments and receipts, and what the order, shipment and receipt
-- writers share: the check of the caller's window right, the quantities of a
-- line and the statuses derived from a line's figures.
--
-- The orderer (majorlocid) is guarded (tr_require_site) before anything of
-- the order is read or written; the session's login is recorded as the
-- writer. Shipped, back-ordered and received quantities and every status are
-- the database's: what the program sends of them is not used.

-- ---- What the writers share ----

-- Refuses a caller whose group may not open the window (TR005).
CREATE FUNCTION tr_refuse_unless_window(formname text)
RETURNS void
LANGUAGE plpgsql STABLE AS $$
BEGIN
    IF NOT tr_caller_may(formname) THEN
        RAISE EXCEPTION 'The current user is not allowed access to this feature.' USING ERRCODE = 'TR005';
    END IF;
END $$;

-- The records of a detail list text, in their order, each the values of its
-- fields in the layout's order, untrimmed. The layout is 'order' (partno,
-- workreqno, qty, totshipqty, shipqty), 'shipment' (partno, qty) or
-- 'receipt' (id, locid, partno, qty). The text is read by position, exactly:
-- "<rec>", every field of the layout as "<name>", its value (the text up to
-- the field's closing tag) and "</name>", then "</rec>", the next record
-- straight after. Anything else refuses the whole text (TR002), naming the
-- record where the reading stopped. No text (NULL or empty) has no records.
CREATE FUNCTION tr_detail_records(details text, layout text)
RETURNS TABLE (recno integer, vals text[])
LANGUAGE plpgsql IMMUTABLE AS $$
DECLARE
    fields text[] := CASE layout
        WHEN 'order' THEN ARRAY['partno', 'workreqno', 'qty', 'totshipqty', 'shipqty']
        WHEN 'shipment' THEN ARRAY['partno', 'qty']
        WHEN 'receipt' THEN ARRAY['id', 'locid', 'partno', 'qty'] END;
    total integer := coalesce(length(details), 0);
    pos integer := 1;
    field text;
    opening text;
    closing text;
    valuelength integer;
BEGIN
    IF fields IS NULL THEN
        RAISE EXCEPTION 'There is no detail list layout %.', layout USING ERRCODE = 'TR002';
    END IF;
    recno := 0;
    WHILE pos <= total LOOP
        recno := recno + 1;
        vals := '{}';
        IF substr(details, pos, 5) <> '<rec>' THEN
            RAISE EXCEPTION 'The % lines cannot be read: record % does not begin with <rec>.', layout, recno
                USING ERRCODE = 'TR002';
        END IF;
        pos := pos + 5;
        FOREACH field IN ARRAY fields LOOP
            opening := '<' || field || '>';
            closing := '</' || field || '>';
            IF substr(details, pos, length(opening)) <> opening THEN
                RAISE EXCEPTION 'The % lines cannot be read: record % has no % where it is expected.',
                    layout, recno, opening USING ERRCODE = 'TR002';
            END IF;
            pos := pos + length(opening);
            valuelength := strpos(substr(details, pos), closing) - 1;
            IF valuelength < 0 THEN
                RAISE EXCEPTION 'The % lines cannot be read: record % does not close %.', layout, recno, opening
                    USING ERRCODE = 'TR002';
            END IF;
            vals := vals || substr(details, pos, valuelength);
            pos := pos + valuelength + length(closing);
        END LOOP;
        IF substr(details, pos, 6) <> '</rec>' THEN
            RAISE EXCEPTION 'The % lines cannot be read: record % does not end with </rec> after its % fields.',
                layout, recno, cardinality(fields) USING ERRCODE = 'TR002';
        END IF;
        pos := pos + 6;
        RETURN NEXT;
    END LOOP;
END $$;

-- A quantity of a line: digits alone (blanks around them and leading zeros
-- allowed), from 1 to 32767; anything else, a fraction or a sign among them,
-- is refused (TR002) naming the line.
CREATE FUNCTION tr_line_quantity(value text, line text)
RETURNS integer
LANGUAGE plpgsql IMMUTABLE AS $$
DECLARE
    digits text := btrim(value);
BEGIN
    IF digits ~ '^[0-9]{1,10}$' AND digits::bigint BETWEEN 1 AND 32767 THEN
        RETURN digits::integer;
    END IF;
    RAISE EXCEPTION '%: the quantity % is not a whole number from 1 to 32767.',
        line, coalesce(nullif(value, ''), '(none)') USING ERRCODE = 'TR002';
END $$;

-- A part that a site keeps, as the site stores its number; TR004 naming the
-- line otherwise.
CREATE FUNCTION tr_line_part(site citext, partno text, line text)
RETURNS citext
LANGUAGE plpgsql STABLE AS $$
DECLARE
    stored citext;
BEGIN
    SELECT p.partno INTO stored FROM parts p WHERE p.majorlocid = site AND p.partno = btrim(tr_line_part.partno)::citext;
    IF stored IS NULL THEN
        RAISE EXCEPTION '%: site % keeps no part %.', line, site,
            coalesce(nullif(btrim(tr_line_part.partno), ''), '(none)')
            USING ERRCODE = 'TR004';
    END IF;
    RETURN stored;
END $$;

-- The status of an order line from its figures; a cancelled line stays so.
CREATE FUNCTION tr_partorder_line_status(status citext, orderqty integer, totshipqty integer, receiveqty integer)
RETURNS citext
LANGUAGE sql IMMUTABLE AS $$
    SELECT CASE
        WHEN status = 'CN' THEN 'CN'
        WHEN receiveqty >= orderqty THEN 'RC'
        WHEN totshipqty >= orderqty THEN 'SH'
        WHEN totshipqty > 0 OR receiveqty > 0 THEN 'BO'
        ELSE 'OP' END::citext
$$;

-- What the supplier still owes on an order line once it has shipped part of
-- it; nothing is back-ordered before the first shipment.
CREATE FUNCTION tr_partorder_backorder(orderqty integer, totshipqty integer)
RETURNS integer
LANGUAGE sql IMMUTABLE AS $$
    SELECT CASE WHEN totshipqty > 0 THEN greatest(orderqty - totshipqty, 0) ELSE 0 END
$$;

-- Sets an order's overall status from its lines, with a new token, after
-- its lines changed: received when every line not cancelled is, shipped when
-- every such line is shipped or received, back-ordered once anything was
-- shipped or received, else open; cancelled when every line is. The order
-- is locked by the caller.
CREATE FUNCTION tr_partorder_refresh(id integer)
RETURNS timestamp(3)
LANGUAGE plpgsql AS $$
DECLARE
    overall citext;
    stamp timestamp(3);
BEGIN
    SELECT CASE
               WHEN count(*) = 0 THEN 'OP'
               WHEN bool_and(d.status = 'CN') THEN 'CN'
               WHEN bool_and(d.status IN ('RC', 'CN')) THEN 'RC'
               WHEN bool_and(d.status IN ('SH', 'RC', 'CN')) THEN 'SH'
               WHEN bool_or(d.status IN ('BO', 'SH', 'RC')) THEN 'BO'
               ELSE 'OP' END
      INTO overall
      FROM partorderdetail d
     WHERE d.partorderid = id;
    UPDATE partorder o
       SET overallstatus = overall,
           lastupdatedate = tr_next_stamp(o.lastupdatedate),
           lastupdateuser = session_user
     WHERE o.partorderid = id
    RETURNING o.lastupdatedate INTO stamp;
    RETURN stamp;
END $$;

-- Whether anything was shipped to or received on an order line.
CREATE FUNCTION tr_partorder_line_has_history(id integer, line integer)
RETURNS boolean
LANGUAGE sql STABLE AS $$
    SELECT EXISTS (SELECT 1 FROM partorderdetail d
                    WHERE d.partorderid = id AND d.lineno = line AND (d.totshipqty > 0 OR d.receiveqty > 0))
        OR EXISTS (SELECT 1 FROM partorderreceive r WHERE r.partorderid = id AND r.orderlineno = line)
$$;

-- ---- Part orders ----

-- The site an order is placed on, checked: given, another site than the
-- orderer, and one that takes part orders.
CREATE FUNCTION tr_partorder_supplier(site citext, orderlocationid text)
RETURNS citext
LANGUAGE plpgsql STABLE AS $$
DECLARE
    wanted citext := nullif(btrim(orderlocationid), '');
    m majorloc%ROWTYPE;
BEGIN
    IF wanted IS NULL THEN
        RAISE EXCEPTION 'A part order needs the site it is ordered from.' USING ERRCODE = 'TR002';
    END IF;
    SELECT * INTO m FROM majorloc l WHERE l.majorlocid = wanted;
    IF NOT FOUND THEN
        RAISE EXCEPTION 'Site % does not exist.', wanted USING ERRCODE = 'TR004';
    END IF;
    IF m.majorlocid = site THEN
        RAISE EXCEPTION 'Site % cannot order parts from itself.', site USING ERRCODE = 'TR002';
    END IF;
    IF m.allowpartorders <> 1 OR m.active <> 'Y' THEN
        RAISE EXCEPTION 'Site % does not take part orders.', m.majorlocid USING ERRCODE = 'TR002';
    END IF;
    RETURN m.majorlocid;
END $$;

-- The shipping priority of an order: none, or one of the texts the order
-- screen offers.
CREATE FUNCTION tr_partorder_priority(value text)
RETURNS text
LANGUAGE plpgsql IMMUTABLE AS $$
DECLARE
    given text := nullif(btrim(value), '');
BEGIN
    IF given IS NOT NULL AND given NOT IN ('Overnight', '2nd Day', 'Ground') THEN
        RAISE EXCEPTION 'The shipping priority of a part order is Overnight, 2nd Day or Ground, not %.', given
            USING ERRCODE = 'TR002';
    END IF;
    RETURN given;
END $$;

-- The lines of an order's detail list text, checked at the orderer: the part
-- it keeps, the work order it holds (none allowed) and the quantity
-- ordered. What the text says was shipped or is back-ordered is not used.
CREATE FUNCTION tr_partorder_lines(site citext, details text)
RETURNS TABLE (recno integer, partno citext, workreqno citext, orderqty integer)
LANGUAGE plpgsql STABLE AS $$
DECLARE
    r record;
    line text;
    wanted citext;
BEGIN
    FOR r IN SELECT * FROM tr_detail_records(details, 'order') LOOP
        recno := r.recno;
        line := 'Order line ' || r.recno;
        partno := tr_line_part(site, r.vals[1], line);
        wanted := nullif(btrim(r.vals[2]), '');
        workreqno := NULL;
        IF wanted IS NOT NULL THEN
            SELECT w.workreqno INTO workreqno FROM workrequest w WHERE w.majorlocid = site AND w.workreqno = wanted;
            IF workreqno IS NULL THEN
                RAISE EXCEPTION '%: site % has no work order %.', line, site, wanted USING ERRCODE = 'TR004';
            END IF;
        END IF;
        orderqty := tr_line_quantity(r.vals[3], line);
        RETURN NEXT;
    END LOOP;
END $$;

-- A new part order of the caller's site (the orderer) on a site that takes
-- orders, with its lines, in one go; its number and token. The session's
-- user and login place it; its date is now and it is open. Refusals: TR002 a
-- detail list text off its layout, a quantity not a whole number from 1 to
-- 32767, a supplier that is the orderer or takes no orders, a priority not
-- offered; TR004 a part the orderer does not keep, a work order it does not
-- hold, a supplier that does not exist; TR005 a caller without the order
-- window or the site.
CREATE FUNCTION addpartorder(
    orderlocationid text DEFAULT NULL,
    majorlocid      text DEFAULT NULL,
    estimateddate   date DEFAULT NULL,
    ponumber        text DEFAULT NULL,
    orderdetails    text DEFAULT NULL,
    shippriority    text DEFAULT NULL,
    comments        text DEFAULT NULL)
RETURNS TABLE (r_partorderid integer, r_lastupdatedate text)
LANGUAGE plpgsql AS $$
DECLARE
    site citext := nullif(btrim(addpartorder.majorlocid), '');
    supplier citext;
    priority text;
    id integer;
    stamp timestamp(3);
BEGIN
    PERFORM tr_refuse_unless_window('frmPartOrderList');
    PERFORM tr_require_site(site);
    supplier := tr_partorder_supplier(site, addpartorder.orderlocationid);
    priority := tr_partorder_priority(addpartorder.shippriority);
    INSERT INTO partorder AS o (majorlocid, orderlocationid, estimateddate, orderbyid, ponumber, shippriority,
                                comments, lastupdateuser)
    VALUES (site, supplier, addpartorder.estimateddate, tr_caller_appuser_id(),
            nullif(btrim(addpartorder.ponumber), ''), priority, addpartorder.comments, session_user)
    RETURNING o.partorderid, o.lastupdatedate INTO id, stamp;
    INSERT INTO partorderdetail (partorderid, lineno, majorlocid, partno, workreqno, orderqty, lastupdateuser)
    SELECT id, l.recno, site, l.partno, l.workreqno, l.orderqty, session_user
      FROM tr_partorder_lines(site, addpartorder.orderdetails) l;
    RETURN QUERY SELECT id, tr_token(stamp);
END $$;

-- Changes a part order of the caller's site and its lines, read with the
-- token sent; the order's new token. The order and its lines are locked while
-- the lines sent are reconciled with the stored ones, which keep what was
-- shipped and received on them. A line sent takes the first stored line of
-- the same part and work order that no earlier line took, and its quantity
-- ordered; a stored line that no line sent takes is removed; a line sent
-- that takes no stored line is new. Refusals: TR002 a line with shipments or
-- receipts that would be removed or ordered below what it has, a change of
-- supplier after anything was shipped or received, and the refusals of
-- addpartorder; TR001 the order was changed since it was read (a shipment
-- or receipt changes it too), or no token; TR004 the site has no such order;
-- TR005 a caller without the order window or the site.
CREATE FUNCTION updpartorder(
    partorderid     integer DEFAULT NULL,
    orderlocationid text    DEFAULT NULL,
    majorlocid      text    DEFAULT NULL,
    estimateddate   date    DEFAULT NULL,
    orderdetails    text    DEFAULT NULL,
    shippriority    text    DEFAULT NULL,
    ponumber        text    DEFAULT NULL,
    comments        text    DEFAULT NULL,
    lastupdatedate  text    DEFAULT NULL)
RETURNS TABLE (r_lastupdatedate text)
LANGUAGE plpgsql AS $$
DECLARE
    site citext := nullif(btrim(updpartorder.majorlocid), '');
    old partorder%ROWTYPE;
    supplier citext;
    priority text;
    d partorderdetail%ROWTYPE;
    l record;
    taken integer[] := '{}';
    line integer;
    next_line integer;
    floor_qty integer;
BEGIN
    PERFORM tr_refuse_unless_window('frmPartOrderList');
    PERFORM tr_require_site(site);
    SELECT * INTO old FROM partorder o WHERE o.partorderid = updpartorder.partorderid FOR UPDATE;
    IF NOT FOUND OR old.majorlocid <> site THEN
        RAISE EXCEPTION 'Part order % does not exist at % (any more).',
            coalesce(updpartorder.partorderid::text, '(none)'), site USING ERRCODE = 'TR004';
    END IF;
    PERFORM tr_refuse_if_stale(old.lastupdatedate, updpartorder.lastupdatedate);
    PERFORM 1 FROM partorderdetail x WHERE x.partorderid = old.partorderid ORDER BY x.lineno FOR UPDATE;
    supplier := tr_partorder_supplier(site, updpartorder.orderlocationid);
    IF supplier <> old.orderlocationid AND EXISTS (
           SELECT 1 FROM partorderdetail x
            WHERE x.partorderid = old.partorderid AND tr_partorder_line_has_history(x.partorderid, x.lineno)) THEN
        RAISE EXCEPTION 'Part order % was shipped or received from %; it cannot be placed on % instead.',
            old.partorderid, old.orderlocationid, supplier USING ERRCODE = 'TR002';
    END IF;
    priority := tr_partorder_priority(updpartorder.shippriority);
    SELECT coalesce(max(x.lineno), 0) INTO next_line FROM partorderdetail x WHERE x.partorderid = old.partorderid;
    FOR l IN SELECT * FROM tr_partorder_lines(site, updpartorder.orderdetails) ORDER BY 1 LOOP
        SELECT x.lineno INTO line
          FROM partorderdetail x
         WHERE x.partorderid = old.partorderid AND x.partno = l.partno
           AND x.workreqno IS NOT DISTINCT FROM l.workreqno AND x.lineno <> ALL (taken)
         ORDER BY x.lineno
         LIMIT 1;
        IF line IS NULL THEN
            next_line := next_line + 1;
            INSERT INTO partorderdetail (partorderid, lineno, majorlocid, partno, workreqno, orderqty, lastupdateuser)
            VALUES (old.partorderid, next_line, site, l.partno, l.workreqno, l.orderqty, session_user);
            taken := taken || next_line;
        ELSE
            taken := taken || line;
            SELECT * INTO d FROM partorderdetail x WHERE x.partorderid = old.partorderid AND x.lineno = line;
            floor_qty := greatest(d.totshipqty, d.receiveqty);
            IF l.orderqty < floor_qty THEN
                RAISE EXCEPTION 'Order line % (part %): % have been shipped or received; it cannot be ordered '
                                'down to %.', l.recno, d.partno, floor_qty, l.orderqty USING ERRCODE = 'TR002';
            END IF;
            IF l.orderqty <> d.orderqty
               OR tr_partorder_line_status(d.status, l.orderqty, d.totshipqty, d.receiveqty) <> d.status THEN
                UPDATE partorderdetail x
                   SET orderqty = l.orderqty,
                       backorderqty = tr_partorder_backorder(l.orderqty, x.totshipqty),
                       status = tr_partorder_line_status(x.status, l.orderqty, x.totshipqty, x.receiveqty),
                       lastupdatedate = tr_next_stamp(x.lastupdatedate),
                       lastupdateuser = session_user
                 WHERE x.partorderid = old.partorderid AND x.lineno = line;
            END IF;
        END IF;
    END LOOP;
    FOR d IN SELECT * FROM partorderdetail x
              WHERE x.partorderid = old.partorderid AND x.lineno <> ALL (taken) ORDER BY x.lineno LOOP
        IF tr_partorder_line_has_history(d.partorderid, d.lineno) THEN
            RAISE EXCEPTION 'Part % (stored line %) has shipments or receipts; it cannot be removed from part '
                            'order %.', d.partno, d.lineno, d.partorderid USING ERRCODE = 'TR002';
        END IF;
        DELETE FROM partorderdetail x WHERE x.partorderid = d.partorderid AND x.lineno = d.lineno;
    END LOOP;
    UPDATE partorder o
       SET orderlocationid = supplier,
           estimateddate = updpartorder.estimateddate,
           ponumber = nullif(btrim(updpartorder.ponumber), ''),
           shippriority = priority,
           comments = updpartorder.comments
     WHERE o.partorderid = old.partorderid;
    RETURN QUERY SELECT tr_token(tr_partorder_refresh(old.partorderid));
END $$;

-- Deletes a part order of the caller's site with its lines, read with the
-- token sent. Refusals: TR001 the order was changed since it was read (or no
-- token), TR002 parts were shipped or received against it, TR004 there is no
-- such order, TR005 a caller without the order window or the order's site.
CREATE PROCEDURE delpartorder(
    partorderid    integer DEFAULT NULL,
    lastupdatedate text    DEFAULT NULL)
LANGUAGE plpgsql AS $$
DECLARE
    old partorder%ROWTYPE;
BEGIN
    PERFORM tr_refuse_unless_window('frmPartOrderList');
    SELECT * INTO old FROM partorder o WHERE o.partorderid = delpartorder.partorderid FOR UPDATE;
    IF NOT FOUND THEN
        RAISE EXCEPTION 'Part order % does not exist (any more).', coalesce(delpartorder.partorderid::text, '(none)')
            USING ERRCODE = 'TR004';
    END IF;
    PERFORM tr_require_site(old.majorlocid);
    PERFORM tr_refuse_if_stale(old.lastupdatedate, delpartorder.lastupdatedate);
    IF EXISTS (SELECT 1 FROM partorderdetail x
                WHERE x.partorderid = old.partorderid AND tr_partorder_line_has_history(x.partorderid, x.lineno)) THEN
        RAISE EXCEPTION 'Part order % cannot be deleted: parts were shipped or received against it.',
            old.partorderid USING ERRCODE = 'TR002';
    END IF;
    DELETE FROM partorder o WHERE o.partorderid = old.partorderid;
END $$;
