#!/bin/sh
# Runs a command on a virtual X display with a small window manager, which JUCE's X11 code needs
# before it can show a desktop window (without one it fails on a missing atom).
exec xvfb-run -a -s "-screen 0 1920x1080x24" sh -c 'openbox >/dev/null 2>&1 & wm=$!; sleep 0.5; "$@"; rc=$?; kill $wm 2>/dev/null; exit $rc' on-display "$@"
