#!/usr/bin/env bash
# damaged_jet.sh IMPORT FIXTURES WORKDIR
# The importer on damaged Jet files that once made libmdb run away: each ends within seconds
# with a message in Chinese and in English, within its memory budget, and leaves no file.
set -uo pipefail
import=$1 fixtures=$2 work=$3
rm -rf "$work" && mkdir -p "$work"
failures=0
timing=no
/usr/bin/time -f %M true 2> /dev/null && timing=yes

# The first 437,783 bytes of an ACE file: cut inside a page.
head -c 437783 "$fixtures/ASampleDatabase.accdb" > "$work/prefix.accdb"
# The same filled up to whole pages with zeros: it passes the checks of the file's shape, and
# libmdb loops on its catalogue.
cp "$work/prefix.accdb" "$work/padded.accdb" && truncate -s 438272 "$work/padded.accdb"

echo "| Case | Status | Seconds | Peak memory (MB) | Message |"
echo "|---|---|---|---|---|"
# check NAME FILE CHINESE ENGLISH
check() {
    local name=$1 file=$2 chinese=$3 english=$4 target=$work/$1.sqlite start end status memory=-
    start=$(date +%s%N)
    if [ "$timing" = yes ]; then
        /usr/bin/time -f %M -o "$work/$name.rss" "$import" --any "$file" "$target" > /dev/null \
            2> "$work/$name.err"
        status=$?
        memory=$(($(tail -1 "$work/$name.rss") / 1024))
    else
        "$import" --any "$file" "$target" > /dev/null 2> "$work/$name.err"
        status=$?
    fi
    end=$(date +%s%N)
    local ms=$(((end - start) / 1000000)) ok=yes
    [ "$status" -eq 1 ] || ok=no
    [ "$ms" -lt 15000 ] || ok=no
    [ "$memory" = - ] || [ "$memory" -lt 1300 ] || ok=no
    grep -qF -- "$chinese" "$work/$name.err" || ok=no
    grep -qF -- "$english" "$work/$name.err" || ok=no
    ! ls "$target"* > /dev/null 2>&1 || ok=no
    echo "| $name | $status | $((ms / 1000)).$(printf %03d $((ms % 1000))) | $memory | $(grep -m1 "^zemorix-import" "$work/$name.err" | sed "s|$work/||g") |"
    if [ "$ok" != yes ]; then
        echo "FAIL $name"; cat "$work/$name.err"; ls "$target"* 2> /dev/null
        failures=$((failures + 1))
    fi
}
check prefix "$work/prefix.accdb" "已损坏或不完整：长度 437783 字节不是页大小 4096 字节的整数倍" \
    "is damaged or incomplete"
check padded "$work/padded.accdb" "导入失败：" "Import failed: "
# Northwind cut at a page's end: the catalogue's later rows are gone, and with them five tables;
# it once imported the other four with status 0.
head -c 1200128 "$fixtures/nwind.mdb" > "$work/catalogue.mdb"
check catalogue "$work/catalogue.mdb" "表目录记录了 106 个对象，只读出 88 个" \
    "its table catalogue records 106 objects, only 88 could be read"
# libmdb's own warnings (hundreds of lines for this file) are counted, not printed.
lines=$(wc -l < "$work/catalogue.err")
if [ "$lines" -gt 6 ] || ! grep -qF "libmdb 另外报告了" "$work/catalogue.err"; then
    echo "FAIL libmdb's warnings: $lines lines on standard error"; head -20 "$work/catalogue.err"
    failures=$((failures + 1))
fi

# A folder where a file is asked for: said as such, not "not found".
check folder "$fixtures" "是一个文件夹，不是数据库文件" "is a folder, not a database file"

# Asked to stop while its reader runs away on the padded file: the reader dies with it, and
# nothing is left.
"$import" --any "$work/padded.accdb" "$work/stopped.sqlite" > /dev/null 2> "$work/stopped.err" &
parent=$!
child=
for _ in $(seq 50); do
    child=$(pgrep -P "$parent" || true)
    [ -n "$child" ] && break
    sleep 0.1
done
sleep 0.5
kill -TERM "$parent"
wait "$parent"
status=$?
sleep 0.5
if [ -z "$child" ] || [ -e "/proc/$child" ] || [ "$status" -ne 1 ] ||
    ls "$work/stopped.sqlite"* > /dev/null 2>&1 || ! grep -qF "导入已中止" "$work/stopped.err"; then
    echo "FAIL stopped: status $status, reader ${child:-not seen}$([ -n "$child" ] && [ -e "/proc/$child" ] && echo ' still running')"
    cat "$work/stopped.err"; ls "$work/stopped.sqlite"* 2> /dev/null
    [ -n "$child" ] && kill -KILL "$child" 2> /dev/null
    failures=$((failures + 1))
else
    echo "| stopped (SIGTERM) | $status | - | - | $(grep -m1 "^zemorix-import" "$work/stopped.err") |"
fi

[ "$failures" -eq 0 ] && echo "damaged Jet files: all cases as expected"
exit "$failures"
