#!/usr/bin/env bash
# Soak run: builds the three programs, flies them side by side on private Xvfb desktops for MINUTES
# (default 30), samples resident memory and open descriptors, ends them with Escape and prints a
# table. Fails only when a program died or did not exit after Escape; nothing timed is asserted.
set -euo pipefail
cd "$(dirname "$0")/.."
minutes=${1:-30}
bash scripts/setup.sh --tests
BUILD_DIR=build bash scripts/build.sh voxelscape paintscape flyscape make_sample_maps >/dev/null
PYTHONPATH="$PWD/tests/support${PYTHONPATH:+:$PYTHONPATH}" PYTHONDONTWRITEBYTECODE=1 python3 scripts/soak.py "$minutes" build
