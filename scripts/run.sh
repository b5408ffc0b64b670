#!/usr/bin/env bash
# Installs what is missing, builds Zandrel and starts it. The first time, scripts/setup-local.sh
# creates the user's own PostgreSQL cluster, the database and the settings file; later it starts
# that cluster when it is down.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)

bash "$top/scripts/install-deps.sh"
cmake -S "$top" -B "$top/build" -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF >/dev/null
cmake --build "$top/build" -j"$(nproc)" --target Zandrel Lumiq >/dev/null

bash "$top/scripts/setup-local.sh" "$top/build/Zandrel"
exec "$top/build/Zandrel"
