-- The writers of room types and rooms, on the rules of the location writers
-- (routines_4_locationwriters.sql). Room types belong to no site; a room's
-- floor, cost centre and room type are checked against the room's site, and
-- each refusal names the code it refuses.

-- ---- Room types ----

CREATE FUNCTION tr_roomtype_to_change(id integer, token text)
RETURNS roomtype
LANGUAGE plpgsql AS $$
DECLARE
    old roomtype%ROWTYPE;
BEGIN
    SELECT * INTO old FROM roomtype t WHERE t.roomtypeid = id FOR UPDATE;
    IF NOT FOUND THEN
        RAISE EXCEPTION 'Room type % does not exist (any more).', coalesce(id::text, '(none)') USING ERRCODE = 'TR004';
    END IF;
    PERFORM tr_refuse_if_stale(old.lastupdatedate, token);
    RETURN old;
END $$;

-- A new room type, its number (given here) and its token. The number sent
-- is not used.
CREATE FUNCTION addroomtype(
    roomtypeid     integer DEFAULT NULL,
    description    text    DEFAULT NULL,
    lastupdatedate text    DEFAULT NULL,
    lastupdateuser text    DEFAULT NULL)
RETURNS TABLE (r_roomtypeid integer, r_lastupdatedate text)
LANGUAGE plpgsql AS $$
DECLARE
    id integer;
    stamp timestamp(3);
BEGIN
    PERFORM tr_refuse_unless_caller_may('frmRoomType');
    BEGIN
        INSERT INTO roomtype AS t (description, lastupdateuser)
        VALUES (tr_needed_text('A room type', 'a description', addroomtype.description), session_user)
        RETURNING t.roomtypeid, t.lastupdatedate INTO id, stamp;
    EXCEPTION
        WHEN sequence_generator_limit_exceeded OR check_violation THEN
            RAISE EXCEPTION 'No room type can be added: the room type numbers (1 to 32767) are used up.'
                USING ERRCODE = 'TR002';
    END;
    RETURN QUERY SELECT id, tr_token(stamp);
END $$;

CREATE FUNCTION updroomtype(
    roomtypeid     integer DEFAULT NULL,
    description    text    DEFAULT NULL,
    lastupdatedate text    DEFAULT NULL,
    lastupdateuser text    DEFAULT NULL)
RETURNS TABLE (r_lastupdatedate text)
LANGUAGE plpgsql AS $$
DECLARE
    old roomtype%ROWTYPE;
    stamp timestamp(3);
BEGIN
    PERFORM tr_refuse_unless_caller_may('frmRoomType');
    old := tr_roomtype_to_change(updroomtype.roomtypeid, updroomtype.lastupdatedate);
    stamp := tr_next_stamp(old.lastupdatedate);
    UPDATE roomtype t
       SET description = tr_needed_text('Room type ' || old.roomtypeid, 'a description', updroomtype.description),
           lastupdatedate = stamp,
           lastupdateuser = session_user
     WHERE t.roomtypeid = old.roomtypeid;
    RETURN QUERY SELECT tr_token(stamp);
END $$;

CREATE PROCEDURE delroomtype(
    roomtypeid     integer DEFAULT NULL,
    description    text    DEFAULT NULL,
    lastupdatedate text    DEFAULT NULL,
    lastupdateuser text    DEFAULT NULL)
LANGUAGE plpgsql AS $$
DECLARE
    old roomtype%ROWTYPE;
BEGIN
    PERFORM tr_refuse_unless_caller_may('frmRoomType');
    old := tr_roomtype_to_change(delroomtype.roomtypeid, delroomtype.lastupdatedate);
    IF EXISTS (SELECT 1 FROM room r WHERE r.roomtypeid = old.roomtypeid) THEN
        RAISE EXCEPTION 'Room type % (%) cannot be deleted: rooms are of that type.', old.roomtypeid,
            old.description USING ERRCODE = 'TR002';
    END IF;
    DELETE FROM roomtype t WHERE t.roomtypeid = old.roomtypeid;
EXCEPTION WHEN foreign_key_violation THEN
    -- a room given the type meanwhile
    RAISE EXCEPTION 'Room type % (%) cannot be deleted: rooms are of that type.', old.roomtypeid, old.description
        USING ERRCODE = 'TR002';
END $$;

-- ---- Rooms ----

-- The floor a room is put on, as the site stores it.
CREATE FUNCTION tr_room_floor(site citext, building text, floor text)
RETURNS floor
LANGUAGE plpgsql STABLE AS $$
DECLARE
    stored floor%ROWTYPE;
BEGIN
    IF coalesce(btrim(building), '') = '' OR coalesce(btrim(floor), '') = '' THEN
        RAISE EXCEPTION 'A room needs its building and its floor.' USING ERRCODE = 'TR002';
    END IF;
    SELECT * INTO stored FROM floor f
     WHERE f.majorlocid = site AND f.buildingid = btrim(building)::citext AND f.floorid = btrim(floor)::citext;
    IF NOT FOUND THEN
        RAISE EXCEPTION 'Floor % of building % does not exist at %.', btrim(floor), btrim(building), site
            USING ERRCODE = 'TR004';
    END IF;
    RETURN stored;
