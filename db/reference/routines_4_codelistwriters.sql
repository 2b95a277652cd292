-- The writers of the code lists that belong to no site: cost centre groups,
-- utility codes, work classes, departments and work groups. The readers are
-- in routines_2_lists.sql.
--
-- Every writer:
-- - first asks whether the caller may use the list's window (TR005 when not);
-- - names its row by code: a change or a delete brings the token the row was
--   read with, and a row that is not there (any more) is refused with TR004,
--   a stale or missing token with TR001, so that an entry nobody loaded is
--   never changed or deleted unseen;
-- - records the session's login as the last change's, whatever the caller
--   sends as @lastupdateuser;
-- - refuses a new code that is blank, holds "%", "_" or "*" (the readers take
--   such a code as a pattern, so the entry could never be loaded by itself),
--   is longer than the window lets users type or exists already (TR002);
-- - refuses to delete an entry other rows still name, saying which (TR002).
-- A key is never a pattern here: each table's key column is its name and "id".

-- ---- What the writers share ----

-- What a row of one table is called in a message, for a count of them.
CREATE FUNCTION tr_codelist_holder(tbl text, n bigint)
RETURNS text
LANGUAGE sql IMMUTABLE AS $$
    SELECT n || ' ' || CASE tbl
        WHEN 'worktype' THEN 'work type(s)'
        WHEN 'classcode' THEN 'class code(s)'
        WHEN 'equipment' THEN 'equipment item(s)'
        WHEN 'parts' THEN 'part(s)'
        WHEN 'employee' THEN 'employee(s)'
        WHEN 'workrequest' THEN 'work order(s)'
        WHEN 'event' THEN 'work activity record(s)'
        WHEN 'workhistory' THEN 'history record(s)'
        WHEN 'costcenter' THEN 'cost center(s)'
        WHEN 'workgroup' THEN 'work group(s)'
        WHEN 'problem' THEN 'problem(s)'
        WHEN 'solution' THEN 'solution(s)'
        ELSE tbl || ' row(s)'
    END
$$;

-- Refuses (TR002) the deletion of an entry that rows of other tables still
-- name, counting them per table. Every table that names the list does so by
-- a foreign key, so a table added later is counted without a change here.
CREATE FUNCTION tr_codelist_refuse_if_used(kind text, tbl text, id anyelement)
RETURNS void
LANGUAGE plpgsql STABLE AS $$
DECLARE
    ref record;
    n bigint;
    holders text[] := '{}';
BEGIN
    FOR ref IN
        SELECT c.conrelid::regclass AS child, c.conrelid::regclass::text AS childname, a.attname AS col
          FROM pg_constraint c
          JOIN pg_attribute a ON a.attrelid = c.conrelid AND a.attnum = c.conkey[1]
         WHERE c.contype = 'f' AND c.confrelid = tbl::regclass AND cardinality(c.conkey) = 1
         ORDER BY 2, 3
    LOOP
        EXECUTE format('SELECT count(*) FROM %s t WHERE t.%I = $1', ref.child, ref.col) INTO n USING id;
        IF n > 0 THEN
            holders := holders || tr_codelist_holder(ref.childname, n);
        END IF;
    END LOOP;
    IF cardinality(holders) > 0 THEN
        RAISE EXCEPTION '% % cannot be deleted: it is still used by %.', upper(left(kind, 1)) || substr(kind, 2), id,
            array_to_string(holders, ', ') USING ERRCODE = 'TR002';
    END IF;
END $$;

-- The code of a new entry of the table, as it will be stored: given, without
-- blanks at its ends, without wildcards, not longer than longest (NULL: no
-- limit) and not taken yet, in any letter case.
CREATE FUNCTION tr_codelist_new_code(kind text, tbl text, code text, longest integer)
RETURNS citext
LANGUAGE plpgsql STABLE AS $$
DECLARE
    given citext := nullif(btrim(code), '');
    taken citext;
