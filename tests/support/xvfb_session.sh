# Sourced by the scripts that need real windows: starts and stops a private virtual X display.
#   xvfb_start [tulmara_x11_close_window] [screen, e.g. 1920x1280x24]
#       sets DISPLAY, and xvfb_work: a scratch folder that xvfb_stop removes
#   xvfb_stop
#   endProgram: ends the program whose PID is in program_pid (SIGTERM, then SIGKILL after 5 s)
#   closeProgram <tulmara_x11_close_window>: closes the program's window as its close button does
#       and waits for the program to end; sets status (124 when it is still running after 30 s)
# Displays are tried from :99 up. Xvfb claims each with an exclusive lock file and gives up when
# another server holds it, so runs started at the same moment (ctest --parallel) never share a
# display, and none lands on :0, where JUCE programs without DISPLAY would reach it.

xvfb_start() {
    local closer=${1:-} screen=${2:-1920x1280x24} display owner
    xvfb_work=$(mktemp -d)
    xvfb_pid=

    for display in $(seq 99 299); do
        [ -e "/tmp/.X$display-lock" ] && continue
        Xvfb ":$display" -screen 0 "$screen" -nolisten tcp -noreset 2>"$xvfb_work/xvfb.log" &
        xvfb_pid=$!

        # Ours only when the lock file names our server: a server started at the same moment for
        # the same display gives up on its own, but may still be alive for a moment.
        for _ in $(seq 200); do
            kill -0 "$xvfb_pid" 2>/dev/null || break
            owner=$(tr -d ' \n' 2>/dev/null < "/tmp/.X$display-lock")
            [ -n "$owner" ] && [ "$owner" != "$xvfb_pid" ] && break
            if [ "$owner" = "$xvfb_pid" ] && [ -e "/tmp/.X11-unix/X$display" ]; then
                export DISPLAY=":$display"
                # Creates the window-manager atoms JUCE windows read; -noreset keeps them after
                # this client disconnects.
                [ -n "$closer" ] && "$closer" find nothing >/dev/null 2>&1
                return 0
            fi
            sleep 0.05
        done

        kill "$xvfb_pid" 2>/dev/null
        wait "$xvfb_pid" 2>/dev/null
        xvfb_pid=
    done

    echo "no virtual display could be started"
    cat "$xvfb_work/xvfb.log"
    return 1
}

xvfb_stop() {
    if [ -n "${xvfb_pid:-}" ]; then
        kill "$xvfb_pid" 2>/dev/null
        wait "$xvfb_pid" 2>/dev/null
    fi
    [ -n "${xvfb_work:-}" ] && rm -rf "$xvfb_work"
    return 0
}

# Whatever happens, a program a test started does not outlive it: SIGTERM, then SIGKILL after a
# grace period, for a program that ignores SIGTERM.
endProgram() {
    [ -n "${program_pid:-}" ] || return 0
    kill "$program_pid" 2>/dev/null
    for _ in $(seq 50); do
        kill -0 "$program_pid" 2>/dev/null || break
        sleep 0.1
    done
    kill -KILL "$program_pid" 2>/dev/null
    wait "$program_pid" 2>/dev/null
    program_pid=
}

# Asks the window to close, as a user clicking its close button would, and asks again while it is
# still there, in case a request arrived before the program was ready for it.
closeProgram() {
    status=124
    for _ in $(seq 30); do
        "$1" close Tulmara >/dev/null 2>&1
        for _ in $(seq 10); do
            if ! kill -0 "$program_pid" 2>/dev/null; then
                wait "$program_pid"
                status=$?
                program_pid=
                return
            fi
            sleep 0.1
        done
    done
}
