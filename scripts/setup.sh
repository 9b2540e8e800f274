#!/usr/bin/env bash
# Installs what building, running, testing and packaging need on Debian or Ubuntu (only what is
# missing), saying what it installs; apt's own messages and errors are shown as they come.
set -euo pipefail

packages=(
  g++ cmake make pkg-config
  libsdl2-dev libgl1-mesa-dev libglu1-mesa-dev libgl1-mesa-dri libegl-mesa0 libx11-dev libpng-dev libwebp-dev
  libgtest-dev clang libclang-rt-dev
  xvfb xdotool x11-utils x11-apps openbox python3 libxtst-dev libx11-xcb-dev libxcb1-dev
  dpkg-dev appstream desktop-file-utils file lintian
  g++-mingw-w64-x86-64 wine wine64 googletest
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "setup: installing ${missing[*]}"
sudo=()
[ "$(id -u)" -eq 0 ] || sudo=(sudo)
export DEBIAN_FRONTEND=noninteractive
"${sudo[@]}" apt-get update -q
"${sudo[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
echo "setup: installed ${missing[*]}"
