#!/bin/sh
# Takes a screenshot of iconlevel's main dialog in a real X window under
# Xvfb, with openbox drawing the caption.
# Usage: tools/screenshots/iconlevel-screenshot.sh [build-dir] [out.png]
# Needs xvfb, xauth, openbox and imagemagick (packages.txt).
set -eu
build=${1:-build}
out=${2:-docs/screenshots/iconlevel.png}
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
DISPLAY=$display XDG_RUNTIME_DIR=$work ICONLEVEL_STORE="$work/registry" "$build/iconlevel" &
app=$!
sleep 2
# The frame with its window-manager decoration: the client window's parent.
id=$(DISPLAY=$display xwininfo -root -tree | awk '/"Icon Color Level"/ {print $1; exit}')
frame=$(DISPLAY=$display xwininfo -children -id "$id" | awk '/Parent window id/ {print $4}')
DISPLAY=$display import -window root -crop \
  "$(DISPLAY=$display xwininfo -id "$frame" |
     awk '/Absolute upper-left X/ {x=$4} /Absolute upper-left Y/ {y=$4}
          /Width:/ {w=$2} /Height:/ {h=$2} END {printf "%dx%d+%d+%d", w, h, x, y}')" \
  +repage "$out"
echo "wrote $out"
