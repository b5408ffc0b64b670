#!/usr/bin/env bash
# The real program against a wrong database password: it must show "Erro Crítico" on its own,
# before any other window, and end with -1 once the box is dismissed.
set -euo pipefail
zandrel=$1
source "$(dirname "$0")/../support/x-display.sh"
workdir=$(mktemp -d)
pid=

fail() {
    echo "FAIL: $*" >&2
    [[ -f "$workdir/out.log" ]] && sed 's/^/  program: /' "$workdir/out.log" >&2
    exit 1
}

cleanup() {
    [[ -n $pid ]] && kill "$pid" 2>/dev/null || true
    stop_display
    rm -rf "$workdir"
}
trap cleanup EXIT

start_display "$workdir/xvfb.log" || fail "Xvfb did not start: $(cat "$workdir/xvfb.log")"
export ZANDREL_DB_PASSWORD="certamente-errada"
QT_QPA_PLATFORM=xcb "$zandrel" >"$workdir/out.log" 2>&1 &
pid=$!

box=$(timeout 30 xdotool search --sync --onlyvisible --name "^Erro Crítico$" | head -n 1) ||
    fail "the \"Erro Crítico\" box did not appear"
if xdotool search --onlyvisible --name "KTZ - Acesso ao Sistema" >/dev/null 2>&1; then
    fail "a login dialog appeared although the database refused the connection"
fi
# No window manager runs here: focus the box directly and type as a person would. The box is
# gone before the key's release arrives, which xdotool reports as an error of its own.
xdotool windowfocus --sync "$box"
xdotool key Escape 2>/dev/null || true

code=0
timeout 20 tail --pid="$pid" -f /dev/null || fail "the program did not end after the box"
wait "$pid" || code=$?
[[ $code -eq 255 ]] || fail "exit code $code, expected 255 (-1)"
echo "ok: \"Erro Crítico\" shown, exit code -1"
