#!/usr/bin/env bash
# Set-up of a development machine (Debian 12), in one command:
#   ./setup.sh run    install what is missing, build, start the private
#                     database cluster, load the demo database, start Tandrel32
#   ./setup.sh test   the same set-up, then the whole test suite
#   ./setup.sh spool  the set-up of run, then the print server Spoolwright
# Further steps for the curious: deps, build, db, demo, printing, stop.
set -euo pipefail

top=$(cd "$(dirname "$0")" && pwd)
build=${TANDREL_BUILD:-$top/build}
# Parallel jobs of the build and the tests; fewer on a machine that others share.
jobs=${TANDREL_JOBS:-$(nproc)}
pgdir=$build/pg
cupsdir=$build/cups
printed=$build/printed
export TANDREL_PROGRAM_FOLDER=${TANDREL_PROGRAM_FOLDER:-$build/program}

packages=(
    build-essential cmake ninja-build pkg-config git
    qt6-base-dev libgl-dev fonts-dejavu-core xdg-utils oxygen-icon-theme
    libxlsxwriter-dev unzip qt6-image-formats-plugins libtiff-dev
    unixodbc unixodbc-dev odbc-postgresql
    libssl-dev libssl3
    libsqlite3-dev
    postgresql-15 postgresql-contrib libpq-dev
    libgtest-dev libgmock-dev libbenchmark-dev
    poppler-utils cups-daemon cups-client
)

say() { printf '\n== %s\n' "$*"; }

