-- Readers of the part orders, shipments and receipts, and the parts list
-- whose columns the user chooses.
--
-- Search texts follow the common rule (tr_matches): NULL means any, a text
-- holding %, _ or * is a pattern, anything else must match whole, letter case
-- ignored. Dates are whole days. Callers read the columns by position, so the
-- order of each RETURNS TABLE is the interface; columns after those the
-- program reads are there for the screens' later needs and for reports.
-- Dates that the screens parse go out as mm/dd/yyyy, the form in which the
-- desktop sends them.

-- The column names that a list's column list and sort order ask for, in
-- lower case. Only used to decide which source a list reads from: the names
-- themselves are checked by tr_open_list, which refuses any it does not know.
CREATE FUNCTION partlist_names(selectlist text, sortorder text)
RETURNS text[]
LANGUAGE sql IMMUTABLE AS $$
    SELECT coalesce(array_agg(lower(n)), '{}')
      FROM (SELECT btrim(s) AS n FROM unnest(string_to_array(selectlist, ',')) AS s
            UNION ALL
            SELECT split_part(btrim(s), ' ', 1) FROM unnest(string_to_array(sortorder, ',')) AS s) AS names
     WHERE n <> ''
$$;

-- Whether a list shows one row per line: when the user chose or sorts by a
-- column of the lines, or chose no columns at all (which shows every column).
CREATE FUNCTION partlist_by_line(selectlist text, sortorder text, linecolumns text[])
RETURNS boolean
LANGUAGE sql IMMUTABLE AS $$
    SELECT coalesce(btrim(selectlist), '') = '' OR partlist_names(selectlist, sortorder) && linecolumns
$$;

-- The parts of a site with the columns the user chose, after the two keys the
-- list keeps hidden: part number and site. Rows are sorted as chosen, then by
-- part number. Without a site the list is empty: part numbers repeat from
-- site to site.
CREATE FUNCTION retpartlist2(
    majorlocid  text DEFAULT NULL,
    partno      text DEFAULT NULL,
    description text DEFAULT NULL,
    workgroupid text DEFAULT NULL,
    active      text DEFAULT NULL,
    sortorder   text DEFAULT NULL,
    "select"    text DEFAULT NULL)
RETURNS refcursor
LANGUAGE plpgsql AS $$
BEGIN
    RETURN tr_open_list(
        'Parts',
        'parts p'
        ' LEFT JOIN manufacturer m ON m.manufacturerno = p.manufacturerno'
        ' LEFT JOIN vendor vd ON vd.vendorno = p.vendorno'
        ' LEFT JOIN workgroup w ON w.workgroupid = p.workgroupid',
        'p.majorlocid = $1[1]::citext'
        ' AND tr_matches(p.partno, $1[2])'
        ' AND tr_matches(p.description, $1[3])'
        ' AND tr_matches(p.workgroupid, $1[4])'
        ' AND tr_matches(p.active, $1[5])',
        'p.partno::text AS k_partno, p.majorlocid::text AS k_majorlocid',
        retpartlist2."select",
        concat_ws(', ', nullif(btrim(retpartlist2.sortorder), ''), 'partno'),
        ARRAY[retpartlist2.majorlocid, retpartlist2.partno, retpartlist2.description,
              retpartlist2.workgroupid, retpartlist2.active]);
END $$;

-- The part orders a site placed, after the order number the list keeps
-- hidden. An order fills one row, or one row per line when the user chose or
-- sorts by a column of the lines; the rows of one order always follow each
-- other. The line status, part, description and work order filters apply to
-- the lines: they keep the orders that have such a line (only those lines
-- when lines are shown). An order number narrows the list to that order (a
-- new order is appended so).
CREATE FUNCTION retpartorderlist(
    majorlocid      text    DEFAULT NULL,
    orderdate       date    DEFAULT NULL,
    orderlocationid text    DEFAULT NULL,
    statuscode      text    DEFAULT NULL,
    partorderid     integer DEFAULT NULL,
    sortorder       text    DEFAULT NULL,
    "select"        text    DEFAULT NULL,
    partno          text    DEFAULT NULL,
    description     text    DEFAULT NULL,
    workreqno       text    DEFAULT NULL)
