#!/usr/bin/env bash
# In the standalone program (run under scripts/with-display.sh) the MIDI button's menu ends with
# "PORTS ...", which opens JUCE's audio and MIDI device settings. Clicks the MIDI key, then the
# menu's last item, and waits for the settings window. Saves pictures of both steps.
set -euo pipefail
pictures="$2"
source "$(dirname "$0")/start-standalone.sh" "$1"

picture() {
  mkdir -p "$pictures"
  xwd -root -silent > "$home/screen.xwd"
  convert "xwd:$home/screen.xwd" "$pictures/$1.png"
}
# Moves the mouse first and lets the window see it there, then clicks.
click_at() {
  xdotool mousemove "$1" "$2"
  sleep 0.4
  xdotool click 1
}

window=$(wait_for_window) || { echo "no window"; cat "$home/out.log"; exit 1; }
# The switch to a native title bar makes the window anew, and a slow start (a sanitizer build, a busy
# machine) may still be laying it out: find the window again before every try.
menu=""
for attempt in 1 2 3 4 5; do
  sleep 1.5
  window=$(wait_for_window) || { echo "no window after the switch"; cat "$home/out.log"; exit 1; }
  # xdotool's geometry of a reparented window is off by the frame; xwininfo gives the client's own.
  info=$(xwininfo -id "$window" 2>/dev/null) || continue
  X=$(echo "$info" | awk '/Absolute upper-left X/ { print $4 }')
  Y=$(echo "$info" | awk '/Absolute upper-left Y/ { print $4 }')
  HEIGHT=$(echo "$info" | awk '/^ *Height:/ { print $2 }')
  # The editor fills the bottom of the window at 1400 x 864; the MIDI key is centred at (1337, 29).
  top=$(( Y + HEIGHT - 864 ))
  click_at $(( X + 1337 )) $(( top + 29 ))
  menu=$(wait_for_window "^menu$" 3) && break
done
[ -n "$menu" ] || { echo "the MIDI button opened no menu"; picture standalone-midi-no-menu; exit 1; }
sleep 0.3
picture standalone-midi-menu
eval "$(xdotool getwindowgeometry --shell "$menu")"
# "PORTS ..." is the menu's last item, the bottom 20 or so pixels above the menu's border. A menu
# takes a click only once it has seen the mouse over it; on a slow start it may not have yet, and
# the item stays lit with the menu open: then the click is given again, held a little longer.
settings=""
for attempt in 0 1 2; do
  xdotool mousemove $(( X + WIDTH / 2 + attempt )) $(( Y + HEIGHT - 14 ))
  sleep $(( attempt + 1 ))
  xdotool mousedown 1
  sleep 0.15
  xdotool mouseup 1
  settings=$(wait_for_window "Audio/MIDI Settings" 5) && break
  # The menu went without opening the settings: a retry would click on the editor instead.
  xdotool search --onlyvisible --name "^menu$" >/dev/null 2>&1 || break
done

if [ -z "$settings" ] && ! wait_for_window "Audio/MIDI Settings" >/dev/null; then
  echo "PORTS opened no device settings"
  picture standalone-midi-no-ports
  exit 1
fi
sleep 0.5
picture standalone-midi-ports
echo "PORTS opened the device settings"
