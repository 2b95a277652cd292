-- The writers of the two address books (manufacturers, vendors), of the
-- vendors linked to a part, and of the vendor receipts of a part. The readers
-- are in routines_1_parts.sql.
--
-- They follow the rules of the part writers (routines_3_partwriters.sql):
-- - a writer that takes a site guards it (tr_require_site) before anything
--   there is read or written;
-- - a change or a delete names its row by key and brings the token it was
--   read with; a row that is not there (any more) is refused with TR004, a
--   stale or missing token with TR001, so that no change is lost unseen;
-- - the session's login is recorded as the last change's, whatever the
--   caller sends as @lastupdateuser;
-- - a value the table cannot take is refused with TR002 and a message that
--   says which, before anything is written.
-- The address books are shared by every site: their writers take no site.

-- ---- Address books ----

-- The number of a new address-book entry: the one sent, when it is free, or
-- else the next one of the book's sequence that no entry holds (entries
-- loaded with numbers of their own may stand in the sequence's way). The
-- book is 'manufacturer' or 'vendor'.
CREATE FUNCTION tr_book_new_number(book text, wanted text)
RETURNS citext
LANGUAGE plpgsql AS $$
DECLARE
    given citext := nullif(btrim(wanted), '');
    candidate citext;
    taken boolean;
BEGIN
    IF given IS NOT NULL THEN
        EXECUTE format('SELECT EXISTS (SELECT 1 FROM %1$I b WHERE b.%1$Ino = $1)', book) INTO taken USING given;
        IF taken THEN
            RAISE EXCEPTION '% % exists already.', initcap(book), given USING ERRCODE = 'TR002';
        END IF;
        RETURN given;
    END IF;
    LOOP
        candidate := nextval(book || '_no_seq')::text;
        EXECUTE format('SELECT EXISTS (SELECT 1 FROM %1$I b WHERE b.%1$Ino = $1)', book) INTO taken USING candidate;
        EXIT WHEN NOT taken;
    END LOOP;
    RETURN candidate;
END $$;

-- What still names an address-book entry, as a text for the refusal of its
-- deletion ("3 part(s), 1 equipment item(s)"); NULL when nothing does.
CREATE FUNCTION tr_book_users(book text, id citext)
RETURNS text
LANGUAGE plpgsql STABLE AS $$
DECLARE
    uses text[] := '{}';
    n bigint;
BEGIN
    IF book = 'manufacturer' THEN
        SELECT count(*) INTO n FROM parts p WHERE p.manufacturerno = id;
        IF n > 0 THEN uses := uses || (n || ' part(s)'); END IF;
        SELECT count(*) INTO n FROM equipment e WHERE e.mfgname = id;
        IF n > 0 THEN uses := uses || (n || ' equipment item(s)'); END IF;
    ELSE
        SELECT count(*) INTO n FROM parts p WHERE p.vendorno = id;
        IF n > 0 THEN uses := uses || (n || ' part(s) as their default vendor'); END IF;
        SELECT count(*) INTO n FROM partsvendor pv WHERE pv.vendorno = id;
        IF n > 0 THEN uses := uses || (n || ' part vendor link(s)'); END IF;
        SELECT count(*) INTO n FROM partsord o WHERE o.vendorid = id;
        IF n > 0 THEN uses := uses || (n || ' vendor receipt(s)'); END IF;
        SELECT count(*) INTO n FROM equipment e WHERE e.vendorno = id;
        IF n > 0 THEN uses := uses || (n || ' equipment item(s)'); END IF;
        SELECT count(*) INTO n FROM workrequest w WHERE w.vendorno = id;
        IF n > 0 THEN uses := uses || (n || ' work order(s)'); END IF;
        SELECT count(*) INTO n FROM event ev WHERE ev.vendorno = id;
        IF n > 0 THEN uses := uses || (n || ' work activity record(s)'); END IF;
        SELECT count(*) INTO n FROM workhistory h WHERE h.vendorno = id;
        IF n > 0 THEN uses := uses || (n || ' work history record(s)'); END IF;
    END IF;
    RETURN nullif(array_to_string(uses, ', '), '');
END $$;

CREATE FUNCTION tr_manufacturer_refuse_if_used(id citext)
RETURNS void
LANGUAGE plpgsql STABLE AS $$
DECLARE
    uses text := tr_book_users('manufacturer', id);
