#!/usr/bin/env bash
# Runs a benchmark against a throwaway PostgreSQL cluster. Without a name: the record loading one
# (zandrel_bench), then the camera and start-up measurements of bench/camera.sh against the same
# cluster; a named one alone, `camera` standing for bench/camera.sh.
#   bash bench/run.sh BUILD_DIR [--sizes N[,N...]]
#   bash bench/run.sh BUILD_DIR gatehouse_bench [--records N] [--rounds N] [--lookups N]
#   bash bench/run.sh BUILD_DIR audit_bench [--events N] [--runs R]
#   bash bench/run.sh BUILD_DIR live_bench [--records N] [--changes R]
#   bash bench/run.sh BUILD_DIR units_bench [--units N] [--residents N] [--authorisations N]
#                                           [--visits N] [--rounds N]
#   bash bench/run.sh BUILD_DIR pass_bench [--rounds N]
#   bash bench/run.sh BUILD_DIR deliveries_bench [--units N] [--parcels N] [--waiting N]
#                                                [--rounds N]
#   bash bench/run.sh BUILD_DIR camera [--seconds N] [--runs N]
#   bash bench/run.sh BUILD_DIR pauses     (the window's longest pause per kind of statement, on
#                                           a held lock and on a silent host)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)

if [[ $# -lt 1 ]]; then
    echo "usage: $0 BUILD_DIR [BENCHMARK] [ARGUMENTS...]" >&2
    exit 2
fi
build=$(cd "$1" && pwd)
shift
name=
if [[ $# -gt 0 && $1 != -* ]]; then
    name=$1
    shift
fi
[[ -z $name || $name =~ ^[a-z_]+$ ]] || { echo "no benchmark named $name" >&2; exit 2; }
bench="$build/bench/${name:-zandrel_bench}"
if [[ $name == pauses ]]; then
    for test in tst_heldlock tst_blackhole; do
        [[ -x "$build/tests/bin/$test" ]] || { echo "$build/tests/bin/$test not built" >&2; exit 1; }
    done
elif [[ $name != camera ]]; then
    [[ -x "$bench" ]] || { echo "$bench not built (target ${name:-zandrel_bench})" >&2; exit 1; }
fi

state=$(mktemp -d /tmp/zandrel-bench.XXXXXX)
cleanup() {
    bash "$here/../tests/support/pg-fixture.sh" stop "$state" >/dev/null 2>&1 || true
    rm -rf "$state"
}
trap cleanup EXIT
trap 'exit 130' INT TERM
bash "$here/../tests/support/pg-fixture.sh" start "$state" >&2

export ZANDREL_CONFIG="$state/zandrel-test.ini"
export QT_QPA_PLATFORM=offscreen
export OPENCV_LOG_LEVEL=ERROR
if [[ $name == camera ]]; then
    bash "$here/camera.sh" "$build" "$@"
    exit
fi
# The suite's two programs that measure them, run for their figures; a failed one fails here.
if [[ $name == pauses ]]; then
    export XDG_DATA_HOME="$state/data"
    echo "Longest pause of the window's 10 ms timer, per kind of statement:"
    for test in tst_heldlock tst_blackhole; do
        "$build/tests/bin/$test" -silent 2>/dev/null | grep 'longest pause' |
            sed -e 's/^/  /' -e 's/: longest pause/, held lock:/' -e 's/ on a silent host, held lock:/, silent host:/'
    done
    exit
fi
"$bench" "$@"
if [[ -z $name ]]; then
    echo
    bash "$here/camera.sh" "$build"
fi
