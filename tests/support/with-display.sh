#!/bin/sh
# Runs a command on a private X display (Xvfb) with a small window manager on it, as a desktop has:
# JUCE's X11 code needs the window manager's atoms before a plug-in editor can open. Every run gets
# its own free display number, so several test runs can share the machine.
set -u
if ! command -v xvfb-run >/dev/null 2>&1 || ! command -v openbox >/dev/null 2>&1; then
    echo "with-display: xvfb-run and openbox are needed" >&2
    exit 1
fi
exec xvfb-run -a -s "-screen 0 1600x1000x24 -nolisten tcp" sh -c '
    openbox >/dev/null 2>&1 &
    wm=$!
    sleep 1
    "$@"
    rc=$?
    kill "$wm" 2>/dev/null
    wait "$wm" 2>/dev/null
    exit $rc
' with-display "$@"
