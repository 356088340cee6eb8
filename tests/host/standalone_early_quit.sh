#!/usr/bin/env bash
# Quits the standalone program with SIGTERM, SIGINT and SIGHUP from its first moments on. The
# program must catch the signal before its window is on screen (it does so before any of its own
# code runs; the window shows after the settings, the plug-in and the audio device, a long while
# later on any machine); the signal is sent at once, 50, 200 and 500 ms after that (SIGINT and
# SIGHUP: at once and after 200 ms), and once the window has shown. Every quit must end the
# program with status 0 and leave the settings file it started with as it was, the same file byte
# for byte: the user changed nothing, so nothing is written (a write, which goes to a new file
# renamed into place, would leave another file there). No file-size limit stands in for that: the
# libraries the program starts, such as the JACK library with its shared database, would be cut
# short too and leave the machine's JACK clients waiting.
#   standalone_early_quit.sh <Tulmara program> <tulmara_x11_close_window>
set -u
program=$1
closer=$2

program_pid=
. "$(dirname "$0")/../support/xvfb_session.sh"
atExit 'endProgram; xvfb_stop'
xvfb_start "$closer" 1280x800x24 || exit 1
work=$xvfb_work
export HOME="$work/home"
mkdir -p "$HOME"

settingsFile="$HOME/.config/Tulmara.settings"
fail() { echo "FAIL: $*"; cat "$work/program.log" 2>/dev/null; exit 1; }

isOnScreen() { [ -n "$(xdotool search --onlyvisible --name '^Tulmara( - .*)?$' 2>/dev/null)" ]; }
waitForWindow() { # until the window is on screen; up to 60 s
    "$closer" shows '^Tulmara( - .*)?$' 60 "$program_pid" >/dev/null && return 0
    kill -0 "$program_pid" 2>/dev/null || fail "the program ended before its window appeared"
    fail "the window never appeared"
}

# The settings file a run closed by the window's close button leaves, a while after the window
# showed (a window closed within the second or so the program takes to see it on screen writes
# nothing).
"$program" >"$work/program.log" 2>&1 &
program_pid=$!
waitForWindow
nap 4
closeProgram "$closer"
[ "$status" -eq 0 ] || fail "exit status $status after the close button"
[ -s "$settingsFile" ] || fail "the first run wrote no settings file"
cp "$settingsFile" "$work/reference"
fileId=$(stat -c '%d:%i' "$settingsFile")

# Both are asked many times a second: they read /proc with the shell's own means, starting no
# process.
isRunning() { [ "/proc/$program_pid/exe" -ef "$program" ]; }
catches() { # signal number: whether the program has a handler for it
    local field
    statusField "$program_pid" SigCgt && (((16#$field >> ($1 - 1)) & 1))
}
waitUntil() { # command...; up to 30 s, while the program runs
    local deadline=$((SECONDS + 30))
    while [ "$SECONDS" -lt "$deadline" ]; do
        "$@" && return 0
        kill -0 "$program_pid" 2>/dev/null || break
        nap 0.02
    done
    "$@" && return 0
    waitForExit 1
    fail "waited in vain for: $* (exit status $status)"
}

# Every moment for SIGTERM; the other two signals take the same way in, at fewer moments. The
# program runs at the lowest priority, so that on a busy machine this script still looks at it
# before it has gone further than it would have on an idle one.
for signal in TERM INT HUP; do
    number=$(kill -l "$signal")
    moments="0 0.05 0.2 0.5 shown"
    [ "$signal" = TERM ] || moments="0 0.2 shown"

    for moment in $moments; do
        echo "SIG$signal at $moment"
        nice -n 19 "$program" >"$work/program.log" 2>&1 &
        program_pid=$!
        waitUntil isRunning
        waitUntil catches "$number"
        ! isOnScreen || fail "the program caught SIG$signal only once its window was on screen"

        case $moment in
            shown) waitForWindow; nap 1.5 ;;
            *) nap "$moment" ;;
        esac

        kill -"$signal" "$program_pid"
        waitForExit 60
        [ "$status" -eq 0 ] || fail "exit status $status after SIG$signal at $moment"
        cmp -s "$work/reference" "$settingsFile" || fail "SIG$signal at $moment changed the settings file"
        [ "$(stat -c '%d:%i' "$settingsFile")" = "$fileId" ] || fail "SIG$signal at $moment wrote the settings file again"
    done
done

# SIGTERM as soon as the window exists, unmapped, while the plug-in and the audio device are still
# being made: the window never shows, and the settings file stays as it was. Here the file holds no
# window place, which the window puts in the settings as it closes: a quit that wrote what the
# window put there would add one. The program is stopped the moment its window is found, and the
# signal is sent while it is stopped; every window the X server maps is watched from before the
# start, so that a window shown for a moment is seen too.
echo "SIGTERM once the window exists, before it shows"
grep -v 'name="window[XY]"' "$work/reference" >"$settingsFile"
cp "$settingsFile" "$work/unplaced"
fileId=$(stat -c '%d:%i' "$settingsFile")

xev -root -event substructure -event property >>"$work/x-events" 2>&1 &
watcher_pid=$!
atExit 'endProgram; kill "$watcher_pid" 2>/dev/null; xvfb_stop'
for ((i = 0; i < 200; i++)); do
    xprop -root -f _TULMARA_TEST_WATCH 8s -set _TULMARA_TEST_WATCH ready
    grep -q PropertyNotify "$work/x-events" && break
    nap 0.05
done
grep -q PropertyNotify "$work/x-events" || fail "the X event watcher did not start"

# (JUCE makes the window's X window twice: once before the plug-in and the audio device, and anew
# once they are made; either is the window not yet shown.) A start whose window showed before it
# could be stopped, on a machine too busy for this script to look in time, is tried again.
for attempt in 1 2 3 4 5; do
    nice -n 19 "$program" >"$work/program.log" 2>&1 &
    program_pid=$!
    if ! "$closer" wait '^Tulmara$' 60 "$program_pid" >/dev/null; then
        kill -0 "$program_pid" 2>/dev/null || fail "the program ended before its window was made"
        fail "the window was never made"
    fi
    kill -STOP "$program_pid"
    ! isOnScreen && ! grep -q '^MapNotify' "$work/x-events" && break
    echo "the window showed before the program could be stopped; again"
    kill -CONT "$program_pid"
    endProgram
    [ "$attempt" -lt 5 ] || fail "the program could not be stopped before its window showed in 5 starts"
    cp "$work/unplaced" "$settingsFile"
    fileId=$(stat -c '%d:%i' "$settingsFile")
    : >"$work/x-events"
done
kill -TERM "$program_pid"
kill -CONT "$program_pid"
waitForExit 60
[ "$status" -eq 0 ] || fail "exit status $status after SIGTERM before the window showed"
! grep -q '^MapNotify' "$work/x-events" || fail "the window showed after SIGTERM had come"
cmp -s "$work/unplaced" "$settingsFile" || fail "SIGTERM before the window showed changed the settings file"
[ "$(stat -c '%d:%i' "$settingsFile")" = "$fileId" ] || fail "SIGTERM before the window showed wrote the settings file again"
echo "PASS"