BEGIN
    IF uses IS NOT NULL THEN
        RAISE EXCEPTION 'Manufacturer % cannot be deleted: it is still used by %. Make it inactive instead.', id, uses
            USING ERRCODE = 'TR002';
    END IF;
END $$;

CREATE FUNCTION tr_vendor_refuse_if_used(id citext)
RETURNS void
LANGUAGE plpgsql STABLE AS $$
DECLARE
    uses text := tr_book_users('vendor', id);
BEGIN
    IF uses IS NOT NULL THEN
        RAISE EXCEPTION 'Vendor % cannot be deleted: it is still used by %. Make it inactive instead.', id, uses
            USING ERRCODE = 'TR002';
    END IF;
END $$;

-- The two books have the same columns; each writer below is the same
-- statement over its own table, so the work is done once here. The entry is
-- given as the table's row type of the manufacturers (the vendors' has the
-- same columns in the same order).

-- A new entry of the book with its number and token. Refusals: TR002 no
-- name, a number sent that exists already, an active flag that is neither Y
-- nor N.
CREATE FUNCTION tr_book_add(book text, e manufacturer)
RETURNS TABLE (r_no citext, r_lastupdatedate text)
LANGUAGE plpgsql AS $$
DECLARE
    id citext;
    stamp timestamp(3);
BEGIN
    e.name := tr_needed_text('A ' || book, 'a name', e.name);
    e.active := tr_active_flag(e.active);
    id := tr_book_new_number(book, e.manufacturerno);
    EXECUTE format('INSERT INTO %1$I AS b (%1$Ino, name, addr1, addr2, city, state, zipcode, phone1, phone2, fax1, '
                   'fax2, lastname1, firstname1, lastname2, firstname2, comments, active, lastupdateuser) '
                   'VALUES ($1, $2.name, $2.addr1, $2.addr2, $2.city, $2.state, $2.zipcode, $2.phone1, $2.phone2, '
                   '$2.fax1, $2.fax2, $2.lastname1, $2.firstname1, $2.lastname2, $2.firstname2, $2.comments, '
                   '$2.active, session_user) RETURNING b.lastupdatedate', book)
       INTO stamp
      USING id, e;
    RETURN QUERY SELECT id, tr_token(stamp);
EXCEPTION WHEN unique_violation THEN
    RAISE EXCEPTION '% % exists already.', initcap(book), id USING ERRCODE = 'TR002';
END $$;

-- Writes every column of an entry read with the token and gives the new
-- token. Refusals: TR001 changed since it was read (or no token), TR002 as
-- for an add, TR004 no such entry.
CREATE FUNCTION tr_book_update(book text, e manufacturer, token text)
RETURNS TABLE (r_lastupdatedate text)
LANGUAGE plpgsql AS $$
DECLARE
    id citext := tr_row_to_change(book, book, book || 'no', btrim(e.manufacturerno)::citext, token);
    stamp timestamp(3);
BEGIN
    e.name := tr_needed_text('A ' || book, 'a name', e.name);
    e.active := tr_active_flag(e.active);
    EXECUTE format('UPDATE %1$I b SET name = $2.name, addr1 = $2.addr1, addr2 = $2.addr2, city = $2.city, '
                   'state = $2.state, zipcode = $2.zipcode, phone1 = $2.phone1, phone2 = $2.phone2, '
                   'fax1 = $2.fax1, fax2 = $2.fax2, lastname1 = $2.lastname1, firstname1 = $2.firstname1, '
                   'lastname2 = $2.lastname2, firstname2 = $2.firstname2, comments = $2.comments, '
                   'active = $2.active, lastupdatedate = tr_next_stamp(b.lastupdatedate), '
                   'lastupdateuser = session_user WHERE b.%1$Ino = $1 RETURNING b.lastupdatedate', book)
       INTO stamp
      USING id, e;
    RETURN QUERY SELECT tr_token(stamp);
END $$;

-- The entry as the writers' parameters give it.
CREATE FUNCTION tr_book_entry(
    code text, name text, addr1 text, addr2 text, city text, state text, zipcode text, phone1 text, phone2 text,
    fax1 text, fax2 text, lastname1 text, firstname1 text, lastname2 text, firstname2 text, comments text,
    active text)