RETURNS refcursor
LANGUAGE plpgsql AS $$
DECLARE
    bylines boolean := partlist_by_line(retpartorderlist."select", retpartorderlist.sortorder,
        ARRAY['lineno', 'partno', 'description', 'workreqno', 'orderqty', 'totshipqty', 'backorderqty',
              'receiveqty', 'lastreceivedate', 'statuscode', 'statusdesc']);
    -- The line filters, on the lines of alias %1$s.
    lines constant text :=
        'tr_matches(%1$s.statuscode, $1[4]) AND tr_matches(%1$s.partno, $1[6])'
        ' AND tr_matches(%1$s.description, $1[7]) AND tr_matches(%1$s.workreqno, $1[8])';
BEGIN
    RETURN tr_open_list(
        'vw_partorder',
        'vw_partorder v',
        'v.majorlocid = $1[1]::citext'
        ' AND ($1[2] IS NULL OR v.orderdate::date = $1[2]::date)'
        ' AND tr_matches(v.orderlocationid, $1[3])'
        ' AND ($1[5] IS NULL OR v.partorderid = $1[5]::integer)'
        || CASE WHEN bylines THEN
               ' AND ' || format(lines, 'v')
           ELSE
               ' AND v.lineno IS NOT DISTINCT FROM'
               ' (SELECT min(d.lineno) FROM partorderdetail d WHERE d.partorderid = v.partorderid)'
               ' AND (($1[4] IS NULL AND $1[6] IS NULL AND $1[7] IS NULL AND $1[8] IS NULL)'
               ' OR EXISTS (SELECT 1 FROM vw_partorder x WHERE x.partorderid = v.partorderid AND '
               || format(lines, 'x') || '))'
           END,
        'v.partorderid AS k_partorderid',
        retpartorderlist."select",
        concat_ws(', ', nullif(btrim(retpartorderlist.sortorder), ''), 'partorderid', 'lineno'),
        ARRAY[retpartorderlist.majorlocid, retpartorderlist.orderdate::text, retpartorderlist.orderlocationid,
              retpartorderlist.statuscode, retpartorderlist.partorderid::text, retpartorderlist.partno,
              retpartorderlist.description, retpartorderlist.workreqno]);
END $$;

-- Shipments, after the packing slip number the list keeps hidden. The
-- shipment screen passes itself as the shipper (majorlocid); the packing-slip
-- pick list passes itself as the receiver (orderlocationid) and asks for the
-- slips not yet received in full. Either site may be left out; with both left
-- out the list is the one slip it is given (the append of a new slip), and
-- only when the caller works at its shipper or its ship-to. A slip fills one
-- row, or one row per line when the user chose or sorts by a line column; the
-- part, description and not-received filters apply to the lines (to the
-- slips that have such a line when lines are not shown).
CREATE FUNCTION retpartshiplist(
    majorlocid          text    DEFAULT NULL,
    orderlocationid     text    DEFAULT NULL,
    partno              text    DEFAULT NULL,
    description         text    DEFAULT NULL,
    shippeddate         date    DEFAULT NULL,
    partshipid          integer DEFAULT NULL,
    shownotreceivedonly integer DEFAULT NULL,
    sortorder           text    DEFAULT NULL,
    "select"            text    DEFAULT NULL)
RETURNS refcursor
LANGUAGE plpgsql AS $$
DECLARE
    bylines boolean := partlist_by_line(retpartshiplist."select", retpartshiplist.sortorder,
        ARRAY['lineno', 'partno', 'description', 'shippedqty', 'receivedqty', 'openqty', 'status']);
    -- The line filters, on the lines of alias %1$s.
    lines constant text :=
        'tr_matches(%1$s.partno, $1[3]) AND tr_matches(%1$s.description, $1[4])'
        ' AND ($1[7] IS DISTINCT FROM ''1'' OR %1$s.receivedqty < %1$s.shippedqty)';
