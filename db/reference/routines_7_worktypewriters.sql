-- The writers of the work types, which belong to no site, under the rules of
-- the other code lists (routines_4_codelistwriters.sql): the window's right
-- first, a token for every change and delete, the session's login recorded,
-- new codes without wildcards, and no delete of a work type that work orders,
-- their activity or history still name. The flags are 1 or 0, the work time
-- 0 to 600, and each default names an entry of its list (TR004 otherwise); a
-- default the program sends empty is none.

-- The entry of a list that a default names, as the list stores its code;
-- NULL for none.
CREATE FUNCTION tr_worktype_default(kind text, tbl text, code text)
RETURNS citext
LANGUAGE plpgsql STABLE AS $$
DECLARE
    wanted citext := nullif(btrim(code), '');
    stored citext;
BEGIN
    IF wanted IS NULL THEN
        RETURN NULL;
    END IF;
    EXECUTE format('SELECT t.%1$I FROM %2$I t WHERE t.%1$I = $1', tbl || 'id', tbl) INTO stored USING wanted;
    IF stored IS NULL THEN
        RAISE EXCEPTION 'The default % % does not exist.', kind, wanted USING ERRCODE = 'TR004';
    END IF;
    RETURN stored;
END $$;

CREATE FUNCTION tr_worktype_flag(noun text, value integer)
RETURNS integer
LANGUAGE plpgsql IMMUTABLE AS $$
BEGIN
    IF value IS NOT NULL AND value NOT IN (0, 1) THEN
        RAISE EXCEPTION 'The % flag of a work type is 1 or 0, not %.', noun, value USING ERRCODE = 'TR002';
    END IF;
    RETURN coalesce(value, 0);
END $$;

-- Stores a work type: its code, description and status as every code list,
-- then its work code, defaults, flags and work time; gives the new token.
CREATE FUNCTION tr_worktype_store(adding boolean, p_code text, p_token text, p_description text, p_workcode text,
                                  p_active text, p_priorityid text, p_utilitycodeid text, p_workclassid text,
                                  p_failurecodeid text, p_worequired integer, p_allowparts integer,
                                  p_showsignature integer, p_showonqrt integer, p_defaultworktime integer)
RETURNS text
LANGUAGE plpgsql AS $$
DECLARE
    pri citext := tr_worktype_default('priority', 'priority', p_priorityid);
    utl citext := tr_worktype_default('utility code', 'utilitycode', p_utilitycodeid);
    cls citext := tr_worktype_default('work class', 'workclass', p_workclassid);
    act citext := tr_worktype_default('action code', 'failurecode', p_failurecodeid);
    minutes integer := coalesce(p_defaultworktime, 0);
    stamp text;
BEGIN
    IF minutes NOT BETWEEN 0 AND 600 THEN
        RAISE EXCEPTION 'The work time of a work type is 0 to 600, not %.', minutes USING ERRCODE = 'TR002';
    END IF;
    stamp := tr_codelist_store('work type', 'worktype', p_code, adding, p_token, NULL, p_description, NULL, p_active);
    -- The rest of the row, in the same change: the token just given stays.
    UPDATE worktype t
       SET workcode = nullif(btrim(p_workcode), '')::citext, priorityid = pri, utilitycodeid = utl,
           workclassid = cls, failurecodeid = act,
           worequired = tr_worktype_flag('WO Required', p_worequired),
           allowparts = tr_worktype_flag('Allow Parts', p_allowparts),
           showsignature = tr_worktype_flag('Show Signature', p_showsignature),
           showonqrt = tr_worktype_flag('Show On QRT', p_showonqrt),
           defaultworktime = minutes
     WHERE t.worktypeid = btrim(p_code)::citext;
    RETURN stamp;
END $$;

CREATE FUNCTION addworktype(
    worktypeid      text    DEFAULT NULL,
    description     text    DEFAULT NULL,
    workcode        text    DEFAULT NULL,
    active          text    DEFAULT NULL,
    priorityid      text    DEFAULT NULL,
    utilitycodeid   text    DEFAULT NULL,
    workclassid     text    DEFAULT NULL,
    failurecodeid   text    DEFAULT NULL,
    worequired      integer DEFAULT NULL,
    allowparts      integer DEFAULT NULL,
    showsignature   integer DEFAULT NULL,
    showonqrt       integer DEFAULT NULL,
    defaultworktime integer DEFAULT NULL)
RETURNS TABLE (r_lastupdatedate text)
LANGUAGE plpgsql AS $$
BEGIN
    IF NOT tr_caller_may('frmWorkType') THEN
        RAISE EXCEPTION 'The current user is not allowed access to this feature.' USING ERRCODE = 'TR005';
    END IF;
    RETURN QUERY SELECT tr_worktype_store(true, addworktype.worktypeid, NULL, addworktype.description,
                                          addworktype.workcode, addworktype.active, addworktype.priorityid,
                                          addworktype.utilitycodeid, addworktype.workclassid,
                                          addworktype.failurecodeid, addworktype.worequired,
                                          addworktype.allowparts, addworktype.showsignature,
                                          addworktype.showonqrt, addworktype.defaultworktime);
END $$;

CREATE FUNCTION updworktype(
    worktypeid      text    DEFAULT NULL,
    description     text    DEFAULT NULL,
    workcode        text    DEFAULT NULL,
    active          text    DEFAULT NULL,
    lastupdatedate  text    DEFAULT NULL,
    priorityid      text    DEFAULT NULL,
    utilitycodeid   text    DEFAULT NULL,
    workclassid     text    DEFAULT NULL,
    failurecodeid   text    DEFAULT NULL,
    worequired      integer DEFAULT NULL,
    allowparts      integer DEFAULT NULL,
    showsignature   integer DEFAULT NULL,
    showonqrt       integer DEFAULT NULL,
    defaultworktime integer DEFAULT NULL)
RETURNS TABLE (r_lastupdatedate text)
LANGUAGE plpgsql AS $$
BEGIN
    IF NOT tr_caller_may('frmWorkType') THEN
        RAISE EXCEPTION 'The current user is not allowed access to this feature.' USING ERRCODE = 'TR005';
    END IF;
    RETURN QUERY SELECT tr_worktype_store(false, updworktype.worktypeid, updworktype.lastupdatedate,
                                          updworktype.description, updworktype.workcode, updworktype.active,
                                          updworktype.priorityid, updworktype.utilitycodeid,
                                          updworktype.workclassid, updworktype.failurecodeid,
                                          updworktype.worequired, updworktype.allowparts,
                                          updworktype.showsignature, updworktype.showonqrt,
                                          updworktype.defaultworktime);
END $$;

CREATE PROCEDURE delworktype(
    worktypeid     text DEFAULT NULL,
    lastupdatedate text DEFAULT NULL)
LANGUAGE plpgsql AS $$
BEGIN
    IF NOT tr_caller_may('frmWorkType') THEN
        RAISE EXCEPTION 'The current user is not allowed access to this feature.' USING ERRCODE = 'TR005';
    END IF;
    PERFORM tr_codelist_delete('work type', 'worktype', delworktype.worktypeid, delworktype.lastupdatedate);
END $$;
