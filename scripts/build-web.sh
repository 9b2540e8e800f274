#!/usr/bin/env bash
# Builds voxelscape, paintscape and flyscape for the web with Debian's emscripten into build-web/
# and assembles the static site in build-web/site/: index.html (the landing page), a page per
# program (made by the build from site/'s one template) with its .js and .wasm, the sample maps
# (from the native map generator, built into build/) and the stills. The folder is fit to publish
# as it is: every link in it is relative.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh --tests
build_dir=${WEB_BUILD_DIR:-build-web}
# emscripten's -O2 minifier loads acorn, which Debian keeps in its own node modules folder.
export NODE_PATH=/usr/share/nodejs
# The toolchain file is read only when a build folder is first configured (as for Windows).
toolchain=()
[ -f "$build_dir/CMakeCache.txt" ] || toolchain=(-DCMAKE_TOOLCHAIN_FILE=/usr/share/emscripten/cmake/Modules/Platform/Emscripten.cmake)
cmake -S . -B "$build_dir" "${toolchain[@]}" -DCMAKE_BUILD_TYPE=Release -DGORSK_WERROR=ON >/dev/null
cmake --build "$build_dir" -j 2

BUILD_DIR=build bash scripts/build.sh make_sample_maps >/dev/null
site="$build_dir/site"
rm -rf "$site"
mkdir -p "$site/maps"
cp "$build_dir"/site-pages/* "$site/"
for program in voxelscape paintscape flyscape; do
  cp "$build_dir/$program/$program.js" "$build_dir/$program/$program.wasm" "$site/"
done
build/tools/gorsk-make-sample-maps "$site/maps" >/dev/null
cp docs/voxelscape.png docs/paintscape.png docs/flyscape.png "$site/"
echo "build-web: $site"
