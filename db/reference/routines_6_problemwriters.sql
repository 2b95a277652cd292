-- The writers of the two-level lists offered on the handhelds: problem
-- categories and their problems, solution categories and their solutions.
-- They belong to no site. The database gives the ids (16-bit numbers); the
-- program sends 0 for a new record's id, and its last writer, which is not
-- used: the session's login is recorded. A change or a delete brings the
-- token the record was read with (TR001 when it no longer matches or is
-- missing, TR004 when the record is gone); an entry's category must exist
-- (TR004); a description must say something (TR002); a category that still
-- has entries is not deleted (TR002, naming how many).

-- A new category (no owner) or entry (of the owner's category), with the id
-- the database gives it and its token.
CREATE FUNCTION tr_twolevel_add(kind text, tbl text, description text, ownertbl text DEFAULT NULL,
                                ownerid integer DEFAULT NULL)
RETURNS TABLE (r_id integer, r_lastupdatedate text)
LANGUAGE plpgsql AS $$
BEGIN
    IF ownertbl IS NOT NULL THEN
        PERFORM tr_twolevel_owner(kind, ownertbl, ownerid);
    END IF;
    RETURN QUERY EXECUTE format(
        'INSERT INTO %1$I AS t (description, lastupdateuser%2$s) VALUES ($1, session_user%3$s) '
        'RETURNING t.%4$I, tr_token(t.lastupdatedate)',
        tbl, CASE WHEN ownertbl IS NULL THEN '' ELSE ', ' || quote_ident(ownertbl || 'id') END,
        CASE WHEN ownertbl IS NULL THEN '' ELSE ', $2' END, tbl || 'id')
      USING tr_twolevel_description(kind, description), ownerid;
END $$;

-- Writes the description (and the category) of the record read with the
-- token; its new token.
CREATE FUNCTION tr_twolevel_update(kind text, tbl text, id integer, token text, description text,
                                   ownertbl text DEFAULT NULL, ownerid integer DEFAULT NULL)
RETURNS text
LANGUAGE plpgsql AS $$
DECLARE
    stored integer := tr_row_to_change(kind, tbl, tbl || 'id', id, token);
    stamp text;
BEGIN
    IF ownertbl IS NOT NULL THEN
        PERFORM tr_twolevel_owner(kind, ownertbl, ownerid);
    END IF;
    EXECUTE format('UPDATE %1$I t SET description = $2, lastupdatedate = tr_next_stamp(t.lastupdatedate), '
                   'lastupdateuser = session_user%3$s WHERE t.%2$I = $1 RETURNING tr_token(t.lastupdatedate)',
                   tbl, tbl || 'id',
                   CASE WHEN ownertbl IS NULL THEN '' ELSE ', ' || quote_ident(ownertbl || 'id') || ' = $3' END)
       INTO stamp
      USING stored, tr_twolevel_description(kind, description), ownerid;
    RETURN stamp;
END $$;

CREATE FUNCTION tr_twolevel_delete(kind text, tbl text, id integer, token text)
RETURNS void
LANGUAGE plpgsql AS $$
DECLARE
    stored integer := tr_row_to_change(kind, tbl, tbl || 'id', id, token);
BEGIN
    PERFORM tr_codelist_refuse_if_used(kind, tbl, stored);
    EXECUTE format('DELETE FROM %1$I t WHERE t.%2$I = $1', tbl, tbl || 'id') USING stored;
END $$;

CREATE FUNCTION tr_twolevel_description(kind text, value text)
RETURNS text
LANGUAGE plpgsql IMMUTABLE AS $$
BEGIN
    IF coalesce(btrim(value), '') = '' THEN
        RAISE EXCEPTION 'A % needs a description.', kind USING ERRCODE = 'TR002';
    END IF;
    RETURN value;
END $$;

-- Refuses an entry whose category does not exist (TR004).
CREATE FUNCTION tr_twolevel_owner(kind text, ownertbl text, ownerid integer)
RETURNS void
LANGUAGE plpgsql STABLE AS $$
DECLARE
    found boolean;
BEGIN
    EXECUTE format('SELECT EXISTS (SELECT 1 FROM %1$I t WHERE t.%2$I = $1)', ownertbl, ownertbl || 'id')
       INTO found USING ownerid;
    IF NOT found THEN
        RAISE EXCEPTION 'The category % of the % does not exist.', coalesce(ownerid::text, '(none)'), kind
            USING ERRCODE = 'TR004';
    END IF;
END $$;

-- ---- Problem categories and problems ----

CREATE FUNCTION addproblemcategory(
    problemcategoryid integer DEFAULT NULL,
    description    text    DEFAULT NULL,
    lastupdatedate text    DEFAULT NULL,
    lastupdateuser text    DEFAULT NULL)
RETURNS TABLE (r_problemcategoryid integer, r_lastupdatedate text)
LANGUAGE plpgsql AS $$
BEGIN
    IF NOT tr_caller_may('frmProblem') THEN
        RAISE EXCEPTION 'The current user is not allowed access to this feature.' USING ERRCODE = 'TR005';
    END IF;
    RETURN QUERY SELECT * FROM tr_twolevel_add('problem category', 'problemcategory', addproblemcategory.description);
END $$;

CREATE FUNCTION updproblemcategory(
    problemcategoryid integer DEFAULT NULL,
    description    text    DEFAULT NULL,
    lastupdatedate text    DEFAULT NULL,
    lastupdateuser text    DEFAULT NULL)
RETURNS TABLE (r_lastupdatedate text)
LANGUAGE plpgsql AS $$
BEGIN
    IF NOT tr_caller_may('frmProblem') THEN
        RAISE EXCEPTION 'The current user is not allowed access to this feature.' USING ERRCODE = 'TR005';
    END IF;
    RETURN QUERY SELECT tr_twolevel_update('problem category', 'problemcategory', updproblemcategory.problemcategoryid, updproblemcategory.lastupdatedate,
                                           updproblemcategory.description);
END $$;

-- A category that still has problems is refused.
CREATE PROCEDURE delproblemcategory(
    problemcategoryid integer DEFAULT NULL,
    description    text    DEFAULT NULL,
    lastupdatedate text    DEFAULT NULL,
    lastupdateuser text    DEFAULT NULL)
LANGUAGE plpgsql AS $$
BEGIN
    IF NOT tr_caller_may('frmProblem') THEN
        RAISE EXCEPTION 'The current user is not allowed access to this feature.' USING ERRCODE = 'TR005';
    END IF;
    PERFORM tr_twolevel_delete('problem category', 'problemcategory', delproblemcategory.problemcategoryid, delproblemcategory.lastupdatedate);
END $$;

CREATE FUNCTION addproblem(
    problemid         integer DEFAULT NULL,
    problemcategoryid integer DEFAULT NULL,
    description       text    DEFAULT NULL,
    lastupdatedate    text    DEFAULT NULL,
    lastupdateuser    text    DEFAULT NULL)
RETURNS TABLE (r_problemid integer, r_lastupdatedate text)
LANGUAGE plpgsql AS $$
BEGIN
    IF NOT tr_caller_may('frmProblem') THEN
        RAISE EXCEPTION 'The current user is not allowed access to this feature.' USING ERRCODE = 'TR005';
    END IF;
    RETURN QUERY SELECT * FROM tr_twolevel_add('problem', 'problem', addproblem.description, 'problemcategory',
                                               addproblem.problemcategoryid);
END $$;

CREATE FUNCTION updproblem(
    problemid         integer DEFAULT NULL,
    problemcategoryid integer DEFAULT NULL,
    description       text    DEFAULT NULL,
    lastupdatedate    text    DEFAULT NULL,
    lastupdateuser    text    DEFAULT NULL)
RETURNS TABLE (r_lastupdatedate text)
LANGUAGE plpgsql AS $$
BEGIN
    IF NOT tr_caller_may('frmProblem') THEN
        RAISE EXCEPTION 'The current user is not allowed access to this feature.' USING ERRCODE = 'TR005';
    END IF;
    RETURN QUERY SELECT tr_twolevel_update('problem', 'problem', updproblem.problemid, updproblem.lastupdatedate,
                                           updproblem.description, 'problemcategory', updproblem.problemcategoryid);
END $$;

CREATE PROCEDURE delproblem(
    problemid         integer DEFAULT NULL,
    problemcategoryid integer DEFAULT NULL,
    description       text    DEFAULT NULL,
    lastupdatedate    text    DEFAULT NULL,
    lastupdateuser    text    DEFAULT NULL)
LANGUAGE plpgsql AS $$
BEGIN
    IF NOT tr_caller_may('frmProblem') THEN
        RAISE EXCEPTION 'The current user is not allowed access to this feature.' USING ERRCODE = 'TR005';
    END IF;
    PERFORM tr_twolevel_delete('problem', 'problem', delproblem.problemid, delproblem.lastupdatedate);
END $$;

-- ---- Solution categories and solutions ----

CREATE FUNCTION addsolutioncategory(
    solutioncategoryid integer DEFAULT NULL,
    description    text    DEFAULT NULL,
    lastupdatedate text    DEFAULT NULL,
    lastupdateuser text    DEFAULT NULL)
RETURNS TABLE (r_solutioncategoryid integer, r_lastupdatedate text)
LANGUAGE plpgsql AS $$
BEGIN
    IF NOT tr_caller_may('frmSolution') THEN
        RAISE EXCEPTION 'The current user is not allowed access to this feature.' USING ERRCODE = 'TR005';
    END IF;
    RETURN QUERY SELECT * FROM tr_twolevel_add('solution category', 'solutioncategory', addsolutioncategory.description);
END $$;

CREATE FUNCTION updsolutioncategory(
    solutioncategoryid integer DEFAULT NULL,
    description    text    DEFAULT NULL,
    lastupdatedate text    DEFAULT NULL,
    lastupdateuser text    DEFAULT NULL)
RETURNS TABLE (r_lastupdatedate text)
LANGUAGE plpgsql AS $$
BEGIN
    IF NOT tr_caller_may('frmSolution') THEN
        RAISE EXCEPTION 'The current user is not allowed access to this feature.' USING ERRCODE = 'TR005';
    END IF;
    RETURN QUERY SELECT tr_twolevel_update('solution category', 'solutioncategory', updsolutioncategory.solutioncategoryid, updsolutioncategory.lastupdatedate,
                                           updsolutioncategory.description);
END $$;

-- A category that still has solutions is refused.
CREATE PROCEDURE delsolutioncategory(
    solutioncategoryid integer DEFAULT NULL,
    description    text    DEFAULT NULL,
    lastupdatedate text    DEFAULT NULL,
    lastupdateuser text    DEFAULT NULL)
LANGUAGE plpgsql AS $$
BEGIN
    IF NOT tr_caller_may('frmSolution') THEN
        RAISE EXCEPTION 'The current user is not allowed access to this feature.' USING ERRCODE = 'TR005';
    END IF;
    PERFORM tr_twolevel_delete('solution category', 'solutioncategory', delsolutioncategory.solutioncategoryid, delsolutioncategory.lastupdatedate);
END $$;

CREATE FUNCTION addsolution(
    solutionid         integer DEFAULT NULL,
    solutioncategoryid integer DEFAULT NULL,
    description       text    DEFAULT NULL,
    lastupdatedate    text    DEFAULT NULL,
    lastupdateuser    text    DEFAULT NULL)
RETURNS TABLE (r_solutionid integer, r_lastupdatedate text)
LANGUAGE plpgsql AS $$
BEGIN
    IF NOT tr_caller_may('frmSolution') THEN
        RAISE EXCEPTION 'The current user is not allowed access to this feature.' USING ERRCODE = 'TR005';
    END IF;
    RETURN QUERY SELECT * FROM tr_twolevel_add('solution', 'solution', addsolution.description, 'solutioncategory',
                                               addsolution.solutioncategoryid);
END $$;

CREATE FUNCTION updsolution(
    solutionid         integer DEFAULT NULL,
    solutioncategoryid integer DEFAULT NULL,
    description       text    DEFAULT NULL,
    lastupdatedate    text    DEFAULT NULL,
    lastupdateuser    text    DEFAULT NULL)
RETURNS TABLE (r_lastupdatedate text)
LANGUAGE plpgsql AS $$
BEGIN
    IF NOT tr_caller_may('frmSolution') THEN
        RAISE EXCEPTION 'The current user is not allowed access to this feature.' USING ERRCODE = 'TR005';
    END IF;
    RETURN QUERY SELECT tr_twolevel_update('solution', 'solution', updsolution.solutionid, updsolution.lastupdatedate,
                                           updsolution.description, 'solutioncategory', updsolution.solutioncategoryid);
END $$;

CREATE PROCEDURE delsolution(
    solutionid         integer DEFAULT NULL,
    solutioncategoryid integer DEFAULT NULL,
    description       text    DEFAULT NULL,
    lastupdatedate    text    DEFAULT NULL,
    lastupdateuser    text    DEFAULT NULL)
LANGUAGE plpgsql AS $$
BEGIN
    IF NOT tr_caller_may('frmSolution') THEN
        RAISE EXCEPTION 'The current user is not allowed access to this feature.' USING ERRCODE = 'TR005';
    END IF;
    PERFORM tr_twolevel_delete('solution', 'solution', delsolution.solutionid, delsolution.lastupdatedate);
END $$;
