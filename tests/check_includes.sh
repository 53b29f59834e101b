#!/usr/bin/env bash
# check_includes.sh CHECK WORKDIR
# The include check on a small tree: every include over a wall is named with its file and
# line, and nothing else; a tree without one passes. A folder the check was never told of is a
# module like the others, and the desktop is held to its walls too.
set -euo pipefail
check=$1 work=$2
rm -rf "$work" && mkdir -p "$work"
cd "$work"
mkdir -p src/store src/forms src/shell src/disease src/drug src/history src/app src/desktop
plant() {  # plant FILE LINE...
    local file=$1
    shift
    printf '%s\n' "$@" > "src/$file"
}
plant store/a.h '#include <string>' '#include "store/b.h"'
plant forms/a.h '#include "store/a.h"'
plant shell/a.h '#include "forms/a.h"' '#include "store/a.h"'
plant disease/a.h '#include "shell/a.h"' '#include "disease/b.h"' '#include "b.h"'
plant drug/a.cpp '#include "forms/a.h"'
plant history/a.h '#include "shell/a.h"'
plant app/a.cpp '#include "disease/a.h"' '#include "drug/a.h"' '#include "shell/a.h"'
plant desktop/a.cpp '#include "app/a.h"' '#include "history/a.h"' '#include "shell/a.h"' \
    '#include "forms/a.h"' '#include "store/a.h"'
# A new folder, unknown to the check: a module on the modules' floor, which app/ may include.
mkdir -p src/triage
plant triage/a.h '#include "shell/a.h"' '#include "store/a.h"'
plant app/c.cpp '#include "triage/a.h"'

"$check" "$work" > clean.out || { echo "a clean tree fails:"; cat clean.out; exit 1; }

plant shell/b.cpp '#include "shell/a.h"' '' '#include "disease/a.h"'
plant disease/c.cpp '#include "shell/a.h"' ' #  include <drug/a.h>' '#include "../drug/b.h"'
plant app/b.cpp '#include "desktop/a.h"'
plant triage/b.cpp '#include "triage/a.h"' '#include "disease/a.h"' '#include "app/a.h"'
plant drug/c.cpp '#include "triage/a.h"'
plant desktop/b.cpp '#include "app/a.h"' '#include "drug/a.h"'
status=0
"$check" "$work" > walls.out || status=$?
cat > walls.expected <<'END'
src/shell/b.cpp:3: shell/ includes disease/a.h (disease/ is not below shell/)
src/disease/c.cpp:2: disease/ includes drug/a.h (drug/ is not below disease/)
src/disease/c.cpp:3: disease/ includes drug/b.h (drug/ is not below disease/)
src/drug/c.cpp:1: drug/ includes triage/a.h (triage/ is not below drug/)
src/triage/b.cpp:2: triage/ includes disease/a.h (disease/ is not below triage/)
src/triage/b.cpp:3: triage/ includes app/a.h (app/ is not below triage/)
src/app/b.cpp:1: app/ includes desktop/a.h (desktop/ is not below app/)
src/desktop/b.cpp:2: desktop/ includes drug/a.h (drug/ is not below desktop/)
END
[ "$status" -eq 1 ] || { echo "status $status, expected 1"; exit 1; }
diff -u walls.expected walls.out
