#!/usr/bin/env bash
# Builds the readers' fuzz targets with clang (libFuzzer, AddressSanitizer and
# UndefinedBehaviorSanitizer) and runs each in turn on its seed corpus, its regression inputs
# (fuzz/regressions/TARGET/) and the corpus grown by earlier runs: the bitmap decoder (bmp), the
# picture reader flyscape reads maps with, PNG through stb (picture), and the flight-path reader
# with the free view it feeds (flight).
# Usage: scripts/fuzz.sh [SECONDS [TARGET...]]: SECONDS (default 60) shared equally among the
# targets named (default all three). Ends with one line per target: its executions and findings.
# Exits non-zero on a finding, whose input is left in the build directory's artifacts/TARGET/.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}
[ $# -gt 0 ] && shift
targets=("$@")
[ ${#targets[@]} -gt 0 ] || targets=(bmp picture flight)
build_dir=$(realpath -m "${FUZZ_BUILD_DIR:-build-fuzz}")
(cd fuzz && cmake --preset fuzz -B "$build_dir" >/dev/null)
cmake --build "$build_dir" -j 2 >/dev/null
mkdir -p "$build_dir/seeds/bmp" "$build_dir/seeds/picture" "$build_dir/seeds/flight"
"$build_dir/make_fuzz_seeds" "$build_dir/seeds"

# The largest sound picture is flyscape's largest map, 8192 x 8192 pixels of 4 bytes (256 MiB):
# any larger single allocation is a finding, and so is one input taking more than a few seconds.
malloc_limit_mb=320
share=$((seconds / ${#targets[@]}))
summary=()
shopt -s nullglob
for target in "${targets[@]}"; do
  case $target in
    bmp) binary=fuzz_bmp_decode ;;
    picture) binary=fuzz_picture_file ;;
    flight) binary=fuzz_flight_path ;;
    *) echo "fuzz: unknown target $target (bmp, picture or flight)" >&2; exit 2 ;;
  esac
  options=(-malloc_limit_mb=$malloc_limit_mb -timeout=5)
  [ -f "fuzz/$target.dict" ] && options+=(-dict="fuzz/$target.dict")
  mkdir -p "$build_dir/corpus/$target" "$build_dir/artifacts/$target"
  # Every input that once broke a reader runs first, on its own.
  regressions=(fuzz/regressions/"$target"/*)
  if [ ${#regressions[@]} -gt 0 ]; then
    "$build_dir/$binary" "${options[@]}" "${regressions[@]}" >"$build_dir/regressions-$target.log" 2>&1 || {
      tail -n 40 "$build_dir/regressions-$target.log"
      echo "fuzz: $target: a regression input fails again (see $build_dir/regressions-$target.log)" >&2
      exit 1
    }
  fi
  log=$build_dir/fuzz-$target.log
  status=0
  "$build_dir/$binary" "${options[@]}" -max_total_time="$share" -print_final_stats=1 \
    -artifact_prefix="$build_dir/artifacts/$target/" "$build_dir/corpus/$target" "$build_dir/seeds/$target" \
    >"$log" 2>&1 || status=$?
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -n 1)
  if [ "$status" -ne 0 ]; then
    tail -n 40 "$log"
    echo "fuzz: $target: a finding after ${runs:-?} executions, in $build_dir/artifacts/$target/" >&2
    exit 1
  fi
  summary+=("fuzz: $target: ${runs:-?} executions in $share s, ${#regressions[@]} regression inputs, no finding")
done
printf '%s\n' "${summary[@]}"
