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

stop_cluster() {
    [[ -f "$state/cluster" ]] || return 0
    local root
    root=$(cat "$state/cluster")
    pg_cluster_down "$root"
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

password=$(random_secret)
pg_cluster_up "$root" zandrel_test trust scram-sha-256 random \
    listen_addresses=127.0.0.1 fsync=off max_connections=200 < <(printf '%s\n' "$password")
port=$pg_port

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