BEGIN
    RETURN tr_open_list(
        'vw_partship',
        'vw_partship v',
        'tr_matches(v.majorlocid, $1[1])'
        ' AND tr_matches(v.orderlocationid, $1[2])'
        ' AND ($1[5] IS NULL OR v.shippeddate::date = $1[5]::date)'
        ' AND ($1[6] IS NULL OR v.partshipid = $1[6]::integer)'
        || CASE WHEN retpartshiplist.majorlocid IS NULL AND retpartshiplist.orderlocationid IS NULL
                     AND NOT EXISTS (SELECT 1 FROM partship s
                                      WHERE s.partshipid = retpartshiplist.partshipid
                                        AND (tr_caller_has_site(s.majorlocid)
                                             OR tr_caller_has_site(s.orderlocationid))) THEN
               ' AND false'
           ELSE '' END
        || CASE WHEN bylines THEN
               ' AND ' || format(lines, 'v')
           ELSE
               ' AND v.lineno IS NOT DISTINCT FROM'
               ' (SELECT min(d.lineno) FROM partshipdetail d WHERE d.partshipid = v.partshipid)'
               ' AND (($1[3] IS NULL AND $1[4] IS NULL AND $1[7] IS DISTINCT FROM ''1'')'
               ' OR EXISTS (SELECT 1 FROM vw_partship x WHERE x.partshipid = v.partshipid AND '
               || format(lines, 'x') || '))'
           END,
        'v.partshipid AS k_partshipid',
        retpartshiplist."select",
        concat_ws(', ', nullif(btrim(retpartshiplist.sortorder), ''), 'partshipid', 'lineno'),
        ARRAY[retpartshiplist.majorlocid, retpartshiplist.orderlocationid, retpartshiplist.partno,
              retpartshiplist.description, retpartshiplist.shippeddate::text, retpartshiplist.partshipid::text,
              retpartshiplist.shownotreceivedonly::text]);
END $$;

-- The receipts of a site, after the receipt number the list keeps hidden. A
-- receipt fills one row, or one row per line when the user chose or sorts by
-- a line column; the shipping site, part and description filters apply to
-- the lines (to the receipts that have such a line when lines are not shown).
CREATE FUNCTION retpartreceivelist(
    majorlocid         text    DEFAULT NULL,
    shippinglocationid text    DEFAULT NULL,
    partno             text    DEFAULT NULL,
    description        text    DEFAULT NULL,
    receivedate        date    DEFAULT NULL,
    partreceiveid      integer DEFAULT NULL,
    sortorder          text    DEFAULT NULL,
    "select"           text    DEFAULT NULL)
RETURNS refcursor
LANGUAGE plpgsql AS $$
DECLARE
    bylines boolean := partlist_by_line(retpartreceivelist."select", retpartreceivelist.sortorder,
        ARRAY['lineno', 'partshipid', 'shippinglocationid', 'shippinglocationdesc', 'partno', 'description',
              'receivedqty']);
    lines constant text :=
        'tr_matches(%1$s.shippinglocationid, $1[2]) AND tr_matches(%1$s.partno, $1[3])'
        ' AND tr_matches(%1$s.description, $1[4])';
BEGIN
    RETURN tr_open_list(
        'vw_partreceive',
        'vw_partreceive v',
        'v.majorlocid = $1[1]::citext'
        ' AND ($1[5] IS NULL OR v.receivedate::date = $1[5]::date)'
        ' AND ($1[6] IS NULL OR v.partreceiveid = $1[6]::integer)'
        || CASE WHEN bylines THEN
               ' AND ' || format(lines, 'v')
           ELSE
               ' AND v.lineno IS NOT DISTINCT FROM'
               ' (SELECT min(d.lineno) FROM partreceivedetail d WHERE d.partreceiveid = v.partreceiveid)'
               ' AND (($1[2] IS NULL AND $1[3] IS NULL AND $1[4] IS NULL)'
               ' OR EXISTS (SELECT 1 FROM vw_partreceive x WHERE x.partreceiveid = v.partreceiveid AND '
               || format(lines, 'x') || '))'
           END,
        'v.partreceiveid AS k_partreceiveid',
        retpartreceivelist."select",
        concat_ws(', ', nullif(btrim(retpartreceivelist.sortorder), ''), 'partreceiveid', 'lineno'),
        ARRAY[retpartreceivelist.majorlocid, retpartreceivelist.shippinglocationid, retpartreceivelist.partno,
              retpartreceivelist.description, retpartreceivelist.receivedate::text,
              retpartreceivelist.partreceiveid::text]);
END $$;

-- One part order: the fourteen columns of the order record, then the ordered-
-- by login. The ordered-by name is the login until the application users are
-- kept in the database.
CREATE FUNCTION retpartorder(
    partorderid integer DEFAULT NULL)
