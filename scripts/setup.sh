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
if [ ${#missing[@]} -ne 0 ]; then
  sudo=""
  [ "$(id -u)" -ne 0 ] && sudo="sudo"
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

# Faces the archive lacks, as pinned npm packages; the build unpacks them (cmake/Fonts.cmake).
font_cache="${QUORIN_FONT_CACHE:-$HOME/.cache/quorin/npm}"
font_packages=(
  @fontsource-variable/instrument-sans@5.3.0
  @fontsource-variable/jetbrains-mono@5.3.0
  @fontsource/spectral@5.3.0
)
mkdir -p "$font_cache"
for p in "${font_packages[@]}"; do
  name="${p#@}"; name="${name%@*}"; version="${p##*@}"
  [ -f "$font_cache/${name//\//-}-$version.tgz" ] || (cd "$font_cache" && npm pack --silent "$p" >/dev/null)
done
