#!/usr/bin/env bash
# bad_databases.sh DRIVE DBDIR WORKDIR
# Every way a database folder can be wrong, each run through zemorix-drive on a copy of the
# databases in DBDIR: what the user sees, the exit status, and that nothing was written into or
# beside the database files (their folder byte for byte the same afterwards, and, where strace
# runs, no file in it opened for writing, created, removed or renamed). The table of results is
# printed; any case that differs from what it expects fails the test.
set -uo pipefail
drive=$1 sample=$2 work=$3
chmod -R u+w "$work" 2> /dev/null  # a read-only case of an earlier run
rm -rf "$work" && mkdir -p "$work"
failures=0
script='click Label1
print Combo1
print List6
select List6 1
print Label10
print WebBrowser1
click Label5
type Form2.Text2 阿司匹林
click Form2.Picture3
print Form2.WebBrowser1
close Form2
'
printf '%s' "$script" > "$work/script"
# Where the lists themselves cannot be read, the script only looks.
# Its search for "%" reads every disease (a key with letters reads only the rows that hold
# them): the indexes spare the module's own queries the damaged page.
printf 'click Label1\nprint List6.ListCount\nclick Label5\nclose Form2\ntype Text1 %%\nclick Label11\n' \
    > "$work/look"

tracing=no
if command -v strace > /dev/null && strace -f -qq -o /dev/null true 2> /dev/null; then
    tracing=yes
fi

# Folder contents with their checksums, to compare before and after.
snapshot() {
    (cd "$1" && find . -printf '%p %y %s\n' | sort && find . -type f -exec sha256sum {} + | sort)
}

# The files of the traced run that were opened for writing, created, removed or renamed in the
# database folder.
writes_in() {
    local folder=$1 trace=$2
    grep -F -- "$folder" "$trace" |
        grep -E 'O_WRONLY|O_RDWR|O_CREAT|O_TRUNC|unlink|rename|mkdir|truncate|creat\(' || true
}

# A recovered copy: what SQLite itself shows after rolling back or copying the log back.
recovered() {
    rm -rf "$2" && cp -r "$1" "$2"
    for file in "$2"/ktrx0?.dat; do
        [ -f "$file" ] && sqlite3 "$file" "select count(*) from sqlite_schema" > /dev/null
    done
}

# Leaves a writer's transaction as a crash leaves it: the statements run, then the writer is
# killed before it ends, and its journal or log stays beside the file.
crash_during() {
    local file=$1 statements=$2 fifo out pid
    fifo=$(mktemp -u "$work/fifo.XXXX") out=$(mktemp "$work/out.XXXX")
    mkfifo "$fifo"
    sqlite3 "$file" < "$fifo" > "$out" 2>&1 &
    pid=$!
    exec 3> "$fifo"
    printf '%s\nselect '"'"'reached'"'"';\n' "$statements" >&3
    for _ in $(seq 100); do
        grep -q reached "$out" && break
        sleep 0.1
    done
    kill -9 "$pid"
    wait "$pid" 2> /dev/null
    exec 3>&-
    rm -f "$fifo" "$out"
}

fresh() {  # fresh CASEDIR: a copy of the databases in CASEDIR/DB
    rm -rf "$1" && mkdir -p "$1" && cp -r "$sample" "$1/DB"
}

