-- The security routines: users and their logins, the sites of a user,
-- security groups and the groups' permissions.
--
-- The caller is always the session's login; the @callerloginname that the
-- program sends is accepted and not used. Refusals: TR001 the row was changed
-- (or deleted) since it was read, TR002 a value cannot be taken, TR004 the
-- row named does not exist, TR005 the caller may not do this.
--
-- Users, sites of users and groups are changed by the security
-- administrators (members of tandrel_security) alone. A user's login is made,
-- renamed, disabled and dropped along with the user's row, so addappuser,
-- updappuser and delappuser run with the caller's own rights: only a security
-- administrator's login may make and change logins (it has CREATEROLE). They
-- reach the tables through the tr_appuser_ helpers, which only the security
-- administrators may run.

-- ---- Who is calling ----

-- True when the session's login administers the users and groups.
CREATE FUNCTION tr_caller_is_security_admin()
RETURNS boolean
LANGUAGE sql STABLE AS $$
    SELECT pg_has_role(session_user, 'tandrel_security', 'MEMBER')
$$;
GRANT EXECUTE ON FUNCTION tr_caller_is_security_admin() TO tandrel_user, tandrel_security;

-- The user row of the session's login; NULL when it has none.
CREATE FUNCTION tr_caller_appuser_id()
RETURNS integer
LANGUAGE sql STABLE AS $$
    SELECT u.appuserid FROM appuser u
     WHERE u.loginname = session_user::text::citext AND lower(u.loginname::text) = session_user::text
$$;

-- True when the caller may use the object: a security administrator may use
-- every object, anyone else what the group of its (enabled) user row is
-- allowed.
CREATE FUNCTION tr_caller_may(objectname text)
RETURNS boolean
LANGUAGE sql STABLE AS $$
    SELECT tr_caller_is_security_admin()
        OR EXISTS (SELECT 1
                     FROM appuser u
                     JOIN apppermission p ON p.appgroupid = u.appgroupid
                     JOIN appobject o ON o.appobjectid = p.appobjectid
                    WHERE u.appuserid = tr_caller_appuser_id()
                      AND u.disabled = 0
                      AND o.objectname = tr_caller_may.objectname::citext
                      AND p.allow)
$$;

CREATE FUNCTION tr_refuse_unless_security_admin()
RETURNS void
LANGUAGE plpgsql AS $$
BEGIN
    IF NOT tr_caller_is_security_admin() THEN
        RAISE EXCEPTION 'The current user is not allowed access to this feature.' USING ERRCODE = 'TR005';
    END IF;
END $$;
GRANT EXECUTE ON FUNCTION tr_refuse_unless_security_admin() TO tandrel_user, tandrel_security;

-- ---- The sites the caller works at ----
--
-- Every routine that changes data at a site it is given calls
-- tr_require_site with that site before it reads or writes anything there,
-- so that a login changes nothing at a site outside its user's locations
-- (appuserlocation), whatever the program sends.
--
-- A security administrator passes at every site, as tr_caller_may lets it
-- use every object: it gives users (itself among them) their sites, so
-- holding it to its own would guard nothing, and its login may have no user
-- row at all (tr_caller_appuser_id is NULL then). Anyone else needs an
-- enabled user row that has the site. A routine whose feature spans sites
-- checks the site the caller works from, not the one it reaches.

-- True when the caller may change data at the site; never for no site.
CREATE FUNCTION tr_caller_has_site(majorlocid citext)
RETURNS boolean
LANGUAGE sql STABLE AS $$
    SELECT tr_caller_has_site.majorlocid IS NOT NULL
       AND (tr_caller_is_security_admin()
            OR EXISTS (SELECT 1
                         FROM appuser u
                         JOIN appuserlocation l ON l.appuserid = u.appuserid
                        WHERE u.appuserid = tr_caller_appuser_id()
                          AND u.disabled = 0
                          AND l.majorlocid = tr_caller_has_site.majorlocid))
$$;

-- Refuses a change at a site outside the caller's user locations (TR005),
-- and a change that names no site (NULL or blanks: TR002). The site is
-- compared as the routine will use it, so a routine passes the value it
-- writes with, trimmed or not.
CREATE FUNCTION tr_require_site(majorlocid citext)
RETURNS void
LANGUAGE plpgsql STABLE AS $$
BEGIN
    IF coalesce(btrim(tr_require_site.majorlocid), '') = '' THEN
        RAISE EXCEPTION 'The change needs the site it is made at; none was given.' USING ERRCODE = 'TR002';
    END IF;
    IF NOT tr_caller_has_site(tr_require_site.majorlocid) THEN
        RAISE EXCEPTION 'The current user may not make changes at site %: it is not one of the user''s locations.',
            tr_require_site.majorlocid USING ERRCODE = 'TR005';
    END IF;
END $$;

-- ---- Change tokens ----

-- The stamp of a row's next change: now, and always later than the stamp it
-- replaces, so that two changes within one millisecond still differ.
CREATE FUNCTION tr_next_stamp(previous timestamp(3))
RETURNS timestamp(3)
LANGUAGE sql VOLATILE AS $$
    SELECT greatest(date_trunc('milliseconds', clock_timestamp())::timestamp(3),
                    previous + interval '1 millisecond')::timestamp(3)
