#!/usr/bin/env bash
# Runs the standalone program on ALSA's default device routed to a PipeWire of the test's own, as
# on a desktop where PipeWire's ALSA package is installed: PipeWire and WirePlumber under a private
# runtime folder and D-Bus session, with two sinks that need no sound card. A tone played into one
# sink comes out of the program into the other. Then the sound server is killed with the tone
# playing, started again, and stopped (SIGSTOP) for 15 s, as a crash, a restart and a hung server
# do; each time the window's title says within a few seconds that no audio passes, the program's
# memory and processor use stay bounded, and once the server is back and running the tone passes
# again without the user's help. At last the server hangs once more and SIGTERM ends the program
# with status 0.
#   standalone_pipewire.sh <Tulmara program> <tulmara_x11_close_window>
# Skipped (status 77) where PipeWire, WirePlumber, PipeWire's ALSA plug-in or sox is not installed.
set -u
program=$1
closer=$2
support="$(cd "$(dirname "$0")/../support" && pwd)"

for tool in pipewire wireplumber pw-play pw-record dbus-daemon sox; do
    command -v "$tool" >/dev/null || { echo "$tool is not installed: skipped"; exit 77; }
done
pluginFound=0
for dir in ${ALSA_PLUGIN_DIR:-} /usr/lib/*/alsa-lib /usr/lib64/alsa-lib /usr/lib/alsa-lib; do
    [ -e "$dir/libasound_module_pcm_pipewire.so" ] && pluginFound=1
done
[ "$pluginFound" -eq 1 ] || { echo "PipeWire's ALSA plug-in (pipewire-alsa) is not installed: skipped"; exit 77; }

program_pid=
player_pid=
pipewire_pid=
wireplumber_pid=
dbus_pid=
. "$support/xvfb_session.sh"
. "$(dirname "$0")/watch_program.sh"

stopPlayer() {
    [ -n "$player_pid" ] || return 0
    kill "$player_pid" 2>/dev/null
    wait "$player_pid" 2>/dev/null
    player_pid=
}
# A crash of the sound server, as the whole stack goes down: nothing is shut down in order.
killServer() {
    local pid
    for pid in $pipewire_pid $wireplumber_pid; do
        kill -CONT "$pid" 2>/dev/null
        kill -KILL "$pid" 2>/dev/null
        wait "$pid" 2>/dev/null
    done
    pipewire_pid=
    wireplumber_pid=
    stopPlayer
}
cleanUp() {
    endProgram
    killServer
    [ -n "$dbus_pid" ] && kill "$dbus_pid" 2>/dev/null
    xvfb_stop
}
atExit cleanUp
xvfb_start "$closer" 1600x1000x24 || exit 1
work=$xvfb_work
export HOME="$work/home"
mkdir -p "$HOME/.config"

fail() {
    echo "FAIL: $*"
    echo "--- program:"; tail -40 "$work/program.log"
    echo "--- pipewire and wireplumber:"; tail -20 "$work/server.log"
    exit 1
}

# Everything a PipeWire client finds its server and session bus by is the test's own; ALSA's
# configuration is the test's, PipeWire's configuration adds the test's sinks, and WirePlumber's
# opens no device of the machine.
export XDG_RUNTIME_DIR="$work/run"
mkdir -m 700 "$XDG_RUNTIME_DIR"
unset PIPEWIRE_REMOTE PIPEWIRE_RUNTIME_DIR PIPEWIRE_PROPS PULSE_SERVER
cp -R "$support/pipewire" "$work/config"
mkdir -p "$work/state"
export ALSA_CONFIG_PATH="$support/alsa/pipewire.conf"

export DBUS_SESSION_BUS_ADDRESS="unix:path=$XDG_RUNTIME_DIR/bus"
dbus_pid=$(dbus-daemon --session --fork --nopidfile --print-pid=1 --address="$DBUS_SESSION_BUS_ADDRESS") \
    || fail "no D-Bus session could be started"

startServer() {
    env -u DISPLAY XDG_CONFIG_HOME="$work/config" XDG_STATE_HOME="$work/state" pipewire >>"$work/server.log" 2>&1 &
    pipewire_pid=$!
    for ((i = 0; i < 300; i++)); do
        [ -S "$XDG_RUNTIME_DIR/pipewire-0" ] && pw-cli info tulmara-out >/dev/null 2>&1 && break
        kill -0 "$pipewire_pid" 2>/dev/null || fail "PipeWire ended at its start"
        nap 0.1
    done
    env -u DISPLAY XDG_CONFIG_HOME="$work/config" XDG_STATE_HOME="$work/state" wireplumber >>"$work/server.log" 2>&1 &
    wireplumber_pid=$!
}

sox -n -r 48000 -c 2 -b 16 "$work/tone.wav" synth 30 sine 1000 vol 0.1 || fail "no tone could be made"
ensurePlayer() {
    [ -n "$player_pid" ] && kill -0 "$player_pid" 2>/dev/null && return 0
    pw-play --target tulmara-in "$work/tone.wav" >>"$work/player.log" 2>&1 &
    player_pid=$!
}

# The RMS level of a second of the program's output sink, from its monitor.
outputLevel() {
    PIPEWIRE_PROPS='{ stream.capture.sink = true }' timeout 1.5 \
        pw-record --target tulmara-out --rate 48000 --channels 2 --format s16 - >"$work/out.raw" 2>/dev/null
    sox -t raw -r 48000 -e signed -b 16 -c 2 "$work/out.raw" -n stat 2>&1 | awk '/^RMS +amplitude/ { print $3 }'
}
passes() { awk -v level="$1" 'BEGIN { exit !(level != "" && level > 0.01) }'; }
waitForAudio() { # what the program is doing; up to 30 s
    local level= i
    for ((i = 0; i < 20; i++)); do
        ensurePlayer
        level=$(outputLevel)
        passes "$level" && { echo "output level $level"; return 0; }
        kill -0 "$program_pid" 2>/dev/null || fail "the program ended $1"
    done
    fail "the tone did not come out of the program $1 (output level ${level:-none})"
}

# The program's window, looked for anew each time: JUCE can replace a window it made while the
# program starts, under the same title.
title() { local w; for w in $(xdotool search --name '^Tulmara' 2>/dev/null); do xdotool getwindowname "$w" 2>/dev/null && return; done; }
waitForTitle() { # pattern, seconds, what the program is doing
    "$closer" wait "$1" "$2" "$program_pid" >/dev/null && return 0
    kill -0 "$program_pid" 2>/dev/null || fail "the program ended $3"
    fail "$3, the window's title is \"$(title)\" after $2 s"
}
stopped='^Tulmara - no audio'


# The program's settings choose ALSA's default device, under the name ALSA gives it, for input and
# output, and let the input through.
settingsFile="$HOME/.config/Tulmara.settings"
device="Default ALSA Output (currently PipeWire Media Server)"
cat >"$settingsFile" <<EOF
<?xml version="1.0" encoding="UTF-8"?>
<PROPERTIES>
  <VALUE name="audioSetup">
    <DEVICESETUP deviceType="ALSA" audioOutputDeviceName="$device" audioInputDeviceName="$device"/>
  </VALUE>
  <VALUE name="shouldMuteInput" val="0"/>
</PROPERTIES>
EOF

startServer
ensurePlayer
PIPEWIRE_PROPS='{ stream.capture.sink = true }' "$program" >"$work/program.log" 2>&1 &
program_pid=$!

if ! "$closer" wait '^Tulmara' 60 "$program_pid" >/dev/null; then
    kill -0 "$program_pid" 2>/dev/null || fail "the program ended at its start"
    fail "the window never appeared"
fi

waitForAudio "at the start"
waitForTitle '^Tulmara$' 10 "with audio passing"
watchProgram 4 "with audio passing"

echo "the server crashes with the tone playing"
killServer
waitForTitle "$stopped" 10 "after the server crashed"
watchProgram 10 "with the server gone"
startServer
waitForAudio "after the server started again"
waitForTitle '^Tulmara$' 10 "with audio passing again"

echo "the server hangs for 15 s"
kill -STOP "$pipewire_pid"
hangStart=$SECONDS
waitForTitle "$stopped" 10 "while the server hung"
watchProgram $((hangStart + 15 > SECONDS ? hangStart + 15 - SECONDS : 1)) "with the server hung"
kill -CONT "$pipewire_pid"
waitForAudio "after the hung server went on"
waitForTitle '^Tulmara$' 10 "with audio passing again"

echo "the server hangs, and the program is asked to quit"
kill -STOP "$pipewire_pid"
waitForTitle "$stopped" 10 "while the server hung"
# A few checks more, in which the program tries the hung server again.
nap 5
kill -TERM "$program_pid"
waitForExit 10
[ "$status" -eq 0 ] || fail "SIGTERM with the server hung: exit status $status (124: still running after 10 s)"
grep -q "audioOutputDeviceName=\"$device\"" "$settingsFile" \
    || fail "the settings no longer choose ALSA's default device: $(cat "$settingsFile")"
echo "PASS"
