#!/usr/bin/env bash
# Runs the standalone program on a JACK server of its own (jackd's dummy driver: no sound card),
# with settings that choose JACK's "system" device and let the input through, as a JACK user would:
# the program's ports appear connected to the server's, a tone played into them comes out of them,
# the server ends and the window's title and a message say the device stopped, the server starts
# again and the program comes back to it by itself, the message going with the stop, and the tone
# passes again. Then the server hangs (SIGSTOP) for 15 s: the title says so within a few seconds,
# the program's memory and processor use stay bounded, and once the server goes on the tone passes
# again. At last the server hangs once more, and the window still closes cleanly, with the choice
# still saved.
#   standalone_jack.sh <Tulmara program> <tulmara_x11_close_window>
# Skipped (status 77) where jackd is not installed.
set -u
program=$1
closer=$2

command -v jackd >/dev/null || { echo "jackd is not installed: skipped"; exit 77; }

program_pid=
jack_pid=
. "$(dirname "$0")/../support/xvfb_session.sh"
. "$(dirname "$0")/watch_program.sh"
stopJack() {
    [ -n "$jack_pid" ] || return 0
    kill -CONT "$jack_pid" 2>/dev/null
    kill "$jack_pid" 2>/dev/null
    wait "$jack_pid" 2>/dev/null
    jack_pid=
}
trap 'endProgram; stopJack; xvfb_stop' EXIT
xvfb_start "$closer" 1600x1000x24 || exit 1
work=$xvfb_work
export HOME="$work/home"
mkdir -p "$HOME/.config"

# A server named for this run only: no other program, and no other test, reaches it.
export JACK_DEFAULT_SERVER="tulmara-test-$$"

fail() {
    echo "FAIL: $*"
    echo "--- program:"; cat "$work/program.log"
    echo "--- jackd:"; tail -20 "$work/jackd.log"
    exit 1
}

startJack() {
    jackd --no-realtime -d dummy -r 48000 -p 256 >>"$work/jackd.log" 2>&1 &
    jack_pid=$!
    for _ in $(seq 300); do
        jack_lsp >/dev/null 2>&1 && return 0
        kill -0 "$jack_pid" 2>/dev/null || break
        sleep 0.1
    done
    fail "the JACK server did not start"
}

connected() { # port, port it must be connected to
    jack_lsp -c 2>/dev/null | awk -v port="$1" -v other="   $2" \
        '$0 == port { inside = 1; next } /^[^ ]/ { inside = 0 } inside && $0 == other { found = 1 } END { exit !found }'
}

waitForPorts() { # what the program is doing; waits up to 60 s for its ports and their connections
    for _ in $(seq 600); do
        connected Tulmara:out_1 system:playback_1 && connected Tulmara:out_2 system:playback_2 \
            && connected Tulmara:in_1 system:capture_1 && connected Tulmara:in_2 system:capture_2 && return 0
        kill -0 "$program_pid" 2>/dev/null || fail "the program ended $1"
        sleep 0.1
    done
    fail "the program's ports did not appear connected to the server's $1"
}

# The program's window, looked for anew each time: JUCE can replace a window it made while the
# program starts, under the same title.
title() { local w; for w in $(xdotool search --name '^Tulmara' 2>/dev/null); do xdotool getwindowname "$w" 2>/dev/null && return; done; }
waitForTitle() { # title, seconds
    for _ in $(seq $(($2 * 10))); do
        [ "$(title)" = "$1" ] && return 0
        kill -0 "$program_pid" 2>/dev/null || fail "the program ended while its title was to become \"$1\""
        sleep 0.1
    done
    fail "the window's title is \"$(title)\", not \"$1\""
}

settingsFile="$HOME/.config/Tulmara.settings"
cat >"$settingsFile" <<'EOF'
<?xml version="1.0" encoding="UTF-8"?>
<PROPERTIES>
  <VALUE name="audioSetup">
    <DEVICESETUP deviceType="JACK" audioOutputDeviceName="system" audioInputDeviceName="system"/>
  </VALUE>
  <VALUE name="shouldMuteInput" val="0"/>
