#!/usr/bin/env bash
# Builds the programs, writes the sample maps and runs one program among them.
# Usage: scripts/run.sh [voxelscape|paintscape] [program parameter, e.g. info]
set -euo pipefail
cd "$(dirname "$0")/.."
program=voxelscape
case "${1:-}" in
  voxelscape|paintscape) program=$1; shift ;;
esac
bash scripts/setup.sh
bash scripts/build.sh "$program" make_sample_maps
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "run: no display (DISPLAY is not set): start $program from a desktop session or under an X server such as Xvfb" >&2
  exit 1
fi
mkdir -p build/maps
build/tools/make_sample_maps build/maps
cd build/maps
exec "../$program/$program" "$@"
