#!/usr/bin/env bash
# Lumiq's preview loop, fed by a video file instead of camera 0, on a virtual X display: the
# window's close button (WM_DELETE_WINDOW, sent as a window manager would), q and Escape each end
# it with exit code 0 while frames are still coming; another key does not.
#   lumiq_window.sh LUMIQ_VIDEO_BINARY WRITE_VIDEO_BINARY SOURCE_DIR
set -euo pipefail

lumiq=$1
write_video=$2
source "$3/tests/support/x-display.sh"
work=$(mktemp -d)
pid=
# The system Python, which has python3-xlib, whatever else comes first in PATH.
python=/usr/bin/python3
[[ -x $python ]] || python=python3

cleanup() {
    if [[ -n $pid ]]; then kill "$pid" 2>/dev/null || true; fi
    stop_display
    rm -rf "$work"
}
trap cleanup EXIT

fail() {
    echo "FAIL: $*" >&2
    for stream in stdout stderr; do
        [[ -s $work/$stream ]] && sed "s/^/  $stream: /" "$work/$stream" >&2
    done
    exit 1
}

for tool in Xvfb xdotool "$python"; do
    command -v "$tool" >/dev/null || fail "$tool is not installed"
done
"$python" -c 'import Xlib' 2>/dev/null || fail "python3-xlib is not installed"

# What a window manager sends when the window's close button is clicked.
cat >"$work/close.py" <<'PY'
import sys
from Xlib import X, display, protocol
d = display.Display()
window = d.create_resource_object("window", int(sys.argv[1]))
protocols = d.intern_atom("WM_PROTOCOLS")
delete = d.intern_atom("WM_DELETE_WINDOW")
if delete not in (window.get_wm_protocols() or []):
    sys.exit("the window does not take WM_DELETE_WINDOW")
event = protocol.event.ClientMessage(window=window, client_type=protocols,
                                     data=(32, [delete, X.CurrentTime, 0, 0, 0]))
window.send_event(event, event_mask=X.NoEventMask)
d.flush()
PY

# Enough frames to outlast every case by far: the loop reads a few hundred per second.
"$write_video" "$work/camera.avi" 12000 || fail "could not write the test video"
start_display "$work/xvfb.log" || fail "Xvfb did not start: $(cat "$work/xvfb.log")"
export QT_QPA_PLATFORM=xcb OPENCV_LOG_LEVEL=ERROR LUMIQ_VIDEO=$work/camera.avi

# The whole name, the tag too: it is what the operator looks for on screen.
title='Lumiq - Captura (webcam 0)'
pattern='^Lumiq - Captura \(webcam 0\)$'
windows() { xdotool search --onlyvisible --name "$pattern" 2>/dev/null || true; }

# Starts the tool; win is its preview window once it is on screen.
start() {
    "$lumiq" >"$work/stdout" 2>"$work/stderr" &
    pid=$!
    win=$(timeout 20 xdotool search --sync --onlyvisible --name "$pattern" | head -n 1) ||
        fail "no window \"$title\" appeared"
}

# Waits at most 15 s for the tool to end (a loaded machine is slow to hand it the close); fails
# if a preview window shows up again meanwhile.
expect_end() {
    local what=$1 first=$2 code win
    for _ in $(seq 1 150); do
        kill -0 "$pid" 2>/dev/null || break
        for win in $(windows); do
            [[ $win == "$first" ]] || fail "a new preview window appeared after $what"
        done
        sleep 0.1
    done
    kill -0 "$pid" 2>/dev/null && fail "Lumiq still runs 15 s after $what"
    code=0
    wait "$pid" || code=$?
    pid=
    [[ $code == 0 ]] || fail "exit code $code after $what, expected 0"
    grep -q 'receber o frame' "$work/stderr" &&
        fail "the video ran out before $what: the test proves nothing"
    [[ $(cat "$work/stdout") == "Pressione 'q' ou 'ESC' para sair." ]] ||
        fail "unexpected standard output"
    [[ -z $(windows) ]] || fail "a preview window is left after $what"
    echo "ok: $what ends Lumiq with 0"
}

start
"$python" "$work/close.py" "$win" || fail "could not send WM_DELETE_WINDOW"
expect_end "the close button" "$win"

start
xdotool windowfocus --sync "$win"
# Any other key goes on. (Debian's highgui reports Shift apart and Q as q, so Q is no test here.)
xdotool key x
sleep 1
kill -0 "$pid" 2>/dev/null || fail "the key x ended Lumiq"
# The window is gone before the key's release arrives, which xdotool reports as an error.
xdotool key q 2>/dev/null || true
expect_end "q" "$win"

start
xdotool windowfocus --sync "$win"
xdotool key Escape 2>/dev/null || true
expect_end "Escape" "$win"
