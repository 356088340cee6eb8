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
atExit 'endProgram; stopJack; xvfb_stop'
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

# Every JACK tool the test runs is bounded in time: a client the server does not answer would
# otherwise hold the test up until ctest ends it, with nothing said.
jackTool() { timeout --kill-after=2 10 "$@"; }

startJack() {
    jackd --no-realtime -d dummy -r 48000 -p 256 >>"$work/jackd.log" 2>&1 &
    jack_pid=$!
    for ((i = 0; i < 300; i++)); do
        jackTool jack_lsp >/dev/null 2>&1 && return 0
        kill -0 "$jack_pid" 2>/dev/null || break
        nap 0.1
    done
    fail "the JACK server did not start"
}

connected() { # port and the port it must be connected to, for each pair: one look at the server
    jackTool jack_lsp -c 2>/dev/null | awk -v pairs="$*" '
        BEGIN { n = split (pairs, p, " "); for (i = 1; i < n; i += 2) wanted[p[i] "\t" p[i + 1]] = 1 }
        /^[^ ]/ { port = $0; next }
        { sub (/^ +/, ""); delete wanted[port "\t" $0] }
        END { for (w in wanted) exit 1 }'
}

waitForPorts() { # what the program is doing; waits up to 60 s for its ports and their connections
    local deadline=$((SECONDS + 60))
    while [ "$SECONDS" -lt "$deadline" ]; do
        connected Tulmara:out_1 system:playback_1 Tulmara:out_2 system:playback_2 \
            Tulmara:in_1 system:capture_1 Tulmara:in_2 system:capture_2 && return 0
        kill -0 "$program_pid" 2>/dev/null || fail "the program ended $1"
        nap 0.1
    done
    fail "the program's ports did not appear connected to the server's $1"
}

# The program's window, looked for anew each time: JUCE can replace a window it made while the
# program starts, under the same title.
title() { local w; for w in $(xdotool search --name '^Tulmara' 2>/dev/null); do xdotool getwindowname "$w" 2>/dev/null && return; done; }
waitForTitle() { # title (a pattern), seconds
    "$closer" wait "^$1\$" "$2" "$program_pid" >/dev/null && return 0
    kill -0 "$program_pid" 2>/dev/null || fail "the program ended while its title was to become \"$1\""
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

if ! "$closer" wait '^Tulmara' 60 "$program_pid" >/dev/null; then
    kill -0 "$program_pid" 2>/dev/null || fail "the program ended"
    fail "the window never appeared"
fi

waitForPorts "at the start"
waitForTitle Tulmara 10

# A tone into both inputs comes out processed: the recording of an output is not silence.
checkSoundPasses() { # what the program is doing
    local heard i
    jack_metro -n tone -b 240 -f 880 >"$work/metro.log" 2>&1 &
    metro_pid=$!
    for ((i = 0; i < 100; i++)); do
        jackTool jack_lsp 2>/dev/null | grep -q '^tone:240_bpm$' && break
        nap 0.1
    done
    jackTool jack_connect tone:240_bpm Tulmara:in_1 && jackTool jack_connect tone:240_bpm Tulmara:in_2 || fail "the tone could not be connected $1"
    jackTool jack_rec -f "$work/out.wav" -d 2 -b 16 Tulmara:out_1 >"$work/rec.log" 2>&1 || fail "the output could not be recorded $1"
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
waitForRose() { # at-least or under 100 pixels of it, what failed; up to 5 s
    "$closer" count Tulmara e84f73 "$1" 100 5 >/dev/null || fail "$2"
}
stopped='Tulmara - no audio: system \(JACK\) stopped, trying again'
stopJack
waitForTitle "$stopped" 30
waitForRose at-least "the message about the stopped device never showed"
startJack
waitForPorts "after the server started again"
waitForTitle Tulmara 30
waitForRose under "the message about the stopped device stayed after the device came back"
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
nap 5
# As the close button does, under the title the window has now; asked again while it is there.
closeProgram "$closer"
[ "$status" -eq 0 ] || fail "exit status $status with the server hung (124: the window did not close)"

grep -q 'deviceType="JACK"' "$settingsFile" && grep -q 'audioOutputDeviceName="system"' "$settingsFile" \
    || fail "the settings no longer choose JACK's system device: $(cat "$settingsFile")"
echo "PASS"
