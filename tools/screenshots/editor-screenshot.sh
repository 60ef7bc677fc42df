#!/bin/sh
# Takes a screenshot of the front end with an editor of highlighted QuakeC,
# a breakpoint and an error annotation, in a real X window under Xvfb with
# openbox drawing the caption. The front-end test binary builds the scene
# (EditorTest.ScreenshotOfAnEditor) and waits while the picture is taken.
# Usage: tools/screenshots/editor-screenshot.sh [build-dir] [out.png]
# Needs xvfb, xauth, openbox, imagemagick and x11-utils (packages.txt).
set -eu
build=${1:-build}
out=${2:-docs/screenshots/editor.png}
work=$(mktemp -d)
server= manager= app=
trap 'kill $app $manager $server 2>/dev/null || true; rm -rf "$work"' EXIT
display=:$((90 + $$ % 100))
Xvfb "$display" -screen 0 1024x768x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
server=$!
sleep 1
DISPLAY=$display openbox >"$work/openbox.log" 2>&1 &
manager=$!
sleep 1
mkdir -p "$(dirname "$out")"
flag="$work/shot"
DISPLAY=$display QT_QPA_PLATFORM=xcb XDG_RUNTIME_DIR=$work JEXQCC_EDITOR_SCREENSHOT="$flag" \
  "$build/jexqcc_frontend_tests" --gtest_filter=EditorTest.ScreenshotOfAnEditor \
  >"$work/test.log" 2>&1 &
app=$!
waited=0
while [ ! -e "$flag.ready" ]; do
  sleep 0.2
  waited=$((waited + 1))
  if [ $waited -gt 150 ]; then cat "$work/test.log"; exit 1; fi
done
# The frame with its window-manager decoration: the client window's parent.
id=$(DISPLAY=$display xwininfo -root -tree | awk '/"JEX QuakeC Development Suite"/ {print $1; exit}')
frame=$(DISPLAY=$display xwininfo -children -id "$id" | awk '/Parent window id/ {print $4}')
DISPLAY=$display import -window root -crop \
  "$(DISPLAY=$display xwininfo -id "$frame" |
     awk '/Absolute upper-left X/ {x=$4} /Absolute upper-left Y/ {y=$4}
          /Width:/ {w=$2} /Height:/ {h=$2} END {printf "%dx%d+%d+%d", w, h, x, y}')" \
  +repage "$out"
touch "$flag.done"
wait $app || true
app=
echo "wrote $out"
