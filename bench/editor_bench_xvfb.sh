#!/usr/bin/env bash
# Runs the window benchmark in a private virtual display, so that its steady-frame and memory
# runs have real windows.
#   editor_bench_xvfb.sh <tulmara_editor_bench> <tulmara_x11_close_window> [benchmark arguments]
set -u
bench=$1
closer=$2
shift 2
. "$(dirname "$0")/../tests/support/xvfb_session.sh"
trap xvfb_stop EXIT
xvfb_start "$closer" || exit 1
export HOME="$xvfb_work"
"$bench" "$@"
