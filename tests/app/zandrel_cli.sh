#!/usr/bin/env bash
# Zandrel in a terminal, without a display: --version names the project's version, --help the
# options, and neither opens a window or touches a database.
# The man page is written from --help at build time.
#   zandrel_cli.sh ZANDREL_BINARY VERSION MAN_PAGE
set -euo pipefail
program=${1:?zandrel_cli.sh needs the Zandrel binary}
version=${2:?zandrel_cli.sh needs the version of the project}
man_page=${3:?zandrel_cli.sh needs the man page}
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
page=$(zcat "$man_page") || fail "the man page does not decompress"
[[ "$page" == ".TH ZANDREL 1 "*"\"Zandrel $version\""* ]] || fail "the man page's heading: ${page%%$'\n'*}"
for expected in '\-\-upgrade\-schema' 'ZANDREL_ADMIN_LOGIN' 'Configuração Inicial'; do
    [[ "$page" == *"$expected"* ]] || fail "the man page does not hold $expected"
done
echo "ok"
