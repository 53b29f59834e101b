#!/usr/bin/env bash
# failed_page.sh DRIVE DBDIR WORKDIR
# A page that cannot be read never leaves the page before it under the new name. One leaf page
# of d_disease is overwritten with text at a time, until a disease chosen after another one
# fails to read; the page area must then hold a notice, not the first disease's page, under
# the new name.
set -uo pipefail
drive=$1 sample=$2 work=$3
rm -rf "$work" && mkdir -p "$work"
failures=0

# The report: one disease shown, then another department and another disease chosen.
cat > "$work/script" << 'EOF'
click Label1
select List6 0
print WebBrowser1
select Combo1 2
select List6 1
print Label10
print WebBrowser1
EOF

file=ktrx02.dat
size=$(sqlite3 "$sample/$file" 'pragma page_size')
pages=$(sqlite3 "$sample/$file" "select pageno from dbstat where name = 'd_disease' and
    pagetype = 'leaf' order by pageno")
found=no
for page in $pages; do
    rm -rf "$work/DB" && cp -r "$sample" "$work/DB"
    yes damaged | head -c "$size" |
        dd of="$work/DB/$file" bs="$size" seek=$((page - 1)) count=1 conv=notrunc 2> /dev/null
    ("$drive" --db "$work/DB" "$work/script" > "$work/out" 2>&1) 2> /dev/null
    first=$(grep -m1 '^WebBrowser1 = ' "$work/out")
    # Only a run where the first disease showed and the second failed reproduces the report.
    [ "$(grep -c '^WebBrowser1 = ' "$work/out")" -eq 2 ] || continue
    [ "${first#WebBrowser1 = <P class=MsoNormal}" != "$first" ] || continue
    sed -n '/^WebBrowser1 = /,$p' "$work/out" | grep -q '^failed: ' || continue
    found=yes
    last=$(grep '^WebBrowser1 = ' "$work/out" | tail -1)
    if [ "$last" = "$first" ]; then
        echo "FAIL leaf page $page: the first disease's page stays under $(grep '^Label10' "$work/out")"
        failures=$((failures + 1))
    elif ! grep -qF '所选的内容没有打开' <<< "$last"; then
        echo "FAIL leaf page $page: no notice in the page area: ${last:0:200}"
        failures=$((failures + 1))
    fi
    break
done
[ "$found" = yes ] || { echo "FAIL no damaged leaf page reproduces the case"; failures=$((failures + 1)); }

[ "$failures" -eq 0 ] && echo "failed pages: every case holds"
exit $((failures > 0))
