#!/usr/bin/env bash
# Starts or stops the throwaway PostgreSQL cluster of the test suite.
#   pg-fixture.sh start STATE_DIR   cluster in a new temporary folder; STATE_DIR/zandrel-test.ini
#                                   is the settings file the tests read (ZANDREL_CONFIG)
#   pg-fixture.sh stop STATE_DIR    stops the cluster and removes its folder
# TCP on 127.0.0.1 asks for a password, so a wrong one is refused for real; the socket in the
# cluster's folder is for this script alone.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
source "$here/../../scripts/pg-common.sh"

action=$1
state=$2
mkdir -p "$state"
bindir=$(pg_bindir)

stop_cluster() {
    [[ -f "$state/cluster" ]] || return 0
    local root
    root=$(cat "$state/cluster")
    if [[ -d "$root/data" ]]; then
        as_owner "$bindir/pg_ctl" -D "$root/data" -m immediate -w stop >/dev/null 2>&1 || true
    fi
    rm -rf "$root"
    rm -f "$state/cluster" "$state/zandrel-test.ini"
}

case "$action" in
stop)
    stop_cluster
    exit 0
    ;;
start)
    stop_cluster
    ;;
*)
    echo "usage: $0 start|stop STATE_DIR" >&2
    exit 2
    ;;
esac

root=$(mktemp -d /tmp/zandrel-test-pg.XXXXXX)
echo "$root" >"$state/cluster"
chmod 755 "$root"
[[ $(id -u) -eq 0 ]] && chown postgres: "$root"

password=$(random_secret)
printf '%s\n' "$password" | as_owner bash -c "umask 077; cat > '$root/pwfile'"
as_owner "$bindir/initdb" -D "$root/data" -U zandrel_test --pwfile="$root/pwfile" \
    --auth-local=trust --auth-host=scram-sha-256 -E UTF8 --locale=C.UTF-8 >"$root/initdb.log" 2>&1 ||
    { cat "$root/initdb.log" >&2; exit 1; }
as_owner rm -f "$root/pwfile"

# A free port: try a few at random until the server comes up on one.
started=
for _ in $(seq 1 20); do
    port=$((20000 + RANDOM % 40000))
    if as_owner "$bindir/pg_ctl" -D "$root/data" -l "$root/server.log" -w -t 30 \
        -o "-c listen_addresses=127.0.0.1 -p $port -k $root -c fsync=off -c max_connections=200" \
        start >/dev/null 2>&1; then
        started=yes
        break
    fi
done
[[ -n "$started" ]] || { cat "$root/server.log" >&2; exit 1; }

umask 077
cat >"$state/zandrel-test.ini" <<INI
[database]
driver=QPSQL
host=127.0.0.1
port=$port
name=zandrel_test
user=zandrel_test
password=$password

[accounts]
admin_password=$(random_secret)
operator_password=$(random_secret)
INI
echo "PostgreSQL de teste em 127.0.0.1:$port ($root)"