deps() {
    local missing=() p
    for p in "${packages[@]}"; do
        dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
    done
    [ ${#missing[@]} -eq 0 ] && return
    say "installing ${missing[*]}"
    local sudo=
    [ "$(id -u)" = 0 ] || sudo=sudo
    $sudo apt-get update -qq
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
}

# The programs a user runs; the test programs and benchmarks are built for
# the test run only.
programs=(Tandrel32 Spoolwright)
programs+=(Reqferry)
# The stand-alone handheld sync program.
programs+=(Dockhand)
# The templates of the handheld tables, in the package folder beside the
# program folder (build/palmpilot).
programs+=(handheld_templates)
# The package's install folder (build/palmpilot/install), made by its rebuild
# script Update_Handheld.bat.
programs+=(handheld_install)
# The command that plays a handheld, since none can be attached.
programs+=(handheldsim)

configure() {
    cmake -S "$top" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
}

build() {
    say "building in $build"
    configure
    cmake --build "$build" -j "$jobs"
}

build_programs() {
    say "building ${programs[*]} in $build (the first build takes some minutes)"
    configure
    cmake --build "$build" -j "$jobs" --target "${programs[@]}"
}

cluster() {
    say "starting the private database cluster in $pgdir"
    eval "$("$top/db/cluster.sh" start "$pgdir")"
}

demo() {
    local db=tandrel
    local load=${TANDREL_FRESH:-0}
    if ! psql -X -Atq -d postgres -c "SELECT 1 FROM pg_database WHERE datname = '$db'" | grep -q 1; then
        load=1
    elif [ "$(psql -X -Atq -d postgres -c "SELECT shobj_description(oid, 'pg_database') FROM pg_database WHERE datname = '$db'")" \
           != "Tandrel schema $("$top/db/load.sh" --digest)" ]; then
        say "the demo database '$db' was made from older tables and routines: it is made afresh"
        load=1
    fi
    if [ "$load" = 1 ]; then
        say "loading the demo database '$db'"
        "$top/db/load.sh" --demo "$db"
    fi
    # The database runs the version just built, so no upgrade is offered.
    "$top/db/set-version.sh" "$db" "$(built_version)"
    # The demo login and the security administrator's login (which makes and
    # changes the users' logins): their passwords are made here and kept in
    # private files.
    local pw adminpw
    pw=$(password_in "$pgdir/demo.pw")
    adminpw=$(password_in "$pgdir/tradmin.pw")
    psql -X -q -v ON_ERROR_STOP=1 -d postgres -v pw="$pw" -v adminpw="$adminpw" <<'SQL'
SET client_min_messages = warning;
SELECT 'CREATE ROLE demo LOGIN' WHERE NOT EXISTS (SELECT 1 FROM pg_roles WHERE rolname = 'demo') \gexec
ALTER ROLE demo LOGIN PASSWORD :'pw';
GRANT tandrel_user TO demo;
SELECT 'CREATE ROLE tradmin LOGIN CREATEROLE' WHERE NOT EXISTS (SELECT 1 FROM pg_roles WHERE rolname = 'tradmin') \gexec
ALTER ROLE tradmin LOGIN CREATEROLE PASSWORD :'adminpw';
GRANT tandrel_user, tandrel_security TO tradmin;
SQL
    # The service-request sync program's login, with its own password.
    local reqpw
    reqpw=$(password_in "$pgdir/reqferry.pw")
    psql -X -q -v ON_ERROR_STOP=1 -d postgres -v pw="$reqpw" <<'SQL'
SET client_min_messages = warning;
SELECT 'CREATE ROLE reqferry LOGIN' WHERE NOT EXISTS (SELECT 1 FROM pg_roles WHERE rolname = 'reqferry') \gexec
ALTER ROLE reqferry LOGIN PASSWORD :'pw';
GRANT tandrel_user TO reqferry;
SQL
    mkdir -p "$TANDREL_PROGRAM_FOLDER"
    # The picture shown for a work activity record without a signature.
    install -m 644 "$top/reports/NOSIG.BMP" "$TANDREL_PROGRAM_FOLDER/NOSIG.BMP"
    request_tables
    local ini=$TANDREL_PROGRAM_FOLDER/Tandrel32.ini
    if [ ! -f "$ini" ]; then
        printf '[Settings]\r\nServer=%s\r\nPort=%s\r\nDatabase=%s\r\nLastLogin=demo\r\n' "$PGHOST" "$PGPORT" "$db" >"$ini"
    fi
    # The print server of MAIN, beside the printer of the department FAC
    # (Tandrel-PDF in the demo), with the demo login.
    ini=$TANDREL_PROGRAM_FOLDER/Spoolwright.ini
    if [ ! -f "$ini" ]; then
        (umask 077
         printf '[Settings]\r\nLocationCode=MAIN\r\nDepartmentID=FAC\r\nPrintToLocal=0\r\nInterval=10\r\nPrinterInterval=2\r\n' >"$ini"
         printf 'Server=%s\r\nPort=%s\r\nDatabase=%s\r\nUser=demo\r\nPassword=%s\r\n' "$PGHOST" "$PGPORT" "$db" "$pw" >>"$ini")
    fi
    # Reqferry, the service-request sync program, with its login (the
    # password, in clear here, is stored protected when Reqferry starts).
    ini=$TANDREL_PROGRAM_FOLDER/Reqferry.ini
    if [ ! -f "$ini" ]; then
        (umask 077
         printf '[Settings]\r\nServer=%s\r\nPort=%s\r\nDatabase=%s\r\nUser=reqferry\r\nPassword=%s\r\n' \
             "$PGHOST" "$PGPORT" "$db" "$reqpw" >"$ini")
    fi
    # Dockhand, the handhelds' sync program of MAIN, logging on at every
    # HotSync with the demo login (stored protected when it first reads it).
    ini=$TANDREL_PROGRAM_FOLDER/Dockhand.ini
    if [ ! -f "$ini" ]; then
        (umask 077
         printf '[Settings]\r\nServer=%s\r\nPort=%s\r\nDatabase=%s\r\nLocationCode=MAIN\r\n' \
             "$PGHOST" "$PGPORT" "$db" >"$ini"
         printf 'AccountLogin=demo\r\nAccountPassword=%s\r\n' "$pw" >>"$ini")
    fi
    say "demo login: demo, password: $pw; security administrator: tradmin, password: $adminpw" \
        "(program folder $TANDREL_PROGRAM_FOLDER)"
}

# The service-request handheld's tables lie in palmpilot/ of the program
# folder: the templates the build wrote go there when they are missing, the
# owner's alone.
request_tables() {
    local dir=$TANDREL_PROGRAM_FOLDER/palmpilot f
    mkdir -p "$dir"
    chmod 700 "$dir"
    for f in "$build"/palmpilot/QRT*.MDB; do
        [ -f "$f" ] || continue
        [ -e "$dir/${f##*/}" ] || install -m 600 "$f" "$dir/${f##*/}"
    done
}

# The demo's handheld: Anna Kowalski's (1003 at MAIN), played by handheldsim,
# with two pieces of work and a part used on open work orders of hers, made
# once (it keeps what was entered or synced since), and the sessions' sync
# folder (HotSync in the program folder), which the sync window finds when
# no other is set.
demo_handheld() {
    local sim=$build/handheld/session/handheldsim sync=$TANDREL_PROGRAM_FOLDER/HotSync
    local device=$build/demo-handheld today
    mkdir -p "$sync"
    [ -e "$sync/Hotsync.exe" ] || printf 'The HotSync Manager of the simulated handhelds keeps this folder.\n' >"$sync/Hotsync.exe"
    [ -e "$sync/Users.txt" ] || : >"$sync/Users.txt"
    if [ ! -f "$device/device.ini" ]; then
        today=$(date +%m/%d/%Y)
        "$sim" create "$device" --user "Anna Kowalski" --serial PV10B0112 --app QKM2 --site MAIN >/dev/null
        "$sim" enter "$device" work MajorLoc=MAIN EmployeeNo=1003 WorkReqNo=5101 WorkGroup=BIOMED WorkType=CM \
            CompDate="$today" CompTime=10:30 WorkHours=1 WorkMin=15 Problem="Occlusion sensor cleaned, pump tested" \
            Completed=True >/dev/null
        "$sim" enter "$device" work MajorLoc=MAIN EmployeeNo=1003 WorkReqNo=5111 WorkGroup=BIOMED WorkType=CM \
            CompDate="$today" CompTime=11:45 WorkHours=0 WorkMin=40 Problem="Suction regulator checked, parts ordered" \
            Completed=False >/dev/null
        "$sim" enter "$device" part EmpNo=1003 WorkReqNo=5101 PartNumber=FUS-T315 Quantity=2 >/dev/null
    fi
    say "demo handheld: $device (Anna Kowalski's); open File, Palm Pilot Sync in Tandrel32, then in another terminal:"
    echo "  $sim sync $device --folder $sync"
    echo "(see what it holds: $sim show $device)"
}

# The version of the programs in the build folder (before the first build,
# the one the project declares).
built_version() {
    local v=
    [ -f "$build/CMakeCache.txt" ] && v=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")
    [ -n "$v" ] || v=$(sed -n 's/^project(Tandrel VERSION \([0-9.]*\).*/\1/p' "$top/CMakeLists.txt")
    echo "$v"
}

# The password kept in a private file, made on first use.
password_in() {
    if [ ! -s "$1" ]; then
        (umask 077; head -c 18 /dev/urandom | base64 | tr -d '/+=' | cut -c1-16 >"$1")
    fi
    cat "$1"
}

# Printing: a print system that answers is used as it stands. Without one,
# a private scheduler of the user's own starts in build/cups with the printer
# Tandrel-PDF, which writes each job as a PDF file into build/printed, and
# that printer becomes the user's default; CUPS_SERVER points the programs
# started here at it.
printing() {
    if [ "$(LC_ALL=C lpstat -r 2>/dev/null)" = "scheduler is running" ]; then
        say "printing on the print system that answers${CUPS_SERVER:+ ($CUPS_SERVER)}: nothing of it is changed"
        return
    fi
    say "no print system answers: the private one in $cupsdir prints each job as a PDF file into $printed"
    eval "$("$top/print/scheduler.sh" start "$cupsdir" "$printed")"
    # Root's choice would be the machine's (/etc/cups); the scheduler's own
    # default serves root.
    [ "$(id -u)" = 0 ] || lpoptions -d Tandrel-PDF >/dev/null
    echo "(for a shell of your own: export CUPS_SERVER='$CUPS_SERVER')"
}

stop_printing() {
    [ -f "$cupsdir/cupsd.pid" ] || return 0
    "$top/print/scheduler.sh" stop "$cupsdir"
    # The user's default goes with the printer.
    local options=${HOME:-/nonexistent}/.cups/lpoptions
    if [ "$(id -u)" != 0 ] && [ -f "$options" ]; then
        sed -i '/^Default Tandrel-PDF$/d' "$options"
    fi
}

template() {
    say "loading the test template database"
    "$top/db/load.sh" --template tandrel_template
}

run_tests() {
    say "running the test suite"
    ctest --test-dir "$build" --output-on-failure -j "$jobs"
}

case "${1:-}" in
run)
    deps; build_programs; cluster; demo; printing; demo_handheld
    if [ -z "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ] && [ -z "${QT_QPA_PLATFORM:-}" ]; then
        echo "No display is set: start it from a desktop session, or under xvfb-run." >&2
    fi
    say "starting Tandrel32"
    echo "(Tandrel32 holds this terminal until it is closed.)"
    exec "$build/shell/Tandrel32"
    ;;
spool)
    deps; build_programs; cluster; demo; printing
    say "starting Spoolwright, the print server of MAIN (it holds this terminal until it is closed)"
    exec "$build/printserver/Spoolwright"
    ;;
test)
    deps; build; cluster; template; run_tests
    ;;
deps) deps ;;
build) deps; build ;;
db) deps; cluster ;;
demo) deps; cluster; demo ;;
printing) deps; printing ;;
stop) stop_printing; "$top/db/cluster.sh" stop "$pgdir" ;;
*)
    echo "usage: ./setup.sh run | test | spool | deps | build | db | demo | printing | stop" >&2
    exit 2
    ;;
esac
