#!/usr/bin/env bash
# The libraries stand in layers, and no file includes a header of a layer
# above its own:
#   0 common              the data layer (no widgets)
#   1 subsystem records   each subsystem folder's root: records, routines'
#                         callers, the report engine, the print server's scan,
#                         the sync-session layer and the desktop tables
#   2 common/widgets      shared controls, dialogs and the two screen frames
#   3 subsystem windows   each subsystem folder's windows/
#   4 shell               start-up, main window, administration
#   5 the programs        the four programs' main files
# A records file (levels 0 and 1) includes no widget header either.
# Usage: check_layers.sh SOURCE_DIR [BINARY...]; each binary named must not
# load a widget library (it is driven by the records alone).
set -u
top=$1
shift
cd "$top" || exit 2

subsystems='reports|reference|equipment|parts|workorders|handheld|printserver|handheldsync|requestsync'

level_of() {
    case "$1" in
    shell/Tandrel32.cpp | printserver/Spoolwright.cpp | handheldsync/Dockhand.cpp | requestsync/Reqferry.cpp) echo 5; return ;;
    esac
    local dir=${1%/*}
    [ "$dir" = "$1" ] && dir=.
    if [[ $dir == common/widgets || $dir == common/widgets/* ]]; then echo 2
    elif [[ $dir == common || $dir == common/* ]]; then echo 0
    elif [[ $dir =~ ^($subsystems)/windows(/|$) ]]; then echo 3
    elif [[ $dir =~ ^($subsystems)(/|$) ]]; then echo 1
    elif [[ $dir == shell || $dir == shell/* ]]; then echo 4
    else echo ""
    fi
}

# Qt's widget module, by the headers its classes are declared in.
widget_header='^[[:space:]]*#[[:space:]]*include[[:space:]]*<(QtWidgets/.*|QtPrintSupport/.*|Q(tWidgets|tPrintSupport|Widget|Application|MessageBox|Dialog|MainWindow|Mdi[A-Za-z]*|Abstract(ItemView|Button|ScrollArea|Spin[A-Za-z]*|Slider)|TableView|TreeView|ListView|HeaderView|LineEdit|TextEdit|PlainTextEdit|ComboBox|Action|Menu|MenuBar|ToolBar|ToolButton|PushButton|RadioButton|CheckBox|Label|GroupBox|Frame|Splitter|ScrollArea|ScrollBar|StatusBar|TabWidget|TabBar|ProgressBar|SpinBox|DateEdit|TimeEdit|DateTimeEdit|CalendarWidget|FileDialog|InputDialog|(H|V)BoxLayout|GridLayout|FormLayout|BoxLayout|Layout|StackedWidget|StyledItemDelegate|Style|Shortcut|RubberBand|Printer|PrinterInfo|PrintDialog|PrintPreviewDialog|FileSystemModel|Completer|SystemTrayIcon|SizePolicy))>'

status=0
while IFS= read -r file; do
    own=$(level_of "$file")
    [ -n "$own" ] || continue
    while IFS= read -r included; do
        [ "${included%/*}" = "$included" ] && continue # a header of the file's own folder
        theirs=$(level_of "$included")
        [ -n "$theirs" ] || continue
        if [ "$theirs" -gt "$own" ]; then
            echo "$file includes $included from a layer above its own"
            status=1
        fi
    done < <(sed -n 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*"\([^"]*\)".*/\1/p' "$file")
    # Records name no widget class; the report layer's print call is the one
    # file that meets Qt's print support.
    if [ "$own" -le 1 ] && [ "$file" != reports/ReportPrinting.cpp ] && grep -qE "$widget_header" "$file"; then
        echo "$file is a records file and includes a widget header"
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