$$;

CREATE FUNCTION tr_refuse_if_stale(stamp timestamp(3), token text)
RETURNS void
LANGUAGE plpgsql AS $$
BEGIN
    IF tr_token(stamp) IS DISTINCT FROM btrim(token) THEN
        RAISE EXCEPTION 'The record was changed by another user since it was read.' USING ERRCODE = 'TR001';
    END IF;
END $$;

-- ---- Users ----

-- The login of a login name: the name in lower case. A login name is a plain
-- name of at most 63 characters (letters, digits, "_", ".", "@", "-", not
-- beginning with one of the last three); names that PostgreSQL or this
-- system keep for themselves are refused.
CREATE FUNCTION tr_login_role(loginname text)
RETURNS text
LANGUAGE plpgsql AS $$
DECLARE
    name text := btrim(loginname);
BEGIN
    IF coalesce(name, '') = '' THEN
        RAISE EXCEPTION 'A user needs a login name.' USING ERRCODE = 'TR002';
    END IF;
    IF length(name) > 63 OR name !~ '^[A-Za-z0-9_][A-Za-z0-9_.@-]*$' THEN
        RAISE EXCEPTION 'The login name "%" is not allowed: use at most 63 letters, digits and the characters _ . @ -, beginning with a letter, digit or _.', name
            USING ERRCODE = 'TR002';
    END IF;
    IF lower(name) LIKE 'pg\_%'
       OR lower(name) IN ('tandrel_owner', 'tandrel_user', 'tandrel_security', 'public', 'none', 'current_user',
                          'current_role', 'session_user') THEN
        RAISE EXCEPTION 'The login name "%" is reserved.', name USING ERRCODE = 'TR002';
    END IF;
    RETURN lower(name);
END $$;

-- Whether a new password came, checked: the client sends a login password
-- only as a SCRAM-SHA-256 verifier (as the server keeps it) and the program's
-- hash beside it, never the password itself; both empty means "no new
-- password". Anything else is refused, so that no plain password is ever
-- taken for a verifier and stored.
CREATE FUNCTION tr_login_password_given(password text, encryptedpassword text, required boolean)
RETURNS boolean
LANGUAGE plpgsql AS $$
DECLARE
    b64 constant text := '(?:[A-Za-z0-9+/]{4})*(?:[A-Za-z0-9+/]{2}==|[A-Za-z0-9+/]{3}=)?';
BEGIN
    IF coalesce(password, '') = '' AND coalesce(encryptedpassword, '') = '' THEN
        IF required THEN
            RAISE EXCEPTION 'A new user needs a password.' USING ERRCODE = 'TR002';
        END IF;
        RETURN false;
    END IF;
    IF coalesce(password, '') !~ ('^SCRAM-SHA-256\$[1-9][0-9]{0,8}:(?=[A-Za-z0-9+/])' || b64
                                  || '\$[A-Za-z0-9+/]{43}=:[A-Za-z0-9+/]{43}=$') THEN
        RAISE EXCEPTION 'The login password did not arrive as a SCRAM-SHA-256 verifier; nothing was stored.'
            USING ERRCODE = 'TR002';
    END IF;
    IF coalesce(encryptedpassword, '') !~ ('^pbkdf2-sha256\$[1-9][0-9]{0,8}\$(?=[A-Za-z0-9+/])' || b64
                                           || '\$(?=[A-Za-z0-9+/])' || b64 || '$') THEN
        RAISE EXCEPTION 'The password hash did not arrive as a salted PBKDF2-SHA-256 hash; nothing was stored.'
            USING ERRCODE = 'TR002';
    END IF;
    RETURN true;
END $$;

-- True when the login is one of the program's (a member of tandrel_user that
-- is no superuser): the user routines never change any other login.
CREATE FUNCTION tr_is_app_login(login text)
RETURNS boolean
LANGUAGE sql STABLE AS $$
    SELECT coalesce((SELECT NOT r.rolsuper AND pg_has_role(r.oid, 'tandrel_user', 'MEMBER')
                       FROM pg_roles r WHERE r.rolname = login), false)
$$;

CREATE FUNCTION tr_login_exists(login text)
RETURNS boolean
LANGUAGE sql STABLE AS $$
    SELECT EXISTS (SELECT 1 FROM pg_roles r WHERE r.rolname = login)
$$;

-- 1 for a flag that is set (any number but 0), else 0.
CREATE FUNCTION tr_flag(value integer)
RETURNS smallint
LANGUAGE sql IMMUTABLE AS $$
    SELECT CASE WHEN coalesce(value, 0) <> 0 THEN 1 ELSE 0 END::smallint
$$;

GRANT EXECUTE ON FUNCTION tr_login_role(text), tr_login_password_given(text, text, boolean), tr_is_app_login(text),
                          tr_login_exists(text), tr_flag(integer)
   TO tandrel_security;

CREATE FUNCTION tr_refuse_unless_group(appgroupid integer)
RETURNS void
LANGUAGE plpgsql AS $$
BEGIN
    IF coalesce(appgroupid, 0) = 0 OR NOT EXISTS (SELECT 1 FROM appgroup g WHERE g.appgroupid = tr_refuse_unless_group.appgroupid) THEN
        RAISE EXCEPTION 'A user needs a security group.' USING ERRCODE = 'TR002';
    END IF;
