-- Writers of the report catalogue: a new row from a template file, a row's
-- fields (with an edited template), a row's template bytes, and deleting a
-- row. The catalogue is program-wide, so no writer takes a site; the
-- catalogue window's users (those who may use "frmReport") write it. Anybody
-- may still store the template of a row that keeps its template as text
-- only, which the program does on the first use of such a row.
--
-- A template is kept whole in templateimage; size is always its length, and
-- editdate the template file's date and time when it was stored, sent in the
-- one form "03/15/2004 02:05:09 PM". A template of 10 bytes or fewer is no
-- template: the program takes a row holding so few for one whose template is
-- its text, so no writer stores one.
--
-- Refusals: TR001 the row was changed since it was read (or the token is
-- missing), TR002 a value cannot be taken, TR004 the row named does not
-- exist (any more), TR005 the caller may not do this.

-- The edit date of a template file, from the form the program sends it in;
-- none for none. Anything else is refused, so that no workstation's way of
-- writing dates reaches the catalogue.
CREATE FUNCTION tr_report_editdate(value text)
RETURNS timestamp(0)
LANGUAGE plpgsql IMMUTABLE AS $$
DECLARE
    part text[];
    stamp timestamp(0);
BEGIN
    IF coalesce(btrim(value), '') = '' THEN
        RETURN NULL;
    END IF;
    part := regexp_match(btrim(value), '^(\d{1,2})/(\d{1,2})/(\d{4}) (\d{1,2}):([0-5]\d):([0-5]\d) ([AaPp][Mm])$');
    IF part IS NOT NULL AND part[4]::integer BETWEEN 1 AND 12 THEN
        BEGIN
            stamp := make_timestamp(part[3]::integer, part[1]::integer, part[2]::integer,
                                    part[4]::integer % 12 + CASE WHEN upper(part[7]) = 'PM' THEN 12 ELSE 0 END,
                                    part[5]::integer, part[6]::integer);
            RETURN stamp;
        EXCEPTION WHEN data_exception THEN
            NULL;  -- a day the month does not have
        END;
    END IF;
    RAISE EXCEPTION 'The edit date "%" is not a date and time of the form mm/dd/yyyy hh:mm:ss AM.', value
        USING ERRCODE = 'TR002';
END $$;

-- A 0/1 flag parameter: none is 0, anything else but 0 and 1 is refused.
CREATE FUNCTION tr_report_flag(value integer, name text)
RETURNS integer
LANGUAGE plpgsql IMMUTABLE AS $$
BEGIN
    IF coalesce(value, 0) NOT IN (0, 1) THEN
        RAISE EXCEPTION 'The % flag of a report is 0 or 1, not %.', name, value USING ERRCODE = 'TR002';
    END IF;
    RETURN coalesce(value, 0);
END $$;

-- A report's file name as it is stored: a bare file name, since the program
-- writes and deletes the file of that name in a folder (no folder of its
-- own, no "..", no control character), of at most 255 characters.
CREATE FUNCTION tr_report_filename(value text)
RETURNS text
LANGUAGE plpgsql IMMUTABLE AS $$
DECLARE
    name text := btrim(value);
BEGIN
    IF coalesce(name, '') = '' THEN
        RAISE EXCEPTION 'A report needs the name of its template file.' USING ERRCODE = 'TR002';
    END IF;
    IF name = '.' OR strpos(name, '..') > 0 OR name ~ '[/\\]' OR name ~ '[[:cntrl:]]' THEN
        RAISE EXCEPTION '"%" is not the name of a report file.', value USING ERRCODE = 'TR002';
    END IF;
    IF length(name) > 255 THEN
        RAISE EXCEPTION 'The file name of a report holds at most 255 characters, not %.', length(name)
            USING ERRCODE = 'TR002';
    END IF;
    RETURN name;
END $$;

CREATE FUNCTION tr_report_description(value text)
RETURNS text
LANGUAGE plpgsql IMMUTABLE AS $$
BEGIN
    IF length(value) > 255 THEN
        RAISE EXCEPTION 'The description of a report holds at most 255 characters, not %.', length(value)
            USING ERRCODE = 'TR002';
    END IF;
    RETURN nullif(btrim(value), '');
END $$;

CREATE FUNCTION tr_report_category(value integer)
RETURNS integer
LANGUAGE plpgsql STABLE AS $$
BEGIN
    IF value IS NULL OR NOT EXISTS (SELECT 1 FROM reportcategory c WHERE c.categoryid = value) THEN
        RAISE EXCEPTION 'Report category % does not exist.', coalesce(value::text, '(none)') USING ERRCODE = 'TR002';
    END IF;
    RETURN value;
