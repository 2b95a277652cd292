-- The reference tables and work requests that a technician's handheld
-- downloads, one helper per handheld table and one sp_PDASync routine per
-- download of the main program's sync window. The helpers take the sites
-- whose rows go (or nothing, for the tables every site shares), so that the
-- other sync programs' downloads give the same rows for their own choice of
-- sites.
--
-- A handheld is known by its serial number: its sites are those of the
-- employees it is given to (employee.palmpilotsn, compared as it is, without
-- regard to case), at one site or at several. A serial that no employee has,
-- an empty or blank one and none at all select no site, and then every
-- download that takes the serial gives no rows, also of the tables every site
-- shares.
--
-- The columns come in the order of the handheld table's fields (the callers
-- read them by position), as texts; yes/no values as 1 or 0. Only active
-- codes go. Descriptions and other free texts are cut to what the handheld's
-- field holds, so that one long text cannot keep a whole table from a
-- handheld; codes go whole.

-- The sites of a serial number, in order; none for an unknown or empty one.
CREATE FUNCTION tr_hh_serial_sites(palmpilotsn text)
RETURNS citext[]
LANGUAGE sql STABLE AS $$
    SELECT coalesce(array_agg(DISTINCT e.majorlocid ORDER BY e.majorlocid), '{}')
      FROM employee e
     WHERE btrim(tr_hh_serial_sites.palmpilotsn) <> ''
       AND e.palmpilotsn = tr_hh_serial_sites.palmpilotsn::citext
$$;

-- Whether a serial number selects any site: the shared tables go only to a
-- handheld that has one.
CREATE FUNCTION tr_hh_serial_known(palmpilotsn text)
RETURNS boolean
LANGUAGE sql STABLE AS $$
    SELECT cardinality(tr_hh_serial_sites(tr_hh_serial_known.palmpilotsn)) > 0
$$;

-- ---- The helpers, one per handheld table ----

CREATE FUNCTION tr_hh_building(sites citext[])
RETURNS TABLE (buildingid text, description text)
LANGUAGE sql STABLE AS $$
    SELECT b.buildingid::text, left(b.description, 255)
      FROM building b
     WHERE b.majorlocid = ANY (sites) AND b.active = 'Y'
     ORDER BY b.majorlocid, b.buildingid
$$;

-- The problems, solution categories and solutions of the class codes that go
-- to the handhelds.
CREATE FUNCTION tr_hh_classcodeproblem()
RETURNS TABLE (problemid text, classcodeid text, description text)
LANGUAGE sql STABLE AS $$
    SELECT p.classcodeproblemid::text, p.classcodeid::text, p.description::text
      FROM classcodeproblem p
      JOIN classcode c ON c.classcodeid = p.classcodeid
     WHERE c.synctopalm = 1 AND c.active = 'Y'
     ORDER BY p.classcodeid, p.classcodeproblemid
$$;

CREATE FUNCTION tr_hh_classcodesolutioncategory()
RETURNS TABLE (categoryid text, classcodeid text, description text)
LANGUAGE sql STABLE AS $$
    SELECT s.solutioncategoryid::text, s.classcodeid::text, s.description::text
      FROM classcodesolutioncategory s
      JOIN classcode c ON c.classcodeid = s.classcodeid
     WHERE c.synctopalm = 1 AND c.active = 'Y'
     ORDER BY s.classcodeid, s.solutioncategoryid
$$;

CREATE FUNCTION tr_hh_classcodesolution()
RETURNS TABLE (solutionid text, classcodeid text, description text, categoryid text)
LANGUAGE sql STABLE AS $$
    SELECT s.classcodesolutionid::text, s.classcodeid::text, s.description::text, s.solutioncategoryid::text
      FROM classcodesolution s
      JOIN classcode c ON c.classcodeid = s.classcodeid
     WHERE c.synctopalm = 1 AND c.active = 'Y'
     ORDER BY s.classcodeid, s.classcodesolutionid