RETURNS manufacturer
LANGUAGE plpgsql IMMUTABLE AS $$
DECLARE
    e manufacturer%ROWTYPE;
BEGIN
    e.manufacturerno := nullif(btrim(code), '');
    e.name := btrim(name);
    e.addr1 := addr1;
    e.addr2 := addr2;
    e.city := city;
    e.state := state;
    e.zipcode := zipcode;
    e.phone1 := phone1;
    e.phone2 := phone2;
    e.fax1 := fax1;
    e.fax2 := fax2;
    e.lastname1 := lastname1;
    e.firstname1 := firstname1;
    e.lastname2 := lastname2;
    e.firstname2 := firstname2;
    e.comments := comments;
    e.active := upper(nullif(btrim(active), ''));
    RETURN e;
END $$;

-- A new manufacturer, its number (the one sent when free, else the next of
-- the sequence) and its token. Refusals: TR002 no name, a number that exists
-- already, an active flag that is neither Y nor N.
CREATE FUNCTION addmanufacturer(
    manufacturerno text DEFAULT NULL, name text DEFAULT NULL, addr1 text DEFAULT NULL, addr2 text DEFAULT NULL,
    city text DEFAULT NULL, state text DEFAULT NULL, zipcode text DEFAULT NULL, phone1 text DEFAULT NULL,
    phone2 text DEFAULT NULL, fax1 text DEFAULT NULL, fax2 text DEFAULT NULL, lastname1 text DEFAULT NULL,
    firstname1 text DEFAULT NULL, lastname2 text DEFAULT NULL, firstname2 text DEFAULT NULL,
    comments text DEFAULT NULL, active text DEFAULT NULL, lastupdatedate text DEFAULT NULL,
    lastupdateuser text DEFAULT NULL)
RETURNS TABLE (r_manufacturerno citext, r_lastupdatedate text)
LANGUAGE sql AS $$
    SELECT * FROM tr_book_add('manufacturer',
        tr_book_entry(manufacturerno, name, addr1, addr2, city, state, zipcode, phone1, phone2, fax1, fax2,
                      lastname1, firstname1, lastname2, firstname2, comments, active))
$$;

-- Writes every column of a manufacturer read with the token and gives the
-- new token. Refusals: TR001, TR002 and TR004 as for any address-book entry.
CREATE FUNCTION updmanufacturer(
    manufacturerno text DEFAULT NULL, name text DEFAULT NULL, addr1 text DEFAULT NULL, addr2 text DEFAULT NULL,
    city text DEFAULT NULL, state text DEFAULT NULL, zipcode text DEFAULT NULL, phone1 text DEFAULT NULL,
    phone2 text DEFAULT NULL, fax1 text DEFAULT NULL, fax2 text DEFAULT NULL, lastname1 text DEFAULT NULL,
    firstname1 text DEFAULT NULL, lastname2 text DEFAULT NULL, firstname2 text DEFAULT NULL,
    comments text DEFAULT NULL, active text DEFAULT NULL, lastupdatedate text DEFAULT NULL,
    lastupdateuser text DEFAULT NULL)
RETURNS TABLE (r_lastupdatedate text)
LANGUAGE sql AS $$
    SELECT * FROM tr_book_update('manufacturer',
        tr_book_entry(manufacturerno, name, addr1, addr2, city, state, zipcode, phone1, phone2, fax1, fax2,
                      lastname1, firstname1, lastname2, firstname2, comments, active), lastupdatedate)
$$;

-- Deletes a manufacturer read with the token sent; every column is sent,
-- the number and the token are used. Refusals: TR001 changed since it was
-- read (or no token), TR002 parts or equipment still name it, TR004 no such
-- manufacturer.
CREATE PROCEDURE delmanufacturer(
    manufacturerno text DEFAULT NULL, name text DEFAULT NULL, addr1 text DEFAULT NULL, addr2 text DEFAULT NULL,
    city text DEFAULT NULL, state text DEFAULT NULL, zipcode text DEFAULT NULL, phone1 text DEFAULT NULL,
    phone2 text DEFAULT NULL, fax1 text DEFAULT NULL, fax2 text DEFAULT NULL, lastname1 text DEFAULT NULL,
    firstname1 text DEFAULT NULL, lastname2 text DEFAULT NULL, firstname2 text DEFAULT NULL,
    comments text DEFAULT NULL, active text DEFAULT NULL, lastupdatedate text DEFAULT NULL,
    lastupdateuser text DEFAULT NULL)
