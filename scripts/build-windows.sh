#!/usr/bin/env bash
# Cross-builds both programs for 64-bit Windows (mingw-w64) into build-windows/ and packs
# build-windows/gorsk-terrain-windows.zip: voxelscape.exe, paintscape.exe, gorsk-mapcheck.exe, the
# sample maps and a short readme. The sample maps come from the native map generator (built into build/).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
build_dir=${WINDOWS_BUILD_DIR:-build-windows}
bash scripts/configure.sh windows "$build_dir"
cmake --build "$build_dir" -j 2

BUILD_DIR=build bash scripts/build.sh make_sample_maps >/dev/null
package=gorsk-terrain-windows
stage="$build_dir/$package"
rm -rf "$stage" "$build_dir/$package.zip"
mkdir -p "$stage"
for program in voxelscape paintscape; do
  x86_64-w64-mingw32-strip -o "$stage/$program.exe" "$build_dir/$program/$program.exe"
done
x86_64-w64-mingw32-strip -o "$stage/gorsk-mapcheck.exe" "$build_dir/tools/gorsk-mapcheck.exe"
build/tools/gorsk-make-sample-maps "$stage" >/dev/null
cat > "$stage/README.txt" <<'TEXT'
voxelscape and paintscape for Windows (64-bit)

Two real-time terrain renderers drawn with OpenGL 1.1. Each reads height.bmp (red channel =
ground height) and color.bmp from the folder it is started in; the sample maps are here.

  voxelscape.exe        640 x 480, "Voxel": the mouse row in the top of the window sets the horizon
  paintscape.exe        800 x 600: the watercolour landscape
  voxelscape.exe info   shows the toolkit's credit message first

Both ask "Fullscreen?" first: Yes switches the display to the window's size at 32 bits per pixel
(without such a mode the program ends at once), No opens a centred window. Escape ends either
program. Nothing to install: the programs need only Windows' own DLLs (OpenGL, GLU, GDI, USER,
KERNEL). On Linux they also run under Wine: wine voxelscape.exe

Flying your own maps: put your height.bmp and color.bmp (Windows bitmaps, best 513 x 513 pixels)
in a folder of their own and start the program in that folder. The easiest way is a shortcut:
right-click voxelscape.exe, choose "Create shortcut", open the shortcut's Properties and set
"Start in" to your maps folder; the shortcut then flies over your maps. From a command prompt,
change to the maps folder first and start the program by its full path. A map file the program
does not find or cannot read gives flat or white ground instead, and a line saying why.

Checking your maps: gorsk-mapcheck.exe FOLDER (or gorsk-mapcheck.exe HEIGHT.bmp COLOR.bmp) from a
command prompt says whether the programs can read them, what they will draw from them and what
may surprise you; --png OUT also writes the grids as pictures into the folder OUT.
TEXT
sed -i 's/$/\r/' "$stage/README.txt"
(cd "$build_dir" && cmake -E tar cf "$package.zip" --format=zip "$package")
echo "build-windows: $build_dir/$package.zip"
