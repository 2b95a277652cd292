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
-- writes its labels this way). The settings steer the whole program (the
-- security administrator's login, the update file), so only a caller whose
-- group may use the program settings window writes them; the equipment
-- screen's own field labels are anyone's to name, and the web reports are
-- for those who may use their window.
CREATE PROCEDURE updsetting(settingtype text DEFAULT NULL, settingdesc text DEFAULT NULL, settingvalue text DEFAULT NULL)
LANGUAGE plpgsql AS $$
BEGIN
    IF settingtype IS NULL OR settingdesc IS NULL THEN
        RAISE EXCEPTION 'A setting needs a type and a name.' USING ERRCODE = 'TR002';
    END IF;
    IF NOT (lower(updsetting.settingtype) = 'equipment screen'
            AND updsetting.settingdesc ~* '^User Defined \([1-8]\) Label$')
       AND NOT (lower(updsetting.settingtype) = 'qrtweb' AND tr_caller_may('frmQRTWeb'))
       AND NOT tr_caller_may('frmProgramSettings') THEN
        RAISE EXCEPTION 'The current user is not allowed access to this feature.' USING ERRCODE = 'TR005';
    END IF;
    INSERT INTO setting AS s (settingtype, settingdesc, settingvalue, lastupdateuser)
    VALUES (updsetting.settingtype, updsetting.settingdesc, updsetting.settingvalue, session_user)
    ON CONFLICT ON CONSTRAINT setting_pkey DO UPDATE
        SET settingvalue = excluded.settingvalue,
            lastupdatedate = date_trunc('milliseconds', clock_timestamp()),
            lastupdateuser = session_user;
END $$;

-- Deletes a setting (its type and name; the value is not compared). Only a
-- caller whose group may use the program settings window may.
CREATE PROCEDURE delsetting(settingtype text DEFAULT NULL, settingdesc text DEFAULT NULL, settingvalue text DEFAULT NULL)
LANGUAGE plpgsql AS $$
BEGIN
    IF NOT tr_caller_may('frmProgramSettings') THEN
        RAISE EXCEPTION 'The current user is not allowed access to this feature.' USING ERRCODE = 'TR005';
    END IF;
    DELETE FROM setting s
     WHERE s.settingtype = delsetting.settingtype::citext AND s.settingdesc = delsetting.settingdesc::citext;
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
