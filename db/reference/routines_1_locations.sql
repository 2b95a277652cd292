-- Readers of the location hierarchy.
--
-- Every text filter follows one rule: NULL matches any row; a filter made of
-- '%' alone matches any row too, also one whose column is empty (the screens
-- send '%' for an empty search box, and a building without a description must
-- still be listed); a filter holding '%' or '_' is a pattern; any other filter
-- must equal the column. Codes and names compare without regard to case.
-- Callers read the result columns by position, so their order is fixed.

-- Sites: the major location list (code, description) and the site record,
-- which reads all eight columns.
CREATE FUNCTION retmajorloc(majorlocid citext DEFAULT NULL, description citext DEFAULT NULL, active text DEFAULT NULL)
RETURNS TABLE (r_majorlocid text, r_description text, r_active text, r_lastupdatedate text, r_lastupdateuser text,
               r_timezone integer, r_shareparts integer, r_allowpartorders integer)
LANGUAGE sql STABLE AS $$
    SELECT m.majorlocid::text, m.description, m.active::text,
           to_char(m.lastupdatedate, 'YYYY-MM-DD HH24:MI:SS.MS'), m.lastupdateuser::text,
           m.timezone, m.shareparts, m.allowpartorders
      FROM majorloc m
     WHERE tr_matches(m.majorlocid, retmajorloc.majorlocid)
       AND tr_matches(m.description::citext, retmajorloc.description)
       AND tr_matches(m.active::citext, retmajorloc.active::citext)
     ORDER BY m.majorlocid
$$;

-- Minor locations of a site: the screen's list (code, description) and the
-- record, which reads all seven columns.
CREATE FUNCTION retminorloc(minorlocid citext DEFAULT NULL, description citext DEFAULT NULL,
                            majorlocid citext DEFAULT NULL, active text DEFAULT NULL)
RETURNS TABLE (r_minorlocid text, r_description text, r_majorlocid text, r_active text, r_lastupdatedate text,
               r_lastupdateuser text, r_showonqrt integer)
LANGUAGE sql STABLE AS $$
    SELECT n.minorlocid::text, n.description, n.majorlocid::text, n.active::text,
           to_char(n.lastupdatedate, 'YYYY-MM-DD HH24:MI:SS.MS'), n.lastupdateuser::text, n.showonqrt
      FROM minorloc n
     WHERE tr_matches(n.majorlocid, retminorloc.majorlocid)
       AND tr_matches(n.minorlocid, retminorloc.minorlocid)
       AND tr_matches(n.description::citext, retminorloc.description)
       AND tr_matches(n.active::citext, retminorloc.active::citext)
     ORDER BY n.majorlocid, n.minorlocid
$$;

-- The minor locations a building may be put in (the building screen's
-- drop-down).
CREATE FUNCTION retminorloclist(majorlocid citext DEFAULT NULL, active text DEFAULT NULL)
RETURNS TABLE (r_minorlocid text, r_description text)
LANGUAGE sql STABLE AS $$
    SELECT n.minorlocid::text, n.description
      FROM minorloc n
     WHERE tr_matches(n.majorlocid, retminorloclist.majorlocid)
       AND tr_matches(n.active::citext, retminorloclist.active::citext)
     ORDER BY n.majorlocid, n.minorlocid
$$;

