#!/usr/bin/env bash
# Puts the report templates kept with the program (reports/templates/*.rpt)
# into the report catalogue of a database, as the bytes of its rows of the
# same file name. A catalogue row with no template there keeps the stand-in
# bytes it was seeded with, which are no layout: running it says that the
# layout of the report is not installed.
#   db/reports/load-templates.sh DATABASE
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
templates=$here/../../reports/templates
db=${1:?usage: load-templates.sh DATABASE}

psql -X -q -At -d "$db" -c "SELECT filename FROM report" |
while IFS= read -r file; do
    [ -f "$templates/$file" ] || continue
    bytes=$(base64 -w0 <"$templates/$file")
    stamp=$(date -r "$templates/$file" '+%Y-%m-%d %H:%M:%S')
    psql -X -q -v ON_ERROR_STOP=1 -d "$db" -v file="$file" -v bytes="$bytes" -v stamp="$stamp" <<'SQL'
UPDATE report SET templateimage = decode(:'bytes', 'base64'), size = length(decode(:'bytes', 'base64')),
                  editdate = :'stamp'::timestamp(0), template = NULL
 WHERE filename = :'file';
SQL
done