END $$;

-- The template bytes a writer stores: more than 10 of them.
CREATE FUNCTION tr_report_template(bytes bytea, filename text)
RETURNS bytea
LANGUAGE plpgsql IMMUTABLE AS $$
BEGIN
    IF coalesce(octet_length(bytes), 0) <= 10 THEN
        RAISE EXCEPTION 'The template of % holds % bytes: a report template holds more than 10.', filename,
            coalesce(octet_length(bytes), 0) USING ERRCODE = 'TR002';
    END IF;
    RETURN bytes;
END $$;

CREATE FUNCTION tr_report_refuse_unless_catalogue_user()
RETURNS void
LANGUAGE plpgsql STABLE AS $$
BEGIN
    IF NOT tr_caller_may('frmReport') THEN
        RAISE EXCEPTION 'The current user is not allowed access to this feature.' USING ERRCODE = 'TR005';
    END IF;
END $$;

-- The refusal of a write whose file name another row has.
CREATE FUNCTION tr_report_refuse_duplicate(filename text)
RETURNS void
LANGUAGE plpgsql IMMUTABLE AS $$
BEGIN
    RAISE EXCEPTION 'A report named % is already in the catalogue.', filename USING ERRCODE = 'TR002';
END $$;

-- Adds a row from a template file and gives its id and change token. The id
-- and token sent are not used; the template's length is its size, whatever
-- size is sent, and the last change is the session's login's.
CREATE FUNCTION addreport(
    id             integer DEFAULT NULL,
    filename       text    DEFAULT NULL,
    categoryid     integer DEFAULT NULL,
    description    text    DEFAULT NULL,
    template       text    DEFAULT NULL,
    checkedout     integer DEFAULT NULL,
    editdate       text    DEFAULT NULL,
    size           integer DEFAULT NULL,
    lastupdatedate text    DEFAULT NULL,
    lastupdateuser text    DEFAULT NULL,
    system         integer DEFAULT NULL,
    showonqrt      integer DEFAULT NULL,
    templateimage  bytea   DEFAULT NULL,
    templatetype   integer DEFAULT NULL)
RETURNS TABLE (r_id integer, r_lastupdatedate text)
LANGUAGE plpgsql AS $$
DECLARE
    newname text;
BEGIN
    PERFORM tr_report_refuse_unless_catalogue_user();
    newname := tr_report_filename(addreport.filename);
    RETURN QUERY
    INSERT INTO report AS r (filename, categoryid, description, template, checkout, editdate, size, system,
                             showonqrt, templateimage, templatetype, lastupdateuser)
    VALUES (newname, tr_report_category(addreport.categoryid), tr_report_description(addreport.description),
            nullif(addreport.template, ''), tr_report_flag(addreport.checkedout, 'checked-out'),
            tr_report_editdate(addreport.editdate), octet_length(addreport.templateimage),
            tr_report_flag(addreport.system, 'system'), tr_report_flag(addreport.showonqrt, 'Show on QRT'),
            tr_report_template(addreport.templateimage, newname), coalesce(addreport.templatetype, 0), session_user)
    RETURNING r.id, tr_token(r.lastupdatedate);
EXCEPTION WHEN unique_violation THEN
    PERFORM tr_report_refuse_duplicate(newname);
END $$;

-- Writes a row's fields as they were read and changed, and gives its new
-- change token. A template comes with them only when it is new: as its bytes
-- in hexadecimal after "\x" (an edited template file), or as a text other
-- than the row's own; it is then stored as the row's bytes, dated with the
-- edit date sent (now, without one), and the row keeps no text template.
-- Without a new template the row keeps its template, its edit date and its
-- size, whatever is sent for them: a date describes the bytes it came with.
CREATE FUNCTION updreport(
    id             integer DEFAULT NULL,
    filename       text    DEFAULT NULL,
    categoryid     integer DEFAULT NULL,
    description    text    DEFAULT NULL,
    template       text    DEFAULT NULL,
    checkedout     integer DEFAULT NULL,
    editdate       text    DEFAULT NULL,
    size           integer DEFAULT NULL,
    system         integer DEFAULT NULL,
    showonqrt      integer DEFAULT NULL,
    lastupdatedate text    DEFAULT NULL,
    lastupdateuser text    DEFAULT NULL)
