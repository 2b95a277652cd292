#!/usr/bin/env bash
# The libraries stand in layers, and no file includes a header of a layer
# above its own:
#   0 common            the data layer (no widgets)
#   1 common/widgets    shared controls, dialogs and screen frames
#   2 the subsystems    reports, reference, equipment, parts, workorders, handheld
#   3 shell             start-up, main window, administration
#   4 the programs      printserver, handheldsync, requestsync
# Usage: check_layers.sh SOURCE_DIR [BINARY...]; each binary named must not
# load a widget library (it is driven by the data layer alone).
set -u
top=$1
shift
cd "$top" || exit 2

level_of() {
    case "$1" in
    common/widgets | common/widgets/*) echo 1 ;;
    common | common/*) echo 0 ;;
    reports* | reference* | equipment* | parts* | workorders* | handheld | handheld/*) echo 2 ;;
    shell*) echo 3 ;;
    printserver* | handheldsync* | requestsync*) echo 4 ;;
    *) echo "" ;;
    esac
}

status=0
while IFS= read -r file; do
    dir=${file%/*}
    own=$(level_of "$dir")
    [ -n "$own" ] || continue
    while IFS= read -r included; do
        folder=${included%/*}
        [ "$folder" = "$included" ] && continue # a header of the file's own folder
        theirs=$(level_of "$folder")
        [ -n "$theirs" ] || continue
        if [ "$theirs" -gt "$own" ]; then
            echo "$file includes $included from a layer above its own"
            status=1
        fi
    done < <(sed -n 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*"\([^"]*\)".*/\1/p' "$file")
    # The data layer names no widget class.
    if [ "$own" = 0 ] && grep -qE '^[[:space:]]*#[[:space:]]*include[[:space:]]*<Q(tWidgets|Widget|Application|MessageBox|Dialog|MainWindow|Mdi[A-Za-z]*|Abstract(ItemView|Button)|TableView|LineEdit|ComboBox|Action)>' "$file"; then
        echo "$file includes a widget header"
        status=1
    fi
done < <(git ls-files -- '*.h' '*.cpp' 2>/dev/null || find . -name '*.h' -o -name '*.cpp')

for binary in "$@"; do
    if ldd "$binary" | grep -q 'libQt6Widgets'; then
        echo "$binary loads the widget library"
        status=1
    fi
done
[ $status = 0 ] && echo "layers: every include points down or sideways"
exit $status
