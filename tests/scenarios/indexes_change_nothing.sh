#!/usr/bin/env bash
# indexes_change_nothing.sh DRIVE SAMPLEDB GENDB SAMPLE_SOURCE WORKDIR SCRIPT...
# The look-up indexes change how fast, never what: the driver's output of fixed tours is the
# same byte for byte on databases built with and without them, for the sample and for a
# generated reference. (An index may change the order in which a query without "order by"
# returns its rows; the tours show it.)
set -euo pipefail
drive=$1 sampledb=$2 gendb=$3 source=$4 work=$5
shift 5
rm -rf "$work" && mkdir -p "$work"
"$sampledb" "$source" "$work/sample-indexed" > /dev/null
"$sampledb" --no-indexes "$source" "$work/sample-plain" > /dev/null
"$gendb" --scale 1 --seed 7 "$work/generated-indexed" > /dev/null
"$gendb" --scale 1 --seed 7 --no-indexes "$work/generated-plain" > /dev/null
for script in "$@"; do
    tour=$(basename "$script" .script)
    for data in sample generated; do
        "$drive" --db "$work/$data-indexed" "$script" > "$work/$data-indexed.$tour.out"
        "$drive" --db "$work/$data-plain" "$script" > "$work/$data-plain.$tour.out"
        # The tour reached the pages and no query failed.
        grep -q '【' "$work/$data-indexed.$tour.out"
        if grep -q '^failed:' "$work/$data-indexed.$tour.out"; then
            echo "$data, $tour: a query failed"; grep '^failed:' "$work/$data-indexed.$tour.out"
            exit 1
        fi
        diff -u "$work/$data-plain.$tour.out" "$work/$data-indexed.$tour.out"
    done
done
echo "indexes change no output"
