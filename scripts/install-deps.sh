#!/usr/bin/env bash
# Installs the Debian packages Zandrel needs to build and run; with --test also those of the
# test suite. Does nothing when everything is there already.
set -euo pipefail

packages=(
    cmake g++ make pkg-config dpkg-dev
    qt6-base-dev libqt6sql6-psql
    libopencv-dev libsodium-dev libpq-dev libzxcvbn-dev libzxing-dev
    postgresql
    fonts-noto-color-emoji
)
if [[ "${1:-}" == "--test" ]]; then
    packages+=(xvfb xdotool x11-utils xclip imagemagick python3 python3-xlib)
    # The reference pictures are rendered with these fonts alone (tests/screens/fonts.conf).
    packages+=(fonts-dejavu-core fonts-noto-color-emoji)
    # The start-up probe of the benchmarks watches the X display through it.
    packages+=(libxcb1-dev)
    # The desk clock set ahead and behind for the retention tests.
    packages+=(faketime)
    # Certificates of the suite's own authority for the TLS test, made at test time.
    packages+=(openssl)
fi

missing=()
for package in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
        missing+=("$package")
    fi
done
[[ ${#missing[@]} -eq 0 ]] && exit 0

sudo=()
[[ $(id -u) -ne 0 ]] && sudo=(sudo)
echo "Instalando: ${missing[*]}"
"${sudo[@]}" apt-get update -qq
DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq --no-install-recommends \
    "${missing[@]}"
