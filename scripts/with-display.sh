#!/usr/bin/env bash
# Runs a command on a fresh virtual X display (Xvfb, 1920 x 1080) with a small window manager, which
# JUCE needs for its window-manager atoms. Used by the tests that open real windows.
# Each run takes a display number of its own from 100 up, which the X server's lock makes sure of,
# so runs that start at the same moment (ctest -j, several builds on one machine) never share a
# display. Low numbers stay free: JUCE opens ":0.0" when DISPLAY is not set, and the headless tests
# must never find a display there that goes away under them.
set -euo pipefail
if [ "$#" -eq 0 ]; then
  echo "usage: $0 command [args...]" >&2
  exit 2
fi
xvfb=""
wm=""
cleanup() {
  [ -n "$wm" ] && kill "$wm" 2>/dev/null || true
  [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null || true
  wait 2>/dev/null || true
}
trap cleanup EXIT

display=""
for _ in $(seq 30); do
  n=$(( 100 + RANDOM % 900 ))
  [ -e "/tmp/.X$n-lock" ] && continue
  Xvfb ":$n" -screen 0 1920x1080x24 -nolisten tcp >/dev/null 2>&1 &
  xvfb=$!
  for _ in $(seq 100); do
    kill -0 "$xvfb" 2>/dev/null || break          # it stopped: the number was taken after all
    if xdpyinfo -display ":$n" >/dev/null 2>&1; then
      sleep 0.1
      kill -0 "$xvfb" 2>/dev/null && display=":$n"
      break
    fi
    sleep 0.05
  done
  [ -n "$display" ] && break
  kill "$xvfb" 2>/dev/null || true
  wait "$xvfb" 2>/dev/null || true
  xvfb=""
done
if [ -z "$display" ]; then
  echo "with-display: no X display could be started" >&2
  exit 1
fi
export DISPLAY="$display"
# The test binaries use no display but the one named here (a caller's own display is hidden).
export ORLO_TEST_DISPLAY="$display"

openbox >/dev/null 2>&1 &
wm=$!
for _ in $(seq 50); do
  xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id" && break
  sleep 0.1
done

set +e
"$@"
status=$?
set -e
exit $status
