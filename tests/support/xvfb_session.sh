# Sourced by the scripts that need real windows: starts and stops a private virtual X display.
#   atExit <commands>: runs the commands when the script ends, in the script's own shell only
#   xvfb_start [tulmara_x11_close_window] [screen, e.g. 1920x1280x24]
#       sets DISPLAY, and xvfb_work: a scratch folder that xvfb_stop removes
#   xvfb_stop
#   nap <seconds>: sleeps without starting a process
#   statusField <pid> <field>: sets field to a value in /proc/<pid>/status ("VmRSS", "SigCgt");
#       fails when the process is gone
#   waitForExit <seconds>: waits for the program whose PID is in program_pid to end; sets status
#       (124 when it is still running by then)
#   endProgram: ends the program whose PID is in program_pid (SIGTERM, then SIGKILL after 5 s)
#   closeProgram <tulmara_x11_close_window>: closes the program's window as its close button does
#       and waits for the program to end; sets status (124 when it is still running after 30 s)
# Displays are tried from :99 up. Xvfb claims each with an exclusive lock file and gives up when
# another server holds it, so runs started at the same moment (ctest --parallel) never share a
# display, and none lands on :0, where JUCE programs without DISPLAY would reach it.

# Bash also runs a script's EXIT trap in a child it forked for a command in the background (a
# server, a timer) when the child is killed before the command has started, as when a test ends a
# server that lost the race for a display or a timer it no longer needs: the clean-up would then
# end the test's program and remove its scratch folder under it. Such a child's BASHPID can still
# be its parent's, so the process is told by the kernel's own word, read without a new process.
read -r xvfb_scriptPid _ </proc/self/stat
atExit() {
    trap 'read -r xvfb_exitingPid _ </proc/self/stat; [ "$xvfb_exitingPid" = "$xvfb_scriptPid" ] && { '"$1"'; }' EXIT
}

# The tests wait in loops that look many times a second, and on a virtual machine starting a
# process can cost a core several milliseconds: their waits start none. The descriptor reads a pipe
# this shell also holds open for writing, into which nothing is ever written.
nap() {
    [ -n "${xvfb_napFd:-}" ] || exec {xvfb_napFd}<> <(:)
    read -r -t "$1" -u "$xvfb_napFd" _
    return 0
}

# The file is taken in one read: the kernel makes it anew at each, and read a line at a time its
# lines could shift under the reader as the process changes.
statusField() {
    local line lines=()
    field=
    mapfile -t lines 2>/dev/null <"/proc/$1/status"
    for line in "${lines[@]}"; do
        [[ $line =~ ^$2:[[:space:]]*([^[:space:]]*) ]] && field=${BASH_REMATCH[1]} && return 0
    done
    return 1
}

xvfb_start() {
    local closer=${1:-} screen=${2:-1920x1280x24} display owner i
    xvfb_work=$(mktemp -d)
    xvfb_pid=

    for ((display = 99; display <= 299; display++)); do
        [ -e "/tmp/.X$display-lock" ] && continue
        Xvfb ":$display" -screen 0 "$screen" -nolisten tcp -noreset 2>"$xvfb_work/xvfb.log" &
        xvfb_pid=$!

        # Ours only when the lock file names our server: a server started at the same moment for
        # the same display gives up on its own, but may still be alive for a moment.
        for ((i = 0; i < 200; i++)); do
            kill -0 "$xvfb_pid" 2>/dev/null || break
            owner=
            read -r owner 2>/dev/null <"/tmp/.X$display-lock"
            [ -n "$owner" ] && [ "$owner" != "$xvfb_pid" ] && break
            if [ "$owner" = "$xvfb_pid" ] && [ -e "/tmp/.X11-unix/X$display" ]; then
                export DISPLAY=":$display"
                # Creates the window-manager atoms JUCE windows read; -noreset keeps them after
                # this client disconnects.
                [ -n "$closer" ] && "$closer" find nothing >/dev/null 2>&1
                return 0
            fi
            nap 0.05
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

# Waits up to <seconds> for the program whose PID is in program_pid to end, on its end rather than
# on a clock: sets status to its exit status and clears program_pid, or sets status to 124 while
# it still runs.
waitForExit() {
    local timer ended=
    status=124
    [ -n "${program_pid:-}" ] || return 0
    if ! kill -0 "$program_pid" 2>/dev/null; then
        wait "$program_pid" 2>/dev/null
        status=$?
        program_pid=
        return 0
    fi
    sleep "$1" &
    timer=$!
    wait -n -p ended "$program_pid" "$timer" 2>/dev/null
    status=$?
    if [ "$ended" = "$program_pid" ]; then
        program_pid=
        kill "$timer" 2>/dev/null
        wait "$timer" 2>/dev/null
    else
        status=124
    fi
    return 0
}

# Whatever happens, a program a test started does not outlive it: SIGTERM, then SIGKILL after a
# grace period, for a program that ignores SIGTERM. The caller's status is left as it was.
endProgram() {
    local status
    [ -n "${program_pid:-}" ] || return 0
    kill "$program_pid" 2>/dev/null
    waitForExit 5
    [ -n "$program_pid" ] || return 0
    kill -KILL "$program_pid" 2>/dev/null
    wait "$program_pid" 2>/dev/null
    program_pid=
}

# Asks the window to close, as a user clicking its close button would, and asks again while it is
# still there, in case a request arrived before the program was ready for it.
closeProgram() {
    local i
    status=124
    for ((i = 0; i < 30; i++)); do
        "$1" close Tulmara >/dev/null 2>&1
        waitForExit 1
        [ "$status" -eq 124 ] || return 0
    done
}
