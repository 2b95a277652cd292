-- The writers of the location hierarchy: the add, the change and the delete
-- of a site, a minor location, a building and a floor. The readers are in
-- routines_1_locations.sql.
--
-- Every writer:
-- - first asks whether the caller may use the window that makes the change
--   (tr_caller_may), then guards the site it writes at (tr_require_site)
--   before anything there is read or written;
-- - names the row of a change or a delete by its key and brings the token it
--   was read with; a row that is not there (any more) is refused with TR004,
--   a stale or missing token with TR001, so that no change is lost unseen;
-- - records the session's login as the last change's, whatever the caller
--   sends as @lastupdateuser;
-- - refuses a delete while other rows still hang on the row, naming them
--   (TR002), and a value the table cannot take with a message that says
--   which (TR002), before anything is written.
-- A key is never a pattern here, and a new code holds none of the readers'
-- pattern characters ("%", "_", "*"), so that loading it by its code finds
-- it alone.

-- ---- Shared checks ----

CREATE FUNCTION tr_refuse_unless_caller_may(objectname text)
RETURNS void
LANGUAGE plpgsql AS $$
BEGIN
    IF NOT tr_caller_may(objectname) THEN
        RAISE EXCEPTION 'The current user is not allowed access to this feature.' USING ERRCODE = 'TR005';
    END IF;
END $$;

-- A new location's own code: given, without blanks at its ends, and free of
-- the characters the readers take as a pattern. The kind names it in the
-- message ("building").
CREATE FUNCTION tr_new_location_code(kind text, code text)
RETURNS citext
LANGUAGE plpgsql IMMUTABLE AS $$
DECLARE
    given citext := nullif(btrim(code), '');
BEGIN
    IF given IS NULL THEN
        RAISE EXCEPTION 'A new % needs a code.', kind USING ERRCODE = 'TR002';
    END IF;
    IF given ~ '[%_*]' THEN
        RAISE EXCEPTION 'The code of a % may not hold "%%", "_" or "*": % does.', kind, given
            USING ERRCODE = 'TR002';
    END IF;
    RETURN given;
END $$;

-- A flag the record sends as 1 or 0 (a number or its text); none is 0.
CREATE FUNCTION tr_location_flag(what text, value text)
RETURNS integer
LANGUAGE plpgsql IMMUTABLE AS $$
DECLARE
    flag text := coalesce(nullif(btrim(value), ''), '0');
BEGIN
    IF flag NOT IN ('0', '1') THEN
        RAISE EXCEPTION '% is 1 or 0, not %.', what, value USING ERRCODE = 'TR002';
    END IF;
    RETURN flag::integer;
END $$;

-- The refusal of a delete that other rows still hang on: the constraint
-- that stopped it names their table.
CREATE FUNCTION tr_refuse_held_location(what text, holder text)
RETURNS void
LANGUAGE plpgsql AS $$
BEGIN
    RAISE EXCEPTION '% cannot be deleted: % still belong to it.', what,
        CASE holder
            WHEN 'minorloc' THEN 'minor locations'
            WHEN 'building' THEN 'buildings'
            WHEN 'floor' THEN 'floors'
            WHEN 'room' THEN 'rooms'
            ELSE 'rows of ' || holder
        END
        USING ERRCODE = 'TR002';
END $$;

-- ---- Sites ----

-- A new site, and its token. A new site is in nobody's locations, so only a
-- security administrator adds one (and then gives users the site). The
-- token and user sent are not used.
CREATE FUNCTION addmajorloc(
    majorlocid      citext  DEFAULT NULL,
    description     text    DEFAULT NULL,
    active          text    DEFAULT NULL,
    lastupdatedate  text    DEFAULT NULL,
    lastupdateuser  text    DEFAULT NULL,
    timezone        integer DEFAULT NULL,
    shareparts      integer DEFAULT NULL,
    allowpartorders integer DEFAULT NULL)
RETURNS TABLE (r_lastupdatedate text)
LANGUAGE plpgsql AS $$
DECLARE
    site citext;
    stamp timestamp(3);
