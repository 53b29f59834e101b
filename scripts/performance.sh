#!/usr/bin/env bash
# scripts/performance.sh [--render] [WORK_DIR]
# Measures the program in one run and writes docs/performance.md whole: builds the program and
# its benchmarks, generates the 10 × and 100 × databases (seed 3) in WORK_DIR (default
# build/performance), and on the sample (1 ×) and both runs zemorix-bench, its check of the engine
# forms (--check-forms), the offscreen desktop benchmark and the real window on an X server of its
# own (Xvfb with openbox); then the start-up and memory of the program beside a bare web view
# window and a plain Qt Widgets window (zemorix-window-floor). The document is the fixed text of
# scripts/performance.md.in with the figures of this run put in; every table carries the load
# average of the machine while it was measured. About 20 minutes on a 2-core machine. --render
# writes the document again from the figures that a previous run left in WORK_DIR, without
# measuring.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
render_only=0
if [ "${1:-}" = "--render" ]; then
    render_only=1
    shift
fi
work=${1:-build/performance}
jobs=$(nproc)
for tool in python3 Xvfb openbox; do
    command -v "$tool" > /dev/null || { echo "performance.sh needs $tool (scripts/install-deps.sh)" >&2; exit 1; }
done

mkdir -p "$work"
work=$(cd "$work" && pwd)
if [ "$render_only" -eq 0 ]; then
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo > /dev/null
cmake --build build -j"$jobs" --target zemorix-bench zemorix-fulltext-bench zemorix-gendb \
    zemorix-desktop-bench \
    zemorix-window-bench zemorix-window-floor sample_databases zemorix > /dev/null

load() { cut -d' ' -f1-3 /proc/loadavg; }

