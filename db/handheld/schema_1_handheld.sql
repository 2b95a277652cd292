-- The server's version of each table that the technicians' handhelds
-- download. A handheld keeps, per table, the version it was last given; at a
-- HotSync a table is sent again only when the server's version differs. The
-- version is an opaque text that changes whenever a row behind the table
-- changes: statement-level triggers on every source table
-- (routines_1_versions.sql) stamp it.
CREATE TABLE synctableversion (
    tablename citext PRIMARY KEY CHECK (btrim(tablename) <> ''),
    -- the last change behind the table; the version is its text, to the
    -- microsecond, so that two changes never give one version
    changed   timestamp(6) NOT NULL DEFAULT clock_timestamp(),
    version   text NOT NULL,
    -- 1 when the download selects its rows by the handheld's serial number:
    -- a serial that moves to other sites changes what every such table holds
    -- for it
    byserial  integer NOT NULL CHECK (byserial IN (0, 1))
);

INSERT INTO synctableversion (tablename, version, byserial)
SELECT t.tablename, to_char(clock_timestamp(), 'YYYYMMDDHH24MISSUS'), t.byserial
  FROM (VALUES ('TRBUILDI', 1), ('TRCCPROB', 0), ('TRCCSCATEG', 0), ('TRCCSOL', 0), ('TRCOSTCE', 1),
               ('TREMPLOY', 1), ('TREQUIP', 1), ('TRFAILCO', 0), ('TRFLOOR', 1), ('TRMAJOR', 1), ('TRMINORL', 1),
               ('TRPARTS', 1), ('TRPRIORI', 1), ('TRPCATEG', 1), ('TRPDESC', 1), ('TRROOM', 1), ('TRSETTIN', 1),
               ('TRSCATEG', 1), ('TRSDESC', 1), ('TRSUBSYS', 1), ('TRSYSTEM', 1), ('TRWORKGR', 1), ('TRWORKRE', 1),
               ('TRWORKTY', 1)) AS t (tablename, byserial);
