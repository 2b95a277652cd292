-- The writers of the documents stored for a class code; the readers
-- (retclasscodefilelist, retclasscodefile) are in routines_1_classcodes.sql.
--
-- Documents hang on a class code, which every site shares, so the writers
-- take no site. As for the other class code writers: the session's login is
-- recorded as the last change's whatever the caller sends, a delete names its
-- row by key and brings the token it was read with (TR004 for a row that is
-- not there any more, TR001 for a stale or missing token), and a value the
-- table cannot take is refused with TR002 before anything is written.

-- The largest document kept, in bytes (256 MB): well below what one bytea
-- value holds, and what the program checks before it sends a file.
CREATE FUNCTION tr_classcodefile_limit()
RETURNS bigint
LANGUAGE sql IMMUTABLE AS $$
    SELECT 268435456::bigint
$$;

-- A document's name as it is stored: one plain file name, which the program
-- writes into a folder as it stands. No folder part, no drive, no control
-- character, neither "." nor "..", at most 128 characters.
CREATE FUNCTION tr_classcodefile_name(filename text)
RETURNS citext
LANGUAGE plpgsql IMMUTABLE AS $$
DECLARE
    name text := btrim(filename);
BEGIN
    IF coalesce(name, '') = '' THEN
        RAISE EXCEPTION 'A class code document needs a file name.' USING ERRCODE = 'TR002';
    END IF;
    IF length(name) > 128 THEN
        RAISE EXCEPTION 'The file name of a class code document has at most 128 characters; % has %.', name,
            length(name) USING ERRCODE = 'TR002';
    END IF;
    IF name IN ('.', '..') OR name ~ '[\\/:[:cntrl:]]' THEN
        RAISE EXCEPTION 'The file name % cannot be stored: a document''s name is one plain file name, without a '
                        'folder, a ":" or a control character.', name USING ERRCODE = 'TR002';
    END IF;
    RETURN name;
END $$;

-- Stores a file as a new document of a class code and gives its token. The
-- arguments come by position, the token among them, as the documents store
-- sends them. Refusals: TR002 no class code, a name that is no plain file
-- name, no bytes or more than the limit, a description of more than 255
-- characters, a document of that name (in any letter case) that the class
-- code has already; TR004 a class code that does not exist.
CREATE FUNCTION addclasscodefile(
    classcodeid        text,
    filename           text,
    description        text,
    info               bytea,
    OUT lastupdatedate text,
    lastupdateuser     text)
LANGUAGE plpgsql AS $$
DECLARE
    code citext := tr_named_code('class code', addclasscodefile.classcodeid);
    name citext := tr_classcodefile_name(addclasscodefile.filename);
BEGIN
    IF code IS NULL THEN
        RAISE EXCEPTION 'A class code document needs its class code.' USING ERRCODE = 'TR002';
    END IF;
    IF coalesce(octet_length(addclasscodefile.info), 0) = 0 THEN
        RAISE EXCEPTION 'A class code document is stored with the bytes of its file; none were sent.'
            USING ERRCODE = 'TR002';
    END IF;
    IF octet_length(addclasscodefile.info) > tr_classcodefile_limit() THEN
        RAISE EXCEPTION 'A class code document holds at most % bytes; % has %.', tr_classcodefile_limit(), name,
            octet_length(addclasscodefile.info) USING ERRCODE = 'TR002';
    END IF;
    IF length(addclasscodefile.description) > 255 THEN
        RAISE EXCEPTION 'The description of a class code document has at most 255 characters; this one has %.',
            length(addclasscodefile.description) USING ERRCODE = 'TR002';
    END IF;
    IF EXISTS (SELECT 1 FROM classcodefile f WHERE f.classcodeid = code AND f.filename = name) THEN
        RAISE EXCEPTION 'Class code % has a document named % already.', code, name USING ERRCODE = 'TR002';
    END IF;
    INSERT INTO classcodefile AS f (classcodeid, filename, description, info, lastupdateuser)
    VALUES (code, name, nullif(btrim(addclasscodefile.description), ''), addclasscodefile.info, session_user)
    RETURNING tr_token(f.lastupdatedate) INTO addclasscodefile.lastupdatedate;
EXCEPTION WHEN unique_violation THEN
    -- stored by someone else meanwhile
    RAISE EXCEPTION 'Class code % has a document named % already.', code, name USING ERRCODE = 'TR002';
END $$;

-- Deletes the document of a class code read with the token sent.
CREATE PROCEDURE delclasscodefile(
    classcodeid    text DEFAULT NULL,
    filename       text DEFAULT NULL,
    lastupdatedate text DEFAULT NULL)
LANGUAGE plpgsql AS $$
DECLARE
    code citext := nullif(btrim(delclasscodefile.classcodeid), '');
    name citext := nullif(btrim(delclasscodefile.filename), '');
    stamp timestamp(3);
BEGIN
    SELECT f.lastupdatedate INTO stamp
      FROM classcodefile f
     WHERE f.classcodeid = code AND f.filename = name
       FOR UPDATE;
    IF NOT FOUND THEN
        RAISE EXCEPTION 'Class code % has no document named % (any more).', coalesce(code, '(none)'),
            coalesce(name, '(none)') USING ERRCODE = 'TR004';
    END IF;
    PERFORM tr_refuse_if_stale(stamp, delclasscodefile.lastupdatedate);
    DELETE FROM classcodefile f WHERE f.classcodeid = code AND f.filename = name;
END $$;
