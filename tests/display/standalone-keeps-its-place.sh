#!/usr/bin/env bash
# The built standalone program on a virtual display (run under scripts/with-display.sh): started
# three times in one home, quitting in between, its window's client area opens where it was the
# last time, rather than a title bar lower at every start.
set -uo pipefail
source "$(dirname "$0")/start-standalone.sh" "$1"

# The client area's top-left corner on the screen, once the window has settled: the switch to a
# native window makes a new one, so the corner is read until it has held still for a second.
corner() {
  local window
  window=$(wait_for_window) || return 1
  xwininfo -id "$window" 2>/dev/null | awk '/Absolute upper-left X/ { x = $4 } /Absolute upper-left Y/ { y = $4 } END { print x, y }'
}
place() {
  wait_for_window >/dev/null || { echo "no window"; cat "$home/out.log"; exit 1; }
  sleep 1
  local last="" now="" still=0
  for _ in $(seq 40); do
    now=$(corner) || { echo "no window"; cat "$home/out.log"; exit 1; }
    if [ -n "$now" ] && [ "$now" = "$last" ]; then
      still=$((still + 1))
      [ "$still" -ge 4 ] && break
    else
      still=0
    fi
    last="$now"
    sleep 0.25
  done
  echo "$now"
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