RETURNS TABLE (
    r_partorderid       integer,
    r_orderlocationid   text,
    r_orderdate         text,
    r_estimateddate     text,
    r_orderbyid         integer,
    r_overallstatus     text,
    r_lastupdatedate    text,
    r_lastupdateuser    text,
    r_overallstatusdesc text,
    r_orderbyname       text,
    r_shippriority      text,
    r_comments          text,
    r_majorlocid        text,
    r_ponumber          text)
LANGUAGE sql STABLE
AS $$
    SELECT o.partorderid, o.orderlocationid::text, to_char(o.orderdate, 'MM/DD/YYYY'),
           to_char(o.estimateddate, 'MM/DD/YYYY'), coalesce(o.orderbyid, 0), o.overallstatus::text,
           tr_token(o.lastupdatedate), o.lastupdateuser::text, s.description, o.orderbylogin::text,
           o.shippriority, o.comments, o.majorlocid::text, o.ponumber
      FROM partorder o
      JOIN partorderstatus s ON s.statuscode = o.overallstatus
     WHERE o.partorderid = retpartorder.partorderid
$$;

-- The lines of an order in their order: the ten columns of the order screen's
-- lines grid (the status as its description), then the status code and the
-- line number.
CREATE FUNCTION retpartorderdetail(
    partorderid integer DEFAULT NULL)
RETURNS TABLE (
    r_partorderid     integer,
    r_partno          text,
    r_description     text,
    r_workreqno       text,
    r_orderqty        integer,
    r_totshipqty      integer,
    r_backorderqty    integer,
    r_receiveqty      integer,
    r_lastreceivedate text,
    r_status          text,
    r_statuscode      text,
    r_lineno          integer)
LANGUAGE sql STABLE
AS $$
    SELECT d.partorderid, d.partno::text, p.description, d.workreqno::text, d.orderqty, d.totshipqty,
           d.backorderqty, d.receiveqty, to_char(d.lastreceivedate, 'MM/DD/YYYY'), s.description,
           d.status::text, d.lineno
      FROM partorderdetail d
      JOIN partorderstatus s ON s.statuscode = d.status
      LEFT JOIN parts p ON p.majorlocid = d.majorlocid AND p.partno = d.partno
     WHERE d.partorderid = retpartorderdetail.partorderid
     ORDER BY d.lineno
$$;

-- One shipment: the seven columns of the shipment record, then the shipper.
CREATE FUNCTION retpartship(
    partshipid integer DEFAULT NULL)
RETURNS TABLE (
    r_partshipid      integer,
    r_orderlocationid text,
    r_shippeddate     text,
    r_lastupdatedate  text,
    r_lastupdateuser  text,
    r_shipmethod      text,
    r_trackingno      text,
    r_majorlocid      text)
LANGUAGE sql STABLE
AS $$
    SELECT s.partshipid, s.orderlocationid::text, to_char(s.shippeddate, 'MM/DD/YYYY'),
           tr_token(s.lastupdatedate), s.lastupdateuser::text, s.shipmethod::text, s.trackingno,
           s.majorlocid::text
      FROM partship s
     WHERE s.partshipid = retpartship.partshipid
$$;

-- The lines of a shipment: part, description, the shipper's stock now, the
-- quantity shipped and the line's status, then the line number and the
-- quantity received so far.
CREATE FUNCTION sp_partship_partshipdetail(
    partshipid integer DEFAULT NULL)
RETURNS TABLE (
    r_partno      text,
    r_description text,
    r_qtyonhand   integer,
    r_shippedqty  integer,
    r_status      text,
    r_lineno      integer,
    r_receivedqty integer)
LANGUAGE sql STABLE
AS $$
    SELECT v.partno::text, v.description, coalesce(p.qtyonhand, 0), v.shippedqty, v.status, v.lineno,
           v.receivedqty
      FROM vw_partship v
      LEFT JOIN parts p ON p.majorlocid = v.majorlocid AND p.partno = v.partno
     WHERE v.partshipid = sp_partship_partshipdetail.partshipid
       AND v.lineno IS NOT NULL
     ORDER BY v.lineno
$$;

