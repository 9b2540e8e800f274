#!/usr/bin/env bash
# Builds the Debian package (GCC Release, installed under /usr), checks its dependencies and its
# AppStream metadata, installs it with apt-get, starts the installed voxelscape the way the desktop
# menu does (its desktop entry's Exec, in its Path) on a private Xvfb server and checks that it
# shows terrain, then removes the package again. Needs root (or sudo) for apt-get.
set -euo pipefail
cd "$(dirname "$0")/.."
build_dir=${PACKAGE_BUILD_DIR:-build-gcc-release}
package_name=gorsk-terrain
sudo=()
[ "$(id -u)" -eq 0 ] || sudo=(sudo)

cmake -S . -B "$build_dir" -DCMAKE_CXX_COMPILER=g++ -DCMAKE_BUILD_TYPE=Release -DGORSK_WERROR=ON \
  -DCMAKE_INSTALL_PREFIX=/usr >/dev/null
cmake --build "$build_dir" -j 2 >/dev/null
rm -f "$build_dir"/${package_name}_*.deb
(cd "$build_dir" && cpack -G DEB >/dev/null)
deb=$(ls "$build_dir"/${package_name}_*.deb)
depends=$(dpkg-deb -f "$deb" Depends)
echo "package: $(basename "$deb"), Depends: $depends"
# Each package the programs need at run time, as a whole name among the alternatives.
named=$(tr ',|' '\n\n' <<<"$depends" | sed 's/(.*//; s/ //g')
for needed in libsdl2-2.0-0 libgl1 libgl1-mesa-dri libglu1-mesa libpng16-16 libwebp7 libwebpmux3 libx11-6 libstdc++6; do
  if ! grep -qx "$needed" <<<"$named"; then
    echo "package: Depends does not name $needed" >&2
    exit 1
  fi
done

# Installed from the file, removed again however the check ends.
"${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "./$deb" >/dev/null
trap '"${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get remove -y -qq "$package_name" >/dev/null' EXIT
for id in org.gorsk.Voxelscape org.gorsk.Paintscape; do
  for side in 64 128 256; do
    icon=/usr/share/icons/hicolor/${side}x${side}/apps/$id.png
    file "$icon" | grep -q "PNG image data, $side x $side" || { echo "package: no $side x $side icon $icon" >&2; exit 1; }
  done
  appstreamcli validate --no-net "/usr/share/metainfo/$id.metainfo.xml" >/dev/null
  if command -v desktop-file-validate >/dev/null; then
    desktop-file-validate "/usr/share/applications/$id.desktop"
  fi
done
for name in voxelscape paintscape mapcheck capture benchmark make_sample_maps; do
  "/usr/bin/$name" --version >/dev/null
  [ -f "/usr/share/man/man1/$name.1" ] || { echo "package: no man page for $name" >&2; exit 1; }
done
PYTHONPATH="$PWD/tests/support${PYTHONPATH:+:$PYTHONPATH}" python3 tests/package/check_desktop_entry.py /usr/share/applications/org.gorsk.Voxelscape.desktop \
  "$build_dir/package-voxelscape.png"
