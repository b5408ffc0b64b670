# A private X display for the tests that drive the real program. The caller owns its clean-up
# and calls stop_display from it.

xvfb_pid=

# Starts Xvfb on a display number it picks itself and exports DISPLAY; returns 1 when Xvfb does
# not come up (its output is in the given log).
start_display() {
    local log=$1 fd number=
    exec {fd}<> <(:)
    Xvfb -displayfd "$fd" -screen 0 1600x1000x24 -nolisten tcp >"$log" 2>&1 &
    xvfb_pid=$!
    read -r -t 20 -u "$fd" number || return 1
    exec {fd}>&-
    export DISPLAY=":$number"
}

stop_display() {
    if [[ -n $xvfb_pid ]]; then kill "$xvfb_pid" 2>/dev/null || true; fi
}
