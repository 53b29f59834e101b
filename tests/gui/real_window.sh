#!/usr/bin/env bash
# Runs the real-window GUI tests on an X server of their own (Xvfb) with a window manager
# (openbox), as an ordinary user (run_as_user.sh): at 100 % on a 1280 × 800 screen, then the
# tests named ...AtTwiceTheScale at QT_SCALE_FACTOR=2 on a 1920 × 1080 screen.
#     real_window.sh TEST_PROGRAM
set -uo pipefail
tests=$1
here=$(cd "$(dirname "$0")" && pwd)
for tool in Xvfb openbox; do
    command -v "$tool" > /dev/null ||
        { echo "real_window.sh needs $tool (scripts/install-deps.sh)" >&2; exit 1; }
done
work=$(mktemp -d)
server=""
manager=""
stop() {
    [ -z "$manager" ] || kill "$manager" 2> /dev/null
    [ -z "$server" ] || kill "$server" 2> /dev/null
    wait 2> /dev/null
    manager="" server=""
}
trap 'stop; rm -rf "$work"' EXIT

# run SIZE SCALE FILTER: a server of SIZE pixels with its window manager, and the tests that
# FILTER names at the scale SCALE.
run() {
    rm -f "$work/display"
    Xvfb -displayfd 3 -screen 0 "$1x24" -nolisten tcp 3> "$work/display" 2> "$work/xvfb.log" &
    server=$!
    for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
    [ -s "$work/display" ] || { echo "Xvfb did not start:"; cat "$work/xvfb.log"; return 1; }
    export DISPLAY=":$(head -1 "$work/display")"
    openbox > "$work/openbox.log" 2>&1 &
    manager=$!
    sleep 1
    QT_QPA_PLATFORM=xcb QT_SCALE_FACTOR=$2 "$here/run_as_user.sh" "$tests" --gtest_filter="$3"
    local status=$?
    stop
    return $status
}

status=0
run 1280x800 1 '-*AtTwiceTheScale' || status=1
run 1920x1080 2 '*AtTwiceTheScale' || status=1
exit $status
