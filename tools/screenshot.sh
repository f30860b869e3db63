#!/bin/sh
# Takes a picture of the window: starts it under a virtual X display with an example program,
# runs the program and saves the window as a PNG.
#   tools/screenshot.sh [BUILD_DIR] [PROGRAM.logo] [OUTPUT.png]
# The window runs the program and saves the picture itself when KVIRTA_SCREENSHOT names the
# PNG to write (see window/WindowMain.cpp); KVIRTA_SCREENSHOT_GRID=1 shows the grid and
# KVIRTA_SCREENSHOT_ZOOM=PERCENT zooms the picture; KVIRTA_SCREENSHOT_STEPS=N steps through the
# program instead of running it and shows its N-th pause; KVIRTA_SCREENSHOT_EXAM=1 runs it in
# exam notation and waits for the counts, KVIRTA_SCREENSHOT_POINTS=1 colours the counted points;
# KVIRTA_SCREENSHOT_FIT=1 shows the whole picture, KVIRTA_SCREENSHOT_MENU=ViewMenu (a menu's
# object name) shows that menu open;
# KVIRTA_SCREENSHOT_ANIMATE=N shows the N-th pause of an animated run, and
# KVIRTA_SCREENSHOT_PROJECTOR=1 sets the window for the projector. KVIRTA_SCREENSHOT_SCREEN=WxH
# is the virtual display's size (1280x800 unless given).
set -e
cd "$(dirname "$0")/.."
build=${1:-build}
program=${2:-data/examples/snowflake.logo}
output=${3:-$build/screenshot.png}
case $output in /*) ;; *) output=$(pwd)/$output ;; esac
rm -f "$output"
screen=${KVIRTA_SCREENSHOT_SCREEN:-1280x800}
KVIRTA_SCREENSHOT=$output timeout 60 xvfb-run -a -s "-screen 0 ${screen}x24" \
    "$build/bin/kvirta" "$program"
test -s "$output"
echo "$output"