RETURNS TABLE (r_lastupdatedate text)
LANGUAGE plpgsql AS $$
DECLARE
    old report%ROWTYPE;
    newname text;
    newbytes bytea;
    stamp timestamp(3);
BEGIN
    PERFORM tr_report_refuse_unless_catalogue_user();
    SELECT * INTO old FROM report r WHERE r.id = updreport.id FOR UPDATE;
    IF NOT FOUND THEN
        RAISE EXCEPTION 'Report % does not exist (any more).', coalesce(updreport.id::text, '(none)')
            USING ERRCODE = 'TR004';
    END IF;
    PERFORM tr_refuse_if_stale(old.lastupdatedate, updreport.lastupdatedate);
    newname := tr_report_filename(updreport.filename);

    IF updreport.template ~ '^\\x([0-9A-Fa-f]{2})+$' THEN
        newbytes := decode(substr(updreport.template, 3), 'hex');
    ELSIF coalesce(updreport.template, '') <> '' AND updreport.template IS DISTINCT FROM old.template THEN
        newbytes := convert_to(updreport.template, 'UTF8');
    END IF;
    IF newbytes IS NOT NULL THEN
        PERFORM tr_report_template(newbytes, newname);
    END IF;

    stamp := tr_next_stamp(old.lastupdatedate);
    UPDATE report r
       SET filename = newname,
           categoryid = tr_report_category(updreport.categoryid),
           description = tr_report_description(updreport.description),
           checkout = tr_report_flag(updreport.checkedout, 'checked-out'),
           system = tr_report_flag(updreport.system, 'system'),
           showonqrt = tr_report_flag(updreport.showonqrt, 'Show on QRT'),
           templateimage = coalesce(newbytes, old.templateimage),
           template = CASE WHEN newbytes IS NULL THEN old.template END,
           size = CASE WHEN newbytes IS NULL THEN old.size ELSE octet_length(newbytes) END,
           editdate = CASE WHEN newbytes IS NULL THEN old.editdate
                           ELSE coalesce(tr_report_editdate(updreport.editdate), localtimestamp(0)) END,
           lastupdatedate = stamp,
           lastupdateuser = session_user
     WHERE r.id = old.id;
    RETURN QUERY SELECT tr_token(stamp);
EXCEPTION WHEN unique_violation THEN
    PERFORM tr_report_refuse_duplicate(newname);
END $$;

-- Writes a row's fields and its template bytes, with the template file's
-- date and time; the row keeps no text template after it. The token must be
-- the one read. Someone who may not use the catalogue window may only store
-- the template of a row that keeps its template as text, and changes
-- nothing else of it.
CREATE PROCEDURE updreport_transfer(
    id             integer DEFAULT NULL,
    filename       text    DEFAULT NULL,
    categoryid     integer DEFAULT NULL,
    description    text    DEFAULT NULL,
    template       text    DEFAULT NULL,
    checkedout     boolean DEFAULT NULL,
    editdate       text    DEFAULT NULL,
    size           integer DEFAULT NULL,
    lastupdatedate text    DEFAULT NULL,
    lastupdateuser text    DEFAULT NULL,
    system         boolean DEFAULT NULL,
    showonqrt      boolean DEFAULT NULL,
    templateimage  bytea   DEFAULT NULL)
LANGUAGE plpgsql AS $$
DECLARE
    old report%ROWTYPE;
    newname text;
    newcategory integer;
    newdescription text;
    newcheckout integer := CASE WHEN coalesce(updreport_transfer.checkedout, false) THEN 1 ELSE 0 END;
    newsystem integer := CASE WHEN coalesce(updreport_transfer.system, false) THEN 1 ELSE 0 END;
    newshowonqrt integer := CASE WHEN coalesce(updreport_transfer.showonqrt, false) THEN 1 ELSE 0 END;
