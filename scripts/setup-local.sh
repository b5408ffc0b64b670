#!/usr/bin/env bash
# The local set-up that scripts/run.sh makes before it starts Zandrel. When no settings file
# exists yet, it creates a PostgreSQL cluster of the user's own (socket only, in the user's data
# folder), the database ProjetoDb and a settings file with freshly generated passwords; later
# runs start that cluster when it is down. ZANDREL_CLUSTER_DIR puts the cluster elsewhere.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
source "$top/scripts/pg-common.sh"

config=${ZANDREL_CONFIG:-${XDG_CONFIG_HOME:-$HOME/.config}/Zandrel/zandrel.ini}
if [[ -n "${ZANDREL_CLUSTER_DIR:-}" ]]; then
    cluster=$ZANDREL_CLUSTER_DIR
elif [[ $(id -u) -eq 0 ]]; then
    # PostgreSQL refuses to run as root, and the postgres account cannot enter root's home.
    cluster=/var/lib/zandrel/postgresql
else
    cluster=${XDG_DATA_HOME:-$HOME/.local/share}/Zandrel/postgresql
fi
socket=$cluster/run

# A value of the settings file in double quotes, so that Qt reads blanks, commas and semicolons
# as part of it.
ini_string() {
    local value=${1//\\/\\\\}
    value=${value//\"/\\\"}
    printf '"%s"' "$value"
}

# Socket only: no TCP port, and the password is asked on the socket too.
start_cluster() {
    pg_cluster_up "$cluster" zandrel scram-sha-256 reject 5432 listen_addresses=
}

if [[ ! -f "$config" ]]; then
    if [[ -d "$cluster/data" ]]; then
        echo "Já existe um cluster em $cluster, mas não o arquivo de configuração $config." >&2
        echo "Apague o cluster ou escreva a configuração (veja o README)." >&2
        exit 1
    fi
    password=$(random_secret)
    # The password goes through files readable by their owner alone, never through arguments.
    start_cluster < <(printf '%s\n' "$password")
    printf '*:*:*:zandrel:%s\n' "$password" | as_owner_write "$cluster/pgpass"
    if ! as_owner env PGPASSFILE="$cluster/pgpass" psql -q -w -h "$socket" -U zandrel \
        -d postgres -c 'CREATE DATABASE "ProjetoDb"'; then
        as_owner rm -f "$cluster/pgpass"
        exit 1
    fi
    as_owner rm -f "$cluster/pgpass"

    mkdir -p "$(dirname "$config")"
    (
        umask 077
        cat >"$config" <<INI
[database]
driver=QPSQL
host=$(ini_string "$socket")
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
elif [[ -d "$cluster/data" ]]; then
    # Only the cluster that the settings point at; earlier set-ups wrote the path unquoted.
    host_line=$(grep -m 1 '^host=' "$config" || true)
    if [[ "$host_line" == "host=$(ini_string "$socket")" || "$host_line" == "host=$socket" ]]; then
        start_cluster </dev/null
    fi
fi
