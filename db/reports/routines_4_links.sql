-- Writers of the reports linked to screens: a new link of a catalogue report
-- to a screen key, and deleting one link or every link of a report. A link
-- names a screen by its fixed key, never a site or a record, so no writer
-- takes a site. Whoever may open a screen with a Reports tab keeps its links.
--
-- A link is never changed once it is made, so what was read of it cannot be
-- stale: the writers take the call's change token and user as the program
-- sends them and use neither; the last change is the session's login's.
--
-- Refusals: TR002 a value cannot be taken, TR004 the row named does not
-- exist (any more).

-- The screen key of a link as it is stored: the key as sent, without the
-- blanks around it; none, or only blanks, is refused.
CREATE FUNCTION tr_linkedreport_formname(value text)
RETURNS text
LANGUAGE plpgsql IMMUTABLE AS $$
BEGIN
    IF coalesce(btrim(value), '') = '' THEN
        RAISE EXCEPTION 'A linked report needs the key of the screen it is linked to.' USING ERRCODE = 'TR002';
    END IF;
    RETURN btrim(value);
END $$;

-- Links a catalogue report to a screen key and gives the new link's id and
-- change token. The id sent is not used.
CREATE FUNCTION addlinkedreport(
    linkedreportid integer DEFAULT NULL,
    reportid       integer DEFAULT NULL,
    formname       text    DEFAULT NULL,
    lastupdatedate text    DEFAULT NULL,
    lastupdateuser text    DEFAULT NULL)
RETURNS TABLE (r_linkedreportid integer, r_lastupdatedate text)
LANGUAGE plpgsql AS $$
DECLARE
    screen text;
BEGIN
    screen := tr_linkedreport_formname(addlinkedreport.formname);
    -- Locked, so that the report cannot leave the catalogue before the link
    -- is stored.
    PERFORM 1 FROM report r WHERE r.id = addlinkedreport.reportid FOR KEY SHARE;
    IF NOT FOUND THEN
        RAISE EXCEPTION 'Report % does not exist (any more).', coalesce(addlinkedreport.reportid::text, '(none)')
            USING ERRCODE = 'TR004';
    END IF;
    RETURN QUERY
    INSERT INTO linkedreport AS l (reportid, formname, lastupdateuser)
    VALUES (addlinkedreport.reportid, screen, session_user)
    RETURNING l.linkedreportid, tr_token(l.lastupdatedate);
EXCEPTION WHEN unique_violation THEN
    RAISE EXCEPTION 'Report % is already linked to the screen %.', addlinkedreport.reportid, screen
        USING ERRCODE = 'TR002';
END $$;

-- Deletes the link of the id sent (deleteall 0 or none), or every link of
-- that link's report on every screen (deleteall 1). The report is the one
-- the stored link names, whatever report id is sent. A link that does not
-- exist is refused, so that a delete of nothing is never taken for done.
CREATE PROCEDURE dellinkedreport(
    linkedreportid integer DEFAULT NULL,
    reportid       integer DEFAULT NULL,
    formname       text    DEFAULT NULL,
    lastupdatedate text    DEFAULT NULL,
    lastupdateuser text    DEFAULT NULL,
    deleteall      integer DEFAULT NULL)
LANGUAGE plpgsql AS $$
DECLARE
    old linkedreport%ROWTYPE;
    everywhere boolean := tr_report_flag(dellinkedreport.deleteall, 'delete-all') = 1;
BEGIN
    SELECT * INTO old FROM linkedreport l WHERE l.linkedreportid = dellinkedreport.linkedreportid FOR UPDATE;
    IF NOT FOUND THEN
        RAISE EXCEPTION 'Linked report % does not exist (any more).',
            coalesce(dellinkedreport.linkedreportid::text, '(none)') USING ERRCODE = 'TR004';
    END IF;
    IF everywhere THEN
        DELETE FROM linkedreport l WHERE l.reportid = old.reportid;
    ELSE
        DELETE FROM linkedreport l WHERE l.linkedreportid = old.linkedreportid;
    END IF;
END $$;
