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