LANGUAGE sql AS $$
    SELECT tr_row_delete('manufacturer', 'manufacturer', 'manufacturerno', btrim(delmanufacturer.manufacturerno)::citext,
                         delmanufacturer.lastupdatedate, 'tr_manufacturer_refuse_if_used')
$$;

-- The vendors' twins of the three.
CREATE FUNCTION addvendor(
    vendorno text DEFAULT NULL, name text DEFAULT NULL, addr1 text DEFAULT NULL, addr2 text DEFAULT NULL,
    city text DEFAULT NULL, state text DEFAULT NULL, zipcode text DEFAULT NULL, phone1 text DEFAULT NULL,
    phone2 text DEFAULT NULL, fax1 text DEFAULT NULL, fax2 text DEFAULT NULL, lastname1 text DEFAULT NULL,
    firstname1 text DEFAULT NULL, lastname2 text DEFAULT NULL, firstname2 text DEFAULT NULL,
    comments text DEFAULT NULL, active text DEFAULT NULL, lastupdatedate text DEFAULT NULL,
    lastupdateuser text DEFAULT NULL)
RETURNS TABLE (r_vendorno citext, r_lastupdatedate text)
LANGUAGE sql AS $$
    SELECT * FROM tr_book_add('vendor',
        tr_book_entry(vendorno, name, addr1, addr2, city, state, zipcode, phone1, phone2, fax1, fax2,
                      lastname1, firstname1, lastname2, firstname2, comments, active))
$$;

CREATE FUNCTION updvendor(
    vendorno text DEFAULT NULL, name text DEFAULT NULL, addr1 text DEFAULT NULL, addr2 text DEFAULT NULL,
    city text DEFAULT NULL, state text DEFAULT NULL, zipcode text DEFAULT NULL, phone1 text DEFAULT NULL,
    phone2 text DEFAULT NULL, fax1 text DEFAULT NULL, fax2 text DEFAULT NULL, lastname1 text DEFAULT NULL,
    firstname1 text DEFAULT NULL, lastname2 text DEFAULT NULL, firstname2 text DEFAULT NULL,
    comments text DEFAULT NULL, active text DEFAULT NULL, lastupdatedate text DEFAULT NULL,
    lastupdateuser text DEFAULT NULL)
RETURNS TABLE (r_lastupdatedate text)
LANGUAGE sql AS $$
    SELECT * FROM tr_book_update('vendor',
        tr_book_entry(vendorno, name, addr1, addr2, city, state, zipcode, phone1, phone2, fax1, fax2,
                      lastname1, firstname1, lastname2, firstname2, comments, active), lastupdatedate)
$$;

-- Refused besides while parts (as their default vendor or as a link),
-- receipts, equipment or work orders still name the vendor.
CREATE PROCEDURE delvendor(
    vendorno text DEFAULT NULL, name text DEFAULT NULL, addr1 text DEFAULT NULL, addr2 text DEFAULT NULL,
    city text DEFAULT NULL, state text DEFAULT NULL, zipcode text DEFAULT NULL, phone1 text DEFAULT NULL,
    phone2 text DEFAULT NULL, fax1 text DEFAULT NULL, fax2 text DEFAULT NULL, lastname1 text DEFAULT NULL,
    firstname1 text DEFAULT NULL, lastname2 text DEFAULT NULL, firstname2 text DEFAULT NULL,
    comments text DEFAULT NULL, active text DEFAULT NULL, lastupdatedate text DEFAULT NULL,
    lastupdateuser text DEFAULT NULL)
LANGUAGE sql AS $$
    SELECT tr_row_delete('vendor', 'vendor', 'vendorno', btrim(delvendor.vendorno)::citext,
                         delvendor.lastupdatedate, 'tr_vendor_refuse_if_used')
$$;

-- ---- Vendors of a part ----

-- A part of the caller's site, as the table stores its number; TR004 when
-- the site does not keep it.
CREATE FUNCTION tr_site_part(site citext, partno text)
RETURNS citext
LANGUAGE plpgsql STABLE AS $$
DECLARE
    stored citext;
