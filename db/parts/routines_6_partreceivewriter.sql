-- The receipt of parts: packing-slip lines that arrived at the site they
-- were sent to (the receiver), their quantities added to the receiver's
-- stock and allocated to the receiver's open orders on the shipper.
-- Receipts are only ever added.

-- The packing slip a receipt record names: its number, and its shipper,
-- which must be the record's locid; the slip must have been sent to the
-- receiver. TR002 or TR004 naming the slip otherwise.
CREATE FUNCTION tr_partreceive_slip(site citext, id text, locid text, partno text)
RETURNS TABLE (slip integer, shipper citext)
LANGUAGE plpgsql STABLE AS $$
DECLARE
    digits text := btrim(id);
    part text := coalesce(nullif(btrim(partno), ''), '(none)');
    stored record;
BEGIN
    IF digits IS NULL OR digits !~ '^[0-9]{1,10}$' OR digits::bigint NOT BETWEEN 1 AND 2147483647 THEN
        RAISE EXCEPTION 'Packing slip %, part %: % is not a packing slip number.',
            coalesce(nullif(digits, ''), '(none)'), part, coalesce(nullif(digits, ''), '(none)')
            USING ERRCODE = 'TR002';
    END IF;
    SELECT s.partshipid, s.majorlocid, s.orderlocationid INTO stored FROM partship s WHERE s.partshipid = digits::integer;
    IF NOT FOUND THEN
        RAISE EXCEPTION 'Packing slip %, part %: there is no packing slip %.', digits::integer, part, digits::integer
            USING ERRCODE = 'TR004';
    END IF;
    IF stored.orderlocationid <> site THEN
        RAISE EXCEPTION 'Packing slip %, part %: the slip was not sent to site %.', stored.partshipid, part, site
            USING ERRCODE = 'TR002';
    END IF;
    IF stored.majorlocid IS DISTINCT FROM nullif(btrim(locid), '')::citext THEN
        RAISE EXCEPTION 'Packing slip %, part %: the slip was sent by %, not by %.', stored.partshipid, part,
            stored.majorlocid, coalesce(nullif(btrim(locid), ''), '(none)') USING ERRCODE = 'TR002';
    END IF;
    slip := stored.partshipid;
    shipper := stored.majorlocid;
    RETURN NEXT;
END $$;

-- A new receipt at the caller's site of the packing-slip lines that the
-- detail list text names (receipt layout: slip number, its shipper, part,
-- quantity), in one go; its number and token.
--
-- The records are summed per slip and part first, so that a record given
-- twice counts as one quantity, and each sum is capped by what the slip
-- still has unreceived of that part, over its lines, read under their row
-- locks: of two receipts of one slip the second waits for the first and is
-- then measured against what is left. The quantity is spread over the
-- slip's lines of that part in line order, added to the receiver's stock
-- once, and allocated to the receiver's open order lines of the part on the
-- shipper, oldest order first, each up to what it still lacks; what none
-- lacks stays in stock unallocated. Locks are taken in one order: the slip
-- lines by slip, part and line; the receiver's parts by part number; the
-- orders, then their lines, by number. The receipt is dated now and the
-- session's login recorded.
--
-- Refusals, each naming the slip and the part: TR002 no line at all, a text
-- off its layout, a slip number that is no number, a slip not sent to the
-- receiver or not by the locid given, a quantity not a whole number from 1
-- to 32767 or above what is still to receive, stock that would pass 32767;
-- TR004 a slip that does not exist, a part not on the slip, a part the
-- receiver does not keep (it is to be added there first); TR005 a caller
-- without the receipt window or the site.
CREATE FUNCTION sp_receiveparts(
    receivinglocationid text DEFAULT NULL,
    receivedetails      text DEFAULT NULL)
RETURNS TABLE (r_partreceiveid integer, r_lastupdatedate text)
LANGUAGE plpgsql AS $$
DECLARE
    site citext := nullif(btrim(sp_receiveparts.receivinglocationid), '');
    r record;
    s record;
    g record;
    line record;
    due record;
    slips integer[] := '{}';
    shippers citext[] := '{}';
    partnos citext[] := '{}';
    qtys integer[] := '{}';
    label text;
    stored citext;
    unreceived integer;
    onhand integer;
    remaining integer;
    taken integer;
    allocating integer;
    share integer;
    receiveline integer := 0;
    orders integer[] := '{}';
    id integer;
    stamp timestamp(3);
