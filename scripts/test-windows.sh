#!/usr/bin/env bash
# Builds the Windows programs and their tests (scripts/build-windows.sh) and runs them under Wine
# on private Xvfb displays: unit tests, the GDI comparison, end to end, and frames against the
# Linux build in build/ (which scripts/test.sh has built already).
set -euo pipefail
cd "$(dirname "$0")/.."
build_dir=${WINDOWS_BUILD_DIR:-build-windows}
bash scripts/build-windows.sh
# The Linux frames come from the everyday build in build/ (the preset names it).
scripts=$(pwd)/scripts
cd "$build_dir"
bash "$scripts/ctest-with-one-rerun.sh" --no-tests=error --timeout 600
