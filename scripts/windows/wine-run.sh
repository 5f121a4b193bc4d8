#!/usr/bin/env bash
# Runs a Windows program of the cross build under Wine: the DLLs of the
# dependency cache and of the compiler are on its path, the Wine prefix is the
# build's own (created on first use), Wine's own messages are quiet.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
build="${ZORVEL_WINDOWS_BUILD:-$here/build-windows}"
sysroot="${ZORVEL_WINDOWS_SYSROOT:-$build/sysroot}"
export WINEPREFIX="${WINEPREFIX:-$build/wine-prefix}"
export WINEDEBUG="${WINEDEBUG:--all}"
export WINEDLLOVERRIDES="${WINEDLLOVERRIDES:-mscoree,mshtml=}"
runtime=$(dirname "$(x86_64-w64-mingw32-g++-posix -print-file-name=libstdc++-6.dll)")
pthread=$(dirname "$(x86_64-w64-mingw32-g++-posix -print-file-name=libwinpthread-1.dll)")
path=""
for dir in "$sysroot/bin" "$runtime" "$pthread"; do
  # Wine's drive Z: is the root of the Linux file system.
  dir=$(realpath -m "$dir")
  path="$path${path:+;}Z:${dir//\//\\}"
done
export WINEPATH="$path${WINEPATH:+;$WINEPATH}"
# A stopped wall clock for the programs of this run (the report tests):
# libfaketime preloaded into Wine reads the time from the file
# ZORVEL_FROZEN_CLOCK names, "+0" (the real clock) until a test writes one.
if [ -n "${ZORVEL_FROZEN_CLOCK:-}" ]; then
  faketime=$(ls /usr/lib/*/faketime/libfaketime.so.1 2>/dev/null | head -n 1)
  [ -n "$faketime" ] || { echo "нет libfaketime (apt-get install libfaketime)" >&2; exit 1; }
  [ -s "$ZORVEL_FROZEN_CLOCK" ] || echo "+0" >"$ZORVEL_FROZEN_CLOCK"
  export LD_PRELOAD="$faketime${LD_PRELOAD:+:$LD_PRELOAD}" FAKETIME_TIMESTAMP_FILE="$ZORVEL_FROZEN_CLOCK"
  export FAKETIME_NO_CACHE=1 FAKETIME_DONT_FAKE_MONOTONIC=1 TZ=UTC
fi
exec wine "$@"
