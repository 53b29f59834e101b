#!/usr/bin/env bash
# root_refusal.sh ZEMORIX
# Started as root with the web engine's sandbox on, the program says in Chinese why it cannot
# run and how to run it, and exits with status 1 (it used to exit 1 without a word).
set -uo pipefail
program=$1
if [ "$(id -u)" -ne 0 ]; then
    echo "not root: nothing to check"
    exit 0
fi
out=$(env -u QTWEBENGINE_DISABLE_SANDBOX -u QTWEBENGINE_CHROMIUM_FLAGS QT_QPA_PLATFORM=offscreen \
    timeout 60 "$program" 2>&1)
status=$?
echo "$out"
[ "$status" -eq 1 ] || { echo "FAIL: status $status (expected 1)"; exit 1; }
grep -qF "不能以 root（系统管理员）身份运行" <<< "$out" &&
    grep -qF "请以普通用户身份启动本程序" <<< "$out" ||
    { echo "FAIL: no message that says how to run the program"; exit 1; }
echo "root: the message and status 1"