END $$;

-- The row work of the user routines. They run with the owner's rights, for
-- the security administrators only.
CREATE FUNCTION tr_appuser_insert(firstname text, lastname text, loginname text, passwordhash text,
                                  appgroupid integer, administrator integer, disabled integer)
RETURNS TABLE (r_appuserid integer, r_lastupdatedate text)
LANGUAGE plpgsql SECURITY DEFINER SET search_path = public, pg_temp AS $$
DECLARE
    added appuser;
BEGIN
    PERFORM tr_refuse_unless_security_admin();
    PERFORM tr_refuse_unless_group(tr_appuser_insert.appgroupid);
    IF EXISTS (SELECT 1 FROM appuser u WHERE u.loginname = btrim(tr_appuser_insert.loginname)::citext) THEN
        RAISE EXCEPTION 'There is a user with the login name "%" already.', btrim(tr_appuser_insert.loginname)
            USING ERRCODE = 'TR002';
    END IF;
    INSERT INTO appuser (firstname, lastname, loginname, passwordhash, appgroupid, administrator, disabled,
                         lastupdateuser)
    VALUES (tr_appuser_insert.firstname, tr_appuser_insert.lastname, btrim(tr_appuser_insert.loginname),
            tr_appuser_insert.passwordhash, tr_appuser_insert.appgroupid, tr_flag(tr_appuser_insert.administrator),
            tr_flag(tr_appuser_insert.disabled), session_user)
    RETURNING * INTO added;
    RETURN QUERY SELECT added.appuserid, tr_token(added.lastupdatedate);
END $$;

-- Changes a user's row (its password hash only when a new one is given) and
-- hands back the login name it had.
CREATE FUNCTION tr_appuser_change(appuserid integer, firstname text, lastname text, loginname text,
                                  passwordhash text, appgroupid integer, administrator integer, disabled integer,
                                  token text)
RETURNS TABLE (r_oldloginname text, r_lastupdatedate text)
LANGUAGE plpgsql SECURITY DEFINER SET search_path = public, pg_temp AS $$
DECLARE
    old appuser;
    stamp timestamp(3);
BEGIN
    PERFORM tr_refuse_unless_security_admin();
    SELECT * INTO old FROM appuser u WHERE u.appuserid = tr_appuser_change.appuserid FOR UPDATE;
    IF NOT FOUND THEN
        RAISE EXCEPTION 'The user % does not exist (any more).', tr_appuser_change.appuserid USING ERRCODE = 'TR004';
    END IF;
    PERFORM tr_refuse_if_stale(old.lastupdatedate, token);
    PERFORM tr_refuse_unless_group(tr_appuser_change.appgroupid);
    IF EXISTS (SELECT 1 FROM appuser u
                WHERE u.loginname = btrim(tr_appuser_change.loginname)::citext
                  AND u.appuserid <> tr_appuser_change.appuserid) THEN
        RAISE EXCEPTION 'There is a user with the login name "%" already.', btrim(tr_appuser_change.loginname)
            USING ERRCODE = 'TR002';
    END IF;
    stamp := tr_next_stamp(old.lastupdatedate);
    UPDATE appuser u
       SET firstname = tr_appuser_change.firstname,
           lastname = tr_appuser_change.lastname,
           loginname = btrim(tr_appuser_change.loginname),
           passwordhash = coalesce(tr_appuser_change.passwordhash, u.passwordhash),
           appgroupid = tr_appuser_change.appgroupid,
           administrator = tr_flag(tr_appuser_change.administrator),
           disabled = tr_flag(tr_appuser_change.disabled),
           lastupdatedate = stamp,
           lastupdateuser = session_user
     WHERE u.appuserid = tr_appuser_change.appuserid;
    RETURN QUERY SELECT old.loginname::text, tr_token(stamp);
END $$;

-- Deletes a user's row, with its sites and its report list, and hands back
-- its login name.
CREATE FUNCTION tr_appuser_remove(appuserid integer, token text)
RETURNS text
LANGUAGE plpgsql SECURITY DEFINER SET search_path = public, pg_temp AS $$
DECLARE
    old appuser;
BEGIN
    PERFORM tr_refuse_unless_security_admin();
    SELECT * INTO old FROM appuser u WHERE u.appuserid = tr_appuser_remove.appuserid FOR UPDATE;
    IF NOT FOUND THEN
        RAISE EXCEPTION 'The user % does not exist (any more).', tr_appuser_remove.appuserid USING ERRCODE = 'TR004';
    END IF;
    PERFORM tr_refuse_if_stale(old.lastupdatedate, token);
    DELETE FROM userreport r WHERE r.appuserid = old.appuserid;
    DELETE FROM appuser u WHERE u.appuserid = old.appuserid;
    RETURN old.loginname::text;
END $$;

REVOKE ALL ON FUNCTION tr_appuser_insert(text, text, text, text, integer, integer, integer),
                       tr_appuser_change(integer, text, text, text, text, integer, integer, integer, text),
                       tr_appuser_remove(integer, text)
  FROM PUBLIC;