BEGIN
    PERFORM tr_refuse_unless_caller_may('frmMajorLocation');
    IF NOT tr_caller_is_security_admin() THEN
        RAISE EXCEPTION 'A new site is added by the security administrator.' USING ERRCODE = 'TR005';
    END IF;
    site := tr_new_location_code('site', addmajorloc.majorlocid);
    PERFORM tr_require_site(site);
    IF EXISTS (SELECT 1 FROM majorloc m WHERE m.majorlocid = site) THEN
        RAISE EXCEPTION 'Site % exists already.', site USING ERRCODE = 'TR002';
    END IF;
    INSERT INTO majorloc AS m (majorlocid, description, active, lastupdateuser, timezone, shareparts, allowpartorders)
    VALUES (site, tr_needed_text('Site ' || site, 'a description', addmajorloc.description),
            tr_active_flag(addmajorloc.active), session_user, tr_site_timezone(site, addmajorloc.timezone),
            tr_location_flag('The share parts flag', addmajorloc.shareparts::text),
            tr_location_flag('The allow part orders flag', addmajorloc.allowpartorders::text))
    RETURNING m.lastupdatedate INTO stamp;
    RETURN QUERY SELECT tr_token(stamp);
EXCEPTION WHEN unique_violation THEN
    RAISE EXCEPTION 'Site % exists already.', site USING ERRCODE = 'TR002';
END $$;

-- The time zone number of a site: a 16-bit whole number; none is 0.
CREATE FUNCTION tr_site_timezone(site citext, value integer)
RETURNS integer
LANGUAGE plpgsql IMMUTABLE AS $$
BEGIN
    IF value NOT BETWEEN -32768 AND 32767 THEN
        RAISE EXCEPTION 'The time zone of site % is a whole number from -32768 to 32767, not %.', site, value
            USING ERRCODE = 'TR002';
    END IF;
    RETURN coalesce(value, 0);
END $$;

-- Locks a site for a change or a delete read with the token.
CREATE FUNCTION tr_site_to_change(site citext, token text)
RETURNS majorloc
LANGUAGE plpgsql AS $$
DECLARE
    old majorloc%ROWTYPE;
BEGIN
    SELECT * INTO old FROM majorloc m WHERE m.majorlocid = site FOR UPDATE;
    IF NOT FOUND THEN
        RAISE EXCEPTION 'Site % does not exist (any more).', site USING ERRCODE = 'TR004';
    END IF;
    PERFORM tr_refuse_if_stale(old.lastupdatedate, token);
    RETURN old;
END $$;

CREATE FUNCTION updmajorloc(
    majorlocid      citext  DEFAULT NULL,
    description     text    DEFAULT NULL,
    active          text    DEFAULT NULL,
    lastupdatedate  text    DEFAULT NULL,
    lastupdateuser  text    DEFAULT NULL,
    timezone        integer DEFAULT NULL,
    shareparts      integer DEFAULT NULL,
    allowpartorders integer DEFAULT NULL)
RETURNS TABLE (r_lastupdatedate text)
LANGUAGE plpgsql AS $$
DECLARE
    site citext := btrim(updmajorloc.majorlocid);
    old majorloc%ROWTYPE;
    stamp timestamp(3);
BEGIN
    PERFORM tr_refuse_unless_caller_may('frmMajorLocation');
    PERFORM tr_require_site(site);
    old := tr_site_to_change(site, updmajorloc.lastupdatedate);
    stamp := tr_next_stamp(old.lastupdatedate);
    UPDATE majorloc m
       SET description = tr_needed_text('Site ' || old.majorlocid, 'a description', updmajorloc.description),
           active = tr_active_flag(updmajorloc.active),
           timezone = tr_site_timezone(old.majorlocid, updmajorloc.timezone),
           shareparts = tr_location_flag('The share parts flag', updmajorloc.shareparts::text),
           allowpartorders = tr_location_flag('The allow part orders flag', updmajorloc.allowpartorders::text),
           lastupdatedate = stamp,
           lastupdateuser = session_user
     WHERE m.majorlocid = old.majorlocid;
    RETURN QUERY SELECT tr_token(stamp);
END $$;

-- Deletes a site that holds nothing; the record sends all its fields, the
-- code and the token are used.
CREATE PROCEDURE delmajorloc(
    majorlocid      citext  DEFAULT NULL,
    description     text    DEFAULT NULL,
    active          text    DEFAULT NULL,
    lastupdatedate  text    DEFAULT NULL,
    lastupdateuser  text    DEFAULT NULL,
    timezone        integer DEFAULT NULL,
    shareparts      integer DEFAULT NULL,
    allowpartorders integer DEFAULT NULL)
