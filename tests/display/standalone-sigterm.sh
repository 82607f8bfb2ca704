#!/usr/bin/env bash
# The built standalone program on a virtual display (run under scripts/with-display.sh): SIGTERM, as a
# desktop's logout or a process supervisor sends it, ends the program with exit status 0 and its
# settings written: one file in the maker's folder, holding the holder's keys (the instrument's
# state) and the editor's alike, and nothing else in the configuration folder.
set -uo pipefail
source "$(dirname "$0")/start-standalone.sh" "$1"
settings="$home/.config/Hollin Ravivaz/ORLO CANDEL.settings"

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
# Other software may write there too (on a desktop, ALSA's PulseAudio or PipeWire plug-ins write
# .config/pulse as the device opens): only what is ours is judged. The maker's folder holds the one
# settings file, and nothing else of ours lies anywhere in the configuration folder.
ours=$(cd "$home/.config" && find . -mindepth 1 \( -iname '*orlo*' -o -iname '*candel*' -o -iname '*hollin*' -o -iname '*ravivaz*' \
  -o -path './Hollin Ravivaz/*' \) | sort)
expected=$(printf '%s\n' "./Hollin Ravivaz" "./Hollin Ravivaz/ORLO CANDEL.settings")
if [ "$ours" != "$expected" ]; then
  echo "the program wrote other than the maker's settings file into the configuration folder:"; echo "$ours"; exit 1
fi
if [ ! -f "$home/.config/other-software/kept" ]; then
  echo "another program's configuration was touched"; exit 1
fi
for key in filterState scale; do
  if ! grep -q "name=\"$key\"" "$settings"; then
    echo "no \"$key\" in $settings:"; cat "$settings"; exit 1
  fi
done
echo "quit cleanly on SIGTERM: exit status 0, settings written in the maker's folder only"
