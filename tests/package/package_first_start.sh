#!/usr/bin/env bash
# The Debian package as a person meets it: built with CPack, its files checked against the list
# it must hold, unpacked (dpkg-deb -x) into a temporary root and started there under a virtual X
# display with an empty home. "Configuração Inicial" is answered with "Banco de dados neste
# computador" and the first administrator; that administrator logs in and registers a visitor,
# who is then read back from the new cluster.
#   package_first_start.sh BUILD_DIR SOURCE_DIR
set -euo pipefail
export LC_ALL=C.UTF-8

build=$(cd "$1" && pwd)
source_dir=$(cd "$2" && pwd)
source "$source_dir/tests/support/x-display.sh"
source "$source_dir/tests/support/x-windows.sh"
source "$source_dir/scripts/pg-common.sh"

# Reachable by the postgres account when the suite runs as root: the set-up hands it the cluster.
base=$(mktemp -d /tmp/zandrel-package.XXXXXX)
chmod 755 "$base"
root=$base/root
home=$base/home
cluster=$base/cluster
program_pid=

shots=$build/package/screenshots

fail() {
    echo "FAIL: $*" >&2
    # What the screen showed, for whoever reads the failure.
    mkdir -p "$shots" && import -window root "$shots/failure.png" 2>/dev/null &&
        echo "  screen: $shots/failure.png" >&2
    [[ -s $base/program.log ]] && sed 's/^/  program: /' "$base/program.log" >&2
    exit 1
}

cleanup() {
    [[ -n $program_pid ]] && kill "$program_pid" 2>/dev/null || true
    pg_cluster_down "$cluster" >/dev/null 2>&1 || true
    stop_display
    rm -rf "$base"
}
trap cleanup EXIT

echo "-- building the package"
cpack -G DEB --config "$build/CPackConfig.cmake" -B "$base/package" >"$base/cpack.log" 2>&1 ||
    { cat "$base/cpack.log" >&2; fail "cpack failed"; }
deb=$(ls "$base"/package/zandrel_*.deb)

echo "-- its files"
dpkg-deb -c "$deb" | awk '$1 !~ /^d/ { print $6 }' | sort >"$base/files.txt"
diff -u "$source_dir/tests/package/package-files.txt" "$base/files.txt" ||
    fail "the package's files are not the list it must hold"
[[ $(dpkg-deb -f "$deb" Recommends) == *postgresql* ]] || fail "the package does not recommend postgresql"

echo "-- unpacked into $root, started with an empty home"
dpkg-deb -x "$deb" "$root"
mkdir -p "$home"
start_display "$base/xvfb.log" || fail "Xvfb did not start: $(cat "$base/xvfb.log")"
env -u ZANDREL_CONFIG -u PGPASSFILE -u PGPASSWORD -u ZANDREL_DB_HOST -u ZANDREL_DB_PORT \
    -u ZANDREL_DB_NAME -u ZANDREL_DB_USER -u ZANDREL_DB_PASSWORD -u ZANDREL_DB_OPTIONS \
    -u XDG_CONFIG_HOME -u XDG_DATA_HOME -u ZANDREL_ADMIN_PASSWORD \
    HOME="$home" ZANDREL_CLUSTER_DIR="$cluster" QT_QPA_PLATFORM=xcb OPENCV_LOG_LEVEL=ERROR \
    "$root/usr/bin/Zandrel" >"$base/program.log" 2>&1 &
program_pid=$!

setup=$(find_window "Configuração Inicial") || fail "the first start did not open Configuração Inicial"
xdotool windowfocus --sync "$setup"
# The first choice has the focus.
xdotool key space
sleep 0.5
password='Guarita-Jardim-2027!'
xdotool type --delay 20 "$password"
xdotool key Tab
xdotool type --delay 20 "$password"
xdotool key Return
created=$(find_window "Banco de Dados Criado") || fail "the local database was not created"
xdotool windowfocus --sync "$created"
xdotool key Return

login=$(find_window "KTZ - Acesso ao Sistema") || fail "the login dialog did not follow the set-up"
xdotool windowfocus --sync "$login"
xdotool type --delay 20 admin
xdotool key Tab
xdotool type --delay 20 "$password"
xdotool key Return

main=$(find_window "KTZ - Portaria Eletrônica") || fail "the main window did not open"
xdotool windowfocus --sync "$main"
sleep 0.5
xdotool key ctrl+n
form=$(find_window "Novo Cadastro de Visitante") || fail "Ctrl+N did not open the registration"
xdotool windowfocus --sync "$form"
xdotool type --delay 20 "Visitante do Pacote"
xdotool key Return
# No camera on this machine: the program asks, its default the safe "Cancelar".
question=$(find_window "Sem Foto") || fail "the save without a camera did not ask"
xdotool windowfocus --sync "$question"
xdotool key shift+Tab space
saved=$(find_window "Sucesso") || fail "the visitor was not saved"
xdotool windowfocus --sync "$saved"
xdotool key Return

echo "-- the visitor, read back as the cluster's superuser"
count=$(as_owner env PGPASSFILE="$cluster/superuser.pgpass" psql -X -q -w -t -A \
    -h "$cluster/run" -U zandrel_admin -d ProjetoDb \
    -c "SELECT count(*) FROM ControleAcesso WHERE nome = 'Visitante do Pacote'")
[[ $count == 1 ]] || fail "the visitor is stored $count times"
config=$home/.config/Zandrel/zandrel.ini
[[ $(stat -c %a "$config") == 600 ]] || fail "the settings file is readable by others"
! grep -q "$password" "$config" || fail "the administrator's password is in the settings file"
echo "ok"