LANGUAGE plpgsql AS $$
DECLARE
    site citext := btrim(delmajorloc.majorlocid);
    old majorloc%ROWTYPE;
    holder text;
BEGIN
    PERFORM tr_refuse_unless_caller_may('frmMajorLocation');
    PERFORM tr_require_site(site);
    old := tr_site_to_change(site, delmajorloc.lastupdatedate);
    BEGIN
        DELETE FROM majorloc m WHERE m.majorlocid = old.majorlocid;
    EXCEPTION WHEN foreign_key_violation THEN
        GET STACKED DIAGNOSTICS holder = TABLE_NAME;
        PERFORM tr_refuse_held_location('Site ' || old.majorlocid, holder);
    END;
END $$;

-- ---- Minor locations ----

CREATE FUNCTION tr_minorloc_to_change(site citext, code text, token text)
RETURNS minorloc
LANGUAGE plpgsql AS $$
DECLARE
    old minorloc%ROWTYPE;
BEGIN
    SELECT * INTO old FROM minorloc n
     WHERE n.majorlocid = site AND n.minorlocid = btrim(code)::citext
       FOR UPDATE;
    IF NOT FOUND THEN
        RAISE EXCEPTION 'Minor location % does not exist at % (any more).', coalesce(nullif(btrim(code), ''), '(none)'),
            site USING ERRCODE = 'TR004';
    END IF;
    PERFORM tr_refuse_if_stale(old.lastupdatedate, token);
    RETURN old;
END $$;

CREATE FUNCTION addminorloc(
    minorlocid     citext DEFAULT NULL,
    majorlocid     citext DEFAULT NULL,
    description    text   DEFAULT NULL,
    active         text   DEFAULT NULL,
    lastupdatedate text   DEFAULT NULL,
    lastupdateuser text   DEFAULT NULL,
    showonqrt      text   DEFAULT NULL)
RETURNS TABLE (r_lastupdatedate text)
LANGUAGE plpgsql AS $$
DECLARE
    site citext := btrim(addminorloc.majorlocid);
    id citext;
    stamp timestamp(3);
BEGIN
    PERFORM tr_refuse_unless_caller_may('frmMinorLoc');
    PERFORM tr_require_site(site);
    id := tr_new_location_code('minor location', addminorloc.minorlocid);
    IF EXISTS (SELECT 1 FROM minorloc n WHERE n.majorlocid = site AND n.minorlocid = id) THEN
        RAISE EXCEPTION 'Minor location % exists already at %.', id, site USING ERRCODE = 'TR002';
    END IF;
    INSERT INTO minorloc AS n (majorlocid, minorlocid, description, active, lastupdateuser, showonqrt)
    VALUES (site, id, addminorloc.description, tr_active_flag(addminorloc.active), session_user,
            tr_location_flag('The show on QRT flag', addminorloc.showonqrt))
    RETURNING n.lastupdatedate INTO stamp;
    RETURN QUERY SELECT tr_token(stamp);
EXCEPTION WHEN unique_violation THEN
    RAISE EXCEPTION 'Minor location % exists already at %.', id, site USING ERRCODE = 'TR002';
END $$;

CREATE FUNCTION updminorloc(
    minorlocid     citext DEFAULT NULL,
    majorlocid     citext DEFAULT NULL,
    description    text   DEFAULT NULL,
    active         text   DEFAULT NULL,
    lastupdatedate text   DEFAULT NULL,
    lastupdateuser text   DEFAULT NULL,
    showonqrt      text   DEFAULT NULL)
RETURNS TABLE (r_lastupdatedate text)
LANGUAGE plpgsql AS $$
DECLARE
    site citext := btrim(updminorloc.majorlocid);
    old minorloc%ROWTYPE;
    stamp timestamp(3);
BEGIN
    PERFORM tr_refuse_unless_caller_may('frmMinorLoc');
    PERFORM tr_require_site(site);
    old := tr_minorloc_to_change(site, updminorloc.minorlocid, updminorloc.lastupdatedate);
    stamp := tr_next_stamp(old.lastupdatedate);
    UPDATE minorloc n
       SET description = updminorloc.description,
           active = tr_active_flag(updminorloc.active),
           showonqrt = tr_location_flag('The show on QRT flag', updminorloc.showonqrt),
           lastupdatedate = stamp,
           lastupdateuser = session_user
     WHERE n.majorlocid = old.majorlocid AND n.minorlocid = old.minorlocid;
    RETURN QUERY SELECT tr_token(stamp);
