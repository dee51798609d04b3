#!/usr/bin/env bash
# Installs every Debian 12 package the build, the demo and the tests need.
set -euo pipefail
SUDO=""
[ "$(id -u)" -eq 0 ] || SUDO="sudo"
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update
$SUDO apt-get install -y --no-install-recommends \
    build-essential cmake ninja-build ccache pkg-config git python3 procps psmisc \
    libgtest-dev libgmock-dev libbenchmark-dev clang libclang-rt-14-dev \
    libvlc-dev vlc-plugin-base libvlc-bin \
    libsfml-dev libx11-dev libxext-dev libxtst-dev libcurl4-openssl-dev liburiparser-dev libpugixml-dev libre2-dev \
    nlohmann-json3-dev libutfcpp-dev libgtk-3-dev libcdio-dev libpulse-dev \
    pulseaudio pulseaudio-utils sox libsox-fmt-all xvfb xauth
