-- The image record's routines. addimage and updimage are called with their
-- arguments by position, in the order below (outputs among them), and give
-- their outputs as their result row. The last change is always the session's
-- login's, whatever is sent for it.

-- A value of an image row that must be there.
CREATE FUNCTION tr_image_name(imagename text)
RETURNS text
LANGUAGE plpgsql IMMUTABLE AS $$
BEGIN
    IF coalesce(btrim(imagename), '') = '' THEN
        RAISE EXCEPTION 'An image needs a name.' USING ERRCODE = 'TR002';
    END IF;
    RETURN btrim(imagename);
END $$;

CREATE FUNCTION tr_image_data(imagedata bytea)
RETURNS bytea
LANGUAGE plpgsql IMMUTABLE AS $$
BEGIN
    IF coalesce(octet_length(imagedata), 0) = 0 THEN
        RAISE EXCEPTION 'An image is stored with the bytes of its file; none were sent.' USING ERRCODE = 'TR002';
    END IF;
    RETURN imagedata;
END $$;

CREATE FUNCTION tr_image_type(imagetypeid integer)
RETURNS integer
LANGUAGE plpgsql STABLE AS $$
BEGIN
    IF coalesce(imagetypeid, 0) = 0 THEN
        RETURN NULL;
    END IF;
    IF NOT EXISTS (SELECT 1 FROM imagetype t WHERE t.imagetypeid = tr_image_type.imagetypeid) THEN
        RAISE EXCEPTION 'There is no image type %.', imagetypeid USING ERRCODE = 'TR002';
    END IF;
    RETURN imagetypeid;
END $$;

-- One image row with its bytes.
CREATE FUNCTION retimage(imageid integer DEFAULT NULL)
RETURNS TABLE (r_imagedata bytea, r_imageid integer, r_imagetypeid integer, r_linktypeid integer,
               r_imagename text, r_description text, r_reference text, r_lastupdatedate text,
               r_lastupdateuser text)
LANGUAGE sql STABLE AS $$
    SELECT i.imagedata, i.imageid, coalesce(i.imagetypeid, 0), i.linktypeid, i.imagename, i.description,
           i.reference::text, tr_token(i.lastupdatedate), i.lastupdateuser::text
      FROM image i
     WHERE i.imageid = retimage.imageid
$$;

-- A new image at a site of the caller's; gives its id and change token.
CREATE FUNCTION addimage(
    OUT imageid        integer,
    xmajorlocid        text,
    imagetypeid        integer,
    linktypeid         integer,
    imagename          text,
    description        text,
    reference          text,
    imagedata          bytea,
    OUT lastupdatedate text,
    lastupdateuser     text)
LANGUAGE plpgsql AS $$
BEGIN
    PERFORM tr_require_site(xmajorlocid::citext);
    INSERT INTO image AS i (majorlocid, imagetypeid, linktypeid, imagename, description, reference, imagedata,
                            lastupdateuser)
    VALUES (btrim(xmajorlocid), tr_image_type(addimage.imagetypeid), coalesce(addimage.linktypeid, 1),
            tr_image_name(addimage.imagename), nullif(btrim(addimage.description), ''),
            nullif(btrim(addimage.reference), ''), tr_image_data(addimage.imagedata), session_user)
    RETURNING i.imageid, tr_token(i.lastupdatedate) INTO addimage.imageid, addimage.lastupdatedate;
END $$;

-- Writes an image row as it was read and changed, bytes with it; the token
-- must be the one read. Gives the new token.
CREATE FUNCTION updimage(
    imageid         integer,
    majorlocid      text,
    imagetypeid     integer,
    linktypeid      integer,
    imagename       text,
    description     text,
    reference       text,
    imagedata       bytea,
    lastupdatedate  text,
    lastupdateuser  text,
    OUT newupdate   text)
LANGUAGE plpgsql AS $$
DECLARE
    old image%ROWTYPE;
    stamp timestamp(3);
BEGIN
    PERFORM tr_require_site(majorlocid::citext);
    SELECT * INTO old FROM image i WHERE i.imageid = updimage.imageid FOR UPDATE;
    IF NOT FOUND THEN
        RAISE EXCEPTION 'Image % does not exist (any more).', coalesce(updimage.imageid::text, '(none)')
            USING ERRCODE = 'TR004';
    END IF;
    PERFORM tr_require_site(old.majorlocid);
    PERFORM tr_refuse_if_stale(old.lastupdatedate, updimage.lastupdatedate);
    stamp := tr_next_stamp(old.lastupdatedate);
    UPDATE image i
       SET imagetypeid = tr_image_type(updimage.imagetypeid),
           linktypeid = coalesce(updimage.linktypeid, old.linktypeid),
           imagename = tr_image_name(updimage.imagename),
           description = nullif(btrim(updimage.description), ''),
           reference = nullif(btrim(updimage.reference), ''),
           imagedata = tr_image_data(updimage.imagedata),
           lastupdatedate = stamp,
           lastupdateuser = session_user
     WHERE i.imageid = old.imageid;
    newupdate := tr_token(stamp);
END $$;

-- Deletes an image by its id. The equipment screen deletes from its list
-- with the id alone, so no token is asked for; the row's own site must be
-- one of the caller's.
CREATE PROCEDURE delimage(
    imageid        integer DEFAULT NULL,
    majorlocid     text    DEFAULT NULL,
    imagetypeid    integer DEFAULT NULL,
    linktypeid     integer DEFAULT NULL,
    imagename      text    DEFAULT NULL,
    description    text    DEFAULT NULL,
    reference      text    DEFAULT NULL,
    lastupdatedate text    DEFAULT NULL,
    lastupdateuser text    DEFAULT NULL)
LANGUAGE plpgsql AS $$
DECLARE
    site citext;
BEGIN
    SELECT i.majorlocid INTO site FROM image i WHERE i.imageid = delimage.imageid FOR UPDATE;
    IF NOT FOUND THEN
        RAISE EXCEPTION 'Image % does not exist (any more).', coalesce(delimage.imageid::text, '(none)')
            USING ERRCODE = 'TR004';
    END IF;
    PERFORM tr_require_site(site);
    IF coalesce(btrim(delimage.lastupdatedate), '') <> '' THEN
        PERFORM tr_refuse_if_stale((SELECT i.lastupdatedate FROM image i WHERE i.imageid = delimage.imageid),
                                   delimage.lastupdatedate);
    END IF;
    DELETE FROM image i WHERE i.imageid = delimage.imageid;
END $$;
