#!/usr/bin/env bash
# Makes one equipment site in a database made by db/load.sh, for the
# equipment benchmarks: 20,000 items (or ITEMS) spread over 200 class codes,
# 300 PM instructions of 30 to 365 days, the PM work of the last year in the
# history, and the PM schedule built by the database's own rebuild
# (sp_buildallpmsched). Reaches the server through the PG* variables (see
# db/cluster.sh env), as the superuser, which may build any site's schedule.
#
#   bench/equipment-site.sh DATABASE [SITE [ITEMS]]
#
# SITE is BENCH by default. A site that has equipment already is refused;
# the class codes and the other shared codes are made once per database.
set -euo pipefail
db=${1:?usage: equipment-site.sh DATABASE [SITE [ITEMS]]}
site=${2:-BENCH}
items=${3:-20000}

psql -X -q -v ON_ERROR_STOP=1 -d "$db" -v site="$site" -v items="$items" <<'SQL'
SELECT EXISTS (SELECT 1 FROM equipment WHERE majorlocid = :'site') AS taken \gset
\if :taken
\warn 'The site' :site 'has equipment already: make the bench site in a fresh database, or name another site.'
DO $$ BEGIN RAISE EXCEPTION 'no bench site made'; END $$;
\endif

BEGIN;
INSERT INTO majorloc (majorlocid, description) VALUES (:'site', 'Bench site ' || :'site') ON CONFLICT DO NOTHING;

-- The codes every site shares.
INSERT INTO workgroup (workgroupid, description)
SELECT 'BWG' || g, 'Bench work group ' || g FROM generate_series(1, 8) g ON CONFLICT DO NOTHING;
INSERT INTO worktype (worktypeid, description) VALUES ('PM', 'Preventive maintenance') ON CONFLICT DO NOTHING;
INSERT INTO department (departmentid, description)
SELECT 'BD' || lpad(g::text, 2, '0'), 'Bench department ' || g FROM generate_series(1, 12) g ON CONFLICT DO NOTHING;
INSERT INTO manufacturer (manufacturerno, name)
SELECT 'BM' || lpad(g::text, 3, '0'), (ARRAY['Medflow', 'Carelink', 'Nordvent', 'Alder', 'Vitara'])[1 + g % 5]
       || ' Instruments ' || g
  FROM generate_series(1, 40) g ON CONFLICT DO NOTHING;
INSERT INTO vendor (vendorno, name)
SELECT 'BV' || lpad(g::text, 3, '0'), 'Bench Supply ' || g FROM generate_series(1, 25) g ON CONFLICT DO NOTHING;
-- 200 equipment types, each with a work group and most with a PM priority.
INSERT INTO classcode (classcodeid, description, workgroupid, laborreq, pmpriority)
SELECT 'BC' || lpad(g::text, 3, '0'),
       (ARRAY['Infusion pump', 'Ventilator', 'Defibrillator', 'Air handler', 'Chiller', 'Patient monitor',
              'Autoclave', 'Fire damper', 'Generator', 'Hospital bed'])[1 + g % 10] || ' type ' || g,
       'BWG' || (1 + g % 8), (g % 9) * 0.5, nullif(g % 11, 0)
  FROM generate_series(1, 200) g ON CONFLICT DO NOTHING;

-- The site's places, cost centres and staff.
INSERT INTO minorloc (majorlocid, minorlocid, description)
SELECT :'site', 'AREA' || g, 'Area ' || g FROM generate_series(1, 20) g;
INSERT INTO building (majorlocid, buildingid, description)
SELECT :'site', 'B' || b, 'Building ' || b FROM generate_series(1, 5) b;
INSERT INTO floor (majorlocid, buildingid, floorid, description)
SELECT :'site', 'B' || b, 'F' || f, 'Floor ' || f FROM generate_series(1, 5) b, generate_series(1, 4) f;
INSERT INTO room (majorlocid, buildingid, floorid, roomid, description)
SELECT :'site', 'B' || b, 'F' || f, f || lpad(r::text, 2, '0'), 'Room ' || f || lpad(r::text, 2, '0')
  FROM generate_series(1, 5) b, generate_series(1, 4) f, generate_series(1, 10) r;
INSERT INTO employee (majorlocid, employeeid, lastname, firstname)
SELECT :'site', 'BE' || lpad(g::text, 3, '0'), 'Technician' || g, (ARRAY['Anna', 'Ian', 'Priya', 'Tomas'])[1 + g % 4]
  FROM generate_series(1, 30) g;
INSERT INTO costcenter (majorlocid, costcenterid, description, active)
SELECT :'site', (4000 + g * 10)::text, 'Cost centre ' || g, CASE WHEN g % 17 = 0 THEN 'N' ELSE 'Y' END
  FROM generate_series(1, 60) g;

-- 300 PM instructions of 30 to 365 days (spread evenly, in no order): two
-- for each of the first hundred class codes, one for each of the others.
INSERT INTO pminstruction (majorlocid, instructionno, instructiontype, instructions, classcodeid, frequency,
                           estimatedtime)
