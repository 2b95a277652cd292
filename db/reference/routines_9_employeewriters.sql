-- The writers of a site's employees (the reader is retemployee in
-- routines_2_lists.sql, the renumbering in routines_8_employeenumber.sql).
--
-- Every writer first asks whether the caller may use the employee window
-- (TR005), then whether it may change data at the site it is given
-- (tr_require_site). A change or a delete brings the token the row was read
-- with: a row that is not there (any more) is refused with TR004, a stale or
-- missing token with TR001. The session's login is recorded as the last
-- writer. A value the row cannot take is refused with a message that says
-- which (TR002; TR004 for a work group that does not exist), and nothing is
-- stored.
--
-- The handheld password arrives only as the salted hash the program makes
-- ("pbkdf2-sha256$<iterations>$<salt>$<hash>"); anything else is refused, so
-- that no password is ever kept as typed. None (NULL or empty) keeps the
-- stored hash.

-- A text of an employee that fits its column; an empty one is none.
CREATE FUNCTION tr_employee_text(noun text, value text, longest integer)
RETURNS text
LANGUAGE plpgsql IMMUTABLE AS $$
DECLARE
    given text := nullif(btrim(value), '');
BEGIN
    IF length(given) > longest THEN
        RAISE EXCEPTION 'The % of an employee has at most % characters; % has %.', noun, longest, given,
            length(given) USING ERRCODE = 'TR002';
    END IF;
    RETURN given;
END $$;

-- The handheld password hash to store, or NULL for none.
CREATE FUNCTION tr_employee_passwordhash(value text)
RETURNS text
LANGUAGE plpgsql IMMUTABLE AS $$
DECLARE
    b64 constant text := '(?:[A-Za-z0-9+/]{4})*(?:[A-Za-z0-9+/]{2}==|[A-Za-z0-9+/]{3}=)?';
BEGIN
    IF coalesce(value, '') = '' THEN
        RETURN NULL;
    END IF;
    -- The value is not repeated in the message: it may be a password as typed.
    IF value !~ ('^pbkdf2-sha256\$[1-9][0-9]{0,8}\$(?=[A-Za-z0-9+/])' || b64 || '\$(?=[A-Za-z0-9+/])' || b64 || '$')
    THEN
        RAISE EXCEPTION 'The handheld password did not arrive as a salted PBKDF2-SHA-256 hash; nothing was stored.'
            USING ERRCODE = 'TR002';
    END IF;
    RETURN value;
END $$;

-- The employee that a handheld's serial number is already given to, at the
-- site, or as the default location at any site, other than the one named;
-- refused (TR002) with its name.
CREATE FUNCTION tr_employee_refuse_serial_taken(site citext, id citext, serial citext, isdefault integer)
RETURNS void
LANGUAGE plpgsql STABLE AS $$
DECLARE
    holder record;
BEGIN
    IF serial IS NULL THEN
        RETURN;
    END IF;
    SELECT e.majorlocid, e.employeeid INTO holder FROM employee e
     WHERE e.majorlocid = site AND e.palmpilotsn = serial AND e.employeeid <> coalesce(id, '');
    IF FOUND THEN
        RAISE EXCEPTION 'The handheld serial number % is already given to employee % at site %.', serial,
            holder.employeeid, site USING ERRCODE = 'TR002';
    END IF;
    IF isdefault = 1 THEN
        SELECT e.majorlocid, e.employeeid INTO holder FROM employee e
         WHERE e.palmpilotsn = serial AND e.defaultlocation = 1
           AND NOT (e.majorlocid = site AND e.employeeid = coalesce(id, ''));
        IF FOUND THEN
            RAISE EXCEPTION 'The handheld serial number % already has its default location at site % (employee %).',
                serial, holder.majorlocid, holder.employeeid USING ERRCODE = 'TR002';
        END IF;
    END IF;
END $$;

