#!/usr/bin/env bash
# Makes the part shipments and receipts of the part list benchmarks in a
# database made by db/load.sh: the depot BDEPOT ships 20,000 packing slips
# (or SLIPS) of three lines each to the ward BWARD over two years; every
# other slip has arrived, in two receipts (its first two lines, then its
# third), so BWARD holds 20,000 receipts and 10,000 slips still to receive.
# Beside them, BDEPOT2 ships a quarter as many slips to BWARD2, so that every
# list has other sites' rows to pass over. BWARD has placed as many part
# orders of three lines on BDEPOT, BWARD2 a quarter as many on BDEPOT2. Every value is worked out from the
# slip's number, so two runs make the same rows (the dates follow today's).
# Reaches the server through the PG* variables (see db/cluster.sh env), as
# the superuser.
#
#   bench/parts-flow.sh DATABASE [SLIPS]
#
# A database that has the sites' slips already is refused.
set -euo pipefail
db=${1:?usage: parts-flow.sh DATABASE [SLIPS]}
slips=${2:-20000}

psql -X -q -v ON_ERROR_STOP=1 -d "$db" -v slips="$slips" <<'SQL'
SELECT EXISTS (SELECT 1 FROM partship WHERE majorlocid = 'BDEPOT') AS taken \gset
\if :taken
\warn 'BDEPOT has packing slips already: make the bench slips in a fresh database.'
DO $$ BEGIN RAISE EXCEPTION 'no bench slips made'; END $$;
\endif

BEGIN;
INSERT INTO majorloc (majorlocid, description, active, allowpartorders) VALUES
    ('BDEPOT', 'Bench parts depot', 'Y', 1), ('BDEPOT2', 'Second bench depot', 'Y', 1),
    ('BWARD', 'Bench ward', 'Y', 0), ('BWARD2', 'Second bench ward', 'Y', 0);
INSERT INTO shipmethod (shipmethod, description) VALUES ('Van', 'Depot van') ON CONFLICT DO NOTHING;
-- 60 parts, kept at every bench site.
INSERT INTO parts (majorlocid, partno, description, qtyonhand)
SELECT s, 'BP-' || lpad(g::text, 3, '0'),
       (ARRAY['Pump seal', 'Air filter', 'Gasket', 'Fuse', 'Drive belt', 'Bearing'])[1 + g % 6] || ' size ' || g,
       CASE WHEN s LIKE 'BDEPOT%' THEN 30000 ELSE 100 END
  FROM generate_series(1, 60) g, unnest(ARRAY['BDEPOT', 'BDEPOT2', 'BWARD', 'BWARD2']) s;

-- The slips: numbers from 1,000,001; one slip in five of the other depot.
CREATE TEMPORARY TABLE bench_slip AS
SELECT 1000000 + g AS id, g,
       CASE WHEN g % 5 = 0 THEN 'BDEPOT2' ELSE 'BDEPOT' END AS shipper,
       CASE WHEN g % 5 = 0 THEN 'BWARD2' ELSE 'BWARD' END AS shipto,
       localtimestamp(0) - interval '730 days' + g * (interval '730 days' / (:slips * 5 / 4)) AS shipped
  FROM generate_series(1, :slips * 5 / 4) g;
INSERT INTO partship (partshipid, majorlocid, orderlocationid, shippeddate, shipmethod, trackingno, lastupdateuser)
SELECT id, shipper, shipto, shipped, CASE WHEN g % 3 = 0 THEN 'Van' END,
       CASE WHEN g % 4 = 0 THEN '1Z' || (900000 + g) END, 'bench'
  FROM bench_slip;
-- Three different parts a slip; the slips of BWARD with an odd number of
-- their own have arrived.
INSERT INTO partshipdetail (partshipid, lineno, majorlocid, partno, shippedqty, receivedqty, lastupdateuser)
SELECT s.id, l, s.shipper, 'BP-' || lpad((1 + (s.g * 7 + l * 13) % 60)::text, 3, '0'), 1 + (s.g + l) % 12,
       CASE WHEN s.shipto = 'BWARD' AND s.g % 2 = 1 THEN 1 + (s.g + l) % 12 ELSE 0 END, 'bench'
  FROM bench_slip s, generate_series(1, 3) l;