BEGIN
    IF given IS NULL THEN
        RAISE EXCEPTION 'A new % needs a code.', kind USING ERRCODE = 'TR002';
    END IF;
    IF given ~ '[%_*]' THEN
        RAISE EXCEPTION 'The code of a % may not hold "%%", "_" or "*"; % does.', kind, given USING ERRCODE = 'TR002';
    END IF;
    IF longest IS NOT NULL AND length(given) > longest THEN
        RAISE EXCEPTION 'A % code has at most % characters; % has %.', kind, longest, given, length(given)
            USING ERRCODE = 'TR002';
    END IF;
    EXECUTE format('SELECT t.%2$I FROM %1$I t WHERE t.%2$I = $1', tbl, tbl || 'id') INTO taken USING given;
    IF taken IS NOT NULL THEN
        RAISE EXCEPTION '% % exists already; a new % needs a code of its own.', upper(left(kind, 1)) || substr(kind, 2),
            taken, kind USING ERRCODE = 'TR002';
    END IF;
    RETURN given;
END $$;

-- Stores a new entry (token NULL) or changes the entry read with the token,
-- and gives its new token. The extra column, when named, is written with its
-- value as well (a department's printer, a work group's department), already
-- checked by the caller. A change finds its entry through tr_row_to_change:
-- TR004 when it is gone, TR001 when it changed since it was read (a missing
-- token never matches).
CREATE FUNCTION tr_codelist_store(kind text, tbl text, code text, adding boolean, token text, codelimit integer,
                                  description text, desclimit integer, active text,
                                  extracol text DEFAULT NULL, extravalue text DEFAULT NULL)
RETURNS text
LANGUAGE plpgsql AS $$
DECLARE
    keycol text := tbl || 'id';
    id citext;
    descr text := tr_codelist_text(kind, 'description', description, desclimit);
    flag char(1) := tr_active_flag(active);
    -- the extra value as its column takes it
    extra text := CASE WHEN extracol IS NULL THEN ''
                       ELSE format('$4::%s', (SELECT format_type(a.atttypid, a.atttypmod) FROM pg_attribute a
                                               WHERE a.attrelid = tbl::regclass AND a.attname = extracol)) END;
    stamp text;
BEGIN
    IF adding THEN
        id := tr_codelist_new_code(kind, tbl, code, codelimit);
        EXECUTE format('INSERT INTO %1$I AS t (%2$I, description, active, lastupdateuser%3$s) '
                       'VALUES ($1, $2, $3, session_user%4$s) RETURNING tr_token(t.lastupdatedate)',
                       tbl, keycol, CASE WHEN extracol IS NULL THEN '' ELSE ', ' || quote_ident(extracol) END,
                       CASE WHEN extracol IS NULL THEN '' ELSE ', ' || extra END)
           INTO stamp
          USING id, descr, flag, extravalue;
    ELSE
        id := tr_row_to_change(kind, tbl, keycol, nullif(btrim(code), '')::citext, token);
        EXECUTE format('UPDATE %1$I t SET description = $2, active = $3, '
                       'lastupdatedate = tr_next_stamp(t.lastupdatedate), lastupdateuser = session_user%3$s '
                       'WHERE t.%2$I = $1 RETURNING tr_token(t.lastupdatedate)',
                       tbl, keycol,
                         CASE WHEN extracol IS NULL THEN '' ELSE ', ' || quote_ident(extracol) || ' = ' || extra END)
           INTO stamp
          USING id, descr, flag, extravalue;
    END IF;
    RETURN stamp;
END $$;

-- Deletes the entry read with the token, unless other rows still name it
-- (checked again should the delete meet a row put to use meanwhile).
CREATE FUNCTION tr_codelist_delete(kind text, tbl text, code text, token text)
RETURNS void
LANGUAGE plpgsql AS $$
DECLARE
    stored citext := tr_row_to_change(kind, tbl, tbl || 'id', nullif(btrim(code), '')::citext, token);
BEGIN
    PERFORM tr_codelist_refuse_if_used(kind, tbl, stored);
    EXECUTE format('DELETE FROM %1$I t WHERE t.%2$I = $1', tbl, tbl || 'id') USING stored;
EXCEPTION WHEN foreign_key_violation THEN
    PERFORM tr_codelist_refuse_if_used(kind, tbl, stored);
    RAISE;
END $$;

