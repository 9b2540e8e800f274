#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test: the Linux build's, the
# Windows build's under Wine, then the web build's in headless chromium.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh --tests
BUILD_DIR=build bash scripts/build.sh
(cd build && bash ../scripts/ctest-with-one-rerun.sh --no-tests=error -j 2 --timeout 600)
bash scripts/test-windows.sh
bash scripts/test-web.sh
