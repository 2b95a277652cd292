#!/usr/bin/env bash
# Makes the cost centres of the cost centre benchmarks in a database made by
# db/load.sh: the site BCC has 5,000 cost centres (BCC-0001 ...) and 200,000
# work history rows over 2025, of which the cost centre BCC-0007 has 2,000
# in March; the other rows fall on the other cost centres. Every value is
# worked out from the row's number, so two runs make the same rows.
# Reaches the server through the PG* variables (see db/cluster.sh env), as
# the superuser.
#
#   bench/costcenters.sh DATABASE
#
# A database that has the site already is refused.
set -euo pipefail
db=${1:?usage: costcenters.sh DATABASE}

psql -X -q -v ON_ERROR_STOP=1 -d "$db" <<'SQL'
BEGIN;
INSERT INTO majorloc (majorlocid, description) VALUES ('BCC', 'Bench cost centre site');
INSERT INTO costcenter (majorlocid, costcenterid, description, active)
SELECT 'BCC', 'BCC-' || lpad(g::text, 4, '0'), 'Cost centre number ' || g, CASE WHEN g % 7 = 0 THEN 'N' ELSE 'Y' END
  FROM generate_series(1, 5000) g;
-- 2,000 rows of BCC-0007 in March, the rest spread over the other cost
-- centres and the year.
INSERT INTO workhistory (majorlocid, costcenterid, completedate, solution)
SELECT 'BCC',
       CASE WHEN g <= 2000 THEN 'BCC-0007' ELSE 'BCC-' || lpad((1 + g % 4999 + (g % 4999 >= 6)::int)::text, 4, '0') END,
       CASE WHEN g <= 2000 THEN timestamp '2025-03-01 07:00' + g * interval '21 minutes'
            ELSE timestamp '2025-01-01 06:00' + g * interval '157 seconds' END,
       'Solution of row ' || g
  FROM generate_series(1, 200000) g;
COMMIT;
ANALYZE costcenter;
ANALYZE workhistory;
SQL