-- Two receipts a slip that arrived: its first two lines a day after it was
-- shipped, its third two days after.
CREATE TEMPORARY TABLE bench_receipt AS
SELECT 2000000 + 2 * dense_rank() OVER (ORDER BY s.id) - 2 + r AS id, s.id AS slip, s.shipped, r
  FROM bench_slip s, generate_series(1, 2) r
 WHERE s.shipto = 'BWARD' AND s.g % 2 = 1;
INSERT INTO partreceive (partreceiveid, majorlocid, receivedate, lastupdateuser)
SELECT id, 'BWARD', shipped + r * interval '1 day', 'bench' FROM bench_receipt;
INSERT INTO partreceivedetail (partreceiveid, lineno, majorlocid, partshipid, shiplineno, shiplocationid, partno, qty,
                               lastupdateuser)
SELECT r.id, row_number() OVER (PARTITION BY r.id ORDER BY d.lineno), 'BWARD', d.partshipid, d.lineno, 'BDEPOT',
       d.partno, d.receivedqty, 'bench'
  FROM bench_receipt r
  JOIN partshipdetail d ON d.partshipid = r.slip AND (d.lineno <= 2) = (r.r = 1);

-- The part orders: BWARD has placed 20,000 (or SLIPS) orders of three lines
-- on BDEPOT over the two years, BWARD2 a quarter as many on BDEPOT2; one
-- order in four is received.
CREATE TEMPORARY TABLE bench_order AS
SELECT 3000000 + g AS id, g,
       CASE WHEN g % 5 = 0 THEN 'BWARD2' ELSE 'BWARD' END AS site,
       CASE WHEN g % 5 = 0 THEN 'BDEPOT2' ELSE 'BDEPOT' END AS supplier,
       localtimestamp(0) - interval '730 days' + g * (interval '730 days' / (:slips * 5 / 4)) AS ordered
  FROM generate_series(1, :slips * 5 / 4) g;
INSERT INTO partorder (partorderid, majorlocid, orderlocationid, orderdate, orderbylogin, overallstatus, ponumber,
                       shippriority, lastupdateuser)
SELECT id, site, supplier, ordered, 'bench' || (g % 7), CASE WHEN g % 4 = 0 THEN 'RC' ELSE 'OP' END,
       'PO-' || g, (ARRAY['Overnight', '2nd Day', 'Ground'])[1 + g % 3], 'bench'
  FROM bench_order;
INSERT INTO partorderdetail (partorderid, lineno, majorlocid, partno, orderqty, status, lastupdateuser)
SELECT o.id, l, o.site, 'BP-' || lpad((1 + (o.g * 11 + l * 17) % 60)::text, 3, '0'), 1 + (o.g + l) % 20,
       CASE WHEN o.g % 4 = 0 THEN 'RC' ELSE 'OP' END, 'bench'
  FROM bench_order o, generate_series(1, 3) l;
SELECT setval(pg_get_serial_sequence('partorder', 'partorderid'), (SELECT max(partorderid) FROM partorder)) \g /dev/null

SELECT setval(pg_get_serial_sequence('partship', 'partshipid'), (SELECT max(partshipid) FROM partship)) \g /dev/null
SELECT setval(pg_get_serial_sequence('partreceive', 'partreceiveid'), (SELECT max(partreceiveid) FROM partreceive)) \g /dev/null
COMMIT;
VACUUM ANALYZE partship, partshipdetail, partreceive, partreceivedetail, partorder, partorderdetail, parts;

SELECT format('made: %s slips of BDEPOT to BWARD (%s lines, %s still to receive), %s of BDEPOT2 to BWARD2, '
              '%s receipts at BWARD (%s lines), %s part orders of BWARD (%s lines)',
              (SELECT count(*) FROM partship WHERE majorlocid = 'BDEPOT'),
              (SELECT count(*) FROM partshipdetail WHERE majorlocid = 'BDEPOT'),
              (SELECT count(DISTINCT partshipid) FROM partshipdetail
                WHERE majorlocid = 'BDEPOT' AND receivedqty < shippedqty),
              (SELECT count(*) FROM partship WHERE majorlocid = 'BDEPOT2'),
              (SELECT count(*) FROM partreceive WHERE majorlocid = 'BWARD'),
              (SELECT count(*) FROM partreceivedetail WHERE majorlocid = 'BWARD'),
              (SELECT count(*) FROM partorder WHERE majorlocid = 'BWARD'),
              (SELECT count(*) FROM partorderdetail WHERE majorlocid = 'BWARD')) AS made \gset
\echo :made
SQL
