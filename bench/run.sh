#!/usr/bin/env bash
# Builds and runs the benchmarks against the private cluster.
#   bench/run.sh [CALLS [REPETITIONS]]
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=${TANDREL_BUILD:-$top/build}
"$top/setup.sh" build >/dev/null
eval "$("$top/db/cluster.sh" start "$build/pg")"
db=tandrel_bench
"$top/db/load.sh" "$db"
psql -X -q -d "$db" -v ON_ERROR_STOP=1 <<'SQL'
CREATE FUNCTION bench_small(majorlocid text DEFAULT NULL, id integer DEFAULT NULL)
    RETURNS TABLE (r_id integer, r_code text, r_description text, r_active text, r_lastupdatedate timestamp(3))
    LANGUAGE sql STABLE AS $$ SELECT id, 'EQ-' || id, 'Infusion pump, ward ' || majorlocid, 'Y', timestamp '2026-01-05 10:15:30.123' $$;
CREATE FUNCTION bench_rows(n integer DEFAULT 0)
    RETURNS TABLE (c1 integer, c2 text, c3 text, c4 text, c5 numeric, c6 date, c7 text, c8 text, c9 integer, c10 timestamp(3))
    LANGUAGE sql STABLE AS $$
        SELECT g, 'WO-' || g, 'Replace filter in air handler ' || g, 'MAIN', g * 1.25, date '2026-01-01' + (g % 300),
               CASE WHEN g % 3 = 0 THEN 'O' ELSE 'C' END, 'HVAC', g % 7, timestamp '2026-01-05 10:15:30.123'
        FROM generate_series(1, n) g $$;
INSERT INTO listcolumn (listname, columnname, caption, sqlexpr, seq)
SELECT 'Bench5000', 'column' || g, 'Column number ' || g, 'column' || g, g FROM generate_series(1, 5000) g;
INSERT INTO majorloc (majorlocid, description) VALUES ('MAIN', 'Saint Brigid General Hospital');
INSERT INTO workrequest (workreqno, majorlocid, reqdatetime, status, description, requestorname, reqphone, hidden)
SELECT (100000 + g)::text, 'MAIN', timestamp '2026-01-01 08:00' + g * interval '17 minutes',
       CASE WHEN g % 5 = 0 THEN 'R' ELSE 'O' END, 'Replace filter in air handler ' || g, 'Requestor ' || (g % 300),
       'x' || (1000 + g % 9000), 0
  FROM generate_series(1, 10000) g;
SQL
"$top/bench/parts-flow.sh" "$db"
"$build/bench/bench_odbc" "$db" "${1:-200}" "${2:-9}"
"$build/bench/bench_openlist" "$db" "${2:-9}"
"$top/bench/equipment-site.sh" "$db" >/dev/null
"$build/bench/bench_equipmentlist" "$db" "${2:-9}"
"$build/bench/bench_partlists" "$db" "${2:-9}"
"$top/bench/costcenters.sh" "$db"
"$build/bench/bench_costcenters" "$db" "${2:-9}"
"$build/bench/bench_report" 20000 3
"$build/bench/bench_sync" "$db" 1000 "${2:-9}"
# A whole HotSync session on the equipment site made a large handheld site,
# and on a quarter of it in a process of its own (memory flat in the rows).
"$top/bench/sync-site.sh" "$db" BENCH 1
"$top/bench/equipment-site.sh" "$db" SYNCQ 5000 >/dev/null
"$top/bench/sync-site.sh" "$db" SYNCQ 0.25
"$build/bench/bench_session" "$db" BENCH 1000 3
"$build/bench/bench_session" "$db" SYNCQ 1000 3
# PM work-order generation on the equipment site, in a database of its own
# (the generation adds its work orders there; a copy is made and dropped).
pmdb=tandrel_pmbench
"$top/db/load.sh" "$pmdb"
"$top/bench/equipment-site.sh" "$pmdb"
# The PM work orders of the site's last year, closed, one for each PM of its
# history, as a site that has been generating its PMs has them.
psql -X -q -d "$pmdb" -v ON_ERROR_STOP=1 <<'SQL'
INSERT INTO workrequest (workreqno, majorlocid, reqdatetime, status, equipmentid, instructionno, pmduedate, pm,
                         worktype, requestorname, description, printed, hidden, systemgenerated, completedate)
SELECT 'P' || row_number() OVER (ORDER BY h.completedate, h.workhistoryid), h.majorlocid,
       h.completedate::date - 14 + time '06:00', 'C', h.equipmentid, h.instructionno, h.completedate::date - 7, 1,
       'PM', 'System', 'PM Work Order:  EIN = ' || h.equipmentid, 1, 0, 1, h.completedate
  FROM workhistory h WHERE h.majorlocid = 'BENCH' AND h.worktypeid = 'PM';
INSERT INTO workrequestcounter (majorlocid, lastnumber)
SELECT 'BENCH', count(*) FROM workrequest WHERE majorlocid = 'BENCH';
ANALYZE workrequest;
SQL
"$build/bench/bench_pmgen" "$pmdb"
