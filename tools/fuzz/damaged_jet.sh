#!/usr/bin/env bash
# damaged_jet.sh IMPORT FIXTURES WORKDIR [COUNT]
# Runs the importer on COUNT (default 240) damaged variants of the Jet files in FIXTURES, made
# the same way every time: cut short, bytes flipped, pages zeroed, pages filled. Each run must
# end within 20 s and 1.3 GB of memory, with status 0 and a complete database, or status 1 with
# a message in Chinese and English and no file at all. Prints the count of each outcome; any
# other outcome is a finding (its file is kept in WORKDIR/findings) and fails the run.
set -uo pipefail
import=$1 fixtures=$2 work=$3 count=${4:-240}
rm -rf "$work" && mkdir -p "$work/findings"  # WORKDIR/outcomes lists every run
RANDOM=22
timing=no
/usr/bin/time -f %M true 2> /dev/null && timing=yes
sources=("$fixtures"/*.mdb "$fixtures"/*.accdb)
kinds=(cut flip zero fill)

# damage KIND SOURCE OUT: a damaged copy of SOURCE.
damage() {
    local kind=$1 source=$2 out=$3 size page pages at i r byte pattern times
    size=$(stat -c %s "$source")
    cp "$source" "$out"
    page=4096
    [ "$(od -An -tu1 -j20 -N1 "$source" | tr -d ' ')" = 0 ] && page=2048
    pages=$((size / page))
    # RANDOM only ever in this shell: a subshell would draw from a seed of its own.
    random() { r=$(((RANDOM << 15 | RANDOM) % $1)); }
    case $kind in
        cut)  # half of them at a page's end, which the check of the file's shape lets pass
            random $((size - page))
            at=$((page + r))
            [ $((RANDOM % 2)) -eq 0 ] && at=$((at / page * page))
            truncate -s "$at" "$out" ;;
        flip)
            times=$((1 + RANDOM % 16))
            for ((i = 0; i < times; ++i)); do
                random $((size - page))
                at=$((page + r)) byte=$((RANDOM % 256))
                printf "\\x$(printf %02x "$byte")" |
                    dd of="$out" bs=1 seek="$at" conv=notrunc 2> /dev/null
            done ;;
        zero)
            times=$((1 + RANDOM % 3))
            for ((i = 0; i < times; ++i)); do
                dd if=/dev/zero of="$out" bs="$page" seek=$((1 + RANDOM % (pages - 1))) count=1 \
                    conv=notrunc 2> /dev/null
            done ;;
        fill)
            times=$((1 + RANDOM % 3))
            for ((i = 0; i < times; ++i)); do
                # one byte over the page, or a repeated pattern of four
                byte=$((RANDOM % 256)) pattern=$RANDOM
                if [ $((RANDOM % 2)) -eq 0 ]; then
                    head -c "$page" /dev/zero | tr '\0' "\\$(printf %03o "$byte")"
                else
                    yes "$(printf '%04x' "$pattern")" | tr -d '\n' | head -c "$page"
                fi > "$out.page"
                dd if="$out.page" of="$out" bs="$page" seek=$((1 + RANDOM % (pages - 1))) \
                    count=1 conv=notrunc 2> /dev/null
                rm -f "$out.page"
            done ;;
    esac
}

declare -A outcomes
findings=0 slowest=0 largest=0
for n in $(seq "$count"); do
    kind=${kinds[$((n % ${#kinds[@]}))]}
    source=${sources[$((n % ${#sources[@]}))]}
    file="$work/variant-$n.${source##*.}"
    target="$work/variant-$n.sqlite"
    damage "$kind" "$source" "$file"
    start=$(date +%s%N)
    memory=0
    if [ "$timing" = yes ]; then
        timeout -s KILL 60 /usr/bin/time -f %M -o "$work/rss" "$import" --any "$file" "$target" \
            > /dev/null 2> "$work/err"
        status=$?
        memory=$(($(tail -1 "$work/rss" 2> /dev/null || echo 0) / 1024))
    else
        timeout -s KILL 60 "$import" --any "$file" "$target" > /dev/null 2> "$work/err"
        status=$?
    fi
    ms=$((($(date +%s%N) - start) / 1000000))
    [ "$ms" -gt "$slowest" ] && slowest=$ms
    [ "$memory" -gt "$largest" ] && largest=$memory
    outcome=
    if [ "$ms" -ge 20000 ] || [ "$memory" -ge 1300 ]; then
        outcome="FINDING: $((ms / 1000)) s, $memory MB"
    elif [ "$status" -eq 0 ]; then
        if [ -f "$target" ] && ! ls "$target".* > /dev/null 2>&1 &&
            [ "$(sqlite3 "$target" 'pragma quick_check' 2>&1)" = ok ]; then
            outcome="imported (status 0, a complete database)"
        else
            outcome="FINDING: status 0 without a complete database"
        fi
    elif [ "$status" -eq 1 ]; then
        if ls "$target"* > /dev/null 2>&1; then
            outcome="FINDING: a file left after a failure"
        elif LC_ALL=C grep -q $'^zemorix-import: .*[\x80-\xff]' "$work/err" &&
            grep '^zemorix-import: ' "$work/err" | LC_ALL=C grep -v $'[\xe4-\xe9]' |
            grep -qE '[A-Za-z]{4,}'; then
            if grep -qF 'Import failed: reading the source' "$work/err"; then
                outcome="stopped by the budget (status 1, message in Chinese and English)"
            else
                outcome="refused with a clear error (status 1, message in Chinese and English)"
            fi
        else
            outcome="FINDING: a message not in both languages"
        fi
    else
        outcome="FINDING: status $status"
    fi
    outcomes[$outcome]=$((${outcomes[$outcome]:-0} + 1))
    echo "$n $kind of $(basename "$source"): status $status, $ms ms, $memory MB: $outcome" \
        >> "$work/outcomes"
    if [[ $outcome == FINDING* ]]; then
        findings=$((findings + 1))
        cp "$file" "$work/findings/"
        echo "$outcome: $(basename "$file") ($kind of $(basename "$source"))"
        head -3 "$work/err"
    fi
    rm -f "$file" "$target"
done
echo "damaged Jet files: $count variants of ${#sources[@]} files (cut, flipped, zeroed, filled)"
for outcome in "${!outcomes[@]}"; do
    echo "  ${outcomes[$outcome]}  $outcome"
done
echo "  slowest run $((slowest / 1000)).$(printf %03d $((slowest % 1000))) s, largest $largest MB"
exit "$findings"