END $$;

CREATE PROCEDURE delminorloc(
    minorlocid     citext DEFAULT NULL,
    majorlocid     citext DEFAULT NULL,
    description    text   DEFAULT NULL,
    active         text   DEFAULT NULL,
    lastupdatedate text   DEFAULT NULL,
    lastupdateuser text   DEFAULT NULL,
    showonqrt      text   DEFAULT NULL)
LANGUAGE plpgsql AS $$
DECLARE
    site citext := btrim(delminorloc.majorlocid);
    old minorloc%ROWTYPE;
    holder text;
BEGIN
    PERFORM tr_refuse_unless_caller_may('frmMinorLoc');
    PERFORM tr_require_site(site);
    old := tr_minorloc_to_change(site, delminorloc.minorlocid, delminorloc.lastupdatedate);
    BEGIN
        DELETE FROM minorloc n WHERE n.majorlocid = old.majorlocid AND n.minorlocid = old.minorlocid;
    EXCEPTION WHEN foreign_key_violation THEN
        GET STACKED DIAGNOSTICS holder = TABLE_NAME;
        PERFORM tr_refuse_held_location('Minor location ' || old.minorlocid, holder);
    END;
END $$;

-- ---- Buildings ----

-- The minor location a building is put in, as the site stores it; none for
-- an empty code.
CREATE FUNCTION tr_building_area(site citext, code text)
RETURNS citext
LANGUAGE plpgsql STABLE AS $$
DECLARE
    wanted citext := nullif(btrim(code), '');
    stored citext;
BEGIN
    IF wanted IS NULL THEN
        RETURN NULL;
    END IF;
    SELECT n.minorlocid INTO stored FROM minorloc n WHERE n.majorlocid = site AND n.minorlocid = wanted;
    IF stored IS NULL THEN
        RAISE EXCEPTION 'Minor location % does not exist at %.', wanted, site USING ERRCODE = 'TR004';
    END IF;
    RETURN stored;
END $$;

CREATE FUNCTION tr_building_to_change(site citext, code text, token text)
RETURNS building
LANGUAGE plpgsql AS $$
DECLARE
    old building%ROWTYPE;
BEGIN
    SELECT * INTO old FROM building b
     WHERE b.majorlocid = site AND b.buildingid = btrim(code)::citext
       FOR UPDATE;
    IF NOT FOUND THEN
        RAISE EXCEPTION 'Building % does not exist at % (any more).', coalesce(nullif(btrim(code), ''), '(none)'),
            site USING ERRCODE = 'TR004';
    END IF;
    PERFORM tr_refuse_if_stale(old.lastupdatedate, token);
    RETURN old;
END $$;

CREATE FUNCTION addbuilding(
    buildingid  citext DEFAULT NULL,
    majorlocid  citext DEFAULT NULL,
    minorlocid  citext DEFAULT NULL,
    description text   DEFAULT NULL,
    active      text   DEFAULT NULL)
RETURNS TABLE (r_lastupdatedate text)
LANGUAGE plpgsql AS $$
DECLARE
    site citext := btrim(addbuilding.majorlocid);
    id citext;
    stamp timestamp(3);
BEGIN
    PERFORM tr_refuse_unless_caller_may('frmBuilding');
    PERFORM tr_require_site(site);
    id := tr_new_location_code('building', addbuilding.buildingid);
    IF EXISTS (SELECT 1 FROM building b WHERE b.majorlocid = site AND b.buildingid = id) THEN
        RAISE EXCEPTION 'Building % exists already at %.', id, site USING ERRCODE = 'TR002';
    END IF;
    INSERT INTO building AS b (majorlocid, buildingid, description, minorlocid, active, lastupdateuser)
    VALUES (site, id, addbuilding.description, tr_building_area(site, addbuilding.minorlocid),
            tr_active_flag(addbuilding.active), session_user)
    RETURNING b.lastupdatedate INTO stamp;
    RETURN QUERY SELECT tr_token(stamp);
EXCEPTION WHEN unique_violation THEN
    RAISE EXCEPTION 'Building % exists already at %.', id, site USING ERRCODE = 'TR002';
END $$;

CREATE FUNCTION updbuilding(
    buildingid     citext DEFAULT NULL,
    majorlocid     citext DEFAULT NULL,
    minorlocid     citext DEFAULT NULL,
    description    text   DEFAULT NULL,
    active         text   DEFAULT NULL,
    lastupdatedate text   DEFAULT NULL,
    lastupdateuser text   DEFAULT NULL)
