#!/usr/bin/env bash
# Installs, on Debian or Ubuntu, only what is missing of one or more package sets, saying what it
# installs; apt's own messages and errors are shown as they come.
#   (no option)    the run set: what building and running the programs and their tools needs
#   --tests        the run set and the test set: the tests, the Windows and web builds and the
#                  package checks on top (the web tests' playwright-core comes from the npm registry,
#                  by tests/web's lock file)
#   --fresh-root   mmdebstrap besides, for the fresh-machine stage (scripts/test-fresh.sh)
# Usage: scripts/setup.sh [--tests] [--fresh-root]
set -euo pipefail

# Building and running: the compiler, CMake, SDL2 over X11 (and Xlib's XCB side, which the desktop
# backend speaks too), Mesa's OpenGL and GLU, the WebP library the capture tool writes laps with,
# and stb's single-file readers and PNG writer.
run_set=(
  g++ cmake make pkg-config
  libsdl2-dev libgl1-mesa-dev libglu1-mesa-dev libgl1-mesa-dri libegl-mesa0
  libx11-dev libx11-xcb-dev libxcb1-dev
  libwebp-dev libstb-dev
)
# On top, for the tests: GoogleTest, libpng (the tests read PNGs back with a decoder of their own)
# and the sanitizers' and fuzzers' clang; the X server, window manager and input tools the desktop
# tests drive; the package checks; GDAL, which the elevation importer is built on; the Windows
# cross build and Wine; the web build, Node.js's npm and the browser; the certificates npm's
# downloads are checked against.
test_set=(
  libgtest-dev googletest libpng-dev clang libclang-rt-dev libgdal-dev
  xvfb xdotool x11-utils x11-apps openbox python3 libxtst-dev
  dpkg-dev appstream desktop-file-utils file lintian
  g++-mingw-w64-x86-64 wine wine64
  emscripten chromium ca-certificates
)
fresh_root_set=(mmdebstrap)

with_tests=false
packages=("${run_set[@]}")
for option in "$@"; do
  case "$option" in
    --tests) with_tests=true; packages+=("${test_set[@]}") ;;
    --fresh-root) packages+=("${fresh_root_set[@]}") ;;
    *) echo "setup: unknown option '$option' (--tests, --fresh-root)" >&2; exit 2 ;;
  esac
done

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
# The web tests' driver (tests/web): npm comes with some Node.js packages and is Debian's own
# package with others.
if $with_tests && ! command -v npm >/dev/null; then
  missing+=(npm)
fi

# playwright-core from the npm registry at the version the lock file names; it drives Debian's
# chromium and never downloads a browser of its own.
install_web_driver() {
  $with_tests || return 0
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
