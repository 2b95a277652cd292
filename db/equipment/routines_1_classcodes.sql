-- Readers of the class codes, the risk ratings, the notes and the PM
-- instructions.
--
-- Search rules shared by the searching readers here:
-- - a NULL criterion takes every row;
-- - a criterion holding "%" or "_" is a LIKE pattern, anything else must
--   match exactly; both ignore letter case. For a pattern a column without a
--   value counts as empty text, so the screens' blank searches ("%") also
--   list rows that have, say, no work group or no risk group;
-- - the active criterion is a criterion like the others: "Y" takes the
--   active rows, "N" the inactive ones, "%" and NULL all of them;
-- - the ordering flag 1 orders by code, 0 by description (then code); a
--   caller that leaves it out (a record load) gets the order by code;
-- - PM instructions are only ever read for the site asked for; without a
--   site nothing is returned.
-- Readers of one record or of the rows that hang on one owner take the key
-- as it is, never as a pattern.
--
-- Callers read the result columns by position, so each RETURNS TABLE lists
-- exactly what its callers read, in their order. The change token comes back
-- in the one text form that the updates compare against.

-- Class codes: the lookup list (columns 1-2: code and description) and the
-- class code record (all thirteen columns) in one routine. The labour
-- requirement comes without trailing zeros (2.5, not 2.50), the handheld
-- flag as 1 or 0.
CREATE FUNCTION retclasscode(
    classcodeid citext  DEFAULT NULL,
    workgroupid citext  DEFAULT NULL,
    description text    DEFAULT NULL,
    active      text    DEFAULT NULL,
    orderbyid   integer DEFAULT NULL)
RETURNS TABLE (r_classcodeid text, r_description text, r_laborreq text, r_asheclass text, r_active text,
               r_workgroupid text, r_lastupdatedate text, r_lastupdateuser text, r_opinstructions text,
               r_synctopalm text, r_utilitycodeid text, r_workclassid text, r_pmpriority text)
LANGUAGE sql STABLE
AS $$
    SELECT c.classcodeid::text, c.description, trim_scale(c.laborreq)::text, c.asheclass::text, c.active::text,
           c.workgroupid::text, tr_token(c.lastupdatedate), c.lastupdateuser::text, c.opinstructions,
           c.synctopalm::text, c.utilitycodeid::text, c.workclassid::text, c.pmpriority::text
    FROM classcode c
    WHERE tr_matches(c.classcodeid, retclasscode.classcodeid)
      AND tr_matches(c.workgroupid, retclasscode.workgroupid)
      AND tr_matches(c.description, retclasscode.description)
      AND tr_matches(c.active, retclasscode.active)
    ORDER BY CASE WHEN coalesce(retclasscode.orderbyid, 1) <> 0 THEN c.classcodeid END,
             lower(c.description), c.classcodeid
$$;

-- Risk groups: the lookup list (columns 1-2) and the group record.
CREATE FUNCTION retashegroup(
    ashegroup   citext DEFAULT NULL,
    description text   DEFAULT NULL,
    active      text   DEFAULT NULL)
RETURNS TABLE (r_ashegroup text, r_description text, r_active text, r_lastupdatedate text, r_lastupdateuser text)
LANGUAGE sql STABLE
AS $$
    SELECT g.ashegroup::text, g.description, g.active::text, tr_token(g.lastupdatedate), g.lastupdateuser::text
    FROM ashegroup g
    WHERE tr_matches(g.ashegroup, retashegroup.ashegroup)
      AND tr_matches(g.description, retashegroup.description)
      AND tr_matches(g.active, retashegroup.active)
    ORDER BY g.ashegroup
$$;

-- Risk classes: the search list (columns 1-2) and the class record, with
-- the score the table keeps from the five ratings.
CREATE FUNCTION retasheclass(
    asheclass   citext DEFAULT NULL,
    description text   DEFAULT NULL,
    ashegroup   citext DEFAULT NULL,
    active      text   DEFAULT NULL)
RETURNS TABLE (r_asheclass text, r_description text, r_ashegroup text, r_risk_eqp integer, r_risk_app integer,
               r_risk_mr integer, r_risk_fail integer, r_risk_use integer, r_risk_score integer, r_active text,
               r_lastupdatedate text, r_lastupdateuser text)