-- The building record (also loaded by a floor for its building's name).
CREATE FUNCTION retbuilding(buildingid citext DEFAULT NULL, description citext DEFAULT NULL,
                            majorlocid citext DEFAULT NULL, active text DEFAULT NULL)
RETURNS TABLE (r_buildingid text, r_description text, r_majorlocid text, r_minorlocid text, r_active text,
               r_lastupdatedate text, r_lastupdateuser text)
LANGUAGE sql STABLE AS $$
    SELECT b.buildingid::text, b.description, b.majorlocid::text, b.minorlocid::text, b.active::text,
           to_char(b.lastupdatedate, 'YYYY-MM-DD HH24:MI:SS.MS'), b.lastupdateuser::text
      FROM building b
     WHERE tr_matches(b.majorlocid, retbuilding.majorlocid)
       AND tr_matches(b.buildingid, retbuilding.buildingid)
       AND tr_matches(b.description::citext, retbuilding.description)
       AND tr_matches(b.active::citext, retbuilding.active::citext)
     ORDER BY b.majorlocid, b.buildingid
$$;

-- Buildings of a site for the searches and drop-downs; orderbyid 0 sorts them
-- by name, anything else by code.
CREATE FUNCTION retbuildinglist(buildingid citext DEFAULT NULL, description citext DEFAULT NULL,
                                majorlocid citext DEFAULT NULL, active text DEFAULT NULL,
                                orderbyid integer DEFAULT NULL)
RETURNS TABLE (r_buildingid text, r_description text)
LANGUAGE sql STABLE AS $$
    SELECT b.buildingid::text, b.description
      FROM building b
     WHERE tr_matches(b.majorlocid, retbuildinglist.majorlocid)
       AND tr_matches(b.buildingid, retbuildinglist.buildingid)
       AND tr_matches(b.description::citext, retbuildinglist.description)
       AND tr_matches(b.active::citext, retbuildinglist.active::citext)
     ORDER BY CASE WHEN retbuildinglist.orderbyid = 0 THEN b.description::citext END NULLS LAST,
              b.majorlocid, b.buildingid
$$;

-- The floor record: a floor is found by its code and its building's code.
CREATE FUNCTION retfloor(floorid citext DEFAULT NULL, buildingid citext DEFAULT NULL,
                         majorlocid citext DEFAULT NULL, active text DEFAULT NULL)
RETURNS TABLE (r_floorid text, r_buildingid text, r_majorlocid text, r_description text, r_active text,
               r_lastupdatedate text, r_lastupdateuser text)
LANGUAGE sql STABLE AS $$
    SELECT f.floorid::text, f.buildingid::text, f.majorlocid::text, f.description, f.active::text,
           to_char(f.lastupdatedate, 'YYYY-MM-DD HH24:MI:SS.MS'), f.lastupdateuser::text
      FROM floor f
     WHERE tr_matches(f.majorlocid, retfloor.majorlocid)
       AND tr_matches(f.buildingid, retfloor.buildingid)
       AND tr_matches(f.floorid, retfloor.floorid)
       AND tr_matches(f.active::citext, retfloor.active::citext)
     ORDER BY f.majorlocid, f.buildingid, f.floorid
$$;

-- Floors of a site for the floor screen and the floor drop-downs. The callers
-- read the floor (1), its description (2), its building's code (3) and the
-- building's name (8); the columns between complete the floor's row.
CREATE FUNCTION retfloorlist(floorid citext DEFAULT NULL, buildingid citext DEFAULT NULL,
                             description citext DEFAULT NULL, majorlocid citext DEFAULT NULL,
                             active text DEFAULT NULL)
RETURNS TABLE (r_floorid text, r_description text, r_buildingid text, r_majorlocid text, r_active text,
               r_lastupdatedate text, r_lastupdateuser text, r_buildingdescription text)
LANGUAGE sql STABLE AS $$
    SELECT f.floorid::text, f.description, f.buildingid::text, f.majorlocid::text, f.active::text,
           to_char(f.lastupdatedate, 'YYYY-MM-DD HH24:MI:SS.MS'), f.lastupdateuser::text, b.description
      FROM floor f
      JOIN building b ON b.majorlocid = f.majorlocid AND b.buildingid = f.buildingid
     WHERE tr_matches(f.majorlocid, retfloorlist.majorlocid)
       AND tr_matches(f.buildingid, retfloorlist.buildingid)
       AND tr_matches(f.floorid, retfloorlist.floorid)
       AND tr_matches(f.description::citext, retfloorlist.description)
       AND tr_matches(f.active::citext, retfloorlist.active::citext)
     ORDER BY f.majorlocid, f.buildingid, f.floorid
$$;

-- Room types: the list (number, description) and the record, which reads all
-- four columns. The record asks by number; the list may send a pattern.
CREATE FUNCTION retroomtype(roomtypeid text DEFAULT NULL, description citext DEFAULT NULL)
RETURNS TABLE (r_roomtypeid integer, r_description text, r_lastupdatedate text, r_lastupdateuser text)
LANGUAGE sql STABLE AS $$
    SELECT t.roomtypeid, t.description,
           to_char(t.lastupdatedate, 'YYYY-MM-DD HH24:MI:SS.MS'), t.lastupdateuser::text
      FROM roomtype t
     WHERE CASE WHEN retroomtype.roomtypeid IS NULL OR retroomtype.roomtypeid ~ '^%+$' THEN true
                WHEN strpos(retroomtype.roomtypeid, '%') > 0 OR strpos(retroomtype.roomtypeid, '_') > 0
                    THEN t.roomtypeid::text LIKE retroomtype.roomtypeid
                WHEN btrim(retroomtype.roomtypeid) ~ '^[+-]?[0-9]{1,9}$'
                    THEN t.roomtypeid = btrim(retroomtype.roomtypeid)::integer
                ELSE false
           END
       AND tr_matches(t.description::citext, retroomtype.description)
     ORDER BY t.description::citext, t.roomtypeid
$$;

-- The room record. The record sends all its fields, but only the four parts
-- of the room's key select: the screen loads a room from a grid row that
-- holds nothing else, and reloads it with whatever the user has typed.
CREATE FUNCTION retroom(roomid citext DEFAULT NULL, floorid citext DEFAULT NULL, buildingid citext DEFAULT NULL,
                        majorlocid citext DEFAULT NULL, description text DEFAULT NULL,
                        costcenterid text DEFAULT NULL, sqft text DEFAULT NULL, active text DEFAULT NULL,
                        roomtypeid text DEFAULT NULL, lastupdatedate text DEFAULT NULL,
                        lastupdateuser text DEFAULT NULL)
RETURNS TABLE (r_roomid text, r_floorid text, r_buildingid text, r_majorlocid text, r_description text,
               r_costcenterid text, r_sqft double precision, r_active text, r_lastupdatedate text,
               r_lastupdateuser text, r_roomtypeid integer)
LANGUAGE sql STABLE AS $$
    SELECT r.roomid::text, r.floorid::text, r.buildingid::text, r.majorlocid::text, r.description,
           r.costcenterid::text, r.sqft, r.active::text,
           to_char(r.lastupdatedate, 'YYYY-MM-DD HH24:MI:SS.MS'), r.lastupdateuser::text, r.roomtypeid
      FROM room r
     WHERE tr_matches(r.majorlocid, retroom.majorlocid)
       AND tr_matches(r.buildingid, retroom.buildingid)
       AND tr_matches(r.floorid, retroom.floorid)
       AND tr_matches(r.roomid, retroom.roomid)
     ORDER BY r.majorlocid, r.buildingid, r.floorid, r.roomid
$$;

-- Rooms of a site for the room screen. The screen reads the room (1), its
-- description (2), the floor's and the building's names (9, 10) and the floor
-- and building codes (3, 4); the columns between complete the room's row.
CREATE FUNCTION retroomlist(roomid citext DEFAULT NULL, floorid citext DEFAULT NULL, buildingid citext DEFAULT NULL,
                            description citext DEFAULT NULL, costcenterid citext DEFAULT NULL,
                            majorlocid citext DEFAULT NULL, active text DEFAULT NULL)
RETURNS TABLE (r_roomid text, r_description text, r_floorid text, r_buildingid text, r_majorlocid text,
               r_costcenterid text, r_sqft double precision, r_active text, r_floordescription text,
               r_buildingdescription text)
LANGUAGE sql STABLE AS $$
    SELECT r.roomid::text, r.description, r.floorid::text, r.buildingid::text, r.majorlocid::text,
           r.costcenterid::text, r.sqft, r.active::text, f.description, b.description
      FROM room r
      JOIN floor f ON f.majorlocid = r.majorlocid AND f.buildingid = r.buildingid AND f.floorid = r.floorid
      JOIN building b ON b.majorlocid = r.majorlocid AND b.buildingid = r.buildingid
     WHERE tr_matches(r.majorlocid, retroomlist.majorlocid)
       AND tr_matches(r.buildingid, retroomlist.buildingid)
       AND tr_matches(r.floorid, retroomlist.floorid)
       AND tr_matches(r.roomid, retroomlist.roomid)
       AND tr_matches(r.description::citext, retroomlist.description)
       AND tr_matches(r.costcenterid, retroomlist.costcenterid)
       AND tr_matches(r.active::citext, retroomlist.active::citext)
     ORDER BY r.majorlocid, r.buildingid, r.floorid, r.roomid
$$;
