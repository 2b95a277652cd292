#!/usr/bin/env bash
# Stores the version of the program that was built as the version the
# installation runs (the setting "TR"/"Version"), so that the program does not
# offer itself to every user as an upgrade at every logon. Reaches the server
# through the PG* variables (see cluster.sh env), as the superuser.
#
#   db/set-version.sh DATABASE VERSION
set -euo pipefail
db=${1:?usage: set-version.sh DATABASE VERSION}
version=${2:?usage: set-version.sh DATABASE VERSION}
psql -X -q -v ON_ERROR_STOP=1 -d "$db" -v version="$version" <<'SQL' >/dev/null
INSERT INTO setting AS s (settingtype, settingdesc, settingvalue, lastupdateuser)
VALUES ('TR', 'Version', :'version', current_user)
ON CONFLICT ON CONSTRAINT setting_pkey DO UPDATE
    SET settingvalue = excluded.settingvalue,
        lastupdatedate = date_trunc('milliseconds', clock_timestamp()),
        lastupdateuser = current_user;
SQL
