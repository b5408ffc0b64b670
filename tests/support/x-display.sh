# A private X display for the tests that drive the real program. The caller owns its clean-up
# and calls stop_display from it.

xvfb_pid=

# Waits until an X client can talk to the display, or its server has gone.
wait_for_display() {
    local display=$1 tries
    for ((tries = 0; tries < 100; tries++)); do
        xdpyinfo -display "$display" >/dev/null 2>&1 && return 0
        kill -0 "$xvfb_pid" 2>/dev/null || return 1
        sleep 0.1
    done
    return 1
}

# Starts Xvfb on a display number it picks itself and exports DISPLAY; returns 1 when Xvfb does
# not come up (its output is in the given log). Servers started at once with -displayfd can
# pick the same number and one takes the other's socket, so the suite's starts take turns, and
# a display is used only once a client has reached it.
start_display() {
    local log=$1 fd lock number attempt
    exec {lock}>"${TMPDIR:-/tmp}/zandrel-xvfb.lock"
    flock -w 120 "$lock" || { exec {lock}>&-; return 1; }
    for ((attempt = 0; attempt < 3; attempt++)); do
        number=
        exec {fd}<> <(:)
        Xvfb -displayfd "$fd" -screen 0 1600x1000x24 -nolisten tcp {lock}>&- >>"$log" 2>&1 &
        xvfb_pid=$!
        if read -r -t 20 -u "$fd" number && wait_for_display ":$number"; then
            exec {fd}>&- {lock}>&-
            export DISPLAY=":$number"
            return 0
        fi
        exec {fd}>&-
        stop_display
        wait "$xvfb_pid" 2>/dev/null || true
        xvfb_pid=
    done
    exec {lock}>&-
    return 1
}

stop_display() {
    if [[ -n $xvfb_pid ]]; then kill "$xvfb_pid" 2>/dev/null || true; fi
}
