-- Readers of the reference lists.
--
-- Search rules shared by every reader here:
-- - a NULL criterion takes every row;
-- - a criterion holding "%" or "_" is a LIKE pattern, anything else must
--   match exactly; both ignore letter case. The search boxes let users type
--   "*" as their wildcard, so it counts as "%". For a pattern, a column
--   without a value counts as empty text: the window's blank search ("%")
--   must list rows that have no description;
-- - the active criterion is a criterion like the others: "Y" takes the
--   active rows, "N" the inactive ones, "%" and NULL all of them (the
--   location lists read it the same way);
-- - the ordering flag 1 orders by code, 0 by description (then code); a
--   caller that leaves it out (a load) gets the order by code;
-- - site-scoped rows (cost centres, employees) are only ever read for the
--   site asked for; without a site nothing is returned.
--
-- Callers read the result columns by position, so each RETURNS TABLE lists
-- exactly what its callers read, in their order. Where one routine serves a
-- list getter and a record load, the list reads columns 1 and 2 (code and
-- description) and the load the rest. Codes come back as plain text and the
-- change token in the one canonical text form that updates compare against.

-- Cost centre groups: the group list (columns 1-2) and the group record.
CREATE FUNCTION retcostcentergroup(
    costcentergroupid citext DEFAULT NULL,
    description       text   DEFAULT NULL,
    active            text   DEFAULT NULL)
RETURNS TABLE (r_costcentergroupid text, r_description text, r_active text,
               r_lastupdatedate text, r_lastupdateuser text)
LANGUAGE sql STABLE
AS $$
    SELECT g.costcentergroupid::text, g.description, g.active::text,
           tr_token(g.lastupdatedate), g.lastupdateuser::text
    FROM costcentergroup g
    WHERE tr_matches(g.costcentergroupid, retcostcentergroup.costcentergroupid)
      AND tr_matches(g.description, retcostcentergroup.description)
      AND tr_matches(g.active, retcostcentergroup.active)
    ORDER BY g.costcentergroupid
$$;

CREATE FUNCTION retutilitycode(
    utilitycodeid citext  DEFAULT NULL,
    description   text    DEFAULT NULL,
    active        text    DEFAULT NULL,
    orderbyid     integer DEFAULT NULL)
RETURNS TABLE (r_utilitycodeid text, r_description text, r_active text,
               r_lastupdatedate text, r_lastupdateuser text)
LANGUAGE sql STABLE
AS $$
    SELECT u.utilitycodeid::text, u.description::text, u.active::text,
           tr_token(u.lastupdatedate), u.lastupdateuser::text
    FROM utilitycode u
    WHERE tr_matches(u.utilitycodeid, retutilitycode.utilitycodeid)
      AND tr_matches(u.description, retutilitycode.description)
      AND tr_matches(u.active, retutilitycode.active)
    ORDER BY CASE WHEN coalesce(retutilitycode.orderbyid, 1) <> 0 THEN u.utilitycodeid END,
             lower(u.description), u.utilitycodeid
$$;

CREATE FUNCTION retworkclass(
    workclassid citext  DEFAULT NULL,
    description text    DEFAULT NULL,
    active      text    DEFAULT NULL,
    orderbyid   integer DEFAULT NULL)
RETURNS TABLE (r_workclassid text, r_description text, r_active text,
               r_lastupdatedate text, r_lastupdateuser text)
LANGUAGE sql STABLE
AS $$
    SELECT w.workclassid::text, w.description::text, w.active::text,
           tr_token(w.lastupdatedate), w.lastupdateuser::text
    FROM workclass w
    WHERE tr_matches(w.workclassid, retworkclass.workclassid)
      AND tr_matches(w.description, retworkclass.description)
      AND tr_matches(w.active, retworkclass.active)
    ORDER BY CASE WHEN coalesce(retworkclass.orderbyid, 1) <> 0 THEN w.workclassid END,
             lower(w.description), w.workclassid
$$;

-- Action codes: the list (1-2) and the action code window's entries (1-6).
CREATE FUNCTION retfailurecode(
    failurecodeid citext  DEFAULT NULL,
    description   text    DEFAULT NULL,
    active        text    DEFAULT NULL,
    orderbyid     integer DEFAULT NULL)
RETURNS TABLE (r_failurecodeid text, r_description text, r_active text,
               r_lastupdatedate text, r_lastupdateuser text, r_defaultworkdesc text)
LANGUAGE sql STABLE
AS $$
    SELECT f.failurecodeid::text, f.description, f.active::text,
           tr_token(f.lastupdatedate), f.lastupdateuser::text, f.defaultworkdesc::text
    FROM failurecode f
    WHERE tr_matches(f.failurecodeid, retfailurecode.failurecodeid)
      AND tr_matches(f.description, retfailurecode.description)
      AND tr_matches(f.active, retfailurecode.active)
    ORDER BY CASE WHEN coalesce(retfailurecode.orderbyid, 1) <> 0 THEN f.failurecodeid END,
             lower(f.description), f.failurecodeid
