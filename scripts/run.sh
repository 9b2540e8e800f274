#!/usr/bin/env bash
# Builds the programs and the sample maps into BUILD_DIR (default: build in this clone; a relative
# BUILD_DIR counts from the folder you run this in, so a read-only clone can build elsewhere) and
# runs one program over the maps in BUILD_DIR/maps. flyscape runs in the folder you run this in, so
# maps you name count from there and its screenshots land there; without maps named it is given
# BUILD_DIR/maps.
# Usage: [BUILD_DIR=DIR] scripts/run.sh [voxelscape|paintscape] [program parameter, e.g. info]
#        [BUILD_DIR=DIR] scripts/run.sh flyscape [FOLDER | HEIGHT COLOR] [flyscape's options]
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
  voxelscape|paintscape|flyscape) program=$1; shift ;;
esac
bash scripts/setup.sh
BUILD_DIR="$build_dir" bash scripts/build.sh "$program" sample_maps
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "run: no display (DISPLAY is not set): start $program from a desktop session or under an X server such as Xvfb" >&2
  exit 1
fi
if [ "$program" = flyscape ]; then
  cd "$caller"
  # A parameter that is no option and no option's value names maps.
  maps_named=false
  option_value=false
  for parameter in "$@"; do
    if $option_value; then
      option_value=false
      continue
    fi
    case "$parameter" in
      --size|--shots|--replay|--path|--look|--frame|--horizon|--visibility|--exaggeration) option_value=true ;;
      -*) ;;
      *) maps_named=true ;;
    esac
  done
  $maps_named || set -- "$@" "$build_dir/maps"
else
  cd "$build_dir/maps"
fi
exec "$build_dir/$program/$program" "$@"
