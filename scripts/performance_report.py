#!/usr/bin/env python3
"""Writes docs/performance.md from the figures that scripts/performance.sh left in its work folder.

performance_report.py WORK_DIR TEMPLATE OUT: TEMPLATE is the document's fixed text; every
{{name}} in it is replaced by the table or list of that name, made from this run's figures only.
"""
import glob
import json
import os
import re
import sqlite3
import statistics
import subprocess
import sys

work, template_path, out_path = sys.argv[1:4]
SCALES = ['1', '10', '100']


def read(name, default=None):
    path = os.path.join(work, name)
    if not os.path.exists(path):
        if default is not None:
            return default
        raise SystemExit(f'performance_report: {path} is missing; run scripts/performance.sh')
    with open(path, encoding='utf-8') as f:
        return f.read()


def loads(name):
    lines = read(name).split('\n')
    return f'load average {lines[0]} before, {lines[1]} after'


def number(value, digits=3):
    if value >= 100:
        return f'{value:,.0f}'
    return f'{value:.{digits}g}'


def ms_text(value):
    return f'{number(value)} ms'


def mark(met):
    return 'met' if met else '**missed**'


# ---- the data -------------------------------------------------------------------------------

TABLES = [
    ('diseases', 'ktrx02.dat', 'd_disease'),
    ('departments', 'ktrx02.dat', 'd_disease_category'),
    ('department–disease rows', 'ktrx02.dat', 'd_disease_category_relation'),
    ('symptoms', 'ktrx02.dat', 'clinic'),
    ('drugs', 'ktrx03.dat', 'q_medicine'),
    ('package inserts', 'ktrx03.dat', 'q_manual'),
    ('ready answers', 'ktrx03.dat', 'q_ccmi'),
    ('recorded compatibility pairs', 'ktrx03.dat', 'q_compatibility'),
    ('articles', 'ktrx04.dat', 'n_news'),
]


def data_section():
    folders = {s: read(f'folder-{s}.txt').strip() for s in SCALES}
    rows = []
    for label, file, table in TABLES:
        cells = []
        for s in SCALES:
            path = os.path.join(folders[s], file)
            try:
                db = sqlite3.connect(f'file:{path}?mode=ro&immutable=1', uri=True)
                cells.append(f'{db.execute(f"select count(*) from {table}").fetchone()[0]:,}')
                db.close()
            except sqlite3.Error:
                cells.append('–')
        rows.append(f'| {label} | ' + ' | '.join(cells) + ' |')
    for file in ('ktrx02.dat', 'ktrx03.dat', 'ktrx04.dat'):
        cells = []
        for s in SCALES:
            path = os.path.join(folders[s], file)
            cells.append(f'{os.path.getsize(path) / 1e6:.1f} MB' if os.path.exists(path) else '–')
        rows.append(f'| {file} | ' + ' | '.join(cells) + ' |')
    gen = {s: read(f'generated-{s}.txt').strip() for s in ('10', '100')}
    rows.append(f'| generated in (seed 3) | (the sample) | {gen["10"]} s | {gen["100"]} s |')
    return '\n'.join(['| | 1 × (sample) | 10 × | 100 × |', '|---|---|---|---|'] + rows)


# ---- the core ---------------------------------------------------------------------------------

TO_MS = {'ns': 1e-6, 'us': 1e-3, 'ms': 1.0, 's': 1e3}


def core(scale):
    data = json.loads(read(f'core-{scale}.json'))
    rows = {}
    for b in data['benchmarks']:
        if b.get('aggregate_name') != 'median':
            continue
        unit = TO_MS[b.get('time_unit', 'ns')]
        # A benchmark timed by the process's CPU time (threads of its own) carries it in its name.
        rows[b['run_name'].replace('/process_time', '')] = {
            'cpu': b['cpu_time'] * unit,
            'wall': b['real_time'] * unit,
            'median_case': b.get('median_ms'),
            'worst_case': b.get('worst_ms'),
            'label': b.get('label', ''),
        }
    return rows


CORE = {s: core(s) for s in SCALES}


def ms_or_us(value_ms):
    return f'{number(value_ms * 1000)} µs' if value_ms < 1 else f'{number(value_ms)} ms'


