#!/usr/bin/env bash
# Configures (the "everyday" preset, warnings as errors) and builds into BUILD_DIR (default:
# build): the given targets, or everything.
set -euo pipefail
cd "$(dirname "$0")/.."
build_dir=${BUILD_DIR:-build}
bash scripts/configure.sh everyday "$build_dir"
targets=()
for t in "$@"; do targets+=(--target "$t"); done
cmake --build "$build_dir" -j "$(nproc)" "${targets[@]}"