BEGIN
    SELECT * INTO old FROM report r WHERE r.id = updreport_transfer.id FOR UPDATE;
    IF NOT FOUND THEN
        RAISE EXCEPTION 'Report % does not exist (any more).', coalesce(updreport_transfer.id::text, '(none)')
            USING ERRCODE = 'TR004';
    END IF;
    PERFORM tr_refuse_if_stale(old.lastupdatedate, updreport_transfer.lastupdatedate);
    newname := tr_report_filename(updreport_transfer.filename);
    newcategory := tr_report_category(updreport_transfer.categoryid);
    newdescription := tr_report_description(updreport_transfer.description);
    -- Without the window, only the row's own text may become its bytes.
    IF NOT tr_caller_may('frmReport')
       AND (coalesce(octet_length(old.templateimage), 0) > 10
            OR old.template IS NULL
            OR updreport_transfer.templateimage IS DISTINCT FROM convert_to(old.template, 'UTF8')
            OR newname IS DISTINCT FROM old.filename::text OR newcategory IS DISTINCT FROM old.categoryid
            OR newdescription IS DISTINCT FROM old.description OR newcheckout IS DISTINCT FROM old.checkout
            OR newsystem IS DISTINCT FROM old.system OR newshowonqrt IS DISTINCT FROM old.showonqrt) THEN
        RAISE EXCEPTION 'The current user is not allowed access to this feature.' USING ERRCODE = 'TR005';
    END IF;
    UPDATE report r
       SET filename = newname,
           categoryid = newcategory,
           description = newdescription,
           checkout = newcheckout,
           system = newsystem,
           showonqrt = newshowonqrt,
           templateimage = tr_report_template(updreport_transfer.templateimage, newname),
           template = NULL,
           size = octet_length(updreport_transfer.templateimage),
           editdate = tr_report_editdate(updreport_transfer.editdate),
           lastupdatedate = tr_next_stamp(old.lastupdatedate),
           lastupdateuser = session_user
     WHERE r.id = old.id;
EXCEPTION WHEN unique_violation THEN
    PERFORM tr_report_refuse_duplicate(newname);
END $$;

-- Deletes a row as it was read; its links to screens and its places on the
-- users' own lists go with it. Only the id and the token are used of what is
-- sent.
CREATE PROCEDURE delreport(
    id             integer DEFAULT NULL,
    filename       text    DEFAULT NULL,
    categoryid     integer DEFAULT NULL,
    description    text    DEFAULT NULL,
    template       text    DEFAULT NULL,
    checkedout     integer DEFAULT NULL,
    editdate       text    DEFAULT NULL,
    size           integer DEFAULT NULL,
    system         integer DEFAULT NULL,
    showonqrt      integer DEFAULT NULL,
    lastupdatedate text    DEFAULT NULL,
    lastupdateuser text    DEFAULT NULL)
LANGUAGE plpgsql AS $$
DECLARE
    old report%ROWTYPE;
BEGIN
    PERFORM tr_report_refuse_unless_catalogue_user();
    SELECT * INTO old FROM report r WHERE r.id = delreport.id FOR UPDATE;
    IF NOT FOUND THEN
        RAISE EXCEPTION 'Report % does not exist (any more).', coalesce(delreport.id::text, '(none)')
            USING ERRCODE = 'TR004';
    END IF;
    PERFORM tr_refuse_if_stale(old.lastupdatedate, delreport.lastupdatedate);
    DELETE FROM report r WHERE r.id = old.id;
END $$;

-- ---- Report categories ----
--
-- Categories are program-wide as well; the catalogue window's users keep
-- them. The program sends every field of the record with each write; the
-- writers take the id and the token of what was read, the description of
-- what was typed, and never the user sent: the last change is the
-- session's login's.

-- A category's name as it is stored: the text without the blanks around it;
-- none, or only blanks, is refused.
CREATE FUNCTION tr_reportcategory_description(value text)
RETURNS text
LANGUAGE plpgsql IMMUTABLE AS $$
BEGIN
    IF coalesce(btrim(value), '') = '' THEN
        RAISE EXCEPTION 'A report category needs a description.' USING ERRCODE = 'TR002';
    END IF;
    IF length(btrim(value)) > 255 THEN
        RAISE EXCEPTION 'The description of a report category holds at most 255 characters, not %.',
            length(btrim(value)) USING ERRCODE = 'TR002';
    END IF;
    RETURN btrim(value);
END $$;

CREATE FUNCTION tr_reportcategory_refuse_duplicate(description text)
RETURNS void
LANGUAGE plpgsql IMMUTABLE AS $$
BEGIN
    RAISE EXCEPTION 'A report category named % already exists.', description USING ERRCODE = 'TR002';
END $$;

-- Adds a category and gives its number and change token. The number is the
-- lowest one from 1 to 255 that no category has (the program keeps it in
-- one byte), whatever is sent; rows put in with numbers of their own leave
-- no gap to collide with.
CREATE FUNCTION addreportcategory(
    categoryid     integer DEFAULT NULL,
    description    text    DEFAULT NULL,
    lastupdatedate text    DEFAULT NULL,
    lastupdateuser text    DEFAULT NULL)
