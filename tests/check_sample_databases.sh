#!/usr/bin/env bash
# check_sample_databases.sh SAMPLEDB SOURCE WORKDIR
set -euo pipefail
sampledb=$1 source=$2 work=$3
rm -rf "$work" && mkdir -p "$work"
"$sampledb" "$source" "$work/a" > "$work/a.counts"
"$sampledb" "$source" "$work/b" > "$work/b.counts"
cmp "$work/a/fulltext.dat" "$work/b/fulltext.dat"
for file in ktrx02.dat ktrx03.dat ktrx04.dat; do
    cmp "$work/a/$file" "$work/b/$file"
    # The shell reads them (their integrity, which needs the PINYIN collation of the name
    # indexes, is checked by the core tests).
    sqlite3 -readonly "$work/a/$file" 'select count(*) from meta' | grep -q '^[1-9]'
    sqlite3 -readonly "$work/a/$file" "select value from meta where name = 'data_version'" | grep -q .
done
# Every table of the sample holds rows.
if grep -E ' 0$' "$work/a.counts"; then
    echo "empty tables in the sample"; exit 1
fi
echo "sample databases: deterministic, readable, every table filled"