# Whether the kernel pages out memory it has not seen used for a while (DAMON reclaim): pages
# the program needs again then come from disk, which the window benchmark counts per action.
# One line per active scheme: action, minimum age in aggregation intervals, interval in µs.
reclaim() {
    for context in /sys/kernel/mm/damon/admin/kdamonds/[0-9]*/contexts/[0-9]*; do
        [ "$(cat "${context%/contexts/*}/state" 2> /dev/null)" = on ] || continue
        for scheme in "$context"/schemes/[0-9]*; do
            [ -d "$scheme" ] || continue
            echo "$(cat "$scheme/action") $(cat "$scheme/access_pattern/age/min")" \
                "$(cat "$context/monitoring_attrs/intervals/aggr_us")"
        done
    done
    local module=/sys/module/damon_reclaim/parameters
    if [ "$(cat $module/enabled 2> /dev/null)" = Y ]; then
        local interval
        interval=$(cat $module/aggr_interval)
        echo "pageout $(($(cat $module/min_age) / interval)) $interval"
    fi
}
reclaim > "$work/reclaim.txt"

# The databases: 1 × is the sample; the generated ones are made afresh, so that they fit the
# generator and the writer of this build.
declare -A folder=([1]="$root/build/bin/DB" [10]="$work/x10" [100]="$work/x100")
for scale in 1 10 100; do
    echo "${folder[$scale]}" > "$work/folder-$scale.txt"
done
for scale in 10 100; do
    echo "zemorix-gendb at $scale ×" >&2
    rm -rf "${folder[$scale]}"
    start=$(date +%s.%N)
    build/bin/zemorix-gendb --scale "$scale" --seed 3 "${folder[$scale]}" > /dev/null
    python3 -c "print(f'{$(date +%s.%N) - $start:.1f}')" > "$work/generated-$scale.txt"
done

# A program folder per scale for the desktop benchmarks: DB/ and KVXQ/ beside each other.
for scale in 1 10 100; do
    mkdir -p "$work/program$scale"
    ln -sfn "${folder[$scale]}" "$work/program$scale/DB"
    ln -sfn "$root/build/bin/KVXQ" "$work/program$scale/KVXQ"
done

# An X server and a window manager of this run's own.
rm -f "$work/display.txt"
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3> "$work/display.txt" \
    2> "$work/xvfb.err" &
xvfb=$!
trap 'kill $xvfb 2> /dev/null || true' EXIT
for _ in $(seq 100); do [ -s "$work/display.txt" ] && break; sleep 0.1; done
export DISPLAY=":$(head -1 "$work/display.txt")"
openbox > "$work/openbox.err" 2>&1 &
wm=$!
trap 'kill $wm $xvfb 2> /dev/null || true' EXIT
sleep 1
# The engine's sandbox needs an ordinary user; off here, so that the run works as root too.
export QTWEBENGINE_DISABLE_SANDBOX=1

declare -A rounds=([1]=6 [10]=6 [100]=9)
for scale in 1 10 100; do
    echo "zemorix-bench at $scale ×" >&2
    load > "$work/load-core-$scale.txt"
    build/bin/zemorix-bench "${folder[$scale]}" --benchmark_repetitions=9 \
        --benchmark_min_time=0.1 --benchmark_enable_random_interleaving=true \
        --benchmark_report_aggregates_only=true \
        --benchmark_out="$work/core-$scale.json" --benchmark_out_format=json \
        > /dev/null 2> "$work/core-$scale.err"
    load >> "$work/load-core-$scale.txt"
    build/bin/zemorix-bench --check-forms "${folder[$scale]}" | tail -1 > "$work/forms-$scale.txt"
    echo "zemorix-fulltext-bench at $scale ×" >&2
    load > "$work/load-fulltext-$scale.txt"
    # Sameness with a scan at 1 × and 10 ×; the engine's trigram module beside it at 10 ×.
    case $scale in
        1) fulltext_flags=(--sameness) ;;
        10) fulltext_flags=(--sameness --compare) ;;
        *) fulltext_flags=() ;;
    esac
    build/bin/zemorix-fulltext-bench "${folder[$scale]}" "${fulltext_flags[@]}" \
        > "$work/fulltext-$scale.txt" 2> "$work/fulltext-$scale.err"
    load >> "$work/load-fulltext-$scale.txt"
    echo "zemorix-desktop-bench at $scale ×" >&2
    load > "$work/load-desktop-$scale.txt"
    QT_QPA_PLATFORM=offscreen build/bin/zemorix-desktop-bench "$work/program$scale" 7 \
        > "$work/desktop-$scale.txt" 2> "$work/desktop-$scale.err"
    load >> "$work/load-desktop-$scale.txt"
    echo "zemorix-window-bench at $scale ×" >&2
    load > "$work/load-window-$scale.txt"
    QT_QPA_PLATFORM=xcb build/bin/zemorix-window-bench "$work/program$scale" "${rounds[$scale]}" \
        --json "$work/window-$scale.json" > "$work/window-$scale.txt" 2> "$work/window-$scale.err"
    load >> "$work/load-window-$scale.txt"
done
build/bin/zemorix-bench --plans "${folder[100]}" > "$work/plans-100.txt"

# The mixed runs at 100 ×: seeded random steps across the databases, the floors beside them.
echo "zemorix-bench --mixed at 100 ×" >&2
load > "$work/load-mixed-core.txt"
build/bin/zemorix-bench --mixed "${folder[100]}" --actions 600 --seed 1 \
    > "$work/mixed-core-100.txt" 2> "$work/mixed-core-100.err"
load >> "$work/load-mixed-core.txt"
echo "zemorix-window-bench --mixed at 100 ×" >&2
load > "$work/load-mixed-window.txt"
QT_QPA_PLATFORM=xcb build/bin/zemorix-window-bench "$work/program100" --mixed 500 --seed 1 \
    --json "$work/mixed-window-100.json" > "$work/mixed-window-100.txt" \
    2> "$work/mixed-window-100.err" || true
load >> "$work/load-mixed-window.txt"

# Start-up and memory at start: the program and the floors in turns, each launched with the
# clock read just before.
echo "start-up: the program and the floors" >&2
load > "$work/load-startup.txt"
QT_QPA_PLATFORM=xcb python3 - "$work" <<'PY'
import os, subprocess, sys, time
work = sys.argv[1]
# The program on the 100 × databases, the floor, and the program on the sample (how much of the
# difference grows with the data).
commands = {
    'program': ['build/bin/zemorix-window-bench', '--start-up', f'{work}/program100'],
    'floor': ['build/bin/zemorix-window-floor'],
    'program-1': ['build/bin/zemorix-window-bench', '--start-up', f'{work}/program1'],
    # A plain Qt Widgets window (an entry over a list): the floor of the first frame.
    'widgets': ['build/bin/zemorix-window-floor', '--widgets'],
}
floors = ('floor', 'widgets')
outputs = {name: open(f'{work}/startup-{name}.txt', 'w') for name in commands}
size = []
for turn in range(7):
    order = list(commands) if turn % 2 == 0 else list(reversed(commands))
    if not size:
        order = ['program'] + [name for name in order if name != 'program']
    for name in order:
        argv = commands[name] + (size if name in floors else [])
        env = dict(os.environ)
        env['ZEMORIX_BENCH_LAUNCHED_NS'] = str(time.monotonic_ns())
        out = subprocess.run(argv, env=env, capture_output=True, text=True, timeout=120).stdout
        outputs[name].write(out + '\n--\n')
        for line in out.splitlines():
            if line.startswith('window '):
                size = line.split()[1:3]  # the floor's window takes the program's size
for output in outputs.values():
    output.close()
PY
load >> "$work/load-startup.txt"
fi

python3 scripts/performance_report.py "$work" scripts/performance.md.in docs/performance.md
echo "wrote docs/performance.md"