RETURNS TABLE (r_categoryid integer, r_lastupdatedate text)
LANGUAGE plpgsql AS $$
DECLARE
    name text;
    newid integer;
BEGIN
    PERFORM tr_report_refuse_unless_catalogue_user();
    name := tr_reportcategory_description(addreportcategory.description);
    -- Two adds at once would pick the same free number.
    LOCK TABLE reportcategory IN SHARE ROW EXCLUSIVE MODE;
    SELECT min(n) INTO newid
      FROM generate_series(1, 255) AS n
     WHERE NOT EXISTS (SELECT 1 FROM reportcategory c WHERE c.categoryid = n);
    IF newid IS NULL THEN
        RAISE EXCEPTION 'There are already 255 report categories: no further one can be added.'
            USING ERRCODE = 'TR002';
    END IF;
    RETURN QUERY
    INSERT INTO reportcategory AS c (categoryid, description, lastupdateuser)
    VALUES (newid, name, session_user)
    RETURNING c.categoryid, tr_token(c.lastupdatedate);
EXCEPTION WHEN unique_violation THEN
    PERFORM tr_reportcategory_refuse_duplicate(name);
END $$;

-- Renames a category as it was read and gives its new change token.
CREATE FUNCTION updreportcategory(
    categoryid     integer DEFAULT NULL,
    description    text    DEFAULT NULL,
    lastupdatedate text    DEFAULT NULL,
    lastupdateuser text    DEFAULT NULL)
RETURNS TABLE (r_lastupdatedate text)
LANGUAGE plpgsql AS $$
DECLARE
    old reportcategory%ROWTYPE;
    name text;
    stamp timestamp(3);
BEGIN
    PERFORM tr_report_refuse_unless_catalogue_user();
    SELECT * INTO old FROM reportcategory c WHERE c.categoryid = updreportcategory.categoryid FOR UPDATE;
    IF NOT FOUND THEN
        RAISE EXCEPTION 'Report category % does not exist (any more).',
            coalesce(updreportcategory.categoryid::text, '(none)') USING ERRCODE = 'TR004';
    END IF;
    PERFORM tr_refuse_if_stale(old.lastupdatedate, updreportcategory.lastupdatedate);
    name := tr_reportcategory_description(updreportcategory.description);
    stamp := tr_next_stamp(old.lastupdatedate);
    UPDATE reportcategory c
       SET description = name,
           lastupdatedate = stamp,
           lastupdateuser = session_user
     WHERE c.categoryid = old.categoryid;
    RETURN QUERY SELECT tr_token(stamp);
EXCEPTION WHEN unique_violation THEN
    PERFORM tr_reportcategory_refuse_duplicate(name);
END $$;

-- Deletes a category as it was read. A category that reports still belong
-- to is refused, with their number: they would be left without one.
CREATE PROCEDURE delreportcategory(
    categoryid     integer DEFAULT NULL,
    description    text    DEFAULT NULL,
    lastupdatedate text    DEFAULT NULL,
    lastupdateuser text    DEFAULT NULL)
LANGUAGE plpgsql AS $$
DECLARE
    old reportcategory%ROWTYPE;
    used integer;
BEGIN
    PERFORM tr_report_refuse_unless_catalogue_user();
    SELECT * INTO old FROM reportcategory c WHERE c.categoryid = delreportcategory.categoryid FOR UPDATE;
    IF NOT FOUND THEN
        RAISE EXCEPTION 'Report category % does not exist (any more).',
            coalesce(delreportcategory.categoryid::text, '(none)') USING ERRCODE = 'TR004';
    END IF;
    PERFORM tr_refuse_if_stale(old.lastupdatedate, delreportcategory.lastupdatedate);
    SELECT count(*) INTO used FROM report r WHERE r.categoryid = old.categoryid;
    IF used > 0 THEN
        RAISE EXCEPTION 'The report category "%" cannot be deleted: % report(s) of the catalogue belong to it. '
                        'Move them to another category first.', old.description, used USING ERRCODE = 'TR002';
    END IF;
    DELETE FROM reportcategory c WHERE c.categoryid = old.categoryid;
EXCEPTION WHEN foreign_key_violation THEN
    -- A report added to it meanwhile.
    RAISE EXCEPTION 'The report category "%" cannot be deleted: reports of the catalogue belong to it. '
                    'Move them to another category first.', old.description USING ERRCODE = 'TR002';
END $$;
