-- Readers of the parts inventory. Callers read the columns by position, so
-- the order of each RETURNS TABLE is the interface.
--
-- Search texts: NULL means any, a text holding % or _ is a LIKE pattern, any
-- other text must match whole; codes and names compare without regard to case.
-- Parameters are qualified with the function's name wherever a column of the
-- same name is in scope.

-- Manufacturers: the list (number, name) and the record (all nineteen
-- columns) are the same call; the record load sends the number alone.
CREATE FUNCTION retmanufacturer(
    manufacturerno citext DEFAULT NULL,
    name citext DEFAULT NULL,
    active text DEFAULT NULL,
    orderbyid integer DEFAULT NULL)
RETURNS TABLE (
    r_manufacturerno citext,
    r_name citext,
    r_addr1 text,
    r_addr2 text,
    r_city text,
    r_state text,
    r_zipcode text,
    r_phone1 text,
    r_phone2 text,
    r_fax1 text,
    r_fax2 text,
    r_lastname1 text,
    r_firstname1 text,
    r_lastname2 text,
    r_firstname2 text,
    r_comments text,
    r_active text,
    r_lastupdatedate text,
    r_lastupdateuser citext)
LANGUAGE sql STABLE
AS $$
    SELECT m.manufacturerno, m.name, m.addr1, m.addr2, m.city, m.state, m.zipcode,
           m.phone1, m.phone2, m.fax1, m.fax2,
           m.lastname1, m.firstname1, m.lastname2, m.firstname2,
           m.comments, m.active::text,
           tr_token(m.lastupdatedate), m.lastupdateuser
    FROM manufacturer m
    WHERE tr_matches(m.manufacturerno, retmanufacturer.manufacturerno)
      AND tr_matches(m.name, retmanufacturer.name)
      AND tr_matches(m.active::text, btrim(retmanufacturer.active))
    -- The database hands out the numbers as digits, so they are ordered by
    -- their value (9 before 10); any other code follows in text order.
    ORDER BY CASE WHEN retmanufacturer.orderbyid = 0 THEN m.name END,
             m.manufacturerno !~ '^[0-9]{1,18}$',
             CASE WHEN m.manufacturerno ~ '^[0-9]{1,18}$' THEN m.manufacturerno::text::bigint END,
             m.manufacturerno
$$;

-- Vendors, the twin of the manufacturers' reader.
CREATE FUNCTION retvendor(
    vendorno citext DEFAULT NULL,
    name citext DEFAULT NULL,
    active text DEFAULT NULL,
    orderbyid integer DEFAULT NULL)
RETURNS TABLE (
    r_vendorno citext,
    r_name citext,
    r_addr1 text,
    r_addr2 text,
    r_city text,
    r_state text,
    r_zipcode text,
    r_phone1 text,
    r_phone2 text,
    r_fax1 text,
    r_fax2 text,
    r_lastname1 text,
    r_firstname1 text,
    r_lastname2 text,
    r_firstname2 text,
    r_comments text,
    r_active text,
    r_lastupdatedate text,
    r_lastupdateuser citext)
LANGUAGE sql STABLE
AS $$
    SELECT v.vendorno, v.name, v.addr1, v.addr2, v.city, v.state, v.zipcode,
           v.phone1, v.phone2, v.fax1, v.fax2,
           v.lastname1, v.firstname1, v.lastname2, v.firstname2,
           v.comments, v.active::text,
           tr_token(v.lastupdatedate), v.lastupdateuser
    FROM vendor v
    WHERE tr_matches(v.vendorno, retvendor.vendorno)
      AND tr_matches(v.name, retvendor.name)
      AND tr_matches(v.active::text, btrim(retvendor.active))
    ORDER BY CASE WHEN retvendor.orderbyid = 0 THEN v.name END,
             v.vendorno !~ '^[0-9]{1,18}$',
             CASE WHEN v.vendorno ~ '^[0-9]{1,18}$' THEN v.vendorno::text::bigint END,
             v.vendorno
$$;

-- One part as one site keeps it. The description comes before the quantity,
-- unlike the record's fields.
CREATE FUNCTION retparts(
    partno citext DEFAULT NULL,
    majorlocid citext DEFAULT NULL)
RETURNS TABLE (
    r_partno citext,
    r_majorlocid citext,
    r_description text,
    r_qtyonhand integer,
    r_location1 text,
    r_location2 text,
    r_location3 text,
    r_avgcost numeric,
    r_cost numeric,
    r_reorderqty integer,
    r_keyword text,
    r_lastupdatedate text,
    r_lastupdateuser citext,
    r_manufacturerno citext,
    r_altpartno1 citext,
    r_altpartno2 citext,
    r_active text,
    r_workgroupid citext,
    r_vendorno citext,
    r_disposable integer)
