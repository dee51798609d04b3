#!/usr/bin/env bash
# Installs every Debian 12 package the build, the demo and the tests need.
# With --if-missing only the packages not installed yet are installed, and nothing is asked of
# the network when all are there.
set -euo pipefail
PACKAGES=(
    build-essential cmake ninja-build ccache pkg-config git python3 procps psmisc
    libgtest-dev libgmock-dev libbenchmark-dev clang clang-format libclang-rt-14-dev
    libvlc-dev vlc-plugin-base libvlc-bin
    libsfml-dev libx11-dev libxext-dev libxtst-dev libcurl4-openssl-dev liburiparser-dev libpugixml-dev libre2-dev
    nlohmann-json3-dev libutfcpp-dev libgtk-3-dev libcdio-dev libpulse-dev
    pulseaudio pulseaudio-utils sox libsox-fmt-all xvfb xauth
)
missing=()
for package in "${PACKAGES[@]}"; do
    if [ "${1:-}" != --if-missing ] ||
        ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
        missing+=("$package")
    fi
done
[ ${#missing[@]} -gt 0 ] || exit 0
SUDO=""
[ "$(id -u)" -eq 0 ] || SUDO="sudo"
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update
$SUDO apt-get install -y --no-install-recommends "${missing[@]}"