RETURNS TABLE (r_lastupdatedate text)
LANGUAGE plpgsql AS $$
DECLARE
    site citext := btrim(updbuilding.majorlocid);
    old building%ROWTYPE;
    stamp timestamp(3);
BEGIN
    PERFORM tr_refuse_unless_caller_may('frmBuilding');
    PERFORM tr_require_site(site);
    old := tr_building_to_change(site, updbuilding.buildingid, updbuilding.lastupdatedate);
    stamp := tr_next_stamp(old.lastupdatedate);
    UPDATE building b
       SET description = updbuilding.description,
           minorlocid = tr_building_area(site, updbuilding.minorlocid),
           active = tr_active_flag(updbuilding.active),
           lastupdatedate = stamp,
           lastupdateuser = session_user
     WHERE b.majorlocid = old.majorlocid AND b.buildingid = old.buildingid;
    RETURN QUERY SELECT tr_token(stamp);
END $$;

CREATE PROCEDURE delbuilding(
    buildingid     citext DEFAULT NULL,
    majorlocid     citext DEFAULT NULL,
    minorlocid     citext DEFAULT NULL,
    lastupdatedate text   DEFAULT NULL)
LANGUAGE plpgsql AS $$
DECLARE
    site citext := btrim(delbuilding.majorlocid);
    old building%ROWTYPE;
    holder text;
BEGIN
    PERFORM tr_refuse_unless_caller_may('frmBuilding');
    PERFORM tr_require_site(site);
    old := tr_building_to_change(site, delbuilding.buildingid, delbuilding.lastupdatedate);
    BEGIN
        DELETE FROM building b WHERE b.majorlocid = old.majorlocid AND b.buildingid = old.buildingid;
    EXCEPTION WHEN foreign_key_violation THEN
        GET STACKED DIAGNOSTICS holder = TABLE_NAME;
        PERFORM tr_refuse_held_location('Building ' || old.buildingid, holder);
    END;
END $$;

-- ---- Floors ----

-- The building a floor is put in, as the site stores it.
CREATE FUNCTION tr_floor_building(site citext, code text)
RETURNS citext
LANGUAGE plpgsql STABLE AS $$
DECLARE
    wanted citext := nullif(btrim(code), '');
    stored citext;
BEGIN
    IF wanted IS NULL THEN
        RAISE EXCEPTION 'A floor needs its building.' USING ERRCODE = 'TR002';
    END IF;
    SELECT b.buildingid INTO stored FROM building b WHERE b.majorlocid = site AND b.buildingid = wanted;
    IF stored IS NULL THEN
        RAISE EXCEPTION 'Building % does not exist at %.', wanted, site USING ERRCODE = 'TR004';
    END IF;
    RETURN stored;
END $$;

CREATE FUNCTION tr_floor_to_change(site citext, building text, code text, token text)
RETURNS floor
LANGUAGE plpgsql AS $$
DECLARE
    old floor%ROWTYPE;
BEGIN
    SELECT * INTO old FROM floor f
     WHERE f.majorlocid = site AND f.buildingid = btrim(building)::citext AND f.floorid = btrim(code)::citext
       FOR UPDATE;
    IF NOT FOUND THEN
        RAISE EXCEPTION 'Floor % of building % does not exist at % (any more).',
            coalesce(nullif(btrim(code), ''), '(none)'), coalesce(nullif(btrim(building), ''), '(none)'), site
            USING ERRCODE = 'TR004';
    END IF;
    PERFORM tr_refuse_if_stale(old.lastupdatedate, token);
    RETURN old;
END $$;

CREATE FUNCTION addfloor(
    floorid     citext DEFAULT NULL,
    buildingid  citext DEFAULT NULL,
    majorlocid  citext DEFAULT NULL,
    description text   DEFAULT NULL,
    active      text   DEFAULT NULL)
RETURNS TABLE (r_lastupdatedate text)
LANGUAGE plpgsql AS $$
DECLARE
    site citext := btrim(addfloor.majorlocid);
    building citext;
    id citext;
    stamp timestamp(3);
