-- The stand-alone handheld sync program's side of the database: the store of
-- the handheld's completed work and parts used into the same staging as the
-- main program's (so that a record sent by both is stored once), the
-- server's version of a download table, and one download per handheld table
-- on the same helpers as the main program's.
--
-- Every value arrives as a quoted text (a blank one as NULL). The downloads
-- take the handheld's serial number (@deviceid) and the program's location
-- (@majorlocid): the rows of the serial's sites, of that location alone when
-- one is given; the tables every site shares go only to a handheld that
-- gets a site. The service-request program's downloads (the sites, the
-- equipment, the minor locations, the problems and the work groups) are the
-- same routines, and answer a handheld that is no technician's too; every
-- other download goes to a technician's handheld only.

-- The sites of a download: the serial's sites, narrowed to the location
-- when one is given. A serial that is no technician's gets none.
CREATE FUNCTION tr_hh_ee_sites(deviceid text, majorlocid text)
RETURNS citext[]
LANGUAGE sql STABLE AS $$
    SELECT coalesce(array_agg(s ORDER BY s), '{}')
      FROM unnest(tr_hh_serial_sites(tr_hh_ee_sites.deviceid)) s
     WHERE coalesce(btrim(tr_hh_ee_sites.majorlocid), '') = '' OR s = btrim(tr_hh_ee_sites.majorlocid)::citext
$$;

-- The sites of a download the service-request program makes as well: a
-- technician's handheld takes its sites as above; a handheld whose serial
-- is no technician's (a requester's) takes its own location, when that is
-- an active site.
CREATE FUNCTION tr_hh_ee_request_sites(deviceid text, majorlocid text)
RETURNS citext[]
LANGUAGE sql STABLE AS $$
    SELECT CASE WHEN tr_hh_serial_known(tr_hh_ee_request_sites.deviceid) THEN
               tr_hh_ee_sites(tr_hh_ee_request_sites.deviceid, tr_hh_ee_request_sites.majorlocid)
           ELSE
               (SELECT coalesce(array_agg(m.majorlocid::citext), '{}')
                  FROM majorloc m
                 WHERE m.active = 'Y'
                   AND m.majorlocid = nullif(btrim(tr_hh_ee_request_sites.majorlocid), '')::citext)
           END
$$;

-- A number the program sent as text; NULL for none or blanks.
CREATE FUNCTION tr_hh_ee_number(value text, name text)
RETURNS numeric
LANGUAGE plpgsql IMMUTABLE AS $$
BEGIN
    IF coalesce(btrim(value), '') = '' THEN
        RETURN NULL;
    ELSIF btrim(value) ~ '^[+-]?([0-9]+([.][0-9]*)?|[.][0-9]+)([eE][+-]?[0-9]+)?$' THEN
        RETURN btrim(value)::numeric;
    END IF;
    RAISE EXCEPTION 'The value of @% is "%"; it must be a number.', name, value USING ERRCODE = 'TR002';
END $$;

-- Stores one completed work record: the labour time in hours (kept in
-- minutes, as the main program sends it), the flags as numbers, the
-- signature file as base64 text.
CREATE PROCEDURE sp_eetrevent(
    id         text DEFAULT NULL,
    priority   text DEFAULT NULL,
    majorloc   text DEFAULT NULL,
    minorloc   text DEFAULT NULL,
    costcenter text DEFAULT NULL,
    equipment  text DEFAULT NULL,
    worktype   text DEFAULT NULL,
    failcode   text DEFAULT NULL,
    workreqno  text DEFAULT NULL,
    compdate   text DEFAULT NULL,
    comptime   text DEFAULT NULL,
    worktime   text DEFAULT NULL,
    employeeno text DEFAULT NULL,
    workgroup  text DEFAULT NULL,
    system     text DEFAULT NULL,
    subsystem  text DEFAULT NULL,
    problem    text DEFAULT NULL,
    solution   text DEFAULT NULL,
    partscost  text DEFAULT NULL,
    reqdate    text DEFAULT NULL,
    buildingid text DEFAULT NULL,
    floorid    text DEFAULT NULL,
    roomid     text DEFAULT NULL,
    otherloc   text DEFAULT NULL,
    completed  text DEFAULT NULL,
    defcc      text DEFAULT NULL,
    classcode  text DEFAULT NULL,
    signature  text DEFAULT NULL)
LANGUAGE plpgsql AS $$
DECLARE
    hours numeric := coalesce(tr_hh_ee_number(tr_hh_fits(sp_eetrevent.worktime, 12, 'WorkTime'), 'WorkTime'), 0);
    ink bytea;
