#!/usr/bin/env bash
# Zandrel itself links no OpenCV and no Qt 5; the camera module links OpenCV's video stack but
# not highgui (built on Qt 5 in Debian); an install puts the module where Zandrel looks for it.
#   camera_libraries.sh BUILD_DIR
set -euo pipefail
build=$(cd "$1" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

program=$build/Zandrel
module=$build/libzandrel-camera.so
[[ -x $program ]] || fail "$program was not built"
[[ -f $module ]] || fail "$module was not built"

ldd "$program" >"$work/program.ldd" || fail "ldd $program failed"
! grep -qi 'libopencv' "$work/program.ldd" || fail "Zandrel links OpenCV: $(grep -i opencv "$work/program.ldd")"
! grep -q 'libQt5' "$work/program.ldd" || fail "Zandrel links Qt 5"
grep -q 'libQt6Widgets' "$work/program.ldd" || fail "ldd shows no Qt 6 for Zandrel"

ldd "$module" >"$work/module.ldd" || fail "ldd $module failed"
grep -q 'libopencv_videoio' "$work/module.ldd" || fail "the camera module does not link videoio"
! grep -q 'libopencv_highgui' "$work/module.ldd" || fail "the camera module links highgui"
! grep -q 'libQt5' "$work/module.ldd" || fail "the camera module pulls Qt 5"
# Only the entry is exported, so nothing of the module can clash with the program's own code.
exports=$(nm -D --defined-only "$module" | awk '$2 == "T" { print $3 }')
[[ $exports == zandrelOpenCamera ]] || fail "the module exports more than its entry: $exports"
echo "Zandrel: $(wc -l <"$work/program.ldd") libraries; camera module: $(wc -l <"$work/module.ldd")"

libdir=$(awk -F= '/^CMAKE_INSTALL_LIBDIR:/ { print $2 }' "$build/CMakeCache.txt")
cmake --install "$build" --prefix "$work/prefix" >"$work/install.log" 2>&1 ||
    { cat "$work/install.log" >&2; fail "cmake --install failed"; }
[[ -x $work/prefix/bin/Zandrel ]] || fail "Zandrel was not installed"
[[ -f $work/prefix/$libdir/zandrel/libzandrel-camera.so ]] ||
    fail "the camera module was not installed in $libdir/zandrel"
echo "ok: installed $libdir/zandrel/libzandrel-camera.so"