END $$;

-- The cost centre a room is charged to, as the site stores it; none for an
-- empty code.
CREATE FUNCTION tr_room_costcenter(site citext, code text)
RETURNS citext
LANGUAGE plpgsql STABLE AS $$
DECLARE
    wanted citext := nullif(btrim(code), '');
    stored citext;
BEGIN
    IF wanted IS NULL THEN
        RETURN NULL;
    END IF;
    SELECT c.costcenterid INTO stored FROM costcenter c WHERE c.majorlocid = site AND c.costcenterid = wanted;
    IF stored IS NULL THEN
        RAISE EXCEPTION 'Cost center % does not exist at %.', wanted, site USING ERRCODE = 'TR004';
    END IF;
    RETURN stored;
END $$;

-- The room type a room names (its number as text); none for an empty one.
CREATE FUNCTION tr_room_type(code text)
RETURNS integer
LANGUAGE plpgsql STABLE AS $$
DECLARE
    given text := nullif(btrim(code), '');
    stored integer;
BEGIN
    IF given IS NULL THEN
        RETURN NULL;
    END IF;
    IF given !~ '^[0-9]{1,5}$' THEN
        RAISE EXCEPTION 'The room type is a number, not %.', given USING ERRCODE = 'TR002';
    END IF;
    SELECT t.roomtypeid INTO stored FROM roomtype t WHERE t.roomtypeid = given::integer;
    IF stored IS NULL THEN
        RAISE EXCEPTION 'Room type % does not exist.', given USING ERRCODE = 'TR004';
    END IF;
    RETURN stored;
END $$;

-- A floor area as the table keeps it: a finite number; none is 0.
CREATE FUNCTION tr_room_area(room text, value double precision)
RETURNS double precision
LANGUAGE plpgsql IMMUTABLE AS $$
BEGIN
    IF value IN ('Infinity', '-Infinity', 'NaN') THEN
        RAISE EXCEPTION 'The square feet of room % are a number, not %.', room, value USING ERRCODE = 'TR002';
    END IF;
    RETURN coalesce(value, 0);
END $$;

CREATE FUNCTION tr_room_to_change(site citext, building text, floor text, code text, token text)
RETURNS room
LANGUAGE plpgsql AS $$
DECLARE
    old room%ROWTYPE;
BEGIN
    SELECT * INTO old FROM room r
     WHERE r.majorlocid = site AND r.buildingid = btrim(building)::citext AND r.floorid = btrim(floor)::citext
       AND r.roomid = btrim(code)::citext
       FOR UPDATE;
    IF NOT FOUND THEN
        RAISE EXCEPTION 'Room % of floor % of building % does not exist at % (any more).',
            coalesce(nullif(btrim(code), ''), '(none)'), coalesce(nullif(btrim(floor), ''), '(none)'),
            coalesce(nullif(btrim(building), ''), '(none)'), site USING ERRCODE = 'TR004';
    END IF;
    PERFORM tr_refuse_if_stale(old.lastupdatedate, token);
    RETURN old;
END $$;

CREATE FUNCTION addroom(
    roomid         citext           DEFAULT NULL,
    floorid        citext           DEFAULT NULL,
    buildingid     citext           DEFAULT NULL,
    majorlocid     citext           DEFAULT NULL,
    description    text             DEFAULT NULL,
    costcenterid   text             DEFAULT NULL,
    sqft           double precision DEFAULT NULL,
    active         text             DEFAULT NULL,
    roomtypeid     text             DEFAULT NULL,
    lastupdatedate text             DEFAULT NULL,
    lastupdateuser text             DEFAULT NULL)
RETURNS TABLE (r_lastupdatedate text)
LANGUAGE plpgsql AS $$
DECLARE
    site citext := btrim(addroom.majorlocid);
    id citext;
    place floor%ROWTYPE;
    stamp timestamp(3);
BEGIN
    PERFORM tr_refuse_unless_caller_may('frmRoom');
    PERFORM tr_require_site(site);
    id := tr_new_location_code('room', addroom.roomid);
    place := tr_room_floor(site, addroom.buildingid, addroom.floorid);
    IF EXISTS (SELECT 1 FROM room r WHERE r.majorlocid = site AND r.buildingid = place.buildingid
                                      AND r.floorid = place.floorid AND r.roomid = id) THEN
        RAISE EXCEPTION 'Room % exists already on floor % of building %.', id, place.floorid, place.buildingid
            USING ERRCODE = 'TR002';
    END IF;
    INSERT INTO room AS r (majorlocid, buildingid, floorid, roomid, description, costcenterid, sqft, active,
                           lastupdateuser, roomtypeid)
    VALUES (site, place.buildingid, place.floorid, id, addroom.description,
            tr_room_costcenter(site, addroom.costcenterid), tr_room_area(id, addroom.sqft),
            tr_active_flag(addroom.active), session_user, tr_room_type(addroom.roomtypeid))
    RETURNING r.lastupdatedate INTO stamp;
    RETURN QUERY SELECT tr_token(stamp);