-- Stores a new employee of the site (token NULL) or changes the one read
-- with the token; gives the new token and the login name as stored. The
-- caller has checked the window's right and the site.
CREATE FUNCTION tr_employee_store(adding boolean, p_site text, p_id text, p_token text, p_lastname text,
                                  p_firstname text, p_loginname text, p_password text, p_palmpilotsn text,
                                  p_workgroupid text, p_rate numeric, p_active text, p_defaultlocation integer)
RETURNS TABLE (r_lastupdatedate text, r_loginname text)
LANGUAGE plpgsql AS $$
DECLARE
    site citext := nullif(btrim(p_site), '');
    id citext := nullif(btrim(p_id), '');
    stored citext;
    stamp timestamp(3);
    v_lastname text;
    v_firstname text;
    v_loginname citext;
    serial citext;
    hash text;
    wg citext;
    amount numeric := coalesce(p_rate, 0);
    flag char(1);
    isdefault integer := coalesce(p_defaultlocation, 0);
BEGIN
    IF adding THEN
        IF id IS NULL THEN
            RAISE EXCEPTION 'A new employee needs an id.' USING ERRCODE = 'TR002';
        END IF;
        IF id ~ '[%_*]' OR length(id) > 10 THEN
            RAISE EXCEPTION 'The employee id "%" is not an id: 1 to 10 characters without %%, _ or *.', id
                USING ERRCODE = 'TR002';
        END IF;
        SELECT e.employeeid INTO stored FROM employee e WHERE e.majorlocid = site AND e.employeeid = id;
        IF stored IS NOT NULL THEN
            RAISE EXCEPTION 'Employee % exists already at site %; a new employee needs an id of its own.', stored,
                site USING ERRCODE = 'TR002';
        END IF;
    ELSE
        SELECT e.employeeid, e.lastupdatedate INTO stored, stamp FROM employee e
         WHERE e.majorlocid = site AND e.employeeid = id FOR UPDATE;
        IF stored IS NULL THEN
            RAISE EXCEPTION 'Employee % does not exist (any more) at site %.', coalesce(id::text, '(none)'), site
                USING ERRCODE = 'TR004';
        END IF;
        PERFORM tr_refuse_if_stale(stamp, p_token);
        id := stored;
    END IF;

    v_lastname := tr_employee_text('last name', p_lastname, 25);
    v_firstname := tr_employee_text('first name', p_firstname, 25);
    v_loginname := tr_employee_text('login name', p_loginname, 15);
    serial := tr_employee_text('handheld serial number', p_palmpilotsn, 25);
    hash := tr_employee_passwordhash(p_password);
    flag := tr_active_flag(p_active);
    wg := nullif(btrim(p_workgroupid), '');
    IF wg IS NOT NULL THEN
        SELECT g.workgroupid INTO wg FROM workgroup g WHERE g.workgroupid = wg;
        IF wg IS NULL THEN
            RAISE EXCEPTION 'Work group % does not exist.', btrim(p_workgroupid) USING ERRCODE = 'TR004';
        END IF;
    END IF;
    IF amount < 0 THEN
        RAISE EXCEPTION 'The rate of an employee cannot be negative; % was sent.', amount USING ERRCODE = 'TR002';
    END IF;
    IF amount >= 1e15 THEN
        RAISE EXCEPTION 'The rate of an employee must be less than 1000000000000000; % was sent.', amount
            USING ERRCODE = 'TR002';
    END IF;
    IF isdefault NOT IN (0, 1) THEN
        RAISE EXCEPTION 'The Default Location flag of an employee is 1 or 0, not %.', isdefault
            USING ERRCODE = 'TR002';
    END IF;
    PERFORM tr_employee_refuse_serial_taken(site, id, serial, isdefault);

    BEGIN
        IF adding THEN
            RETURN QUERY
            INSERT INTO employee AS e (majorlocid, employeeid, lastname, firstname, loginname, passwordhash,
                                       workgroupid, rate, palmpilotsn, active, defaultlocation, lastupdateuser)
            VALUES (site, id, v_lastname, v_firstname, v_loginname, hash, wg, amount, serial, flag, isdefault,
                    session_user)
            RETURNING tr_token(e.lastupdatedate), e.loginname::text;
        ELSE
            RETURN QUERY
            UPDATE employee e
               SET lastname = v_lastname, firstname = v_firstname, loginname = v_loginname,
                   passwordhash = coalesce(hash, e.passwordhash),
                   workgroupid = wg, rate = amount, palmpilotsn = serial, active = flag, defaultlocation = isdefault,
                   lastupdatedate = tr_next_stamp(e.lastupdatedate), lastupdateuser = session_user
             WHERE e.majorlocid = site AND e.employeeid = id
            RETURNING tr_token(e.lastupdatedate), e.loginname::text;
        END IF;
    EXCEPTION WHEN unique_violation THEN
        -- Another session gave the id or the serial number meanwhile: say
        -- which, as the checks above would have.
        IF adding AND EXISTS (SELECT 1 FROM employee e WHERE e.majorlocid = site AND e.employeeid = id) THEN
            RAISE EXCEPTION 'Employee % exists already at site %; a new employee needs an id of its own.', id, site
                USING ERRCODE = 'TR002';
        END IF;
        PERFORM tr_employee_refuse_serial_taken(site, id, serial, isdefault);
        RAISE;
    END;
