#!/usr/bin/env bash
# Runs Lumiq on a machine without a camera and checks that it fails cleanly:
# exit code 255, nothing on stdout, one error line on stderr.
set -u

lumiq="${1:-}"
if [ -z "$lumiq" ] || [ ! -x "$lumiq" ]; then
    echo "usage: $0 /path/to/Lumiq (got '${lumiq}')" >&2
    exit 2
fi

if [ -e /dev/video0 ]; then
    echo "note: /dev/video0 exists, the no-camera case cannot be checked here; skipping"
    exit 77
fi

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

# No display is needed because no window is opened when the camera fails;
# offscreen covers a highgui built on Qt in case it still loads its plugin.
unset DISPLAY
export QT_QPA_PLATFORM=offscreen
export OPENCV_LOG_LEVEL=ERROR
export OPENCV_VIDEOIO_DEBUG=0

status=0
timeout 30 "$lumiq" >"$work/stdout" 2>"$work/stderr" </dev/null || status=$?

# OpenCV builds that ignore OPENCV_LOG_LEVEL still print their own
# "[ WARN..." / "[ERROR..." lines; drop only those before comparing.
# sed (unlike grep) keeps a missing final newline missing, so an unflushed
# or unterminated message still fails the comparison below.
LC_ALL=C sed -e '/^\[ WARN/d' -e '/^\[ERROR/d' "$work/stderr" >"$work/stderr.own"

printf '%s\n' "Erro: Não foi possível abrir a webcam." >"$work/stderr.expected"

fail=0
if [ "$status" -ne 255 ]; then
    echo "FAIL: exit code $status, expected 255"
    fail=1
fi
if [ -s "$work/stdout" ]; then
    echo "FAIL: stdout is not empty"
    fail=1
fi
if ! cmp -s "$work/stderr.own" "$work/stderr.expected"; then
    echo "FAIL: stderr is not exactly the one expected line"
    fail=1
fi

if [ "$fail" -ne 0 ]; then
    echo "--- stdout ($(wc -c <"$work/stdout") bytes):"
    cat -A "$work/stdout"
    echo "--- stderr, raw ($(wc -c <"$work/stderr") bytes):"
    cat -A "$work/stderr"
    echo "--- stderr, expected after filtering:"
    cat -A "$work/stderr.expected"
    exit 1
fi

echo "ok: exit 255, empty stdout, stderr: $(cat "$work/stderr.own")"
exit 0
