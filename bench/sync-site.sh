#!/usr/bin/env bash
# Makes an equipment site (bench/equipment-site.sh) a large handheld site for
# bench_session: 5,000 rooms, 5,000 parts and 2,000 open work orders of the
# technician's work group (each times SCALE), hundreds of cost centres,
# areas, staff and floors, and the technician B001 there (work group BWG1;
# bench_session gives him his serial). The codes every site shares (failure
# codes, priorities, problems and solutions, the class codes' problems and
# solutions) come to hundreds once per database. Reaches the server through
# the PG* variables, as the superuser.
#
#   bench/sync-site.sh DATABASE [SITE [SCALE]]
set -euo pipefail
db=${1:?usage: sync-site.sh DATABASE [SITE [SCALE]]}
site=${2:-BENCH}
scale=${3:-1}

psql -X -q -v ON_ERROR_STOP=1 -d "$db" -v site="$site" -v scale="$scale" <<'SQL'
BEGIN;
SELECT EXISTS (SELECT 1 FROM employee WHERE majorlocid = :'site' AND employeeid = 'B001') AS taken \gset
\if :taken
\warn 'The site' :site 'is a handheld site already.'
DO $$ BEGIN RAISE EXCEPTION 'no handheld site made'; END $$;
\endif

INSERT INTO employee (majorlocid, employeeid, lastname, firstname, workgroupid, active)
VALUES (:'site', 'B001', 'Bench', 'Technician', 'BWG1', 'Y');
INSERT INTO employee (majorlocid, employeeid, lastname, firstname, workgroupid, active)
SELECT :'site', 'BS' || lpad(g::text, 4, '0'), 'Staff' || g, 'Sam', 'BWG' || (1 + g % 8), 'Y'
  FROM generate_series(1, round(300 * :scale)::int) g;
INSERT INTO costcenter (majorlocid, costcenterid, description, active)
SELECT :'site', 'BCC' || lpad(g::text, 4, '0'), 'Bench cost centre ' || g, 'Y'
  FROM generate_series(1, round(300 * :scale)::int) g;
INSERT INTO minorloc (majorlocid, minorlocid, description, active)
SELECT :'site', 'BAREA' || g, 'Bench area ' || g, 'Y' FROM generate_series(1, round(280 * :scale)::int) g;
-- 25 buildings of 10 floors with 20 rooms each.
INSERT INTO building (majorlocid, buildingid, description, active)
SELECT :'site', 'SB' || b, 'Ward block ' || b, 'Y' FROM generate_series(1, 25) b;
INSERT INTO floor (majorlocid, buildingid, floorid, description, active)
SELECT :'site', 'SB' || b, 'L' || f, 'Level ' || f, 'Y' FROM generate_series(1, 25) b, generate_series(1, 10) f;
INSERT INTO room (majorlocid, buildingid, floorid, roomid, description, active)
SELECT :'site', 'SB' || b, 'L' || f, f || lpad(r::text, 2, '0'), 'Room ' || b || '-' || f || lpad(r::text, 2, '0'), 'Y'
  FROM generate_series(1, 25) b, generate_series(1, 10) f, generate_series(1, round(20 * :scale)::int) r;
INSERT INTO parts (majorlocid, partno, description, active, cost)
SELECT :'site', 'BP-' || lpad(g::text, 5, '0'), 'Bench part ' || g, 'Y', 1 + g % 90
  FROM generate_series(1, round(5000 * :scale)::int) g;
INSERT INTO workrequest (workreqno, majorlocid, reqdatetime, status, workgroupid, description, requestorname,
                         reqphone, hidden)
SELECT :'site' || '-' || g, :'site', timestamp '2026-01-01 08:00' + g * interval '37 minutes', 'O', 'BWG1',
       'Check the air handler ' || g, 'Requestor ' || (g % 300), 'x' || (1000 + g % 9000), 0
  FROM generate_series(1, round(2000 * :scale)::int) g;

-- The shared codes, once.
SELECT NOT EXISTS (SELECT 1 FROM failurecode WHERE failurecodeid = 'BF001') AS shared \gset
\if :shared
INSERT INTO failurecode (failurecodeid, description, active)
SELECT 'BF' || lpad(g::text, 3, '0'), 'Bench failure ' || g, 'Y' FROM generate_series(1, 200) g;
INSERT INTO priority (priorityid, description, active)
SELECT 'BPR' || g, 'Bench priority ' || g, 'Y' FROM generate_series(1, 100) g;
INSERT INTO workclass (workclassid, description, active)
SELECT 'BWC' || g, 'Bench subsystem ' || g, 'Y' FROM generate_series(1, 100) g;
INSERT INTO utilitycode (utilitycodeid, description, active)
SELECT 'BUT' || g, 'Bench system ' || g, 'Y' FROM generate_series(1, 100) g;
INSERT INTO worktype (worktypeid, description, active)
SELECT 'BWT' || g, 'Bench work type ' || g, 'Y' FROM generate_series(1, 100) g;
INSERT INTO problemcategory (description) SELECT 'Bench problem category ' || g FROM generate_series(1, 50) g;
INSERT INTO problem (problemcategoryid, description)
SELECT c.problemcategoryid, c.description || ', problem ' || g
  FROM problemcategory c, generate_series(1, 8) g WHERE c.description LIKE 'Bench problem category %';
INSERT INTO solutioncategory (description) SELECT 'Bench solution category ' || g FROM generate_series(1, 50) g;
INSERT INTO solution (solutioncategoryid, description)
SELECT c.solutioncategoryid, c.description || ', solution ' || g
  FROM solutioncategory c, generate_series(1, 8) g WHERE c.description LIKE 'Bench solution category %';
UPDATE classcode SET synctopalm = 1, active = 'Y' WHERE classcodeid LIKE 'BC%';
INSERT INTO classcodeproblem (classcodeid, description)
SELECT c.classcodeid, c.description || ', problem ' || g FROM classcode c, generate_series(1, 2) g
 WHERE c.classcodeid LIKE 'BC%';
INSERT INTO classcodesolutioncategory (classcodeid, description)
SELECT c.classcodeid, c.description || ', repairs' FROM classcode c WHERE c.classcodeid LIKE 'BC%';
INSERT INTO classcodesolution (classcodeid, description, solutioncategoryid)
SELECT s.classcodeid, s.description || ' ' || g, s.solutioncategoryid
  FROM classcodesolutioncategory s, generate_series(1, 2) g WHERE s.classcodeid LIKE 'BC%';
\endif
COMMIT;
ANALYZE;
SQL