# A page in the middle of the disease table overwritten with text: the file starts,
# the first query that reaches the page fails.
damage_page() {
    local file=$1 page size
    size=$(sqlite3 "$file" 'pragma page_size')
    page=$(sqlite3 "$file" "select pageno from dbstat where name = 'd_disease' and pagetype = 'leaf'
        order by pageno limit 1 offset (select count(*) / 2 from dbstat where name = 'd_disease'
        and pagetype = 'leaf')")
    yes damaged | head -c "$size" > "$file.page"
    dd if="$file.page" of="$file" bs="$size" seek=$((page - 1)) count=1 conv=notrunc 2> /dev/null &&
        rm "$file.page"
}

# The reference: the untouched databases.
fresh "$work/reference"
"$drive" --db "$work/reference/DB" "$work/script" > "$work/reference.out" 2>&1 ||
    { echo "the untouched databases do not run"; cat "$work/reference.out"; exit 1; }

rows=()
# run_case NAME STATUS EXPECTED RUNNER PREPARE...
#   EXPECTED: "same" (the output equals the untouched databases'), "recovered" (equals the
#   output on a copy SQLite recovered), or a text the output must hold.
#   RUNNER: "plain", "look" (plain, with a script that only looks), or "read-only" (the folder
#   mounted read-only, or not writable by the user).
run_case() {
    local name=$1 status=$2 expected=$3 runner=$4 script=$work/script
    shift 4
    if [ "$runner" = look ]; then
        runner=plain script=$work/look
    fi
    local dir="$work/case$((${#rows[@]} + 1))"
    fresh "$dir"
    local db="$dir/DB"
    "$@" "$db" || { echo "FAIL $name: could not prepare"; failures=$((failures + 1)); return; }
    [ -e "$db.path" ] && db=$(cat "$db.path")
    [ "$expected" = recovered ] && recovered "$db" "$dir/recovered"
    local before after actual written="" out="$dir/out" trace="$dir/trace"
    before=$(snapshot "$db")
    local command=("$drive" --db "$db" "$script")
    # LeakSanitizer cannot run under strace; the other tests look for leaks.
    [ "$tracing" = yes ] && command=(env ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"
        strace -f -qq -o "$trace" -e trace=%file "${command[@]}")
    case $runner in
        plain) "${command[@]}" > "$out" 2>&1 ;;
        read-only)
            if unshare -m true 2> /dev/null; then
                unshare -m bash -c 'mount --bind "$1" "$1" && mount -o remount,ro,bind "$1" "$1" &&
                    shift && exec "$@"' _ "$db" "${command[@]}" > "$out" 2>&1
            else
                chmod -R a-w "$db"
                if [ "$(id -u)" -eq 0 ]; then
                    setpriv --reuid=65534 --regid=65534 --clear-groups "${command[@]}" > "$out" 2>&1
                else
                    "${command[@]}" > "$out" 2>&1
                fi
            fi ;;
        no-access)
            # The folder closed to the user: as root, the run is another user's (untraced: the
            # trace could not be written by that user either).
            chmod 000 "$db"
            if [ "$(id -u)" -eq 0 ]; then
                setpriv --reuid=65534 --regid=65534 --clear-groups "$drive" --db "$db" "$script" \
                    > "$out" 2>&1
            else
                "$drive" --db "$db" "$script" > "$out" 2>&1
            fi
            local status_=$?
            chmod 755 "$db"
            (exit $status_) ;;
    esac
    actual=$?
    after=$(snapshot "$db")
    [ "$tracing" = yes ] && written=$(writes_in "$db" "$trace")
    local ok=yes seen
    [ "$actual" -eq "$status" ] || ok=no
    case $expected in
        same) cmp -s "$out" "$work/reference.out" || ok=no ;;
        recovered)
            "$drive" --db "$dir/recovered" "$work/script" > "$dir/recovered.out" 2>&1
            cmp -s "$out" "$dir/recovered.out" || ok=no ;;
        *) grep -qF -- "$expected" "$out" || ok=no ;;
    esac
    local nothing="yes"
    [ "$before" = "$after" ] || nothing="NO: the folder changed"
    [ -z "$written" ] || nothing="NO: $(echo "$written" | head -3)"
    [ "$nothing" = yes ] || ok=no
    # What the user sees: the start-up message, or the first failure, or the rows as expected.
    seen=$(grep -m1 -E '^(无法|failed:)' "$out" | sed "s|$dir/||g; s|$work/||g")
    [ -n "$seen" ] || seen="starts; every list and page as $( [ "$expected" = recovered ] &&
        echo "SQLite shows after recovering" || echo "with intact databases")"
    rows+=("| $name | $seen | $actual | $nothing |")
    if [ "$ok" != yes ]; then
        echo "FAIL $name: status $actual (expected $status), expected \"$expected\", nothing written: $nothing"
        diff <( [ "$expected" = recovered ] && cat "$dir/recovered.out" || cat "$work/reference.out") "$out" | head -20
        failures=$((failures + 1))
    fi
}

