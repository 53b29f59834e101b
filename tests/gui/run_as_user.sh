#!/usr/bin/env bash
# Runs the GUI tests as the program's users run it: as an ordinary user with the web engine's
# sandbox on. Started as root (CI, a container), it runs them as the system user zemorix-tests,
# made on first use, on a copy of the program folder that this user can read, with a home of
# its own for this run only.
#     run_as_user.sh TEST_PROGRAM [ARGUMENTS...]
set -euo pipefail
tests=$1
shift
unset QTWEBENGINE_DISABLE_SANDBOX
if [ "$(id -u)" -ne 0 ]; then
    exec "$tests" "$@"
fi

user=zemorix-tests
id "$user" > /dev/null 2>&1 ||
    useradd --system --no-create-home --home-dir /nonexistent --shell /usr/sbin/nologin "$user"
folder=$(mktemp -d)
trap 'rm -rf "$folder"' EXIT
program=$(dirname "$tests")
cp -r "$program/DB" "$program/KVXQ" "$program/zemorix-fonts.conf" "$tests" "$folder/"
# The importer that the import window runs, and the writer of original files for its tests.
for tool in zemorix-import zemorix-jetwrite; do
    [ ! -x "$program/$tool" ] || cp "$program/$tool" "$folder/"
done
mkdir -m 700 "$folder/home" "$folder/runtime"
chmod 755 "$folder"

# A screen configuration named in the platform string is copied beside the tests, where the
# user can read it.
if [[ "${QT_QPA_PLATFORM:-}" =~ configfile=([^:]+) ]]; then
    cp "${BASH_REMATCH[1]}" "$folder/screen.json"
    QT_QPA_PLATFORM=${QT_QPA_PLATFORM/${BASH_REMATCH[1]}/$folder/screen.json}
fi

# Only what the tests read from their surroundings passes to the user.
passed=(PATH=/usr/local/bin:/usr/bin:/bin HOME="$folder/home" XDG_RUNTIME_DIR="$folder/runtime"
        LANG="${LANG:-C.UTF-8}")
for name in QT_QPA_PLATFORM QT_SCALE_FACTOR DISPLAY XAUTHORITY ZEMORIX_SCREENSHOT_DIR \
    ZEMORIX_SEARCH_SCREENSHOT ZEMORIX_WEBENGINE_LOG GTEST_COLOR GTEST_TOTAL_SHARDS \
    GTEST_SHARD_INDEX; do
    [ -z "${!name:-}" ] || passed+=("$name=${!name}")
done
chown -R "$user:" "$folder"
runuser -u "$user" -- env -i "${passed[@]}" "$folder/$(basename "$tests")" "$@"
