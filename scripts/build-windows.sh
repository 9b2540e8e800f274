#!/usr/bin/env bash
# Cross-builds the programs for 64-bit Windows (mingw-w64) into build-windows/ and packs
# build-windows/gorsk-terrain-windows.zip: voxelscape.exe, paintscape.exe, flyscape.exe,
# gorsk-mapcheck.exe, the sample maps and a short readme. The sample maps come from the native
# map generator (built into build/).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh --tests
build_dir=${WINDOWS_BUILD_DIR:-build-windows}
bash scripts/configure.sh windows "$build_dir"
cmake --build "$build_dir" -j 2

BUILD_DIR=build bash scripts/build.sh make_sample_maps >/dev/null
package=gorsk-terrain-windows
stage="$build_dir/$package"
rm -rf "$stage" "$build_dir/$package.zip"
mkdir -p "$stage"
for program in voxelscape paintscape flyscape; do
  x86_64-w64-mingw32-strip -o "$stage/$program.exe" "$build_dir/$program/$program.exe"
done
x86_64-w64-mingw32-strip -o "$stage/gorsk-mapcheck.exe" "$build_dir/tools/gorsk-mapcheck.exe"
build/tools/gorsk-make-sample-maps "$stage" >/dev/null
cat > "$stage/README.txt" <<'TEXT'
voxelscape, paintscape and flyscape for Windows (64-bit)

Three real-time terrain renderers drawn with OpenGL 1.1. voxelscape and paintscape fly a fixed
path over height.bmp (red channel = ground height) and color.bmp from the folder they are started
in; flyscape flies any height and colour map by hand. The sample maps are here.

  voxelscape.exe        640 x 480, "Voxel": the mouse row in the top of the window sets the horizon
  paintscape.exe        800 x 600: the watercolour landscape
  voxelscape.exe info   shows the toolkit's credit message first
  flyscape.exe          flies by hand over the maps of the folder it is started in, else over the
                        sample maps beside it, in voxelscape's look or paintscape's (Tab)

voxelscape and paintscape ask "Fullscreen?" first: Yes switches the display to the window's
size at 32 bits per pixel (without such a mode the program ends at once), No opens a centred
window. flyscape asks nothing: it opens a window you can resize (F11 full screen). Escape ends
each program. Nothing to install: the programs need only Windows' own DLLs (OpenGL, GLU, GDI,
USER, KERNEL). On Linux they also run under Wine: wine voxelscape.exe

flyscape's main keys (H or F1 shows them all over the picture):

  W/S or Up/Down      forward and back        A/D or Left/Right   turn
  Q/E                 sideways                R/F or PgUp/PgDn    climb and sink
  drag the mouse      look around             mouse wheel         speed
  + / -               draw distance           Tab                 voxel or watercolour look
  P                   the programs' own view  Space               autopilot
  F12                 screenshot              F9                  record the flight
  Escape              quit

Screenshots (flyscape-YYYYMMDD-HHMMSS.png) and recorded flights (.path) go into the folder
flyscape was started in; flyscape.exe --replay FILE flies a recording again. flyscape.exe --help
lists its options.

Flying your own maps: put your height.bmp and color.bmp (Windows bitmaps, best 513 x 513 pixels)
in a folder of their own and start the program in that folder. The easiest way is a shortcut:
right-click voxelscape.exe, choose "Create shortcut", open the shortcut's Properties and set
"Start in" to your maps folder; the shortcut then flies over your maps. From a command prompt,
change to the maps folder first and start the program by its full path. A map file voxelscape or
paintscape does not find gives flat or white ground instead, and a box says which file and why.
flyscape flies the sample maps beside it only where its folder holds no map at all; with one map
of the two it says which is missing. flyscape also takes PNG maps of any size from 64 x 64 to
8192 x 8192 pixels (height.png, and color.png or colour.png), and maps named on its command line
(flyscape.exe C:\maps\alps) or dropped on its window: a folder of maps, one of its files, or a
height and a colour picture.

Checking your maps: gorsk-mapcheck.exe FOLDER (or gorsk-mapcheck.exe HEIGHT COLOR) from a command
prompt says whether the programs can read them (PNG maps as flyscape reads them), what they will
draw from them and what may surprise you; --png OUT also writes the grids as pictures into the
folder OUT.
TEXT
sed -i 's/$/\r/' "$stage/README.txt"
(cd "$build_dir" && cmake -E tar cf "$package.zip" --format=zip "$package")
echo "build-windows: $build_dir/$package.zip"
