#!/usr/bin/env bash
# Builds the Debian package of the desktop program with CPack:
# build/package/zemorix_VERSION_ARCH.deb. Install it with
#     sudo apt-get install ./build/package/zemorix_*.deb
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo > /dev/null
cmake --build build -j"$(nproc)" --target zemorix zemorix-import sample_databases zemorix_icons zemorix_changelog zemorix_manual_pages
rm -f build/package/zemorix_*.deb
(cd build && cpack -G DEB > /dev/null)
ls build/package/zemorix_*.deb
