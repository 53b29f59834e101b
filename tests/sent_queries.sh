#!/usr/bin/env bash
# sent_queries.sh DRIVE SAMPLEDB FIXTURES SCENARIOS SAMPLE_DB CHECKER WORKDIR
# Collects every query text the windows send: each scenario is run on its fixture, and the two
# index tours on the sample databases, with the driver's SQL trace on. The distinct texts, with
# their connections, are then given to CHECKER, which runs them on the sample databases. A query
# a module adds is checked as soon as a scenario reaches it; no list of texts is kept by hand.
set -euo pipefail
drive=$1 sampledb=$2 fixtures=$3 scenarios=$4 sample=$5 checker=$6 work=$7
rm -rf "$work" && mkdir -p "$work" && work=$(cd "$work" && pwd)
: > "$work/traced"
run() {  # run DB SCRIPT NAME: the script with the trace on from its first line
    { echo "trace sql on"; grep -v '^| ' "$2" | grep -v '^|$' | grep -v '^trace sql'; } \
        > "$work/$3.script"
    if ! (cd "$work" && "$drive" --db "$1" "$work/$3.script" > "$work/$3.out" 2> "$work/$3.err"); then
        echo "$3: zemorix-drive failed"; cat "$work/$3.err"; exit 1
    fi
    grep '^sql: ' "$work/$3.out" >> "$work/traced" || true
}
for scenario in "$scenarios"/*.scn; do
    name=$(basename "$scenario" .scn)
    fixture=$(sed -n 's/^#fixture //p' "$scenario")
    fixture=${fixture:-disease}
    [ -d "$work/fixture-$fixture" ] || "$sampledb" "$fixtures/$fixture" "$work/fixture-$fixture" > /dev/null
    run "$work/fixture-$fixture" "$scenario" "$name"
done
for tour in index_tour index_tour_modules; do
    run "$sample" "$scenarios/$tour.script" "$tour"
done
# "sql: CONNECTION: TEXT" as CONNECTION<tab>TEXT, each once.
sed -E 's/^sql: ([A-Za-z]+): /\1\t/' "$work/traced" | LC_ALL=C sort -u > "$work/sent"
echo "$(wc -l < "$work/traced") queries sent, $(wc -l < "$work/sent") distinct texts"
ZEMORIX_SENT_QUERIES="$work/sent" "$checker"