BEGIN
    IF hours < 0 OR hours >= 10000000 / 60.0 THEN
        RAISE EXCEPTION 'The value of @WorkTime is %; it must lie from 0 to 166666 hours.', hours
            USING ERRCODE = 'TR002';
    END IF;
    IF coalesce(btrim(sp_eetrevent.signature), '') <> '' THEN
        BEGIN
            ink := decode(btrim(sp_eetrevent.signature), 'base64');
        EXCEPTION WHEN OTHERS THEN
            RAISE EXCEPTION 'The value of @Signature is no base64 text.' USING ERRCODE = 'TR002';
        END;
    END IF;
    PERFORM tr_hh_stage_event(tr_hh_event_row('EE', id, priority, majorloc, minorloc, costcenter, equipment,
        worktype, failcode, workreqno, compdate, comptime, trim_scale(round(hours * 60, 2))::text, employeeno, workgroup, system,
        subsystem, problem, solution, tr_hh_ee_number(partscost, 'PartsCost'), reqdate, buildingid, floorid, roomid,
        otherloc, completed, tr_hh_flag(defcc, 'DefCC') = 1, classcode, ink, NULL));
END $$;

-- Stores one part used.
CREATE PROCEDURE sp_eetruparts(
    id         text DEFAULT NULL,
    empno      text DEFAULT NULL,
    workreqno  text DEFAULT NULL,
    partnumber text DEFAULT NULL,
    quantity   text DEFAULT NULL)
LANGUAGE plpgsql AS $$
BEGIN
    PERFORM tr_hh_stage_part('EE', id, empno, workreqno, partnumber, quantity, NULL);
END $$;

-- The server's version of a download table, its name in any case.
CREATE FUNCTION sp_eetrversio(name text DEFAULT NULL)
RETURNS TABLE (r_version text)
LANGUAGE sql STABLE AS $$
    -- The service-request program asks for its cost centre list under the
    -- name of its own procedure, which keeps the cost centres' version.
    SELECT l.r_version FROM sp_getsynctablelist() l
     WHERE upper(l.r_tablename) = CASE upper(btrim(sp_eetrversio.name))
                                      WHEN 'TGETCOSTCENTERLIST' THEN 'TRCOSTCE'
                                      ELSE upper(btrim(sp_eetrversio.name)) END
$$;

-- ---- The downloads ----

CREATE FUNCTION sp_eetrbuildi(deviceid text DEFAULT NULL, majorlocid text DEFAULT NULL)
RETURNS TABLE (r_buildingid text, r_desc text)
LANGUAGE sql STABLE AS $$
    SELECT * FROM tr_hh_building(tr_hh_ee_sites(sp_eetrbuildi.deviceid, sp_eetrbuildi.majorlocid))
$$;

CREATE FUNCTION sp_eetrccprob(deviceid text DEFAULT NULL, majorlocid text DEFAULT NULL)
RETURNS TABLE (r_id text, r_classcode text, r_desc text)
LANGUAGE sql STABLE AS $$
    SELECT t.* FROM tr_hh_classcodeproblem() t WHERE cardinality(tr_hh_ee_sites(sp_eetrccprob.deviceid, sp_eetrccprob.majorlocid)) > 0
$$;

CREATE FUNCTION sp_eetrccscateg(deviceid text DEFAULT NULL, majorlocid text DEFAULT NULL)
RETURNS TABLE (r_ccsolcatid text, r_classcode text, r_desc text)
LANGUAGE sql STABLE AS $$
    SELECT t.* FROM tr_hh_classcodesolutioncategory() t WHERE cardinality(tr_hh_ee_sites(sp_eetrccscateg.deviceid, sp_eetrccscateg.majorlocid)) > 0
$$;

CREATE FUNCTION sp_eetrccsol(deviceid text DEFAULT NULL, majorlocid text DEFAULT NULL)
RETURNS TABLE (r_ccsolid text, r_classcode text, r_desc text, r_ccsolcatid text)
LANGUAGE sql STABLE AS $$
    SELECT t.* FROM tr_hh_classcodesolution() t WHERE cardinality(tr_hh_ee_sites(sp_eetrccsol.deviceid, sp_eetrccsol.majorlocid)) > 0
$$;

CREATE FUNCTION sp_eetrcostce(deviceid text DEFAULT NULL, majorlocid text DEFAULT NULL)
RETURNS TABLE (r_costcenter text, r_desc text)
LANGUAGE sql STABLE AS $$
    SELECT * FROM tr_hh_costcenter(tr_hh_ee_sites(sp_eetrcostce.deviceid, sp_eetrcostce.majorlocid))
$$;

