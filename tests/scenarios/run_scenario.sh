#!/usr/bin/env bash
# run_scenario.sh DRIVE SAMPLEDB FIXTURES SCENARIO WORKDIR
# A scenario names its fixture on a line "#fixture NAME"; the fixture's databases are built
# into WORKDIR. Lines starting with "| " are the expected output of the commands before them.
set -euo pipefail
drive=$1 sampledb=$2 fixtures=$3 scenario=$4 work=$5
rm -rf "$work" && mkdir -p "$work" && work=$(cd "$work" && pwd)
fixture=$(sed -n 's/^#fixture //p' "$scenario")
"$sampledb" "$fixtures/${fixture:-disease}" "$work/DB" > /dev/null
grep -v '^| ' "$scenario" | grep -v '^|$' > "$work/script"
sed -n -e 's/^| //p' -e 's/^|$//p' "$scenario" > "$work/expected"
status=0
"$drive" --db "$work/DB" "$work/script" > "$work/actual" 2> "$work/errors" || status=$?
if [ "$status" -ne 0 ]; then
    echo "zemorix-drive exited with $status"; cat "$work/errors"; exit 1
fi
# The folder beside DB (the package-insert images are looked for there) reads as $WORK, as a
# path and as the percent-encoded path of a file URL.
WORK="$work" perl -pi -e 'BEGIN { $w = $ENV{WORK}; ($u = $w) =~ s{([^A-Za-z0-9\-._~/])}{sprintf("%%%02X", ord($1))}ge; }
    s/\Q$u\E/\$WORK/g; s/\Q$w\E/\$WORK/g;' "$work/actual"
diff -u "$work/expected" "$work/actual"
