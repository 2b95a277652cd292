-- The shipment of parts: a packing slip that the shipping site (majorlocid)
-- sends to another site (orderlocationid), its stock leaving the shipper
-- and its quantities attributed to the ship-to's open orders on the shipper.
-- Shipments are only ever added.

-- The site a shipment goes to: given, known, and another site than the
-- shipper.
CREATE FUNCTION tr_partship_shipto(site citext, orderlocationid text)
RETURNS citext
LANGUAGE plpgsql STABLE AS $$
DECLARE
    wanted citext := nullif(btrim(orderlocationid), '');
    stored citext;
BEGIN
    IF wanted IS NULL THEN
        RAISE EXCEPTION 'A packing slip needs the site it is shipped to.' USING ERRCODE = 'TR002';
    END IF;
    SELECT l.majorlocid INTO stored FROM majorloc l WHERE l.majorlocid = wanted;
    IF stored IS NULL THEN
        RAISE EXCEPTION 'Site % does not exist.', wanted USING ERRCODE = 'TR004';
    END IF;
    IF stored = site THEN
        RAISE EXCEPTION 'Site % cannot ship parts to itself.', site USING ERRCODE = 'TR002';
    END IF;
    RETURN stored;
END $$;

-- A new packing slip of the caller's site (the shipper) to another site,
-- with its lines, in one go; its number and token. Every line takes its
-- quantity off the shipper's stock, once, even below what is on hand (stock
-- may fall below 0, not below -32768), and is attributed to the ship-to's
-- open order lines on the shipper for that part, oldest order first, each
-- up to what it still lacks; what no line lacks stays unattributed. The
-- slip is dated now and the session's login recorded. The shipper's parts
-- are locked in part-number order, then the orders and order lines, so that
-- two shipments of one part wait for each other and both take theirs off.
-- Refusals: TR002 a detail list text off its layout or without a line, a
-- quantity not a whole number from 1 to 32767, stock that would fall below
-- -32768, a ship-to that is the shipper or none; TR004 a part the shipper
-- does not keep, a ship-to or a ship method that does not exist; TR005 a
-- caller without the shipment window or the site.
CREATE FUNCTION sp_addpartship(
    orderlocationid text DEFAULT NULL,
    majorlocid      text DEFAULT NULL,
    shipdetails     text DEFAULT NULL,
    shipmethod      text DEFAULT NULL,
    trackingno      text DEFAULT NULL)
RETURNS TABLE (r_partshipid integer, r_lastupdatedate text)
LANGUAGE plpgsql AS $$
DECLARE
    site citext := nullif(btrim(sp_addpartship.majorlocid), '');
    shipto citext;
    method citext := nullif(btrim(sp_addpartship.shipmethod), '');
    r record;
    partnos citext[] := '{}';
    qtys integer[] := '{}';
    line integer;
    onhand integer;
    due record;
    remaining integer;
    taken integer;
    orders integer[] := '{}';
    id integer;
    stamp timestamp(3);
BEGIN
    PERFORM tr_refuse_unless_window('frmPartShipList');
    PERFORM tr_require_site(site);
    shipto := tr_partship_shipto(site, sp_addpartship.orderlocationid);
    IF method IS NOT NULL THEN
        SELECT m.shipmethod INTO method FROM shipmethod m WHERE m.shipmethod = method;
        IF NOT FOUND THEN
            RAISE EXCEPTION 'Ship method % does not exist.', btrim(sp_addpartship.shipmethod) USING ERRCODE = 'TR004';
        END IF;
    END IF;
    FOR r IN SELECT * FROM tr_detail_records(sp_addpartship.shipdetails, 'shipment') LOOP
        partnos := partnos || tr_line_part(site, r.vals[1], 'Shipment line ' || r.recno);
        qtys := qtys || tr_line_quantity(r.vals[2], 'Shipment line ' || r.recno);
    END LOOP;
    IF cardinality(partnos) = 0 THEN
        RAISE EXCEPTION 'A packing slip needs at least one line.' USING ERRCODE = 'TR002';
    END IF;

    PERFORM 1 FROM parts p WHERE p.majorlocid = site AND p.partno = ANY (partnos) ORDER BY p.partno FOR UPDATE;
    PERFORM 1 FROM partorder o
      WHERE o.majorlocid = shipto AND o.orderlocationid = site
        AND EXISTS (SELECT 1 FROM partorderdetail d
                     WHERE d.partorderid = o.partorderid AND d.partno = ANY (partnos) AND d.status <> 'CN'
                       AND d.totshipqty < d.orderqty)
      ORDER BY o.partorderid FOR UPDATE;
    PERFORM 1 FROM partorderdetail d JOIN partorder o ON o.partorderid = d.partorderid
      WHERE o.majorlocid = shipto AND o.orderlocationid = site AND d.partno = ANY (partnos) AND d.status <> 'CN'
        AND d.totshipqty < d.orderqty
      ORDER BY d.partorderid, d.lineno FOR UPDATE OF d;

    INSERT INTO partship AS s (majorlocid, orderlocationid, shipmethod, trackingno, lastupdateuser)
    VALUES (site, shipto, method, nullif(btrim(sp_addpartship.trackingno), ''), session_user)
    RETURNING s.partshipid, s.lastupdatedate INTO id, stamp;

    FOR line IN 1 .. cardinality(partnos) LOOP
        SELECT p.qtyonhand INTO onhand FROM parts p WHERE p.majorlocid = site AND p.partno = partnos[line];
        IF onhand - qtys[line] < -32768 THEN
            RAISE EXCEPTION 'Shipment line %: shipping % of part % would take the stock of % (%) below -32768.',
                line, qtys[line], partnos[line], site, onhand USING ERRCODE = 'TR002';
        END IF;
        UPDATE parts p
           SET qtyonhand = p.qtyonhand - qtys[line],
               lastupdatedate = tr_next_stamp(p.lastupdatedate),
               lastupdateuser = session_user
         WHERE p.majorlocid = site AND p.partno = partnos[line];
        INSERT INTO partshipdetail (partshipid, lineno, majorlocid, partno, shippedqty, lastupdateuser)
        VALUES (id, line, site, partnos[line], qtys[line], session_user);

        remaining := qtys[line];
        FOR due IN
            SELECT d.partorderid, d.lineno, d.orderqty - d.totshipqty AS lacking
              FROM partorderdetail d JOIN partorder o ON o.partorderid = d.partorderid
             WHERE o.majorlocid = shipto AND o.orderlocationid = site AND d.partno = partnos[line]
               AND d.status <> 'CN' AND d.totshipqty < d.orderqty
             ORDER BY o.orderdate, o.partorderid, d.lineno
        LOOP
            EXIT WHEN remaining = 0;
            taken := least(remaining, due.lacking);
            UPDATE partorderdetail d
               SET totshipqty = d.totshipqty + taken,
                   backorderqty = tr_partorder_backorder(d.orderqty, d.totshipqty + taken),
                   status = tr_partorder_line_status(d.status, d.orderqty, d.totshipqty + taken, d.receiveqty),
                   lastupdatedate = tr_next_stamp(d.lastupdatedate),
                   lastupdateuser = session_user
             WHERE d.partorderid = due.partorderid AND d.lineno = due.lineno;
            remaining := remaining - taken;
            IF NOT due.partorderid = ANY (orders) THEN
                orders := orders || due.partorderid;
            END IF;
        END LOOP;
    END LOOP;
    PERFORM tr_partorder_refresh(o) FROM unnest(orders) AS o;
    RETURN QUERY SELECT id, tr_token(stamp);
END $$;
