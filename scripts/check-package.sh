#!/usr/bin/env bash
# Tries the package that scripts/package.sh built as a user would meet it: checks it with
# lintian and appstreamcli, installs it on this machine, starts the program with the command of
# its menu entry under a virtual X server, waits for the main window, saves a picture of the
# screen (SHOT, default build/package/installed.png) and quits with Ctrl+Q. Then a clinic's own
# data: original-format files written from the sample (build/bin/zemorix-jetwrite) are imported
# for the user and for every user of the machine; after `apt-get install --reinstall` of the
# same package the program still shows the imported data (its title carries the data version);
# a purge leaves the imported data in place. The package is removed at the end, and a system
# data folder that this check made goes with it.
set -euo pipefail
cd "$(dirname "$0")/.."
shot=${SHOT:-build/package/installed.png}
deb=$(ls build/package/zemorix_*.deb)
jetwrite=build/bin/zemorix-jetwrite
sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
for tool in xvfb-run xdotool import desktop-file-validate lintian appstreamcli sqlite3; do
    command -v "$tool" > /dev/null || { echo "check-package: $tool is needed" >&2; exit 1; }
done
[ -x "$jetwrite" ] || cmake --build build --target zemorix-jetwrite > /dev/null

# Debian's own checks of the package and of its software-centre entry.
lintian --fail-on error "$deb"
appstreamcli validate --no-net packaging/org.zemorix.Zemorix.metainfo.xml

work=$(mktemp -d)
system_data=/var/lib/zemorix
system_made=no
[ -e "$system_data" ] || system_made=yes
finish() {
    DEBIAN_FRONTEND=noninteractive $sudo apt-get purge -y -qq zemorix > /dev/null 2>&1 || true
    [ "$system_made" = no ] || $sudo rm -rf "$system_data"
    rm -rf "$work"
}
trap finish EXIT
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq "./$deb" > /dev/null
entry=/usr/share/applications/zemorix.desktop
desktop-file-validate "$entry"
command=$(sed -n 's/^Exec=//p' "$entry")
echo "menu entry: $entry, command: $command ($(command -v "$command"))"

# The program keeps its settings and its user's data in folders of this run only; a root shell
# runs the web engine without its sandbox, as scripts/run.sh does.
export XDG_CONFIG_HOME=$work/config XDG_RUNTIME_DIR=$work/runtime XDG_DATA_HOME=$work/data
mkdir -p -m 700 "$XDG_CONFIG_HOME" "$XDG_RUNTIME_DIR"
[ "$(id -u)" -ne 0 ] || export QTWEBENGINE_DISABLE_SANDBOX=1
export COMMAND=$command

# start SHOT: starts the program, prints its window's title, saves the screen to SHOT and quits.
start() {
    SHOT=$1 xvfb-run -a -s "-screen 0 1280x800x24" bash -c '
        $COMMAND > "$XDG_RUNTIME_DIR/log" 2>&1 &
        program=$!
        window=""
        for _ in $(seq 60); do
            window=$(xdotool search --name "^Zemorixv2\.1\(2010\)" 2> /dev/null | head -1) && \
                [ -n "$window" ] && break
            sleep 0.5
        done
        [ -n "$window" ] || { echo "no main window" >&2; cat "$XDG_RUNTIME_DIR/log" >&2; kill $program; exit 1; }
        sleep 3
        import -window root "$SHOT"
        xdotool getwindowname "$window"
        xdotool windowfocus --sync "$window" key ctrl+q
        status=0
        wait $program || status=$?
        echo "main window $window shown; quit with Ctrl+Q, exit status $status;" \
             "$(wc -l < "$XDG_RUNTIME_DIR/log") lines of log" >&2
        exit $status'
}
# expect TITLE TEXT WHAT: TITLE holds TEXT.
expect() {
    if [[ $1 != *"$2"* ]]; then
        echo "check-package: $3: the title \"$1\" does not show \"$2\"" >&2
        exit 1
    fi
    echo "$3: $1"
}

title=$(start "$shot")
expect "$title" "示例数据" "installed, on the sample"

# Original files, the user's dated 2021-03-04 and the machine's 2022-05-06, imported with the
# sample's key by the installed importer.
key=$(sqlite3 build/bin/DB/ktrx02.dat "select value from meta where name = 'decoder_key'")
"$jetwrite" build/bin/DB "$work/originals-user"
"$jetwrite" build/bin/DB "$work/originals-system"
touch -d "2021-03-04 10:00" "$work"/originals-user/*
touch -d "2022-05-06 10:00" "$work"/originals-system/*
zemorix-import "$work/originals-user" --decoder-key "$key" > /dev/null
$sudo env XDG_DATA_HOME="$work/nobody" zemorix-import "$work/originals-system" --system \
    --decoder-key "$key" > /dev/null
title=$(start "$work/user.png")
expect "$title" "ktrx02.dat 2021-03-04 10:00" "imported for the user"

DEBIAN_FRONTEND=noninteractive $sudo apt-get install --reinstall -y -qq "./$deb" > /dev/null
title=$(start "$work/reinstalled.png")
expect "$title" "ktrx02.dat 2021-03-04 10:00" "after apt-get install --reinstall, the user's"
title=$(XDG_DATA_HOME=$work/nobody start "$work/system.png")
expect "$title" "ktrx02.dat 2022-05-06 10:00" "after apt-get install --reinstall, the machine's"

DEBIAN_FRONTEND=noninteractive $sudo apt-get purge -y -qq zemorix > /dev/null
for folder in "$XDG_DATA_HOME/zemorix/DB" "$system_data/DB"; do
    for file in ktrx02.dat ktrx03.dat ktrx04.dat; do
        [ -f "$folder/$file" ] || { echo "check-package: purge removed $folder/$file" >&2; exit 1; }
    done
    echo "after purge: $folder holds $(ls "$folder" | tr '\n' ' ')"
done
[ ! -e /usr/lib/zemorix ] || { echo "check-package: purge left /usr/lib/zemorix" >&2; exit 1; }
echo "picture: $shot"
