#!/usr/bin/env bash
# The built standalone program starts on a virtual display (run under scripts/with-display.sh) with
# its whole window: the editor at 1400 x 864 in a native window. With ORLO_WINDOW_CHECK set it prints
# its "ORLO WINDOW" and "ORLO FIT" lines. Saves a picture of the screen.
set -euo pipefail
picture="$2"
export ORLO_WINDOW_CHECK=1
source "$(dirname "$0")/start-standalone.sh" "$1"

window=$(wait_for_window) || { echo "no window"; cat "$home/out.log"; exit 1; }
# The switch to a native title bar makes the window anew: look for it again once it has settled.
sleep 1.5
window=$(xdotool search --onlyvisible --name "^ORLO CANDEL$" 2>/dev/null | head -1 || true)
[ -n "$window" ] || { echo "no window after the switch"; cat "$home/out.log"; exit 1; }

eval "$(xdotool getwindowgeometry --shell "$window")"
echo "window ${WIDTH} x ${HEIGHT}"
# The editor fills the window below JUCE's title bar: 1400 wide, at least 864 high.
if [ "$WIDTH" -lt 1400 ] || [ "$WIDTH" -gt 1420 ] || [ "$HEIGHT" -lt 864 ] || [ "$HEIGHT" -gt 940 ]; then
  echo "the window is not the whole editor"
  status=1
fi
kill -0 "$pid" || { echo "the program stopped"; exit 1; }

cat "$home/out.log" | grep "^ORLO " || true
if ! grep -q "^ORLO WINDOW  native yes  close yes  minimise yes  zoom yes  edges resize yes  bounds " "$home/out.log"; then
  echo "no ORLO WINDOW line of a native window"
  status=1
fi
if ! grep -q "^ORLO FIT  window [0-9-]* [0-9-]* [0-9]* [0-9]*  editor [0-9-]* [0-9-]* 1400 864  inside yes$" "$home/out.log"; then
  echo "no ORLO FIT line of the whole editor inside its window"
  status=1
fi

mkdir -p "$(dirname "$picture")"
xwd -root -silent > "$home/screen.xwd"
convert "xwd:$home/screen.xwd" "$picture"
echo "saved $picture"
exit "${status:-0}"