def core_section():
    lines = ['| benchmark | ' + ' | '.join(f'{s} × CPU | wall' for s in SCALES) +
             ' | 100 ×, over the cases |', '|---|' + '---|---|' * len(SCALES) + '---|']
    for name in sorted(CORE['100']):
        cells = []
        for s in SCALES:
            row = CORE[s].get(name)
            cells += [ms_or_us(row['cpu']), ms_or_us(row['wall'])] if row else ['', '']
        row = CORE['100'][name]
        extra = ''
        if row['worst_case'] is not None:
            worst = row['label'].replace('worst: ', '')
            extra = (f'median {ms_text(row["median_case"])}, worst {ms_text(row["worst_case"])}' +
                     (f' ("{worst}")' if worst else ''))
        elif row['label']:
            extra = row['label']
        lines.append(f'| {name} | ' + ' | '.join(cells) + f' | {extra} |')
    return '\n'.join(lines)


def ratio_pairs():
    """(action, scale, program ms, bare ms) for every program/bare pair."""
    pairs = []
    for s in SCALES:
        for name, row in CORE[s].items():
            if '/program' not in name:
                continue
            bare = CORE[s].get(name.replace('/program', '/bare'))
            if bare:
                pairs.append((name.replace('/program', ''), s, row['cpu'], bare['cpu']))
    return pairs


def ratio_section():
    pairs = ratio_pairs()
    names = sorted({p[0] for p in pairs})
    lines = ['| action | ' + ' | '.join(f'{s} × program | bare | ratio' for s in SCALES) + ' |',
             '|---|' + '---|---|---|' * len(SCALES)]
    for name in names:
        cells = []
        for s in SCALES:
            found = [p for p in pairs if p[0] == name and p[1] == s]
            if found:
                _, _, program, bare = found[0]
                ratio = program / bare
                text = f'{ratio:.2f}'
                cells += [ms_or_us(program), ms_or_us(bare), f'**{text}**' if ratio > 1.2 else text]
            else:
                cells += ['', '', '']
        lines.append(f'| {name} | ' + ' | '.join(cells) + ' |')
    return '\n'.join(lines)


def forms_section():
    return '\n'.join(f'- {s} ×: ' + read(f'forms-{s}.txt').strip() for s in SCALES)


# ---- the desktop ------------------------------------------------------------------------------

def desktop_section():
    lines = []
    for s in SCALES:
        lines += [f'### {s} × ({loads(f"load-desktop-{s}.txt")})', '', '```']
        lines += read(f'desktop-{s}.txt').rstrip('\n').split('\n')
        lines += ['```', '']
    return '\n'.join(lines).rstrip('\n')


def window(scale):
    entries = json.loads(read(f'window-{scale}.json'))
    # The first choice of the session (from the first round) beside the later choices.
    first = [e for e in entries if 'first choice of the session' in e['action']]
    rest = [e for e in entries if e not in first]
    at = max((i for i, e in enumerate(rest) if e['action'].startswith('choose drug initial')),
             default=len(rest) - 1) + 1
    return rest[:at] + first + rest[at:]


