# A private X display for tests that drive the real program, with clean-up on exit.
# Defines: workdir, start_display, fail.

workdir=$(mktemp -d)
xvfb_pid=

fail() {
    echo "FAIL: $*" >&2
    [[ -f "$workdir/out.log" ]] && sed 's/^/  program: /' "$workdir/out.log" >&2
    exit 1
}

cleanup() {
    [[ -n "${pid:-}" ]] && kill "$pid" 2>/dev/null || true
    [[ -n "$xvfb_pid" ]] && kill "$xvfb_pid" 2>/dev/null || true
    rm -rf "$workdir"
}
trap cleanup EXIT

start_display() {
    # Xvfb picks a free display number itself and writes it to the descriptor.
    exec {fd}<> <(:)
    Xvfb -displayfd "$fd" -screen 0 1600x1000x24 -nolisten tcp >"$workdir/xvfb.log" 2>&1 &
    xvfb_pid=$!
    local number=
    read -r -t 20 -u "$fd" number || fail "Xvfb did not start: $(cat "$workdir/xvfb.log")"
    export DISPLAY=":$number"
}