-- The lines of an order that the shipping site (majorlocid, the order's
-- supplier) still has to ship, as the lines of a new shipment: part,
-- description, the shipper's stock, the quantity still to ship and the line's
-- status, then the order line. An order placed on another site gives no
-- lines. The description is the shipper's own, or the orderer's for a part
-- the shipper does not keep.
CREATE FUNCTION retpartshiplistfromorder(
    majorlocid  text    DEFAULT NULL,
    partorderid integer DEFAULT NULL)
RETURNS TABLE (
    r_partno      text,
    r_description text,
    r_qtyonhand   integer,
    r_shipqty     integer,
    r_status      text,
    r_partorderid integer,
    r_lineno      integer)
LANGUAGE sql STABLE
AS $$
    SELECT d.partno::text, coalesce(sp.description, op.description), coalesce(sp.qtyonhand, 0),
           d.orderqty - d.totshipqty, s.description, d.partorderid, d.lineno
      FROM partorder o
      JOIN partorderdetail d ON d.partorderid = o.partorderid
      JOIN partorderstatus s ON s.statuscode = d.status
      LEFT JOIN parts sp ON sp.majorlocid = o.orderlocationid AND sp.partno = d.partno
      LEFT JOIN parts op ON op.majorlocid = d.majorlocid AND op.partno = d.partno
     WHERE o.partorderid = retpartshiplistfromorder.partorderid
       AND o.orderlocationid = retpartshiplistfromorder.majorlocid::citext
       AND d.status NOT IN ('CN', 'RC')
       AND d.orderqty > d.totshipqty
     ORDER BY d.lineno
$$;

-- The packing-slip lines sent to a receiving site (majorlocid) that it has
-- not taken in in full: of one slip, or of every slip when none is given,
-- narrowed to a part number when one is given. Columns: slip, shipping
-- site, part, description, quantity shipped and the quantity still to be
-- received (what the receipt screen proposes), then the slip's line number.
CREATE FUNCTION sp_getpackingsliplist(
    majorlocid text    DEFAULT NULL,
    partshipid integer DEFAULT NULL,
    partno     text    DEFAULT NULL)
RETURNS TABLE (
    r_partshipid  integer,
    r_shiplocationid text,
    r_partno      text,
    r_description text,
    r_shippedqty  integer,
    r_openqty     integer,
    r_lineno      integer)
LANGUAGE plpgsql STABLE
AS $$
BEGIN
    -- Planned for the values given, so that a slip number or a plain part
    -- number is looked up by its index rather than matched on every line.
    RETURN QUERY EXECUTE
        'SELECT d.partshipid, s.majorlocid::text, d.partno::text, p.description, d.shippedqty,'
        '       d.shippedqty - d.receivedqty, d.lineno'
        '  FROM partshipdetail d'
        '  JOIN partship s ON s.partshipid = d.partshipid'
        '  LEFT JOIN parts p ON p.majorlocid = d.majorlocid AND p.partno = d.partno'
        ' WHERE s.orderlocationid = $1::citext AND d.receivedqty < d.shippedqty'
        || CASE WHEN sp_getpackingsliplist.partshipid IS NULL THEN '' ELSE ' AND d.partshipid = $2' END
        || CASE WHEN sp_getpackingsliplist.partno IS NULL THEN ''
                WHEN sp_getpackingsliplist.partno ~ '[%_*]' THEN ' AND tr_matches(d.partno, $3)'
                ELSE ' AND d.partno = $3::citext' END
        || ' ORDER BY d.partshipid, d.lineno'
        USING sp_getpackingsliplist.majorlocid, sp_getpackingsliplist.partshipid, sp_getpackingsliplist.partno;
END $$;

-- The ship methods a shipment may go by.
CREATE FUNCTION sp_cbo_shipmethod()
RETURNS TABLE (
    r_shipmethod  text,
    r_description text)
LANGUAGE sql STABLE
AS $$
    SELECT m.shipmethod::text, m.description
      FROM shipmethod m
     ORDER BY m.shipmethod
$$;

-- One receipt: number, receiving site, date, change token and writer.
CREATE FUNCTION retpartreceive(
    partreceiveid integer DEFAULT NULL)
RETURNS TABLE (
    r_partreceiveid       integer,
    r_receivinglocationid text,
    r_receivedate         text,
    r_lastupdatedate      text,
    r_lastupdateuser      text)