BEGIN
    SELECT p.partno INTO stored FROM parts p WHERE p.majorlocid = site AND p.partno = btrim(tr_site_part.partno)::citext;
    IF stored IS NULL THEN
        RAISE EXCEPTION 'Part % does not exist at %.', coalesce(nullif(btrim(tr_site_part.partno), ''), '(none)'), site
            USING ERRCODE = 'TR004';
    END IF;
    RETURN stored;
END $$;

-- Links a vendor to a part of the caller's site and gives the link's token.
-- The token sent is not used. Refusals: TR002 no vendor, or the link exists
-- already; TR004 the site does not keep the part, or no such vendor; TR005
-- the site is not one of the caller's.
CREATE FUNCTION addpartsvendor(
    partno         text DEFAULT NULL,
    vendorno       text DEFAULT NULL,
    majorlocid     citext DEFAULT NULL,
    lastupdatedate text DEFAULT NULL,
    lastupdateuser text DEFAULT NULL)
RETURNS TABLE (r_lastupdatedate text)
LANGUAGE plpgsql AS $$
DECLARE
    site citext := nullif(btrim(addpartsvendor.majorlocid), '');
    part citext;
    vendor citext;
    stamp timestamp(3);
BEGIN
    PERFORM tr_require_site(site);
    part := tr_site_part(site, addpartsvendor.partno);
    IF nullif(btrim(addpartsvendor.vendorno), '') IS NULL THEN
        RAISE EXCEPTION 'A vendor of part % needs a vendor number.', part USING ERRCODE = 'TR002';
    END IF;
    vendor := tr_part_book_entry('vendor', addpartsvendor.vendorno);
    IF EXISTS (SELECT 1 FROM partsvendor pv WHERE pv.majorlocid = site AND pv.partno = part AND pv.vendorno = vendor) THEN
        RAISE EXCEPTION 'Vendor % is linked to part % already.', vendor, part USING ERRCODE = 'TR002';
    END IF;
    INSERT INTO partsvendor AS pv (majorlocid, partno, vendorno, lastupdateuser)
    VALUES (site, part, vendor, session_user)
    RETURNING pv.lastupdatedate INTO stamp;
    RETURN QUERY SELECT tr_token(stamp);
EXCEPTION WHEN unique_violation THEN
    -- linked by someone else meanwhile
    RAISE EXCEPTION 'Vendor % is linked to part % already.', vendor, part USING ERRCODE = 'TR002';
END $$;

-- Removes the link of a vendor to a part of the caller's site, read with
-- the token sent. Refusals: TR001 changed since it was read (or no token),
-- TR004 no such link (any more), TR005 the site is not one of the caller's.
CREATE PROCEDURE delpartsvendor(
    partno         text DEFAULT NULL,
    vendorno       text DEFAULT NULL,
    majorlocid     citext DEFAULT NULL,
    lastupdatedate text DEFAULT NULL,
    lastupdateuser text DEFAULT NULL)
LANGUAGE plpgsql AS $$
DECLARE
    site citext := nullif(btrim(delpartsvendor.majorlocid), '');
    part citext := btrim(delpartsvendor.partno);
    vendor citext := btrim(delpartsvendor.vendorno);
    stamp timestamp(3);
BEGIN
    PERFORM tr_require_site(site);
    SELECT pv.lastupdatedate INTO stamp FROM partsvendor pv
     WHERE pv.majorlocid = site AND pv.partno = part AND pv.vendorno = vendor
       FOR UPDATE;
    IF NOT FOUND THEN
        RAISE EXCEPTION 'Vendor % is not linked to part % at % (any more).', coalesce(vendor, '(none)'),
            coalesce(part, '(none)'), site USING ERRCODE = 'TR004';
    END IF;
    PERFORM tr_refuse_if_stale(stamp, delpartsvendor.lastupdatedate);
    DELETE FROM partsvendor pv WHERE pv.majorlocid = site AND pv.partno = part AND pv.vendorno = vendor;
END $$;

-- ---- Vendor receipts ----

