#!/usr/bin/env bash
# The fresh-machine stage: README.md's two commands on a Debian root that has seen nothing.
#  1. Makes a minimal root (mmdebstrap, minbase) from the apt sources this machine uses, read from
#     its own apt configuration, with its apt proxy settings; copies in only its locally added
#     certificates (what a machine on a network with its own certificate authority needs for npm).
#  2. Mounts proc, sys, dev, dev/pts and dev/shm, and clones the commit under test into the root.
#  3. Inside the root, as a new user would, runs the run command exactly as README.md gives it: it
#     must build and end with its one-line "no display" message; then the test command exactly as
#     written, which must pass; then the run command again on an Xvfb display (the test command
#     installed one), where voxelscape must show terrain in its window and end on Escape.
# Caches nothing: the root is made anew each time and removed afterwards (FRESH_KEEP=1 keeps it).
# Needs root. Fails, saying why in one line, when mmdebstrap is missing or the archive cannot be
# reached.
# Usage: scripts/test-fresh.sh [COMMIT]   (default: HEAD of this clone)
set -euo pipefail
cd "$(dirname "$0")/.."
repo=$(pwd)
commit=$(git rev-parse --verify "${1:-HEAD}^{commit}")
started=$SECONDS

say() { echo "test-fresh: $*" >&2; }
fail() { say "$*"; exit 1; }
stage_time() { echo "test-fresh: $1 in $((SECONDS - $2)) s"; }

[ "$(id -u)" -eq 0 ] || fail "making and entering a Debian root needs root (run it as root)"
command -v mmdebstrap >/dev/null ||
  fail "mmdebstrap is missing: 'bash scripts/setup.sh --fresh-root' installs it"

