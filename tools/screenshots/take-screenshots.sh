#!/usr/bin/env bash
# Takes the README's screenshots of the front end: runs jexqcc in a real
# window under Xvfb on a copy of examples/hello, presses F7 to compile it,
# saves the frame, then opens the options window and saves it; then puts a
# mistake into world.qc, opens worldspawn through the definition box, sets
# a breakpoint with F9, compiles again with F7 and saves the frame with the
# editor's highlighted QuakeC, breakpoint and error annotation; and then
# saves the frame stopped at a breakpoint of qcvm -qcdebug, as PNG files
# beside this script.
#
# Usage: tools/screenshots/take-screenshots.sh [BUILD_DIR]   (default: build)
# Needs xvfb, xauth, openbox, x11-utils, xdotool and imagemagick (all in
# packages.txt); openbox draws the window's caption.
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
build=$(cd "${1:-$root/build}" && pwd)
jexqcc="$build/jexqcc"
[ -x "$jexqcc" ] || { echo "take-screenshots: no $jexqcc (run make first)" >&2; exit 1; }

work=$(mktemp -d /tmp/jexqcc-screenshots-XXXXXX)
pid=""
manager=""
cleanup() {
  [ -n "$pid" ] && kill "$pid" 2>/dev/null || true
  [ -n "$manager" ] && kill "$manager" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
cp -r "$root/examples/hello" "$work/hello"

# Waits until a window whose name matches $1 is mapped; prints its id.
wait_for_window() {
  for _ in $(seq 1 100); do
    if id=$(xdotool search --onlyvisible --name "$1" 2>/dev/null | head -n 1) && [ -n "$id" ]; then
      echo "$id"
      return 0
    fi
    sleep 0.1
  done
  echo "take-screenshots: no window named '$1' appeared" >&2
  return 1
}

# Saves window $1 with its window-manager decoration as $here/$2.
shoot() {
  local frame geometry
  frame=$(xwininfo -children -id "$1" | awk '/Parent window id/ {print $4}')
  [ "$frame" = "$(xwininfo -root | awk '/Window id/ {print $4}')" ] && frame=$1
  geometry=$(xwininfo -id "$frame" |
    awk '/Absolute upper-left X/ {x=$4} /Absolute upper-left Y/ {y=$4}
         /Width:/ {w=$2} /Height:/ {h=$2} END {printf "%dx%d+%d+%d", w, h, x, y}')
  import -window root -crop "$geometry" +repage "$here/$2"
  echo "wrote tools/screenshots/$2"
}

# Opens worldspawn through the definition box: click it, type, Enter.
open_worldspawn() {
  eval "$(xdotool getwindowgeometry --shell "$frame")"
  xdotool mousemove --window "$frame" 96 $((HEIGHT - 69)) click --clearmodifiers 1
  xdotool key --clearmodifiers ctrl+a BackSpace
  xdotool type --delay 20 worldspawn
  xdotool key Return
  sleep 0.8
}

# The editor: world.qc with a mistake, a breakpoint and the compile's error
# under its line.
shoot_editor() {
  sed -i 's/self.health = amount;/self.health = amount + bonus;/' "$work/hello/world.qc"
  xdotool windowactivate --sync "$frame" 2>/dev/null || xdotool windowfocus --sync "$frame"
  open_worldspawn
  xdotool key F9
  xdotool key F7
  sleep 2
  open_worldspawn
  shoot "$frame" editor.png
}

# Runs inside the virtual display.
run_session() {
  cd "$work/hello"
  XDG_RUNTIME_DIR=$work openbox >"$work/openbox.log" 2>&1 &
  manager=$!
  sleep 1
  env -u QT_QPA_PLATFORM QT_QPA_PLATFORM=xcb XDG_RUNTIME_DIR="$work" "$jexqcc" >"$work/jexqcc.log" 2>&1 &
  pid=$!
  frame=$(wait_for_window "JEX QuakeC Development Suite")
  sleep 1.5
  xdotool windowactivate --sync "$frame" 2>/dev/null || xdotool windowfocus --sync "$frame"
  xdotool key --window "$frame" F7
  sleep 2
  shoot "$frame" frame.png
  # The Options button is the fourth of the five across the frame's bottom.
  eval "$(xdotool getwindowgeometry --shell "$frame")"
  xdotool mousemove --window "$frame" $((WIDTH * 7 / 10)) $((HEIGHT - 16)) click 1
  options=$(wait_for_window "Options - JEX QuakeC compiler")
  sleep 1
  shoot "$options" options.png
  xdotool windowclose "$options" 2>/dev/null || xdotool windowkill "$options"
  sleep 0.5
  shoot_editor
  kill "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
  pid=""
  shoot_debugger
}

# The debugger stopped at a breakpoint: the front-end test binary debugs
# examples/hello with qcvm (EngineLinkScreenshot.StopAtABreakpoint) and
# waits while the frame is saved as debugger.png.
shoot_debugger() {
  local flag="$work/debugger-shot" waited=0 window
  env -u QT_QPA_PLATFORM QT_QPA_PLATFORM=xcb XDG_RUNTIME_DIR="$work" JEXQCC_LINK_SCREENSHOT="$flag" \
    "$build/jexqcc_frontend_tests" --gtest_filter=EngineLinkScreenshot.StopAtABreakpoint \
    >"$work/debugger.log" 2>&1 &
  pid=$!
  while [ ! -e "$flag.ready" ]; do
    sleep 0.2
    waited=$((waited + 1))
    if [ $waited -gt 300 ]; then cat "$work/debugger.log" >&2; return 1; fi
  done
  window=$(wait_for_window "JEX QuakeC Development Suite")
  shoot "$window" debugger.png
  touch "$flag.done"
  wait "$pid" || true
  pid=""
}

if [ "${JEXQCC_IN_XVFB:-}" = 1 ]; then
  run_session
else
  JEXQCC_IN_XVFB=1 xvfb-run -a -s "-screen 0 1024x768x24" "$0" "$build"
fi