-- A receipt date as the desktop sends it, mm/dd/yyyy (an ISO date is taken
-- too); none is today. A day the month does not have is refused, not rolled
-- over into the next month.
CREATE FUNCTION tr_receipt_date(value text)
RETURNS date
LANGUAGE plpgsql STABLE AS $$
DECLARE
    given text := nullif(btrim(value), '');
    us text[] := regexp_match(given, '^(\d{1,2})/(\d{1,2})/(\d{4})$');
    iso text[] := regexp_match(given, '^(\d{4})-(\d{2})-(\d{2})$');
BEGIN
    IF given IS NULL THEN
        RETURN current_date;
    ELSIF us IS NOT NULL THEN
        RETURN make_date(us[3]::integer, us[1]::integer, us[2]::integer);
    ELSIF iso IS NOT NULL THEN
        RETURN make_date(iso[1]::integer, iso[2]::integer, iso[3]::integer);
    END IF;
    RAISE EXCEPTION 'The receive date is a date mm/dd/yyyy, not %.', given USING ERRCODE = 'TR002';
EXCEPTION WHEN datetime_field_overflow THEN
    RAISE EXCEPTION 'The receive date is a date mm/dd/yyyy, not %.', given USING ERRCODE = 'TR002';
END $$;

-- Books a receipt of a part from a vendor, or a stock adjustment, at the
-- caller's site, and gives the receipt's id and token. In the same
-- transaction the part's stock changes:
-- - a receipt (@adjustment 0) of a quantity greater than 0 adds it to the
--   quantity on hand, and the average cost becomes the weighted average of
--   the stock already there at its average cost and of the quantity
--   received at @qtycost, the cost of one of them (as the receipts list
--   shows it beside the quantity): (stock * average + quantity * qtycost) /
--   (stock + quantity), stock below 0 counting as none;
-- - an adjustment (@adjustment 1) of any quantity but 0 adds it (a negative
--   one takes stock away) and leaves the average cost as it is; its cost is
--   kept with it for the record.
-- The part's token moves on, so that a part screen holding the old one
-- cannot write its stale stock back over the receipt. A cancelled receipt
-- (@cancelled 1) is kept and changes no stock. @partsordid and the token
-- sent are not used. Refusals: TR002 a quantity of 0 (or a receipt's below
-- 0), a stock the part cannot hold afterwards, a cost below 0, a date that
-- is none; TR004 the site does not keep the part, no such vendor; TR005 the
-- site is not one of the caller's.
CREATE FUNCTION addpartsord(
    partsordid     integer DEFAULT NULL,
    partno         text    DEFAULT NULL,
    majorlocid     citext  DEFAULT NULL,
    vendorpartno   text    DEFAULT NULL,
    vendorid       text    DEFAULT NULL,
    receivedate    text    DEFAULT NULL,
    qtyreceived    integer DEFAULT NULL,
    qtycost        numeric DEFAULT NULL,
    adjustment     integer DEFAULT NULL,
    cancelled      integer DEFAULT NULL,
    ordernum       text    DEFAULT NULL,
    lastupdatedate text    DEFAULT NULL,
    lastupdateuser text    DEFAULT NULL)
RETURNS TABLE (r_partsordid integer, r_lastupdatedate text)
LANGUAGE plpgsql AS $$
DECLARE
    site citext := nullif(btrim(addpartsord.majorlocid), '');
    part parts%ROWTYPE;
    qty integer := coalesce(addpartsord.qtyreceived, 0);
    cost numeric;
    isadjustment integer := coalesce(addpartsord.adjustment, 0);
    iscancelled integer := coalesce(addpartsord.cancelled, 0);
    vendor citext;
    day date;
    stock integer;
    average numeric;
    id integer;
    stamp timestamp(3);