$$;

CREATE FUNCTION tr_hh_costcenter(sites citext[])
RETURNS TABLE (costcenterid text, description text)
LANGUAGE sql STABLE AS $$
    SELECT c.costcenterid::text, left(c.description, 255)
      FROM costcenter c
     WHERE c.majorlocid = ANY (sites) AND c.active = 'Y'
     ORDER BY c.majorlocid, c.costcenterid
$$;

-- The handheld checks its login against PASSWORD: it carries the stored
-- one-way hash of the employee's handheld password, never the password.
CREATE FUNCTION tr_hh_employee(sites citext[])
RETURNS TABLE (employeeid text, name text, majorlocid text, passwordhash text, workgroupid text)
LANGUAGE sql STABLE AS $$
    SELECT e.employeeid::text,
           left(concat_ws(', ', nullif(btrim(e.lastname), ''), nullif(btrim(e.firstname), '')), 60),
           e.majorlocid::text, e.passwordhash, e.workgroupid::text
      FROM employee e
     WHERE e.majorlocid = ANY (sites) AND e.active = 'Y'
     ORDER BY e.majorlocid, e.employeeid
$$;

CREATE FUNCTION tr_hh_equipment(sites citext[])
RETURNS TABLE (equipmentid text, majorlocid text, classcodeid text, description text)
LANGUAGE sql STABLE AS $$
    SELECT q.equipmentid::text, q.majorlocid::text, q.classcodeid::text, left(q.description, 255)
      FROM equipment q
     WHERE q.majorlocid = ANY (sites) AND q.status = 'A'
     ORDER BY q.majorlocid, q.equipmentid
$$;

CREATE FUNCTION tr_hh_failurecode()
RETURNS TABLE (failurecodeid text, description text)
LANGUAGE sql STABLE AS $$
    SELECT f.failurecodeid::text, left(f.description, 255)
      FROM failurecode f
     WHERE f.active = 'Y'
     ORDER BY f.failurecodeid
$$;

CREATE FUNCTION tr_hh_floor(sites citext[])
RETURNS TABLE (floorid text, buildingid text, description text)
LANGUAGE sql STABLE AS $$
    SELECT f.floorid::text, f.buildingid::text, left(f.description, 255)
      FROM floor f
     WHERE f.majorlocid = ANY (sites) AND f.active = 'Y'
     ORDER BY f.majorlocid, f.buildingid, f.floorid
$$;

-- The sites themselves, active or not: the handheld's own.
CREATE FUNCTION tr_hh_majorloc(sites citext[])
RETURNS TABLE (majorlocid text, description text)
LANGUAGE sql STABLE AS $$
    SELECT m.majorlocid::text, left(m.description, 255)
      FROM majorloc m
     WHERE m.majorlocid = ANY (sites)
     ORDER BY m.majorlocid
$$;

CREATE FUNCTION tr_hh_minorloc(sites citext[])
RETURNS TABLE (minorlocid text, description text, majorlocid text)
LANGUAGE sql STABLE AS $$
    SELECT n.minorlocid::text, left(n.description, 255), n.majorlocid::text
      FROM minorloc n
     WHERE n.majorlocid = ANY (sites) AND n.active = 'Y'
     ORDER BY n.majorlocid, n.minorlocid
$$;

CREATE FUNCTION tr_hh_parts(sites citext[])
RETURNS TABLE (partno text, description text)
LANGUAGE sql STABLE AS $$
    SELECT p.partno::text, left(p.description, 255)
      FROM parts p
     WHERE p.majorlocid = ANY (sites) AND p.active = 'Y'
     ORDER BY p.majorlocid, p.partno
$$;

CREATE FUNCTION tr_hh_priority()
RETURNS TABLE (priorityid text, description text)
LANGUAGE sql STABLE AS $$
    SELECT p.priorityid::text, left(p.description, 255)
      FROM priority p
     WHERE p.active = 'Y'
     ORDER BY p.priorityid
