# Sourced by the standalone program's display scripts: starts the program given as the first
# argument in a home of its own (so no real user's files are touched), sets $pid and $home, and
# stops the program and removes that home when the script exits.
home=$(mktemp -d)
trap 'kill "$pid" 2>/dev/null || true; wait "$pid" 2>/dev/null || true; rm -rf "$home"' EXIT
HOME="$home" XDG_CONFIG_HOME="$home/.config" XDG_DATA_HOME="$home/.local/share" XDG_MUSIC_DIR="$home/Music" \
  "$1" >"$home/out.log" 2>&1 &
pid=$!
