#!/usr/bin/env bash
# Builds the picture reader's fuzz target with clang (libFuzzer, AddressSanitizer and
# UndefinedBehaviorSanitizer) and runs it on the seed corpus, the regression inputs and the corpus
# grown by earlier runs. Usage: scripts/fuzz.sh [SECONDS] (default 60). Exits non-zero on a finding,
# whose input is left in the build directory's artifacts/ folder.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}
build_dir=${FUZZ_BUILD_DIR:-build-fuzz}
(cd fuzz && cmake --preset fuzz -B "../$build_dir" >/dev/null)
cmake --build "$build_dir" -j 2 >/dev/null
mkdir -p "$build_dir/seeds" "$build_dir/corpus" "$build_dir/artifacts"
"$build_dir/make_fuzz_seeds" "$build_dir/seeds"

# Every input that once broke the reader runs first, on its own.
shopt -s nullglob
regressions=(fuzz/regressions/*)
if [ ${#regressions[@]} -gt 0 ]; then
  "$build_dir/fuzz_bmp_decode" "${regressions[@]}"
fi

# One picture never needs more than the 513 x 513 corner (about 1 MB): any larger single
# allocation is a finding, and so is one input taking more than a few seconds.
exec "$build_dir/fuzz_bmp_decode" -dict=fuzz/bmp.dict -malloc_limit_mb=2 -timeout=5 \
  -max_total_time="$seconds" -print_final_stats=1 -artifact_prefix="$build_dir/artifacts/" \
  "$build_dir/corpus" "$build_dir/seeds"
