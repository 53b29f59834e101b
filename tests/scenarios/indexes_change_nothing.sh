#!/usr/bin/env bash
# indexes_change_nothing.sh DRIVE SAMPLEDB GENDB SAMPLE_SOURCE SCRIPT WORKDIR
# The look-up indexes change how fast, never what: the driver's output of a fixed tour is the
# same byte for byte on databases built with and without them, for the sample and for a
# generated reference.
set -euo pipefail
drive=$1 sampledb=$2 gendb=$3 source=$4 script=$5 work=$6
rm -rf "$work" && mkdir -p "$work"
"$sampledb" "$source" "$work/sample-indexed" > /dev/null
"$sampledb" --no-indexes "$source" "$work/sample-plain" > /dev/null
"$gendb" --scale 1 --seed 7 "$work/generated-indexed" > /dev/null
"$gendb" --scale 1 --seed 7 --no-indexes "$work/generated-plain" > /dev/null
for data in sample generated; do
    "$drive" --db "$work/$data-indexed" "$script" > "$work/$data-indexed.out"
    "$drive" --db "$work/$data-plain" "$script" > "$work/$data-plain.out"
    # The tour reached the disease pages and no query failed.
    grep -q '【拼音码】' "$work/$data-indexed.out"
    if grep -q '^failed:' "$work/$data-indexed.out"; then
        echo "$data: a query failed"; grep '^failed:' "$work/$data-indexed.out"; exit 1
    fi
    diff -u "$work/$data-plain.out" "$work/$data-indexed.out"
done
echo "indexes change no output"
