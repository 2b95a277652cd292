-- The service-request sync program's routines: the receipt of a request
-- about to be made a work request, and the cost centres of its handheld.

-- Takes the receipt of a request inside the caller's transaction: 1 when the
-- request is new (the caller makes its work request and commits both), 0
-- when the same request was made a work request before. The same id of the
-- same handheld with other values is refused, and so is a request without
-- an id, which could not be known again.
CREATE FUNCTION sp_qrtclaimreceipt(deviceid text DEFAULT NULL, id text DEFAULT NULL, digest text DEFAULT NULL)
RETURNS TABLE (r_new integer)
LANGUAGE plpgsql AS $$
DECLARE
    device citext := coalesce(btrim(sp_qrtclaimreceipt.deviceid), '');
    key citext := coalesce(btrim(sp_qrtclaimreceipt.id), '');
    stored qrtreceipt%ROWTYPE;
BEGIN
    IF key = '' THEN
        RAISE EXCEPTION 'The service request has no id; a request without one is not made a work request.'
            USING ERRCODE = 'TR002';
    END IF;
    IF coalesce(sp_qrtclaimreceipt.digest, '') = '' THEN
        RAISE EXCEPTION 'The service request % has no digest of its values.', key USING ERRCODE = 'TR002';
    END IF;
    INSERT INTO qrtreceipt AS r (deviceid, id, digest)
    VALUES (device, key, sp_qrtclaimreceipt.digest)
    ON CONFLICT DO NOTHING;
    IF FOUND THEN
        RETURN QUERY SELECT 1;
        RETURN;
    END IF;
    SELECT * INTO stored FROM qrtreceipt r WHERE r.deviceid = device AND r.id = key;
    IF stored.digest = sp_qrtclaimreceipt.digest THEN
        RETURN QUERY SELECT 0;
        RETURN;
    END IF;
    RAISE EXCEPTION 'Service request % of handheld "%" clashes with the one made a work request under that id on %: '
                    'its values differ, so it is not made one.',
        key, device, to_char(stored.receivedat, 'MM/DD/YYYY HH24:MI:SS') USING ERRCODE = 'TR006';
END $$;

-- The cost centres of the handheld's location, with the location as the
-- third column (the handheld's table holds it).
CREATE FUNCTION sp_qrtgetcostcenterlist(deviceid text DEFAULT NULL, majorlocid text DEFAULT NULL)
RETURNS TABLE (r_costcenter text, r_desc text, r_majorloc text)
LANGUAGE sql STABLE AS $$
    SELECT c.costcenterid, c.description, m.majorlocid::text
      FROM majorloc m
     CROSS JOIN LATERAL tr_hh_costcenter(ARRAY[m.majorlocid]) c
     WHERE m.majorlocid = nullif(btrim(sp_qrtgetcostcenterlist.majorlocid), '')::citext
$$;

-- The stand-alone sync program's version lookup and the six other lookups
-- the request handheld downloads come with that program's routines. Where
-- they are not there, the request handheld's own forms are made here, on the
-- same helpers: a location's rows for the tables kept per site, the shared
-- tables whole, a technician's serial number its sites of the locations and
-- any other device every active location. Each keeps the routine of that
-- name that is there already.
DO $outer$
BEGIN
    IF to_regproc('public.sp_eetrversio') IS NULL THEN
        -- The version of a download table under its version name (the
        -- procedure's name without its first five characters).
        EXECUTE $f$
        CREATE FUNCTION sp_eetrversio(tablename text DEFAULT NULL)
        RETURNS TABLE (r_version text)
        LANGUAGE sql STABLE AS $$
            SELECT v.version
              FROM synctableversion v
             WHERE v.tablename = CASE lower(btrim(sp_eetrversio.tablename))
                                     WHEN 'tgetcostcenterlist' THEN 'TRCOSTCE'
                                     WHEN 'trmajor' THEN 'TRMAJOR'
                                     WHEN 'trequip' THEN 'TREQUIP'
                                     WHEN 'trminorl' THEN 'TRMINORL'
                                     WHEN 'trpcateg' THEN 'TRPCATEG'
                                     WHEN 'trpdesc' THEN 'TRPDESC'
                                     WHEN 'trworkgr' THEN 'TRWORKGR'
                                     ELSE btrim(sp_eetrversio.tablename) END::citext
        $$ $f$;
    END IF;
    IF to_regproc('public.sp_eetrmajor') IS NULL THEN
        EXECUTE $f$
        CREATE FUNCTION sp_eetrmajor(deviceid text DEFAULT NULL, majorlocid text DEFAULT NULL)
        RETURNS TABLE (r_majorloc text, r_desc text)
        LANGUAGE sql STABLE AS $$
            SELECT * FROM tr_hh_majorloc(CASE WHEN tr_hh_serial_known(sp_eetrmajor.deviceid)
                                              THEN tr_hh_serial_sites(sp_eetrmajor.deviceid)
                                              ELSE (SELECT coalesce(array_agg(m.majorlocid), '{}')
                                                      FROM majorloc m WHERE m.active = 'Y') END)
        $$ $f$;
    END IF;
    IF to_regproc('public.sp_eetrequip') IS NULL THEN
        EXECUTE $f$
        CREATE FUNCTION sp_eetrequip(deviceid text DEFAULT NULL, majorlocid text DEFAULT NULL)
        RETURNS TABLE (r_equipment text, r_majorloc text, r_classcode text, r_desc text)
        LANGUAGE sql STABLE AS $$
            SELECT * FROM tr_hh_equipment(ARRAY[nullif(btrim(sp_eetrequip.majorlocid), '')::citext])
        $$ $f$;
    END IF;
    IF to_regproc('public.sp_eetrminorl') IS NULL THEN
        EXECUTE $f$
        CREATE FUNCTION sp_eetrminorl(deviceid text DEFAULT NULL, majorlocid text DEFAULT NULL)
        RETURNS TABLE (r_code text, r_desc text, r_majorloc text)
        LANGUAGE sql STABLE AS $$
            SELECT * FROM tr_hh_minorloc(ARRAY[nullif(btrim(sp_eetrminorl.majorlocid), '')::citext])
        $$ $f$;
    END IF;
    IF to_regproc('public.sp_eetrpcateg') IS NULL THEN
        EXECUTE $f$
        CREATE FUNCTION sp_eetrpcateg(deviceid text DEFAULT NULL, majorlocid text DEFAULT NULL)
        RETURNS TABLE (r_id text, r_desc text)
        LANGUAGE sql STABLE AS $$
            SELECT * FROM tr_hh_problemcategory()
        $$ $f$;
    END IF;
    IF to_regproc('public.sp_eetrpdesc') IS NULL THEN
        EXECUTE $f$
        CREATE FUNCTION sp_eetrpdesc(deviceid text DEFAULT NULL, majorlocid text DEFAULT NULL)
        RETURNS TABLE (r_id text, r_desc text)
        LANGUAGE sql STABLE AS $$
            SELECT * FROM tr_hh_problem()
        $$ $f$;
    END IF;
    IF to_regproc('public.sp_eetrworkgr') IS NULL THEN
        EXECUTE $f$
        CREATE FUNCTION sp_eetrworkgr(deviceid text DEFAULT NULL, majorlocid text DEFAULT NULL)
        RETURNS TABLE (r_workgroup text, r_desc text)
        LANGUAGE sql STABLE AS $$
            SELECT * FROM tr_hh_workgroup()
        $$ $f$;
    END IF;
END $outer$;