missing() { rm "$1/ktrx02.dat"; }
empty() { : > "$1/ktrx03.dat"; }
truncated() { truncate -s $(($(stat -c %s "$1/ktrx03.dat") * 2 / 3)) "$1/ktrx03.dat"; }
random_bytes() { head -c 65536 /dev/urandom > "$1/ktrx04.dat"; }
jet_file() { printf '\x00\x01\x00\x00Standard Jet DB\x00\x01\x00\x00\x00' > "$1/ktrx02.dat"; }
no_data_tables() {
    sqlite3 "$1/ktrx02.dat" "drop table d_disease; drop table d_disease_zh; drop table clinic;
        drop table d_disease_category; drop table d_disease_category_relation;
        drop table d_disease_medicine_relation; drop table if exists disease_list; vacuum"
}
missing_column() {
    sqlite3 "$1/ktrx03.dat" "alter table q_manual rename column interaction to notes"
}
damaged_page() { damage_page "$1/ktrx02.dat"; }
wal_mode() {
    for file in "$1"/ktrx0?.dat; do
        sqlite3 "$file" 'pragma journal_mode=wal' > /dev/null
    done
}
wal_log() {
    wal_mode "$1"
    crash_during "$1/ktrx02.dat" "pragma wal_autocheckpoint=0;
        update d_disease_category set name = name || '（新）';
        begin; update d_disease set name = 'unfinished';"
    crash_during "$1/ktrx03.dat" "pragma wal_autocheckpoint=0;
        update q_manual set interaction = '新的相互作用说明' where interaction <> '';"
    [ -s "$1/ktrx02.dat-wal" ] && [ -s "$1/ktrx03.dat-wal" ]
}
hot_journal() {
    crash_during "$1/ktrx02.dat" "pragma cache_size=2; begin;
        update d_disease set name = 'torn', overview = 'torn';
        update d_disease_category set name = 'torn';"
    [ -s "$1/ktrx02.dat-journal" ]
}
read_only_with_log_and_journal() {
    hot_journal "$1" && wal_mode "$1" && crash_during "$1/ktrx03.dat" "pragma wal_autocheckpoint=0;
        update q_manual set interaction = '新的相互作用说明' where interaction <> '';"
}
odd_folder() {
    local odd
    odd="$(dirname "$1")/临床;资料 %3B?#\\库"
    mv "$1" "$odd" && printf '%s' "$odd" > "$1.path"
}
folder_instead() { rm "$1/ktrx04.dat" && mkdir "$1/ktrx04.dat"; }
meta_other_columns() {
    sqlite3 "$1/ktrx04.dat" "drop table meta; create table meta (name text, note text)"
}
unreadable_link() { rm "$1/ktrx04.dat" && ln -s /proc/self/mem "$1/ktrx04.dat"; }
# A program folder whose path is 1,000 bytes long (the engine's default limit is 512).
long_folder() {
    local long part
    part=$(printf '临床资料%.0s' $(seq 16))  # 192 bytes
    long="$(dirname "$1")"
    while [ ${#long} -lt 900 ] || [ "$(printf '%s' "$long" | wc -c)" -lt 1000 ]; do
        long="$long/$part"
    done
    long=$(printf '%s' "$long" | head -c 1000)
    long=${long%/}
    mkdir -p "$long" && mv "$1" "$long/DB" && printf '%s' "$long/DB" > "$1.path"
}

swapped() { mv "$1/ktrx02.dat" "$1/x" && mv "$1/ktrx03.dat" "$1/ktrx02.dat" && mv "$1/x" "$1/ktrx03.dat"; }
bad_page_size() { printf '\x03\x00' | dd of="$1/ktrx04.dat" bs=1 seek=16 count=2 conv=notrunc 2> /dev/null; }
link_loop() { rm "$1/ktrx04.dat" && ln -s ktrx04.dat "$1/ktrx04.dat"; }
untouched() { :; }

run_case "missing file" 1 "ktrx02.dat：文件不存在。" plain missing
run_case "empty file" 1 "ktrx03.dat：文件是空的（0 字节）。" plain empty
run_case "truncated file" 1 "ktrx03.dat：文件不完整或已损坏。" plain truncated
run_case "random bytes" 1 "ktrx04.dat：不是有效的数据库文件。" plain random_bytes
run_case "Jet file" 1 "ktrx02.dat：这是未经转换的 Access (Jet) 数据库" plain jet_file
run_case "no data tables" 1 "ktrx02.dat：缺少数据表 d_disease" plain no_data_tables
run_case "missing column" 1 "ktrx03.dat：数据表 q_manual 缺少列 interaction" plain missing_column
run_case "damaged page" 0 "failed: 数据库文件 " look damaged_page
run_case "WAL mode" 0 same plain wal_mode
run_case "WAL with unsaved commits" 0 recovered plain wal_log
run_case "hot journal" 0 same plain hot_journal
run_case "read-only folder (journal and log beside)" 0 recovered read-only \
    read_only_with_log_and_journal
run_case "folder with ; % ? # \\ and Chinese characters" 0 same plain odd_folder
run_case "folder instead of file" 1 "ktrx04.dat：这是一个文件夹，不是数据库文件。" plain folder_instead
run_case "meta with other columns" 1 "ktrx04.dat：meta 表的结构不对（应有 name 和 value 两列），不是本程序的数据库。请重新安装数据库文件，或用 zemorix-import 重新导入原始数据库。（no such column: value）" plain meta_other_columns
run_case "link to /proc/self/mem" 1 "ktrx04.dat：无法读取文件（Input/output error）" plain unreadable_link
run_case "program folder of 1,000 bytes" 0 same plain long_folder
run_case "swapped files" 1 "ktrx02.dat：这个文件里是药品数据库，应当名为 ktrx03.dat" plain swapped
run_case "damaged page size" 1 "ktrx04.dat：文件头已损坏（其中记录的页大小 768 不是有效值）" plain \
    bad_page_size
run_case "symbolic link loop" 1 "ktrx04.dat：路径中的符号链接互相指向，形成了循环" plain link_loop
run_case "folder without permission" 1 "权限" no-access untouched

# A database file changed while the program runs: the driver reads the diseases, the file changes
# under it, then it reads them again. Cut short or rewritten in place, the file is never read
# again (no signal, no mix of old and new rows: the user is told to restart); replaced by rename
# or deleted, the open file keeps its old rows, which show as before.
first='click Label1
print List6.ListCount
print Text12
'
second='select List6 1
print Label10
print WebBrowser1
click Label1
print List6
click Label5
type Form2.Text2 阿司匹林
click Form2.Picture3
print Form2.WebBrowser1
close Form2
'
printf '%s%s' "$first" "$second" > "$work/changing"
"$drive" --db "$work/reference/DB" "$work/changing" > "$work/changing.out" 2>&1
changed_message="在程序运行时被改动或替换，已不能继续读取。请关闭程序后重新启动。"

# while_running NAME EXPECTED CHANGE: EXPECTED is "same" (the output of the untouched databases)
# or a text the output must hold.
while_running() {
    local name=$1 expected=$2 change=$3
    local dir="$work/case$((${#rows[@]} + 1))"
    fresh "$dir"
    local db="$dir/DB" out="$dir/out" fifo="$dir/input" pid actual ok=yes seen
    mkfifo "$fifo"
    "$drive" --db "$db" < "$fifo" > "$out" 2>&1 &
    pid=$!
    exec 4> "$fifo"
    printf '%s' "$first" >&4
    for _ in $(seq 200); do
        grep -q '^Text12 = ' "$out" && break
        sleep 0.05
    done
    "$change" "$db/ktrx02.dat"
    printf '%s' "$second" >&4
    exec 4>&-
    wait "$pid"
    actual=$?
    [ "$actual" -eq 0 ] || ok=no  # above 128: a signal
    case $expected in
        same) cmp -s "$out" "$work/changing.out" || ok=no ;;
        *) grep -qF -- "$expected" "$out" || ok=no ;;
    esac
    seen=$(grep -m1 -E '^(无法|failed:)' "$out" | sed "s|$dir/||g; s|$work/||g")
    [ -n "$seen" ] || seen="goes on; every list and page as before the change"
    rows+=("| $name (while running) | $seen | $actual | (changed by the test) |")
    if [ "$ok" != yes ]; then
        echo "FAIL $name while running: status $actual, expected \"$expected\""
        diff "$work/changing.out" "$out" | head -20
        failures=$((failures + 1))
    fi
}
cut_short() { truncate -s 4096 "$1"; }
overwritten() { cp "$1" "$1.new" && cp "$1.new" "$1" && rm "$1.new"; }
renamed_over() { cp "$1" "$1.new" && mv "$1.new" "$1"; }
deleted() { rm "$1"; }
while_running "cut short" "$changed_message" cut_short
while_running "overwritten in place, same length" "$changed_message" overwritten
while_running "replaced by rename" same renamed_over
while_running "deleted" same deleted

echo "| Case | What the user sees | Exit status | Nothing written |"
echo "|---|---|---|---|"
printf '%s\n' "${rows[@]}"
[ "$tracing" = yes ] || echo "(strace unavailable: compared the folders' contents only)"
[ "$failures" -eq 0 ] && echo "bad databases: all cases as expected"
exit "$failures"
