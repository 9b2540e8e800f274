#!/usr/bin/env bash
# Runs a command under Wine on a private Xvfb display, with a Wine prefix of its own that is made
# once (wineboot) and reused; the Wine server is stopped and the display closed afterwards.
# Usage: with_wine.sh PREFIX command [args...]   (WINE_XVFB_GEOMETRY, default 1024x768x24)
set -u
prefix=$1; shift
geometry=${WINE_XVFB_GEOMETRY:-1024x768x24}
fifo=$(mktemp -u); mkfifo "$fifo"
Xvfb -displayfd 3 -screen 0 "$geometry" -nolisten tcp -noreset +extension GLX 3>"$fifo" >/dev/null 2>&1 &
server=$!
# Wine's own start-up noise kept out of the test logs (no debug channels, no Mono or Gecko
# installers), and no debugger: a crash ends the process instead of waiting. The Python tests under
# Wine use the same settings (QUIET_WINE in tests/support/launchers.py).
export WINEPREFIX=$prefix WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=;winedbg.exe=d"
stop() {
  wineserver -k >/dev/null 2>&1
  kill "$server" 2>/dev/null; wait "$server" 2>/dev/null; rm -f "$fifo"
}
trap stop EXIT
read -r -t 20 display <"$fifo" || { echo "with_wine.sh: Xvfb did not start" >&2; exit 1; }
export DISPLAY=":${display}"
mkdir -p "$(dirname "$prefix")"
# One wineboot per prefix, even when two runs start together.
(
  flock 9
  if [ ! -f "$prefix/system.reg" ]; then
    wineboot -i >/dev/null 2>&1 || { echo "with_wine.sh: wineboot failed for $prefix" >&2; exit 1; }
    wineserver -w >/dev/null 2>&1
  fi
) 9>"$prefix.lock" || exit 1
"$@"
