# Sourced by the scripts here: starts a private Xvfb display (numbers from 99 up, never :0) with
# the window-manager atoms that JUCE windows need, and stops it on exit.
#   xvfb_start <tulmara_x11_close_window>
xvfb_start() {
    local closer=$1
    xvfb_work=$(mktemp -d)
    trap 'kill "$xvfb_pid" 2>/dev/null; rm -rf "$xvfb_work"' EXIT

    local display=99
    while [ -e "/tmp/.X11-unix/X$display" ] || [ -e "/tmp/.X$display-lock" ]; do
        display=$((display + 1))
    done

    Xvfb ":$display" -screen 0 1920x1280x24 -nolisten tcp -noreset 2>"$xvfb_work/xvfb.log" &
    xvfb_pid=$!
    for _ in $(seq 100); do
        [ -e "/tmp/.X11-unix/X$display" ] && break
        sleep 0.1
    done
    export DISPLAY=":$display"
    "$closer" find nothing >/dev/null 2>&1 || true
}
