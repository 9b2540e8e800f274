#!/usr/bin/env bash
# Builds the Release configuration, writes the sample maps and runs the benchmark in a real window
# on a private Xvfb display. The table goes to the terminal, the figures to BUILD_DIR/benchmark.json.
# Usage: scripts/benchmark.sh [benchmark options, e.g. --offscreen, --frames 720, --program paintscape]
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh --tests
build_dir=${BUILD_DIR:-build-release}
bash scripts/configure.sh release "$build_dir"
cmake --build "$build_dir" -j "$(nproc)" --target benchmark make_sample_maps
mkdir -p "$build_dir/maps"
"$build_dir/tools/gorsk-make-sample-maps" "$build_dir/maps"
exec tests/with_xvfb.sh 1024x768x24 "$build_dir/tools/gorsk-benchmark" --window --maps "$build_dir/maps" \
  --json "$build_dir/benchmark.json" "$@"
