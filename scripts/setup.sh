#!/usr/bin/env bash
# Installs what a fresh Debian 12 machine lacks to build, run and test Quorin.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config python3
  clang lld libclang-rt-14-dev
  libglib2.0-dev libsecret-1-dev libssl-dev nlohmann-json3-dev libicu-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  libgtk-4-dev libwebkitgtk-6.0-dev libsoup-3.0-dev xvfb xauth at-spi2-core
  gnome-keyring dbus dbus-x11 clang-format
  libfontconfig-dev libpango1.0-dev woff2 fonts-inter-variable
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"
$sudo apt-get update -qq
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