GRANT EXECUTE ON FUNCTION tr_appuser_insert(text, text, text, text, integer, integer, integer),
                          tr_appuser_change(integer, text, text, text, text, integer, integer, integer, text),
                          tr_appuser_remove(integer, text)
   TO tandrel_security;

-- A user: id, first and last name, login name, password (always empty: no
-- password is ever read back), group, administrator and disabled flags,
-- change token and who changed it last.
CREATE FUNCTION retappuser(appuserid integer DEFAULT NULL)
RETURNS TABLE (r_appuserid integer, r_firstname text, r_lastname text, r_loginname text, r_password text,
               r_appgroupid integer, r_administrator integer, r_disabled integer, r_lastupdatedate text,
               r_lastupdateuser text)
LANGUAGE sql STABLE AS $$
    SELECT u.appuserid, u.firstname::text, u.lastname::text, u.loginname::text, NULL::text, u.appgroupid,
           u.administrator::integer, u.disabled::integer, tr_token(u.lastupdatedate), u.lastupdateuser::text
      FROM appuser u
     WHERE u.appuserid = retappuser.appuserid
$$;

-- The same by login name, in any letter case.
CREATE FUNCTION retappuserbyloginname(loginname text DEFAULT NULL)
RETURNS TABLE (r_appuserid integer, r_firstname text, r_lastname text, r_loginname text, r_password text,
               r_appgroupid integer, r_administrator integer, r_disabled integer, r_lastupdatedate text,
               r_lastupdateuser text)
LANGUAGE sql STABLE AS $$
    SELECT u.appuserid, u.firstname::text, u.lastname::text, u.loginname::text, NULL::text, u.appgroupid,
           u.administrator::integer, u.disabled::integer, tr_token(u.lastupdatedate), u.lastupdateuser::text
      FROM appuser u
     WHERE u.loginname = btrim(retappuserbyloginname.loginname)::citext
$$;

-- Adds a user and makes its login (without the right to log on while the user
-- is disabled), a member of tandrel_user. The login must not exist yet: an
-- existing login is never taken over. @appuserid and @lastupdatedate are not
-- used.
CREATE FUNCTION addappuser(
    appuserid         integer DEFAULT NULL,
    firstname         text    DEFAULT NULL,
    lastname          text    DEFAULT NULL,
    loginname         text    DEFAULT NULL,
    encryptedpassword text    DEFAULT NULL,
    password          text    DEFAULT NULL,
    appgroupid        integer DEFAULT NULL,
    administrator     integer DEFAULT NULL,
    disabled          integer DEFAULT NULL,
    lastupdatedate    text    DEFAULT NULL,
    lastupdateuser    text    DEFAULT NULL,
    callerloginname   text    DEFAULT NULL)
RETURNS TABLE (r_appuserid integer, r_lastupdatedate text)
LANGUAGE plpgsql SECURITY INVOKER SET search_path = public, pg_temp AS $$
DECLARE
    login text;
    added record;
BEGIN
    PERFORM tr_refuse_unless_security_admin();
    login := tr_login_role(addappuser.loginname);
    PERFORM tr_login_password_given(addappuser.password, addappuser.encryptedpassword, true);
    IF tr_login_exists(login) THEN
        RAISE EXCEPTION 'The login "%" exists already; a new user needs a login name of its own.', login
            USING ERRCODE = 'TR002';
    END IF;
    SELECT * INTO added
      FROM tr_appuser_insert(addappuser.firstname, addappuser.lastname, addappuser.loginname,
                             addappuser.encryptedpassword, addappuser.appgroupid, addappuser.administrator,
                             addappuser.disabled);
    EXECUTE format('CREATE ROLE %I %s PASSWORD %L IN ROLE tandrel_user', login,
                   CASE WHEN tr_flag(addappuser.disabled) = 1 THEN 'NOLOGIN' ELSE 'LOGIN' END, addappuser.password);
    RETURN QUERY SELECT added.r_appuserid, added.r_lastupdatedate;
END $$;

-- Changes a user and its login: a new login name renames the login, a new
-- password replaces the login's, and a disabled user's login may not log
-- on. Both password parameters empty leave the password as it is. A user
-- whose login is missing gets one when a password is given. The caller's own
-- login cannot be renamed or disabled here.
CREATE FUNCTION updappuser(
    appuserid         integer DEFAULT NULL,
    firstname         text    DEFAULT NULL,
    lastname          text    DEFAULT NULL,
    loginname         text    DEFAULT NULL,
    encryptedpassword text    DEFAULT NULL,
    password          text    DEFAULT NULL,
    appgroupid        integer DEFAULT NULL,
    administrator     integer DEFAULT NULL,
    disabled          integer DEFAULT NULL,
    lastupdatedate    text    DEFAULT NULL,
    lastupdateuser    text    DEFAULT NULL,
    callerloginname   text    DEFAULT NULL)
RETURNS TABLE (r_lastupdatedate text)
LANGUAGE plpgsql SECURITY INVOKER SET search_path = public, pg_temp AS $$
DECLARE
    login text;
    oldlogin text;
    given boolean;
    logon text;
    changed record;
