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
exec wine "$@"
