#!/usr/bin/env bash
# Serves the web build's site (build-web/site, made by scripts/build-web.sh) on this machine only,
# at http://localhost:PORT/ (default 8000), until Ctrl+C.
set -euo pipefail
cd "$(dirname "$0")/.."
port=${1:-8000}
site=${WEB_BUILD_DIR:-build-web}/site
if [ ! -f "$site/index.html" ]; then
  echo "serve-web: no site in $site: run bash scripts/build-web.sh first" >&2
  exit 1
fi
echo "serve-web: http://localhost:$port/ (Ctrl+C stops)"
exec python3 -m http.server "$port" --bind 127.0.0.1 --directory "$site"
