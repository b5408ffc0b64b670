# Helpers shared by the scripts that run a PostgreSQL cluster of their own. Paths go to every
# program as arguments of their own, never inside a text that a shell parses, so they may hold
# blanks and quotes.

# The directory of the newest installed PostgreSQL server's programs.
pg_bindir() {
    local dir
    dir=$(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V | tail -n 1)
    [[ -n "$dir" && -x "$dir/initdb" ]] || { echo "PostgreSQL server not found" >&2; return 1; }
    echo "$dir"
}

# Runs a server program as the cluster's owner: PostgreSQL refuses to run as root, so root
# hands the cluster to the postgres account of the Debian package.
as_owner() {
    if [[ $(id -u) -eq 0 ]]; then
        runuser -u postgres -- "$@"
    else
        "$@"
    fi
}

# Writes standard input to a file that only the cluster's owner can read.
as_owner_write() {
    as_owner bash -c 'umask 077; cat >"$1"' _ "$1"
}

# Runs a command as the cluster's owner, its output appended to a log file of the owner's.
as_owner_logged() {
    as_owner bash -c 'log=$1; shift; exec "$@" >>"$log" 2>&1' _ "$@"
}

random_secret() {
    head -c 24 /dev/urandom | base64 | tr -d '/+=' | head -c 24
}

# A text as a quoted string of postgresql.conf, which reads backslash escapes and doubled quotes.
pg_conf_string() {
    local value=${1//\\/\\\\}
    value=${value//\'/\'\'}
    printf "'%s'" "$value"
}

# Creates a PostgreSQL cluster in ROOT unless ROOT/data exists, and starts it unless it runs.
#   pg_cluster_up ROOT SUPERUSER LOCAL_AUTH HOST_AUTH PORT [NAME=VALUE...] <password
# The first line of standard input is the superuser's password; it is read only when the cluster
# is created. The Unix socket is in ROOT/run, the server's output in ROOT/server.log. PORT
# "random" tries ports at random until the server comes up on one (for a server on TCP). The
# settings go into the cluster's zandrel.conf. In the end pg_port holds the server's port.
pg_cluster_up() {
    local root=$1 superuser=$2 local_auth=$3 host_auth=$4 port=$5
    shift 5
    local bindir data=$root/data
    bindir=$(pg_bindir) || return 1

    mkdir -p "$root" || return 1
    if [[ $(id -u) -eq 0 ]]; then chown postgres: "$root" || return 1; fi
    as_owner bash -c 'umask 077; mkdir -p "$1"' _ "$root/run" || return 1

    if [[ ! -d "$data" ]]; then
        as_owner_write "$root/pwfile" || return 1
        if ! as_owner_logged "$root/initdb.log" "$bindir/initdb" -D "$data" -U "$superuser" \
            --pwfile="$root/pwfile" --auth-local="$local_auth" --auth-host="$host_auth" \
            -E UTF8 --locale=C.UTF-8; then
            as_owner rm -f "$root/pwfile"
            cat "$root/initdb.log" >&2
            return 1
        fi
        as_owner rm -f "$root/pwfile" || return 1
    fi

    if as_owner env PGDATA="$data" "$bindir/pg_ctl" status >/dev/null 2>&1; then
        pg_port=$(as_owner sed -n 4p "$data/postmaster.pid")
        return 0
    fi

    # The settings file comes last in postgresql.conf, so its values win.
    local include="include = 'zandrel.conf'"
    if ! as_owner grep -qxF "$include" "$data/postgresql.conf"; then
        printf '%s\n' "$include" | as_owner bash -c 'cat >>"$1"' _ "$data/postgresql.conf" ||
            return 1
    fi

    local attempts=1 attempt setting
    [[ "$port" == random ]] && attempts=20
    for ((attempt = 1; attempt <= attempts; ++attempt)); do
        pg_port=$port
        [[ "$port" == random ]] && pg_port=$((20000 + RANDOM % 40000))
        {
            # A directory in the list is double-quoted, so that blanks and commas are its own.
            printf 'unix_socket_directories = %s\n' "$(pg_conf_string "\"${root//\"/\"\"}/run\"")"
            printf 'port = %s\n' "$(pg_conf_string "$pg_port")"
            for setting in "$@"; do
                printf '%s = %s\n' "${setting%%=*}" "$(pg_conf_string "${setting#*=}")"
            done
        } | as_owner_write "$data/zandrel.conf" || return 1
        # PGDATA instead of -D: pg_ctl would paste the path into the shell command it runs.
        if as_owner_logged "$root/server.log" env PGDATA="$data" "$bindir/pg_ctl" start -w -t 60
        then
            return 0
        fi
    done
    tail -n 20 "$root/server.log" >&2
    return 1
}

# Stops the server of the cluster in ROOT, if it runs; MODE is pg_ctl's, "immediate" by default.
pg_cluster_down() {
    local root=$1 mode=${2:-immediate} bindir
    bindir=$(pg_bindir) || return 1
    [[ -d "$root/data" ]] || return 0
    as_owner env PGDATA="$root/data" "$bindir/pg_ctl" stop -m "$mode" -w >/dev/null 2>&1 || true
}
