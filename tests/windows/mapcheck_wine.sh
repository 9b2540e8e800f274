#!/usr/bin/env bash
# The Windows map checker under Wine, as a user runs it from the zip: over the sample maps it says
# both maps are usable and exits 0; over a folder whose height.bmp is a PNG renamed it says so and
# exits 1; with --png it writes the grid pictures; over those pictures as height.png and colour.png
# it says flyscape flies them and exits 0; over a folder without maps it names no tool the zip lacks.
# Usage (under with_wine.sh): mapcheck_wine.sh MAPCHECK.exe MAKE_SAMPLE_MAPS.exe
set -euo pipefail
mapcheck=$1
make_maps=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() {
  echo "mapcheck_wine: $*" >&2
  exit 1
}
mkdir -p "$work/sound" "$work/renamed" "$work/pngs" "$work/empty"
(cd "$work/sound" && wine "$make_maps" . >/dev/null)
cp "$work/sound/color.bmp" "$work/renamed/color.bmp"
printf '\x89PNG\r\n\x1a\n\0\0\0\rIHDR' >"$work/renamed/height.bmp"

status=0
(cd "$work/sound" && wine "$mapcheck" . --png pictures) >"$work/sound.txt" 2>&1 || status=$?
[ "$status" -eq 0 ] || { cat "$work/sound.txt"; fail "the sample maps gave exit status $status, not 0"; }
grep -q "both maps are usable" "$work/sound.txt" || { cat "$work/sound.txt"; fail "the sample maps were not called usable"; }
[ -s "$work/sound/pictures/height-grid.png" ] && [ -s "$work/sound/pictures/color-grid.png" ] ||
  fail "--png wrote no pictures"

status=0
(cd "$work/renamed" && wine "$mapcheck" .) >"$work/renamed.txt" 2>&1 || status=$?
[ "$status" -eq 1 ] || { cat "$work/renamed.txt"; fail "the renamed PNG gave exit status $status, not 1"; }
grep -q "PNG picture" "$work/renamed.txt" || { cat "$work/renamed.txt"; fail "the renamed PNG was not named as one"; }
cp "$work/sound/pictures/height-grid.png" "$work/pngs/height.png"
cp "$work/sound/pictures/color-grid.png" "$work/pngs/colour.png"
status=0
(cd "$work/pngs" && wine "$mapcheck" .) >"$work/pngs.txt" 2>&1 || status=$?
[ "$status" -eq 0 ] || { cat "$work/pngs.txt"; fail "the PNG maps gave exit status $status, not 0"; }
grep -q "both maps are usable by flyscape" "$work/pngs.txt" && grep -q "flyscape: flies height.png and colour.png" "$work/pngs.txt" ||
  { cat "$work/pngs.txt"; fail "the PNG maps were not called flyscape's"; }

# The checker alone in a folder, as the zip has it without the map generator.
mkdir -p "$work/zip"
cp "$mapcheck" "$work/zip/"
status=0
(cd "$work/empty" && wine "$work/zip/$(basename "$mapcheck")" .) >"$work/empty.txt" 2>&1 || status=$?
[ "$status" -eq 1 ] || { cat "$work/empty.txt"; fail "a folder without maps gave exit status $status, not 1"; }
! grep -q "gorsk-make-sample-maps" "$work/empty.txt" || { cat "$work/empty.txt"; fail "a tool the zip lacks was named"; }
echo "mapcheck_wine: the sample maps usable, the renamed PNG told, the pictures written and flown as PNG maps, no tool named that the zip lacks"
