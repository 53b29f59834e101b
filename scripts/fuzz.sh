#!/usr/bin/env bash
# Runs one of the fuzzers, after building what it needs:
#   scripts/fuzz.sh drive [SEEDS] [ACTIONS]  random user actions through zemorix-drive, under the
#                                           address and undefined-behaviour sanitizers: ACTIONS
#                                           actions (default 200000) for each seed 1..SEEDS
#                                           (default 5), on the sample databases
#   scripts/fuzz.sh decoder [SECONDS]        libFuzzer on the field decoder (default 60 s)
#   scripts/fuzz.sh page [SECONDS]           libFuzzer on the pages composed from a record's fields
#   scripts/fuzz.sh jet [COUNT]              the importer on COUNT (default 240) damaged variants
#                                           of the Jet files in tests/fixtures/jet
# A finding stops the run with its script (drive) or its input (libFuzzer) named.
set -euo pipefail
cd "$(dirname "$0")/.."
what=${1:-}
jobs=$(nproc)

case $what in
    drive)
        seeds=${2:-5} actions=${3:-200000}
        cmake -S . -B build-sanitize -DCMAKE_BUILD_TYPE=Debug -DZEMORIX_GUI=OFF \
            -DZEMORIX_SANITIZE=ON > /dev/null
        cmake --build build-sanitize -j"$jobs" --target zemorix-drive-fuzz zemorix-drive sample_databases
        mkdir -p build-sanitize/fuzz
        total=0
        for seed in $(seq 1 "$seeds"); do
            build-sanitize/bin/zemorix-drive-fuzz --db build-sanitize/bin/DB --seed "$seed" \
                --actions "$actions" --script "build-sanitize/fuzz/drive-$seed.scn"
            total=$((total + actions))
        done
        echo "drive: $total actions over $seeds seeds, no findings"
        ;;
    decoder | page)
        seconds=${2:-60}
        CC=clang CXX=clang++ cmake -S . -B build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo \
            -DZEMORIX_GUI=OFF -DZEMORIX_FUZZ=ON > /dev/null
        cmake --build build-fuzz -j"$jobs" --target "zemorix-$what-fuzz"
        # New inputs go to a corpus of the build; the seeds in the source tree stay as they are.
        corpus=build-fuzz/corpus/$what
        rm -rf build-fuzz/findings
        mkdir -p "$corpus" build-fuzz/findings
        # An input that takes 25 s is a finding (a hang); one that is merely slow, on a busy
        # machine, is not.
        build-fuzz/bin/zemorix-$what-fuzz -max_total_time="$seconds" -print_final_stats=1 \
            -timeout=25 -report_slow_units=100000 \
            -artifact_prefix=build-fuzz/findings/ "$corpus" "tools/fuzz/corpus/$what" 2>&1 |
            grep -E '^(stat::number_of_executed_units|stat::new_units_added|SUMMARY|==[0-9]+==ERROR)|Test unit written' ||
            true
        # libFuzzer's status is lost in the pipe; a finding leaves its input behind.
        if compgen -G "build-fuzz/findings/*" > /dev/null; then
            echo "$what: findings in build-fuzz/findings/"
            exit 1
        fi
        ;;
    jet)
        count=${2:-240}
        cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo > /dev/null
        cmake --build build -j"$jobs" --target zemorix-import
        tools/fuzz/damaged_jet.sh build/bin/zemorix-import tests/fixtures/jet build/fuzz-jet \
            "$count"
        ;;
    *)
        sed -n '2,11p' "$0" | sed 's/^# \{0,1\}//'
        exit 2
        ;;
esac
