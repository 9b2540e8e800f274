#!/usr/bin/env bash
# Installs what building, running, testing and packaging need on Debian or Ubuntu (only what is
# missing), saying what it installs; apt's own messages and errors are shown as they come. The web
# build's tests also get playwright-core from the npm registry (tests/web, by its lock file).
set -euo pipefail

packages=(
  g++ cmake make pkg-config
  libsdl2-dev libgl1-mesa-dev libglu1-mesa-dev libgl1-mesa-dri libegl-mesa0 libx11-dev libpng-dev libwebp-dev
  libgtest-dev clang libclang-rt-dev
  xvfb xdotool x11-utils x11-apps openbox python3 libxtst-dev libx11-xcb-dev libxcb1-dev
  dpkg-dev appstream desktop-file-utils file lintian
  g++-mingw-w64-x86-64 wine wine64 googletest
  emscripten chromium
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
# The web tests' driver (tests/web): npm comes with some Node.js packages and is Debian's own
# package with others.
command -v npm >/dev/null || missing+=(npm)

# playwright-core from the npm registry at the version the lock file names; it drives Debian's
# chromium and never downloads a browser of its own.
install_web_driver() {
  if [ ! -f tests/web/node_modules/playwright-core/package.json ] ||
     [ tests/web/package-lock.json -nt tests/web/node_modules/.package-lock.json ]; then
    echo "setup: installing the web tests' playwright-core (npm ci in tests/web)"
    (cd tests/web && PLAYWRIGHT_SKIP_BROWSER_DOWNLOAD=1 npm ci --no-audit --no-fund --loglevel=error)
  fi
}
cd "$(dirname "$0")/.."
if [ ${#missing[@]} -eq 0 ]; then
  install_web_driver
  exit 0
fi

echo "setup: installing ${missing[*]}"
sudo=()
[ "$(id -u)" -eq 0 ] || sudo=(sudo)
export DEBIAN_FRONTEND=noninteractive
"${sudo[@]}" apt-get update -q
"${sudo[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
echo "setup: installed ${missing[*]}"
install_web_driver
