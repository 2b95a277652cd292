-- The writers of the priorities and the action codes, which belong to no
-- site, under the rules of the other code lists (routines_4_codelistwriters.sql):
-- the window's right first, a token for every change and delete, the
-- session's login recorded, new codes without wildcards, and no delete of an
-- entry that work types, work orders or history still name.

-- A flag of the service-request forms as the program sends it ('1' or '0',
-- quoted); none is 0.
CREATE FUNCTION tr_qrt_flag(value text)
RETURNS integer
LANGUAGE plpgsql IMMUTABLE AS $$
DECLARE
    flag text := coalesce(nullif(btrim(value), ''), '0');
BEGIN
    IF flag NOT IN ('0', '1') THEN
        RAISE EXCEPTION 'The Show On QRT flag of a priority is 1 or 0, not %.', value USING ERRCODE = 'TR002';
    END IF;
    RETURN flag::integer;
END $$;

-- ---- Priorities ----

CREATE FUNCTION addpriority(
    priorityid  text DEFAULT NULL,
    description text DEFAULT NULL,
    active      text DEFAULT NULL,
    showonqrt   text DEFAULT NULL)
RETURNS TABLE (r_lastupdatedate text)
LANGUAGE plpgsql AS $$
BEGIN
    IF NOT tr_caller_may('frmPriority') THEN
        RAISE EXCEPTION 'The current user is not allowed access to this feature.' USING ERRCODE = 'TR005';
    END IF;
    RETURN QUERY SELECT tr_codelist_store('priority', 'priority', addpriority.priorityid, true, NULL, NULL,
                                          addpriority.description, NULL, addpriority.active,
                                          'showonqrt', tr_qrt_flag(addpriority.showonqrt)::text);
END $$;

CREATE FUNCTION updpriority(
    priorityid     text DEFAULT NULL,
    description    text DEFAULT NULL,
    active         text DEFAULT NULL,
    showonqrt      text DEFAULT NULL,
    lastupdatedate text DEFAULT NULL,
    lastupdateuser text DEFAULT NULL)
RETURNS TABLE (r_lastupdatedate text)
LANGUAGE plpgsql AS $$
BEGIN
    IF NOT tr_caller_may('frmPriority') THEN
        RAISE EXCEPTION 'The current user is not allowed access to this feature.' USING ERRCODE = 'TR005';
    END IF;
    RETURN QUERY SELECT tr_codelist_store('priority', 'priority', updpriority.priorityid, false,
                                          updpriority.lastupdatedate, NULL, updpriority.description, NULL,
                                          updpriority.active, 'showonqrt', tr_qrt_flag(updpriority.showonqrt)::text);
END $$;

CREATE PROCEDURE delpriority(
    priorityid     text DEFAULT NULL,
    lastupdatedate text DEFAULT NULL)
LANGUAGE plpgsql AS $$
BEGIN
    IF NOT tr_caller_may('frmPriority') THEN
        RAISE EXCEPTION 'The current user is not allowed access to this feature.' USING ERRCODE = 'TR005';
    END IF;
    PERFORM tr_codelist_delete('priority', 'priority', delpriority.priorityid, delpriority.lastupdatedate);
END $$;

-- ---- Action codes ----
--
-- The default work description may hold several lines, at most 255
-- characters.

CREATE FUNCTION addfailurecode(
    failurecodeid   text DEFAULT NULL,
    description     text DEFAULT NULL,
    defaultworkdesc text DEFAULT NULL,
    active          text DEFAULT NULL)
RETURNS TABLE (r_lastupdatedate text)
LANGUAGE plpgsql AS $$
BEGIN
    IF NOT tr_caller_may('frmFailCode') THEN
        RAISE EXCEPTION 'The current user is not allowed access to this feature.' USING ERRCODE = 'TR005';
    END IF;
    RETURN QUERY SELECT tr_codelist_store('action code', 'failurecode', addfailurecode.failurecodeid, true, NULL, NULL,
                                          addfailurecode.description, NULL, addfailurecode.active, 'defaultworkdesc',
                                          tr_codelist_text('action code', 'default work description',
                                                           addfailurecode.defaultworkdesc, 255));
END $$;

CREATE FUNCTION updfailurecode(
    failurecodeid   text DEFAULT NULL,
    description     text DEFAULT NULL,
    defaultworkdesc text DEFAULT NULL,
    active          text DEFAULT NULL,
    lastupdatedate  text DEFAULT NULL,
    lastupdateuser  text DEFAULT NULL)
RETURNS TABLE (r_lastupdatedate text)
LANGUAGE plpgsql AS $$
BEGIN
    IF NOT tr_caller_may('frmFailCode') THEN
        RAISE EXCEPTION 'The current user is not allowed access to this feature.' USING ERRCODE = 'TR005';
    END IF;
    RETURN QUERY SELECT tr_codelist_store('action code', 'failurecode', updfailurecode.failurecodeid, false,
                                          updfailurecode.lastupdatedate, NULL, updfailurecode.description, NULL,
                                          updfailurecode.active, 'defaultworkdesc',
                                          tr_codelist_text('action code', 'default work description',
                                                           updfailurecode.defaultworkdesc, 255));
END $$;

CREATE PROCEDURE delfailurecode(
    failurecodeid  text DEFAULT NULL,
    lastupdatedate text DEFAULT NULL)
LANGUAGE plpgsql AS $$
BEGIN
    IF NOT tr_caller_may('frmFailCode') THEN
        RAISE EXCEPTION 'The current user is not allowed access to this feature.' USING ERRCODE = 'TR005';
    END IF;
    PERFORM tr_codelist_delete('action code', 'failurecode', delfailurecode.failurecodeid,
                               delfailurecode.lastupdatedate);
END $$;
