#!/usr/bin/env bash
# Runs a command on a private virtual X display with a small window manager, for the tests that need
# real windows (JUCE's X11 code expects the atoms a window manager creates). The display and the
# window manager end with the command.
set -euo pipefail
exec xvfb-run -a -s "-screen 0 1600x1000x24" bash -c 'openbox >/dev/null 2>&1 & wm=$!; sleep 0.5; "$@"; rc=$?; kill $wm 2>/dev/null || true; exit $rc' on-a-display "$@"