CREATE FUNCTION sp_eetremploy(deviceid text DEFAULT NULL, majorlocid text DEFAULT NULL)
RETURNS TABLE (r_empno text, r_name text, r_majorloc text, r_password text, r_workgroup text)
LANGUAGE sql STABLE AS $$
    SELECT * FROM tr_hh_employee(tr_hh_ee_sites(sp_eetremploy.deviceid, sp_eetremploy.majorlocid))
$$;

CREATE FUNCTION sp_eetrequip(deviceid text DEFAULT NULL, majorlocid text DEFAULT NULL)
RETURNS TABLE (r_equipment text, r_majorloc text, r_classcode text, r_desc text)
LANGUAGE sql STABLE AS $$
    SELECT * FROM tr_hh_equipment(tr_hh_ee_request_sites(sp_eetrequip.deviceid, sp_eetrequip.majorlocid))
$$;

CREATE FUNCTION sp_eetrfailco(deviceid text DEFAULT NULL, majorlocid text DEFAULT NULL)
RETURNS TABLE (r_code text, r_desc text)
LANGUAGE sql STABLE AS $$
    SELECT t.* FROM tr_hh_failurecode() t WHERE cardinality(tr_hh_ee_sites(sp_eetrfailco.deviceid, sp_eetrfailco.majorlocid)) > 0
$$;

CREATE FUNCTION sp_eetrfloor(deviceid text DEFAULT NULL, majorlocid text DEFAULT NULL)
RETURNS TABLE (r_floorid text, r_buildingid text, r_description text)
LANGUAGE sql STABLE AS $$
    SELECT * FROM tr_hh_floor(tr_hh_ee_sites(sp_eetrfloor.deviceid, sp_eetrfloor.majorlocid))
$$;

CREATE FUNCTION sp_eetrmajor(deviceid text DEFAULT NULL, majorlocid text DEFAULT NULL)
RETURNS TABLE (r_majorloc text, r_desc text)
LANGUAGE sql STABLE AS $$
    -- A requester's handheld lists every active site, to ask for work at any.
    SELECT * FROM tr_hh_majorloc(CASE WHEN tr_hh_serial_known(sp_eetrmajor.deviceid)
                                      THEN tr_hh_ee_sites(sp_eetrmajor.deviceid, sp_eetrmajor.majorlocid)
                                      ELSE (SELECT coalesce(array_agg(m.majorlocid::citext), '{}')
                                              FROM majorloc m WHERE m.active = 'Y') END)
$$;

CREATE FUNCTION sp_eetrminorl(deviceid text DEFAULT NULL, majorlocid text DEFAULT NULL)
RETURNS TABLE (r_code text, r_desc text, r_majorloc text)
LANGUAGE sql STABLE AS $$
    SELECT * FROM tr_hh_minorloc(tr_hh_ee_request_sites(sp_eetrminorl.deviceid, sp_eetrminorl.majorlocid))
$$;

CREATE FUNCTION sp_eetrparts(deviceid text DEFAULT NULL, majorlocid text DEFAULT NULL)
RETURNS TABLE (r_partno text, r_desc text)
LANGUAGE sql STABLE AS $$
    SELECT * FROM tr_hh_parts(tr_hh_ee_sites(sp_eetrparts.deviceid, sp_eetrparts.majorlocid))
$$;

CREATE FUNCTION sp_eetrpriori(deviceid text DEFAULT NULL, majorlocid text DEFAULT NULL)
RETURNS TABLE (r_code text, r_desc text)
LANGUAGE sql STABLE AS $$
    SELECT t.* FROM tr_hh_priority() t WHERE cardinality(tr_hh_ee_sites(sp_eetrpriori.deviceid, sp_eetrpriori.majorlocid)) > 0
$$;

CREATE FUNCTION sp_eetrpcateg(deviceid text DEFAULT NULL, majorlocid text DEFAULT NULL)
RETURNS TABLE (r_problemid text, r_problem text)
LANGUAGE sql STABLE AS $$
    SELECT t.* FROM tr_hh_problemcategory() t WHERE cardinality(tr_hh_ee_request_sites(sp_eetrpcateg.deviceid, sp_eetrpcateg.majorlocid)) > 0
$$;

CREATE FUNCTION sp_eetrpdesc(deviceid text DEFAULT NULL, majorlocid text DEFAULT NULL)
RETURNS TABLE (r_problemid text, r_problem text)
LANGUAGE sql STABLE AS $$
    SELECT t.* FROM tr_hh_problem() t WHERE cardinality(tr_hh_ee_request_sites(sp_eetrpdesc.deviceid, sp_eetrpdesc.majorlocid)) > 0
$$;

