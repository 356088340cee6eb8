#!/usr/bin/env bash
# Drives the standalone program's window in a private virtual display as a user would, with
# xdotool: opens the settings with their button and switches the output peak trace off, closes
# them with Escape, drags the depth knob twice, undoes the second drag with Ctrl+Z, resizes the
# window from the editor's corner, leaves the program by one way out, and checks the state the
# program saved in its settings file.
#   standalone_window_e2e.sh <Tulmara program> <tulmara_x11_close_window> <tulmara_state_probe> [way]
# The way out: "close" (the window's close button, the default); "TERM", "INT" or "HUP" (the signal,
# as a logout, Ctrl+C or a closed terminal sends it; a clean exit is expected); "menu" or "dialog"
# (SIGTERM while JUCE's Options menu, or the audio settings dialog opened from it, is open; a clean
# exit is expected); "display" (the display server ends under the program, which then ends with
# the status Xlib gives it); or "KILL" (killed outright once the program has had time to write the
# work down by itself; nothing runs on the way out). Before every way out but "close" and "KILL",
# Ctrl+Shift+Z redoes the second drag: a change only the way out itself can save.
# "aside" starts with a settings file cut short by another program: it is kept beside itself with
# its bytes, the window's message about it shows and is closed with a click, and the work is
# saved as by "close".
# "full" runs the program under a file-size limit smaller than its settings (as a quota or a full
# disk refuses a write): the window's title says the settings are not saved, the limit is lifted
# and the next try writes them, the limit comes back, and SIGTERM after the redo must say on the
# standard error stream that the change is lost and end with status 1, the file holding the work
# as it was last written.
# "place" only moves the window, waits until the settings file holds its new place, kills the
# program outright and starts it again: the window must come back where it was moved.
set -u
program=$1
closer=$2
probe=$3
way=${4:-close}

program_pid=
. "$(dirname "$0")/../support/xvfb_session.sh"
atExit 'endProgram; xvfb_stop'
xvfb_start "$closer" 1600x1000x24 || exit 1
work=$xvfb_work
export HOME="$work/home"
mkdir -p "$HOME"

fail() { echo "FAIL: $*"; cat "$work/program.log"; exit 1; }
# What is looked at after the pointer or the keys were used waits until the program has handled
# them: on a busy machine that has taken more than ten seconds.
handled() { # what was done
    "$closer" sync Tulmara 30 || fail "the program did not handle $1 within 30 s"
}

settingsFile="$HOME/.config/Tulmara.settings"
cutSettings='<?xml version="1.0" encoding="UTF-8"?>
<PROPERTIES>
  <VALUE name="filterState" val="VC2!'
if [ "$way" = aside ]; then
    mkdir -p "$HOME/.config"
    printf '%s' "$cutSettings" >"$settingsFile"
fi

"$program" >"$work/program.log" 2>&1 &
program_pid=$!

"$closer" wait '^Tulmara( - .*)?$' 30 "$program_pid" >/dev/null
window=$(xdotool search --name '^Tulmara( - .*)?$' | head -1)
[ -n "$window" ] || fail "the window never appeared"

# "full": a soft limit of 2048 bytes on the files the program writes (the test lifts it later).
# It is set once the program runs, as a quota fills up under a running program: set from the
# start, it would also cut short what the libraries write while the program starts, such as the
# JACK library's shared database, which would then hold up every JACK client of the machine.
if [ "$way" = full ]; then
    prlimit --pid "$program_pid" --fsize=2048:
fi

# The window first maps small and then takes the editor's size; on a loaded machine that can take
# seconds. Wait until it is at least the editor's smallest size and has kept its size for a while.
previous=
for ((i = 0; i < 300; i++)); do
    eval "$(xdotool getwindowgeometry --shell "$window")"
    current="$WIDTH x $HEIGHT"
    [ "$WIDTH" -ge 860 ] && [ "$HEIGHT" -ge 500 ] && [ "$current" = "$previous" ] && break
    previous=$current
    nap 0.5
done
[ "$WIDTH" -ge 860 ] || fail "the window never took the editor's size ($current)"
nap 0.5

# The editor fills the window below its title bar (and notification bar), inside a 4 px border.
eval "$(xdotool getwindowgeometry --shell "$window")"
left=$((X + 4))
top=$((Y + HEIGHT - 4 - 660))
startWidth=$WIDTH

