-- The generic lookup behind the program's code-and-description combos, and
-- the service-request form's field list.
--
-- retlookupinfo answers every lookup type the program asks for with a cursor
-- over rows of the same shape: the code first, then the text shown, then a
-- third column where a type has one (an employee's first name, a floor's
-- building); the security windows' types have their own shapes (below). The
-- combos offer choices for new entries, so rows marked inactive are left out.
-- Site-scoped lists are those of the site asked for (majorlocid). With
-- limitrowcount 1 at most the "System"/"MaxRowCount" setting's number of rows
-- come back (100 when the setting is missing or not a number, every row when
-- it is 0 or less); with 0 every row does.
--
-- The types and their criteria:
--   MinorLoc, CostCenter, employee, Building  the site's rows
--   Floor      the building (any building when none is given)
--   Room       the building and the floor (any when not given)
--   Workgroup, UtilityCode, WorkClass, Priority, WorkType, ClassCode,
--   Manufacturer, Vendor, Department, AsheClass, CostCenterGroup,
--   FailureCode, PartOrderDetailStatus         the program-wide lists
--   OrderLocation  the other sites that take part orders
--   MajorLocation  every site
--   partsvendor    criteria the part number: the vendors linked to it at the site
--   availablereports      criteria a screen key: reports not yet linked to it
--   availableuserreports  criteria a user id: reports not yet in that user's list
--   imagetype      the image types of the site and those of every site
--   appuserlist    the users: id, group id, first name, last name, login name,
--                  group name; by last name, first name and login name
--   appgrouplist   the security groups: id and name, by name
--   availablelocations  criteria a user id: the active sites not yet the
--                  user's (code, description), by description
--   selectedlocations   criteria a user id: the user's sites (code,
--                  description, default flag '1' or '0', the assignment's
--                  change token), the default first
-- The combo fillers send "WORK_EVENT_FORM" as criteria2 of every type; for a
-- floor it therefore does not name a building.
--
-- Floor and Room come in two forms, told apart by one rule: when criteria is
-- the site asked for (majorlocid, letter case and outer blanks aside), the
-- building is criteria2 and the floor criteria3, as the combo fillers and the
-- equipment screen send them (site, building, floor); otherwise criteria is
-- the building (Null: none) and criteria2 the floor, as the location picker
-- sends them (building, floor). A building whose code is its site's code is
-- therefore named only in the first form.
CREATE FUNCTION retlookupinfo(
    lookuptype    text    DEFAULT NULL,
    majorlocid    text    DEFAULT NULL,
    criteria      text    DEFAULT NULL,
    criteria2     text    DEFAULT NULL,
    criteria3     text    DEFAULT NULL,
    limitrowcount integer DEFAULT NULL)
RETURNS refcursor
LANGUAGE plpgsql AS $$
DECLARE
    result refcursor;
    kind   citext := btrim(lookuptype);
    site   citext := retlookupinfo.majorlocid;
    cap    integer;
    sitefirst  boolean := coalesce(btrim(retlookupinfo.criteria)::citext = btrim(retlookupinfo.majorlocid)::citext,
                                   false);
    inbuilding citext := nullif(CASE WHEN sitefirst THEN retlookupinfo.criteria2 ELSE retlookupinfo.criteria END,
                                'WORK_EVENT_FORM');
    infloor    citext := nullif(CASE WHEN sitefirst THEN retlookupinfo.criteria3 ELSE retlookupinfo.criteria2 END,
                                'WORK_EVENT_FORM');