LANGUAGE sql STABLE
AS $$
    SELECT r.partreceiveid, r.majorlocid::text, to_char(r.receivedate, 'MM/DD/YYYY'),
           tr_token(r.lastupdatedate), r.lastupdateuser::text
      FROM partreceive r
     WHERE r.partreceiveid = retpartreceive.partreceiveid
$$;

-- The packing-slip lines a receipt took in: slip, shipping site, part,
-- description, quantity shipped and quantity received by this receipt, then
-- the receipt's line number.
CREATE FUNCTION sp_partreceive_partshipdetail(
    partreceiveid integer DEFAULT NULL)
RETURNS TABLE (
    r_partshipid      integer,
    r_shiplocationid  text,
    r_partno          text,
    r_description     text,
    r_shippedqty      integer,
    r_receivedqty     integer,
    r_lineno          integer)
LANGUAGE sql STABLE
AS $$
    SELECT v.partshipid, v.shippinglocationid::text, v.partno::text, v.description, sd.shippedqty,
           v.receivedqty, v.lineno
      FROM vw_partreceive v
      JOIN partreceivedetail d ON d.partreceiveid = v.partreceiveid AND d.lineno = v.lineno
      JOIN partshipdetail sd ON sd.partshipid = d.partshipid AND sd.lineno = d.shiplineno
     WHERE v.partreceiveid = sp_partreceive_partshipdetail.partreceiveid
     ORDER BY v.lineno
$$;

-- The order lines a receipt was allocated to: order, part, description,
-- quantity ordered, quantity received in all, quantity received by this
-- receipt and the line's status, then the order line number.
CREATE FUNCTION sp_partreceive_partorderreceive(
    partreceiveid integer DEFAULT NULL)
RETURNS TABLE (
    r_partorderid integer,
    r_partno      text,
    r_description text,
    r_orderqty    integer,
    r_receiveqty  integer,
    r_thisqty     integer,
    r_status      text,
    r_lineno      integer)
LANGUAGE sql STABLE
AS $$
    SELECT d.partorderid, d.partno::text, p.description, d.orderqty, d.receiveqty, a.qty::integer,
           s.description, d.lineno
      FROM (SELECT x.partorderid, x.orderlineno, sum(x.qty) AS qty
              FROM partorderreceive x
             WHERE x.partreceiveid = sp_partreceive_partorderreceive.partreceiveid
             GROUP BY x.partorderid, x.orderlineno) a
      JOIN partorderdetail d ON d.partorderid = a.partorderid AND d.lineno = a.orderlineno
      JOIN partorderstatus s ON s.statuscode = d.status
      LEFT JOIN parts p ON p.majorlocid = d.majorlocid AND p.partno = d.partno
     ORDER BY d.partorderid, d.lineno
$$;

-- The stock of a part number at every site: site, quantity on hand and cost,
-- then the part number the row is for and its description. With alternates,
-- the part's alternate numbers at the asking site are looked up too, and so
-- are the parts anywhere that name the number as one of their alternates.
-- The number itself comes before its alternates, the asking site first.
CREATE FUNCTION retpartlookup(
    partno     text    DEFAULT NULL,
    showalt    integer DEFAULT NULL,
    majorlocid text    DEFAULT NULL)
RETURNS TABLE (
    r_majorlocid  text,
    r_qtyonhand   integer,
    r_cost        numeric,
    r_partno      text,
    r_description text)
LANGUAGE sql STABLE
AS $$
    WITH alternates AS (
        SELECT a.partno
          FROM parts h
         CROSS JOIN LATERAL (VALUES (h.altpartno1), (h.altpartno2)) AS a (partno)
         WHERE h.majorlocid = retpartlookup.majorlocid::citext
           AND h.partno = retpartlookup.partno::citext
           AND a.partno IS NOT NULL)
    SELECT q.majorlocid::text, q.qtyonhand, q.cost, q.partno::text, q.description
      FROM parts q
     WHERE q.partno = retpartlookup.partno::citext
        OR (retpartlookup.showalt = 1
            AND (q.partno IN (SELECT a.partno FROM alternates a)
                 OR q.altpartno1 = retpartlookup.partno::citext
                 OR q.altpartno2 = retpartlookup.partno::citext))
     ORDER BY q.partno <> retpartlookup.partno::citext,
              q.majorlocid <> coalesce(retpartlookup.majorlocid, '')::citext,
              q.majorlocid, q.partno
$$;