# The release this machine runs and the archives its apt reads: one-line entries made from its
# deb822 .sources files and its sources.list lines.
codename=$(. /etc/os-release && echo "${VERSION_CODENAME:-}")
[ -n "$codename" ] || fail "this machine's /etc/os-release names no release (VERSION_CODENAME)"
apt_sources() {
  local file
  for file in /etc/apt/sources.list.d/*.sources; do
    [ -f "$file" ] || continue
    awk '
      function flush(   i, j, nt, ns, t, s) {
        if (uris != "" && suites != "") {
          nt = split(types, t, " "); ns = split(suites, s, " ")
          for (i = 1; i <= nt; i++) if (t[i] == "deb")
            for (j = 1; j <= ns; j++) print "deb " uris " " s[j] " " (components == "" ? "main" : components)
        }
        types = "deb"; uris = ""; suites = ""; components = ""; enabled = 1
      }
      BEGIN { flush() }
      /^[ \t]*#/ { next }
      /^[ \t]*$/ { if (enabled) flush(); else { uris = ""; flush() } next }
      { key = tolower($1); sub(/:$/, "", key); $1 = ""; sub(/^ +/, ""); value = $0 }
      key == "types" { types = value } key == "uris" { uris = value }
      key == "suites" { suites = value } key == "components" { components = value }
      key == "enabled" && tolower(value) == "no" { enabled = 0 }
      END { if (!enabled) uris = ""; flush() }' "$file"
  done
  for file in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
    [ -f "$file" ] || continue
    grep -E '^[[:space:]]*deb[[:space:]]' "$file" | sed -E 's/\[[^]]*\][[:space:]]*//' || true
  done
}
sources=$(apt_sources | awk 'NF >= 4 && !seen[$0]++')
[ -n "$sources" ] || fail "this machine's apt configuration names no archive (/etc/apt/sources.list*)"
# apt's proxy settings, wherever this machine keeps them.
proxy_options=()
for file in /etc/apt/apt.conf /etc/apt/apt.conf.d/*; do
  [ -f "$file" ] && grep -qi 'proxy' "$file" && proxy_options+=(--aptopt="$file")
done

root=$(mktemp -d "${FRESH_ROOT_PARENT:-/var/tmp}/gorsk-fresh.XXXXXX")
mounted=()
cleanup() {
  local i
  for ((i = ${#mounted[@]} - 1; i >= 0; i--)); do
    umount -l "${mounted[$i]}" 2>/dev/null || true
  done
  # Nothing of the machine's stays mounted under the root before it is removed, and the removal
  # never leaves the root's own file system.
  if findmnt -rn -o TARGET | grep -q "^$root/"; then
    say "left $root in place: something is still mounted under it"
  elif [ "${FRESH_KEEP:-0}" = 1 ]; then
    say "kept the root at $root"
  else
    rm -rf --one-file-system "$root"
  fi
}
trap cleanup EXIT

# 1. The root.
step=$SECONDS
echo "test-fresh: making a minimal $codename root in $root from:"
sed 's/^/  /' <<<"$sources"
if ! mmdebstrap --variant=minbase --mode=root "${proxy_options[@]}" "$codename" "$root" - \
     <<<"$sources" >"$root.log" 2>&1; then
  tail -n 15 "$root.log" >&2
  if grep -qiE 'could not resolve|failed to fetch|unable to connect|connection (refused|timed out)|temporary failure' "$root.log"; then
    fail "the package archive cannot be reached from this machine (mmdebstrap's log: $root.log)"
  fi
  fail "mmdebstrap could not make the root (its log: $root.log)"
fi
rm -f "$root.log"
stage_time "the root made" "$step"
if [ -d /usr/local/share/ca-certificates ]; then
  mkdir -p "$root/usr/local/share/ca-certificates"
  cp -a /usr/local/share/ca-certificates/. "$root/usr/local/share/ca-certificates/"
fi

# 2. What the tests need mounted, and the commit under test.
for target in proc sys dev dev/pts dev/shm; do
  case "$target" in
    proc) mount -t proc proc "$root/proc" ;;
    *) mount --bind "/$target" "$root/$target" ;;
  esac
  mounted+=("$root/$target")
done
git clone --quiet --no-local "$repo" "$root/root/gorsk-terrain"
git -C "$root/root/gorsk-terrain" checkout --quiet --detach "$commit"
echo "test-fresh: commit $(git -C "$root/root/gorsk-terrain" log -1 --format='%h %s')"

# A login's environment, with the machine's certificate and proxy settings passed on.
environment=(HOME=/root LANG=C.UTF-8 TERM="${TERM:-dumb}"
             PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin)
while IFS= read -r name; do
  environment+=("$name=${!name}")
done < <(compgen -e | grep -E '(_CA_|CERT|^https?_proxy$|^HTTPS?_PROXY$|^no_proxy$|^NO_PROXY$)' || true)
inside() {
  chroot "$root" /usr/bin/env -i "${environment[@]}" /bin/bash -c "cd /root/gorsk-terrain && $1"
}

# 3a. The run command, with no display: it builds, then says so in one line.
step=$SECONDS
echo "test-fresh: the run command: bash scripts/run.sh"
status=0
inside 'bash scripts/run.sh 2>&1' | tee "$root/run.log" || status=${PIPESTATUS[0]}
last=$(tail -n 1 "$root/run.log")
if [ "$status" -eq 0 ] || [[ "$last" != "run: no display"* ]]; then
  fail "the run command ended with status $status and not with its one 'no display' line"
fi
[ -x "$root/root/gorsk-terrain/build/voxelscape/voxelscape" ] || fail "the run command built no voxelscape"
installed=$(chroot "$root" dpkg-query -W -f='${Status}\n' | grep -c 'install ok installed')
size=$(chroot "$root" dpkg-query -W -f='${Installed-Size}\n' | awk '{ s += $1 } END { printf "%.0f", s / 1024 }')
echo "test-fresh: the run command built voxelscape and said '$last'; the root now has $installed packages, $size MB installed"
stage_time "the run command" "$step"

# 3b. The test command.
step=$SECONDS
echo "test-fresh: the test command: bash scripts/test.sh"
inside 'bash scripts/test.sh' || fail "the test command failed in the fresh root"
installed=$(chroot "$root" dpkg-query -W -f='${Status}\n' | grep -c 'install ok installed')
size=$(chroot "$root" dpkg-query -W -f='${Installed-Size}\n' | awk '{ s += $1 } END { printf "%.0f", s / 1024 }')
echo "test-fresh: the test command passed; the root now has $installed packages, $size MB installed"
stage_time "the test command" "$step"

# 3c. The run command on a display: voxelscape's window shows terrain and Escape ends it.
step=$SECONDS
inside 'PYTHONPATH=tests/support python3 scripts/fresh_frame.py' ||
  fail "the run command showed no terrain on a display in the fresh root"
stage_time "the run command on a display" "$step"
stage_time "passed: the README's two commands on a fresh root" "$started"
