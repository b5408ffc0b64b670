#!/usr/bin/env bash
# What the camera costs and how fast Zandrel starts, in one table with the targets.
#   bash bench/camera.sh BUILD_DIR [--seconds N] [--runs N]
# ZANDREL_CONFIG names the settings of a reachable PostgreSQL server (bench/run.sh starts a
# throwaway one). Everything runs on a private virtual X display. The start-up is timed as the
# real-binary test runs the program: the installed Zandrel, from its start until its login
# dialog is mapped; the table shows the median of the runs, after one warm-up run.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)

usage() {
    echo "usage: $0 BUILD_DIR [--seconds N] [--runs N]" >&2
    exit 2
}
[[ $# -ge 1 ]] || usage
build=$(cd "$1" && pwd)
shift
seconds=10
runs=9
while [[ $# -gt 0 ]]; do
    case $1 in
    --seconds) seconds=${2:-}; shift 2 || usage ;;
    --runs) runs=${2:-}; shift 2 || usage ;;
    *) usage ;;
    esac
done
[[ $runs =~ ^[1-9][0-9]*$ ]] || usage
: "${ZANDREL_CONFIG:?ZANDREL_CONFIG must name the settings file}"

bench=$build/bench/camera_bench
probe=$build/bench/zandrel_startup_probe
for program in "$bench" "$probe"; do
    [[ -x $program ]] || { echo "$program not built" >&2; exit 1; }
done

source "$here/../tests/support/x-display.sh"
work=$(mktemp -d)
cleanup() {
    stop_display
    rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 130' INT TERM
start_display "$work/xvfb.log" || { cat "$work/xvfb.log" >&2; exit 1; }
export QT_QPA_PLATFORM=xcb
export OPENCV_LOG_LEVEL=ERROR

# The header and the two CPU rows; the database it leaves is the one the start-up runs use.
"$bench" --seconds "$seconds"

cmake --install "$build" --prefix "$work/prefix" >"$work/install.log" 2>&1 ||
    { cat "$work/install.log" >&2; exit 1; }
program=$work/prefix/bin/Zandrel
export ZANDREL_DB_NAME=camera_bench
title="KTZ - Acesso ao Sistema"
"$probe" "$title" "$program" >/dev/null 2>>"$work/program.log" ||
    { cat "$work/program.log" >&2; exit 1; }
times=()
for _ in $(seq 1 "$runs"); do
    times+=("$("$probe" "$title" "$program" 2>>"$work/program.log")") ||
        { cat "$work/program.log" >&2; exit 1; }
done
median=$(printf '%s\n' "${times[@]}" | sort -n |
    awk '{ t[NR] = $1 } END { printf "%.1f", NR % 2 ? t[(NR + 1) / 2] : (t[NR / 2] + t[NR / 2 + 1]) / 2 }')
met=$(awk -v m="$median" 'BEGIN { print (m < 100 ? "yes" : "NO") }')
printf "%-66s %12s %10s %5s\n" "start to login dialog mapped (median of $runs)" "$median ms" \
    "< 100 ms" "$met"
echo "   start-up runs, ms: ${times[*]}" >&2