BEGIN
    PERFORM tr_require_site(site);
    SELECT * INTO part FROM parts p
     WHERE p.majorlocid = site AND p.partno = btrim(addpartsord.partno)::citext
       FOR UPDATE;
    IF NOT FOUND THEN
        RAISE EXCEPTION 'Part % does not exist at %.', coalesce(nullif(btrim(addpartsord.partno), ''), '(none)'), site
            USING ERRCODE = 'TR004';
    END IF;
    IF isadjustment NOT IN (0, 1) OR iscancelled NOT IN (0, 1) THEN
        RAISE EXCEPTION 'The adjustment and cancelled flags of a receipt are 1 or 0.' USING ERRCODE = 'TR002';
    END IF;
    PERFORM tr_part_quantity('The quantity received', part.partno, qty);
    IF qty = 0 OR (isadjustment = 0 AND qty < 0) THEN
        RAISE EXCEPTION 'The quantity % of part % is not one to book: a receipt brings more than 0, an adjustment '
                        'any quantity but 0.', qty, part.partno USING ERRCODE = 'TR002';
    END IF;
    cost := tr_part_money('The cost received', part.partno, addpartsord.qtycost);
    IF cost < 0 THEN
        RAISE EXCEPTION 'The cost received of part % is not below 0: %.', part.partno, cost USING ERRCODE = 'TR002';
    END IF;
    vendor := tr_part_book_entry('vendor', addpartsord.vendorid);
    day := tr_receipt_date(addpartsord.receivedate);

    stock := part.qtyonhand;
    average := part.avgcost;
    IF iscancelled = 0 THEN
        IF part.qtyonhand::bigint + qty NOT BETWEEN -32768 AND 32767 THEN
            RAISE EXCEPTION 'Part % would have % on hand at %; it holds from -32768 to 32767.', part.partno,
                part.qtyonhand::bigint + qty, site USING ERRCODE = 'TR002';
        END IF;
        stock := part.qtyonhand + qty;
        IF isadjustment = 0 THEN
            average := round((greatest(part.qtyonhand, 0) * part.avgcost + qty * cost)
                             / (greatest(part.qtyonhand, 0) + qty), 4);
        END IF;
        stamp := tr_next_stamp(part.lastupdatedate);
        UPDATE parts p
           SET qtyonhand = stock, avgcost = average, lastupdatedate = stamp, lastupdateuser = session_user
         WHERE p.majorlocid = part.majorlocid AND p.partno = part.partno;
    END IF;

    INSERT INTO partsord AS o (majorlocid, partno, vendorpartno, vendorid, receivedate, qtyreceived, qtycost,
                               adjustment, cancelled, ordernum, lastupdateuser)
    VALUES (part.majorlocid, part.partno, nullif(btrim(addpartsord.vendorpartno), ''), vendor, day, qty, cost,
            isadjustment, iscancelled, nullif(btrim(addpartsord.ordernum), ''), session_user)
    RETURNING o.partsordid, o.lastupdatedate INTO id, stamp;
    RETURN QUERY SELECT id, tr_token(stamp);
END $$;

-- Locks a receipt of the caller's site read with the token: TR004 when there
-- is none of that id at the site (any more), TR001 when it changed since.
CREATE FUNCTION tr_receipt_to_change(site citext, id integer, token text)
RETURNS partsord
LANGUAGE plpgsql AS $$
DECLARE
    old partsord%ROWTYPE;
BEGIN
    SELECT * INTO old FROM partsord o WHERE o.partsordid = id AND o.majorlocid = site FOR UPDATE;
    IF NOT FOUND THEN
        RAISE EXCEPTION 'Receipt % does not exist at % (any more).', coalesce(id::text, '(none)'), site
            USING ERRCODE = 'TR004';
    END IF;
    PERFORM tr_refuse_if_stale(old.lastupdatedate, token);
    RETURN old;
END $$;

-- Changes what a receipt of the caller's site says of where the parts came
-- from (vendor, vendor part number, order number, date) with the token it
-- was read with, and gives the new token. What it booked (its part, quantity,
-- cost, adjustment and cancelled flags) stays: the part's stock and average
-- cost were made from it, so a change there is a new adjustment. Refusals:
-- TR001, TR004 as for any change; TR002 a change of what was booked, a date
-- that is none; TR004 no such vendor; TR005 the site is not the caller's.
CREATE FUNCTION updpartsord(
    partsordid     integer DEFAULT NULL,
    partno         text    DEFAULT NULL,
    majorlocid     citext  DEFAULT NULL,
    vendorpartno   text    DEFAULT NULL,
    vendorid       text    DEFAULT NULL,
    receivedate    text    DEFAULT NULL,
    qtyreceived    integer DEFAULT NULL,
    qtycost        numeric DEFAULT NULL,
    adjustment     integer DEFAULT NULL,
    cancelled      integer DEFAULT NULL,
    ordernum       text    DEFAULT NULL,
    lastupdatedate text    DEFAULT NULL,
    lastupdateuser text    DEFAULT NULL)