BEGIN
    IF coalesce(limitrowcount, 0) = 1 THEN
        SELECT CASE WHEN s.settingvalue ~ '^\s*-?[0-9]{1,9}\s*$' THEN btrim(s.settingvalue)::integer ELSE 100 END
          INTO cap
          FROM setting s
         WHERE s.settingtype = 'System' AND s.settingdesc = 'MaxRowCount';
        cap := coalesce(cap, 100);
        IF cap <= 0 THEN
            cap := NULL;  -- LIMIT NULL: every row
        END IF;
    END IF;

    CASE lower(kind)
    WHEN 'minorloc' THEN
        OPEN result FOR SELECT m.minorlocid::text, m.description, NULL::text FROM minorloc m
                         WHERE m.majorlocid = site AND m.active = 'Y'
                         ORDER BY lower(m.description), m.minorlocid LIMIT cap;
    WHEN 'costcenter' THEN
        OPEN result FOR SELECT c.costcenterid::text, c.description, NULL::text FROM costcenter c
                         WHERE c.majorlocid = site AND c.active = 'Y'
                         ORDER BY lower(c.description), c.costcenterid LIMIT cap;
    WHEN 'workgroup' THEN
        OPEN result FOR SELECT w.workgroupid::text, w.description, NULL::text FROM workgroup w
                         WHERE w.active = 'Y'
                         ORDER BY lower(w.description), w.workgroupid LIMIT cap;
    WHEN 'employee' THEN
        OPEN result FOR SELECT e.employeeid::text, e.lastname::text, e.firstname::text FROM employee e
                         WHERE e.majorlocid = site AND e.active = 'Y'
                         ORDER BY lower(e.lastname), lower(e.firstname), e.employeeid LIMIT cap;
    WHEN 'utilitycode' THEN
        OPEN result FOR SELECT u.utilitycodeid::text, u.description::text, NULL::text FROM utilitycode u
                         WHERE u.active = 'Y'
                         ORDER BY lower(u.description), u.utilitycodeid LIMIT cap;
    WHEN 'workclass' THEN
        OPEN result FOR SELECT w.workclassid::text, w.description::text, NULL::text FROM workclass w
                         WHERE w.active = 'Y'
                         ORDER BY lower(w.description), w.workclassid LIMIT cap;
    WHEN 'priority' THEN
        OPEN result FOR SELECT p.priorityid::text, p.description, NULL::text FROM priority p
                         WHERE p.active = 'Y'
                         ORDER BY lower(p.description), p.priorityid LIMIT cap;
    WHEN 'worktype' THEN
        OPEN result FOR SELECT w.worktypeid::text, w.description, NULL::text FROM worktype w
                         WHERE w.active = 'Y'
                         ORDER BY lower(w.description), w.worktypeid LIMIT cap;
    WHEN 'classcode' THEN
        OPEN result FOR SELECT c.classcodeid::text, c.description, NULL::text FROM classcode c
                         WHERE c.active = 'Y'
                         ORDER BY lower(c.description), c.classcodeid LIMIT cap;
    WHEN 'manufacturer' THEN
        OPEN result FOR SELECT m.manufacturerno::text, m.name::text, NULL::text FROM manufacturer m
                         WHERE m.active = 'Y'
                         ORDER BY m.name, m.manufacturerno LIMIT cap;
    WHEN 'vendor' THEN
        OPEN result FOR SELECT v.vendorno::text, v.name::text, NULL::text FROM vendor v
                         WHERE v.active = 'Y'
                         ORDER BY v.name, v.vendorno LIMIT cap;
    WHEN 'department' THEN
        OPEN result FOR SELECT d.departmentid::text, d.description::text, NULL::text FROM department d
                         WHERE d.active = 'Y'
                         ORDER BY lower(d.description), d.departmentid LIMIT cap;
    WHEN 'asheclass' THEN
        OPEN result FOR SELECT a.asheclass::text, a.description, NULL::text FROM asheclass a
                         WHERE a.active = 'Y'
                         ORDER BY lower(a.description), a.asheclass LIMIT cap;
    WHEN 'costcentergroup' THEN
        OPEN result FOR SELECT g.costcentergroupid::text, g.description, NULL::text FROM costcentergroup g
                         WHERE g.active = 'Y'
                         ORDER BY lower(g.description), g.costcentergroupid LIMIT cap;
    WHEN 'failurecode' THEN
        OPEN result FOR SELECT f.failurecodeid::text, f.description, NULL::text FROM failurecode f
                         WHERE f.active = 'Y'
                         ORDER BY lower(f.description), f.failurecodeid LIMIT cap;
    WHEN 'orderlocation' THEN
        -- A site orders from the others, never from itself.
        OPEN result FOR SELECT l.majorlocid::text, l.description, NULL::text FROM majorloc l
                         WHERE l.allowpartorders = 1 AND l.active = 'Y' AND l.majorlocid IS DISTINCT FROM site
                         ORDER BY lower(l.description), l.majorlocid LIMIT cap;
    WHEN 'majorlocation' THEN
        OPEN result FOR SELECT l.majorlocid::text, l.description, NULL::text FROM majorloc l
                         WHERE l.active = 'Y'
                         ORDER BY lower(l.description), l.majorlocid LIMIT cap;
    WHEN 'partorderdetailstatus' THEN
        OPEN result FOR SELECT s.statuscode::text, s.description, NULL::text FROM partorderstatus s
                         ORDER BY s.seq LIMIT cap;
    WHEN 'building' THEN
        OPEN result FOR SELECT b.buildingid::text, b.description, NULL::text FROM building b
                         WHERE b.majorlocid = site AND b.active = 'Y'
                         ORDER BY lower(b.description), b.buildingid LIMIT cap;
    WHEN 'floor' THEN
        OPEN result FOR SELECT f.floorid::text, f.description, f.buildingid::text FROM floor f
                         WHERE f.majorlocid = site AND f.active = 'Y'
                           AND (inbuilding IS NULL OR f.buildingid = inbuilding)
                         ORDER BY lower(f.description), f.floorid, f.buildingid LIMIT cap;
    WHEN 'room' THEN
        OPEN result FOR SELECT r.roomid::text, r.description, r.floorid::text FROM room r
                         WHERE r.majorlocid = site AND r.active = 'Y'
                           AND (inbuilding IS NULL OR r.buildingid = inbuilding)
                           AND (infloor IS NULL OR r.floorid = infloor)
                         ORDER BY lower(r.description), r.roomid, r.buildingid, r.floorid LIMIT cap;
    WHEN 'partsvendor' THEN
        OPEN result FOR SELECT v.vendorno::text, v.name::text, NULL::text FROM partsvendor pv
                         JOIN vendor v ON v.vendorno = pv.vendorno
                         WHERE pv.majorlocid = site AND pv.partno = retlookupinfo.criteria::citext
                         ORDER BY v.name, v.vendorno LIMIT cap;
    WHEN 'availablereports' THEN
        OPEN result FOR SELECT r.id::text, coalesce(nullif(btrim(r.description), ''), r.filename::text),
                               r.filename::text FROM report r
                         WHERE NOT EXISTS (SELECT 1 FROM linkedreport l
                                            WHERE l.reportid = r.id AND l.formname = retlookupinfo.criteria::citext)
                         ORDER BY lower(coalesce(nullif(btrim(r.description), ''), r.filename::text)), r.id LIMIT cap;
    WHEN 'availableuserreports' THEN
        OPEN result FOR SELECT r.id::text, coalesce(nullif(btrim(r.description), ''), r.filename::text),
                               r.filename::text FROM report r
                         WHERE NOT EXISTS (SELECT 1 FROM userreport u
                                            WHERE u.reportid = r.id
                                              AND u.appuserid::text = btrim(retlookupinfo.criteria))
                         ORDER BY lower(coalesce(nullif(btrim(r.description), ''), r.filename::text)), r.id LIMIT cap;
    WHEN 'imagetype' THEN
        -- The image types arrive with the images; until then there are none
        -- to offer.
        IF to_regclass('imagetype') IS NULL THEN
            RAISE EXCEPTION 'The lookup type "%" is not available: this database keeps no image types.', lookuptype
                USING ERRCODE = 'TR002';
        END IF;
        OPEN result FOR EXECUTE
            'SELECT t.imagetypeid::text, t.description::text, NULL::text FROM imagetype t
              WHERE t.majorlocid IS NULL OR t.majorlocid = $1
              ORDER BY lower(t.description::text), t.imagetypeid LIMIT $2'
            USING site, cap;
    WHEN 'appuserlist' THEN
        OPEN result FOR SELECT u.appuserid::text, u.appgroupid::text, u.firstname::text, u.lastname::text,
                               u.loginname::text, g.groupname::text
                          FROM appuser u JOIN appgroup g ON g.appgroupid = u.appgroupid
                         ORDER BY lower(u.lastname), lower(u.firstname), u.loginname LIMIT cap;
    WHEN 'appgrouplist' THEN
        OPEN result FOR SELECT g.appgroupid::text, g.groupname::text FROM appgroup g
                         ORDER BY g.groupname, g.appgroupid LIMIT cap;
    WHEN 'availablelocations' THEN
        OPEN result FOR SELECT l.majorlocid::text, l.description FROM majorloc l
                         WHERE l.active = 'Y'
                           AND NOT EXISTS (SELECT 1 FROM appuserlocation a
                                            WHERE a.majorlocid = l.majorlocid
                                              AND a.appuserid::text = btrim(retlookupinfo.criteria))
                         ORDER BY lower(l.description), l.majorlocid LIMIT cap;
    WHEN 'selectedlocations' THEN
        OPEN result FOR SELECT l.majorlocid::text, l.description, a.defaultlocation::text, tr_token(a.lastupdatedate)
                          FROM appuserlocation a
                         JOIN majorloc l ON l.majorlocid = a.majorlocid
                         WHERE a.appuserid::text = btrim(retlookupinfo.criteria)
                         ORDER BY a.defaultlocation DESC, lower(l.description), l.majorlocid LIMIT cap;
    ELSE
        RAISE EXCEPTION 'The lookup type "%" is not known.', lookuptype USING ERRCODE = 'TR002';
    END CASE;
    RETURN result;
END $$;

-- The service-request form's fields of a site, with the label each shows
-- (the site's own, else the standard one). The desktop (windowsinterface 1)
-- gets every field; the form itself only those it shows.
CREATE FUNCTION web_get_qrt_fields(
    majorlocid       text    DEFAULT NULL,
    windowsinterface integer DEFAULT NULL)
RETURNS TABLE (
    r_fieldname    text,
    r_label        text,
    r_visible      integer,
    r_required     integer,
    r_editable     integer,
    r_generallabel text)
LANGUAGE sql STABLE AS $$
    SELECT q.fieldname::text, coalesce(nullif(btrim(q.userlabel), ''), q.generallabel), q.visible, q.required,
           q.editable, q.generallabel
      FROM qrtsetting q
     WHERE q.majorlocid = web_get_qrt_fields.majorlocid::citext
       AND (web_get_qrt_fields.windowsinterface = 1 OR q.visible = 1)
     ORDER BY q.fieldname
$$;
