#!/usr/bin/env bash
# Starts the standalone program in a private virtual display with no audio device, waits for its
# window, closes it as a user would, and expects a clean exit.
#   standalone_smoke.sh <Tulmara program> <tulmara_x11_close_window>
set -u
program=$1
closer=$2

work=$(mktemp -d)
trap 'kill "$xvfb_pid" 2>/dev/null; rm -rf "$work"' EXIT

# A fresh home keeps the program's settings file out of the real one.
export HOME="$work/home"
mkdir -p "$HOME"

# Display numbers from 99 up: JUCE programs with no DISPLAY set fall back to :0, so a server there
# would be reached by other tests running at the same time.
display=99
while [ -e "/tmp/.X11-unix/X$display" ] || [ -e "/tmp/.X$display-lock" ]; do
    display=$((display + 1))
done

Xvfb ":$display" -screen 0 1280x800x24 -nolisten tcp -noreset 2>"$work/xvfb.log" &
xvfb_pid=$!
for _ in $(seq 100); do
    [ -e "/tmp/.X11-unix/X$display" ] && break
    sleep 0.1
done
if [ ! -e "/tmp/.X11-unix/X$display" ]; then
    echo "Xvfb did not start"; cat "$work/xvfb.log"; exit 1
fi
export DISPLAY=":$display"

# Creates the window-manager atoms the program needs to offer its close protocol (-noreset keeps
# them after this client disconnects).
"$closer" find Tulmara

"$program" >"$work/program.log" 2>&1 &
program_pid=$!

found=0
for _ in $(seq 300); do
    if "$closer" find Tulmara; then found=1; break; fi
    if ! kill -0 "$program_pid" 2>/dev/null; then break; fi
    sleep 0.1
done

if [ "$found" -ne 1 ]; then
    echo "the program's window never appeared"
    kill -9 "$program_pid" 2>/dev/null
    cat "$work/program.log"
    exit 1
fi

# Ask the window to close, as a user clicking its close button would; ask again while it is still
# there, in case the first request arrived before the program was ready for it.
status=124
for _ in $(seq 30); do
    "$closer" close Tulmara >/dev/null 2>&1
    for _ in $(seq 10); do
        if ! kill -0 "$program_pid" 2>/dev/null; then
            wait "$program_pid"
            status=$?
            break 2
        fi
        sleep 0.1
    done
done

if [ "$status" -eq 124 ]; then
    echo "the program did not exit after its window was closed"
    kill -9 "$program_pid" 2>/dev/null
fi

cat "$work/program.log"
echo "exit status: $status"
exit "$status"
