-- The writers of the notes: add, change and delete one note, whoever owns it
-- (an equipment item, a class code or a work order). The readers are in
-- routines_1_classcodes.sql (retnote, retclasscodenotes) and beside the
-- owners' own readers.
--
-- The record class sends the same eight parameters to all three; each
-- routine uses those it needs. The site parameter is the site the caller
-- works from, and every writer checks it with tr_require_site first.
--
-- Whose site a note is:
-- - a note of an equipment item or a work order belongs to the site of its
--   owner: it is added at the site it is sent with, where its owner must
--   exist, and it can be changed or deleted only by a caller who has that
--   site among the user's locations, from whichever of those sites;
-- - a note of a class code is shared by every site, as the class code is:
--   it keeps the site it was written at, for the record, and a caller may
--   change or delete it from any site of the caller's own.
-- A change never moves a note to another owner or site: only its text
-- changes.
--
-- Refusals: TR001 the note was changed since it was read (or the token is
-- missing), TR002 a value cannot be taken (no owner or more than one, no
-- text), TR004 the note or its owner does not exist, TR005 the caller may not
-- change notes at the site.

-- The note that an update or a delete names, locked, once the caller may
-- change it and the token it was read with is still the row's.
CREATE FUNCTION tr_note_to_change(noteid integer, token text)
RETURNS note
LANGUAGE plpgsql AS $$
DECLARE
    old note%ROWTYPE;
BEGIN
    SELECT * INTO old FROM note n WHERE n.noteid = tr_note_to_change.noteid FOR UPDATE;
    IF NOT FOUND THEN
        RAISE EXCEPTION 'Note % does not exist.', coalesce(tr_note_to_change.noteid::text, '(none)')
            USING ERRCODE = 'TR004';
    END IF;
    IF old.classcodeid IS NULL THEN
        PERFORM tr_require_site(old.majorlocid);
    END IF;
    PERFORM tr_refuse_if_stale(old.lastupdatedate, token);
    RETURN old;
END $$;

-- The text of a note as it is stored; a note that says nothing is refused.
CREATE FUNCTION tr_note_text(description text)
RETURNS text
LANGUAGE plpgsql IMMUTABLE AS $$
BEGIN
    IF coalesce(btrim(description, E' \t\r\n'), '') = '' THEN
        RAISE EXCEPTION 'A note needs a text.' USING ERRCODE = 'TR002';
    END IF;
    RETURN description;
END $$;

-- Adds a note of one owner at the site the caller works from and gives its
-- id and change token. The note id and the last change's login that the
-- caller sends are not used: the database numbers the note and records the
-- session's login as its writer.
CREATE FUNCTION addnote(
    noteid         integer DEFAULT NULL,
    majorlocid     citext  DEFAULT NULL,
    equipmentid    text    DEFAULT NULL,
    classcodeid    text    DEFAULT NULL,
    workreqno      text    DEFAULT NULL,
    description    text    DEFAULT NULL,
    lastupdatedate text    DEFAULT NULL,
    lastupdateuser text    DEFAULT NULL)
RETURNS TABLE (r_noteid integer, r_lastupdatedate text)
LANGUAGE plpgsql AS $$
DECLARE
    site citext := nullif(btrim(addnote.majorlocid), '');
    ownerequipment citext := nullif(btrim(addnote.equipmentid), '');
    ownerclasscode citext := nullif(btrim(addnote.classcodeid), '');
    ownerworkorder citext := nullif(btrim(addnote.workreqno), '');
    owners integer := num_nonnulls(ownerequipment, ownerclasscode, ownerworkorder);
