-- The report sources: the tables and views that report templates read, under
-- the names their selection formulas and table lists use ("vWorkRequest",
-- "workrequest", ...). A report reads nothing else: retreportrows refuses a
-- source that is not listed here, and every column it names must be a column
-- of the source's relation. The columns and their types are those of the
-- relation itself (retreportcolumns), so the catalogue cannot fall behind a
-- view that gains a column.
--
-- The views are made with the routines (routines_2_sources.sql): this folder's
-- tables are made before the work order and equipment tables they read.
CREATE TABLE reportsource (
    -- as the templates spell it; found without regard to letter case
    source      citext PRIMARY KEY CHECK (source ~ '^[A-Za-z_][A-Za-z0-9_]*$'),
    -- the table or view of schema public that holds the rows
    relation    text NOT NULL CHECK (relation ~ '^[a-z_][a-z0-9_]*$'),
    -- The columns that name the site of a row. A login that is not a security
    -- administrator reads only the rows of which one of these is one of its
    -- user's locations.
    sitecolumns text[] NOT NULL CHECK (cardinality(sitecolumns) >= 1),
    description text NOT NULL
);

INSERT INTO reportsource (source, relation, sitecolumns, description) VALUES
    ('vWorkRequest', 'vworkrequest', '{majorlocid}',
     'Work orders with the descriptions of their codes, the assignee''s name and the PM instructions'),
    ('workrequest',  'workrequest',  '{majorlocid}', 'Work orders as they are stored'),
    ('vOpenWorkRequest', 'vopenworkrequest', '{majorlocid}', 'The open and re-opened work orders, as vWorkRequest has them'),
    ('vWorkHistory', 'vworkhistory', '{majorlocid}', 'Committed work with its work order and the cost of its parts'),
    ('vPartsUsed',   'vpartsused',   '{majorlocid}', 'Parts used on work orders, with their descriptions and prices'),
    ('vEquipment',   'vequipment',   '{majorloc}',   'Equipment with the descriptions of its codes'),
    ('vHistory1',    'vhistory1',    '{majorloc}',   'The work history of equipment'),
    -- A part order concerns the site that placed it and the site it is
    -- placed on; a shipment the shipping and the receiving site.
    ('partorder',    'partorder',    '{majorlocid,orderlocationid}', 'Part orders as they are stored'),
    ('vw_PartOrder', 'vw_partorder', '{majorlocid,orderlocationid}', 'Part orders with their lines'),
    ('vw_PartShip',  'vw_partship',  '{majorlocid,orderlocationid}', 'Shipments of parts with their lines');
