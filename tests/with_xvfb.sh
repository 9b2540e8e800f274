#!/usr/bin/env bash
# Runs a command on a private Xvfb display of the given geometry and stops the server afterwards.
# Usage: with_xvfb.sh WxHxDEPTH command [args...]
set -u
geometry=$1; shift
fifo=$(mktemp -u); mkfifo "$fifo"
Xvfb -displayfd 3 -screen 0 "$geometry" -nolisten tcp -noreset +extension GLX 3>"$fifo" >/dev/null 2>&1 &
server=$!
trap 'kill $server 2>/dev/null; wait $server 2>/dev/null; rm -f "$fifo"' EXIT
read -r -t 20 display <"$fifo" || { echo "Xvfb did not start" >&2; exit 1; }
DISPLAY=":${display}" "$@"
