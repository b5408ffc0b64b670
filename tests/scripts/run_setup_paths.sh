#!/usr/bin/env bash
# scripts/setup-local.sh, the set-up that run.sh makes, with a home folder and a cluster folder
# whose paths hold a blank and a single quote: the settings file, the socket, the generated
# password of the desk's own login, which owns nothing and may only start a desk and run its
# login, beside the cluster's own superuser, the first administrator's password asked for and
# kept by the server alone, the schema made by the program, and a second run that reuses the
# cluster and starts it again.
#   run_setup_paths.sh ZANDREL_BINARY
set -euo pipefail
top=$(cd "$(dirname "$0")/../.." && pwd)
program=${1:?run_setup_paths.sh needs the Zandrel binary}
source "$top/scripts/pg-common.sh"

base=$(mktemp -d /tmp/zandrel-setup.XXXXXX)
# Under root the server runs as postgres, which must reach the cluster through these folders.
chmod 755 "$base"
home="$base/pasta d'teste"
cluster="$base/banco d'teste/pg"
socket="$cluster/run"
config="$home/.config/Zandrel/zandrel.ini"
cleanup() {
    pg_cluster_down "$cluster"
    rm -rf "$base"
}
trap cleanup EXIT
trap 'exit 130' INT TERM
mkdir -p "$home"
chmod 755 "$home"

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

setup() {
    (
        cd "$home"
        unset ZANDREL_CONFIG
        HOME="$home" XDG_CONFIG_HOME="$home/.config" XDG_DATA_HOME="$home/.local/share" \
            ZANDREL_CLUSTER_DIR="$cluster" ZANDREL_ADMIN_PASSWORD="$admin_password" \
            bash "$top/scripts/setup-local.sh" "$program" </dev/null
    )
}

# psql through the socket as the cluster's superuser.
super() {
    PGPASSFILE="$superuser_pgpass" psql -X -q -w -tA -h "$socket" -U zandrel_admin -d ProjetoDb "$@"
}

# The set-up asks for the first administrator's password; without a terminal, it must be given.
admin_password=$(random_secret)
unset_admin() {
    (
        cd "$home"
        unset ZANDREL_CONFIG ZANDREL_ADMIN_PASSWORD
        HOME="$home" XDG_CONFIG_HOME="$home/.config" XDG_DATA_HOME="$home/.local/share" \
            ZANDREL_CLUSTER_DIR="$cluster" bash "$top/scripts/setup-local.sh" "$program" </dev/null
    )
}

# psql through the socket as zandrel, the password taken from a file of this script's own.
query() {
    local pgpass=$1
    shift
    PGPASSFILE="$pgpass" psql -X -q -w -tA -h "$socket" -U zandrel -d ProjetoDb "$@"
}

if out=$(unset_admin 2>&1); then fail "a set-up without the administrator's password went on"; fi
[[ "$out" == *ZANDREL_ADMIN_PASSWORD* ]] || fail "the set-up does not say what is missing: $out"
[[ ! -e "$config" && ! -e "$cluster/data" ]] || fail "a refused set-up left something behind"

out=$(setup) || fail "first set-up failed"
[[ "$out" == *"Banco de dados local criado em $cluster."* ]] || fail "no creation message: $out"

[[ -f "$config" ]] || fail "no settings file at $config"
[[ $(stat -c %a "$config") == 600 ]] || fail "settings file mode $(stat -c %a "$config")"
grep -qxF "host=\"$socket\"" "$config" || fail "host is not the socket folder: $(grep '^host=' "$config")"
grep -qxF "name=ProjetoDb" "$config" || fail "database name missing"
grep -qxF "user=zandrel" "$config" || fail "user missing"
[[ -S "$socket/.s.PGSQL.5432" ]] || fail "no socket in $socket"

