#!/usr/bin/env bash
# Tries the package that scripts/package.sh built as a user would meet it: checks it with
# lintian and appstreamcli, installs it on this machine, starts the program with the command of
# its menu entry under a virtual X server, waits for the main window, saves a picture of the
# screen (SHOT, default build/package/installed.png), quits with Ctrl+Q and removes the package.
set -euo pipefail
cd "$(dirname "$0")/.."
shot=${SHOT:-build/package/installed.png}
deb=$(ls build/package/zemorix_*.deb)
sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
for tool in xvfb-run xdotool import desktop-file-validate lintian appstreamcli; do
    command -v "$tool" > /dev/null || { echo "check-package: $tool is needed" >&2; exit 1; }
done

# Debian's own checks of the package and of its software-centre entry.
lintian --fail-on error "$deb"
appstreamcli validate --no-net packaging/org.zemorix.Zemorix.metainfo.xml

DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq "./$deb" > /dev/null
trap 'DEBIAN_FRONTEND=noninteractive $sudo apt-get remove -y -qq zemorix > /dev/null' EXIT
entry=/usr/share/applications/zemorix.desktop
desktop-file-validate "$entry"
command=$(sed -n 's/^Exec=//p' "$entry")
echo "menu entry: $entry, command: $command ($(command -v "$command"))"

# The program keeps its settings in a folder of this run only; a root shell runs the web engine
# without its sandbox, as scripts/run.sh does.
settings=$(mktemp -d)
export XDG_CONFIG_HOME=$settings XDG_RUNTIME_DIR=$settings
[ "$(id -u)" -ne 0 ] || export QTWEBENGINE_DISABLE_SANDBOX=1
export COMMAND=$command SHOT=$shot
xvfb-run -a -s "-screen 0 1280x800x24" bash -c '
    $COMMAND > "$XDG_RUNTIME_DIR/log" 2>&1 &
    program=$!
    window=""
    for _ in $(seq 60); do
        window=$(xdotool search --name "^Zemorixv2\.1\(2010\)$" 2> /dev/null | head -1) && \
            [ -n "$window" ] && break
        sleep 0.5
    done
    [ -n "$window" ] || { echo "no main window"; kill $program; exit 1; }
    sleep 3
    import -window root "$SHOT"
    xdotool windowfocus --sync "$window" key ctrl+q
    status=0
    wait $program || status=$?
    echo "main window $window shown; quit with Ctrl+Q, exit status $status;" \
         "$(wc -l < "$XDG_RUNTIME_DIR/log") lines of log"
    exit $status'
echo "picture: $shot"
rm -rf "$settings"
