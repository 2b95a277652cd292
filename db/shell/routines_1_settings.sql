-- The value of one setting; the caller's default when the row is missing, and
-- no row at all when there is neither.
CREATE FUNCTION retsetting(settingtype text DEFAULT NULL, settingdesc text DEFAULT NULL, defaultvalue text DEFAULT NULL)
RETURNS TABLE (r_settingvalue text)
LANGUAGE sql STABLE AS $$
    SELECT s.settingvalue FROM setting s
     WHERE s.settingtype = retsetting.settingtype::citext AND s.settingdesc = retsetting.settingdesc::citext
    UNION ALL
    SELECT retsetting.defaultvalue
     WHERE retsetting.defaultvalue IS NOT NULL
       AND NOT EXISTS (SELECT 1 FROM setting s
                        WHERE s.settingtype = retsetting.settingtype::citext
                          AND s.settingdesc = retsetting.settingdesc::citext)
$$;

-- Settings whose type and name match the patterns (NULL: any) and, when one
-- is given, whose value matches too.
CREATE FUNCTION retsettinglist(settingtype text DEFAULT NULL, settingdesc text DEFAULT NULL, settingvalue text DEFAULT NULL)
RETURNS TABLE (r_settingtype text, r_settingdesc text, r_settingvalue text, r_lastupdatedate text)
LANGUAGE sql STABLE AS $$
    SELECT s.settingtype::text, s.settingdesc::text, s.settingvalue,
           to_char(s.lastupdatedate, 'YYYY-MM-DD HH24:MI:SS.MS')
      FROM setting s
     WHERE (retsettinglist.settingtype IS NULL OR s.settingtype LIKE retsettinglist.settingtype::citext)
       AND (retsettinglist.settingdesc IS NULL OR s.settingdesc LIKE retsettinglist.settingdesc::citext)
       AND (retsettinglist.settingvalue IS NULL OR s.settingvalue::citext LIKE retsettinglist.settingvalue::citext)
     ORDER BY s.settingtype, s.settingdesc
$$;

-- Writes a setting, adding the row when it is missing (the equipment list
-- writes its labels this way, without reading them first). A caller that read
-- the row sends its token: a change made meanwhile is refused, and so is the
-- change of a row that went meanwhile. Gives the row's new token. The
-- settings steer the whole program (the security administrator's login, the
-- update file), so only a caller whose group may use the program settings
-- window writes them; the equipment screen's own field labels are anyone's to
-- name, and the web reports are for those who may use their window.
CREATE FUNCTION updsetting(settingtype text DEFAULT NULL, settingdesc text DEFAULT NULL, settingvalue text DEFAULT NULL,
                           lastupdatedate text DEFAULT NULL)
RETURNS TABLE (r_lastupdatedate text)
LANGUAGE plpgsql AS $$
DECLARE
    old setting;
    stamp timestamp(3);
BEGIN
    IF updsetting.settingtype IS NULL OR updsetting.settingdesc IS NULL THEN
        RAISE EXCEPTION 'A setting needs a type and a name.' USING ERRCODE = 'TR002';
    END IF;
    IF NOT (lower(updsetting.settingtype) = 'equipment screen'
            AND updsetting.settingdesc ~* '^User Defined \([1-8]\) Label$')
       AND NOT (lower(updsetting.settingtype) = 'qrtweb' AND tr_caller_may('frmQRTWeb'))
       AND NOT tr_caller_may('frmProgramSettings') THEN
        RAISE EXCEPTION 'The current user is not allowed access to this feature.' USING ERRCODE = 'TR005';
    END IF;
    SELECT * INTO old FROM setting s
     WHERE s.settingtype = updsetting.settingtype::citext AND s.settingdesc = updsetting.settingdesc::citext
       FOR UPDATE;
    IF updsetting.lastupdatedate IS NOT NULL THEN
        IF NOT FOUND THEN
            RAISE EXCEPTION 'The setting %/% does not exist (any more).', updsetting.settingtype, updsetting.settingdesc
                USING ERRCODE = 'TR004';
        END IF;
        PERFORM tr_refuse_if_stale(old.lastupdatedate, updsetting.lastupdatedate);
    END IF;
    IF FOUND THEN
        stamp := tr_next_stamp(old.lastupdatedate);
        UPDATE setting s
           SET settingvalue = updsetting.settingvalue, lastupdatedate = stamp, lastupdateuser = session_user
         WHERE s.settingtype = old.settingtype AND s.settingdesc = old.settingdesc;
    ELSE
        stamp := date_trunc('milliseconds', clock_timestamp());
        INSERT INTO setting (settingtype, settingdesc, settingvalue, lastupdatedate, lastupdateuser)
        VALUES (updsetting.settingtype, updsetting.settingdesc, updsetting.settingvalue, stamp, session_user)
        ON CONFLICT ON CONSTRAINT setting_pkey DO UPDATE
            SET settingvalue = excluded.settingvalue, lastupdatedate = excluded.lastupdatedate,
                lastupdateuser = session_user;
    END IF;
    RETURN QUERY SELECT tr_token(stamp);
END $$;

-- Deletes a setting (its type and name; the value is not compared), when its
-- token is still the one the caller read. Only a caller whose group may use
-- the program settings window may.
CREATE PROCEDURE delsetting(settingtype text DEFAULT NULL, settingdesc text DEFAULT NULL, settingvalue text DEFAULT NULL,
                            lastupdatedate text DEFAULT NULL)
LANGUAGE plpgsql AS $$
DECLARE
    old setting;
BEGIN
    IF NOT tr_caller_may('frmProgramSettings') THEN
        RAISE EXCEPTION 'The current user is not allowed access to this feature.' USING ERRCODE = 'TR005';
    END IF;
    SELECT * INTO old FROM setting s
     WHERE s.settingtype = delsetting.settingtype::citext AND s.settingdesc = delsetting.settingdesc::citext
       FOR UPDATE;
    IF NOT FOUND THEN
        RAISE EXCEPTION 'The setting %/% does not exist (any more).', delsetting.settingtype, delsetting.settingdesc
            USING ERRCODE = 'TR004';
    END IF;
    PERFORM tr_refuse_if_stale(old.lastupdatedate, delsetting.lastupdatedate);
    DELETE FROM setting s WHERE s.settingtype = old.settingtype AND s.settingdesc = old.settingdesc;
END $$;

-- The service-request fields of a site (all of them when no field is named).
CREATE FUNCTION retqrtsetting(majorlocid text DEFAULT NULL, fieldname text DEFAULT NULL)
RETURNS TABLE (r_majorlocid text, r_fieldname text, r_visible integer, r_required integer, r_userlabel text,
               r_editable integer, r_generallabel text, r_lastupdatedate text, r_lastupdateuser text)
LANGUAGE sql STABLE AS $$
    SELECT q.majorlocid::text, q.fieldname::text, q.visible, q.required, q.userlabel, q.editable, q.generallabel,
           to_char(q.lastupdatedate, 'YYYY-MM-DD HH24:MI:SS.MS'), q.lastupdateuser::text
      FROM qrtsetting q
     WHERE q.majorlocid = retqrtsetting.majorlocid::citext
       AND (retqrtsetting.fieldname IS NULL OR q.fieldname = retqrtsetting.fieldname::citext)
     ORDER BY q.fieldname
$$;