BEGIN
    PERFORM tr_require_site(site);
    SELECT m.majorlocid INTO site FROM majorloc m WHERE m.majorlocid = site;
    IF NOT FOUND THEN
        RAISE EXCEPTION 'Site % does not exist.', addnote.majorlocid USING ERRCODE = 'TR004';
    END IF;
    IF owners <> 1 THEN
        RAISE EXCEPTION 'A note belongs to one equipment item, class code or work order; % were named.', owners
            USING ERRCODE = 'TR002';
    END IF;
    -- The owner's own key, as it is stored.
    IF ownerequipment IS NOT NULL THEN
        SELECT e.equipmentid INTO ownerequipment FROM equipment e
         WHERE e.majorlocid = site AND e.equipmentid = ownerequipment;
        IF NOT FOUND THEN
            RAISE EXCEPTION 'Equipment % does not exist at %.', btrim(addnote.equipmentid), site
                USING ERRCODE = 'TR004';
        END IF;
    ELSIF ownerclasscode IS NOT NULL THEN
        SELECT c.classcodeid INTO ownerclasscode FROM classcode c WHERE c.classcodeid = ownerclasscode;
        IF NOT FOUND THEN
            RAISE EXCEPTION 'Class code % does not exist.', btrim(addnote.classcodeid) USING ERRCODE = 'TR004';
        END IF;
    ELSE
        SELECT w.workreqno INTO ownerworkorder FROM workrequest w
         WHERE w.majorlocid = site AND w.workreqno = ownerworkorder;
        IF NOT FOUND THEN
            RAISE EXCEPTION 'Work order % does not exist at %.', btrim(addnote.workreqno), site
                USING ERRCODE = 'TR004';
        END IF;
    END IF;
    RETURN QUERY
    INSERT INTO note AS n (majorlocid, equipmentid, classcodeid, workreqno, description, createdby, lastupdateuser)
    VALUES (site, ownerequipment, ownerclasscode, ownerworkorder, tr_note_text(addnote.description),
            session_user, session_user)
    RETURNING n.noteid, tr_token(n.lastupdatedate);
END $$;

-- Writes a note's new text with the token it was read with and gives the new
-- token. Owner and site stay as they are, whatever the caller sends.
CREATE FUNCTION updnote(
    noteid         integer DEFAULT NULL,
    majorlocid     citext  DEFAULT NULL,
    equipmentid    text    DEFAULT NULL,
    classcodeid    text    DEFAULT NULL,
    workreqno      text    DEFAULT NULL,
    description    text    DEFAULT NULL,
    lastupdatedate text    DEFAULT NULL,
    lastupdateuser text    DEFAULT NULL)
RETURNS TABLE (r_lastupdatedate text)
LANGUAGE plpgsql AS $$
DECLARE
    old note%ROWTYPE;
    stamp timestamp(3);
BEGIN
    PERFORM tr_require_site(nullif(btrim(updnote.majorlocid), '')::citext);
    old := tr_note_to_change(updnote.noteid, updnote.lastupdatedate);
    stamp := tr_next_stamp(old.lastupdatedate);
    UPDATE note n
       SET description = tr_note_text(updnote.description),
           lastupdatedate = stamp,
           lastupdateuser = session_user
     WHERE n.noteid = old.noteid;
    RETURN QUERY SELECT tr_token(stamp);
END $$;

-- Deletes a note read with the token given. Only the note id and the token
-- count, besides the caller's site.
CREATE PROCEDURE delnote(
    noteid         integer DEFAULT NULL,
    majorlocid     citext  DEFAULT NULL,
    equipmentid    text    DEFAULT NULL,
    classcodeid    text    DEFAULT NULL,
    workreqno      text    DEFAULT NULL,
    description    text    DEFAULT NULL,
    lastupdatedate text    DEFAULT NULL,
    lastupdateuser text    DEFAULT NULL)
LANGUAGE plpgsql AS $$
DECLARE
    old note%ROWTYPE;
BEGIN
    PERFORM tr_require_site(nullif(btrim(delnote.majorlocid), '')::citext);
    old := tr_note_to_change(delnote.noteid, delnote.lastupdatedate);
    DELETE FROM note n WHERE n.noteid = old.noteid;
END $$;