RETURNS TABLE (r_lastupdatedate text)
LANGUAGE plpgsql AS $$
DECLARE
    site citext := nullif(btrim(updpartsord.majorlocid), '');
    old partsord%ROWTYPE;
    stamp timestamp(3);
BEGIN
    PERFORM tr_require_site(site);
    old := tr_receipt_to_change(site, updpartsord.partsordid, updpartsord.lastupdatedate);
    IF old.partno IS DISTINCT FROM btrim(updpartsord.partno)::citext
       OR old.qtyreceived IS DISTINCT FROM coalesce(updpartsord.qtyreceived, 0)
       OR old.qtycost IS DISTINCT FROM round(coalesce(updpartsord.qtycost, 0), 4)
       OR old.adjustment IS DISTINCT FROM coalesce(updpartsord.adjustment, 0)
       OR old.cancelled IS DISTINCT FROM coalesce(updpartsord.cancelled, 0) THEN
        RAISE EXCEPTION 'Receipt % has been booked into the stock of part %: its part, quantity, cost and flags stay. '
                        'Book an adjustment instead.', old.partsordid, old.partno USING ERRCODE = 'TR002';
    END IF;
    stamp := tr_next_stamp(old.lastupdatedate);
    UPDATE partsord o
       SET vendorpartno = nullif(btrim(updpartsord.vendorpartno), ''),
           vendorid = tr_part_book_entry('vendor', updpartsord.vendorid),
           receivedate = tr_receipt_date(updpartsord.receivedate),
           ordernum = nullif(btrim(updpartsord.ordernum), ''),
           lastupdatedate = stamp,
           lastupdateuser = session_user
     WHERE o.partsordid = old.partsordid;
    RETURN QUERY SELECT tr_token(stamp);
END $$;

-- Deletes a receipt of the caller's site read with the token sent, and takes
-- what it booked back out of the part's stock: its quantity leaves the
-- quantity on hand (a cancelled one booked none); the average cost stays,
-- since the parts of that receipt may be used already. Refusals: TR001,
-- TR004 as for any change; TR002 a stock the part cannot hold afterwards;
-- TR005 the site is not the caller's.
CREATE PROCEDURE delpartsord(
    partsordid     integer DEFAULT NULL,
    partno         text    DEFAULT NULL,
    majorlocid     citext  DEFAULT NULL,
    vendorpartno   text    DEFAULT NULL,
    vendorid       text    DEFAULT NULL,
    receivedate    text    DEFAULT NULL,
    qtyreceived    integer DEFAULT NULL,
    qtycost        numeric DEFAULT NULL,
    adjustment     integer DEFAULT NULL,
    cancelled      integer DEFAULT NULL,
    ordernum       text    DEFAULT NULL,
    lastupdatedate text    DEFAULT NULL,
    lastupdateuser text    DEFAULT NULL)
LANGUAGE plpgsql AS $$
DECLARE
    site citext := nullif(btrim(delpartsord.majorlocid), '');
    old partsord%ROWTYPE;
    part parts%ROWTYPE;
BEGIN
    PERFORM tr_require_site(site);
    old := tr_receipt_to_change(site, delpartsord.partsordid, delpartsord.lastupdatedate);
    IF old.cancelled = 0 THEN
        SELECT * INTO part FROM parts p WHERE p.majorlocid = old.majorlocid AND p.partno = old.partno FOR UPDATE;
        IF part.qtyonhand::bigint - old.qtyreceived NOT BETWEEN -32768 AND 32767 THEN
            RAISE EXCEPTION 'Part % would have % on hand at %; it holds from -32768 to 32767.', part.partno,
                part.qtyonhand::bigint - old.qtyreceived, site USING ERRCODE = 'TR002';
        END IF;
        UPDATE parts p
           SET qtyonhand = p.qtyonhand - old.qtyreceived,
               lastupdatedate = tr_next_stamp(p.lastupdatedate),
               lastupdateuser = session_user
         WHERE p.majorlocid = part.majorlocid AND p.partno = part.partno;
    END IF;
    DELETE FROM partsord o WHERE o.partsordid = old.partsordid;
END $$;