BEGIN
    PERFORM tr_refuse_unless_security_admin();
    logon := CASE WHEN tr_flag(updappuser.disabled) = 1 THEN 'NOLOGIN' ELSE 'LOGIN' END;
    login := tr_login_role(updappuser.loginname);
    given := tr_login_password_given(updappuser.password, updappuser.encryptedpassword, false);
    SELECT * INTO changed
      FROM tr_appuser_change(updappuser.appuserid, updappuser.firstname, updappuser.lastname, updappuser.loginname,
                             CASE WHEN given THEN updappuser.encryptedpassword END, updappuser.appgroupid,
                             updappuser.administrator, updappuser.disabled, updappuser.lastupdatedate);
    oldlogin := lower(changed.r_oldloginname);
    IF oldlogin = session_user::text AND (login <> oldlogin OR logon = 'NOLOGIN') THEN
        RAISE EXCEPTION 'The login you are using cannot be renamed or disabled.' USING ERRCODE = 'TR002';
    END IF;
    IF login <> oldlogin AND tr_login_exists(login) THEN
        RAISE EXCEPTION 'The login "%" exists already; the user needs a login name of its own.', login
            USING ERRCODE = 'TR002';
    END IF;
    IF tr_login_exists(oldlogin) THEN
        IF NOT tr_is_app_login(oldlogin) THEN
            RAISE EXCEPTION 'The login "%" is not one of the program''s logins; it is left as it is.', oldlogin
                USING ERRCODE = 'TR002';
        END IF;
        IF login <> oldlogin THEN
            EXECUTE format('ALTER ROLE %I RENAME TO %I', oldlogin, login);
        END IF;
        EXECUTE format('ALTER ROLE %I %s', login, logon)
             || CASE WHEN given THEN format(' PASSWORD %L', updappuser.password) ELSE '' END;
    ELSIF given THEN
        EXECUTE format('CREATE ROLE %I %s PASSWORD %L IN ROLE tandrel_user', login, logon, updappuser.password);
    END IF;
    RETURN QUERY SELECT changed.r_lastupdatedate;
END $$;

-- Deletes a user, its sites and its login. The caller's own login cannot be
-- deleted.
CREATE PROCEDURE delappuser(
    appuserid         integer DEFAULT NULL,
    firstname         text    DEFAULT NULL,
    lastname          text    DEFAULT NULL,
    loginname         text    DEFAULT NULL,
    encryptedpassword text    DEFAULT NULL,
    password          text    DEFAULT NULL,
    appgroupid        integer DEFAULT NULL,
    administrator     integer DEFAULT NULL,
    disabled          integer DEFAULT NULL,
    lastupdatedate    text    DEFAULT NULL,
    lastupdateuser    text    DEFAULT NULL,
    callerloginname   text    DEFAULT NULL)
LANGUAGE plpgsql SECURITY INVOKER SET search_path = public, pg_temp AS $$
DECLARE
    oldlogin text;
BEGIN
    PERFORM tr_refuse_unless_security_admin();
    oldlogin := lower(tr_appuser_remove(delappuser.appuserid, delappuser.lastupdatedate));
    -- The caller works under its own login (as it names it: only a refusal
    -- rests on that) and changes users under the security administrator's:
    -- neither can be deleted from this session.
    IF oldlogin = lower(btrim(delappuser.callerloginname)) THEN
        RAISE EXCEPTION 'The login you are using cannot be deleted.' USING ERRCODE = 'TR002';
    END IF;
    IF oldlogin = session_user::text THEN
        RAISE EXCEPTION 'The login % makes this change as the security administrator and cannot be deleted.', oldlogin
            USING ERRCODE = 'TR002';
    END IF;
    IF tr_login_exists(oldlogin) THEN
        IF NOT tr_is_app_login(oldlogin) THEN
            RAISE EXCEPTION 'The login "%" is not one of the program''s logins; it is left as it is.', oldlogin
                USING ERRCODE = 'TR002';
        END IF;
        EXECUTE format('DROP ROLE %I', oldlogin);
    END IF;
END $$;

-- ---- The sites of a user ----
--
-- The site these routines take is the one given to, changed for or taken
-- from a user, not one the caller works at, so they do not call
-- tr_require_site: a security administrator gives any site, and a user who
-- changes the default of its own sites names one its user row has already.

CREATE FUNCTION tr_refuse_unless_location_target(majorlocid text, appuserid integer)
RETURNS void
LANGUAGE plpgsql AS $$
BEGIN
    IF NOT EXISTS (SELECT 1 FROM appuser u WHERE u.appuserid = tr_refuse_unless_location_target.appuserid) THEN
        RAISE EXCEPTION 'The user % does not exist (any more).', appuserid USING ERRCODE = 'TR004';
    END IF;
    IF NOT EXISTS (SELECT 1 FROM majorloc m WHERE m.majorlocid = tr_refuse_unless_location_target.majorlocid::citext) THEN
        RAISE EXCEPTION 'Site % does not exist.', majorlocid USING ERRCODE = 'TR004';
    END IF;
END $$;

-- Clears the user's default site, except at the site given.
CREATE FUNCTION tr_clear_default_location(appuserid integer, keep text)
RETURNS void
LANGUAGE sql AS $$
    UPDATE appuserlocation l
       SET defaultlocation = 0, lastupdatedate = tr_next_stamp(l.lastupdatedate), lastupdateuser = session_user
     WHERE l.appuserid = tr_clear_default_location.appuserid
       AND l.majorlocid <> keep::citext
       AND l.defaultlocation = 1