EXCEPTION WHEN unique_violation THEN
    RAISE EXCEPTION 'Room % exists already on floor % of building %.', id, place.floorid, place.buildingid
        USING ERRCODE = 'TR002';
END $$;

-- Changes a room, which may move to another floor of the site: it is found
-- by its old floor and building (oldfloorid, oldbuildingid; those sent when
-- none are given) and its token, so that a move never touches another room
-- of the same code.
CREATE FUNCTION updroom(
    roomid         citext           DEFAULT NULL,
    floorid        citext           DEFAULT NULL,
    buildingid     citext           DEFAULT NULL,
    majorlocid     citext           DEFAULT NULL,
    description    text             DEFAULT NULL,
    costcenterid   text             DEFAULT NULL,
    sqft           double precision DEFAULT NULL,
    active         text             DEFAULT NULL,
    roomtypeid     text             DEFAULT NULL,
    lastupdatedate text             DEFAULT NULL,
    lastupdateuser text             DEFAULT NULL,
    oldfloorid     citext           DEFAULT NULL,
    oldbuildingid  citext           DEFAULT NULL)
RETURNS TABLE (r_lastupdatedate text)
LANGUAGE plpgsql AS $$
DECLARE
    site citext := btrim(updroom.majorlocid);
    old room%ROWTYPE;
    place floor%ROWTYPE;
    stamp timestamp(3);
    holder text;
BEGIN
    PERFORM tr_refuse_unless_caller_may('frmRoom');
    PERFORM tr_require_site(site);
    old := tr_room_to_change(site, coalesce(nullif(btrim(updroom.oldbuildingid), ''), updroom.buildingid),
                             coalesce(nullif(btrim(updroom.oldfloorid), ''), updroom.floorid), updroom.roomid,
                             updroom.lastupdatedate);
    place := tr_room_floor(site, updroom.buildingid, updroom.floorid);
    IF (place.buildingid, place.floorid) IS DISTINCT FROM (old.buildingid, old.floorid)
       AND EXISTS (SELECT 1 FROM room r WHERE r.majorlocid = site AND r.buildingid = place.buildingid
                                         AND r.floorid = place.floorid AND r.roomid = old.roomid) THEN
        RAISE EXCEPTION 'Room % cannot move to floor % of building %: that floor has a room %.', old.roomid,
            place.floorid, place.buildingid, old.roomid USING ERRCODE = 'TR002';
    END IF;
    stamp := tr_next_stamp(old.lastupdatedate);
    BEGIN
        UPDATE room r
           SET buildingid = place.buildingid,
               floorid = place.floorid,
               description = updroom.description,
               costcenterid = tr_room_costcenter(site, updroom.costcenterid),
               sqft = tr_room_area(old.roomid, updroom.sqft),
               active = tr_active_flag(updroom.active),
               roomtypeid = tr_room_type(updroom.roomtypeid),
               lastupdatedate = stamp,
               lastupdateuser = session_user
         WHERE r.majorlocid = old.majorlocid AND r.buildingid = old.buildingid AND r.floorid = old.floorid
           AND r.roomid = old.roomid;
    EXCEPTION WHEN foreign_key_violation THEN
        GET STACKED DIAGNOSTICS holder = TABLE_NAME;
        RAISE EXCEPTION 'Room % cannot move: rows of % still name it where it is.', old.roomid, holder
            USING ERRCODE = 'TR002';
    END;
    RETURN QUERY SELECT tr_token(stamp);
END $$;

CREATE PROCEDURE delroom(
    roomid         citext           DEFAULT NULL,
    floorid        citext           DEFAULT NULL,
    buildingid     citext           DEFAULT NULL,
    majorlocid     citext           DEFAULT NULL,
    description    text             DEFAULT NULL,
    costcenterid   text             DEFAULT NULL,
    sqft           double precision DEFAULT NULL,
    active         text             DEFAULT NULL,
    roomtypeid     text             DEFAULT NULL,
    lastupdatedate text             DEFAULT NULL,
    lastupdateuser text             DEFAULT NULL)
LANGUAGE plpgsql AS $$
DECLARE
    site citext := btrim(delroom.majorlocid);
    old room%ROWTYPE;
    holder text;
BEGIN
    PERFORM tr_refuse_unless_caller_may('frmRoom');
    PERFORM tr_require_site(site);
    old := tr_room_to_change(site, delroom.buildingid, delroom.floorid, delroom.roomid, delroom.lastupdatedate);
    BEGIN
        DELETE FROM room r
         WHERE r.majorlocid = old.majorlocid AND r.buildingid = old.buildingid AND r.floorid = old.floorid
           AND r.roomid = old.roomid;
    EXCEPTION WHEN foreign_key_violation THEN
        GET STACKED DIAGNOSTICS holder = TABLE_NAME;
        PERFORM tr_refuse_held_location('Room ' || old.roomid, holder);
    END;
END $$;