$$;

CREATE FUNCTION tr_hh_problemcategory()
RETURNS TABLE (categoryid text, description text)
LANGUAGE sql STABLE AS $$
    SELECT c.problemcategoryid::text, left(c.description, 255)
      FROM problemcategory c
     ORDER BY c.problemcategoryid
$$;

CREATE FUNCTION tr_hh_problem()
RETURNS TABLE (problemid text, description text)
LANGUAGE sql STABLE AS $$
    SELECT p.problemid::text, left(p.description, 255)
      FROM problem p
     ORDER BY p.problemid
$$;

CREATE FUNCTION tr_hh_room(sites citext[])
RETURNS TABLE (buildingid text, floorid text, roomid text, description text)
LANGUAGE sql STABLE AS $$
    SELECT r.buildingid::text, r.floorid::text, r.roomid::text, left(r.description, 255)
      FROM room r
     WHERE r.majorlocid = ANY (sites) AND r.active = 'Y'
     ORDER BY r.majorlocid, r.buildingid, r.floorid, r.roomid
$$;

-- The settings the handheld application reads: its own, the options that
-- hide fields, and the defaults of recorded work. The others (the security
-- administrator's login, report names, the update file) stay on the desktop.
CREATE FUNCTION tr_hh_setting()
RETURNS TABLE (settingdesc text, settingtype text, settingvalue text)
LANGUAGE sql STABLE AS $$
    SELECT left(s.settingdesc::text, 50), left(s.settingtype::text, 50), left(s.settingvalue, 255)
      FROM setting s
     WHERE s.settingtype IN ('HotSync', 'Option', 'PROCESS WORK ORDER FORM')
     ORDER BY s.settingtype, s.settingdesc
$$;

CREATE FUNCTION tr_hh_solutioncategory()
RETURNS TABLE (categoryid text, description text)
LANGUAGE sql STABLE AS $$
    SELECT c.solutioncategoryid::text, left(c.description, 255)
      FROM solutioncategory c
     ORDER BY c.solutioncategoryid
$$;

CREATE FUNCTION tr_hh_solution()
RETURNS TABLE (solutionid text, description text)
LANGUAGE sql STABLE AS $$
    SELECT s.solutionid::text, left(s.description, 255)
      FROM solution s
     ORDER BY s.solutionid
$$;

-- The handheld's "subsystems" are the work classes, its "systems" the
-- utility codes.
CREATE FUNCTION tr_hh_workclass()
RETURNS TABLE (workclassid text, description text)
LANGUAGE sql STABLE AS $$
    SELECT w.workclassid::text, left(w.description, 255)
      FROM workclass w
     WHERE w.active = 'Y'
     ORDER BY w.workclassid
$$;

CREATE FUNCTION tr_hh_utilitycode()
RETURNS TABLE (utilitycodeid text, description text)
LANGUAGE sql STABLE AS $$
    SELECT u.utilitycodeid::text, left(u.description, 255)
      FROM utilitycode u
     WHERE u.active = 'Y'
     ORDER BY u.utilitycodeid
$$;

CREATE FUNCTION tr_hh_workgroup()
RETURNS TABLE (workgroupid text, description text)
LANGUAGE sql STABLE AS $$
    SELECT g.workgroupid::text, left(g.description, 255)
      FROM workgroup g
     WHERE g.active = 'Y'
     ORDER BY g.workgroupid
$$;

-- The open work orders (open, made for a class code, re-opened) of the
-- serial's employee at each of the sites, and of his work group there: all of
-- them but the PM work orders, which go when they fall due within the days
-- asked for (today and earlier for 0 or none). hasentry is 1 while work
-- activity recorded on the work order waits for its commit.
CREATE FUNCTION tr_hh_workrequest(palmpilotsn text, sites citext[], days integer)
RETURNS TABLE (workreqno text, majorlocid text, workgroupid text, reqdate text, minorlocid text, equipmentid text,
               costcenterid text, description text, buildingid text, floorid text, roomid text, systemid text,
               subsystemid text, hasentry text, worktype text, priority text, location text, classcodeid text,
               requestorname text, reqphone text, costcentername text)
LANGUAGE sql STABLE AS $$
    SELECT w.workreqno::text, w.majorlocid::text, w.workgroupid::text, to_char(w.reqdatetime, 'MM/DD/YYYY'),
           w.minorlocid::text, w.equipmentid::text, w.costcenterid::text, left(w.description, 255),
           w.buildingid::text, w.floorid::text, w.roomid::text, w.systemid::text, w.subsystemid::text,
           CASE WHEN EXISTS (SELECT 1 FROM event v WHERE v.majorlocid = w.majorlocid AND v.workreqno = w.workreqno)
                THEN '1' ELSE '0' END,
           w.worktype::text, w.priority::text, left(w.location, 50), q.classcodeid::text,
           left(w.requestorname, 50), left(w.reqphone, 20), left(c.description, 50)
      FROM employee e
      JOIN workrequest w ON w.majorlocid = e.majorlocid
      LEFT JOIN equipment q ON q.majorlocid = w.majorlocid AND q.equipmentid = w.equipmentid
      LEFT JOIN costcenter c ON c.majorlocid = w.majorlocid AND c.costcenterid = w.costcenterid
     WHERE btrim(tr_hh_workrequest.palmpilotsn) <> ''
       AND e.palmpilotsn = tr_hh_workrequest.palmpilotsn::citext
       AND e.majorlocid = ANY (sites)
       AND w.status IN ('O', 'N', 'R')
       AND (w.assignto = e.employeeid OR w.workgroupid = e.workgroupid)
       AND (w.pm = 0 OR w.pmduedate IS NULL
            OR w.pmduedate <= current_date + greatest(coalesce(tr_hh_workrequest.days, 0), 0))
     ORDER BY w.majorlocid, w.reqdatetime, length(w.workreqno), w.workreqno
$$;

CREATE FUNCTION tr_hh_worktype()
RETURNS TABLE (worktypeid text, description text, utilitycodeid text, workclassid text, failurecodeid text,
               priorityid text, worequired text, allowparts text, showsignature text)
LANGUAGE sql STABLE AS $$
    SELECT t.worktypeid::text, left(t.description, 255), t.utilitycodeid::text, t.workclassid::text,
           t.failurecodeid::text, t.priorityid::text, t.worequired::text, t.allowparts::text, t.showsignature::text
      FROM worktype t
     WHERE t.active = 'Y'
     ORDER BY t.worktypeid
$$;

-- ---- The downloads of the main program's sync window ----

CREATE FUNCTION sp_pdasyncbuilding(palmpilotsn text DEFAULT NULL)
RETURNS TABLE (r_buildingid text, r_desc text)
LANGUAGE sql STABLE AS $$
    SELECT * FROM tr_hh_building(tr_hh_serial_sites(sp_pdasyncbuilding.palmpilotsn))
$$;

CREATE FUNCTION sp_pdasyncclasscodeproblem()
RETURNS TABLE (r_id text, r_classcode text, r_desc text)
LANGUAGE sql STABLE AS $$
    SELECT * FROM tr_hh_classcodeproblem()
$$;

CREATE FUNCTION sp_pdasyncclasscodesolutioncategory()
RETURNS TABLE (r_ccsolcatid text, r_classcode text, r_desc text)
LANGUAGE sql STABLE AS $$
    SELECT * FROM tr_hh_classcodesolutioncategory()
$$;

CREATE FUNCTION sp_pdasyncclasscodesolution()
RETURNS TABLE (r_ccsolid text, r_classcode text, r_desc text, r_ccsolcatid text)
LANGUAGE sql STABLE AS $$
    SELECT * FROM tr_hh_classcodesolution()
$$;

CREATE FUNCTION sp_pdasynccostcenter(palmpilotsn text DEFAULT NULL)
RETURNS TABLE (r_costcenter text, r_desc text)
LANGUAGE sql STABLE AS $$
    SELECT * FROM tr_hh_costcenter(tr_hh_serial_sites(sp_pdasynccostcenter.palmpilotsn))
$$;

CREATE FUNCTION sp_pdasyncemployee(palmpilotsn text DEFAULT NULL)
RETURNS TABLE (r_empno text, r_name text, r_majorloc text, r_password text, r_workgroup text)
LANGUAGE sql STABLE AS $$
    SELECT * FROM tr_hh_employee(tr_hh_serial_sites(sp_pdasyncemployee.palmpilotsn))
$$;

CREATE FUNCTION sp_pdasyncequipment(palmpilotsn text DEFAULT NULL)
RETURNS TABLE (r_equipment text, r_majorloc text, r_classcode text, r_desc text)
LANGUAGE sql STABLE AS $$
    SELECT * FROM tr_hh_equipment(tr_hh_serial_sites(sp_pdasyncequipment.palmpilotsn))
$$;

CREATE FUNCTION sp_pdasyncfailurecode()
RETURNS TABLE (r_code text, r_desc text)
LANGUAGE sql STABLE AS $$
    SELECT * FROM tr_hh_failurecode()
$$;

CREATE FUNCTION sp_pdasyncfloor(palmpilotsn text DEFAULT NULL)
RETURNS TABLE (r_floorid text, r_buildingid text, r_desc text)
LANGUAGE sql STABLE AS $$
    SELECT * FROM tr_hh_floor(tr_hh_serial_sites(sp_pdasyncfloor.palmpilotsn))
$$;

CREATE FUNCTION sp_pdasyncmajorlocation(palmpilotsn text DEFAULT NULL)
RETURNS TABLE (r_majorloc text, r_desc text)
LANGUAGE sql STABLE AS $$
    SELECT * FROM tr_hh_majorloc(tr_hh_serial_sites(sp_pdasyncmajorlocation.palmpilotsn))
$$;

CREATE FUNCTION sp_pdasyncminorlocation(palmpilotsn text DEFAULT NULL)
RETURNS TABLE (r_code text, r_desc text, r_majorloc text)
LANGUAGE sql STABLE AS $$
    SELECT * FROM tr_hh_minorloc(tr_hh_serial_sites(sp_pdasyncminorlocation.palmpilotsn))
$$;

CREATE FUNCTION sp_pdasyncpart(palmpilotsn text DEFAULT NULL)
RETURNS TABLE (r_partno text, r_desc text)
LANGUAGE sql STABLE AS $$
    SELECT * FROM tr_hh_parts(tr_hh_serial_sites(sp_pdasyncpart.palmpilotsn))
$$;

CREATE FUNCTION sp_pdasyncpriority(palmpilotsn text DEFAULT NULL)
RETURNS TABLE (r_code text, r_desc text)
LANGUAGE sql STABLE AS $$
    SELECT p.* FROM tr_hh_priority() p WHERE tr_hh_serial_known(sp_pdasyncpriority.palmpilotsn)
$$;

CREATE FUNCTION sp_pdasyncproblemcategory(palmpilotsn text DEFAULT NULL)
RETURNS TABLE (r_problemid text, r_problem text)
LANGUAGE sql STABLE AS $$
    SELECT c.* FROM tr_hh_problemcategory() c WHERE tr_hh_serial_known(sp_pdasyncproblemcategory.palmpilotsn)
$$;

CREATE FUNCTION sp_pdasyncproblemdescription(palmpilotsn text DEFAULT NULL)
RETURNS TABLE (r_problemid text, r_problem text)
LANGUAGE sql STABLE AS $$
    SELECT p.* FROM tr_hh_problem() p WHERE tr_hh_serial_known(sp_pdasyncproblemdescription.palmpilotsn)
$$;

CREATE FUNCTION sp_pdasyncroom(palmpilotsn text DEFAULT NULL)
RETURNS TABLE (r_buildingid text, r_floorid text, r_roomid text, r_desc text)
LANGUAGE sql STABLE AS $$
    SELECT * FROM tr_hh_room(tr_hh_serial_sites(sp_pdasyncroom.palmpilotsn))
$$;

CREATE FUNCTION sp_pdasyncsetting(palmpilotsn text DEFAULT NULL)
RETURNS TABLE (r_desc text, r_type text, r_value text)
LANGUAGE sql STABLE AS $$
    SELECT s.* FROM tr_hh_setting() s WHERE tr_hh_serial_known(sp_pdasyncsetting.palmpilotsn)
$$;

CREATE FUNCTION sp_pdasyncsolutioncategory(palmpilotsn text DEFAULT NULL)
RETURNS TABLE (r_solutionid text, r_solution text)
LANGUAGE sql STABLE AS $$
    SELECT c.* FROM tr_hh_solutioncategory() c WHERE tr_hh_serial_known(sp_pdasyncsolutioncategory.palmpilotsn)
$$;

CREATE FUNCTION sp_pdasyncsolutiondescription(palmpilotsn text DEFAULT NULL)
RETURNS TABLE (r_solutionid text, r_solution text)
LANGUAGE sql STABLE AS $$
    SELECT s.* FROM tr_hh_solution() s WHERE tr_hh_serial_known(sp_pdasyncsolutiondescription.palmpilotsn)
$$;

CREATE FUNCTION sp_pdasyncsubsystem(palmpilotsn text DEFAULT NULL)
RETURNS TABLE (r_subsystem text, r_desc text)
LANGUAGE sql STABLE AS $$
    SELECT w.* FROM tr_hh_workclass() w WHERE tr_hh_serial_known(sp_pdasyncsubsystem.palmpilotsn)
$$;

CREATE FUNCTION sp_pdasyncsystem(palmpilotsn text DEFAULT NULL)
RETURNS TABLE (r_system text, r_desc text)
LANGUAGE sql STABLE AS $$
    SELECT u.* FROM tr_hh_utilitycode() u WHERE tr_hh_serial_known(sp_pdasyncsystem.palmpilotsn)
$$;

CREATE FUNCTION sp_pdasyncworkgroup(palmpilotsn text DEFAULT NULL)
RETURNS TABLE (r_workgroup text, r_desc text)
LANGUAGE sql STABLE AS $$
    SELECT g.* FROM tr_hh_workgroup() g WHERE tr_hh_serial_known(sp_pdasyncworkgroup.palmpilotsn)
$$;

CREATE FUNCTION sp_pdasyncworkrequest(palmpilotsn text DEFAULT NULL, days integer DEFAULT NULL)
RETURNS TABLE (r_workreqno text, r_majorloc text, r_workgroup text, r_reqdate text, r_minorloc text,
               r_equipment text, r_costcenter text, r_problem text, r_buildingid text, r_floorid text, r_roomid text,
               r_system text, r_subsystem text, r_hasentry text, r_worktype text, r_priority text, r_location text,
               r_classcode text, r_reqname text, r_reqphone text, r_costctrnam text)
LANGUAGE sql STABLE AS $$
    SELECT * FROM tr_hh_workrequest(sp_pdasyncworkrequest.palmpilotsn,
                                    tr_hh_serial_sites(sp_pdasyncworkrequest.palmpilotsn), sp_pdasyncworkrequest.days)
$$;

CREATE FUNCTION sp_pdasyncworktype(palmpilotsn text DEFAULT NULL)
RETURNS TABLE (r_worktype text, r_desc text, r_utilcodeid text, r_workclass text, r_failcode text, r_priority text,
               r_worequired text, r_allowparts text, r_showsig text)
LANGUAGE sql STABLE AS $$
    SELECT t.* FROM tr_hh_worktype() t WHERE tr_hh_serial_known(sp_pdasyncworktype.palmpilotsn)
$$;