$$;

-- Priorities: the list (1-2) and the priority window's entries (1-6, the
-- service-request flag as 0/1).
CREATE FUNCTION retpriority(
    priorityid  citext  DEFAULT NULL,
    description text    DEFAULT NULL,
    active      text    DEFAULT NULL,
    orderbyid   integer DEFAULT NULL)
RETURNS TABLE (r_priorityid text, r_description text, r_active text,
               r_lastupdatedate text, r_lastupdateuser text, r_showonqrt integer)
LANGUAGE sql STABLE
AS $$
    SELECT p.priorityid::text, p.description, p.active::text,
           tr_token(p.lastupdatedate), p.lastupdateuser::text, p.showonqrt
    FROM priority p
    WHERE tr_matches(p.priorityid, retpriority.priorityid)
      AND tr_matches(p.description, retpriority.description)
      AND tr_matches(p.active, retpriority.active)
    ORDER BY CASE WHEN coalesce(retpriority.orderbyid, 1) <> 0 THEN p.priorityid END,
             lower(p.description), p.priorityid
$$;

CREATE FUNCTION retdepartment(
    departmentid citext  DEFAULT NULL,
    description  text    DEFAULT NULL,
    active       text    DEFAULT NULL,
    orderbyid    integer DEFAULT NULL)
RETURNS TABLE (r_departmentid text, r_description text, r_active text,
               r_printername text, r_lastupdatedate text, r_lastupdateuser text)
LANGUAGE sql STABLE
AS $$
    SELECT d.departmentid::text, d.description::text, d.active::text, d.printername::text,
           tr_token(d.lastupdatedate), d.lastupdateuser::text
    FROM department d
    WHERE tr_matches(d.departmentid, retdepartment.departmentid)
      AND tr_matches(d.description, retdepartment.description)
      AND tr_matches(d.active, retdepartment.active)
    ORDER BY CASE WHEN coalesce(retdepartment.orderbyid, 1) <> 0 THEN d.departmentid END,
             lower(d.description), d.departmentid
$$;

CREATE FUNCTION retworkgroup(
    workgroupid citext  DEFAULT NULL,
    description text    DEFAULT NULL,
    active      text    DEFAULT NULL,
    orderbyid   integer DEFAULT NULL)
RETURNS TABLE (r_workgroupid text, r_description text, r_active text,
               r_lastupdatedate text, r_lastupdateuser text, r_departmentid text)
LANGUAGE sql STABLE
AS $$
    SELECT w.workgroupid::text, w.description, w.active::text,
           tr_token(w.lastupdatedate), w.lastupdateuser::text, w.departmentid::text
    FROM workgroup w
    WHERE tr_matches(w.workgroupid, retworkgroup.workgroupid)
      AND tr_matches(w.description, retworkgroup.description)
      AND tr_matches(w.active, retworkgroup.active)
    ORDER BY CASE WHEN coalesce(retworkgroup.orderbyid, 1) <> 0 THEN w.workgroupid END,
             lower(w.description), w.workgroupid
$$;

-- Work types: the list reads code, description and work code (1-3); the
-- record load (which sends "%" for description, work code and status) reads
-- all fifteen.
CREATE FUNCTION retworktype(
    worktypeid  citext DEFAULT NULL,
    description text   DEFAULT NULL,
    workcode    text   DEFAULT NULL,
    active      text   DEFAULT NULL)
RETURNS TABLE (r_worktypeid text, r_description text, r_workcode text, r_active text,
               r_lastupdatedate text, r_lastupdateuser text,
               r_priorityid text, r_utilitycodeid text, r_workclassid text, r_failurecodeid text,
               r_worequired integer, r_allowparts integer, r_showsignature integer,
               r_showonqrt integer, r_defaultworktime integer)
LANGUAGE sql STABLE
AS $$
    SELECT t.worktypeid::text, t.description, t.workcode::text, t.active::text,
           tr_token(t.lastupdatedate), t.lastupdateuser::text,
           t.priorityid::text, t.utilitycodeid::text, t.workclassid::text, t.failurecodeid::text,
           t.worequired, t.allowparts, t.showsignature, t.showonqrt, t.defaultworktime
    FROM worktype t
    WHERE tr_matches(t.worktypeid, retworktype.worktypeid)
      AND tr_matches(t.description, retworktype.description)
      AND tr_matches(t.workcode, retworktype.workcode)
      AND tr_matches(t.active, retworktype.active)
    ORDER BY t.worktypeid
$$;