END $$;

CREATE FUNCTION addemployee(
    employeeid      text    DEFAULT NULL,
    lastname        text    DEFAULT NULL,
    firstname       text    DEFAULT NULL,
    loginname       text    DEFAULT NULL,
    password        text    DEFAULT NULL,
    palmpilotsn     text    DEFAULT NULL,
    workgroupid     text    DEFAULT NULL,
    majorlocid      text    DEFAULT NULL,
    rate            numeric DEFAULT NULL,
    active          text    DEFAULT NULL,
    defaultlocation integer DEFAULT NULL)
RETURNS TABLE (r_lastupdatedate text, r_loginname text)
LANGUAGE plpgsql AS $$
BEGIN
    IF NOT tr_caller_may('frmEmployee') THEN
        RAISE EXCEPTION 'The current user is not allowed access to this feature.' USING ERRCODE = 'TR005';
    END IF;
    PERFORM tr_require_site(nullif(btrim(addemployee.majorlocid), '')::citext);
    RETURN QUERY SELECT * FROM tr_employee_store(true, addemployee.majorlocid, addemployee.employeeid, NULL,
                                                 addemployee.lastname, addemployee.firstname,
                                                 addemployee.loginname, addemployee.password,
                                                 addemployee.palmpilotsn, addemployee.workgroupid,
                                                 addemployee.rate, addemployee.active,
                                                 addemployee.defaultlocation);
END $$;

CREATE FUNCTION updemployee(
    employeeid      text    DEFAULT NULL,
    lastname        text    DEFAULT NULL,
    firstname       text    DEFAULT NULL,
    loginname       text    DEFAULT NULL,
    password        text    DEFAULT NULL,
    palmpilotsn     text    DEFAULT NULL,
    workgroupid     text    DEFAULT NULL,
    majorlocid      text    DEFAULT NULL,
    rate            numeric DEFAULT NULL,
    lastupdatedate  text    DEFAULT NULL,
    active          text    DEFAULT NULL,
    defaultlocation integer DEFAULT NULL)
RETURNS TABLE (r_lastupdatedate text, r_loginname text)
LANGUAGE plpgsql AS $$
BEGIN
    IF NOT tr_caller_may('frmEmployee') THEN
        RAISE EXCEPTION 'The current user is not allowed access to this feature.' USING ERRCODE = 'TR005';
    END IF;
    PERFORM tr_require_site(nullif(btrim(updemployee.majorlocid), '')::citext);
    RETURN QUERY SELECT * FROM tr_employee_store(false, updemployee.majorlocid, updemployee.employeeid,
                                                 updemployee.lastupdatedate, updemployee.lastname,
                                                 updemployee.firstname, updemployee.loginname,
                                                 updemployee.password, updemployee.palmpilotsn,
                                                 updemployee.workgroupid, updemployee.rate, updemployee.active,
                                                 updemployee.defaultlocation);
