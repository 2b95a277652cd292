-- The signatures captured on the handhelds: the whole bitmap file of one
-- work activity record's signature, byte for byte as the handheld gave it.
--
-- A signature is kept by the record's id alone, with no reference to the
-- event row: committing the record removes that row, and its history row
-- keeps the id (workhistory.eventid), so the signature stays readable from
-- the history for as long as the history keeps the work.
CREATE TABLE eventsignature (
    eventid        integer PRIMARY KEY,
    -- NULL, empty or a single byte is no signature: the program shows its
    -- picture of none instead.
    signature      bytea,
    lastupdatedate timestamp(3) NOT NULL DEFAULT date_trunc('milliseconds', clock_timestamp()),
    lastupdateuser citext
);