-- Problem and solution lists. The category lists take no criteria; a
-- category's item list and the single-record loads take an id, and a NULL id
-- takes every row like any other NULL criterion.
CREATE FUNCTION retproblemcategorylist()
RETURNS TABLE (r_problemcategoryid integer, r_description text)
LANGUAGE sql STABLE
AS $$
    SELECT c.problemcategoryid, c.description
    FROM problemcategory c
    ORDER BY lower(c.description), c.problemcategoryid
$$;

CREATE FUNCTION retproblemcategory(problemcategoryid integer DEFAULT NULL)
RETURNS TABLE (r_problemcategoryid integer, r_description text,
               r_lastupdatedate text, r_lastupdateuser text)
LANGUAGE sql STABLE
AS $$
    SELECT c.problemcategoryid, c.description,
           tr_token(c.lastupdatedate), c.lastupdateuser::text
    FROM problemcategory c
    WHERE retproblemcategory.problemcategoryid IS NULL
       OR c.problemcategoryid = retproblemcategory.problemcategoryid
    ORDER BY c.problemcategoryid
$$;

CREATE FUNCTION retproblemlist(problemcategoryid integer DEFAULT NULL)
RETURNS TABLE (r_problemid integer, r_problemcategoryid integer, r_description text)
LANGUAGE sql STABLE
AS $$
    SELECT p.problemid, p.problemcategoryid, p.description
    FROM problem p
    WHERE retproblemlist.problemcategoryid IS NULL
       OR p.problemcategoryid = retproblemlist.problemcategoryid
    ORDER BY p.problemcategoryid, lower(p.description), p.problemid
$$;

CREATE FUNCTION retproblem(problemid integer DEFAULT NULL)
RETURNS TABLE (r_problemid integer, r_problemcategoryid integer, r_description text,
               r_lastupdatedate text, r_lastupdateuser text)
LANGUAGE sql STABLE
AS $$
    SELECT p.problemid, p.problemcategoryid, p.description,
           tr_token(p.lastupdatedate), p.lastupdateuser::text
    FROM problem p
    WHERE retproblem.problemid IS NULL OR p.problemid = retproblem.problemid
    ORDER BY p.problemid
$$;

CREATE FUNCTION retsolutioncategorylist()
RETURNS TABLE (r_solutioncategoryid integer, r_description text)
LANGUAGE sql STABLE
AS $$
    SELECT c.solutioncategoryid, c.description
    FROM solutioncategory c
    ORDER BY lower(c.description), c.solutioncategoryid
$$;

CREATE FUNCTION retsolutioncategory(solutioncategoryid integer DEFAULT NULL)
RETURNS TABLE (r_solutioncategoryid integer, r_description text,
               r_lastupdatedate text, r_lastupdateuser text)
LANGUAGE sql STABLE
AS $$
    SELECT c.solutioncategoryid, c.description,
           tr_token(c.lastupdatedate), c.lastupdateuser::text
    FROM solutioncategory c
    WHERE retsolutioncategory.solutioncategoryid IS NULL
       OR c.solutioncategoryid = retsolutioncategory.solutioncategoryid
    ORDER BY c.solutioncategoryid
$$;

CREATE FUNCTION retsolutionlist(solutioncategoryid integer DEFAULT NULL)
RETURNS TABLE (r_solutionid integer, r_solutioncategoryid integer, r_description text)
LANGUAGE sql STABLE
AS $$
    SELECT s.solutionid, s.solutioncategoryid, s.description
    FROM solution s
    WHERE retsolutionlist.solutioncategoryid IS NULL
       OR s.solutioncategoryid = retsolutionlist.solutioncategoryid
    ORDER BY s.solutioncategoryid, lower(s.description), s.solutionid
$$;

CREATE FUNCTION retsolution(solutionid integer DEFAULT NULL)
RETURNS TABLE (r_solutionid integer, r_solutioncategoryid integer, r_description text,
               r_lastupdatedate text, r_lastupdateuser text)
LANGUAGE sql STABLE
AS $$
    SELECT s.solutionid, s.solutioncategoryid, s.description,
           tr_token(s.lastupdatedate), s.lastupdateuser::text
    FROM solution s
    WHERE retsolution.solutionid IS NULL OR s.solutionid = retsolution.solutionid
    ORDER BY s.solutionid
$$;

-- Cost centres of a site: the combo list (code, description) ...
CREATE FUNCTION retcostcenterlist(
    description       text    DEFAULT NULL,
    costcenterid      citext  DEFAULT NULL,
    costcentergroupid citext  DEFAULT NULL,
    majorlocid        citext  DEFAULT NULL,
    active            text    DEFAULT NULL,
    orderbyid         integer DEFAULT NULL)
