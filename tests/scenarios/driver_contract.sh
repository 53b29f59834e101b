#!/usr/bin/env bash
# driver_contract.sh DRIVE SAMPLEDB FIXTURES WORKDIR
# Exit statuses and messages of the driver: start-up failure, lines it cannot understand,
# and a query failing inside a handler.
set -uo pipefail
drive=$1 sampledb=$2 fixtures=$3 work=$4
rm -rf "$work" && mkdir -p "$work"
"$sampledb" "$fixtures/disease" "$work/DB" > /dev/null || exit 1
failures=0

expect() {  # expect NAME STATUS PATTERN SCRIPT [DBDIR]
    local name=$1 status=$2 pattern=$3 script=$4 db=${5:-$work/DB} actual
    printf '%b' "$script" > "$work/script"
    "$drive" --db "$db" "$work/script" > "$work/out" 2>&1
    actual=$?
    if [ "$actual" -ne "$status" ] || ! grep -q -- "$pattern" "$work/out"; then
        echo "FAIL $name: status $actual (expected $status), output:"; cat "$work/out"
        failures=$((failures + 1))
    fi
}

expect "missing database" 1 "无法打开数据库文件 $work/nowhere/ktrx02.dat：文件不存在。" \
    'print Text12\n' "$work/nowhere"
expect "unknown command" 2 "line 2: unknown command jump" 'print Text12\njump Text1\n'
expect "unknown control" 2 "line 1: unknown control Text99" 'print Text99\n'
expect "unknown window" 2 "line 1: unknown window Form0" 'print Form0.Caption\n'
expect "unknown property" 2 "line 1: unknown property Colour" 'print Text1.Colour\n'
expect "row out of range" 2 "line 1: no row 3" 'select List6 3\n'
expect "window not open" 2 "line 1: Form2 is not open" 'type Form2.Text2 阿司匹林\n'
# Only what a user can reach: a disabled tab, a list under the suggestions, a hidden label.
expect "disabled" 2 "line 3: click Option3: disabled" 'type Text1 感冒\nclick Label11\nclick Option3\n'
expect "covered" 2 "line 3: select List6 1: covered by List1" 'click Label1\ntype Text1 g\nselect List6 1\n'
expect "hidden" 2 "line 1: click Label10: hidden" 'click Label10\n'
expect "quoted text" 0 'Text1 =  两端有空格 \\\\ $' 'type Text1 " 两端有空格 \\\\ "\nprint Text1\n'

# An empty folder name is refused, not taken for the default folder.
printf 'print Text12\n' > "$work/script"
"$drive" --db "" "$work/script" > "$work/out" 2>&1
status=$?
if [ "$status" -ne 2 ] || grep -q "Text12" "$work/out"; then
    echo "FAIL empty --db: status $status, output:"; cat "$work/out"; failures=$((failures + 1))
fi

# Any folder a user can create holds the databases: ";" and "\" are part of folder names.
odd="$work/临床;资料\\库"
cp -r "$work/DB" "$odd"
expect "odd folder name" 0 "Text12 = 0" 'print Text12\n' "$odd"

# A query that fails inside a handler is reported; the script goes on. (The broken copies are
# built without the indexes: the sqlite3 shell cannot rewrite a schema whose indexes use the
# PINYIN collation.)
"$sampledb" --no-indexes "$fixtures/disease" "$work/broken" > /dev/null || exit 1
# The department list passes the start-up check (its first row reads) and fails when the module
# reads it whole.
sqlite3 "$work/broken/ktrx02.dat" "ALTER TABLE d_disease_category RENAME TO departments;
    CREATE VIEW d_disease_category AS SELECT id, CASE WHEN id = (SELECT max(id) FROM departments)
    THEN abs(-9223372036854775808) ELSE name END AS name FROM departments"
expect "failed query" 0 "failed: 数据库无法执行这次查询，请换一个词再试；如果每次都出现，请重新安装数据库文件，或用 zemorix-import 重新导入原始数据库。（integer overflow）" 'click Label1\nprint Text12\n' "$work/broken"
grep -q "Text12 = 1" "$work/out" || { echo "FAIL the script did not go on"; failures=$((failures + 1)); }

# A query failing in a secondary window is reported; the window stays open.
"$sampledb" --no-indexes "$fixtures/disease" "$work/broken03" > /dev/null || exit 1
# The descriptions pass the start-up check (their first row reads); the pair's row fails.
sqlite3 "$work/broken03/ktrx03.dat" "ALTER TABLE q_compatibility_desc RENAME TO descs;
    INSERT INTO descs VALUES (0, 't', 'ok'), (1, 't', 'x');
    CREATE VIEW q_compatibility_desc AS SELECT error_id, error_title,
        CASE WHEN descs.rowid = (SELECT min(rowid) FROM descs) THEN error_content
        ELSE abs(-9223372036854775808) END AS error_content FROM descs;
    INSERT INTO q_compatibility VALUES (1, '阿司匹林', '华法林', '1')"
expect "failed query in Form2" 0 "（integer overflow）" \
    'click Label5\ntype Form2.Text2 阿司匹林\nclick Form2.Picture3\nprint Forms\n' "$work/broken03"
grep -q "Forms = Form1 Form2" "$work/out" || { echo "FAIL Form2 did not stay open"; failures=$((failures + 1)); }

# --places FILE keeps the favourites and recent pages from one run to the next.
places="$work/places.txt"
printf 'click Label1\nshortcut Form1 Ctrl+D\n' > "$work/script"
"$drive" --db "$work/DB" --places "$places" "$work/script" > "$work/out" 2>&1
printf 'shortcut Form1 Ctrl+Shift+D\nprint Form6.List1.ListCount\nkey Form6.List1 Enter\nprint Text12\nshortcut Form1 Ctrl+H\nprint Form5.List1.ListCount\n' > "$work/script"
"$drive" --db "$work/DB" --places "$places" "$work/script" > "$work/out" 2>&1
if ! diff <(printf 'Form6.List1.ListCount = 1\nText12 = 1\nForm5.List1.ListCount = 1\n') "$work/out"; then
    echo "FAIL --places: the second run did not find the first run's favourite"
    failures=$((failures + 1))
fi
"$drive" --db "$work/DB" --places > "$work/out" 2>&1
[ $? -eq 2 ] && grep -q "usage:" "$work/out" ||
    { echo "FAIL --places without a file"; failures=$((failures + 1)); }

# --help lists every command the driver runs, and is no error.
if help=$("$drive" --help); then
    for command in click dblclick select type key focus hover press resize minimize restore \
        close shortcut clipboard print trace; do
        grep -q "^  $command\b" <<< "$help" || { echo "FAIL --help lacks $command"; failures=$((failures + 1)); }
    done
else
    echo "FAIL --help exited with an error"; failures=$((failures + 1))
fi

[ "$failures" -eq 0 ] && echo "driver contract: all checks passed"
exit "$failures"
