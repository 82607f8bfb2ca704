#!/usr/bin/env bash
# The standalone program's share of a core with its window untouched, on a virtual display, at each
# of the view menu's rates and at a large scale:
#   scripts/with-display.sh bench/standalone-cpu.sh "build/OrloCandel_artefacts/Release/Standalone/ORLO CANDEL"
# Two or more programs (a build before a change and after it) are measured in one run, taking turns
# case by case and round by round, so the machine's other load falls on each alike:
#   scripts/with-display.sh bench/standalone-cpu.sh -n 3 OLD NEW
# -n ROUNDS  rounds of every case for every program (default 1); the median round is reported
# -c CASE    one case alone, "RATE SCALE" or "RATE SCALE minimised" (RATE 0 30 FPS, 1 15 FPS, 2 STILL)
# -s SECONDS how long each case is counted (default 10)
# The share is the user plus system time of the whole program (every thread), read after the
# program's name in /proc/PID/stat, since the name "(ORLO CANDEL)" holds a space; the X server's
# share over the same seconds is given beside it, and the wake-ups a second (voluntary context
# switches) of the message thread and of JUCE's timer thread.
# (Xvfb has no audio device, so no block is processed: this is the window's own cost; EditorTickBench
# measures the window while a chord plays.) The rate and the scale are written into a fresh settings
# file before the program starts, as the view menu stores them. The minimised case minimises the
# window first (with xdotool), where a window nobody sees costs nothing.
set -euo pipefail
rounds=1
seconds=10
only=""
while getopts "n:c:s:" opt; do
  case "$opt" in
    n) rounds="$OPTARG" ;;
    c) only="$OPTARG" ;;
    s) seconds="$OPTARG" ;;
    *) exit 2 ;;
  esac
done
shift $((OPTIND - 1))
if [ "$#" -eq 0 ]; then
  echo "usage: $0 [-n ROUNDS] [-c \"RATE SCALE [minimised]\"] [-s SECONDS] PROGRAM [PROGRAM...]" >&2
  exit 2
fi
programs=("$@")
hz=$(getconf CLK_TCK)

# The X server of this display: its lock file holds its process id.
xserver=""
display_number="${DISPLAY:-}"
display_number="${display_number#*:}"
display_number="${display_number%%.*}"
if [ -n "$display_number" ] && [ -r "/tmp/.X${display_number}-lock" ]; then
  xserver=$(tr -d ' \n' <"/tmp/.X${display_number}-lock")
fi

pid=""
home=""
cleanup() {
  if [ -n "$pid" ]; then kill "$pid" 2>/dev/null || true; wait "$pid" 2>/dev/null || true; fi
  [ -n "$home" ] && rm -rf "$home"
  pid=""
  home=""
}
trap cleanup EXIT

# User plus system clock ticks of a process: fields 14 and 15 of stat, the 12th and 13th after the
# name's closing parenthesis (the name itself may hold spaces and parentheses).
cpu_ticks() {
  local stat
  stat=$(cat "/proc/$1/stat" 2>/dev/null) || { echo 0; return; }
  echo "${stat##*) }" | awk '{ print $12 + $13 }'
}

# Voluntary context switches of the message thread (the main one) and of JUCE's timer thread.
wakeups() {
  local main=0 timer=0 task n
  for task in /proc/"$1"/task/*; do
    n=$(awk '/^voluntary_ctxt_switches/ { print $2 }' "$task/status" 2>/dev/null || echo 0)
    if [ "${task##*/}" = "$1" ]; then
      main=$n
    elif [ "$(cat "$task/comm" 2>/dev/null)" = "JUCE Timer" ]; then
      timer=$((timer + n))
    fi
  done
  echo "$main $timer"
}

# One case for one program; prints "process% xserver% main/s timer/s".
measure() {
  local program="$1" rate="$2" scale="$3" mode="$4"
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
  # The pointer rests away from the window, as the musician's does while working elsewhere.
  command -v xdotool >/dev/null && xdotool mousemove 0 0 >/dev/null 2>&1 || true
  sleep 4
  if [ "$mode" = minimised ]; then
    timeout 5 xdotool search --sync --onlyvisible --pid "$pid" --name "ORLO CANDEL" windowminimize >/dev/null 2>&1 || true
    sleep 1
  fi
  local before after xbefore=0 xafter=0 wbefore wafter
  before=$(cpu_ticks "$pid")
  [ -n "$xserver" ] && xbefore=$(cpu_ticks "$xserver")
  wbefore=$(wakeups "$pid")
  sleep "$seconds"
  after=$(cpu_ticks "$pid")
  [ -n "$xserver" ] && xafter=$(cpu_ticks "$xserver")
  wafter=$(wakeups "$pid")
  awk -v a="$after" -v b="$before" -v xa="$xafter" -v xb="$xbefore" -v hz="$hz" -v s="$seconds" \
    -v wb="$wbefore" -v wa="$wafter" \
    'BEGIN { split (wb, p, " "); split (wa, q, " ");
             printf "%.2f %.2f %.0f %.0f\n", 100 * (a - b) / hz / s, 100 * (xa - xb) / hz / s, (q[1] - p[1]) / s, (q[2] - p[2]) / s }'
  cleanup
}

cases=()
if [ -n "$only" ]; then
  cases=("$only")
else
  cases=("0 1.0" "1 1.0" "2 1.0" "0 1.75" "1 1.75" "2 1.75")
  command -v xdotool >/dev/null && cases+=("0 1.0 minimised")
fi

label() {
  local rate scale mode
  read -r rate scale mode <<<"$1"
  local names=("30 FPS" "15 FPS" "STILL")
  echo "${names[$rate]:-rate $rate}, scale $scale${mode:+, $mode}"
}

echo "standalone program, window untouched, no audio device; share of a core (user plus system), median of $rounds round(s) of ${seconds} s"
for c in "${cases[@]}"; do
  read -r rate scale mode <<<"$c"
  results=()
  for ((p = 0; p < ${#programs[@]}; ++p)); do results[p]=""; done
  for ((r = 0; r < rounds; ++r)); do
    for ((p = 0; p < ${#programs[@]}; ++p)); do
      results[p]+="$(measure "${programs[p]}" "$rate" "$scale" "${mode:-}")"$'\n'
    done
  done
  for ((p = 0; p < ${#programs[@]}; ++p)); do
    all=$(printf '%s' "${results[p]}" | awk '{ printf "%s%s", (NR > 1 ? " " : ""), $1 }')
    printf '%s' "${results[p]}" | sort -n -k1,1 | awk -v n="$rounds" -v l="$(label "$c")" -v prog="${programs[p]}" -v all="$all" \
      'NR == int ((n + 1) / 2) { printf "%-28s %6.2f %% of a core (X server %5.2f %%), wake-ups a second: message thread %4d, timer thread %4d  [%s] rounds: %s\n", l, $1, $2, $3, $4, prog, all }'
  done
done
