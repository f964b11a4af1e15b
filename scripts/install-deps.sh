#!/usr/bin/env bash
# Installs the Debian packages that building and testing Sekrova need, when any is missing.
set -euo pipefail

packages=(
    cmake g++ make pkg-config
    qt6-base-dev qt6-svg-dev libgl-dev
    libsodium-dev
    libx11-dev libxtst-dev libx11-xcb-dev libxcb1-dev
    xvfb xauth fluxbox
    dbus
    poppler-utils
    clang libclang-rt-dev
    libbenchmark-dev
)

missing=()
for package in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed' || missing+=("$package")
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
$sudo apt-get update -qq
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
