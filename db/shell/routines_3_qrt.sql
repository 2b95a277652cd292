-- Writes the service-request settings of one field of a site. The row must
-- be as it was read (its token), only those who may use the settings window
-- write it, and a field that the site may not customise keeps whether it is
-- shown and required: only its label changes.
CREATE FUNCTION updqrtsetting(
    majorlocid     text    DEFAULT NULL,
    fieldname      text    DEFAULT NULL,
    visible        integer DEFAULT NULL,
    required       integer DEFAULT NULL,
    userlabel      text    DEFAULT NULL,
    lastupdatedate text    DEFAULT NULL,
    lastupdateuser text    DEFAULT NULL)
RETURNS TABLE (r_lastupdatedate text)
LANGUAGE plpgsql AS $$
DECLARE
    old qrtsetting;
    stamp timestamp(3);
BEGIN
    IF NOT tr_caller_may('frmQRTSetting') THEN
        RAISE EXCEPTION 'The current user is not allowed access to this feature.' USING ERRCODE = 'TR005';
    END IF;
    PERFORM tr_require_site(updqrtsetting.majorlocid::citext);
    SELECT * INTO old FROM qrtsetting q
     WHERE q.majorlocid = updqrtsetting.majorlocid::citext AND q.fieldname = updqrtsetting.fieldname::citext
       FOR UPDATE;
    IF NOT FOUND THEN
        RAISE EXCEPTION 'The field % of % does not exist.', updqrtsetting.fieldname, updqrtsetting.majorlocid
            USING ERRCODE = 'TR004';
    END IF;
    PERFORM tr_refuse_if_stale(old.lastupdatedate, updqrtsetting.lastupdatedate);
    IF old.editable = 0 AND (coalesce(updqrtsetting.visible, old.visible) <> old.visible
                             OR coalesce(updqrtsetting.required, old.required) <> old.required) THEN
        RAISE EXCEPTION 'The field % cannot be hidden or made required at this site; only its label can change.',
            updqrtsetting.fieldname USING ERRCODE = 'TR002';
    END IF;
    stamp := tr_next_stamp(old.lastupdatedate);
    UPDATE qrtsetting q
       SET visible = coalesce(updqrtsetting.visible, old.visible),
           required = CASE WHEN coalesce(updqrtsetting.visible, old.visible) = 0 THEN 0
                           ELSE coalesce(updqrtsetting.required, old.required) END,
           userlabel = updqrtsetting.userlabel,
           lastupdatedate = stamp,
           lastupdateuser = session_user
     WHERE q.majorlocid = old.majorlocid AND q.fieldname = old.fieldname;
    RETURN QUERY SELECT tr_token(stamp);
END $$;
