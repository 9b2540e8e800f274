#!/usr/bin/env bash
# Builds the web site (scripts/build-web.sh), serves it on a free port of this machine and drives
# Debian's headless chromium through playwright-core over every page (tests/web/pages.test.mjs),
# with the capture tool's stills of voxelscape's and paintscape's frame 135 to compare the pages'
# held frames with. Prints each page's frames per second. The native build (build/) gives the
# capture tool.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/build-web.sh
site=${WEB_BUILD_DIR:-build-web}/site
[ -x build/tools/gorsk-capture ] || BUILD_DIR=build bash scripts/build.sh capture >/dev/null
work=$(mktemp -d)
server=
# Ends the server and removes the work folder; the script's own exit status stays.
finish() {
  if [ -n "$server" ]; then
    kill "$server" 2>/dev/null || true
    wait "$server" 2>/dev/null || true
  fi
  rm -rf "$work"
}
trap finish EXIT
build/tools/gorsk-capture voxelscape "$site/maps" "$work/voxelscape-135.png" --frame 135 --horizon 30 >/dev/null
build/tools/gorsk-capture paintscape "$site/maps" "$work/paintscape-135.png" --frame 135 >/dev/null
port=$(python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
python3 -m http.server "$port" --bind 127.0.0.1 --directory "$site" >"$work/server.log" 2>&1 &
server=$!
for _ in $(seq 50); do
  python3 -c "import urllib.request; urllib.request.urlopen('http://127.0.0.1:$port/index.html')" 2>/dev/null && break
  sleep 0.1
done
GORSK_WEB_URL="http://127.0.0.1:$port/" GORSK_WEB_STILLS="$work" \
  node --test --test-concurrency=1 tests/web/pages.test.mjs
