#!/usr/bin/env bash
# Builds Zemorix and runs every test: the unit, scenario and GUI tests, then the core tests
# again in an address/undefined-behaviour sanitizer build, then the libFuzzer targets briefly.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
jobs=$(nproc)

# The code follows the project's .clang-format.
git ls-files '*.cpp' '*.h' | xargs clang-format --dry-run -Werror

# No include crosses a wall between the folders of src/ (modules on one floor, arrows down).
scripts/check-includes.sh

cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo > /dev/null
cmake --build build -j"$jobs"
(cd build && ctest --output-on-failure -j"$jobs")

cmake -S . -B build-sanitize -DCMAKE_BUILD_TYPE=Debug -DZEMORIX_GUI=OFF -DZEMORIX_SANITIZE=ON > /dev/null
cmake --build build-sanitize -j"$jobs"
(cd build-sanitize && ctest --output-on-failure -j"$jobs")

# The libFuzzer targets, a few seconds each (clang build with the sanitizers).
scripts/fuzz.sh decoder 10
scripts/fuzz.sh page 10
