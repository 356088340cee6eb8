#!/usr/bin/env bash
# Starts the standalone program in a private virtual display with no audio device, waits for its
# window, closes it as a user would, and expects a clean exit.
#   standalone_smoke.sh <Tulmara program> <tulmara_x11_close_window>
set -u
program=$1
closer=$2

program_pid=
. "$(dirname "$0")/../support/xvfb_session.sh"
atExit 'endProgram; xvfb_stop'
xvfb_start "" 1280x800x24 || exit 1
work=$xvfb_work

# A fresh home keeps the program's settings file out of the real one.
export HOME="$work/home"
mkdir -p "$HOME"

# Creates the window-manager atoms the program needs to offer its close protocol (-noreset keeps
# them after this client disconnects).
"$closer" find Tulmara

"$program" >"$work/program.log" 2>&1 &
program_pid=$!

found=0
"$closer" wait '^Tulmara( - .*)?$' 30 "$program_pid" >/dev/null && found=1

if [ "$found" -ne 1 ]; then
    echo "the program's window never appeared"
    endProgram
    cat "$work/program.log"
    exit 1
fi

# Close the window as a user would.
closeProgram "$closer"

if [ "$status" -eq 124 ]; then
    echo "the program did not exit after its window was closed"
    endProgram
fi

cat "$work/program.log"
echo "exit status: $status"
exit "$status"
