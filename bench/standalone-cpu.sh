#!/usr/bin/env bash
# The standalone program's share of a core over ten seconds with its window still, on a virtual
# display: scripts/with-display.sh bench/standalone-cpu.sh "build/OrloCandel_artefacts/Release/Standalone/ORLO CANDEL"
# (Xvfb has no audio device, so no block is processed: this is the window's own cost; EditorTickBench
# measures the window while a chord plays.)
set -euo pipefail
program="$1"
home=$(mktemp -d)
trap 'kill "$pid" 2>/dev/null || true; wait "$pid" 2>/dev/null || true; rm -rf "$home"' EXIT
HOME="$home" XDG_CONFIG_HOME="$home/.config" XDG_DATA_HOME="$home/.local/share" "$program" >/dev/null 2>&1 &
pid=$!
sleep 4
ticks() { awk '{ print $14 + $15 }' "/proc/$pid/stat"; }
hz=$(getconf CLK_TCK)
before=$(ticks)
sleep 10
after=$(ticks)
awk -v a="$after" -v b="$before" -v hz="$hz" 'BEGIN { printf "standalone program, window still, no audio device: %.1f %% of a core\n", 100 * (a - b) / hz / 10 }'