LANGUAGE sql STABLE
AS $$
    SELECT a.asheclass::text, a.description, a.ashegroup::text, a.risk_eqp, a.risk_app,
           a.risk_mr, a.risk_fail, a.risk_use, a.risk_score, a.active::text,
           tr_token(a.lastupdatedate), a.lastupdateuser::text
    FROM asheclass a
    WHERE tr_matches(a.asheclass, retasheclass.asheclass)
      AND tr_matches(a.description, retasheclass.description)
      AND tr_matches(a.ashegroup, retasheclass.ashegroup)
      AND tr_matches(a.active, retasheclass.active)
    ORDER BY a.asheclass
$$;

-- The rating choices, kind by kind in the order the risk class screen shows
-- its five ratings, each kind's values from the lowest up.
CREATE FUNCTION retashevalues()
RETURNS TABLE (r_factor text, r_value integer, r_description text)
LANGUAGE sql STABLE
AS $$
    SELECT v.factor::text, v.value, v.description
    FROM ashevalue v
    ORDER BY array_position(ARRAY['EQP','APP','MR','FAIL','USE'], v.factor::text), v.value
$$;

-- The notes of a class code, newest first (whichever site wrote them).
CREATE FUNCTION retclasscodenotes(classcodeid citext DEFAULT NULL)
RETURNS TABLE (r_noteid integer, r_createdate text, r_createdby text, r_description text, r_lastupdatedate text)
LANGUAGE sql STABLE
AS $$
    SELECT n.noteid, to_char(n.createdate, 'MM/DD/YYYY HH12:MI:SS AM'), n.createdby::text, n.description,
           tr_token(n.lastupdatedate)
    FROM note n
    WHERE n.classcodeid = retclasscodenotes.classcodeid
    ORDER BY n.createdate DESC, n.noteid DESC
$$;

-- One note, whoever owns it.
CREATE FUNCTION retnote(noteid integer DEFAULT NULL)
RETURNS TABLE (r_noteid integer, r_majorlocid text, r_equipmentid text, r_classcodeid text, r_description text,
               r_lastupdatedate text, r_lastupdateuser text, r_workreqno text)
LANGUAGE sql STABLE
AS $$
    SELECT n.noteid, n.majorlocid::text, n.equipmentid::text, n.classcodeid::text, n.description,
           tr_token(n.lastupdatedate), n.lastupdateuser::text, n.workreqno::text
    FROM note n
    WHERE n.noteid = retnote.noteid
$$;

-- The typical problems of a class code.
CREATE FUNCTION retclasscodeproblems(classcodeid citext DEFAULT NULL)
RETURNS TABLE (r_classcodeproblemid integer, r_description text, r_lastupdatedate text)
LANGUAGE sql STABLE
AS $$
    SELECT p.classcodeproblemid, p.description::text, tr_token(p.lastupdatedate)
    FROM classcodeproblem p
    WHERE p.classcodeid = retclasscodeproblems.classcodeid
    ORDER BY lower(p.description), p.classcodeproblemid
$$;

CREATE FUNCTION retclasscodeproblem(classcodeproblemid integer DEFAULT NULL)
RETURNS TABLE (r_classcodeproblemid integer, r_classcodeid text, r_description text, r_lastupdatedate text,
               r_lastupdateuser text)
LANGUAGE sql STABLE
AS $$
    SELECT p.classcodeproblemid, p.classcodeid::text, p.description::text, tr_token(p.lastupdatedate),
           p.lastupdateuser::text
    FROM classcodeproblem p
    WHERE p.classcodeproblemid = retclasscodeproblem.classcodeproblemid
$$;

-- The solution categories of a class code; the class code screen deletes a
-- category with the token of column 4.
CREATE FUNCTION retclasscodesolutioncategories(classcodeid citext DEFAULT NULL)
RETURNS TABLE (r_solutioncategoryid integer, r_classcodeid text, r_description text, r_lastupdatedate text)
LANGUAGE sql STABLE
AS $$
    SELECT s.solutioncategoryid, s.classcodeid::text, s.description::text, tr_token(s.lastupdatedate)
    FROM classcodesolutioncategory s
    WHERE s.classcodeid = retclasscodesolutioncategories.classcodeid
    ORDER BY lower(s.description), s.solutioncategoryid
$$;

CREATE FUNCTION retclasscodesolutioncategory(solutioncategoryid integer DEFAULT NULL)
RETURNS TABLE (r_solutioncategoryid integer, r_description text, r_lastupdatedate text, r_classcodeid text)
LANGUAGE sql STABLE
AS $$
    SELECT s.solutioncategoryid, s.description::text, tr_token(s.lastupdatedate), s.classcodeid::text
    FROM classcodesolutioncategory s
    WHERE s.solutioncategoryid = retclasscodesolutioncategory.solutioncategoryid
