#!/usr/bin/env bash
# PostgreSQL servers of a test's own, beside the suite's shared one: a test that stops, restarts,
# promotes or encrypts its server must not do it to the server of every other test.
#   pg-server.sh new                        prints the folder of a new cluster (not created yet)
#   pg-server.sh start ROOT [NAME=VALUE...] creates the cluster (superuser zandrel_test, the
#                                           password on standard input) and starts it on
#                                           127.0.0.1 at a free port; prints the port
#   pg-server.sh standby PRIMARY_PORT ROOT  copies the server at PRIMARY_PORT with pg_basebackup
#                                           and starts the copy as its streaming standby (the
#                                           password on standard input); prints the port
#   pg-server.sh stop ROOT | again ROOT | up ROOT | restart ROOT | promote ROOT
#                                           (up: starts it unless it runs)
#   pg-server.sh tls ROOT HOST              makes a certificate authority and a certificate for
#                                           HOST alone in ROOT/tls; prints the settings that
#                                           turn TLS on, one a line
#   pg-server.sh remove ROOT                stops the server and removes its folder
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
source "$here/../../scripts/pg-common.sh"

superuser=zandrel_test
action=$1
shift

ctl() {
    local root=$1
    shift
    as_owner_logged "$root/server.log" env PGDATA="$root/data" "$(pg_bindir)/pg_ctl" "$@"
}

case "$action" in
new)
    root=$(mktemp -d /tmp/zandrel-test-pg.XXXXXX)
    # The server's account must reach the folder.
    chmod 755 "$root"
    echo "$root"
    ;;
start)
    root=$1
    shift
    pg_cluster_up "$root" "$superuser" trust scram-sha-256 random listen_addresses=127.0.0.1 \
        fsync=off "$@" >&2
    echo "$pg_port"
    ;;
standby)
    primary_port=$1 root=$2
    IFS= read -r password
    mkdir -p "$root"
    if [[ $(id -u) -eq 0 ]]; then chown postgres: "$root"; fi
    # -R leaves the settings that make the copy follow the primary.
    as_owner env PGPASSWORD="$password" "$(pg_bindir)/pg_basebackup" -h 127.0.0.1 \
        -p "$primary_port" -U "$superuser" -D "$root/data" -R -X stream >&2
    pg_cluster_up "$root" "$superuser" trust scram-sha-256 random listen_addresses=127.0.0.1 \
        fsync=off </dev/null >&2
    echo "$pg_port"
    ;;
stop)
    ctl "$1" stop -m fast -w
    ;;
again)
    ctl "$1" start -w -t 60
    ;;
up)
    as_owner env PGDATA="$1/data" "$(pg_bindir)/pg_ctl" status >/dev/null 2>&1 ||
        ctl "$1" start -w -t 60
    ;;
restart)
    ctl "$1" restart -m fast -w -t 60
    ;;
promote)
    ctl "$1" promote -w -t 60
    ;;
tls)
    root=$1 host=$2
    tls=$root/tls
    mkdir -p "$tls"
    (
        cd "$tls"
        # Made anew by every test: no key or certificate is kept anywhere.
        openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes -days 2 \
            -subj "/CN=Zandrel test CA" -keyout ca.key -out ca.crt \
            -addext basicConstraints=critical,CA:TRUE \
            -addext keyUsage=critical,keyCertSign,cRLSign 2>/dev/null
        openssl req -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes \
            -subj "/CN=$host" -keyout server.key -out server.csr 2>/dev/null
        printf 'subjectAltName=DNS:%s\nbasicConstraints=CA:FALSE\nextendedKeyUsage=serverAuth\n' \
            "$host" >server.ext
        openssl x509 -req -in server.csr -CA ca.crt -CAkey ca.key -CAcreateserial -days 2 \
            -extfile server.ext -out server.crt 2>/dev/null
        rm -f ca.key server.csr server.ext ca.srl
        chmod 600 server.key
        if [[ $(id -u) -eq 0 ]]; then chown postgres: server.key server.crt; fi
    )
    echo "ssl=on"
    echo "ssl_cert_file=$tls/server.crt"
    echo "ssl_key_file=$tls/server.key"
    ;;
remove)
    root=$1
    [[ "$root" == /tmp/zandrel-test-pg.* ]] || { echo "not a test cluster: $root" >&2; exit 2; }
    pg_cluster_down "$root"
    rm -rf "$root"
    ;;
*)
    echo "usage: $0 new|start|standby|stop|again|up|restart|promote|tls|remove ..." >&2
    exit 2
    ;;
esac
