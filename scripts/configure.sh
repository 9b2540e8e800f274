#!/usr/bin/env bash
# Configures BUILD_DIR from a preset of CMakePresets.json. A folder already configured with a
# toolchain file (the Windows cross build) is left to the build, which configures again where the
# tree changed: given the toolchain file again, CMake would only warn that it went unused.
# Usage: scripts/configure.sh PRESET BUILD_DIR
set -euo pipefail
cd "$(dirname "$0")/.."
preset=$1
build_dir=$2
if [ -f "$build_dir/CMakeCache.txt" ] && grep -q '^CMAKE_TOOLCHAIN_FILE:' "$build_dir/CMakeCache.txt"; then
  exit 0
fi
cmake --preset "$preset" -B "$build_dir" >/dev/null
