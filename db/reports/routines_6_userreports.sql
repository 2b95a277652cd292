-- Writers of each user's own report list ("My Reports"): a catalogue report
-- put on the list, and taken off it again. The list is always the one of the
-- session's own user (the user row of its login): the user id that the
-- program sends is accepted and not used, so that no login adds to or
-- empties another user's list by sending another id. The list is not kept
-- per site, so no writer takes a site.
--
-- An entry is never changed once it is made; a delete still carries the
-- change token read with the entry, so that an entry taken off and put back
-- meanwhile (by another session of the same user) is not taken for the one
-- that was read. The last change is the session's login's, whatever user is
-- sent.
--
-- Refusals: TR001 the entry is not the one that was read, TR002 a value
-- cannot be taken, TR004 the row named does not exist (any more), TR005 the
-- login has no user of the program and so no list.

-- The user whose list the caller keeps: its own.
CREATE FUNCTION tr_userreport_owner()
RETURNS integer
LANGUAGE plpgsql STABLE AS $$
DECLARE
    owner integer := tr_caller_appuser_id();
BEGIN
    IF owner IS NULL THEN
        RAISE EXCEPTION 'The current login is not a user of the program, so it keeps no list of reports.'
            USING ERRCODE = 'TR005';
    END IF;
    RETURN owner;
END $$;

-- Puts a catalogue report on the caller's own list; gives the entry's change
-- token and the user whose list now holds it.
CREATE FUNCTION adduserreport(
    reportid       integer DEFAULT NULL,
    appuserid      integer DEFAULT NULL,
    lastupdatedate text    DEFAULT NULL,
    lastupdateuser text    DEFAULT NULL)
RETURNS TABLE (r_lastupdatedate text, r_appuserid integer)
LANGUAGE plpgsql AS $$
DECLARE
    owner integer := tr_userreport_owner();
BEGIN
    -- Locked, so that the report cannot leave the catalogue before the entry
    -- is stored.
    PERFORM 1 FROM report r WHERE r.id = adduserreport.reportid FOR KEY SHARE;
    IF NOT FOUND THEN
        RAISE EXCEPTION 'Report % does not exist (any more).', coalesce(adduserreport.reportid::text, '(none)')
            USING ERRCODE = 'TR004';
    END IF;
    RETURN QUERY
    INSERT INTO userreport AS u (appuserid, reportid, lastupdateuser)
    VALUES (owner, adduserreport.reportid, session_user)
    RETURNING tr_token(u.lastupdatedate), u.appuserid;
EXCEPTION WHEN unique_violation THEN
    RAISE EXCEPTION 'Report % is already in your list of reports.', adduserreport.reportid USING ERRCODE = 'TR002';
END $$;

-- Takes the report off the caller's own list; every other user's list keeps
-- it, and so does the catalogue. An entry that is not there is refused, so
-- that a delete of nothing is never taken for done.
CREATE PROCEDURE deluserreport(
    reportid       integer DEFAULT NULL,
    appuserid      integer DEFAULT NULL,
    lastupdatedate text    DEFAULT NULL,
    lastupdateuser text    DEFAULT NULL)
LANGUAGE plpgsql AS $$
DECLARE
    owner integer := tr_userreport_owner();
    old userreport%ROWTYPE;
BEGIN
    SELECT * INTO old FROM userreport u
     WHERE u.appuserid = owner AND u.reportid = deluserreport.reportid
       FOR UPDATE;
    IF NOT FOUND THEN
        RAISE EXCEPTION 'Report % is not in your list of reports (any more).',
            coalesce(deluserreport.reportid::text, '(none)') USING ERRCODE = 'TR004';
    END IF;
    PERFORM tr_refuse_if_stale(old.lastupdatedate, deluserreport.lastupdatedate);
    DELETE FROM userreport u WHERE u.appuserid = owner AND u.reportid = old.reportid;
END $$;