</PROPERTIES>
EOF

startJack
"$program" >"$work/program.log" 2>&1 &
program_pid=$!

for _ in $(seq 600); do
    [ -n "$(title)" ] && break
    kill -0 "$program_pid" 2>/dev/null || fail "the program ended"
    sleep 0.1
done
[ -n "$(title)" ] || fail "the window never appeared"

waitForPorts "at the start"
waitForTitle Tulmara 10

# A tone into both inputs comes out processed: the recording of an output is not silence.
checkSoundPasses() { # what the program is doing
    local heard
    jack_metro -n tone -b 240 -f 880 >"$work/metro.log" 2>&1 &
    metro_pid=$!
    for _ in $(seq 100); do
        jack_lsp 2>/dev/null | grep -q '^tone:240_bpm$' && break
        sleep 0.1
    done
    jack_connect tone:240_bpm Tulmara:in_1 && jack_connect tone:240_bpm Tulmara:in_2 || fail "the tone could not be connected $1"
    jack_rec -f "$work/out.wav" -d 2 -b 16 Tulmara:out_1 >"$work/rec.log" 2>&1 || fail "the output could not be recorded $1"
    kill "$metro_pid" 2>/dev/null
    wait "$metro_pid" 2>/dev/null
    heard=$(tail -c +45 "$work/out.wav" | tr -d '\0' | wc -c)
    echo "non-zero bytes recorded $1: $heard"
    [ "$heard" -gt 1000 ] || fail "no sound came out of the program $1"
}
checkSoundPasses "at the start"

watchProgram 4 "with audio passing"

# The server goes away: the window says so, in its title and in a message (written in the rose of
# the program's warnings, which nothing else in a window without sound shows); it comes back: so
# does the program, by itself, the message goes, and the tone passes again.
rosePixels() { local n; n=$("$closer" count "$(title)" e84f73 2>/dev/null) || n=0; echo "$n"; }
waitForRose() { # test of the count, what failed
    for _ in $(seq 50); do
        [ "$(rosePixels)" "$1" 100 ] && return 0
        sleep 0.1
    done
    fail "$2"
}
stopped="Tulmara - no audio: system (JACK) stopped, trying again"
stopJack
waitForTitle "$stopped" 30
waitForRose -ge "the message about the stopped device never showed"
startJack
waitForPorts "after the server started again"
waitForTitle Tulmara 30
waitForRose -lt "the message about the stopped device stayed after the device came back"
checkSoundPasses "after the server started again"

# The server hangs for 15 s (no JACK tool is used meanwhile: it would wait for the server too).
kill -STOP "$jack_pid"
hangStart=$SECONDS
waitForTitle "$stopped" 10
watchProgram $((hangStart + 15 > SECONDS ? hangStart + 15 - SECONDS : 1)) "with the server hung"
kill -CONT "$jack_pid"
waitForPorts "after the hung server went on"
waitForTitle Tulmara 30
checkSoundPasses "after the hung server went on"

# The server hangs again, and the window is closed a few checks later, while the program tries the
# hung server again.
kill -STOP "$jack_pid"
waitForTitle "$stopped" 10
sleep 5
# As the close button does, under the title the window has now; asked again while it is there.
status=124
for _ in $(seq 30); do
    "$closer" close "$(title)" >/dev/null 2>&1
    for _ in $(seq 10); do
        if ! kill -0 "$program_pid" 2>/dev/null; then
            wait "$program_pid"
            status=$?
            program_pid=
            break 2
        fi
        sleep 0.1
    done
done
[ "$status" -eq 0 ] || fail "exit status $status with the server hung (124: the window did not close)"

grep -q 'deviceType="JACK"' "$settingsFile" && grep -q 'audioOutputDeviceName="system"' "$settingsFile" \
    || fail "the settings no longer choose JACK's system device: $(cat "$settingsFile")"
echo "PASS"