$$;

-- Assigns a site to a user; a new default site replaces the user's old one.
-- Security administrators only. @settingownlocation is not used: the session
-- tells who is calling.
CREATE FUNCTION addapplocation(
    majorlocid         text    DEFAULT NULL,
    appuserid          integer DEFAULT NULL,
    defaultlocation    integer DEFAULT NULL,
    lastupdatedate     text    DEFAULT NULL,
    lastupdateuser     text    DEFAULT NULL,
    callerloginname    text    DEFAULT NULL,
    settingownlocation integer DEFAULT NULL)
RETURNS TABLE (r_lastupdatedate text)
LANGUAGE plpgsql AS $$
DECLARE
    site citext := btrim(addapplocation.majorlocid);
    stamp timestamp(3) := date_trunc('milliseconds', clock_timestamp());
BEGIN
    PERFORM tr_refuse_unless_security_admin();
    PERFORM tr_refuse_unless_location_target(site, addapplocation.appuserid);
    IF EXISTS (SELECT 1 FROM appuserlocation l WHERE l.appuserid = addapplocation.appuserid AND l.majorlocid = site) THEN
        RAISE EXCEPTION 'The user has the site % already.', site USING ERRCODE = 'TR002';
    END IF;
    IF tr_flag(addapplocation.defaultlocation) = 1 THEN
        PERFORM tr_clear_default_location(addapplocation.appuserid, site);
    END IF;
    INSERT INTO appuserlocation (appuserid, majorlocid, defaultlocation, lastupdatedate, lastupdateuser)
    SELECT addapplocation.appuserid, m.majorlocid, tr_flag(addapplocation.defaultlocation), stamp, session_user
      FROM majorloc m WHERE m.majorlocid = site;
    RETURN QUERY SELECT tr_token(stamp);
END $$;

-- Marks a user's site as the default one or not. A security administrator
-- may change any user's sites; anyone else the default of its own sites
-- only. @lastupdatedate is the token read with the site (the selected
-- locations lookup gives it); a change made meanwhile is refused.
CREATE FUNCTION updapplocation(
    majorlocid         text    DEFAULT NULL,
    appuserid          integer DEFAULT NULL,
    defaultlocation    integer DEFAULT NULL,
    lastupdatedate     text    DEFAULT NULL,
    lastupdateuser     text    DEFAULT NULL,
    callerloginname    text    DEFAULT NULL,
    settingownlocation integer DEFAULT NULL)
RETURNS TABLE (r_lastupdatedate text)
LANGUAGE plpgsql AS $$
DECLARE
    site citext := btrim(updapplocation.majorlocid);
    old appuserlocation;
    stamp timestamp(3);
BEGIN
    IF NOT tr_caller_is_security_admin() AND updapplocation.appuserid IS DISTINCT FROM tr_caller_appuser_id() THEN
        RAISE EXCEPTION 'The current user is not allowed access to this feature.' USING ERRCODE = 'TR005';
    END IF;
    SELECT * INTO old FROM appuserlocation l
     WHERE l.appuserid = updapplocation.appuserid AND l.majorlocid = site
       FOR UPDATE;
    IF NOT FOUND THEN
        RAISE EXCEPTION 'The user % does not have the site % (any more).', updapplocation.appuserid, site
            USING ERRCODE = 'TR004';
    END IF;
    PERFORM tr_refuse_if_stale(old.lastupdatedate, updapplocation.lastupdatedate);
    IF tr_flag(updapplocation.defaultlocation) = 1 THEN
        PERFORM tr_clear_default_location(updapplocation.appuserid, site);
    END IF;
    stamp := tr_next_stamp(old.lastupdatedate);
    UPDATE appuserlocation l
       SET defaultlocation = tr_flag(updapplocation.defaultlocation), lastupdatedate = stamp,
           lastupdateuser = session_user
     WHERE l.appuserid = updapplocation.appuserid AND l.majorlocid = site;
    RETURN QUERY SELECT tr_token(stamp);
END $$;

-- Takes a site from a user. Security administrators only; the token read
-- with the site must still be the row's.
CREATE PROCEDURE delapplocation(
    majorlocid         text    DEFAULT NULL,
    appuserid          integer DEFAULT NULL,
    defaultlocation    integer DEFAULT NULL,
    lastupdatedate     text    DEFAULT NULL,
    lastupdateuser     text    DEFAULT NULL,
    callerloginname    text    DEFAULT NULL,
    settingownlocation integer DEFAULT NULL)
LANGUAGE plpgsql AS $$
DECLARE
    site citext := btrim(delapplocation.majorlocid);
    old appuserlocation;
BEGIN
    PERFORM tr_refuse_unless_security_admin();
    SELECT * INTO old FROM appuserlocation l
     WHERE l.appuserid = delapplocation.appuserid AND l.majorlocid = site
       FOR UPDATE;
    IF NOT FOUND THEN
        RAISE EXCEPTION 'The user % does not have the site % (any more).', delapplocation.appuserid, site
            USING ERRCODE = 'TR004';
    END IF;
    PERFORM tr_refuse_if_stale(old.lastupdatedate, delapplocation.lastupdatedate);
    DELETE FROM appuserlocation l WHERE l.appuserid = delapplocation.appuserid AND l.majorlocid = site;
