#!/usr/bin/env bash
# The window's cost to a host, measured in a private virtual display: runs tulmara_vst3_window_cpu
# (the VST3 with audio in real time; no window, default size, hidden, 1600 x 1000) and prints the
# machine's load beside the figures, since other work on the machine shows in them. A window
# manager (openbox) runs when one is installed, as on a desktop; without one the windows are bare.
#   vst3_window_cpu.sh <tulmara_vst3_window_cpu> <tulmara_x11_close_window> [seconds per phase]
set -u
bench=$1
closer=$2
seconds=${3:-10}
. "$(dirname "$0")/../tests/support/xvfb_session.sh"
trap 'kill ${wm_pid:-} 2>/dev/null; xvfb_stop' EXIT
xvfb_start "$closer" || exit 1
export HOME="$xvfb_work/home"
mkdir -p "$HOME"

if command -v openbox >/dev/null; then
    openbox >"$xvfb_work/openbox.log" 2>&1 &
    wm_pid=$!
    sleep 1
    echo "window manager: openbox"
else
    echo "window manager: none"
fi

echo "load average before: $(cut -d' ' -f1-3 /proc/loadavg) on $(nproc) cores"
"$bench" "$seconds"
status=$?
echo "load average after: $(cut -d' ' -f1-3 /proc/loadavg)"
exit $status
