#!/usr/bin/env bash
# Runs a program in a private virtual display, with a fresh home folder, and returns its status.
#   run_in_xvfb.sh [--closer <tulmara_x11_close_window>] <program> [arguments]
# With --closer the display also has the window-manager atoms that JUCE's top-level windows read.
set -u
closer=
if [ "${1:-}" = "--closer" ]; then
    closer=$2
    shift 2
fi

. "$(dirname "$0")/xvfb_session.sh"
atExit xvfb_stop
xvfb_start "$closer" || exit 1

export HOME="$xvfb_work/home"
mkdir -p "$HOME"
"$@"
