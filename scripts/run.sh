#!/usr/bin/env bash
# Builds the programs and the sample maps into BUILD_DIR (default: build in this clone; a relative
# BUILD_DIR counts from the folder you run this in, so a read-only clone can build elsewhere) and
# runs one program over the maps in BUILD_DIR/maps.
# Usage: [BUILD_DIR=DIR] scripts/run.sh [voxelscape|paintscape] [program parameter, e.g. info]
set -euo pipefail
caller=$(pwd)
cd "$(dirname "$0")/.."
build_dir=${BUILD_DIR:-$(pwd)/build}
case "$build_dir" in
  /*) ;;
  *) build_dir=$caller/$build_dir ;;
esac
program=voxelscape
case "${1:-}" in
  voxelscape|paintscape) program=$1; shift ;;
esac
bash scripts/setup.sh
BUILD_DIR="$build_dir" bash scripts/build.sh "$program" sample_maps
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "run: no display (DISPLAY is not set): start $program from a desktop session or under an X server such as Xvfb" >&2
  exit 1
fi
cd "$build_dir/maps"
exec "$build_dir/$program/$program" "$@"
