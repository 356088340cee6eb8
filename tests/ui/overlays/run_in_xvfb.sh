#!/usr/bin/env bash
# Runs a command inside a private virtual X display and returns its exit status.
#   run_in_xvfb.sh <program> [arguments...]
# Displays are tried from :200 up; Xvfb claims each with an exclusive lock file and exits when
# another server already holds it, so runs started at the same moment (ctest --parallel) never
# share a display, and none lands on :0, where JUCE programs without DISPLAY would reach it.
set -u

work=$(mktemp -d)
xvfb_pid=
cleanup() {
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null && wait "$xvfb_pid" 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT

for display in $(seq 200 299); do
    [ -e "/tmp/.X$display-lock" ] && continue
    Xvfb ":$display" -screen 0 1280x800x24 -nolisten tcp 2>"$work/xvfb.log" &
    xvfb_pid=$!

    # Ours only when the lock file names our server: a server started at the same moment for
    # the same display gives up on its own, but may still be alive for a moment.
    for _ in $(seq 200); do
        kill -0 "$xvfb_pid" 2>/dev/null || break
        owner=$(tr -d ' \n' < "/tmp/.X$display-lock" 2>/dev/null)
        if [ -n "$owner" ] && [ "$owner" != "$xvfb_pid" ]; then
            break
        fi
        if [ "$owner" = "$xvfb_pid" ] && [ -e "/tmp/.X11-unix/X$display" ]; then
            break 2
        fi
        sleep 0.05
    done

    kill "$xvfb_pid" 2>/dev/null
    wait "$xvfb_pid" 2>/dev/null
    xvfb_pid=
done

if [ -z "$xvfb_pid" ]; then
    echo "no virtual display could be started"
    cat "$work/xvfb.log"
    exit 1
fi

export DISPLAY=":$display"
"$@"
exit $?
