#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need, and any named on the command line
# (scripts/fuzz asks for clang). Idempotent: apt-get runs only when a package is missing, and
# through sudo when we are not root.
set -euo pipefail

PACKAGES=(
    cmake
    ninja-build
    g++
    pkg-config
    nlohmann-json3-dev
    libgtest-dev
    libgmock-dev
    libbenchmark-dev
    libopenal-dev
    libsdl2-dev
    libegl-dev
    libgl-dev
    libepoxy-dev
    libgl1-mesa-dri
    libegl-mesa0
    libstb-dev
    libpng-dev
    libfreetype-dev
    libvorbis-dev
    libbullet-dev
    librecast-dev
    fonts-dejavu-core
    fonts-wqy-microhei
    xvfb
    xauth
    "$@"
)

missing=()
for p in "${PACKAGES[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
        missing+=("$p")
    fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

SUDO=""
[ "$(id -u)" -ne 0 ] && SUDO="sudo"
echo "deps: installing ${missing[*]}"
$SUDO apt-get update -qq
DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
