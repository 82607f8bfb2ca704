#!/usr/bin/env bash
# The built standalone program on a virtual display (run under scripts/with-display.sh): started
# three times in one home, quitting in between, its window's client area opens where it was the
# last time, rather than a title bar lower at every start.
set -uo pipefail
source "$(dirname "$0")/start-standalone.sh" "$1"

# The client area's top-left corner on the screen, once the window has settled.
place() {
  wait_for_window >/dev/null || { echo "no window"; cat "$home/out.log"; exit 1; }
  sleep 2 # the switch to a native window makes a new one
  local window
  window=$(wait_for_window) || { echo "no window"; cat "$home/out.log"; exit 1; }
  xwininfo -id "$window" | awk '/Absolute upper-left X/ { x = $4 } /Absolute upper-left Y/ { y = $4 } END { print x, y }'
}

quit() {
  kill -TERM "$pid"
  wait "$pid" 2>/dev/null || true
}

first=$(place)
quit
launch "$1"
second=$(place)
quit
launch "$1"
third=$(place)
echo "client area at start 1: $first, start 2: $second, start 3: $third"
if [ "$first" != "$second" ] || [ "$second" != "$third" ]; then
  echo "the window moved between starts"
  exit 1
fi
