#!/usr/bin/env bash
# Builds the unit tests, the map checker and the capture tool with AddressSanitizer and
# UndefinedBehaviorSanitizer (GORSK_SANITIZE=ON) into build-asan, runs the unit tests, then the
# checker on the sample maps, on missing maps and on broken and renamed pictures, then
# gorsk-capture flyscape on every reported flight file and map picture (fuzz/regressions). Any
# sanitizer report fails the run.
set -euo pipefail
cd "$(dirname "$0")/.."
build_dir=${ASAN_BUILD_DIR:-build-asan}
bash scripts/configure.sh sanitize "$build_dir"
cmake --build "$build_dir" -j 2 --target unit_tests mapcheck make_sample_maps capture >/dev/null

export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:strict_string_checks=1:detect_stack_use_after_return=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
"$build_dir/tests/unit_tests" --gtest_brief=1

# The checker on maps of every kind; each run must end with the exit status it promises.
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mapcheck=$(pwd)/$build_dir/tools/gorsk-mapcheck
mkdir -p "$work/sound" "$work/none" "$work/broken"
"$build_dir/tools/gorsk-make-sample-maps" "$work/sound"
head -c 70000 "$work/sound/height.bmp" >"$work/broken/height.bmp"        # cut in the pixel rows
printf '\x89PNG\r\n\x1a\n\0\0\0\rIHDR' >"$work/broken/color.bmp"          # a PNG renamed
expect() {
  local want=$1
  shift
  local got=0
  "$mapcheck" "$@" >"$work/out.txt" 2>&1 || got=$?
  if [ "$got" -ne "$want" ]; then
    cat "$work/out.txt"
    echo "sanitize: gorsk-mapcheck $* ended with $got, not $want" >&2
    exit 1
  fi
}
expect 0 "$work/sound" --png "$work/pictures"
expect 1 "$work/none"
expect 1 "$work/broken"
expect 1 "$work/sound/height.bmp" "$work/broken/color.bmp"
expect 2 --no-such-option
expect 0 --help

# flyscape through the capture tool on each reported flight (as --path) and map picture (as the
# height map): a picture, or one line on standard error and a status that is not 0. The OpenGL
# driver's own allocations outlive the run: leaks are not looked for here.
capture=$(pwd)/$build_dir/tools/gorsk-capture
mkdir -p "$work/hostile"
cp "$work/sound/color.bmp" "$work/hostile/color.bmp"
picture_or_one_line() {
  local got=0
  rm -f "$work/out.png"
  ASAN_OPTIONS=$ASAN_OPTIONS:detect_leaks=0 "$capture" flyscape "$@" >"$work/out.txt" 2>&1 || got=$?
  if { [ "$got" -eq 0 ] && [ -s "$work/out.png" ]; } || { [ "$got" -ne 0 ] && [ "$(wc -l <"$work/out.txt")" -eq 1 ]; }; then
    return
  fi
  cat "$work/out.txt"
  echo "sanitize: gorsk-capture flyscape $* ended with $got and neither a picture nor one line" >&2
  exit 1
}
for flight in fuzz/regressions/flight/*; do
  picture_or_one_line "$work/sound" "$work/out.png" --path "$flight"
done
for picture in fuzz/regressions/picture/*; do
  cp "$picture" "$work/hostile/height.bmp"
  picture_or_one_line "$work/hostile" "$work/out.png"
done
echo "sanitize: unit tests, map checker and the reported inputs clean under AddressSanitizer and UndefinedBehaviorSanitizer"
