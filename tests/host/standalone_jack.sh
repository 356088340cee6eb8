#!/usr/bin/env bash
# Runs the standalone program on a JACK server of its own (jackd's dummy driver: no sound card),
# with settings that choose JACK's "system" device and let the input through, as a JACK user would:
# the program's ports appear connected to the server's, a tone played into them comes out of them,
# the server ends and the window's title and a message say the device stopped, the server starts
# again and the program comes back to it by itself, the message going with the stop, and the window
# closes cleanly with the choice still saved.
#   standalone_jack.sh <Tulmara program> <tulmara_x11_close_window>
# Skipped (status 77) where jackd is not installed.
set -u
program=$1
closer=$2

command -v jackd >/dev/null || { echo "jackd is not installed: skipped"; exit 77; }

program_pid=
jack_pid=
. "$(dirname "$0")/../support/xvfb_session.sh"
stopJack() {
    [ -n "$jack_pid" ] || return 0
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
        sleep 0.1
    done
    fail "the program's ports did not appear connected to the server's $1"
}

window=
waitForTitle() { # title, seconds
    for _ in $(seq $(($2 * 10))); do
        [ "$(xdotool getwindowname "$window" 2>/dev/null)" = "$1" ] && return 0
        sleep 0.1
    done
    fail "the window's title is \"$(xdotool getwindowname "$window" 2>/dev/null)\", not \"$1\""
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
    window=$(xdotool search --name '^Tulmara' 2>/dev/null | head -1)
    [ -n "$window" ] && break
    kill -0 "$program_pid" 2>/dev/null || fail "the program ended"
    sleep 0.1
done
[ -n "$window" ] || fail "the window never appeared"

waitForPorts "at the start"
waitForTitle Tulmara 10

# A tone into both inputs comes out processed: the recording of an output is not silence.
jack_metro -n tone -b 240 -f 880 >"$work/metro.log" 2>&1 &
metro_pid=$!
for _ in $(seq 100); do
    jack_lsp 2>/dev/null | grep -q '^tone:240_bpm$' && break
    sleep 0.1
done
jack_connect tone:240_bpm Tulmara:in_1 && jack_connect tone:240_bpm Tulmara:in_2 || fail "the tone could not be connected"
jack_rec -f "$work/out.wav" -d 2 -b 16 Tulmara:out_1 >"$work/rec.log" 2>&1 || fail "the output could not be recorded"
kill "$metro_pid" 2>/dev/null
wait "$metro_pid" 2>/dev/null
heard=$(tail -c +45 "$work/out.wav" | tr -d '\0' | wc -c)
echo "non-zero bytes recorded: $heard"
[ "$heard" -gt 1000 ] || fail "no sound came out of the program"

# The server goes away: the window says so, in its title and in a message (written in the rose of
# the program's warnings, which nothing else in a window without sound shows); it comes back: so
# does the program, by itself, and the message goes.
rosePixels() { local n; n=$("$closer" count "$(xdotool getwindowname "$window")" e84f73 2>/dev/null) || n=0; echo "$n"; }
waitForRose() { # test of the count, what failed
    for _ in $(seq 50); do
        [ "$(rosePixels)" "$1" 100 ] && return 0
        sleep 0.1
    done
    fail "$2"
}
stopJack
waitForTitle "Tulmara - no audio: system (JACK) stopped, trying again" 30
waitForRose -ge "the message about the stopped device never showed"
startJack
waitForPorts "after the server started again"
waitForTitle Tulmara 30
waitForRose -lt "the message about the stopped device stayed after the device came back"

closeProgram "$closer"
[ "$status" -eq 0 ] || fail "exit status $status"

grep -q 'deviceType="JACK"' "$settingsFile" && grep -q 'audioOutputDeviceName="system"' "$settingsFile" \
    || fail "the settings no longer choose JACK's system device: $(cat "$settingsFile")"
echo "PASS"