$$;

-- The solutions filed under one category.
CREATE FUNCTION retclasscodesolutions(solutioncategoryid integer DEFAULT NULL)
RETURNS TABLE (r_classcodesolutionid integer, r_description text, r_lastupdatedate text)
LANGUAGE sql STABLE
AS $$
    SELECT s.classcodesolutionid, s.description::text, tr_token(s.lastupdatedate)
    FROM classcodesolution s
    WHERE s.solutioncategoryid = retclasscodesolutions.solutioncategoryid
    ORDER BY lower(s.description), s.classcodesolutionid
$$;

-- One solution; one filed under no category reads as category 0, the value
-- the note dialog sends for none.
CREATE FUNCTION retclasscodesolution(classcodesolutionid integer DEFAULT NULL)
RETURNS TABLE (r_classcodesolutionid integer, r_classcodeid text, r_description text, r_lastupdatedate text,
               r_lastupdateuser text, r_solutioncategoryid integer)
LANGUAGE sql STABLE
AS $$
    SELECT s.classcodesolutionid, s.classcodeid::text, s.description::text, tr_token(s.lastupdatedate),
           s.lastupdateuser::text, coalesce(s.solutioncategoryid, 0)
    FROM classcodesolution s
    WHERE s.classcodesolutionid = retclasscodesolution.classcodesolutionid
$$;

-- The documents stored for a class code, without their contents; all of
-- them when no file name is given.
CREATE FUNCTION retclasscodefilelist(classcodeid citext DEFAULT NULL, filename text DEFAULT NULL)
RETURNS TABLE (r_classcodeid text, r_filename text, r_description text)
LANGUAGE sql STABLE
AS $$
    SELECT f.classcodeid::text, f.filename::text, f.description::text
    FROM classcodefile f
    WHERE f.classcodeid = retclasscodefilelist.classcodeid
      AND tr_matches(f.filename, retclasscodefilelist.filename)
    ORDER BY lower(f.filename)
$$;

-- One stored document with its contents.
CREATE FUNCTION retclasscodefile(classcodeid citext DEFAULT NULL, filename citext DEFAULT NULL)
RETURNS TABLE (r_classcodeid text, r_filename text, r_description text, r_lastupdatedate text,
               r_lastupdateuser text, r_info bytea)
LANGUAGE sql STABLE
AS $$
    SELECT f.classcodeid::text, f.filename::text, f.description::text, tr_token(f.lastupdatedate),
           f.lastupdateuser::text, f.info
    FROM classcodefile f
    WHERE f.classcodeid = retclasscodefile.classcodeid
      AND f.filename = retclasscodefile.filename
$$;

-- PM instructions of a site: the search list of the PM instruction screen
-- (number, class code, frequency in days, estimated minutes).
CREATE FUNCTION retpminstructionlist(
    instructionno text   DEFAULT NULL,
    majorlocid    citext DEFAULT NULL,
    active        text   DEFAULT NULL,
    classcodeid   text   DEFAULT NULL)
RETURNS TABLE (r_instructionno text, r_classcodeid text, r_frequency integer, r_estimatedtime integer)
LANGUAGE sql STABLE
AS $$
    SELECT p.instructionno::text, p.classcodeid::text, p.frequency, p.estimatedtime
    FROM pminstruction p
    WHERE p.majorlocid = retpminstructionlist.majorlocid
      AND tr_matches(p.instructionno, retpminstructionlist.instructionno)
      AND tr_matches(p.active, retpminstructionlist.active)
      AND tr_matches(p.classcodeid, retpminstructionlist.classcodeid)
    ORDER BY p.instructionno
$$;

-- One PM instruction of a site.
CREATE FUNCTION retpminstruction(majorlocid citext DEFAULT NULL, instructionno citext DEFAULT NULL)
RETURNS TABLE (r_instructionno text, r_instructiontype text, r_instructions text, r_classcodeid text,
               r_frequency integer, r_lastupdatedate text, r_lastupdateuser text, r_estimatedtime integer,
               r_active text)
LANGUAGE sql STABLE
AS $$
    SELECT p.instructionno::text, p.instructiontype::text, p.instructions, p.classcodeid::text,
           p.frequency, tr_token(p.lastupdatedate), p.lastupdateuser::text, p.estimatedtime,
           p.active::text
    FROM pminstruction p
    WHERE p.majorlocid = retpminstruction.majorlocid
      AND p.instructionno = retpminstruction.instructionno
$$;
