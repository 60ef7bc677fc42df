#!/bin/sh
# Takes a screenshot of the options window in a real X window under Xvfb,
# with openbox drawing the caption: runs jexqcc on a copy of examples/hello
# and clicks its Options button.
# Usage: tools/screenshots/options-screenshot.sh [build-dir] [out.png]
# Needs xvfb, xauth, openbox, imagemagick, x11-utils and xdotool
# (packages.txt).
set -eu
build=$(cd "${1:-build}" && pwd)
out=${2:-docs/screenshots/options.png}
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
cp -r examples/hello "$work/hello"
(cd "$work/hello" && DISPLAY=$display QT_QPA_PLATFORM=xcb XDG_RUNTIME_DIR=$work \
  exec "$build/jexqcc" >"$work/jexqcc.log" 2>&1) &
app=$!
sleep 3
# The Options button is the fourth of the five across the frame's bottom.
frame=$(DISPLAY=$display xdotool search --onlyvisible --name "JEX QuakeC Development Suite" | head -n 1)
eval "$(DISPLAY=$display xdotool getwindowgeometry --shell "$frame")"
DISPLAY=$display xdotool mousemove --window "$frame" $((WIDTH * 7 / 10)) $((HEIGHT - 16)) click 1
sleep 2
# The options window with its window-manager decoration: the client's parent.
id=$(DISPLAY=$display xwininfo -root -tree | awk '/"Options - JEX QuakeC compiler"/ {print $1; exit}')
decorated=$(DISPLAY=$display xwininfo -children -id "$id" | awk '/Parent window id/ {print $4}')
DISPLAY=$display import -window root -crop \
  "$(DISPLAY=$display xwininfo -id "$decorated" |
     awk '/Absolute upper-left X/ {x=$4} /Absolute upper-left Y/ {y=$4}
          /Width:/ {w=$2} /Height:/ {h=$2} END {printf "%dx%d+%d+%d", w, h, x, y}')" \
  +repage "$out"
echo "wrote $out"
