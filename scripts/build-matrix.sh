#!/usr/bin/env bash
# Builds every target in the configurations besides the everyday one, warnings as errors, and
# runs each one's unit tests: GCC Release (-O3) and clang. The OpenGL and end-to-end suites run
# once, in the everyday configuration (scripts/test.sh).
# Usage: scripts/build-matrix.sh [gcc-release|clang ...] (default: both)
set -euo pipefail
cd "$(dirname "$0")/.."

configurations=("$@")
[ ${#configurations[@]} -gt 0 ] || configurations=(gcc-release clang)

for configuration in "${configurations[@]}"; do
  case "$configuration" in
    # gcc-release is also the package's build (scripts/test-package.sh uses the same preset).
    gcc-release | clang) ;;
    *) echo "build-matrix: unknown configuration '$configuration' (gcc-release or clang)" >&2; exit 2 ;;
  esac
  build_dir=build-$configuration
  started=$SECONDS
  echo "build-matrix: the $configuration preset in $build_dir"
  bash scripts/configure.sh "$configuration" "$build_dir"
  cmake --build "$build_dir" -j 2 >"$build_dir/build.log" 2>&1 || { cat "$build_dir/build.log"; exit 1; }
  "$build_dir/tests/unit_tests" --gtest_brief=1
  echo "build-matrix: $configuration built and unit-tested in $((SECONDS - started)) s"
done
