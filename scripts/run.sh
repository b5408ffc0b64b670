#!/usr/bin/env bash
# Installs what is missing, builds Zandrel and starts it. When no settings file exists yet, it
# creates a PostgreSQL cluster of the user's own (socket only, in the user's data folder), the
# database ProjetoDb and a settings file with freshly generated initial passwords.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
source "$top/scripts/pg-common.sh"

bash "$top/scripts/install-deps.sh"
cmake -S "$top" -B "$top/build" -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF >/dev/null
cmake --build "$top/build" -j"$(nproc)" --target Zandrel Lumiq >/dev/null

config=${ZANDREL_CONFIG:-${XDG_CONFIG_HOME:-$HOME/.config}/Zandrel/zandrel.ini}
# PostgreSQL refuses to run as root, and the postgres account cannot enter root's home.
if [[ $(id -u) -eq 0 ]]; then
    cluster=/var/lib/zandrel/postgresql
else
    cluster=${XDG_DATA_HOME:-$HOME/.local/share}/Zandrel/postgresql
fi
bindir=$(pg_bindir)

start_cluster() {
    if ! as_owner "$bindir/pg_ctl" -D "$cluster/data" status >/dev/null 2>&1; then
        as_owner "$bindir/pg_ctl" -D "$cluster/data" -l "$cluster/server.log" -w -t 60 \
            -o "-c listen_addresses='' -k $cluster/run" start >/dev/null
    fi
}

if [[ ! -f "$config" ]]; then
    if [[ -d "$cluster/data" ]]; then
        echo "Já existe um cluster em $cluster, mas não o arquivo de configuração $config." >&2
        echo "Apague o cluster ou escreva a configuração (veja o README)." >&2
        exit 1
    fi
    password=$(random_secret)
    mkdir -p "$cluster"
    [[ $(id -u) -eq 0 ]] && chown postgres: "$cluster"
    # The password goes through files readable by their owner alone, never through arguments.
    printf '%s\n' "$password" | as_owner bash -c "umask 077; mkdir -p '$cluster/run'; cat >'$cluster/pwfile'"
    as_owner "$bindir/initdb" -D "$cluster/data" -U zandrel --pwfile="$cluster/pwfile" \
        --auth-local=scram-sha-256 --auth-host=reject -E UTF8 --locale=C.UTF-8 >/dev/null
    printf '*:*:*:zandrel:%s\n' "$password" | as_owner bash -c "umask 077; cat >'$cluster/pwfile'"
    start_cluster
    as_owner env PGPASSFILE="$cluster/pwfile" psql -q -h "$cluster/run" -U zandrel -d postgres \
        -c 'CREATE DATABASE "ProjetoDb"'
    as_owner rm -f "$cluster/pwfile"

    mkdir -p "$(dirname "$config")"
    (
        umask 077
        cat >"$config" <<INI
[database]
driver=QPSQL
host=$cluster/run
port=5432
name=ProjetoDb
user=zandrel
password=$password

[accounts]
admin_password=$(random_secret)
operator_password=$(random_secret)
INI
    )
    chmod 600 "$config"
    echo "Banco de dados local criado em $cluster."
    echo "As senhas iniciais de \"admin\" e \"user\" estão em $config (seção [accounts])."
elif [[ -d "$cluster/data" ]] && grep -q "^host=$cluster/run\$" "$config"; then
    start_cluster
fi

exec "$top/build/Zandrel"