-- A text of an entry that fits where the table keeps it (longest NULL: any
-- length); an empty one is none.
CREATE FUNCTION tr_codelist_text(kind text, noun text, value text, longest integer)
RETURNS text
LANGUAGE plpgsql IMMUTABLE AS $$
BEGIN
    IF longest IS NOT NULL AND length(value) > longest THEN
        RAISE EXCEPTION 'The % of a % has at most % characters; this one has %.', noun, kind, longest, length(value)
            USING ERRCODE = 'TR002';
    END IF;
    RETURN nullif(value, '');
END $$;

-- The department a work group names, as the department stores its code; NULL
-- for none, TR004 for one that does not exist.
CREATE FUNCTION tr_codelist_department(code text)
RETURNS citext
LANGUAGE plpgsql STABLE AS $$
DECLARE
    wanted citext := nullif(btrim(code), '');
    stored citext;
BEGIN
    IF wanted IS NULL THEN
        RETURN NULL;
    END IF;
    SELECT d.departmentid INTO stored FROM department d WHERE d.departmentid = wanted;
    IF stored IS NULL THEN
        RAISE EXCEPTION 'Department % does not exist.', wanted USING ERRCODE = 'TR004';
    END IF;
    RETURN stored;
END $$;

-- ---- Cost centre groups ----

CREATE FUNCTION addcostcentergroup(
    costcentergroupid text DEFAULT NULL,
    description       text DEFAULT NULL,
    active            text DEFAULT NULL)
RETURNS TABLE (r_lastupdatedate text)
LANGUAGE plpgsql AS $$
BEGIN
    IF NOT tr_caller_may('frmCostCenterGroup') THEN
        RAISE EXCEPTION 'The current user is not allowed access to this feature.' USING ERRCODE = 'TR005';
    END IF;
    RETURN QUERY SELECT tr_codelist_store('cost center group', 'costcentergroup',
                                          addcostcentergroup.costcentergroupid, true, NULL, NULL,
                                          addcostcentergroup.description, NULL, addcostcentergroup.active);
END $$;

-- The program names the group's code "costcentergroup" here, without "id".
CREATE FUNCTION updcostcentergroup(
    costcentergroup text DEFAULT NULL,
    description     text DEFAULT NULL,
    active          text DEFAULT NULL,
    lastupdatedate  text DEFAULT NULL,
    lastupdateuser  text DEFAULT NULL)
RETURNS TABLE (r_lastupdatedate text)
LANGUAGE plpgsql AS $$
BEGIN
    IF NOT tr_caller_may('frmCostCenterGroup') THEN
        RAISE EXCEPTION 'The current user is not allowed access to this feature.' USING ERRCODE = 'TR005';
    END IF;
    RETURN QUERY SELECT tr_codelist_store('cost center group', 'costcentergroup',
                                          updcostcentergroup.costcentergroup, false,
                                          updcostcentergroup.lastupdatedate,
                                          NULL, updcostcentergroup.description, NULL, updcostcentergroup.active);
END $$;

CREATE PROCEDURE delcostcentergroup(
    costcentergroupid text DEFAULT NULL,
    lastupdatedate    text DEFAULT NULL)
LANGUAGE plpgsql AS $$
BEGIN
    IF NOT tr_caller_may('frmCostCenterGroup') THEN
        RAISE EXCEPTION 'The current user is not allowed access to this feature.' USING ERRCODE = 'TR005';
    END IF;
    PERFORM tr_codelist_delete('cost center group', 'costcentergroup', delcostcentergroup.costcentergroupid,
                               delcostcentergroup.lastupdatedate);
END $$;

-- ---- Utility codes ----

CREATE FUNCTION addutilitycode(
    utilitycodeid text DEFAULT NULL,
    description   text DEFAULT NULL,
    active        text DEFAULT NULL)
RETURNS TABLE (r_lastupdatedate text)
LANGUAGE plpgsql AS $$
BEGIN
    IF NOT tr_caller_may('frmUtilCode') THEN
        RAISE EXCEPTION 'The current user is not allowed access to this feature.' USING ERRCODE = 'TR005';
    END IF;
    RETURN QUERY SELECT tr_codelist_store('utility code', 'utilitycode', addutilitycode.utilitycodeid, true, NULL, 10,
                                          addutilitycode.description, 50, addutilitycode.active);
