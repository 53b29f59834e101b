#!/usr/bin/env bash
# Installs what building, running and testing Zemorix needs on a Debian machine.
set -euo pipefail
packages=(
    build-essential cmake pkg-config clang-format
    libsqlite3-dev libicu-dev sqlite3
    mdbtools-dev mdbtools
    libgtest-dev googletest libbenchmark-dev
    qt6-base-dev qt6-webengine-dev libgl-dev qt6-translations-l10n
    fonts-arphic-uming fonts-noto-cjk fonts-wqy-zenhei
    xvfb xauth poppler-utils openbox libxtst-dev
    desktop-file-utils dpkg-dev file
    clang libclang-rt-14-dev strace
)
missing=()
for package in "${packages[@]}"; do
    dpkg -s "$package" > /dev/null 2>&1 || missing+=("$package")
done
if [ ${#missing[@]} -gt 0 ]; then
    sudo=""
    [ "$(id -u)" -eq 0 ] || sudo="sudo"
    $sudo apt-get update -qq
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