END $$;

-- ---- Security groups ----

-- A group: id, name, change token and who changed it last.
CREATE FUNCTION retappgroup(appgroupid integer DEFAULT NULL)
RETURNS TABLE (r_appgroupid integer, r_groupname text, r_lastupdatedate text, r_lastupdateuser text)
LANGUAGE sql STABLE AS $$
    SELECT g.appgroupid, g.groupname::text, tr_token(g.lastupdatedate), g.lastupdateuser::text
      FROM appgroup g
     WHERE g.appgroupid = retappgroup.appgroupid
$$;

-- Adds a group, with a copy of every permission of the group @groupprofile
-- (none when it is empty, 0 or negative). Security administrators only.
CREATE FUNCTION addappgroup(
    appgroupid      integer DEFAULT NULL,
    groupname       text    DEFAULT NULL,
    groupprofile    integer DEFAULT NULL,
    lastupdatedate  text    DEFAULT NULL,
    lastupdateuser  text    DEFAULT NULL,
    callerloginname text    DEFAULT NULL)
RETURNS TABLE (r_appgroupid integer, r_lastupdatedate text)
LANGUAGE plpgsql AS $$
DECLARE
    name text := btrim(addappgroup.groupname);
    profile integer := CASE WHEN addappgroup.groupprofile > 0 THEN addappgroup.groupprofile END;
    added appgroup;
BEGIN
    PERFORM tr_refuse_unless_security_admin();
    IF coalesce(name, '') = '' THEN
        RAISE EXCEPTION 'A security group needs a name.' USING ERRCODE = 'TR002';
    END IF;
    IF EXISTS (SELECT 1 FROM appgroup g WHERE g.groupname = name::citext) THEN
        RAISE EXCEPTION 'There is a security group named "%" already.', name USING ERRCODE = 'TR002';
    END IF;
    IF profile IS NOT NULL AND NOT EXISTS (SELECT 1 FROM appgroup g WHERE g.appgroupid = profile) THEN
        RAISE EXCEPTION 'There is no security group % to copy the permissions of.', profile USING ERRCODE = 'TR004';
    END IF;
    INSERT INTO appgroup (groupname, lastupdateuser) VALUES (name, session_user) RETURNING * INTO added;
    INSERT INTO apppermission (appgroupid, appobjectid, allow)
    SELECT added.appgroupid, p.appobjectid, p.allow FROM apppermission p WHERE p.appgroupid = profile;
    RETURN QUERY SELECT added.appgroupid, tr_token(added.lastupdatedate);
END $$;

-- Deletes a group and its permissions; a group that users still belong to
-- stays, and so does the Administrators group. Security administrators only.
CREATE PROCEDURE delappgroup(
    appgroupid      integer DEFAULT NULL,
    groupname       text    DEFAULT NULL,
    groupprofile    integer DEFAULT NULL,
    lastupdatedate  text    DEFAULT NULL,
    lastupdateuser  text    DEFAULT NULL,
    callerloginname text    DEFAULT NULL)
LANGUAGE plpgsql AS $$
DECLARE
    old appgroup;
BEGIN
    PERFORM tr_refuse_unless_security_admin();
    SELECT * INTO old FROM appgroup g WHERE g.appgroupid = delappgroup.appgroupid FOR UPDATE;
    IF NOT FOUND THEN
        RAISE EXCEPTION 'The security group % does not exist (any more).', delappgroup.appgroupid
            USING ERRCODE = 'TR004';
    END IF;
    PERFORM tr_refuse_if_stale(old.lastupdatedate, delappgroup.lastupdatedate);
    IF old.groupname = 'Administrators' THEN
        RAISE EXCEPTION 'The Administrators group cannot be deleted.' USING ERRCODE = 'TR002';
    END IF;
    IF EXISTS (SELECT 1 FROM appuser u WHERE u.appgroupid = old.appgroupid) THEN
        RAISE EXCEPTION 'The group still has users; move them to another group first.' USING ERRCODE = 'TR002';
    END IF;
    DELETE FROM appgroup g WHERE g.appgroupid = old.appgroupid;
END $$;

-- ---- Permissions ----

-- The group's answer for the object named: one row (1 allowed, 0 denied), or
-- none when the object or the group's answer is missing. An object that is
-- not known yet and has a plain name ("frmName" or "frmName.cmdName") is
-- added, with no answer, so that the administrators find it in the
-- permission list.
CREATE FUNCTION retapppermission(appgroupid integer DEFAULT NULL, object text DEFAULT NULL)
RETURNS TABLE (r_allow integer)
LANGUAGE plpgsql AS $$
DECLARE
    name text := btrim(retapppermission.object);
