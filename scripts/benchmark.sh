#!/usr/bin/env bash
# Builds the Release configuration, writes the sample maps and runs the benchmark in a real window
# on a private Xvfb display. The table goes to the terminal, the figures to BUILD_DIR/benchmark.json,
# and a full run's table into docs/speed.md (scripts/speed_table.py).
# Usage: scripts/benchmark.sh [benchmark options, e.g. --offscreen, --frames 720, --program paintscape]
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh --tests
build_dir=${BUILD_DIR:-build-release}
bash scripts/configure.sh release "$build_dir"
cmake --build "$build_dir" -j "$(nproc)" --target benchmark make_sample_maps
mkdir -p "$build_dir/maps"
"$build_dir/tools/gorsk-make-sample-maps" "$build_dir/maps"
# The page's table is made again only from figures this run wrote (not for --help, say), and a run
# of one program (exit 1: the page said so) leaves it as it is.
started=$(mktemp)
trap 'rm -f "$started"' EXIT
tests/with_xvfb.sh 1024x768x24 "$build_dir/tools/gorsk-benchmark" --window --maps "$build_dir/maps" \
  --json "$build_dir/benchmark.json" "$@"
if [ "$build_dir/benchmark.json" -nt "$started" ]; then
  python3 scripts/speed_table.py "$build_dir/benchmark.json" docs/speed.md || [ $? -eq 1 ]
fi
