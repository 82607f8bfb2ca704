# Sourced by the standalone program's display scripts: starts the program given as the first
# argument in a home of its own (so no real user's files are touched), sets $pid and $home, and
# stops the program and removes that home when the script exits.
home=$(mktemp -d)
# A desktop's configuration folder already holds other programs' files.
mkdir -p "$home/.config/other-software" && echo kept >"$home/.config/other-software/kept"
trap 'kill "$pid" 2>/dev/null || true; wait "$pid" 2>/dev/null || true; rm -rf "$home"' EXIT
# launch PROGRAM starts it (again) in that home; the first start is made here.
launch() {
  HOME="$home" XDG_CONFIG_HOME="$home/.config" XDG_DATA_HOME="$home/.local/share" XDG_MUSIC_DIR="$home/Music" \
    "$1" >>"$home/out.log" 2>&1 &
  pid=$!
}
launch "$1"

# wait_for_window [PATTERN [SECONDS]] waits (ten seconds unless told) for a visible window whose name
# matches the pattern (the program's main window when none is given) and prints its id; fails when
# the program stops or no window comes.
wait_for_window() {
  local found=""
  for _ in $(seq $(( ${2:-10} * 10 ))); do
    found=$(xdotool search --onlyvisible --name "${1:-^ORLO CANDEL\$}" 2>/dev/null | head -1 || true)
    [ -n "$found" ] && { echo "$found"; return 0; }
    kill -0 "$pid" 2>/dev/null || return 1
    sleep 0.1
  done
  return 1
}
