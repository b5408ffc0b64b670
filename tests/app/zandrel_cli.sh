#!/usr/bin/env bash
# Zandrel in a terminal, without a display: --version names the project's version, --help the
# options, and neither opens a window or touches a database.
#   zandrel_cli.sh ZANDREL_BINARY VERSION
set -euo pipefail
program=${1:?zandrel_cli.sh needs the Zandrel binary}
version=${2:?zandrel_cli.sh needs the version of the project}
unset DISPLAY WAYLAND_DISPLAY
export ZANDREL_CONFIG=/nonexistent/zandrel.ini

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

out=$("$program" --version) || fail "--version ended with $?"
[[ "$out" == "Zandrel $version" ]] || fail "--version printed: $out"

out=$("$program" --help) || fail "--help ended with $?"
for expected in "Uso: Zandrel" "--upgrade-schema" "--close-password-migration" "--version" \
    "ZANDREL_ADMIN_PASSWORD"; do
    [[ "$out" == *"$expected"* ]] || fail "--help does not mention $expected"
done
echo "ok"
