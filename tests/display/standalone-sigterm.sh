#!/usr/bin/env bash
# The built standalone program on a virtual display (run under scripts/with-display.sh): SIGTERM, as a
# desktop's logout or a process supervisor sends it, ends the program with exit status 0 and its
# settings file, the instrument's state inside, written.
set -uo pipefail
source "$(dirname "$0")/start-standalone.sh" "$1"
settings="$home/.config/ORLO CANDEL.settings"

window=$(wait_for_window) || { echo "no window"; cat "$home/out.log"; exit 1; }
sleep 1

kill -TERM "$pid"
for _ in $(seq 100); do
  kill -0 "$pid" 2>/dev/null || break
  sleep 0.1
done
if kill -0 "$pid" 2>/dev/null; then
  echo "still running 10 s after SIGTERM"
  exit 1
fi
status=0
wait "$pid" || status=$?
if [ "$status" -ne 0 ]; then
  echo "exit status $status after SIGTERM"; cat "$home/out.log"; exit 1
fi
if ! grep -q 'filterState' "$settings" 2>/dev/null; then
  echo "no settings file holding the state at $settings"; ls -la "$home/.config" 2>&1; exit 1
fi
echo "quit cleanly on SIGTERM: exit status 0, settings written"