RETURNS TABLE (r_costcenterid text, r_description text)
LANGUAGE sql STABLE
AS $$
    SELECT c.costcenterid::text, c.description
    FROM costcenter c
    WHERE c.majorlocid = retcostcenterlist.majorlocid
      AND tr_matches(c.costcenterid, retcostcenterlist.costcenterid)
      AND tr_matches(c.description, retcostcenterlist.description)
      AND tr_matches(c.costcentergroupid, retcostcenterlist.costcentergroupid)
      AND tr_matches(c.active, retcostcenterlist.active)
    ORDER BY CASE WHEN coalesce(retcostcenterlist.orderbyid, 1) <> 0 THEN c.costcenterid END,
             lower(c.description), c.costcenterid
$$;

-- ... and the cost centre record, whose column order differs from its field
-- order. Description and status narrow the search when given.
CREATE FUNCTION retcostcenter(
    costcenterid citext DEFAULT NULL,
    description  text   DEFAULT NULL,
    majorlocid   citext DEFAULT NULL,
    active       text   DEFAULT NULL)
RETURNS TABLE (r_costcenterid text, r_description text,
               r_contact1 text, r_email1 text, r_contact2 text, r_email2 text,
               r_active text, r_lastupdatedate text, r_lastupdateuser text,
               r_entity text, r_costcentergroupid text, r_assignto text)
LANGUAGE sql STABLE
AS $$
    SELECT c.costcenterid::text, c.description,
           c.contact1, c.email1, c.contact2, c.email2,
           c.active::text, tr_token(c.lastupdatedate), c.lastupdateuser::text,
           c.entity, c.costcentergroupid::text, c.assignto::text
    FROM costcenter c
    WHERE c.majorlocid = retcostcenter.majorlocid
      AND tr_matches(c.costcenterid, retcostcenter.costcenterid)
      AND tr_matches(c.description, retcostcenter.description)
      AND tr_matches(c.active, retcostcenter.active)
    ORDER BY c.costcenterid
$$;

-- Employees of a site, by name: the employee screen and the assignment combos
-- show people, and a person is looked for by name.
CREATE FUNCTION retemployeelist(
    employeeid  citext DEFAULT NULL,
    lastname    text   DEFAULT NULL,
    majorlocid  citext DEFAULT NULL,
    workgroupid citext DEFAULT NULL,
    active      text   DEFAULT NULL)
RETURNS TABLE (r_employeeid text, r_lastname text, r_firstname text)
LANGUAGE sql STABLE
AS $$
    SELECT e.employeeid::text, e.lastname::text, e.firstname::text
    FROM employee e
    WHERE e.majorlocid = retemployeelist.majorlocid
      AND tr_matches(e.employeeid, retemployeelist.employeeid)
      AND tr_matches(e.lastname, retemployeelist.lastname)
      AND tr_matches(e.workgroupid, retemployeelist.workgroupid)
      AND tr_matches(e.active, retemployeelist.active)
    ORDER BY lower(e.lastname), lower(e.firstname), e.employeeid
$$;

-- The employee record. The handheld password is kept only as a hash, which
-- never leaves the database: its column stays empty.
CREATE FUNCTION retemployee(
    employeeid citext DEFAULT NULL,
    majorlocid citext DEFAULT NULL)
RETURNS TABLE (r_employeeid text, r_lastname text, r_firstname text, r_loginname text,
               r_workgroupid text, r_active text, r_lastupdatedate text, r_lastupdateuser text,
               r_rate numeric, r_password text, r_palmpilotsn text, r_synclog text,
               r_defaultlocation integer)
LANGUAGE sql STABLE
AS $$
    SELECT e.employeeid::text, e.lastname::text, e.firstname::text, e.loginname::text,
           e.workgroupid::text, e.active::text, tr_token(e.lastupdatedate), e.lastupdateuser::text,
           e.rate, NULL::text, e.palmpilotsn::text, e.synclog,
           e.defaultlocation
    FROM employee e
    -- One employee by the id: no pattern, so that an id holding a wildcard
    -- character, or none at all, never reads another employee.
    WHERE e.majorlocid = retemployee.majorlocid
      AND e.employeeid = retemployee.employeeid
    ORDER BY e.employeeid
$$;

-- The display name of one employee of the site ("First Last"); no row for an
-- id the site does not have, even when another site has it.
CREATE FUNCTION retemployeename(
    employeeid citext DEFAULT NULL,
    majorlocid citext DEFAULT NULL)
RETURNS TABLE (r_name text)
LANGUAGE sql STABLE
AS $$
    SELECT concat_ws(' ', nullif(btrim(e.firstname), ''), nullif(btrim(e.lastname), ''))
    FROM employee e
    WHERE e.majorlocid = retemployeename.majorlocid
      AND e.employeeid = retemployeename.employeeid
$$;
