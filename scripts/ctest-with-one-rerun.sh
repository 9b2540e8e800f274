#!/usr/bin/env bash
# Runs ctest in the current build folder with the given options; the tests that fail are then run
# once more, alone, and the run passes only if they pass then. Both runs' failures are printed whole
# and a rerun is announced, so a test that failed once is seen, not hidden: the end-to-end suites
# drive real X servers and Wine on a shared machine, where one look can come too early.
# Usage: (cd BUILD && bash ../scripts/ctest-with-one-rerun.sh [ctest options])
set -uo pipefail
ctest --output-on-failure "$@" && exit 0
echo "ctest: running the tests that failed once more, alone"
ctest --output-on-failure --rerun-failed --timeout 600 || exit 1
echo "ctest: the tests that failed passed when run again alone (their first failure is printed above)"