BEGIN
    PERFORM tr_refuse_unless_caller_may('frmFloor');
    PERFORM tr_require_site(site);
    id := tr_new_location_code('floor', addfloor.floorid);
    building := tr_floor_building(site, addfloor.buildingid);
    IF EXISTS (SELECT 1 FROM floor f WHERE f.majorlocid = site AND f.buildingid = building AND f.floorid = id) THEN
        RAISE EXCEPTION 'Floor % exists already in building % at %.', id, building, site USING ERRCODE = 'TR002';
    END IF;
    INSERT INTO floor AS f (majorlocid, buildingid, floorid, description, active, lastupdateuser)
    VALUES (site, building, id, addfloor.description, tr_active_flag(addfloor.active), session_user)
    RETURNING f.lastupdatedate INTO stamp;
    RETURN QUERY SELECT tr_token(stamp);
EXCEPTION WHEN unique_violation THEN
    RAISE EXCEPTION 'Floor % exists already in building % at %.', id, building, site USING ERRCODE = 'TR002';
END $$;

-- Changes a floor, which may move to another building of the site: it is
-- found by its old building (oldbuildingid; the building sent when none is
-- given) and its token, so that a move never touches another floor of the
-- same code. Its rooms follow it by their reference.
CREATE FUNCTION updfloor(
    floorid        citext DEFAULT NULL,
    buildingid     citext DEFAULT NULL,
    majorlocid     citext DEFAULT NULL,
    description    text   DEFAULT NULL,
    active         text   DEFAULT NULL,
    lastupdatedate text   DEFAULT NULL,
    lastupdateuser text   DEFAULT NULL,
    oldbuildingid  citext DEFAULT NULL)
RETURNS TABLE (r_lastupdatedate text)
LANGUAGE plpgsql AS $$
DECLARE
    site citext := btrim(updfloor.majorlocid);
    old floor%ROWTYPE;
    building citext;
    stamp timestamp(3);
    holder text;
BEGIN
    PERFORM tr_refuse_unless_caller_may('frmFloor');
    PERFORM tr_require_site(site);
    old := tr_floor_to_change(site, coalesce(nullif(btrim(updfloor.oldbuildingid), ''), updfloor.buildingid),
                              updfloor.floorid, updfloor.lastupdatedate);
    building := tr_floor_building(site, updfloor.buildingid);
    IF building <> old.buildingid
       AND EXISTS (SELECT 1 FROM floor f
                    WHERE f.majorlocid = site AND f.buildingid = building AND f.floorid = old.floorid) THEN
        RAISE EXCEPTION 'Floor % cannot move to building %: that building has a floor %.', old.floorid, building,
            old.floorid USING ERRCODE = 'TR002';
    END IF;
    stamp := tr_next_stamp(old.lastupdatedate);
    BEGIN
        UPDATE floor f
           SET buildingid = building,
               description = updfloor.description,
               active = tr_active_flag(updfloor.active),
               lastupdatedate = stamp,
               lastupdateuser = session_user
         WHERE f.majorlocid = old.majorlocid AND f.buildingid = old.buildingid AND f.floorid = old.floorid;
    EXCEPTION WHEN foreign_key_violation THEN
        -- rows that name its rooms and do not follow a move
        GET STACKED DIAGNOSTICS holder = TABLE_NAME;
        RAISE EXCEPTION 'Floor % cannot move to building %: rows of % still name its rooms where they are.',
            old.floorid, building, holder USING ERRCODE = 'TR002';
    END;
    RETURN QUERY SELECT tr_token(stamp);
END $$;

CREATE PROCEDURE delfloor(
    floorid        citext DEFAULT NULL,
    buildingid     citext DEFAULT NULL,
    majorlocid     citext DEFAULT NULL,
    lastupdatedate text   DEFAULT NULL)
LANGUAGE plpgsql AS $$
DECLARE
    site citext := btrim(delfloor.majorlocid);
    old floor%ROWTYPE;
    holder text;
BEGIN
    PERFORM tr_refuse_unless_caller_may('frmFloor');
    PERFORM tr_require_site(site);
    old := tr_floor_to_change(site, delfloor.buildingid, delfloor.floorid, delfloor.lastupdatedate);
    BEGIN
        DELETE FROM floor f
         WHERE f.majorlocid = old.majorlocid AND f.buildingid = old.buildingid AND f.floorid = old.floorid;
    EXCEPTION WHEN foreign_key_violation THEN
        GET STACKED DIAGNOSTICS holder = TABLE_NAME;
        PERFORM tr_refuse_held_location('Floor ' || old.floorid || ' of building ' || old.buildingid, holder);
    END;
END $$;
