-- The signature of a work activity record, open or committed, by the
-- record's id: one row when a signature is stored, none otherwise. A record
-- is read by its id alone, as the record itself is (retevent).
CREATE FUNCTION retsignature(eventid integer DEFAULT NULL)
RETURNS TABLE (r_eventid integer, r_signature bytea)
LANGUAGE sql STABLE AS $$
    SELECT s.eventid, s.signature
      FROM eventsignature s
     WHERE s.eventid = retsignature.eventid
$$;
