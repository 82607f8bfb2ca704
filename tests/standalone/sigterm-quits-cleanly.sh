#!/usr/bin/env bash
# The built standalone program under Xvfb: SIGTERM, as a desktop's logout sends it, ends the
# program with exit status 0 and its settings file (with the instrument's state) written.
set -uo pipefail
app="$1"
if [ -z "${DISPLAY:-}" ]; then
  exec xvfb-run -a "$0" "$@"
fi

home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
export HOME="$home" XDG_CONFIG_HOME="$home/.config" XDG_DATA_HOME="$home/.local/share" XDG_CACHE_HOME="$home/.cache"
settings="$home/.config/ORLO CANDEL.settings"

"$app" >"$home/out.log" 2>&1 &
pid=$!
# Up when its window has been shown for a moment: give it a few seconds, less if it dies.
for _ in $(seq 1 30); do
  kill -0 "$pid" 2>/dev/null || break
  sleep 0.1
done
sleep 2
if ! kill -0 "$pid" 2>/dev/null; then
  echo "the program ended before it was asked to"; cat "$home/out.log"; exit 1
fi
kill -TERM "$pid"
status=0
for _ in $(seq 1 100); do
  kill -0 "$pid" 2>/dev/null || break
  sleep 0.1
done
if kill -0 "$pid" 2>/dev/null; then
  echo "still running 10 s after SIGTERM"; kill -KILL "$pid"; exit 1
fi
wait "$pid" || status=$?
if [ "$status" -ne 0 ]; then
  echo "exit status $status after SIGTERM"; cat "$home/out.log"; exit 1
fi
if ! grep -q 'filterState' "$settings" 2>/dev/null; then
  echo "no settings file with the state at $settings"; ls -la "$home/.config" 2>&1; exit 1
fi
echo "quit cleanly on SIGTERM: exit status 0, settings written"
