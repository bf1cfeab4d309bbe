#!/usr/bin/env bash
# Installs the Debian packages the build, tests, benchmarks and the Python module need.
# Idempotent and quiet when everything is present; refreshes the package lists only when
# something has to be installed.
set -euo pipefail

packages=(
    build-essential cmake ninja-build pkg-config ccache clang-format
    libgtest-dev libgmock-dev libbenchmark-dev locales
    libcli11-dev
    python3 python3-dev pybind11-dev
    python3-dbf libdbd-xbase-perl
    xvfb libx11-6
    libxml2-utils
)
if [ "${ZO_WITH_FUZZ:-0}" = 1 ]; then
    packages+=(clang libclang-rt-14-dev)
fi

missing=()
for p in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
        missing+=("$p")
    fi
done

if [ ${#missing[@]} -gt 0 ]; then
    echo "install-deps: installing ${missing[*]}"
    SUDO=""
    if [ "$(id -u)" != 0 ]; then SUDO=sudo; fi
    export DEBIAN_FRONTEND=noninteractive
    $SUDO apt-get update -qq
    $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi
