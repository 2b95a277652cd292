#!/usr/bin/env bash
# A private PostgreSQL cluster for the demo and the tests: data folder, Unix
# socket and superuser password all live under one folder, and the server
# listens on no TCP address.
#
#   db/cluster.sh start DIR [PORT]   create the cluster if needed and start it
#   db/cluster.sh stop DIR           stop it
#   db/cluster.sh env DIR            print the PG* variables that reach it
set -euo pipefail

pgbin=${PGBIN:-/usr/lib/postgresql/15/bin}
cmd=${1:?usage: cluster.sh start|stop|env DIR [PORT]}
dir=${2:?usage: cluster.sh start|stop|env DIR [PORT]}
mkdir -p "$dir"
dir=$(cd "$dir" && pwd)

# initdb and postgres refuse to run as root: run them as the postgres user,
# with the data somewhere that user can reach.
as_server() {
    if [ "$(id -u)" = 0 ]; then runuser -u postgres -- "$@"; else "$@"; fi
}

# The real home of the cluster. As root, the checkout may sit below folders the
# postgres user cannot enter; the cluster then lives in a folder of its own and
# DIR/cluster points at it.
home_of() {
    if [ -L "$dir/cluster" ] || [ -d "$dir/cluster" ]; then
        readlink -f "$dir/cluster"
        return
    fi
    local home="$dir/cluster"
    if [ "$(id -u)" = 0 ]; then
        if ! runuser -u postgres -- test -x "$dir"; then
            home=$(mktemp -d /var/tmp/tandrel-pg.XXXXXX)
            ln -s "$home" "$dir/cluster"
        else
            mkdir -p "$home"
        fi
        chown postgres: "$home"
    else
        mkdir -p "$home"
    fi
    chmod 700 "$home"
    echo "$home"
}

home=$(home_of)
# A Unix socket path is limited to about 100 bytes.
sock="$home"
if [ ${#sock} -gt 80 ]; then
    sock=/tmp/tandrel-sock-$(echo "$home" | md5sum | cut -c1-12)
fi

port_of() {
    if [ -f "$home/port" ]; then cat "$home/port"; return; fi
    local p=${1:-}
    if [ -z "$p" ]; then
        # Pick a free port number from the checkout's path so that two
        # checkouts on one machine do not collide.
        p=$((20000 + $(echo "$home" | cksum | cut -d' ' -f1) % 20000))
    fi
    echo "$p" | as_server tee "$home/port" >/dev/null
    echo "$p"
}

print_env() {
    echo "export PGHOST='$sock'"
    echo "export PGPORT='$(cat "$home/port")'"
    echo "export PGUSER=postgres"
    echo "export PGDATABASE=postgres"
    echo "export PGPASSFILE='$dir/pgpass'"
}

case "$cmd" in
start)
    port=$(port_of "${3:-}")
    if [ ! -f "$home/data/PG_VERSION" ]; then
        pw=$(head -c 24 /dev/urandom | base64 | tr -d '/+=' | cut -c1-24)
        printf '%s\n' "$pw" | as_server tee "$home/superuser.pw" >/dev/null
        as_server chmod 600 "$home/superuser.pw"
        as_server "$pgbin/initdb" -D "$home/data" -U postgres --pwfile="$home/superuser.pw" \
            -A scram-sha-256 -E UTF8 --locale=C.UTF-8 >"$home/initdb.log"
        as_server tee -a "$home/data/postgresql.conf" >/dev/null <<CONF
listen_addresses = ''
unix_socket_directories = '$sock'
unix_socket_permissions = 0700
port = $port
fsync = off
synchronous_commit = off
full_page_writes = off
max_connections = 200
log_min_messages = warning
CONF
        # The password file for this folder's scripts and tests, private to the
        # user who set the cluster up.
        umask 077
        printf '%s:%s:*:postgres:%s\n' "$sock" "$port" "$pw" >"$dir/pgpass"
    fi
    if [ "$(id -u)" = 0 ]; then mkdir -p "$sock"; chown postgres: "$sock"; else mkdir -p "$sock"; fi
    chmod 700 "$sock"
    if ! as_server "$pgbin/pg_ctl" -D "$home/data" status >/dev/null 2>&1; then
        as_server "$pgbin/pg_ctl" -D "$home/data" -l "$home/server.log" -w -t 60 start >/dev/null
    fi
    print_env
    ;;
stop)
    if [ -f "$home/data/PG_VERSION" ]; then
        as_server "$pgbin/pg_ctl" -D "$home/data" -m fast -w stop >/dev/null 2>&1 || true
    fi
    ;;
env)
    print_env
    ;;
*)
    echo "usage: cluster.sh start|stop|env DIR [PORT]" >&2
    exit 2
    ;;
esac