BEGIN
    PERFORM tr_refuse_unless_window('frmPartReceiveList');
    PERFORM tr_require_site(site);
    FOR r IN SELECT * FROM tr_detail_records(sp_receiveparts.receivedetails, 'receipt') LOOP
        SELECT * INTO s FROM tr_partreceive_slip(site, r.vals[1], r.vals[2], r.vals[3]);
        label := format('Packing slip %s, part %s', s.slip, coalesce(nullif(btrim(r.vals[3]), ''), '(none)'));
        SELECT DISTINCT d.partno INTO stored FROM partshipdetail d
         WHERE d.partshipid = s.slip AND d.partno = btrim(r.vals[3])::citext;
        IF stored IS NULL THEN
            RAISE EXCEPTION '%: the part is not on the slip.', label USING ERRCODE = 'TR004';
        END IF;
        slips := slips || s.slip;
        shippers := shippers || s.shipper;
        partnos := partnos || stored;
        qtys := qtys || tr_line_quantity(r.vals[4], label);
    END LOOP;
    IF cardinality(slips) = 0 THEN
        RAISE EXCEPTION 'A receipt needs at least one packing slip line.' USING ERRCODE = 'TR002';
    END IF;

    -- One sum a slip and part, in locking order.
    SELECT array_agg(x.slip ORDER BY x.slip, x.partno), array_agg(x.shipper ORDER BY x.slip, x.partno),
           array_agg(x.partno ORDER BY x.slip, x.partno), array_agg(x.qty ORDER BY x.slip, x.partno)
      INTO slips, shippers, partnos, qtys
      FROM (SELECT u.slip, min(u.shipper) AS shipper, u.partno, sum(u.qty)::integer AS qty
              FROM unnest(slips, shippers, partnos, qtys) AS u (slip, shipper, partno, qty)
             GROUP BY u.slip, u.partno) x;

    -- The slips' lines, then the receiver's parts, then its orders and their
    -- lines on the shippers.
    PERFORM 1 FROM partshipdetail d
      JOIN unnest(slips, partnos) AS u (slip, partno) ON u.slip = d.partshipid AND u.partno = d.partno
     ORDER BY d.partshipid, d.partno, d.lineno FOR UPDATE OF d;
    FOR g IN SELECT * FROM unnest(slips, shippers, partnos, qtys) AS t (slip, shipper, partno, qty) LOOP
        SELECT sum(d.shippedqty - d.receivedqty) INTO unreceived FROM partshipdetail d
         WHERE d.partshipid = g.slip AND d.partno = g.partno;
        IF g.qty > 32767 OR g.qty > unreceived THEN
            RAISE EXCEPTION 'Packing slip %, part %: % cannot be received, %.', g.slip, g.partno, g.qty,
                CASE WHEN unreceived = 0 THEN 'the slip''s lines of it have been received in full'
                     ELSE format('only %s of it are still to receive', unreceived) END
                USING ERRCODE = 'TR002';
        END IF;
    END LOOP;
    FOR g IN SELECT t.partno, min(t.slip) AS slip, sum(t.qty) AS qty
               FROM unnest(slips, shippers, partnos, qtys) AS t (slip, shipper, partno, qty)
              GROUP BY t.partno ORDER BY t.partno LOOP
        SELECT p.qtyonhand INTO onhand FROM parts p WHERE p.majorlocid = site AND p.partno = g.partno FOR UPDATE;
        IF NOT FOUND THEN
            RAISE EXCEPTION 'Packing slip %, part %: site % keeps no part %; add the part there first.',
                g.slip, g.partno, site, g.partno USING ERRCODE = 'TR004';
        END IF;
        IF onhand + g.qty > 32767 THEN
            RAISE EXCEPTION 'Packing slip %, part %: receiving % would take the stock of % (%) above 32767.',
                g.slip, g.partno, g.qty, site, onhand USING ERRCODE = 'TR002';
        END IF;
    END LOOP;
    PERFORM 1 FROM partorder o
      WHERE o.majorlocid = site
        AND EXISTS (SELECT 1 FROM partorderdetail d
                      JOIN unnest(slips, shippers, partnos, qtys) AS t (slip, shipper, partno, qty) ON t.partno = d.partno
                     WHERE d.partorderid = o.partorderid AND t.shipper = o.orderlocationid
                       AND d.status <> 'CN' AND d.receiveqty < d.orderqty)
      ORDER BY o.partorderid FOR UPDATE;
    PERFORM 1 FROM partorderdetail d JOIN partorder o ON o.partorderid = d.partorderid
      WHERE o.majorlocid = site AND d.status <> 'CN' AND d.receiveqty < d.orderqty
        AND EXISTS (SELECT 1 FROM unnest(slips, shippers, partnos, qtys) AS t (slip, shipper, partno, qty)
                     WHERE t.partno = d.partno AND t.shipper = o.orderlocationid)
      ORDER BY d.partorderid, d.lineno FOR UPDATE OF d;

    INSERT INTO partreceive AS p (majorlocid, lastupdateuser) VALUES (site, session_user)
    RETURNING p.partreceiveid, p.lastupdatedate INTO id, stamp;

    FOR g IN SELECT * FROM unnest(slips, shippers, partnos, qtys) AS t (slip, shipper, partno, qty) LOOP
        UPDATE parts p
           SET qtyonhand = p.qtyonhand + g.qty,
               lastupdatedate = tr_next_stamp(p.lastupdatedate),
               lastupdateuser = session_user
         WHERE p.majorlocid = site AND p.partno = g.partno;
        remaining := g.qty;
        FOR line IN
            SELECT d.lineno, d.shippedqty - d.receivedqty AS open FROM partshipdetail d
             WHERE d.partshipid = g.slip AND d.partno = g.partno AND d.receivedqty < d.shippedqty
             ORDER BY d.lineno
        LOOP
            EXIT WHEN remaining = 0;
            taken := least(remaining, line.open);
            UPDATE partshipdetail d
               SET receivedqty = d.receivedqty + taken,
                   lastupdatedate = tr_next_stamp(d.lastupdatedate),
                   lastupdateuser = session_user
             WHERE d.partshipid = g.slip AND d.lineno = line.lineno;
            receiveline := receiveline + 1;
            INSERT INTO partreceivedetail (partreceiveid, lineno, majorlocid, partshipid, shiplineno, shiplocationid,
                                           partno, qty, lastupdateuser)
            VALUES (id, receiveline, site, g.slip, line.lineno, g.shipper, g.partno, taken, session_user);
            remaining := remaining - taken;

            allocating := taken;
            FOR due IN
                SELECT d.partorderid, d.lineno, d.orderqty - d.receiveqty AS lacking
                  FROM partorderdetail d JOIN partorder o ON o.partorderid = d.partorderid
                 WHERE o.majorlocid = site AND o.orderlocationid = g.shipper AND d.partno = g.partno
                   AND d.status <> 'CN' AND d.receiveqty < d.orderqty
                 ORDER BY o.orderdate, o.partorderid, d.lineno
            LOOP
                EXIT WHEN allocating = 0;
                share := least(allocating, due.lacking);
                UPDATE partorderdetail d
                   SET receiveqty = d.receiveqty + share,
                       lastreceivedate = current_date,
                       lastvendorid = g.shipper,
                       status = tr_partorder_line_status(d.status, d.orderqty, d.totshipqty, d.receiveqty + share),
                       lastupdatedate = tr_next_stamp(d.lastupdatedate),
                       lastupdateuser = session_user
                 WHERE d.partorderid = due.partorderid AND d.lineno = due.lineno;
                INSERT INTO partorderreceive (partreceiveid, receivelineno, partorderid, orderlineno, qty,
                                              lastupdateuser)
                VALUES (id, receiveline, due.partorderid, due.lineno, share, session_user);
                allocating := allocating - share;
                IF NOT due.partorderid = ANY (orders) THEN
                    orders := orders || due.partorderid;
                END IF;
            END LOOP;
        END LOOP;
    END LOOP;
    PERFORM tr_partorder_refresh(o) FROM unnest(orders) AS o;
    RETURN QUERY SELECT id, tr_token(stamp);
END $$;