password=$(sed -n 's/^password=//p' "$config")
[[ ${#password} -ge 16 ]] || fail "no generated database password"
! grep -q -e '^\[accounts\]' -e "$admin_password" "$config" ||
    fail "an account's password is in the settings file"
[[ ! -e "$cluster/pgpass" && ! -e "$cluster/pwfile" ]] || fail "password file left in $cluster"
[[ "$out" == *"$cluster/superuser.pgpass"* ]] || fail "the superuser's password file is not named"
superuser_pgpass="$cluster/superuser.pgpass"
[[ -f "$superuser_pgpass" ]] || fail "no superuser password file"
[[ $(stat -c %a "$superuser_pgpass") == 600 ]] ||
    fail "superuser password file mode $(stat -c %a "$superuser_pgpass")"
[[ $(stat -c %U "$superuser_pgpass") == $(stat -c %U "$cluster/data") ]] ||
    fail "the superuser password file does not belong to the cluster's owner"
super_password=$(sed -n 's/^\*:\*:\*:zandrel_admin://p' "$superuser_pgpass")
[[ ${#super_password} -ge 16 && "$super_password" != "$password" ]] ||
    fail "the superuser has no password of its own"

umask 077
printf '*:*:*:zandrel:%s\n' "$password" >"$base/pgpass"
printf '*:*:*:zandrel:%s\n' "errada$password" >"$base/wrong"

[[ $(query "$base/pgpass" -c 'SELECT current_database()') == ProjetoDb ]] ||
    fail "ProjetoDb not reached through the socket"
# The desk's role is a desk and nothing more: the database, its schema and its tables are the
# owner role's, and the cluster's superuser is another.
[[ $(query "$base/pgpass" -c 'SELECT rolsuper FROM pg_roles WHERE rolname = current_user') == f ]] ||
    fail "the desk's role is a superuser"
[[ $(query "$base/pgpass" -c \
    'SELECT pg_get_userbyid(datdba) FROM pg_database WHERE datname = current_database()') == zandrel_dono ]] ||
    fail "ProjetoDb does not belong to the owner role"
[[ $(query "$base/pgpass" -c "SELECT tableowner FROM pg_tables WHERE tablename = 'auditoria'") == zandrel_dono ]] ||
    fail "the audit trail does not belong to the owner role"
[[ $(query "$base/pgpass" -c "SELECT pg_has_role('zandrel', 'zandrel_mesa', 'MEMBER')") == t ]] ||
    fail "the desk's role is not in the desks' group"
[[ $(query "$base/pgpass" -c 'SELECT zandrel_versao()') == $("$program" --schema-version) ]] ||
    fail "the schema was not made"
if query "$base/pgpass" -c 'SELECT count(*) FROM Usuarios' >/dev/null 2>&1; then
    fail "the desk's own login reads the accounts"
fi
# The first administrator logs in as its role with the password chosen, which it need not change.
admin_role=$(query "$base/pgpass" -c "SELECT zandrel_papel('admin')")
printf '*:*:*:%s:%s\n' "$admin_role" "$admin_password" >"$base/admin"
[[ $(PGPASSFILE="$base/admin" psql -X -q -w -tA -h "$socket" -U "$admin_role" -d ProjetoDb \
    -c "SELECT trocar_senha FROM Usuarios WHERE login = 'admin'") == f ]] ||
    fail "the first administrator does not log in with the password chosen"
[[ $(query "$base/pgpass" -c "SELECT rolconnlimit FROM pg_roles WHERE rolname = 'zandrel'") == 20 ]] ||
    fail "the desk's role has no connection limit"
[[ $(PGPASSFILE="$superuser_pgpass" psql -X -q -w -tA -h "$socket" -U zandrel_admin -d ProjetoDb \
    -c 'SHOW shared_preload_libraries') == *auth_delay* ]] || fail "auth_delay is not loaded"
for statement in 'CREATE ROLE intruso' 'CREATE TABLE marca (n int)' \
    'ALTER TABLE Auditoria DISABLE TRIGGER ALL'; do
    if query "$base/pgpass" -c "$statement" >/dev/null 2>&1; then
        fail "the desk's role may: $statement"
    fi
done
[[ $(PGPASSFILE="$superuser_pgpass" psql -X -q -w -tA -h "$socket" -U zandrel_admin -d ProjetoDb \
    -c 'SELECT rolsuper FROM pg_roles WHERE rolname = current_user') == t ]] ||
    fail "the cluster's superuser does not log in with its password file"
[[ -z $(query "$base/pgpass" -c 'SHOW listen_addresses') ]] || fail "the server listens on TCP"
if query "$base/wrong" -c 'SELECT 1' >/dev/null 2>&1; then
    fail "a wrong password was accepted"
fi
super -c "INSERT INTO ControleAcesso (id, nome) VALUES ('#MARCA', '7')"
before=$(sha256sum <"$config")

# Second run with the server down: the same cluster comes back up and nothing is created.
pg_cluster_down "$cluster" fast
[[ ! -S "$socket/.s.PGSQL.5432" ]] || fail "the server did not stop"
out=$(setup) || fail "second set-up failed"
[[ "$out" != *criado* ]] || fail "second run created again: $out"
[[ $(sha256sum <"$config") == "$before" ]] || fail "second run changed the settings file"
[[ $(super -c "SELECT nome FROM ControleAcesso WHERE id = '#MARCA'") == 7 ]] ||
    fail "second run lost the data"

# A third run with the server up leaves it as it is.
out=$(setup) || fail "third set-up failed"
[[ $(super -c "SELECT nome FROM ControleAcesso WHERE id = '#MARCA'") == 7 ]] ||
    fail "third run lost the server"
# An earlier version's account waits for its login until the administrator closes the way.
super -c "INSERT INTO Usuarios (nome, login, senha, perfil) VALUES ('Antiga', 'antiga', 'x', 'comum')"
upgrade() {
    env ZANDREL_CONFIG="$config" ZANDREL_DB_USER=zandrel_admin PGPASSFILE="$superuser_pgpass" \
        "$program" --upgrade-schema "$@"
}
out=$(upgrade) || fail "the upgrade failed"
[[ "$out" == *"migradas no próximo login de cada conta: antiga."* ]] ||
    fail "the upgrade does not name the account that waits: $out"
out=$(upgrade --close-password-migration) || fail "closing the migration failed"
[[ "$out" == *"Migração de senhas encerrada."*antiga* ]] || fail "the way was not closed: $out"
[[ $(super -c 'SELECT aberta FROM MigracaoSenhas') == f ]] || fail "the way is still open"
[[ $(query "$base/pgpass" -c "SELECT legado IS NULL FROM zandrel_login_tentativa('antiga', 'x')") == t ]] ||
    fail "the desk is still handed what moves the old password"
echo "ok"
