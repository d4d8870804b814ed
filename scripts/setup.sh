#!/usr/bin/env bash
# Installs every Debian package the project needs. Safe to run again: it
# only asks apt when something is missing.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config clang-format
  libgtk-3-dev libwebkit2gtk-4.1-dev libcurl4-openssl-dev nlohmann-json3-dev
  libsecret-1-dev libbrotli-dev brotli libicu-dev libgpgme-dev gnupg
  debsigs binutils
  zlib1g-dev
  libgtest-dev libgmock-dev libbenchmark-dev libcpp-httplib-dev libssl-dev
  openssl ca-certificates iproute2 util-linux
  xvfb openbox x11-utils xdotool wmctrl imagemagick
  fonts-noto-color-emoji
  dbus dbus-x11 gnome-keyring libsecret-tools libglib2.0-bin
  procps
  clang-16 libc++-16-dev libc++abi-16-dev
  libclang-rt-16-dev
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if ((${#missing[@]} == 0)); then
  exit 0
fi

sudo_cmd=()
if [[ $(id -u) -ne 0 ]]; then sudo_cmd=(sudo); fi
export DEBIAN_FRONTEND=noninteractive
"${sudo_cmd[@]}" apt-get update -qq
"${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
