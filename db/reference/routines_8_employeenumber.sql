-- Renumbering an employee of a site. The employee's rows elsewhere (work
-- orders, their activity and parts, history, time sheets, cost centres and
-- equipment, and any later table that names employees by a foreign key with
-- ON UPDATE CASCADE) follow the key in the same statement.

CREATE FUNCTION sp_change_employeenumber(
    employeeid    text DEFAULT NULL,
    majorlocid    text DEFAULT NULL,
    newemployeeid text DEFAULT NULL)
RETURNS TABLE (r_employeeid text, r_lastupdatedate text)
LANGUAGE plpgsql AS $$
DECLARE
    site citext := nullif(btrim(sp_change_employeenumber.majorlocid), '');
    old citext := nullif(btrim(sp_change_employeenumber.employeeid), '');
    wanted text := btrim(coalesce(sp_change_employeenumber.newemployeeid, ''));
    stored citext;
BEGIN
    -- Both the window and its Change ID command.
    IF NOT (tr_caller_may('frmEmployee') AND tr_caller_may('frmEmployee.cmdChangeEmployee')) THEN
        RAISE EXCEPTION 'The current user is not allowed access to this feature.' USING ERRCODE = 'TR005';
    END IF;
    PERFORM tr_require_site(site);
    SELECT e.employeeid INTO stored FROM employee e WHERE e.majorlocid = site AND e.employeeid = old
       FOR UPDATE;
    IF stored IS NULL THEN
        RAISE EXCEPTION 'Employee % does not exist at site %.', old, site USING ERRCODE = 'TR004';
    END IF;
    IF wanted = '' OR wanted ~ '[%_*]' OR length(wanted) > 10 THEN
        RAISE EXCEPTION 'The new employee id "%" is not an id: 1 to 10 characters without %%, _ or *.', wanted
            USING ERRCODE = 'TR002';
    END IF;
    IF EXISTS (SELECT 1 FROM employee e WHERE e.majorlocid = site AND e.employeeid = wanted::citext
                                           AND e.employeeid <> stored) THEN
        RAISE EXCEPTION 'Employee % exists already at site %.', wanted, site USING ERRCODE = 'TR002';
    END IF;
    RETURN QUERY
    UPDATE employee e
       SET employeeid = wanted, lastupdatedate = tr_next_stamp(e.lastupdatedate), lastupdateuser = session_user
     WHERE e.majorlocid = site AND e.employeeid = stored
    RETURNING e.employeeid::text, tr_token(e.lastupdatedate);
END $$;
