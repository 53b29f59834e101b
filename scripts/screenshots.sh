#!/usr/bin/env bash
# Makes the desktop program's screenshots in docs/ from the GUI tests: the main window at 100 %,
# 150 % and 200 % (QT_SCALE_FACTOR), the same window with each CJK face that "宋体" may resolve
# to, a find in the page, a zoomed page, the suggestions closed by Esc, and (on an X server of
# its own, Xvfb with openbox) the page's menu and the start at 200 % with its whole frame. Needs
# a build (scripts/test.sh or scripts/run.sh).
set -euo pipefail
cd "$(dirname "$0")/.."
tests=build/bin/zemorix_gui_tests
docs=$PWD/docs
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export QT_QPA_PLATFORM=offscreen:configfile=$PWD/tests/gui/offscreen_screen.json QTWEBENGINE_DISABLE_SANDBOX=1 XDG_RUNTIME_DIR=$work

# One test, its screenshot `shot` saved as docs/`name`.
snap() {
    local filter=$1 shot=$2 name=$3
    rm -f "$work/$shot"
    ZEMORIX_SCREENSHOT_DIR=$work "$tests" --gtest_filter="$filter" > "$work/log" 2>&1 ||
        { cat "$work/log"; exit 1; }
    cp "$work/$shot" "$docs/$name"
    echo "docs/$name"
}

module=KeyboardWindowTest.EveryModuleOpensFromTheKeyboardAloneAndPageDownScrollsThePage
for scale in 1:100 1.5:150 2:200; do
    QT_SCALE_FACTOR=${scale%:*} snap "$module" keyboard-module.png "scale-${scale#*:}.png"
done

# "宋体" bound to one face at a time, as the shipped configuration binds it.
for face in "Noto Serif CJK SC" "Noto Sans CJK SC" "AR PL UMing CN" "WenQuanYi Zen Hei"; do
    cat > "$work/fonts.conf" << CONF
<?xml version="1.0"?>
<!DOCTYPE fontconfig SYSTEM "urn:fontconfig:fonts.dtd">
<fontconfig>
  <include ignore_missing="yes">/etc/fonts/fonts.conf</include>
  <alias binding="strong"><family>宋体</family><prefer><family>$face</family></prefer></alias>
  <alias binding="strong"><family>SimSun</family><prefer><family>$face</family></prefer></alias>
</fontconfig>
CONF
    name=$(echo "$face" | tr 'A-Z ' 'a-z-')
    FONTCONFIG_FILE=$work/fonts.conf snap "$module" keyboard-module.png "font-$name.png"
done

snap KeyboardWindowTest.FindBarFindsInThePageAndHandsTheFocusBack find-in-page.png \
    find-in-page.png
snap DesktopMemoryTest.ZoomKeysAndTheWheelZoomThePageAndTheZoomIsKept zoomed-page.png \
    zoomed-page.png

# What the screen holds to the model: the drug module's suggestions over the page, the
# information module entered from the disease module, the search view with the related-terms
# panel and "查看全部" beside it.
tour=ScreenTourTest.EveryShownControlIsSeenThroughTheModules
snap "$tour" drug-suggestions.png drug-suggestions.png
snap "$tour" info-after-disease.png info-after-disease.png
snap ScreenTourTest.EveryShownControlIsSeenThroughTheSearchView search-panel.png search-panel.png

# The drug module after Esc closed the suggestions over it.
snap FirstMinutesTest.TheSuggestionListIsADropDownThatEscCloses dropdown-closed.png \
    dropdown-closed.png

# A clinic's own data: the sample's mark in the banner, the import window while it reads, the
# about box on imported data.
imports=DataImportWindow.ImportsSwitchesWithoutARestartAndBringsThePreviousSetBack
snap "$imports" sample-mark.png sample-mark.png
snap "$imports" about-window.png about-window.png
snap DataImportWindow.ShowsTablesRowsAndTimeLeftWhileItReads import-window.png import-window.png

# The full-text search: the grouped results, and the record opened with its highlights.
fulltext=FullTextWindowTest.TheThirdResultOpensWithTheTermHighlightedInView
snap "$fulltext" fulltext-results.png fulltext-results.png
snap "$fulltext" fulltext-opened.png fulltext-opened.png

# On an X server of its own with a window manager, as the user's display shows them: the page's
# menu, and the start at 200 % on a 1920 × 1080 screen, its whole frame on the screen.
xsnap() {
    local size=$1 scale=$2 filter=$3 shot=$4 name=$5
    rm -f "$work/display"
    Xvfb -displayfd 3 -screen 0 "${size}x24" -nolisten tcp 3> "$work/display" 2> /dev/null &
    local xvfb=$!
    for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
    DISPLAY=":$(head -1 "$work/display")" openbox > /dev/null 2>&1 &
    local wm=$!
    sleep 1
    tests=build/bin/zemorix_real_window_tests DISPLAY=":$(head -1 "$work/display")" \
        QT_QPA_PLATFORM=xcb QT_SCALE_FACTOR=$scale snap "$filter" "$shot" "$name"
    kill "$wm" "$xvfb" 2> /dev/null
    wait "$wm" "$xvfb" 2> /dev/null || true
}
xsnap 1280x800 1 RealWindowTest.WhatTheUserCopiesStaysCopiedAndThePageMenuCopiesToo \
    page-menu.png page-menu.png
xsnap 1920x1080 2 RealWindowTest.TheWholeFrameLiesOnTheScreenAtEveryStartAtTwiceTheScale \
    start-200.png start-200.png
