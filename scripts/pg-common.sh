# Helpers shared by the scripts that run a PostgreSQL cluster of their own.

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

random_secret() {
    head -c 24 /dev/urandom | base64 | tr -d '/+=' | head -c 24
}