END $$;

-- Refuses (TR002) the deletion of an employee that rows of other tables
-- still name, counting them per table. Every such table names the employee
-- by a foreign key on its site and id, so a table added later is counted
-- without a change here.
CREATE FUNCTION tr_employee_refuse_if_used(site citext, id citext)
RETURNS void
LANGUAGE plpgsql STABLE AS $$
DECLARE
    ref record;
    n bigint;
    holders text[] := '{}';
BEGIN
    FOR ref IN
        SELECT c.conrelid::regclass AS child, c.conrelid::regclass::text AS childname,
               string_agg('(' || (SELECT string_agg(format('t.%I = $%s', ca.attname,
                                                           CASE pa.attname WHEN 'majorlocid' THEN 1 ELSE 2 END),
                                                    ' AND ')
                                    FROM unnest(c.conkey, c.confkey) AS k(childcol, parentcol)
                                    JOIN pg_attribute ca ON ca.attrelid = c.conrelid AND ca.attnum = k.childcol
                                    JOIN pg_attribute pa ON pa.attrelid = c.confrelid AND pa.attnum = k.parentcol)
                          || ')', ' OR ') AS matches
          FROM pg_constraint c
         WHERE c.contype = 'f' AND c.confrelid = 'employee'::regclass
         GROUP BY c.conrelid
         ORDER BY 2
    LOOP
        EXECUTE format('SELECT count(*) FROM %s t WHERE %s', ref.child, ref.matches) INTO n USING site, id;
        IF n > 0 THEN
            holders := holders || CASE ref.childname
                                      WHEN 'timesheet' THEN n || ' time sheet entry(ies)'
                                      WHEN 'partsused' THEN n || ' parts used record(s)'
                                      ELSE tr_codelist_holder(ref.childname, n)
                                  END;
        END IF;
    END LOOP;
    IF cardinality(holders) > 0 THEN
        RAISE EXCEPTION 'Employee % cannot be deleted at site %: it is still used by %.', id, site,
            array_to_string(holders, ', ') USING ERRCODE = 'TR002';
    END IF;
END $$;

CREATE PROCEDURE delemployee(
    employeeid     text DEFAULT NULL,
    majorlocid     text DEFAULT NULL,
    lastupdatedate text DEFAULT NULL)
LANGUAGE plpgsql AS $$
DECLARE
    site citext := nullif(btrim(delemployee.majorlocid), '');
    id citext := nullif(btrim(delemployee.employeeid), '');
    stored citext;
    stamp timestamp(3);
BEGIN
    IF NOT tr_caller_may('frmEmployee') THEN
        RAISE EXCEPTION 'The current user is not allowed access to this feature.' USING ERRCODE = 'TR005';
    END IF;
    PERFORM tr_require_site(site);
    SELECT e.employeeid, e.lastupdatedate INTO stored, stamp FROM employee e
     WHERE e.majorlocid = site AND e.employeeid = id FOR UPDATE;
    IF stored IS NULL THEN
        RAISE EXCEPTION 'Employee % does not exist (any more) at site %.', coalesce(id::text, '(none)'), site
            USING ERRCODE = 'TR004';
    END IF;
    PERFORM tr_refuse_if_stale(stamp, delemployee.lastupdatedate);
    PERFORM tr_employee_refuse_if_used(site, stored);
    BEGIN
        DELETE FROM employee e WHERE e.majorlocid = site AND e.employeeid = stored;
    EXCEPTION WHEN foreign_key_violation THEN
        -- A row that names the employee came meanwhile.
        PERFORM tr_employee_refuse_if_used(site, stored);
        RAISE;
    END;
END $$;
