#!/usr/bin/env bash
# Runs the test suite of the Windows build under Wine: ctest in build-windows/,
# every test through the cross-compiling emulator (scripts/windows/wine-run.sh,
# the build's own Wine prefix). Builds first when there is no Windows build.
# Arguments go to ctest.
set -euo pipefail
cd "$(dirname "$0")/.."
build=$PWD/build-windows
if [ ! -f "$build/CTestTestfile.cmake" ]; then bash scripts/build-windows.sh || true; fi
export ZORVEL_WINDOWS_BUILD=$build
export WINEPREFIX=${WINEPREFIX:-$build/wine-prefix}
export WINEDEBUG=${WINEDEBUG:--all}
# One Wine server for the whole run, and the prefix made before the tests
# start, not by the first few of them at once.
bash scripts/windows/wine-run.sh wineboot -i >/dev/null 2>&1 || true
wineserver -p || true
trap 'wineserver -k 2>/dev/null || true' EXIT
ctest --test-dir "$build" -j "${ZORVEL_WINDOWS_JOBS:-4}" --timeout 300 "$@"
