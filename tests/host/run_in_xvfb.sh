#!/usr/bin/env bash
# Runs a program in a private virtual display (numbers from 99 up, never :0) that has the
# window-manager atoms JUCE windows read, with a fresh home folder.
#   run_in_xvfb.sh <tulmara_x11_close_window> <program> [arguments]
set -u
closer=$1
shift

work=$(mktemp -d)
trap 'kill "$xvfb_pid" 2>/dev/null; rm -rf "$work"' EXIT
export HOME="$work/home"
mkdir -p "$HOME"

display=99
while [ -e "/tmp/.X11-unix/X$display" ] || [ -e "/tmp/.X$display-lock" ]; do
    display=$((display + 1))
done
Xvfb ":$display" -screen 0 1920x1280x24 -nolisten tcp -noreset 2>"$work/xvfb.log" &
xvfb_pid=$!
for _ in $(seq 100); do
    [ -e "/tmp/.X11-unix/X$display" ] && break
    sleep 0.1
done
export DISPLAY=":$display"
"$closer" find nothing >/dev/null 2>&1

"$@"