LANGUAGE sql STABLE
AS $$
    SELECT p.partno, p.majorlocid, p.description, p.qtyonhand,
           p.location1, p.location2, p.location3, p.avgcost, p.cost, p.reorderqty, p.keyword,
           to_char(p.lastupdatedate, 'YYYY-MM-DD HH24:MI:SS.MS'), p.lastupdateuser,
           p.manufacturerno, p.altpartno1, p.altpartno2, p.active::text,
           p.workgroupid, p.vendorno, p.disposable
    FROM parts p
    WHERE p.majorlocid = retparts.majorlocid
      AND p.partno = retparts.partno
$$;

-- The parts of one site as part number and description, for the pickers of
-- the work history and part order screens. A site is always given: part
-- numbers repeat from site to site.
CREATE FUNCTION retpartlist(
    partno citext DEFAULT NULL,
    majorlocid citext DEFAULT NULL,
    description citext DEFAULT NULL,
    partnosort integer DEFAULT NULL)
RETURNS TABLE (
    r_partno citext,
    r_description text)
LANGUAGE sql STABLE
AS $$
    SELECT p.partno, p.description
    FROM parts p
    WHERE p.majorlocid = retpartlist.majorlocid
      AND (retpartlist.partno IS NULL
           OR CASE WHEN retpartlist.partno ~ '[%_]'
                   THEN p.partno LIKE retpartlist.partno
                   ELSE p.partno = retpartlist.partno END)
      AND (retpartlist.description IS NULL
           OR CASE WHEN retpartlist.description ~ '[%_]'
                   THEN p.description::citext LIKE retpartlist.description
                   ELSE p.description::citext = retpartlist.description END)
    ORDER BY CASE WHEN retpartlist.partnosort = 0 THEN p.description::citext END,
             p.partno
$$;

-- The description of a part number as typed, at one site; no row when the
-- site does not keep it. Wildcards are not expanded: this checks a number.
CREATE FUNCTION retpartdesc(
    partno citext DEFAULT NULL,
    majorlocid citext DEFAULT NULL)
RETURNS TABLE (
    r_description text)
LANGUAGE sql STABLE
AS $$
    SELECT p.description
    FROM parts p
    WHERE p.majorlocid = retpartdesc.majorlocid
      AND p.partno = retpartdesc.partno
$$;

-- One vendor link of a part at a site.
CREATE FUNCTION retpartsvendor(
    partno citext DEFAULT NULL,
    majorlocid citext DEFAULT NULL,
    vendorno citext DEFAULT NULL)
RETURNS TABLE (
    r_partno citext,
    r_vendorno citext,
    r_majorlocid citext,
    r_lastupdatedate text,
    r_lastupdateuser citext)
LANGUAGE sql STABLE
AS $$
    SELECT pv.partno, pv.vendorno, pv.majorlocid,
           to_char(pv.lastupdatedate, 'YYYY-MM-DD HH24:MI:SS.MS'), pv.lastupdateuser
    FROM partsvendor pv
    WHERE pv.majorlocid = retpartsvendor.majorlocid
      AND pv.partno = retpartsvendor.partno
      AND pv.vendorno = retpartsvendor.vendorno
$$;

-- One receipt, in the order of the receipt record's fields. The date goes
-- out as mm/dd/yyyy, the form in which the desktop sends it.
CREATE FUNCTION retpartsord(
    partsordid integer DEFAULT NULL)
RETURNS TABLE (
    r_partsordid integer,
    r_partno citext,
    r_majorlocid citext,
    r_vendorpartno text,
    r_vendorid citext,
    r_receivedate text,
    r_qtyreceived integer,
    r_qtycost numeric,
    r_adjustment integer,
    r_cancelled integer,
    r_ordernum text,
    r_lastupdatedate text,
    r_lastupdateuser citext)
LANGUAGE sql STABLE
AS $$
    SELECT o.partsordid, o.partno, o.majorlocid, o.vendorpartno, o.vendorid,
           to_char(o.receivedate, 'MM/DD/YYYY'), o.qtyreceived, o.qtycost,
           o.adjustment, o.cancelled, o.ordernum,
           to_char(o.lastupdatedate, 'YYYY-MM-DD HH24:MI:SS.MS'), o.lastupdateuser
    FROM partsord o
    WHERE o.partsordid = retpartsord.partsordid
$$;

-- The receipts of a part at a site, newest first, for the parts screen. The
-- grid has no column for the cancelled mark, so cancelled receipts are left
-- out rather than shown as if they had arrived.
CREATE FUNCTION retpartsordered(
    partno citext DEFAULT NULL,
    majorlocid citext DEFAULT NULL)
RETURNS TABLE (
    r_partsordid integer,
    r_receivedate text,
    r_vendor text,
    r_vendorpartno text,
    r_qtyreceived integer,
    r_qtycost numeric)
LANGUAGE sql STABLE
AS $$
    SELECT o.partsordid, to_char(o.receivedate, 'MM/DD/YYYY'), v.name::text,
           o.vendorpartno, o.qtyreceived, o.qtycost
    FROM partsord o
    LEFT JOIN vendor v ON v.vendorno = o.vendorid
    WHERE o.majorlocid = retpartsordered.majorlocid
      AND o.partno = retpartsordered.partno
      AND o.cancelled = 0
    ORDER BY o.receivedate DESC, o.partsordid DESC
$$;
