#!/usr/bin/env bash
# scripts/performance.sh [--render] [WORK_DIR]
# Measures the program in one run and writes the figures to docs/performance-run.md: builds the
# benchmarks, generates the 10 × and 100 × databases (seed 3) in WORK_DIR (default
# build/performance), runs zemorix-bench at 1 ×, 10 × and 100 ×, checks that the engine forms give
# the rows of their texts (--check-forms), and runs zemorix-desktop-bench (offscreen) on each
# scale. Every table carries the load average of the machine while it was measured. About 15
# minutes on a 2-core machine. --render writes the document again from the figures that a
# previous run left in WORK_DIR, without measuring.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
render_only=0
if [ "${1:-}" = "--render" ]; then
    render_only=1
    shift
fi
work=${1:-build/performance}
out=docs/performance-run.md
jobs=$(nproc)
command -v python3 > /dev/null || { echo "performance.sh needs python3" >&2; exit 1; }

generated10=""
generated100=""
if [ "$render_only" -eq 0 ]; then
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo > /dev/null
cmake --build build -j"$jobs" --target zemorix-bench zemorix-gendb zemorix-desktop-bench \
    sample_databases zemorix > /dev/null

mkdir -p "$work"
work=$(cd "$work" && pwd)
load() { cut -d' ' -f1-3 /proc/loadavg; }

# The databases: 1 × is the sample; the generated ones are made afresh, so that they fit the
# generator and the writer of this build.
declare -A folder=([1]="$root/build/bin/DB" [10]="$work/x10" [100]="$work/x100")
for scale in 10 100; do
    rm -rf "${folder[$scale]}"
    start=$(date +%s.%N)
    build/bin/zemorix-gendb --scale "$scale" --seed 3 "${folder[$scale]}" > /dev/null
    python3 -c "print(f'{$(date +%s.%N) - $start:.1f} s')" > "$work/generated-$scale.txt"
done

# A program folder per scale for the desktop benchmark: DB/ and KVXQ/ beside each other.
for scale in 1 10 100; do
    mkdir -p "$work/program$scale"
    ln -sfn "${folder[$scale]}" "$work/program$scale/DB"
    ln -sfn "$root/build/bin/KVXQ" "$work/program$scale/KVXQ"
done

for scale in 1 10 100; do
    echo "zemorix-bench at $scale ×" >&2
    load > "$work/load-core-$scale.txt"
    build/bin/zemorix-bench "${folder[$scale]}" --benchmark_repetitions=5 \
        --benchmark_min_time=0.1 --benchmark_enable_random_interleaving=true \
        --benchmark_report_aggregates_only=true \
        --benchmark_out="$work/core-$scale.json" --benchmark_out_format=json \
        > /dev/null 2> "$work/core-$scale.err"
    load >> "$work/load-core-$scale.txt"
    build/bin/zemorix-bench --check-forms "${folder[$scale]}" | tail -1 > "$work/forms-$scale.txt"
    echo "zemorix-desktop-bench at $scale ×" >&2
    load > "$work/load-desktop-$scale.txt"
    QT_QPA_PLATFORM=offscreen QTWEBENGINE_DISABLE_SANDBOX=1 \
        build/bin/zemorix-desktop-bench "$work/program$scale" 7 > "$work/desktop-$scale.txt" \
        2> "$work/desktop-$scale.err"
    load >> "$work/load-desktop-$scale.txt"
done
fi

python3 - "$work" "$out" <<'EOF'
import json, os, subprocess, sys
work, out = sys.argv[1:3]
gen10, gen100 = (open(os.path.join(work, f'generated-{s}.txt')).read().strip() for s in (10, 100))

def figure(value, unit):
    text = f'{value:,.0f}' if value >= 100 else f'{value:.3g}'
    return f'{text} {unit}'

def loads(name):
    lines = open(os.path.join(work, name)).read().split('\n')
    return f"load average {lines[0]} before, {lines[1]} after"

def medians(scale):
    data = json.load(open(os.path.join(work, f'core-{scale}.json')))
    rows = {}
    for b in data['benchmarks']:
        if b.get('aggregate_name') != 'median':
            continue
        unit = b.get('time_unit', 'ns')
        # The search benchmarks' own figures over their cases: the median and the worst case.
        extra = ''
        if 'worst_ms' in b:
            extra = f"cases: median {b['median_ms']:.3g} ms, worst {b['worst_ms']:.3g} ms"
            worst = b.get('label', '').replace('worst: ', '')
            extra += f' ("{worst}")' if worst else ''
        elif b.get('label'):
            extra = b['label']
        rows[b['run_name']] = (b['cpu_time'], b['real_time'], unit, extra)
    return rows

commit = subprocess.run(['git', 'rev-parse', '--short', 'HEAD'], capture_output=True,
                        text=True).stdout.strip()
date = subprocess.run(['date', '-u', '+%Y-%m-%d %H:%M UTC'], capture_output=True,
                      text=True).stdout.strip()
cpu = [l.split(':', 1)[1].strip() for l in open('/proc/cpuinfo') if l.startswith('model name')]
lines = [
    '# Performance: the figures of one run',
    '',
    f'Written by `scripts/performance.sh` on {date}, commit {commit}, on {len(cpu)} × '
    f'{cpu[0] if cpu else "unknown CPU"}. Nothing here is edited by hand; '
    '`docs/performance.md` explains what the benchmarks measure and what bounds them.',
    '',
    f'Generating the databases (seed 3): 10 × {gen10}, 100 × {gen100}.',
    '',
    '## The core (`zemorix-bench`)',
    '',
    'Medians of 5 interleaved repetitions of at least 0.1 s; CPU time and wall time per iteration. '
    'A `RelWithDebInfo` build with the GUI.',
    '',
]
scales = ['1', '10', '100']
data = {s: medians(s) for s in scales}
for s in scales:
    lines.append(f'- {s} ×: {loads(f"load-core-{s}.txt")}.')
lines += ['', '| benchmark | ' + ' | '.join(f'{s} × CPU | wall' for s in scales) +
          ' | 100 ×, over the cases |', '|---|' + '---|---|' * len(scales) + '---|']
names = sorted(data['100'].keys())
for name in names:
    cells = []
    for s in scales:
        if name in data[s]:
            cpu_t, real_t, unit, _ = data[s][name]
            cells += [figure(cpu_t, unit), figure(real_t, unit)]
        else:
            cells += ['', '']
    lines.append(f'| {name} | ' + ' | '.join(cells) + f' | {data["100"][name][3]} |')
lines += ['', '## The engine forms give the rows of their texts (`zemorix-bench --check-forms`)', '']
for s in scales:
    lines.append(f'- {s} ×: ' + open(os.path.join(work, f'forms-{s}.txt')).read().strip())
lines += ['', '## The desktop, offscreen (`zemorix-desktop-bench`, 7 rounds)', '',
          'Wall time from the action until the model has run and every control is mirrored, on '
          'the offscreen platform (the web engine paints afterwards, on its own).', '']
for s in scales:
    lines += [f'### {s} × ({loads(f"load-desktop-{s}.txt")})', '', '```']
    lines += open(os.path.join(work, f'desktop-{s}.txt')).read().rstrip('\n').split('\n')
    lines += ['```', '']
open(out, 'w').write('\n'.join(lines).rstrip('\n') + '\n')
EOF
echo "wrote $out"