BEGIN
    IF NOT EXISTS (SELECT 1 FROM appobject o WHERE o.objectname = name::citext) THEN
        IF length(name) <= 128 AND name ~ '^[A-Za-z][A-Za-z0-9_]*(\.[A-Za-z][A-Za-z0-9_]*)?$' THEN
            INSERT INTO appobject (objectname, userdescription) VALUES (name, name) ON CONFLICT DO NOTHING;
        END IF;
        RETURN;
    END IF;
    RETURN QUERY
        SELECT CASE WHEN p.allow THEN 1 ELSE 0 END
          FROM appobject o
          JOIN apppermission p ON p.appobjectid = o.appobjectid
         WHERE o.objectname = name::citext AND p.appgroupid = retapppermission.appgroupid;
END $$;

-- Every object whose description matches the pattern (% and _ wildcards, any
-- letter case; none or an empty one: every object) with the group's answer:
-- object id, object token, permission token (empty without an answer),
-- description, allowed (0 without an answer). By description, then id.
CREATE FUNCTION retapppermissionlist(appgroupid integer DEFAULT NULL, userdescription text DEFAULT NULL)
RETURNS TABLE (r_appobjectid integer, r_objectlastupdatedate text, r_permissionlastupdatedate text,
               r_userdescription text, r_allow integer)
LANGUAGE sql STABLE AS $$
    SELECT o.appobjectid, tr_token(o.lastupdatedate), tr_token(p.lastupdatedate), o.userdescription,
           CASE WHEN p.allow THEN 1 ELSE 0 END
      FROM appobject o
      LEFT JOIN apppermission p ON p.appobjectid = o.appobjectid AND p.appgroupid = retapppermissionlist.appgroupid
     WHERE coalesce(retapppermissionlist.userdescription, '') = ''
        OR coalesce(o.userdescription, '')::citext LIKE retapppermissionlist.userdescription::citext
     ORDER BY lower(o.userdescription), o.appobjectid
$$;

-- Stores a group's answer for an object, and the object's description. Both
-- tokens must be those read; a group without an answer yet (no permission
-- token sent) gets one. For whoever may use the Permissions window.
CREATE FUNCTION updapppermissionobject(
    appobjectid          integer DEFAULT NULL,
    appgroupid           integer DEFAULT NULL,
    userdescription      text    DEFAULT NULL,
    allow                integer DEFAULT NULL,
    objectupdatedate     text    DEFAULT NULL,
    permissionupdatedate text    DEFAULT NULL)
RETURNS TABLE (r_permissionlastupdatedate text, r_objectlastupdatedate text)
LANGUAGE plpgsql AS $$
DECLARE
    obj appobject;
    perm apppermission;
    stamp timestamp(3);
BEGIN
    IF NOT tr_caller_may('frmAppPermission') THEN
        RAISE EXCEPTION 'The current user is not allowed access to this feature.' USING ERRCODE = 'TR005';
    END IF;
    SELECT * INTO obj FROM appobject o WHERE o.appobjectid = updapppermissionobject.appobjectid FOR UPDATE;
    IF NOT FOUND THEN
        RAISE EXCEPTION 'The object % does not exist (any more).', updapppermissionobject.appobjectid
            USING ERRCODE = 'TR004';
    END IF;
    IF NOT EXISTS (SELECT 1 FROM appgroup g WHERE g.appgroupid = updapppermissionobject.appgroupid) THEN
        RAISE EXCEPTION 'The security group % does not exist (any more).', updapppermissionobject.appgroupid
            USING ERRCODE = 'TR004';
    END IF;
    PERFORM tr_refuse_if_stale(obj.lastupdatedate, objectupdatedate);
    SELECT * INTO perm FROM apppermission p
     WHERE p.appobjectid = obj.appobjectid AND p.appgroupid = updapppermissionobject.appgroupid
       FOR UPDATE;
    IF FOUND THEN
        PERFORM tr_refuse_if_stale(perm.lastupdatedate, permissionupdatedate);
    ELSIF permissionupdatedate IS NOT NULL THEN
        RAISE EXCEPTION 'The permission was deleted by another user since it was read.' USING ERRCODE = 'TR001';
    END IF;

    -- The object's token changes with its description alone, so that the
    -- other groups' rows of the object stay current.
    IF updapppermissionobject.userdescription IS DISTINCT FROM obj.userdescription
       AND updapppermissionobject.userdescription IS NOT NULL THEN
        UPDATE appobject o
           SET userdescription = updapppermissionobject.userdescription,
               lastupdatedate = tr_next_stamp(obj.lastupdatedate)
         WHERE o.appobjectid = obj.appobjectid;
    END IF;
    stamp := CASE WHEN perm.appobjectid IS NULL THEN date_trunc('milliseconds', clock_timestamp())
                  ELSE tr_next_stamp(perm.lastupdatedate) END;
    INSERT INTO apppermission AS p (appgroupid, appobjectid, allow, lastupdatedate)
    VALUES (updapppermissionobject.appgroupid, obj.appobjectid, coalesce(updapppermissionobject.allow, 0) <> 0, stamp)
    ON CONFLICT ON CONSTRAINT apppermission_pkey DO UPDATE SET allow = excluded.allow, lastupdatedate = excluded.lastupdatedate;
    -- The object's token as it is now comes second, so that a second change
    -- of the same description is not refused as stale.
    RETURN QUERY SELECT tr_token(stamp), tr_token(o.lastupdatedate) FROM appobject o
                  WHERE o.appobjectid = obj.appobjectid;
END $$;
