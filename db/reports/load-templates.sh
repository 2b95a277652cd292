#!/usr/bin/env bash
# Puts the report templates kept with the program (reports/templates/*.rpt)
# into the report catalogue of a database, as the bytes of its rows of the
# same file name; a catalogue row with no template there gets a minimal one
# that reads: its title and a line saying that its layout is still to come.
#   db/reports/load-templates.sh DATABASE
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
templates=$here/../../reports/templates
db=${1:?usage: load-templates.sh DATABASE}

minimal() {
    local title=$1
    title=${title//&/&amp;}; title=${title//</&lt;}; title=${title//>/&gt;}
    cat <<XML
<?xml version="1.0" encoding="UTF-8"?>
<report version="1" savedData="false">
  <title>$title</title>
  <page paper="letter" orientation="portrait"/>
  <reportHeader height="900">
    <special x="0" y="0" width="10800" height="400" kind="title" size="14" bold="true"/>
    <text x="0" y="500" width="10800" height="300">The layout of this report is still to come.</text>
  </reportHeader>
  <pageFooter height="300">
    <special x="7800" y="0" width="3000" height="260" kind="pageNofM" align="right"/>
  </pageFooter>
</report>
XML
}

psql -X -q -At -d "$db" -c "SELECT filename || '|' || coalesce(description, filename) FROM report" |
while IFS='|' read -r file description; do
    if [ -f "$templates/$file" ]; then
        bytes=$(base64 -w0 <"$templates/$file")
        stamp=$(date -r "$templates/$file" '+%Y-%m-%d %H:%M:%S')
    else
        bytes=$(minimal "$description" | base64 -w0)
        stamp=$(date '+%Y-%m-%d %H:%M:%S')
    fi
    psql -X -q -v ON_ERROR_STOP=1 -d "$db" -v file="$file" -v bytes="$bytes" -v stamp="$stamp" <<'SQL'
UPDATE report SET templateimage = decode(:'bytes', 'base64'), size = length(decode(:'bytes', 'base64')),
                  editdate = :'stamp'::timestamp(0), template = NULL
 WHERE filename = :'file';
SQL
done
