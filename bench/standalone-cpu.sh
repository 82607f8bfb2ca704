#!/usr/bin/env bash
# The standalone program's share of a core over ten seconds with its window untouched, on a virtual
# display, at each of the view menu's rates and at a large scale:
#   scripts/with-display.sh bench/standalone-cpu.sh "build/OrloCandel_artefacts/Release/Standalone/ORLO CANDEL"
# A rate and a scale may be named to measure one case alone: ... "ORLO CANDEL" 2 1.0
# The last case minimises the window first (with xdotool), where a window nobody sees costs nothing.
# (Xvfb has no audio device, so no block is processed: this is the window's own cost; EditorTickBench
# measures the window while a chord plays.) The rate and the scale are written into a fresh settings
# file before the program starts, as the view menu stores them.
set -euo pipefail
program="$1"
pid=""
home=""
cleanup() {
  if [ -n "$pid" ]; then kill "$pid" 2>/dev/null || true; wait "$pid" 2>/dev/null || true; fi
  [ -n "$home" ] && rm -rf "$home"
  pid=""
  home=""
}
trap cleanup EXIT

measure() {
  local rate="$1" scale="$2" label="$3"
  home=$(mktemp -d)
  mkdir -p "$home/.config/Hollin Ravivaz"
  cat >"$home/.config/Hollin Ravivaz/ORLO CANDEL.settings" <<EOF
<?xml version="1.0" encoding="UTF-8"?>
<PROPERTIES>
  <VALUE name="animaRate" val="$rate"/>
  <VALUE name="scale" val="$scale"/>
</PROPERTIES>
EOF
  HOME="$home" XDG_CONFIG_HOME="$home/.config" XDG_DATA_HOME="$home/.local/share" "$program" >/dev/null 2>&1 &
  pid=$!
  sleep 4
  if [ "${4:-}" = minimised ]; then
    timeout 5 xdotool search --sync --onlyvisible --pid "$pid" --name "ORLO CANDEL" windowminimize >/dev/null 2>&1 || true
    sleep 1
  fi
  local hz before after
  hz=$(getconf CLK_TCK)
  before=$(awk '{ print $14 + $15 }' "/proc/$pid/stat")
  sleep 10
  after=$(awk '{ print $14 + $15 }' "/proc/$pid/stat")
  awk -v a="$after" -v b="$before" -v hz="$hz" -v l="$label" \
    'BEGIN { printf "standalone program, window untouched, no audio device, %s: %.1f %% of a core\n", l, 100 * (a - b) / hz / 10 }'
  cleanup
}

if [ "$#" -ge 2 ]; then
  measure "$2" "${3:-1.0}" "rate $2, scale ${3:-1.0}${4:+, $4}" "${4:-}"
  exit 0
fi
measure 0 1.0 "30 FPS, scale 1"
measure 1 1.0 "15 FPS, scale 1"
measure 2 1.0 "STILL, scale 1"
measure 0 1.75 "30 FPS, scale 1.75"
if command -v xdotool >/dev/null; then
  measure 0 1.0 "30 FPS, scale 1, minimised" minimised
fi
