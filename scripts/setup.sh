#!/usr/bin/env bash
# Installs what a fresh Debian 12 machine lacks to build, run and test Quorin.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config python3
  clang lld libclang-rt-14-dev
  libglib2.0-dev libsecret-1-dev libssl-dev nlohmann-json3-dev libicu-dev libsimdjson-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  libgtk-4-dev libwebkitgtk-6.0-dev libsoup-3.0-dev xvfb xauth at-spi2-core
  gnome-keyring dbus dbus-x11 clang-format imagemagick
  libfontconfig-dev libpango1.0-dev woff2 fonts-inter-variable
  libenchant-2-dev hunspell-en-us
  libtesseract-dev tesseract-ocr-eng
  libgstreamer1.0-dev libgstreamer-plugins-base1.0-dev
  gstreamer1.0-plugins-base gstreamer1.0-plugins-good gstreamer1.0-libav
  libsqlite3-dev
  libwebp-dev
  libxtst-dev
  libpolkit-gobject-1-dev
  libportal-gtk4-dev libcanberra-dev libxcomposite-dev
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
# npm fetches the icon artwork and fonts; a Node.js build that brings its own npm is enough.
command -v npm >/dev/null || missing+=(npm)
if [ ${#missing[@]} -gt 0 ]; then
  sudo=""
  [ "$(id -u)" -ne 0 ] && sudo="sudo"
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

# Icon artwork: the pinned lucide-static package, unpacked into the user's cache, where
# design/CMakeLists.txt looks for it.
icon_set=lucide-static-1.87.0
icon_set_sha256=6f3b4261f3471489ad24d24e742cae04c0f1826ff1e7542fc6845f76f9d57c35
cache="${XDG_CACHE_HOME:-$HOME/.cache}/quorin"
if [ ! -f "$cache/$icon_set/package/icons/activity.svg" ]; then
  mkdir -p "$cache"
  [ -f "$cache/$icon_set.tgz" ] || (cd "$cache" && npm pack --silent "${icon_set%-*}@${icon_set##*-}")
  echo "$icon_set_sha256  $cache/$icon_set.tgz" | sha256sum --check --quiet
  rm -rf "$cache/$icon_set"
  mkdir -p "$cache/$icon_set"
  tar -xzf "$cache/$icon_set.tgz" -C "$cache/$icon_set"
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
