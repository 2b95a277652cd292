#!/usr/bin/env bash
# Creates a database from the project's SQL: every subsystem's schema files,
# then its routines, then the rights (common/rights.sql), then (with --demo)
# its seed data, each in the subsystem order below and file-name order within
# a folder. Reaches the server through the PG* variables (see cluster.sh env),
# as the superuser.
#
#   db/load.sh [--demo] [--template] DATABASE
#   db/load.sh --digest     prints the digest of the schema and routines
#
# The database's comment names the digest of the schema and routines it was
# made from, so that the set-up can tell a database made from older SQL.
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
# Locations and reference lists come first: nearly every other table refers to them.
subsystems="common reference shell reports equipment parts workorders handheld printserver handheldsync requestsync"

schema_digest() {
    local s f
    for s in $subsystems; do
        for f in "$here/$s/schema"*.sql "$here/$s/routines"*.sql; do
            [ -e "$f" ] && cat "$f"
        done
    done
    cat "$here/common/rights.sql"
    # The demo's report templates come from the program's own folder.
    cat "$here/../reports/templates/"*.rpt 2>/dev/null || true
}
if [ "${1:-}" = --digest ]; then
    schema_digest | sha256sum | cut -c1-16
    exit 0
fi

demo=0
template=0
while [ $# -gt 1 ]; do
    case "$1" in
    --demo) demo=1 ;;
    --template) template=1 ;;
    *) echo "unknown option $1" >&2; exit 2 ;;
    esac
    shift
done
db=${1:?usage: load.sh [--demo] [--template] DATABASE}

psql_admin() { psql -X -q -v ON_ERROR_STOP=1 -d postgres "$@"; }

# The cluster-wide roles of every database made here: the owner of the
# objects, the group of the program's logins and the group of the logins that
# administer users and groups. None of them logs in.
psql_admin <<'SQL'
DO $$
DECLARE
    name text;
BEGIN
    FOREACH name IN ARRAY ARRAY['tandrel_owner', 'tandrel_user', 'tandrel_security'] LOOP
        CONTINUE WHEN EXISTS (SELECT 1 FROM pg_roles r WHERE r.rolname = name);
        BEGIN
            EXECUTE format('CREATE ROLE %I NOLOGIN', name);
        EXCEPTION WHEN duplicate_object OR unique_violation THEN
            NULL;  -- another load made it meanwhile
        END;
    END LOOP;
END $$;
SQL

psql_admin -v db="$db" <<'SQL'
SELECT format('ALTER DATABASE %I IS_TEMPLATE false', :'db') FROM pg_database WHERE datname = :'db' AND datistemplate \gexec
SELECT format('DROP DATABASE %I WITH (FORCE)', :'db') FROM pg_database WHERE datname = :'db' \gexec
SELECT format('CREATE DATABASE %I ENCODING ''UTF8'' TEMPLATE template0', :'db') \gexec
-- Dates travel as mm/dd/yyyy texts, and quoting relies on doubled apostrophes
-- alone.
SELECT format('ALTER DATABASE %I SET datestyle = ''ISO, MDY''', :'db') \gexec
SELECT format('ALTER DATABASE %I SET standard_conforming_strings = on', :'db') \gexec
SQL

load_kind() {
    local kind=$1 f
    for s in $subsystems; do
        for f in "$here/$s/$kind"*.sql; do
            [ -e "$f" ] || continue
            psql -X -q -v ON_ERROR_STOP=1 -d "$db" -1 -f "$f" >/dev/null
        done
    done
}

load_kind schema
load_kind routines
psql -X -q -v ON_ERROR_STOP=1 -d "$db" -1 -f "$here/common/rights.sql" >/dev/null
if [ "$demo" = 1 ]; then
    load_kind seed
    "$here/reports/load-templates.sh" "$db"
fi
digest=$(schema_digest | sha256sum | cut -c1-16)
psql_admin -v db="$db" -v digest="Tandrel schema $digest" <<'SQL' >/dev/null
SELECT format('COMMENT ON DATABASE %I IS %L', :'db', :'digest') \gexec
SQL

if [ "$template" = 1 ]; then
    echo "SELECT format('ALTER DATABASE %I IS_TEMPLATE true', :'db') \gexec" | psql_admin -v db="$db" >/dev/null
fi
