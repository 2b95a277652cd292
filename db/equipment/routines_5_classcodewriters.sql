-- The writers of the class codes, the risk classes and the risk groups, and
-- of the one-text records that hang on a class code (its problems, its
-- solution categories and their solutions); and the work history of a class
-- code at a site. The readers are in routines_1_classcodes.sql.
--
-- Class codes, risk classes and risk groups are shared by every site, and so
-- is everything that hangs on a class code: their writers take no site.
--
-- Every writer follows the rules of the note writers (routines_3_notes.sql):
-- - a change or a delete names its row by key and brings the token it was
--   read with; a row that is not there (any more) is refused with TR004, a
--   stale or missing token with TR001, so that no change is lost unseen;
-- - the session's login is recorded as the last change's, whatever the
--   caller sends as @lastupdateuser;
-- - a code that names another row (a class code's risk class, work group,
--   utility code or work class; a risk class's group; the owner of a
--   problem, a category or a solution) is stored as that row has it, and one
--   that names nothing is refused with TR004;
-- - a value the table cannot take is refused with TR002 and a message that
--   says which, before anything is written.
-- A key is never a pattern here: a code holding "%" or "_" names that code.

-- ---- Shared checks ----

-- The code a write names, as the row it names stores it; NULL for none.
-- What kind of row is meant is one of 'risk class', 'risk group', 'work
-- group', 'utility code', 'work class', 'class code'.
CREATE FUNCTION tr_named_code(kind text, code text)
RETURNS citext
LANGUAGE plpgsql STABLE AS $$
DECLARE
    wanted citext := nullif(btrim(code), '');
    stored citext;
BEGIN
    IF wanted IS NULL THEN
        RETURN NULL;
    END IF;
    CASE kind
    WHEN 'risk class' THEN
        SELECT a.asheclass INTO stored FROM asheclass a WHERE a.asheclass = wanted;
    WHEN 'risk group' THEN
        SELECT g.ashegroup INTO stored FROM ashegroup g WHERE g.ashegroup = wanted;
    WHEN 'work group' THEN
        SELECT w.workgroupid INTO stored FROM workgroup w WHERE w.workgroupid = wanted;
    WHEN 'utility code' THEN
        SELECT u.utilitycodeid INTO stored FROM utilitycode u WHERE u.utilitycodeid = wanted;
    WHEN 'work class' THEN
        SELECT w.workclassid INTO stored FROM workclass w WHERE w.workclassid = wanted;
    WHEN 'class code' THEN
        SELECT c.classcodeid INTO stored FROM classcode c WHERE c.classcodeid = wanted;
    END CASE;
    IF stored IS NULL THEN
        RAISE EXCEPTION '% % does not exist.', upper(left(kind, 1)) || substr(kind, 2), wanted
            USING ERRCODE = 'TR004';
    END IF;
    RETURN stored;
END $$;

-- A new record's own code: given, without blanks at the ends, and not longer
-- than the table takes.
CREATE FUNCTION tr_new_code(kind text, code text, longest integer DEFAULT NULL)
RETURNS citext
LANGUAGE plpgsql IMMUTABLE AS $$
DECLARE
    given citext := nullif(btrim(code), '');
BEGIN
    IF given IS NULL THEN
        RAISE EXCEPTION 'A new % needs a code.', kind USING ERRCODE = 'TR002';
    END IF;
    IF longest IS NOT NULL AND length(given) > longest THEN
        RAISE EXCEPTION 'A % has at most % characters; % has %.', kind, longest, given, length(given)
            USING ERRCODE = 'TR002';
    END IF;
    RETURN given;
END $$;

