#!/usr/bin/env bash
# A private CUPS scheduler, for a machine where no print system answers: it
# runs without root, keeps its configuration, spool and socket under one
# folder, listens on no TCP address, and has one printer, Tandrel-PDF, whose
# back end (print/tandrelpdf) writes each job as a PDF file into a folder.
# Tandrel-PDF is the scheduler's default printer.
#
#   print/scheduler.sh start DIR PRINTED   start it if it is not running; print the CUPS_SERVER that reaches it
#   print/scheduler.sh stop DIR            stop it
#   print/scheduler.sh env DIR             print the CUPS_SERVER that reaches it
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
cupsd=${CUPSD:-/usr/sbin/cupsd}
cupsbin=/usr/lib/cups
printer=Tandrel-PDF
usage="usage: scheduler.sh start DIR PRINTED | stop DIR | env DIR"
cmd=${1:?$usage}
dir=${2:?$usage}
mkdir -p "$dir"
dir=$(cd "$dir" && pwd)

# A Unix socket path is limited to about 100 bytes.
sock=$dir/cups.sock
if [ ${#sock} -gt 80 ]; then
    sock=/tmp/tandrel-cups-$(echo "$dir" | md5sum | cut -c1-12).sock
fi

running() {
    [ -f "$dir/cupsd.pid" ] && kill -0 "$(cat "$dir/cupsd.pid")" 2>/dev/null
}

print_env() { echo "export CUPS_SERVER='$sock'"; }

configure() {
    local root=
    mkdir -p "$dir"/{etc,spool,cache,state,log,bin/backend}
    # The scheduler's own programs, with a back-end folder that holds ours
    # alone.
    local entry
    for entry in "$cupsbin"/*; do
        [ "$(basename "$entry")" = backend ] || ln -sfn "$entry" "$dir/bin/$(basename "$entry")"
    done
    # Run as root, the scheduler runs a back end that only its owner may
    # run as root, so that the files land in a folder of root's.
    if [ "$(id -u)" = 0 ]; then
        install -m 700 "$here/tandrelpdf" "$dir/bin/backend/tandrelpdf"
        root="User lp
Group lp
SystemGroup root"
        chown lp:lp "$dir"/{spool,cache,state,log}
    else
        install -m 755 "$here/tandrelpdf" "$dir/bin/backend/tandrelpdf"
    fi
    cat >"$dir/etc/cups-files.conf" <<CONF
ServerBin $dir/bin
DataDir /usr/share/cups
ServerRoot $dir/etc
RequestRoot $dir/spool
CacheDir $dir/cache
StateDir $dir/state
TempDir $dir/spool
ErrorLog $dir/log/error_log
AccessLog $dir/log/access_log
PageLog $dir/log/page_log
$root
CONF
    cat >"$dir/etc/cupsd.conf" <<CONF
Listen $sock
LogLevel warn
WebInterface No
Browsing No
DefaultAuthType None
<Location />
  Order allow,deny
  Allow all
</Location>
<Policy default>
  <Limit All>
    Order allow,deny
    Allow all
  </Limit>
</Policy>
CONF
}

case "$cmd" in
start)
    printed=${3:?$usage}
    mkdir -p "$printed"
    printed=$(cd "$printed" && pwd)
    if ! running; then
        [ -x "$cupsd" ] || { echo "cupsd is not installed ($cupsd); the set-up installs cups-daemon" >&2; exit 1; }
        configure
        rm -f "$sock"
        setsid "$cupsd" -f -c "$dir/etc/cupsd.conf" -s "$dir/etc/cups-files.conf" \
            </dev/null >>"$dir/log/cupsd.out" 2>&1 &
        echo $! >"$dir/cupsd.pid"
        for _ in $(seq 100); do
            [ -S "$sock" ] && break
            if ! running; then
                echo "the private print system did not start:" >&2
                cat "$dir/log/error_log" "$dir/log/cupsd.out" >&2 2>/dev/null || true
                exit 1
            fi
            sleep 0.1
        done
        [ -S "$sock" ] || { echo "the private print system opened no socket ($sock)" >&2; exit 1; }
    fi
    # A raw queue: each job reaches the back end as the program sent it.
    if ! failed=$(CUPS_SERVER=$sock lpadmin -p "$printer" -E -v "tandrelpdf:$printed" 2>&1) ||
        ! failed=$(CUPS_SERVER=$sock lpadmin -d "$printer" 2>&1); then
        echo "the printer $printer could not be set up: $failed" >&2
        exit 1
    fi
    print_env
    ;;
stop)
    if running; then
        pid=$(cat "$dir/cupsd.pid")
        kill "$pid"
        for _ in $(seq 100); do
            kill -0 "$pid" 2>/dev/null || break
            sleep 0.1
        done
    fi
    rm -f "$dir/cupsd.pid" "$sock"
    ;;
env)
    print_env
    ;;
*)
    echo "$usage" >&2
    exit 2
    ;;
esac
