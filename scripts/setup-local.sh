#!/usr/bin/env bash
# The local set-up that scripts/run.sh makes before it starts Zandrel:
#   setup-local.sh ZANDREL_BINARY
# When no settings file exists yet, it creates a PostgreSQL cluster of the user's own (socket
# only, in the user's data folder) with its superuser zandrel_admin, the desk's own login zandrel
# (no superuser, owner of nothing, able only to start a desk and run its login) and a settings
# file with its freshly generated password; the first administrator's password is asked, or read
# from ZANDREL_ADMIN_PASSWORD, and kept by the server alone. Later runs
# start that cluster when it is down. Each run then has the program create or upgrade the schema
# as the superuser (Zandrel --upgrade-schema), which hands the database to zandrel_dono, makes every
# operator account a role of the server and gives zandrel the desks' rights. ZANDREL_CLUSTER_DIR puts the cluster elsewhere.
set -euo pipefail
# Beside it, in a clone's scripts/ as in the package's /usr/lib/zandrel/.
source "$(cd "$(dirname "$0")" && pwd)/pg-common.sh"
program=${1:?setup-local.sh needs the Zandrel binary}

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

superuser=zandrel_admin
desk_role=zandrel
# The superuser's password, for the cluster's owner alone.
superuser_pgpass=$cluster/superuser.pgpass

# Socket only: no TCP port, and the password is asked on the socket too. A wrong password costs
# half a second (auth_delay), so that guessing through psql is slow.
start_cluster() {
    pg_cluster_up "$cluster" "$superuser" scram-sha-256 reject 5432 listen_addresses= \
        shared_preload_libraries=auth_delay auth_delay.milliseconds=500
}

# The first administrator's password: ZANDREL_ADMIN_PASSWORD for scripted set-ups, else asked in
# the terminal. It goes to the server as the account's role's verifier and into no file.
ask_admin_password() {
    if [[ -n "${ZANDREL_ADMIN_PASSWORD:-}" ]]; then
        return 0
    fi
    if [[ ! -t 0 ]]; then
        echo "Defina ZANDREL_ADMIN_PASSWORD com a senha do primeiro administrador (${ZANDREL_ADMIN_LOGIN:-admin})." >&2
        exit 1
    fi
    local first second
    while true; do
        read -r -s -p "Senha do administrador \"admin\" (ao menos 10 caracteres): " first
        echo
        read -r -s -p "Repita a senha: " second
        echo
        if [[ "$first" == "$second" && ${#first} -ge 10 ]]; then
            break
        fi
        echo "As senhas não são iguais ou são curtas demais. Tente de novo." >&2
    done
    ZANDREL_ADMIN_PASSWORD=$first
}

# A schema older than the program's is copied with pg_dump into the cluster's folder before it
# is upgraded; the line "Cópia de segurança: PATH" tells where.
backup_older_schema() {
    local wanted stored backup
    wanted=$("$program" --schema-version)
    stored=$(as_owner env PGPASSFILE="$superuser_pgpass" psql -X -q -w -t -A -h "$socket" \
        -U "$superuser" -d ProjetoDb -c "SELECT COALESCE(max(versao), 0) FROM VersaoEsquema" \
        2>/dev/null || echo 0)
    if [[ "$stored" =~ ^[0-9]+$ && "$stored" -gt 0 && "$stored" -lt "$wanted" ]]; then
        backup=$cluster/backup/ProjetoDb-versao$stored-$(date +%Y%m%d-%H%M%S).dump
        as_owner mkdir -p -m 700 "$cluster/backup"
        if ! as_owner env PGPASSFILE="$superuser_pgpass" pg_dump -w -Fc -h "$socket" \
            -U "$superuser" -f "$backup" ProjetoDb; then
            echo "Falha ao copiar o banco de dados antes de atualizá-lo; nada foi alterado." >&2
            exit 1
        fi
        echo "Cópia de segurança: $backup"
    fi
}

# The schema of this version, made or upgraded in place by the program itself as the superuser;
# the desk's role joins the desks' group, and an empty account table gets its first administrator.
upgrade_schema() {
    if ! env ZANDREL_CONFIG="$config" ZANDREL_DB_USER="$superuser" \
        PGPASSFILE="$superuser_pgpass" ZANDREL_ADMIN_PASSWORD="${ZANDREL_ADMIN_PASSWORD:-}" \
        ZANDREL_ADMIN_LOGIN="${ZANDREL_ADMIN_LOGIN:-}" ZANDREL_ADMIN_NAME="${ZANDREL_ADMIN_NAME:-}" \
        "$program" --upgrade-schema "$desk_role" >/dev/null; then
        echo "Falha ao preparar o banco de dados ProjetoDb." >&2
        exit 1
    fi
}

if [[ ! -f "$config" ]]; then
    if [[ -d "$cluster/data" ]]; then
        echo "Já existe um cluster em $cluster, mas não o arquivo de configuração $config." >&2
        echo "Apague o cluster ou escreva a configuração (veja o README)." >&2
        exit 1
    fi
    ask_admin_password
    super_password=$(random_secret)
    password=$(random_secret)
    # Passwords go through standard input and files readable by their owner alone, never through
    # arguments; a failing statement is not logged with its text.
    start_cluster < <(printf '%s\n' "$super_password")
    printf '*:*:*:%s:%s\n' "$superuser" "$super_password" | as_owner_write "$superuser_pgpass"
    if ! printf '%s\n' "SET log_min_error_statement = panic;" \
        "CREATE ROLE $desk_role LOGIN NOSUPERUSER NOCREATEDB NOCREATEROLE CONNECTION LIMIT 20 PASSWORD '$password';" \
        "CREATE DATABASE \"ProjetoDb\";" |
        as_owner env PGPASSFILE="$superuser_pgpass" psql -X -q -w -v ON_ERROR_STOP=1 \
            -h "$socket" -U "$superuser" -d postgres; then
        exit 1
    fi

    mkdir -p "$(dirname "$config")"
    (
        umask 077
        cat >"$config" <<INI
[database]
driver=QPSQL
host=$(ini_string "$socket")
port=5432
name=ProjetoDb
user=$desk_role
password=$password
INI
    )
    chmod 600 "$config"
    upgrade_schema
    echo "Banco de dados local criado em $cluster."
    echo "Entre como \"${ZANDREL_ADMIN_LOGIN:-admin}\" com a senha escolhida."
    echo "A senha do superusuário $superuser do cluster está em $superuser_pgpass."
elif [[ -d "$cluster/data" ]]; then
    # Only the cluster that the settings point at; earlier set-ups wrote the path unquoted.
    host_line=$(grep -m 1 '^host=' "$config" || true)
    if [[ "$host_line" == "host=$(ini_string "$socket")" || "$host_line" == "host=$socket" ]]; then
        start_cluster </dev/null
        backup_older_schema
        upgrade_schema
    fi
fi
