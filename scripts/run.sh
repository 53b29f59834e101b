#!/usr/bin/env bash
# Builds Zemorix with its sample databases and starts the desktop program.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo > /dev/null
cmake --build build -j"$(nproc)" --target zemorix sample_databases
exec build/bin/zemorix