-- A text that a row is shown by: it must say something, and fit where the
-- table keeps it. The subject and the noun make the message ("A class code
-- problem", "a text").
CREATE FUNCTION tr_needed_text(subject text, noun text, value text, longest integer DEFAULT NULL)
RETURNS text
LANGUAGE plpgsql IMMUTABLE AS $$
BEGIN
    IF coalesce(btrim(value, E' \t\r\n'), '') = '' THEN
        RAISE EXCEPTION '% needs %.', subject, noun USING ERRCODE = 'TR002';
    END IF;
    IF longest IS NOT NULL AND length(value) > longest THEN
        RAISE EXCEPTION '% takes % of at most % characters; this one has %.', subject, noun, longest, length(value)
            USING ERRCODE = 'TR002';
    END IF;
    RETURN value;
END $$;

-- An active flag: Y or N in either letter case; none is Y.
CREATE FUNCTION tr_active_flag(value text)
RETURNS char(1)
LANGUAGE plpgsql IMMUTABLE AS $$
DECLARE
    flag text := upper(coalesce(nullif(btrim(value), ''), 'Y'));
BEGIN
    IF flag NOT IN ('Y', 'N') THEN
        RAISE EXCEPTION 'The active flag is Y or N, not %.', value USING ERRCODE = 'TR002';
    END IF;
    RETURN flag;
END $$;

-- Locks the row of a table that a change or a delete names by its key (of
-- the key column's type) and gives the key as the row stores it: TR004 when
-- there is no such row (any more), TR001 when it changed since it was read
-- with the token. The kind names the row in the message ("risk class").
CREATE FUNCTION tr_row_to_change(kind text, tbl text, keycol text, id anyelement, token text)
RETURNS anyelement
LANGUAGE plpgsql AS $$
DECLARE
    stored id%TYPE;
    stamp timestamp(3);
BEGIN
    EXECUTE format('SELECT t.%2$I, t.lastupdatedate FROM %1$I t WHERE t.%2$I = $1 FOR UPDATE', tbl, keycol)
       INTO stored, stamp
      USING id;
    IF stored IS NULL THEN
        RAISE EXCEPTION '% % does not exist (any more).', upper(left(kind, 1)) || substr(kind, 2),
            coalesce(nullif(id::text, ''), '(none)') USING ERRCODE = 'TR004';
    END IF;
    PERFORM tr_refuse_if_stale(stamp, token);
    RETURN stored;
END $$;

-- Deletes the row read with the token, as tr_row_to_change finds it. The
-- refusal named, a function of the stored key, refuses a row still in use,
-- before the delete and when the delete meets a row put to use meanwhile.
CREATE FUNCTION tr_row_delete(kind text, tbl text, keycol text, id anyelement, token text,
                              refuse_if_used text DEFAULT NULL)
RETURNS void
LANGUAGE plpgsql AS $$
DECLARE
    stored id%TYPE := tr_row_to_change(kind, tbl, keycol, id, token);
BEGIN
    IF refuse_if_used IS NOT NULL THEN
        EXECUTE format('SELECT %I($1)', refuse_if_used) USING stored;
    END IF;
    EXECUTE format('DELETE FROM %I t WHERE t.%I = $1', tbl, keycol) USING stored;
EXCEPTION WHEN foreign_key_violation THEN
    IF refuse_if_used IS NOT NULL THEN
        EXECUTE format('SELECT %I($1)', refuse_if_used) USING stored;
    END IF;
    RAISE;
END $$;

-- ---- Class codes ----

-- The columns of a class code as an add or a change writes them, each
-- checked. The labour requirement is hours with two decimals; none is 0.
CREATE FUNCTION tr_classcode_values(
    classcodeid    citext,
    description    text,
    laborreq       numeric,
    asheclass      text,
    opinstructions text,
    active         text,
    workgroupid    text,
    synctopalm     integer,
    utilitycodeid  text,
    workclassid    text,
    pmpriority     text)
RETURNS classcode
LANGUAGE plpgsql STABLE AS $$
DECLARE
    v classcode%ROWTYPE;
    priority text := nullif(btrim(tr_classcode_values.pmpriority), '');
BEGIN
    v.classcodeid := tr_classcode_values.classcodeid;
    v.description := tr_needed_text('A class code', 'a description', tr_classcode_values.description);
    IF round(tr_classcode_values.laborreq, 2) NOT BETWEEN 0 AND 9999999.99 THEN
        RAISE EXCEPTION 'The labour requirement of class code % is hours from 0 to 9999999.99, not %.',
            v.classcodeid, tr_classcode_values.laborreq USING ERRCODE = 'TR002';
    END IF;
    v.laborreq := round(coalesce(tr_classcode_values.laborreq, 0), 2);
    v.asheclass := tr_named_code('risk class', tr_classcode_values.asheclass);
    v.opinstructions := tr_classcode_values.opinstructions;
    v.active := tr_active_flag(tr_classcode_values.active);
    v.workgroupid := tr_named_code('work group', tr_classcode_values.workgroupid);
    IF coalesce(tr_classcode_values.synctopalm, 0) NOT IN (0, 1) THEN
        RAISE EXCEPTION 'The handheld flag of a class code is 1 or 0, not %.', tr_classcode_values.synctopalm
            USING ERRCODE = 'TR002';
    END IF;
    v.synctopalm := coalesce(tr_classcode_values.synctopalm, 0);
    v.utilitycodeid := tr_named_code('utility code', tr_classcode_values.utilitycodeid);
    v.workclassid := tr_named_code('work class', tr_classcode_values.workclassid);
    IF priority IS NOT NULL AND (priority !~ '^[0-9]{1,2}$' OR priority::integer NOT BETWEEN 1 AND 10) THEN
        RAISE EXCEPTION 'The PM priority of a class code is a number from 1 to 10, not %.', priority
            USING ERRCODE = 'TR002';
    END IF;
    v.pmpriority := priority::integer;
    RETURN v;
END $$;

-- A new class code and its token. The program sends no login: the session's
-- is recorded. Refusals: TR002 no code, one of more than 10 characters, a
-- code that exists already (in any letter case) or a value the table cannot
-- take; TR004 a risk class, work group, utility code or work class that does
-- not exist.
CREATE FUNCTION addclasscode(
    classcodeid    text    DEFAULT NULL,
    description    text    DEFAULT NULL,
    laborreq       numeric DEFAULT NULL,
    asheclass      text    DEFAULT NULL,
    opinstructions text    DEFAULT NULL,
    active         text    DEFAULT NULL,
    workgroupid    text    DEFAULT NULL,
    synctopalm     integer DEFAULT NULL,
    utilitycodeid  text    DEFAULT NULL,
    workclassid    text    DEFAULT NULL,
    pmpriority     text    DEFAULT NULL)
RETURNS TABLE (r_lastupdatedate text)
LANGUAGE plpgsql AS $$
DECLARE
    id citext := tr_new_code('class code', addclasscode.classcodeid, 10);
    v classcode%ROWTYPE;
BEGIN
    IF EXISTS (SELECT 1 FROM classcode c WHERE c.classcodeid = id) THEN
        RAISE EXCEPTION 'Class code % exists already; a new class code needs a code of its own.', id
            USING ERRCODE = 'TR002';
    END IF;
    v := tr_classcode_values(id, addclasscode.description, addclasscode.laborreq, addclasscode.asheclass,
                             addclasscode.opinstructions, addclasscode.active, addclasscode.workgroupid,
                             addclasscode.synctopalm, addclasscode.utilitycodeid, addclasscode.workclassid,
                             addclasscode.pmpriority);
    RETURN QUERY
    INSERT INTO classcode AS c (classcodeid, description, laborreq, asheclass, active, workgroupid, lastupdateuser,
                                opinstructions, synctopalm, utilitycodeid, workclassid, pmpriority)
    VALUES (v.classcodeid, v.description, v.laborreq, v.asheclass, v.active, v.workgroupid, session_user,
            v.opinstructions, v.synctopalm, v.utilitycodeid, v.workclassid, v.pmpriority)
    RETURNING tr_token(c.lastupdatedate);
EXCEPTION WHEN unique_violation THEN
    -- added by someone else meanwhile
    RAISE EXCEPTION 'Class code % exists already; a new class code needs a code of its own.', id
        USING ERRCODE = 'TR002';
END $$;

-- Writes every column of a class code with the token it was read with and
-- gives the new token; the code itself stays. Refusals: TR001 changed since
-- it was read (or no token), TR004 no such class code (or a code it names
-- that does not exist), TR002 a value the table cannot take.
CREATE FUNCTION updclasscode(
    classcodeid    text    DEFAULT NULL,
    description    text    DEFAULT NULL,
    laborreq       numeric DEFAULT NULL,
    asheclass      text    DEFAULT NULL,
    opinstructions text    DEFAULT NULL,
    active         text    DEFAULT NULL,
    workgroupid    text    DEFAULT NULL,
    synctopalm     integer DEFAULT NULL,
    utilitycodeid  text    DEFAULT NULL,
    workclassid    text    DEFAULT NULL,
    pmpriority     text    DEFAULT NULL,
    lastupdatedate text    DEFAULT NULL,
    lastupdateuser text    DEFAULT NULL)
RETURNS TABLE (r_lastupdatedate text)
LANGUAGE plpgsql AS $$
DECLARE
    id citext := tr_row_to_change('class code', 'classcode', 'classcodeid', btrim(updclasscode.classcodeid)::citext,
                                  updclasscode.lastupdatedate);
    v classcode%ROWTYPE;
BEGIN
    v := tr_classcode_values(id, updclasscode.description, updclasscode.laborreq, updclasscode.asheclass,
                             updclasscode.opinstructions, updclasscode.active, updclasscode.workgroupid,
                             updclasscode.synctopalm, updclasscode.utilitycodeid, updclasscode.workclassid,
                             updclasscode.pmpriority);
    RETURN QUERY
    UPDATE classcode c
       SET description = v.description,
           laborreq = v.laborreq,
           asheclass = v.asheclass,
           active = v.active,
           workgroupid = v.workgroupid,
           opinstructions = v.opinstructions,
           synctopalm = v.synctopalm,
           utilitycodeid = v.utilitycodeid,
           workclassid = v.workclassid,
           pmpriority = v.pmpriority,
           lastupdatedate = tr_next_stamp(c.lastupdatedate),
           lastupdateuser = session_user
     WHERE c.classcodeid = id
    RETURNING tr_token(c.lastupdatedate);
END $$;

-- The refusal of a delete that would leave equipment or PM instructions of
-- any site without their class code.
CREATE FUNCTION tr_classcode_refuse_if_used(id citext)
RETURNS void
LANGUAGE plpgsql STABLE AS $$
DECLARE
    items bigint := (SELECT count(*) FROM equipment e WHERE e.classcodeid = id);
    instructions bigint := (SELECT count(*) FROM pminstruction p WHERE p.classcodeid = id);
BEGIN
    IF items > 0 OR instructions > 0 THEN
        RAISE EXCEPTION 'Class code % cannot be deleted: it is still used by % equipment item(s) and % PM '
                        'instruction(s).', id, items, instructions USING ERRCODE = 'TR002';
    END IF;
END $$;

-- Deletes a class code read with the token sent, with its notes, problems,
-- solution categories, solutions and documents. Refusals: TR001 changed
-- since it was read (or no token), TR002 equipment or PM instructions use
-- it, TR004 no such class code.
CREATE PROCEDURE delclasscode(
    classcodeid    text DEFAULT NULL,
    lastupdatedate text DEFAULT NULL)
LANGUAGE sql AS $$
    SELECT tr_row_delete('class code', 'classcode', 'classcodeid', btrim(delclasscode.classcodeid)::citext,
                         delclasscode.lastupdatedate, 'tr_classcode_refuse_if_used')
$$;

-- The work committed to the history of a site's equipment items of one class
-- code, between two dates (whole days, both included), newest first: history
-- id, completion date (mm/dd/yyyy), equipment id, work order and solution.
-- The items are those that have the class code now. A date left out bounds
-- nothing, and a row without a completion date is found only by a search
-- without dates; without a site or a class code nothing is found.
CREATE FUNCTION retclasscodehistory(
    majorlocid  citext DEFAULT NULL,
    classcodeid citext DEFAULT NULL,
    startdate   date   DEFAULT NULL,
    enddate     date   DEFAULT NULL)
RETURNS TABLE (r_workhistoryid integer, r_completedate text, r_equipmentid text, r_workreqno text, r_solution text)
LANGUAGE sql STABLE
AS $$
    SELECT h.workhistoryid, to_char(h.completedate, 'MM/DD/YYYY'), h.equipmentid::text, h.workreqno::text,
           h.solution
      FROM workhistory h
      JOIN equipment e ON e.majorlocid = h.majorlocid AND e.equipmentid = h.equipmentid
     WHERE h.majorlocid = retclasscodehistory.majorlocid
       AND e.classcodeid = retclasscodehistory.classcodeid
       AND (retclasscodehistory.startdate IS NULL OR h.completedate >= retclasscodehistory.startdate)
       AND (retclasscodehistory.enddate IS NULL OR h.completedate < retclasscodehistory.enddate + 1)
     ORDER BY h.completedate DESC NULLS LAST, h.workhistoryid DESC
$$;

-- ---- Risk groups ----

-- A new risk group and its token. Refusals: TR002 no code, a code that
-- exists already, no description or an active flag that is neither Y nor N.
CREATE FUNCTION addashegroup(
    ashegroup   text DEFAULT NULL,
    description text DEFAULT NULL,
    active      text DEFAULT NULL)
RETURNS TABLE (r_lastupdatedate text)
LANGUAGE plpgsql AS $$
DECLARE
    id citext := tr_new_code('risk group', addashegroup.ashegroup);
BEGIN
    IF EXISTS (SELECT 1 FROM ashegroup g WHERE g.ashegroup = id) THEN
        RAISE EXCEPTION 'Risk group % exists already; a new risk group needs a code of its own.', id
            USING ERRCODE = 'TR002';
    END IF;
    RETURN QUERY
    INSERT INTO ashegroup AS g (ashegroup, description, active, lastupdateuser)
    VALUES (id, tr_needed_text('A risk group', 'a description', addashegroup.description),
            tr_active_flag(addashegroup.active), session_user)
    RETURNING tr_token(g.lastupdatedate);
EXCEPTION WHEN unique_violation THEN
    RAISE EXCEPTION 'Risk group % exists already; a new risk group needs a code of its own.', id
        USING ERRCODE = 'TR002';
END $$;

-- Writes a risk group's description and active flag with the token it was
-- read with and gives the new token. Refusals: TR001, TR004, TR002 as above.
CREATE FUNCTION updashegroup(
    ashegroup      text DEFAULT NULL,
    description    text DEFAULT NULL,
    active         text DEFAULT NULL,
    lastupdatedate text DEFAULT NULL,
    lastupdateuser text DEFAULT NULL)
RETURNS TABLE (r_lastupdatedate text)
LANGUAGE plpgsql AS $$
DECLARE
    id citext := tr_row_to_change('risk group', 'ashegroup', 'ashegroup', btrim(updashegroup.ashegroup)::citext,
                                  updashegroup.lastupdatedate);
BEGIN
    RETURN QUERY
    UPDATE ashegroup g
       SET description = tr_needed_text('A risk group', 'a description', updashegroup.description),
           active = tr_active_flag(updashegroup.active),
           lastupdatedate = tr_next_stamp(g.lastupdatedate),
           lastupdateuser = session_user
     WHERE g.ashegroup = id
    RETURNING tr_token(g.lastupdatedate);
END $$;

CREATE FUNCTION tr_ashegroup_refuse_if_used(id citext)
RETURNS void
LANGUAGE plpgsql STABLE AS $$
DECLARE
    classes bigint := (SELECT count(*) FROM asheclass a WHERE a.ashegroup = id);
BEGIN
    IF classes > 0 THEN
        RAISE EXCEPTION 'Risk group % cannot be deleted: it is still used by % risk class(es).', id, classes
            USING ERRCODE = 'TR002';
    END IF;
END $$;

-- Deletes a risk group read with the token sent. Refusals: TR001 changed
-- since it was read (or no token), TR002 risk classes use it, TR004 no such
-- group.
CREATE PROCEDURE delashegroup(
    ashegroup      text DEFAULT NULL,
    lastupdatedate text DEFAULT NULL)
LANGUAGE sql AS $$
    SELECT tr_row_delete('risk group', 'ashegroup', 'ashegroup', btrim(delashegroup.ashegroup)::citext,
                         delashegroup.lastupdatedate, 'tr_ashegroup_refuse_if_used')
$$;

-- ---- Risk classes ----

-- A rating as the table and the clients hold it: a 16-bit whole number; none
-- is 0.
CREATE FUNCTION tr_risk_rating(kind text, value integer)
RETURNS integer
LANGUAGE plpgsql IMMUTABLE AS $$
BEGIN
    IF value NOT BETWEEN -32768 AND 32767 THEN
        RAISE EXCEPTION 'The % rating of a risk class is a whole number from -32768 to 32767, not %.', kind, value
            USING ERRCODE = 'TR002';
    END IF;
    RETURN coalesce(value, 0);
END $$;

-- The refusal of ratings whose score (their sum, which the table keeps) a
-- client could not hold.
CREATE FUNCTION tr_risk_refuse_score(id citext, eqp integer, app integer, mr integer, failure integer, usage integer)
RETURNS void
LANGUAGE plpgsql IMMUTABLE AS $$
DECLARE
    score bigint := eqp::bigint + app + mr + failure + usage;
BEGIN
    IF score NOT BETWEEN -32768 AND 32767 THEN
        RAISE EXCEPTION 'The ratings of risk class % add up to %, beyond the scores from -32768 to 32767.', id, score
            USING ERRCODE = 'TR002';
    END IF;
END $$;

-- A new risk class, its token and the score the table computes from its
-- ratings. Refusals: TR002 no code, a code that exists already, no
-- description, a rating or score out of range, an active flag that is
-- neither Y nor N; TR004 a group that does not exist.
CREATE FUNCTION addasheclass(
    asheclass   text    DEFAULT NULL,
    ashegroup   text    DEFAULT NULL,
    description text    DEFAULT NULL,
    risk_eqp    integer DEFAULT NULL,
    risk_app    integer DEFAULT NULL,
    risk_mr     integer DEFAULT NULL,
    risk_fail   integer DEFAULT NULL,
    risk_use    integer DEFAULT NULL,
    active      text    DEFAULT NULL)
RETURNS TABLE (r_lastupdatedate text, r_risk_score integer)
LANGUAGE plpgsql AS $$
DECLARE
    id citext := tr_new_code('risk class', addasheclass.asheclass);
    eqp integer := tr_risk_rating('EQP', addasheclass.risk_eqp);
    app integer := tr_risk_rating('APP', addasheclass.risk_app);
    mr integer := tr_risk_rating('MR', addasheclass.risk_mr);
    failure integer := tr_risk_rating('FAIL', addasheclass.risk_fail);
    usage integer := tr_risk_rating('USE', addasheclass.risk_use);
BEGIN
    IF EXISTS (SELECT 1 FROM asheclass a WHERE a.asheclass = id) THEN
        RAISE EXCEPTION 'Risk class % exists already; a new risk class needs a code of its own.', id
            USING ERRCODE = 'TR002';
    END IF;
    PERFORM tr_risk_refuse_score(id, eqp, app, mr, failure, usage);
    RETURN QUERY
    INSERT INTO asheclass AS a (asheclass, description, ashegroup, risk_eqp, risk_app, risk_mr, risk_fail, risk_use,
                                active, lastupdateuser)
    VALUES (id, tr_needed_text('A risk class', 'a description', addasheclass.description),
            tr_named_code('risk group', addasheclass.ashegroup), eqp, app, mr, failure, usage,
            tr_active_flag(addasheclass.active), session_user)
    RETURNING tr_token(a.lastupdatedate), a.risk_score;
EXCEPTION WHEN unique_violation THEN
    RAISE EXCEPTION 'Risk class % exists already; a new risk class needs a code of its own.', id
        USING ERRCODE = 'TR002';
END $$;

-- Writes a risk class with the token it was read with and gives the new
-- token and the score of the new ratings. Refusals: TR001, TR004 and TR002
-- as above.
CREATE FUNCTION updasheclass(
    asheclass      text    DEFAULT NULL,
    ashegroup      text    DEFAULT NULL,
    description    text    DEFAULT NULL,
    risk_eqp       integer DEFAULT NULL,
    risk_app       integer DEFAULT NULL,
    risk_mr        integer DEFAULT NULL,
    risk_fail      integer DEFAULT NULL,
    risk_use       integer DEFAULT NULL,
    active         text    DEFAULT NULL,
    lastupdatedate text    DEFAULT NULL,
    lastupdateuser text    DEFAULT NULL)
RETURNS TABLE (r_lastupdatedate text, r_risk_score integer)
LANGUAGE plpgsql AS $$
DECLARE
    id citext := tr_row_to_change('risk class', 'asheclass', 'asheclass', btrim(updasheclass.asheclass)::citext,
                                  updasheclass.lastupdatedate);
    eqp integer := tr_risk_rating('EQP', updasheclass.risk_eqp);
    app integer := tr_risk_rating('APP', updasheclass.risk_app);
    mr integer := tr_risk_rating('MR', updasheclass.risk_mr);
    failure integer := tr_risk_rating('FAIL', updasheclass.risk_fail);
    usage integer := tr_risk_rating('USE', updasheclass.risk_use);
BEGIN
    PERFORM tr_risk_refuse_score(id, eqp, app, mr, failure, usage);
    RETURN QUERY
    UPDATE asheclass a
       SET description = tr_needed_text('A risk class', 'a description', updasheclass.description),
           ashegroup = tr_named_code('risk group', updasheclass.ashegroup),
           risk_eqp = eqp,
           risk_app = app,
           risk_mr = mr,
           risk_fail = failure,
           risk_use = usage,
           active = tr_active_flag(updasheclass.active),
           lastupdatedate = tr_next_stamp(a.lastupdatedate),
           lastupdateuser = session_user
     WHERE a.asheclass = id
    RETURNING tr_token(a.lastupdatedate), a.risk_score;
END $$;

CREATE FUNCTION tr_asheclass_refuse_if_used(id citext)
RETURNS void
LANGUAGE plpgsql STABLE AS $$
DECLARE
    codes bigint := (SELECT count(*) FROM classcode c WHERE c.asheclass = id);
BEGIN
    IF codes > 0 THEN
        RAISE EXCEPTION 'Risk class % cannot be deleted: it is still used by % class code(s).', id, codes
            USING ERRCODE = 'TR002';
    END IF;
END $$;

-- Deletes a risk class read with the token sent. Refusals: TR001 changed
-- since it was read (or no token), TR002 class codes use it, TR004 no such
-- class.
CREATE PROCEDURE delasheclass(
    asheclass      text DEFAULT NULL,
    lastupdatedate text DEFAULT NULL)
LANGUAGE sql AS $$
    SELECT tr_row_delete('risk class', 'asheclass', 'asheclass', btrim(delasheclass.asheclass)::citext,
                         delasheclass.lastupdatedate, 'tr_asheclass_refuse_if_used')
$$;

-- ---- Problems, solution categories and solutions of a class code ----
--
-- Each is one text of at most 255 characters, owned by a class code (a
-- solution also by one of that class code's categories). The three writers
-- of each take the same parameters; the id of an add and the login sent are
-- not used. A change writes the text alone: the owner stays. The helpers
-- below name the kind ("class code problem"), its table and its key column.

-- The class code that a new record of the kind names; TR002 for none, TR004
-- for one that does not exist.
CREATE FUNCTION tr_classcode_text_owner(kind text, code text)
RETURNS citext
LANGUAGE plpgsql AS $$
DECLARE
    owner citext := tr_named_code('class code', code);
BEGIN
    IF owner IS NULL THEN
        RAISE EXCEPTION 'A % needs its class code.', kind USING ERRCODE = 'TR002';
    END IF;
    RETURN owner;
END $$;

-- Writes the new text of the row read with the token and gives its new
-- token.
CREATE FUNCTION tr_classcode_text_write(kind text, tbl text, keycol text, id integer, token text, description text)
RETURNS text
LANGUAGE plpgsql AS $$
DECLARE
    result text;
BEGIN
    EXECUTE format('UPDATE %1$I t SET description = $2, lastupdatedate = tr_next_stamp(t.lastupdatedate), '
                   'lastupdateuser = session_user WHERE t.%2$I = $1 RETURNING tr_token(t.lastupdatedate)', tbl, keycol)
       INTO result
      USING tr_row_to_change(kind, tbl, keycol, id, token), tr_needed_text('A ' || kind, 'a text', description, 255);
    RETURN result;
END $$;

-- A new problem of a class code, its id and its token.
CREATE FUNCTION addclasscodeproblem(
    classcodeproblemid integer DEFAULT NULL,
    classcodeid        text    DEFAULT NULL,
    description        text    DEFAULT NULL,
    lastupdatedate     text    DEFAULT NULL,
    lastupdateuser     text    DEFAULT NULL)
RETURNS TABLE (r_classcodeproblemid integer, r_lastupdatedate text)
LANGUAGE sql AS $$
    INSERT INTO classcodeproblem AS p (classcodeid, description, lastupdateuser)
    VALUES (tr_classcode_text_owner('class code problem', addclasscodeproblem.classcodeid),
            tr_needed_text('A class code problem', 'a text', addclasscodeproblem.description, 255), session_user)
    RETURNING p.classcodeproblemid, tr_token(p.lastupdatedate)
$$;

CREATE FUNCTION updclasscodeproblem(
    classcodeproblemid integer DEFAULT NULL,
    classcodeid        text    DEFAULT NULL,
    description        text    DEFAULT NULL,
    lastupdatedate     text    DEFAULT NULL,
    lastupdateuser     text    DEFAULT NULL)
RETURNS TABLE (r_lastupdatedate text)
LANGUAGE sql AS $$
    SELECT tr_classcode_text_write('class code problem', 'classcodeproblem', 'classcodeproblemid',
                                   updclasscodeproblem.classcodeproblemid, updclasscodeproblem.lastupdatedate,
                                   updclasscodeproblem.description)
$$;

CREATE PROCEDURE delclasscodeproblem(
    classcodeproblemid integer DEFAULT NULL,
    classcodeid        text    DEFAULT NULL,
    description        text    DEFAULT NULL,
    lastupdatedate     text    DEFAULT NULL,
    lastupdateuser     text    DEFAULT NULL)
LANGUAGE sql AS $$
    SELECT tr_row_delete('class code problem', 'classcodeproblem', 'classcodeproblemid',
                                    delclasscodeproblem.classcodeproblemid, delclasscodeproblem.lastupdatedate)
$$;

-- A new solution category of a class code, its id and its token. The ids
-- stop at 32767, the most the clients hold.
CREATE FUNCTION addclasscodesolutioncategory(
    solutioncategoryid integer DEFAULT NULL,
    classcodeid        text    DEFAULT NULL,
    description        text    DEFAULT NULL,
    lastupdatedate     text    DEFAULT NULL,
    lastupdateuser     text    DEFAULT NULL)
RETURNS TABLE (r_solutioncategoryid integer, r_lastupdatedate text)
LANGUAGE sql AS $$
    INSERT INTO classcodesolutioncategory AS s (classcodeid, description, lastupdateuser)
    VALUES (tr_classcode_text_owner('class code solution category', addclasscodesolutioncategory.classcodeid),
            tr_needed_text('A class code solution category', 'a text', addclasscodesolutioncategory.description, 255),
            session_user)
    RETURNING s.solutioncategoryid, tr_token(s.lastupdatedate)
$$;

CREATE FUNCTION updclasscodesolutioncategory(
    solutioncategoryid integer DEFAULT NULL,
    classcodeid        text    DEFAULT NULL,
    description        text    DEFAULT NULL,
    lastupdatedate     text    DEFAULT NULL,
    lastupdateuser     text    DEFAULT NULL)
RETURNS TABLE (r_lastupdatedate text)
LANGUAGE sql AS $$
    SELECT tr_classcode_text_write('class code solution category', 'classcodesolutioncategory', 'solutioncategoryid',
                                   updclasscodesolutioncategory.solutioncategoryid,
                                   updclasscodesolutioncategory.lastupdatedate,
                                   updclasscodesolutioncategory.description)
$$;

-- Deletes a solution category and the solutions filed under it.
CREATE PROCEDURE delclasscodesolutioncategory(
    solutioncategoryid integer DEFAULT NULL,
    classcodeid        text    DEFAULT NULL,
    description        text    DEFAULT NULL,
    lastupdatedate     text    DEFAULT NULL,
    lastupdateuser     text    DEFAULT NULL)
LANGUAGE sql AS $$
    SELECT tr_row_delete('class code solution category', 'classcodesolutioncategory',
                                    'solutioncategoryid', delclasscodesolutioncategory.solutioncategoryid,
                                    delclasscodesolutioncategory.lastupdatedate)
$$;

-- A new solution of a class code, its id and its token: filed under one of
-- that class code's categories, or under none when the category is 0 (what
-- the note dialog sends when its caller gives none).
CREATE FUNCTION addclasscodesolution(
    classcodesolutionid integer DEFAULT NULL,
    solutioncategoryid  integer DEFAULT NULL,
    classcodeid         text    DEFAULT NULL,
    description         text    DEFAULT NULL,
    lastupdatedate      text    DEFAULT NULL,
    lastupdateuser      text    DEFAULT NULL)
RETURNS TABLE (r_classcodesolutionid integer, r_lastupdatedate text)
LANGUAGE plpgsql AS $$
DECLARE
    owner citext := tr_classcode_text_owner('class code solution', addclasscodesolution.classcodeid);
    category integer := nullif(addclasscodesolution.solutioncategoryid, 0);
BEGIN
    IF category IS NOT NULL AND NOT EXISTS (SELECT 1 FROM classcodesolutioncategory s
                                             WHERE s.solutioncategoryid = category AND s.classcodeid = owner) THEN
        RAISE EXCEPTION 'Class code % has no solution category %.', owner, category USING ERRCODE = 'TR004';
    END IF;
    RETURN QUERY
    INSERT INTO classcodesolution AS s (classcodeid, solutioncategoryid, description, lastupdateuser)
    VALUES (owner, category, tr_needed_text('A class code solution', 'a text', addclasscodesolution.description, 255),
            session_user)
    RETURNING s.classcodesolutionid, tr_token(s.lastupdatedate);
END $$;

CREATE FUNCTION updclasscodesolution(
    classcodesolutionid integer DEFAULT NULL,
    solutioncategoryid  integer DEFAULT NULL,
    classcodeid         text    DEFAULT NULL,
    description         text    DEFAULT NULL,
    lastupdatedate      text    DEFAULT NULL,
    lastupdateuser      text    DEFAULT NULL)
RETURNS TABLE (r_lastupdatedate text)
LANGUAGE sql AS $$
    SELECT tr_classcode_text_write('class code solution', 'classcodesolution', 'classcodesolutionid',
                                   updclasscodesolution.classcodesolutionid, updclasscodesolution.lastupdatedate,
                                   updclasscodesolution.description)
$$;

CREATE PROCEDURE delclasscodesolution(
    classcodesolutionid integer DEFAULT NULL,
    solutioncategoryid  integer DEFAULT NULL,
    classcodeid         text    DEFAULT NULL,
    description         text    DEFAULT NULL,
    lastupdatedate      text    DEFAULT NULL,
    lastupdateuser      text    DEFAULT NULL)
LANGUAGE sql AS $$
    SELECT tr_row_delete('class code solution', 'classcodesolution', 'classcodesolutionid',
                                    delclasscodesolution.classcodesolutionid, delclasscodesolution.lastupdatedate)
$$;
