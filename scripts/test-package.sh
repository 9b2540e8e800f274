#!/usr/bin/env bash
# Builds the Debian package (GCC Release, installed under /usr), checks it with lintian and its
# dependencies, installs it with apt-get, checks the AppStream metadata (pedantic), desktop entries,
# icons, man pages and commands, starts each installed program the way the desktop menu does (its
# desktop entry's Exec, in its Path or else a home folder) on a private Xvfb server and checks that
# it shows terrain in a window of the entry's StartupWMClass and ends on Escape, then removes the
# package again. Needs root (or sudo) for apt-get.
set -euo pipefail
cd "$(dirname "$0")/.."
build_dir=${PACKAGE_BUILD_DIR:-build-gcc-release}
package_name=gorsk-terrain
sudo=()
[ "$(id -u)" -eq 0 ] || sudo=(sudo)

bash scripts/configure.sh gcc-release "$build_dir"
cmake --build "$build_dir" -j 2 >/dev/null
rm -f "$build_dir"/${package_name}_*.deb
(cd "$build_dir" && cpack -G DEB >/dev/null)
deb=$(ls "$build_dir"/${package_name}_*.deb)
# lintian: any error (E:) or warning (W:) fails; informational tags (I:) are shown only. No tag is
# overridden.
lintian_report=$(lintian --display-info "$deb" 2>&1 | grep -v '^running with root privileges' || true)
[ -z "$lintian_report" ] || echo "$lintian_report"
if grep -q '^[EW]: ' <<<"$lintian_report"; then
  echo "package: lintian reports errors or warnings" >&2
  exit 1
fi
depends=$(dpkg-deb -f "$deb" Depends)
echo "package: $(basename "$deb"), Depends: $depends"
# Each package the programs need at run time, as a whole name among the alternatives.
named=$(tr ',|' '\n\n' <<<"$depends" | sed 's/(.*//; s/ //g')
for needed in libsdl2-2.0-0 libgl1 libgl1-mesa-dri libglu1-mesa libwebp7 libwebpmux3 libx11-6 libstdc++6; do
  if ! grep -qx "$needed" <<<"$named"; then
    echo "package: Depends does not name $needed" >&2
    exit 1
  fi
done

# Installed from the file, removed again however the check ends.
"${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "./$deb" >/dev/null
trap '"${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get remove -y -qq "$package_name" >/dev/null' EXIT
programs=(voxelscape paintscape flyscape)
icon_sides=(16 32 48 64 128 256)
small_icon_sides=(16 32 48)
for program in "${programs[@]}"; do
  id=org.gorsk.$program
  for side in "${icon_sides[@]}"; do
    icon=/usr/share/icons/hicolor/${side}x${side}/apps/$id.png
    file "$icon" | grep -q "PNG image data, $side x $side" || { echo "package: no $side x $side icon $icon" >&2; exit 1; }
  done
  # Errors, warnings and infos fail; pedantic hints are shown.
  appstreamcli validate --pedantic --strict --no-net "/usr/share/metainfo/$id.metainfo.xml"
  desktop-file-validate "/usr/share/applications/$id.desktop"
done
# At the small sizes no two programs' icons may look alike.
for side in "${small_icon_sides[@]}"; do
  icons=/usr/share/icons/hicolor/${side}x${side}/apps
  for pair in "voxelscape paintscape" "voxelscape flyscape" "paintscape flyscape"; do
    read -r first second <<<"$pair"
    PYTHONPATH="$PWD/tests/support${PYTHONPATH:+:$PYTHONPATH}" python3 tests/package/check_icons_differ.py "$icons/org.gorsk.$first.png" "$icons/org.gorsk.$second.png"
  done
done
# gorsk-import is built wherever GDAL is, which the test set of packages installs.
for name in "${programs[@]}" gorsk-mapcheck gorsk-capture gorsk-benchmark gorsk-make-sample-maps gorsk-import; do
  [ "$("/usr/bin/$name" --version)" = "$name $(dpkg-deb -f "$deb" Version)" ] || { echo "package: $name --version" >&2; exit 1; }
  [ -f "/usr/share/man/man1/$name.1.gz" ] || { echo "package: no man page for $name" >&2; exit 1; }
done
# The desktop checker shares the test helpers in tests/support.
export PYTHONPATH="$PWD/tests/support${PYTHONPATH:+:$PYTHONPATH}"
for program in voxelscape paintscape; do
  entry=/usr/share/applications/org.gorsk.$program.desktop
  python3 tests/package/check_desktop_entry.py "$entry" "$build_dir/package-$program.png"
  # The "Fly in a window" action passes --windowed, which answers the question in advance; a build
  # whose programs do not know it yet is said to be skipped.
  if "/usr/bin/$program" --help | grep -q -- '--windowed'; then
    python3 tests/package/check_desktop_entry.py --action windowed "$entry"
  else
    echo "package: $program does not know --windowed yet: its \"Fly in a window\" action is not started"
  fi
done
# flyscape asks nothing and starts level, sky along the top of its window; its entry names no folder,
# so it starts in a home folder (where F12 writes its screenshot) and finds the installed sample maps
# itself. Its "Fly full screen" action covers the desktop, which takes a window manager.
entry=/usr/share/applications/org.gorsk.flyscape.desktop
python3 tests/package/check_desktop_entry.py --no-question --sky-row top --shot-key F12 "$entry" \
  "$build_dir/package-flyscape.png"
python3 tests/package/check_desktop_entry.py --action fullscreen --sky-row top --window-manager openbox \
  --fills-desktop "$entry"