END $$;

CREATE FUNCTION updutilitycode(
    utilitycodeid  text DEFAULT NULL,
    description    text DEFAULT NULL,
    active         text DEFAULT NULL,
    lastupdatedate text DEFAULT NULL,
    lastupdateuser text DEFAULT NULL)
RETURNS TABLE (r_lastupdatedate text)
LANGUAGE plpgsql AS $$
BEGIN
    IF NOT tr_caller_may('frmUtilCode') THEN
        RAISE EXCEPTION 'The current user is not allowed access to this feature.' USING ERRCODE = 'TR005';
    END IF;
    RETURN QUERY SELECT tr_codelist_store('utility code', 'utilitycode', updutilitycode.utilitycodeid, false,
                                          updutilitycode.lastupdatedate,
                                          NULL, updutilitycode.description, 50, updutilitycode.active);
END $$;

CREATE PROCEDURE delutilitycode(
    utilitycodeid  text DEFAULT NULL,
    lastupdatedate text DEFAULT NULL)
LANGUAGE plpgsql AS $$
BEGIN
    IF NOT tr_caller_may('frmUtilCode') THEN
        RAISE EXCEPTION 'The current user is not allowed access to this feature.' USING ERRCODE = 'TR005';
    END IF;
    PERFORM tr_codelist_delete('utility code', 'utilitycode', delutilitycode.utilitycodeid,
                               delutilitycode.lastupdatedate);
END $$;

-- ---- Work classes ----

CREATE FUNCTION addworkclass(
    workclassid text DEFAULT NULL,
    description text DEFAULT NULL,
    active      text DEFAULT NULL)
RETURNS TABLE (r_lastupdatedate text)
LANGUAGE plpgsql AS $$
BEGIN
    IF NOT tr_caller_may('frmWorkClass') THEN
        RAISE EXCEPTION 'The current user is not allowed access to this feature.' USING ERRCODE = 'TR005';
    END IF;
    RETURN QUERY SELECT tr_codelist_store('work class', 'workclass', addworkclass.workclassid, true, NULL, 10,
                                          addworkclass.description, 50, addworkclass.active);
END $$;

CREATE FUNCTION updworkclass(
    workclassid    text DEFAULT NULL,
    description    text DEFAULT NULL,
    active         text DEFAULT NULL,
    lastupdatedate text DEFAULT NULL,
    lastupdateuser text DEFAULT NULL)
RETURNS TABLE (r_lastupdatedate text)
LANGUAGE plpgsql AS $$
BEGIN
    IF NOT tr_caller_may('frmWorkClass') THEN
        RAISE EXCEPTION 'The current user is not allowed access to this feature.' USING ERRCODE = 'TR005';
    END IF;
    RETURN QUERY SELECT tr_codelist_store('work class', 'workclass', updworkclass.workclassid, false,
                                          updworkclass.lastupdatedate,
                                          NULL, updworkclass.description, 50, updworkclass.active);
END $$;

CREATE PROCEDURE delworkclass(
    workclassid    text DEFAULT NULL,
    lastupdatedate text DEFAULT NULL)
LANGUAGE plpgsql AS $$
BEGIN
    IF NOT tr_caller_may('frmWorkClass') THEN
        RAISE EXCEPTION 'The current user is not allowed access to this feature.' USING ERRCODE = 'TR005';
    END IF;
    PERFORM tr_codelist_delete('work class', 'workclass', delworkclass.workclassid, delworkclass.lastupdatedate);
END $$;

-- ---- Departments ----
--
-- The printer name is kept as typed (a queue or a UNC-style name); blank is
-- none.

CREATE FUNCTION adddepartment(
    departmentid text DEFAULT NULL,
    description  text DEFAULT NULL,
    active       text DEFAULT NULL,
    printername  text DEFAULT NULL)
RETURNS TABLE (r_lastupdatedate text)
LANGUAGE plpgsql AS $$
BEGIN
    IF NOT tr_caller_may('frmDepartment') THEN
        RAISE EXCEPTION 'The current user is not allowed access to this feature.' USING ERRCODE = 'TR005';
    END IF;
    RETURN QUERY SELECT tr_codelist_store('department', 'department', adddepartment.departmentid, true, NULL, 10,
                                          adddepartment.description, 50, adddepartment.active,
                                          'printername',
                                          tr_codelist_text('department', 'printer name', btrim(adddepartment.printername), 80));