CREATE FUNCTION sp_eetrroom(deviceid text DEFAULT NULL, majorlocid text DEFAULT NULL)
RETURNS TABLE (r_roomid text, r_floorid text, r_buildingid text, r_desc text)
LANGUAGE sql STABLE AS $$
    SELECT r.roomid, r.floorid, r.buildingid, r.description
      FROM tr_hh_room(tr_hh_ee_sites(sp_eetrroom.deviceid, sp_eetrroom.majorlocid)) r
$$;

CREATE FUNCTION sp_eetrsettin(deviceid text DEFAULT NULL, majorlocid text DEFAULT NULL)
RETURNS TABLE (r_desc text, r_type text, r_value text)
LANGUAGE sql STABLE AS $$
    SELECT t.* FROM tr_hh_setting() t WHERE cardinality(tr_hh_ee_sites(sp_eetrsettin.deviceid, sp_eetrsettin.majorlocid)) > 0
$$;

CREATE FUNCTION sp_eetrscateg(deviceid text DEFAULT NULL, majorlocid text DEFAULT NULL)
RETURNS TABLE (r_solutionid text, r_solution text)
LANGUAGE sql STABLE AS $$
    SELECT t.* FROM tr_hh_solutioncategory() t WHERE cardinality(tr_hh_ee_sites(sp_eetrscateg.deviceid, sp_eetrscateg.majorlocid)) > 0
$$;

CREATE FUNCTION sp_eetrsdesc(deviceid text DEFAULT NULL, majorlocid text DEFAULT NULL)
RETURNS TABLE (r_solutionid text, r_solution text)
LANGUAGE sql STABLE AS $$
    SELECT t.* FROM tr_hh_solution() t WHERE cardinality(tr_hh_ee_sites(sp_eetrsdesc.deviceid, sp_eetrsdesc.majorlocid)) > 0
$$;

CREATE FUNCTION sp_eetrsubsys(deviceid text DEFAULT NULL, majorlocid text DEFAULT NULL)
RETURNS TABLE (r_subsystem text, r_desc text)
LANGUAGE sql STABLE AS $$
    SELECT t.* FROM tr_hh_workclass() t WHERE cardinality(tr_hh_ee_sites(sp_eetrsubsys.deviceid, sp_eetrsubsys.majorlocid)) > 0
$$;

CREATE FUNCTION sp_eetrsystem(deviceid text DEFAULT NULL, majorlocid text DEFAULT NULL)
RETURNS TABLE (r_system text, r_desc text)
LANGUAGE sql STABLE AS $$
    SELECT t.* FROM tr_hh_utilitycode() t WHERE cardinality(tr_hh_ee_sites(sp_eetrsystem.deviceid, sp_eetrsystem.majorlocid)) > 0
$$;

CREATE FUNCTION sp_eetrworkgr(deviceid text DEFAULT NULL, majorlocid text DEFAULT NULL)
RETURNS TABLE (r_workgroup text, r_desc text)
LANGUAGE sql STABLE AS $$
    SELECT t.* FROM tr_hh_workgroup() t WHERE cardinality(tr_hh_ee_request_sites(sp_eetrworkgr.deviceid, sp_eetrworkgr.majorlocid)) > 0
$$;

CREATE FUNCTION sp_eetrworkre(deviceid text DEFAULT NULL, majorlocid text DEFAULT NULL, days text DEFAULT NULL)
RETURNS TABLE (r_workreqno text, r_majorloc text, r_workgroup text, r_reqdate text, r_minorloc text,
               r_equipment text, r_costcenter text, r_problem text, r_buildingid text, r_floorid text, r_roomid text,
               r_system text, r_subsystem text, r_hasentry text, r_worktype text, r_priority text, r_location text,
               r_classcode text, r_reqname text, r_reqphone text, r_costctrnam text)
LANGUAGE sql STABLE AS $$
    SELECT * FROM tr_hh_workrequest(sp_eetrworkre.deviceid, tr_hh_ee_sites(sp_eetrworkre.deviceid, sp_eetrworkre.majorlocid),
                                    least(tr_hh_ee_number(sp_eetrworkre.days, 'days'), 32767)::integer)
$$;

CREATE FUNCTION sp_eetrworkty(deviceid text DEFAULT NULL, majorlocid text DEFAULT NULL)
RETURNS TABLE (r_worktype text, r_desc text, r_utilcodeid text, r_workclass text, r_failcode text, r_priority text, r_worequired text, r_allowparts text, r_showsig text)
LANGUAGE sql STABLE AS $$
    SELECT t.* FROM tr_hh_worktype() t WHERE cardinality(tr_hh_ee_sites(sp_eetrworkty.deviceid, sp_eetrworkty.majorlocid)) > 0
$$;