def percentile(values, p):
    ordered = sorted(values)
    rank = max(1, min(len(ordered), -(-int(p * 1000) * len(ordered) // 1000)))
    return ordered[rank - 1]


def part_median(samples, key):
    values = [s[key] for s in samples if s[key] >= 0]
    return statistics.median(values) if values else None


def storage_text(sample):
    """What one sample read from storage, in words; '' when it read nothing."""
    faults = sample.get('major_faults', 0)
    kb = sample.get('disk_read_bytes', 0) / 1024
    if not faults and not kb:
        return ''
    size = f'{kb / 1024:.1f} MB' if kb >= 1024 else f'{kb:.0f} KB'
    return f'{size}, {faults} page faults' if faults else size


def window_table(scale):
    lines = ['| action | p50 | p95 | worst | n | page written | last page frame | '
             'last window frame | window frames | samples that read from storage | '
             'the worst sample read |', '|---|---|---|---|---|---|---|---|---|---|---|']
    for entry in window(scale):
        samples = entry['samples']
        ms = [s['ms'] for s in samples]
        parts = []
        for key in ('written', 'page_frame', 'window_frame'):
            value = part_median(samples, key)
            parts.append('–' if value is None else f'{value:.1f}')
        frames = statistics.median([s['window_frames'] for s in samples])
        reading = sum(1 for s in samples if storage_text(s))
        worst = storage_text(max(samples, key=lambda s: s['ms'])) or 'nothing'
        lines.append(f'| {entry["action"]} | {percentile(ms, 0.5):.1f} | '
                     f'{percentile(ms, 0.95):.1f} | {max(ms):.1f} | {len(ms)} | ' +
                     ' | '.join(parts) + f' | {frames:g} | {reading} | {worst} |')
    return '\n'.join(lines)


def window_section():
    lines = []
    for s in SCALES:
        lines += [f'### {s} × ({loads(f"load-window-{s}.txt")})', '', window_table(s), '']
        failures = read(f'window-{s}.err', '').count('no settled screen')
        if failures:
            lines += [f'{failures} actions gave no settled screen within the bound and are left '
                      'out.', '']
    return '\n'.join(lines).rstrip('\n')


# ---- start-up and memory ----------------------------------------------------------------------

def runs(name):
    result = []
    for block in read(name, '').split('\n--\n'):
        start = re.search(r'^start-up ([\d.]+) ms', block, re.M)
        if not start:
            continue
        phases = re.search(r'^start-up phases: (.*) ms$', block, re.M)
        first = re.search(r'^first frame ([\d.]+) ms', block, re.M)
        total = re.search(r'^memory-total (\S+) (\S+) (\S+) (\S+) (\S+)', block, re.M)
        result.append({
            'ms': float(start.group(1)),
            'phases': dict((k.strip(), float(v)) for k, v in
                           (p.rsplit(' ', 1) for p in phases.group(1).split(', '))) if phases else {},
            'memory': [float(x) for x in total.groups()] if total else None,
            'first': float(first.group(1)) if first else None,
        })
    return result


def memory_lines(text, when):
    """The per-process lines of the memory block printed `when`."""
    block = text.split(f'memory {when}', 1)[1] if f'memory {when}' in text else ''
    rows = []
    for line in block.split('\n'):
        if line.startswith('memory-process') or line.startswith('memory-total'):
            fields = line.split()
            rows.append((fields[0] == 'memory-total', [float(x) for x in fields[1:6]],
                         ' '.join(fields[6:])))
    return rows


MEMORY_COLUMNS = ('private anonymous', 'shared libraries (resident)', 'database files mapped',
                  'other mapped files', 'shared memory')


def memory_table(rows):
    lines = ['| process | ' + ' | '.join(MEMORY_COLUMNS) + ' |', '|---|' + '---|' * 5]
    for is_total, values, name in rows:
        label = f'**all {name}**' if is_total else name
        lines.append(f'| {label} | ' + ' | '.join(f'{v:.1f} MB' for v in values) + ' |')
    return '\n'.join(lines)


def startup_numbers():
    program, floor = runs('startup-program.txt'), runs('startup-floor.txt')
    return program, floor


def startup_row(label, data):
    ms = [r['ms'] for r in data]
    phase_names = list(data[0]['phases']) if data else []
    phases = ', '.join(f'{name} {statistics.median(r["phases"][name] for r in data):.0f}'
                       for name in phase_names)
    return (f'| {label} | {statistics.median(ms):.0f} | {min(ms):.0f} | {max(ms):.0f} | '
            f'{phases} |')


def startup_section():
    program, floor = startup_numbers()
    lines = [f'{len(program)} launches of each, in turns ({loads("load-startup.txt")}); ms from '
             'the launch to the first window frame that shows the loaded page:', '',
             '| | median | fastest | slowest | phases (medians, ms from the launch) |',
             '|---|---|---|---|---|']
    for label, data in (('the program (`zemorix-window-bench --start-up`, 100 ×)', program),
                        ('the floor (`zemorix-window-floor`)', floor),
                        ('the program on the sample (1 ×)', runs('startup-program-1.txt'))):
        if data:
            lines.append(startup_row(label, data))
    widgets = runs('startup-widgets.txt')
    first = [r['first'] for r in program if r['first'] is not None]
    if widgets and first:
        lines += ['', 'The first window frame, the entry drawn and taking typing (ms from the launch, '
                  'the same launches):', '', '| | median | fastest | slowest |', '|---|---|---|---|']
        for label, values in (('the program, 100 ×', first),
                              ('the plain Qt Widgets floor (`zemorix-window-floor --widgets`)',
                               [r['ms'] for r in widgets])):
            lines.append(f'| {label} | {statistics.median(values):.0f} | {min(values):.0f} | '
                         f'{max(values):.0f} |')
    lines += ['', 'Memory two seconds after the first frame (one launch of each, the last):', '']
    for label, name in (('The program, 100 ×', 'startup-program.txt'),
                        ('The floor', 'startup-floor.txt')):
        blocks = [b for b in read(name).split('\n--\n') if 'memory at start' in b]
        lines += [f'{label}:', '', memory_table(memory_lines(blocks[-1], 'at start')), '']
    return '\n'.join(lines).rstrip('\n')


def tour_memory():
    return memory_lines(read('window-100.txt'), 'after every module and both windows')


def tour_heap():
    found = re.search(r'^heap \(MB\): sqlite ([\d.]+), allocated ([\d.]+), held free ([\d.]+)',
                      read('window-100.txt'), re.M)
    return [float(x) for x in found.groups()] if found else None


def heap_text():
    heap = tour_heap()
    if heap is None:
        return ''
    sqlite, allocated, free = heap
    return (f'the main process\'s heap: {allocated:.1f} MB allocated, of which SQLite\'s own '
            f'(page caches, schemas, statements of the three connections) {sqlite:.1f} MB; '
            f'{free:.1f} MB freed but held by the allocator')


def memory_section():
    heap = heap_text()
    return memory_table(tour_memory()) + (f'\n\nIn the anonymous memory, {heap}.' if heap else '')


# ---- the mixed run --------------------------------------------------------------------------

def mixed_window():
    text = read('mixed-window-100.json', '')
    return json.loads(text) if text else []


MIXED_GROUPS = {
    'keystrokes': lambda a: a.startswith('keystroke'),
    'opening a secondary window': lambda a: a.startswith('open the compatibility') or
    a.startswith('open the special'),
    'actions that change a page': lambda a: not (a.startswith('floor:') or
                                                 a.startswith('keystroke') or
                                                 a.startswith('open the compatibility') or
                                                 a.startswith('open the special')),
    'all the program\'s actions': lambda a: not a.startswith('floor:'),
}


def mixed_pooled(test):
    return [s['ms'] for e in mixed_window() if test(e['action']) for s in e['samples']]


def mixed_floor(kind):
    return [s['ms'] for e in mixed_window() if e['action'].startswith('floor:') and kind in
            e['action'] for s in e['samples']]


def mixed_row(name, ms, reading=None):
    tail = f' | {reading}' if reading is not None else ''
    return (f'| {name} | {percentile(ms, 0.5):.1f} | {percentile(ms, 0.95):.1f} | '
            f'{max(ms):.1f} | {len(ms)}{tail} |')


def mixed_section():
    lines = []
    entries = mixed_window()
    if entries:
        lines += [f'### The real window at 100 × ({loads("load-mixed-window.txt")})', '',
                  '| action | p50 | p95 | worst | n | samples that read from storage |',
                  '|---|---|---|---|---|---|']
        for e in sorted(entries, key=lambda e: e['action']):
            reading = sum(1 for s in e['samples'] if storage_text(s))
            lines.append(mixed_row(e['action'], [s['ms'] for s in e['samples']], reading))
        for name, test in MIXED_GROUPS.items():
            ms = mixed_pooled(test)
            if ms:
                lines.append(mixed_row(f'**pooled: {name}**', ms, ''))
        failures = read('mixed-window-100.err', '').count('no settled screen')
        if failures:
            lines += ['', f'{failures} actions gave no settled screen within the bound and are '
                      'left out.']
        lines.append('')
    core = read('mixed-core-100.txt', '')
    if core:
        lines += [f'### The core at 100 × ({loads("load-mixed-core.txt")})', '', '```']
        lines += core.rstrip('\n').split('\n')
        lines += ['```']
    return '\n'.join(lines).rstrip('\n') or 'Not measured in this run.'


def mixed_targets():
    result = []
    if not mixed_window():
        return result
    keys = mixed_pooled(MIXED_GROUPS['keystrokes'])
    pages = mixed_pooled(MIXED_GROUPS['actions that change a page'])
    opening = mixed_pooled(MIXED_GROUPS['opening a secondary window'])
    floor = mixed_floor('page written')
    slowest_actions = lambda test: ', '.join(
        f'{e["action"]} p95 {percentile([s["ms"] for s in e["samples"]], 0.95):.0f} ms'
        for e in sorted((e for e in mixed_window() if test(e['action'])),
                        key=lambda e: -percentile([s['ms'] for s in e['samples']], 0.95))[:3])
    if keys:
        value = percentile(keys, 0.95)
        result.append(('mixed run: keystroke in any entry, p95', f'{value:.1f} ms', '≤ 16.7 ms',
                       value <= 16.7, slowest_actions(MIXED_GROUPS['keystrokes'])))
    if pages:
        value = percentile(pages, 0.95)
        result.append(('mixed run: every action that changes a page, p95', f'{value:.1f} ms',
                       '≤ 33 ms', value <= 33,
                       slowest_actions(MIXED_GROUPS['actions that change a page'])))
        if floor:
            ratio = value / percentile(floor, 0.95)
            result.append(('mixed run: the same, ÷ the page floor\'s p95 of the run',
                           f'{ratio:.2f}', '≤ 1.5', ratio <= 1.5,
                           f'the page floor\'s p95 {percentile(floor, 0.95):.1f} ms'))
        result.append(('mixed run: every action that changes a page, worst',
                       f'{max(pages):.1f} ms', '≤ 50 ms', max(pages) <= 50,
                       slowest_actions(MIXED_GROUPS['actions that change a page'])))
    if opening:
        value = percentile(opening, 0.95)
        result.append(('mixed run: opening a secondary window, p95', f'{value:.1f} ms', '≤ 33 ms',
                       value <= 33, None))
    return result


# ---- the targets ------------------------------------------------------------------------------

def pooled(scale, test):
    return [s['ms'] for e in window(scale) if test(e['action']) for s in e['samples']]


def slowest(scale, test, count=3):
    """The actions among `test` with the highest p50, with their parts: a profile in words."""
    entries = [e for e in window(scale) if test(e['action'])]
    entries.sort(key=lambda e: -statistics.median(s['ms'] for s in e['samples']))
    texts = []
    for e in entries[:count]:
        samples = e['samples']
        p50 = statistics.median(s['ms'] for s in samples)
        parts = []
        for key, label in (('written', 'page written'), ('page_frame', 'page frame drawn'),
                           ('window_frame', 'last window frame')):
            value = part_median(samples, key)
            if value is not None:
                parts.append(f'{label} at {value:.0f}')
        frames = statistics.median(s['window_frames'] for s in samples)
        texts.append(f'{e["action"]} {p50:.0f} ms ({", ".join(parts)}; {frames:g} window '
                     'frames)')
    return '; '.join(texts)


def over_limit(scale, test, limit, count=6):
    """The samples among `test` over `limit`, slowest first, with their round and what they
    read from storage."""
    entries = window(scale)
    # Every round but the first gives each action the same number of samples (one per key for
    # the typed texts); the first choice of the session is from the first round.
    recorded = min(len(e['samples']) for e in entries
                   if 'first choice of the session' not in e['action'])
    over = []
    for e in entries:
        if not test(e['action']):
            continue
        first = 'first choice of the session' in e['action']
        per_round = max(1, len(e['samples']) // recorded)
        for i, s in enumerate(e['samples']):
            if s['ms'] > limit:
                over.append((s['ms'], e['action'], 1 if first else 2 + i // per_round,
                             storage_text(s)))
    over.sort(reverse=True)
    texts = [f'{action} {ms:.1f} ms in round {rnd} ('
             f'{"read " + reads + " from storage" if reads else "read nothing from storage"})'
             for ms, action, rnd, reads in over[:count]]
    more = f' and {len(over) - count} more' if len(over) > count else ''
    return (f'{len(over)} sample{"s" if len(over) != 1 else ""} over {limit} ms: ' +
            '; '.join(texts) + more)


WINDOW_GROUPS = {
    'keystroke': lambda a: a.startswith('type "'),
    'search': lambda a: a.startswith('search "'),
    'module': lambda a: a.startswith('enter the '),
    'initial': lambda a: a.startswith('choose drug initial') and 'first' not in a,
    'first initial': lambda a: 'first choice of the session' in a,
    'secondary typing': lambda a: 'window: type' in a,
    'secondary search': lambda a: a in ('compatibility window: check the pair',
                                        'special-population window: search'),
    'fulltext': lambda a: a.startswith('full-text window: a two-character term'),
}

TARGETS_WINDOW = [
    ('keystroke in the search entry, p50', 'keystroke', 0.5, 16),
    ('keystroke in the search entry, p95', 'keystroke', 0.95, 33),
    ('search, p50', 'search', 0.5, 30),
    ('search, worst', 'search', 1.0, 60),
    ('module switch (all four modules), p95', 'module', 0.95, 33),
    ('drug-initial choice, p95', 'initial', 0.95, 33),
    ('drug-initial choice, the first of the session', 'first initial', 1.0, 33),
    ('typing in the two secondary windows, p95', 'secondary typing', 0.95, 33),
    ('searching in the two secondary windows, p95', 'secondary search', 0.95, 33),
    ('full-text search, a two-character term, key press to the painted list, p95', 'fulltext',
     0.95, 50),
]


def core_target(label, name, key, limit, scale='100'):
    row = CORE[scale].get(name)
    if row is None or row.get(key) is None:
        return (label, 'not measured by this build', f'≤ {ms_or_us(limit)}', None, None)
    value = row[key]
    return (label, ms_or_us(value), f'≤ {ms_or_us(limit)}', value <= limit, None)


def targets():
    """(what, measured, target, met or None, profile or None)."""
    result = []
    for label, group, p, limit in TARGETS_WINDOW:
        values = pooled('100', WINDOW_GROUPS[group])
        if not values:
            result.append((f'real window: {label}', 'not measured', f'≤ {limit} ms', None, None))
            continue
        value = percentile(values, p)
        met = value <= limit
        result.append((f'real window: {label}', f'{value:.1f} ms', f'≤ {limit} ms', met,
                       None if met else slowest('100', WINDOW_GROUPS[group]) + '. ' +
                       over_limit('100', WINDOW_GROUPS[group], limit)))
    result += mixed_targets()
    program, floor = startup_numbers()
    if program and floor:
        gap = statistics.median(r['ms'] for r in program) - statistics.median(r['ms'] for r in floor)
        phases = ', '.join(
            f'{name} {statistics.median(r["phases"][name] for r in program):.0f} ms'
            for name in program[0]['phases'])
        floor_phases = ', '.join(
            f'{name} {statistics.median(r["phases"][name] for r in floor):.0f} ms'
            for name in floor[0]['phases'])
        sample = runs('startup-program-1.txt')
        sample_text = (f'; on the sample (1 ×) the program starts in '
                       f'{statistics.median(r["ms"] for r in sample):.0f} ms against the '
                       f'floor\'s {statistics.median(r["ms"] for r in floor):.0f} ms'
                       if sample else '')
        result.append(('start-up to the painted window, beyond the floor', f'{gap:+.0f} ms',
                       '≤ 30 ms', gap <= 30,
                       f'the program: {phases}; the floor: {floor_phases} (from the launch)' +
                       sample_text))
    widgets = runs('startup-widgets.txt')
    first = [r['first'] for r in program if r['first'] is not None]
    if widgets and first:
        gap = statistics.median(first) - statistics.median(r['ms'] for r in widgets)
        result.append(('start-up to the first frame that takes typing, beyond the plain Qt Widgets '
                       'floor', f'{gap:+.0f} ms', '≤ 50 ms', gap <= 50,
                       f'the program\'s first frame {statistics.median(first):.0f} ms, the floor\'s '
                       f'{statistics.median(r["ms"] for r in widgets):.0f} ms (from the launch)'))
    total = [values for is_total, values, _ in tour_memory() if is_total]
    if total:
        anonymous = total[0][0]
        heaviest = max((r for r in tour_memory() if not r[0]), key=lambda r: r[1][0])
        result.append(('private anonymous memory of all processes after every module and both '
                       'windows', f'{anonymous:.1f} MB', '≤ 64 MB', anonymous <= 64,
                       f'the largest part is {heaviest[2]} with {heaviest[1][0]:.1f} MB' +
                       (f'; {heap_text()}' if heap_text() else '') +
                       '; every process under "Memory after every module" below'))
    first = [n for n in CORE['100'] if 'First' in n and '/program' in n and 'Prescription' not in n]
    if first:
        result.append(core_target('core: the first drug-initial choice of a session', first[0],
                                  'cpu', 10))
        ahead = [n for n in CORE['100'] if n.startswith('FirstInitialChoice/read-ahead')]
        if ahead:
            result.append(core_target('core: the first drug-initial choice of a session, the '
                                      'program idle a moment after start-up (read ahead)',
                                      ahead[0], 'cpu', 10))
    else:
        result.append(('core: the first drug-initial choice of a session',
                       'no core benchmark of it in this build', '≤ 10 ms', None, None))
    result += [
        core_target('core: entering the disease module', 'EnterDiseaseModule/program', 'cpu', 3),
        core_target('core: entering the drug module', 'EnterModule/program/0', 'cpu', 3),
        core_target('core: entering the symptom module', 'EnterModule/program/1', 'cpu', 3),
        core_target('core: entering the information module', 'EnterModule/program/2', 'cpu', 3),
        core_target('core: choosing a department', 'ChooseDepartment/program', 'cpu', 2),
        core_target('core: opening a disease page', 'OpenDiseasePage/program', 'cpu', 0.5),
        core_target('core: the FAQ tab', 'OpenDrugTab/program/3', 'cpu', 0.5),
        core_target('core: a compatibility check', 'CompatibilityCheck/program', 'cpu', 2),
        core_target('core: a keystroke, median of the cases', 'Keystroke/program', 'median_case',
                    5),
        core_target('core: a keystroke, worst case', 'Keystroke/program', 'worst_case', 25),
        core_target('core: a search, median of the cases', 'Search/program', 'median_case', 30),
        core_target('core: a search, worst case', 'Search/program', 'worst_case', 20),
    ]
    result += fulltext_targets()
    pairs = ratio_pairs()
    over = [f'{name} at {s} × ({program / bare:.2f})' for name, s, program, bare in pairs
            if program / bare > 1.2]
    result.append(('core: program ÷ bare engine, every pair at every scale',
                   f'{len(pairs) - len(over)} of {len(pairs)} within' +
                   (f'; over: {", ".join(over)}' if over else ''), '≤ 1.2', not over, None))
    return result


# ---- the full-text search -------------------------------------------------------------------

def fulltext(scale):
    """The figures of zemorix-fulltext-bench at a scale: name -> number (or text)."""
    figures = {}
    for line in read(f'fulltext-{scale}.txt', '').splitlines():
        name, _, value = line.partition(' ')
        try:
            figures[name] = float(value)
        except ValueError:
            figures[name] = value
    return figures


def fulltext_targets():
    big = fulltext('100')
    result = []

    def core(label, key, limit):
        if key not in big:
            result.append((label, 'not measured by this build', f'≤ {limit} ms', None, None))
        else:
            result.append((label, ms_text(big[key]), f'≤ {limit} ms', big[key] <= limit,
                           f'the records found alone take {ms_text(big.get("one_term_records_only_p95", 0))} '
                           '(p95); the rest is the rows of the page, each record read and '
                           'decoded again for its section and the text around the term'))
    core('core: full-text search, one two-character term, the first page, p95', 'one_term_p95', 30)
    core('core: full-text search, three terms, the first page, p95', 'three_terms_p95', 50)
    core('core: full-text search, the worst of the table of terms', 'table_worst', 100)
    if 'build_s' in big:
        result.append(('full-text index built at 100 ×', f'{big["build_s"]:.0f} s', '≤ 300 s',
                       big['build_s'] <= 300, None))
        result.append(('full-text index size ÷ the text it covers',
                       f'{big["index_bytes"] / big["text_bytes"]:.2f}', '≤ 1',
                       big['index_bytes'] <= big['text_bytes'], None))
    for scale in ('1', '10'):
        f = fulltext(scale)
        if 'sameness_differences' in f:
            result.append((f'full-text search against a scan of every shown text, {scale} ×',
                           f'{f["sameness_differences"]:.0f} differences in '
                           f'{f["sameness_terms"]:.0f} terms', '0', f['sameness_differences'] == 0,
                           None))
    return result


def fulltext_section():
    lines = ['| figure | ' + ' | '.join(f'{s} ×' for s in SCALES) + ' |',
             '|---|' + '---|' * len(SCALES)]
    rows = [
        ('records indexed', 'records', lambda v: f'{v:,.0f}'),
        ('shown text covered', 'text_bytes', lambda v: f'{v / 1e6:.1f} MB'),
        ('index file', 'index_bytes', lambda v: f'{v / 1e6:.1f} MB'),
        ('index built in', 'build_s', lambda v: f'{v:.1f} s'),
        ('one two-character term, first page, p50', 'one_term_p50', ms_text),
        ('one two-character term, first page, p95', 'one_term_p95', ms_text),
        ('the same, the records found alone, p95', 'one_term_records_only_p95', ms_text),
        ('three terms, first page, p50', 'three_terms_p50', ms_text),
        ('three terms, first page, p95', 'three_terms_p95', ms_text),
        ('table of terms, median', 'table_p50', ms_text),
        ('table of terms, worst', 'table_worst', ms_text),
        ('terms in the table', 'table_terms', lambda v: f'{v:.0f}'),
        ('sameness: terms / found somewhere / differences', None, None),
    ]
    figures = {s: fulltext(s) for s in SCALES}
    for label, key, shown in rows:
        cells = []
        for scale in SCALES:
            f = figures[scale]
            if key is None:
                cells.append(f'{f["sameness_terms"]:.0f} / {f["sameness_terms_found"]:.0f} / '
                             f'{f["sameness_differences"]:.0f}' if 'sameness_terms' in f else '–')
            else:
                cells.append(shown(f[key]) if key in f else '–')
        lines.append(f'| {label} | ' + ' | '.join(cells) + ' |')
    worst = ', '.join(f'{s} ×: “{figures[s]["table_worst_term"]}”' for s in SCALES
                      if 'table_worst_term' in figures[s])
    lines.append('')
    lines.append(f'The slowest term of the table: {worst}.')
    ten = figures['10']
    if 'trigram_build_s' in ten:
        lines += ['',
                  'The engine\'s own full-text module with its trigram tokenizer, on the same '
                  'searched texts at 10 × (the form compared with ours):', '',
                  '| figure | character pairs with their places (ours) | trigram module |',
                  '|---|---|---|',
                  f'| built in | {ten["build_s"]:.1f} s | {ten["trigram_build_s"]:.1f} s |',
                  f'| file | {ten["index_bytes"] / 1e6:.1f} MB | '
                  f'{ten["trigram_bytes"] / 1e6:.1f} MB |',
                  f'| terms of one or two characters, p95 | {ms_text(ten["one_term_p95"])} '
                  f'(the first page) | {ms_text(ten["trigram_like_1to2_p95"])} (a scan by '
                  'LIKE, the count alone: trigrams cannot serve them) |',
                  f'| terms of three characters or more, worst | '
                  f'{ms_text(ten["table_worst"])} (the table, first page) | '
                  f'{ms_text(ten["trigram_match_3plus_worst"])} (MATCH, the count alone) |']
    lines += ['', '- ' + '\n- '.join(f'{s} ×: {loads(f"load-fulltext-{s}.txt")}.' for s in SCALES
                                      if os.path.exists(os.path.join(work, f'load-fulltext-{s}.txt')))]
    return '\n'.join(lines)


def targets_section():
    lines = ['| what (100 × unless said) | measured | target | |', '|---|---|---|---|']
    for what, measured, target, met, _ in targets():
        lines.append(f'| {what} | {measured} | {target} | '
                     f'{"not measured" if met is None else mark(met)} |')
    return '\n'.join(lines)


def missed_section():
    lines = []
    for what, measured, target, met, profile in targets():
        if met is False:
            lines.append(f'- **{what}**: {measured} (target {target})' +
                         (f'. Where the time or memory goes: {profile}.' if profile else '.'))
    return '\n'.join(lines) if lines else 'Every target measured in this run is met.'


def header_section():
    commit = subprocess.run(['git', 'rev-parse', '--short', 'HEAD'], capture_output=True,
                            text=True).stdout.strip()
    # The document itself is the one file this run may have changed.
    dirty = subprocess.run(['git', 'status', '--porcelain', '--untracked-files=no', '--', '.',
                            ':!docs/performance.md'], capture_output=True, text=True).stdout.strip()
    date = subprocess.run(['date', '-u', '+%Y-%m-%d %H:%M UTC'], capture_output=True,
                          text=True).stdout.strip()
    cpu = [line.split(':', 1)[1].strip() for line in open('/proc/cpuinfo')
           if line.startswith('model name')]
    return (f'Written by `scripts/performance.sh` on {date} from commit {commit}'
            f'{" with local changes" if dirty else ""}, on {len(cpu)} × '
            f'{cpu[0] if cpu else "unknown CPU"}; a `RelWithDebInfo` build.' + reclaim_text())


def reclaim_text():
    if not os.path.exists(os.path.join(work, 'reclaim.txt')):
        return ''
    schemes = [line.split() for line in read('reclaim.txt').splitlines() if line.strip()]
    ages = [int(age) * int(interval) / 1e6 for action, age, interval in schemes
            if action == 'pageout']
    if not ages:
        return ' The kernel paged out nothing of its own accord during the run (no DAMON reclaim).'
    return (f' The kernel\'s DAMON reclaim was on during the run: it pages out memory that it has '
            f'not seen used for {min(ages):.0f} s or more, with memory to spare too, so a page of '
            'the program\'s code or of a database file that it needs again may come from disk; '
            'the real-window tables count what each action read from storage.')


def plans_section():
    return '\n'.join('    ' + line if line else '' for line in
                     read('plans-100.txt').rstrip('\n').split('\n'))


SECTIONS = {
    'header': header_section,
    'data': data_section,
    'targets': targets_section,
    'missed': missed_section,
    'window': window_section,
    'mixed': mixed_section,
    'startup': startup_section,
    'memory': memory_section,
    'desktop': desktop_section,
    'core': core_section,
    'core_loads': lambda: '\n'.join(f'- {s} ×: {loads(f"load-core-{s}.txt")}.' for s in SCALES),
    'ratios': ratio_section,
    'forms': forms_section,
    'fulltext': fulltext_section,
    'plans': plans_section,
}

with open(template_path, encoding='utf-8') as f:
    text = f.read()
text = re.sub(r'\{\{(\w+)\}\}', lambda m: SECTIONS[m.group(1)](), text)
with open(out_path, 'w', encoding='utf-8') as f:
    f.write(text.rstrip('\n') + '\n')