END $$;

-- The last writer the program sends is not used: the session's login is.
CREATE FUNCTION upddepartment(
    departmentid   text DEFAULT NULL,
    description    text DEFAULT NULL,
    active         text DEFAULT NULL,
    printername    text DEFAULT NULL,
    lastupdatedate text DEFAULT NULL,
    lastupdateuser text DEFAULT NULL)
RETURNS TABLE (r_lastupdatedate text)
LANGUAGE plpgsql AS $$
BEGIN
    IF NOT tr_caller_may('frmDepartment') THEN
        RAISE EXCEPTION 'The current user is not allowed access to this feature.' USING ERRCODE = 'TR005';
    END IF;
    RETURN QUERY SELECT tr_codelist_store('department', 'department', upddepartment.departmentid, false,
                                          upddepartment.lastupdatedate,
                                          NULL, upddepartment.description, 50, upddepartment.active,
                                          'printername',
                                          tr_codelist_text('department', 'printer name', btrim(upddepartment.printername), 80));
END $$;

CREATE PROCEDURE deldepartment(
    departmentid   text DEFAULT NULL,
    lastupdatedate text DEFAULT NULL)
LANGUAGE plpgsql AS $$
BEGIN
    IF NOT tr_caller_may('frmDepartment') THEN
        RAISE EXCEPTION 'The current user is not allowed access to this feature.' USING ERRCODE = 'TR005';
    END IF;
    PERFORM tr_codelist_delete('department', 'department', deldepartment.departmentid, deldepartment.lastupdatedate);
END $$;

-- ---- Work groups ----

CREATE FUNCTION addworkgroup(
    workgroupid  text DEFAULT NULL,
    description  text DEFAULT NULL,
    active       text DEFAULT NULL,
    departmentid text DEFAULT NULL)
RETURNS TABLE (r_lastupdatedate text)
LANGUAGE plpgsql AS $$
BEGIN
    IF NOT tr_caller_may('frmWorkGroup') THEN
        RAISE EXCEPTION 'The current user is not allowed access to this feature.' USING ERRCODE = 'TR005';
    END IF;
    RETURN QUERY SELECT tr_codelist_store('work group', 'workgroup', addworkgroup.workgroupid, true, NULL, NULL,
                                          addworkgroup.description, NULL, addworkgroup.active,
                                          'departmentid', tr_codelist_department(addworkgroup.departmentid));
END $$;

-- The program sends no last writer here; the session's login is recorded.
CREATE FUNCTION updworkgroup(
    workgroupid    text DEFAULT NULL,
    description    text DEFAULT NULL,
    active         text DEFAULT NULL,
    lastupdatedate text DEFAULT NULL,
    departmentid   text DEFAULT NULL,
    lastupdateuser text DEFAULT NULL)
RETURNS TABLE (r_lastupdatedate text)
LANGUAGE plpgsql AS $$
BEGIN
    IF NOT tr_caller_may('frmWorkGroup') THEN
        RAISE EXCEPTION 'The current user is not allowed access to this feature.' USING ERRCODE = 'TR005';
    END IF;
    RETURN QUERY SELECT tr_codelist_store('work group', 'workgroup', updworkgroup.workgroupid, false,
                                          updworkgroup.lastupdatedate,
                                          NULL, updworkgroup.description, NULL, updworkgroup.active,
                                          'departmentid', tr_codelist_department(updworkgroup.departmentid));
END $$;

CREATE PROCEDURE delworkgroup(
    workgroupid    text DEFAULT NULL,
    lastupdatedate text DEFAULT NULL)
LANGUAGE plpgsql AS $$
BEGIN
    IF NOT tr_caller_may('frmWorkGroup') THEN
        RAISE EXCEPTION 'The current user is not allowed access to this feature.' USING ERRCODE = 'TR005';
    END IF;
    PERFORM tr_codelist_delete('work group', 'workgroup', delworkgroup.workgroupid, delworkgroup.lastupdatedate);
END $$;
