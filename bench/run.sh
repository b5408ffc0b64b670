#!/usr/bin/env bash
# Runs the record loading benchmark against a throwaway PostgreSQL cluster, then the camera and
# start-up measurements of bench/camera.sh against the same cluster.
#   bash bench/run.sh BUILD_DIR [--sizes N[,N...]]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)

if [[ $# -lt 1 ]]; then
    echo "usage: $0 BUILD_DIR [--sizes N[,N...]]" >&2
    exit 2
fi
build=$(cd "$1" && pwd)
shift
bench="$build/bench/zandrel_bench"
[[ -x "$bench" ]] || { echo "$bench not built (target zandrel_bench)" >&2; exit 1; }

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
"$bench" "$@"
echo
bash "$here/camera.sh" "$build"