SELECT :'site', 'BI' || lpad(g::text, 4, '0'), 'R', 'Bench PM instruction ' || g || ': inspect, test, clean.',
       'BC' || lpad((1 + (g - 1) % 200)::text, 3, '0'), 30 + ((g - 1) * 97 % 300) * 335 / 299, 15 + (g * 7) % 106
  FROM generate_series(1, 300) g;

-- The items: most active, placed in a room, with a PM month and day; the
-- rest of the columns varied so that every chosen list column has values.
INSERT INTO equipment (majorlocid, equipmentid, minorlocid, description, costcenterid, classcodeid, status, vendorno,
                       mfgname, model, serialno, physlocation, ponumber, warrexpdate, cost, schedulemonth, buildingid,
                       floorid, roomid, referenceno, comments, departmentid, assignto, user1, user2, scheduleperiod,
                       scheduleday, utl, surveyable, dateinservice, lifeexpectancy, category, referenceno2,
                       emergencypwr, lastupdateuser)
SELECT :'site', 'EQ' || lpad(g::text, 6, '0'), 'AREA' || (1 + g % 20),
       (ARRAY['Infusion pump', 'Ventilator', 'Defibrillator', 'Air handler', 'Chiller', 'Patient monitor',
              'Autoclave', 'Fire damper', 'Generator', 'Hospital bed'])[1 + g % 10] || ', unit ' || g,
       (4000 + (1 + g % 60) * 10)::text, 'BC' || lpad((1 + (g * 7) % 200)::text, 3, '0'),
       CASE WHEN g % 50 = 0 THEN 'D' ELSE 'A' END, 'BV' || lpad((1 + g % 25)::text, 3, '0'),
       'BM' || lpad((1 + g % 40)::text, 3, '0'), 'Model ' || (100 + g % 37), 'SN-' || lpad((g * 7919 % 1000000)::text, 6, '0'),
       'Bay ' || (g % 12), 'PO-' || (20000 + g % 5000), date '2024-01-01' + (g % 1500), 250 + (g * 37 % 250000) / 100.0,
       CASE WHEN g % 9 = 0 THEN NULL ELSE 1 + g % 12 END,
       CASE WHEN g % 5 = 0 THEN NULL ELSE 'B' || (1 + g % 5) END,
       CASE WHEN g % 5 = 0 THEN NULL ELSE 'F' || (1 + g % 4) END,
       CASE WHEN g % 5 = 0 THEN NULL ELSE (1 + g % 4) || lpad((1 + g % 10)::text, 2, '0') END,
       'REF-' || g, CASE WHEN g % 4 = 0 THEN 'Checked at acceptance.' END, 'BD' || lpad((1 + g % 12)::text, 2, '0'),
       CASE WHEN g % 3 = 0 THEN 'BE' || lpad((1 + g % 30)::text, 3, '0') END, 'Asset ' || (g % 900), 'Ward ' || (g % 40),
       CASE WHEN g % 7 < 4 THEN (1 + g % 4)::text END,
       CASE g % 7 WHEN 0 THEN '2' WHEN 1 THEN '3' WHEN 2 THEN '4' WHEN 3 THEN '6' WHEN 4 THEN '100'
                  WHEN 5 THEN '200' END,
       (g % 97 = 0)::integer, (g % 3 = 0)::integer, date '2005-01-01' + (g * 13 % 7000), g % 20,
       (ARRAY['FS', 'IC', 'LS', 'OTH'])[1 + g % 4], CASE WHEN g % 6 = 0 THEN 'CART-' || g END, (g % 8 = 0)::integer,
       'bench'
  FROM generate_series(1, :'items'::integer) g;

-- The PM work of the last year for two items in three, so that the last PM
-- columns have values.
INSERT INTO workhistory (majorlocid, equipmentid, worktypeid, instructionno, completedate, employeeid, problem,
                         solution, completetime)
SELECT :'site', e.equipmentid, 'PM', p.instructionno, localtimestamp(0)::date - (1 + e.g % 360) + time '09:30',
       'BE' || lpad((1 + e.g % 30)::text, 3, '0'), 'Scheduled PM', 'Done as instructed', 45
  FROM (SELECT x.*, right(x.equipmentid::text, 6)::integer AS g FROM equipment x WHERE x.majorlocid = :'site') e
  JOIN LATERAL (SELECT i.instructionno FROM pminstruction i
                 WHERE i.majorlocid = e.majorlocid AND i.classcodeid = e.classcodeid
                 ORDER BY i.instructionno LIMIT 1) p ON true
 WHERE e.g % 3 <> 0;
COMMIT;

CALL sp_buildallpmsched(:'site');
ANALYZE;

SELECT format('bench site %s: %s items, %s class codes, %s PM instructions, %s schedule entries, %s history rows',
              :'site',
              (SELECT count(*) FROM equipment WHERE majorlocid = :'site'),
              (SELECT count(DISTINCT classcodeid) FROM equipment WHERE majorlocid = :'site'),
              (SELECT count(*) FROM pminstruction WHERE majorlocid = :'site'),
              (SELECT count(*) FROM pmschedule WHERE majorlocid = :'site'),
              (SELECT count(*) FROM workhistory WHERE majorlocid = :'site')) AS made \gset
\echo :made
SQL
