#!/usr/bin/env bash
# Builds Zemorix with its sample databases and starts the desktop program.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo > /dev/null
cmake --build build -j"$(nproc)" --target zemorix sample_databases
# The web engine refuses its sandbox to root; a root shell (a container, CI) runs without it.
if [ "$(id -u)" -eq 0 ]; then
    export QTWEBENGINE_DISABLE_SANDBOX=1
fi
exec build/bin/zemorix