# "place": the window, moved, is written down where it is with the rest of the settings while the
# program runs, and a start after a kill puts it there.
savedPlace() { # sets place to "X=… Y=… " as the settings file holds it
    local line
    local -A placeRead=([X]= [Y]=)
    while IFS= read -r line; do
        [[ $line =~ name=\"window([XY])\"\ val=\"([-0-9]*)\" ]] && placeRead[${BASH_REMATCH[1]}]="${BASH_REMATCH[1]}=${BASH_REMATCH[2]} "
    done 2>/dev/null <"$settingsFile"
    place="${placeRead[X]}${placeRead[Y]}"
}
if [ "$way" = place ]; then
    placeX=$((X > 150 ? 40 : 220))
    placeY=$((Y > 100 ? 30 : 130))
    xdotool windowmove "$window" "$placeX" "$placeY"
    deadline=$((SECONDS + 30))
    savedPlace
    until [ "$place" = "X=$placeX Y=$placeY " ]; do
        [ "$SECONDS" -lt "$deadline" ] || fail "the window's new place was not saved while the program ran ($place)"
        nap 0.1
        savedPlace
    done
    kill -KILL "$program_pid"
    wait "$program_pid" 2>/dev/null

    "$program" >"$work/program.log" 2>&1 &
    program_pid=$!
    "$closer" shows '^Tulmara$' 60 "$program_pid" >/dev/null || fail "the window did not show again"
    window=$(xdotool search --onlyvisible --name '^Tulmara$' | head -1)
    eval "$(xdotool getwindowgeometry --shell "$window")"
    [ "$X,$Y" = "$placeX,$placeY" ] || fail "the window came back at $X,$Y, not where it was moved ($placeX,$placeY)"
    closeProgram "$closer"
    [ "$status" -eq 0 ] || fail "exit status $status after the close button"
    program_pid=
    echo "PASS"
    exit 0
fi

# The message about the kept file, written in the rose of the program's warnings (which nothing
# else in a window without sound shows), waits for a click; one on the title bar closes it. So does
# the message about settings that cannot be written, which a window under a file-size limit shows a
# few seconds after its first start, when it writes down its place. It is awaited and closed here:
# shown at a moment of the program's choosing, it takes the keys, and on a busy machine it came up
# between the clicks below and the Escape meant for the settings panel, which then closed the
# message instead; the panel stayed open, the first drag's press only closed it, and Ctrl+Z took
# back the one drag left.
if [ "$way" = aside ] || [ "$way" = full ]; then
    "$closer" count Tulmara e84f73 at-least 100 20 >/dev/null || fail "the program's message ($way) never showed"
    xdotool mousemove "$((X + WIDTH / 2))" "$((Y + 8))" sleep 0.2 click 1
    handled "the click on the title bar"
    "$closer" count Tulmara e84f73 under 100 5 >/dev/null || fail "a click did not close the program's message ($way)"
fi

drag() { # x y dx dy, in editor coordinates, in small steps; one xdotool run keeps the pace
    local x=$(($left + $1)) y=$(($top + $2)) steps=10 i moves=()
    for ((i = 1; i <= steps; i++)); do
        moves+=(mousemove "$((x + $3 * i / steps))" "$((y + $4 * i / steps))" sleep 0.03)
    done
    xdotool mousemove "$x" "$y" sleep 0.2 mousedown 1 "${moves[@]}" sleep 0.1 mouseup 1 sleep 0.3
}

# SETTINGS (centre 1075, 63); the output peak trace row's OFF switch (791, 116); Escape closes.
# Were the panel still open, the first press on the depth knob below would only close it.
click() { xdotool mousemove "$(($left + $1))" "$(($top + $2))" sleep 0.2 click 1 sleep 0.4; }
click 1075 63
click 791 116
xdotool key --clearmodifiers Escape sleep 0.4

# Depth knob (centre 91, 549): up 30 px, then up 60 px more, then Ctrl+Z takes the second drag back.
drag 91 549 0 -30
drag 91 519 0 -60
xdotool key --clearmodifiers ctrl+z sleep 0.5

# Resize from the editor's bottom-right corner.
drag 1134 654 -200 -100
handled "the drags"
eval "$(xdotool getwindowgeometry --shell "$window")"
[ "$WIDTH" -lt "$startWidth" ] || fail "the corner did not resize the window ($startWidth -> $WIDTH)"

# Leave the program, and read what it saved.
savedDepth() { "$probe" "$settingsFile" 2>/dev/null | sed -n 's/^depth=//p'; }
# 30 px of a 250 px drag range over depth 0..2 is about 0.24; with the second drag it is about 0.72.
expected="0.1 0.4"
depthAsExpected() { awk -v d="$1" -v range="$expected" 'BEGIN { split (range, r, " "); exit !(d != "" && d > r[1] && d < r[2]) }'; }
waitForWindow() { # name pattern, failure message; waits up to 30 s for such a window to show
    "$closer" shows "$1" 30 >/dev/null || fail "$2"
}
# On a machine without sound the title also says that no audio passes: that part is left out.
waitForTitle() { # title (a pattern), seconds; fails the test when the window's title is not that by then
    "$closer" wait "^$1( - no audio: .*)?\$" "$2" "$program_pid" >/dev/null \
        || fail "the window's title is \"$(xdotool getwindowname "$window")\", not \"$1\""
}

# Ctrl+Shift+Z redoes the second drag; the way out follows once the program has handled the keys.
redo() {
    xdotool key --clearmodifiers ctrl+shift+z
    handled "the redo"
}

case $way in
    close|aside)
        closeProgram "$closer"
        ;;
    TERM|INT|HUP)
        # A change just before the signal, too recent to have been written: the quit saves it. (The
        # program writes a change 3 s after it has seen it, so a quit that saved nothing itself
        # would read back the first drag.)
        redo
        expected="0.5 0.9"
        kill -"$way" "$program_pid"
        waitForExit 20
        ;;
    menu|dialog)
        # The same recent change, then the Options button at the title bar's left opens JUCE's
        # menu where the pointer is; its first item opens the audio settings dialog. The file is
        # written 3 s after the last change, so a quit that did not save would read back the
        # first drag.
        xdotool key --clearmodifiers ctrl+shift+z
        expected="0.5 0.9"
        nap 0.1
        eval "$(xdotool getwindowgeometry --shell "$window")"
        xdotool mousemove "$((X + 38))" "$((Y + 15))" sleep 0.2 click 1
        waitForWindow '^menu$' "the Options menu did not open"
        if [ "$way" = dialog ]; then
            # JUCE's menus ignore a click in the first 250 ms after they open.
            xdotool sleep 0.3 mousemove "$((X + 70))" "$((Y + 28))" sleep 0.1 click 1
            waitForWindow '^Audio/MIDI Settings$' "the settings dialog did not open"
        fi
        kill -TERM "$program_pid"
        waitForExit 20
        ;;
    display)
        # The same recent change; then the display server goes, as at the end of a session.
        redo
        expected="0.5 0.9"
        kill "$xvfb_pid"
        waitForExit 20
        [ "$status" -eq 1 ] && status=0
        ;;
    KILL)
        # The work reaches the file a few seconds after the last change, with no way out taken.
        deadline=$((SECONDS + 30))
        while [ "$SECONDS" -lt "$deadline" ]; do
            depthAsExpected "$(savedDepth)" && break
            nap 0.2
        done
        kill -KILL "$program_pid"
        waitForExit 20
        [ "$status" -eq 137 ] && status=0
        ;;
    full)
        notSaved="Tulmara - settings not saved, trying again"
        waitForTitle "$notSaved" 20
        [ ! -e "$settingsFile" ] || fail "a settings file was written past the size limit"
        prlimit --pid "$program_pid" --fsize=unlimited:
        waitForTitle Tulmara 10
        prlimit --pid "$program_pid" --fsize=2048:
        redo
        kill -TERM "$program_pid"
        waitForExit 20
        grep -q "could not save the settings to $settingsFile" "$work/program.log" \
            || fail "the lost change was not reported on the standard error stream"
        [ "$status" -eq 1 ] || fail "exit status $status after a quit that lost a change"
        status=0
        ;;
    *) fail "unknown way out: $way" ;;
esac
[ "$status" -eq 0 ] || fail "exit status $status after $way"
program_pid=

state=$("$probe" "$settingsFile") || fail "no saved state"
depth=$(echo "$state" | sed -n 's/^depth=//p')
echo "saved depth: $depth"
trace=$(echo "$state" | sed -n 's/^settings.outputPeakTrace=//p')
[ "$trace" = "0" ] || [ "$trace" = "false" ] || fail "the settings panel did not switch the peak trace off ($trace)"

depthAsExpected "$depth" || fail "saved depth $depth is not the last value the user set"

if [ "$way" = aside ]; then
    kept=("$HOME"/.config/Tulmara.settings.unreadable-*)
    [ "${#kept[@]}" -eq 1 ] && [ -f "${kept[0]}" ] || fail "the unreadable settings file was not kept beside itself"
    [ "$(cat "${kept[0]}")" = "$cutSettings" ] || fail "the kept settings file does not hold the bytes it held"
fi
echo "PASS"
