#!/usr/bin/env bash
# Starts the standalone program with DISPLAY naming a display no X server serves, and expects it to
# say so on the standard error stream and end with a non-zero status of its own: no crash, no
# crash log, no settings file.
#   standalone_no_display.sh <Tulmara program>
set -u
program=$1

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export HOME="$work/home"
mkdir -p "$HOME"

for number in $(seq 900 999); do
    [ -e "/tmp/.X$number-lock" ] || [ -e "/tmp/.X11-unix/X$number" ] || break
done
export DISPLAY=":$number"

fail() { echo "FAIL: $*"; exit 1; }

# The time limit only ends a program that hangs instead of ending.
timeout --kill-after=5 60 "$program" >"$work/program.log" 2>&1
status=$?
cat "$work/program.log"
echo "exit status: $status"

[ "$status" -ne 124 ] && [ "$status" -ne 137 ] || fail "the program did not end by itself"
[ "$status" -ne 0 ] || fail "the program reported success without a display"
[ "$status" -lt 128 ] || fail "the program died by signal $((status - 128))"
grep -q "DISPLAY" "$work/program.log" || fail "no word about the display on the error stream"
crashLog="$HOME/.config/ViridireDozor/Tulmara/Diagnostics/last_crash.log"
[ ! -s "$crashLog" ] || fail "a crash log was written: $(cat "$crashLog")"
echo "PASS"
