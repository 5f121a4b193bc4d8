#!/usr/bin/env bash
# Runs the test suite of the Windows build under Wine: ctest in build-windows/,
# every test through the cross-compiling emulator (scripts/windows/wine-run.sh,
# the build's own Wine prefix). Builds first when there is no Windows build.
# Two tests run on the Linux side: the register's PostgreSQL server (a ctest
# fixture, PostgreSQL 15 installed here when missing) and a reading through a
# COM port mapped to the Linux build's reader emulator (built here into
# build-windows/linux-emulator/ when the Linux build has none); the report
# tests stop Wine's clock with libfaketime. Arguments go to ctest.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
build=$root/build-windows
if [ ! -f "$build/CTestTestfile.cmake" ]; then bash scripts/build-windows.sh || true; fi

SUDO=""
if [ "$(id -u)" != 0 ]; then SUDO=sudo; fi
NEEDED=(postgresql-15 tmux util-linux procps libfaketime)
MISSING=()
for package in "${NEEDED[@]}"; do
  if ! dpkg-query -W -f='${db:Status-Status}' "$package" 2>/dev/null | grep -q '^installed$'; then MISSING+=("$package"); fi
done
if [ ${#MISSING[@]} -gt 0 ]; then
  echo "Установка: ${MISSING[*]}" >&2
  $SUDO apt-get update
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y --no-install-recommends "${MISSING[@]}"
fi

# The Linux reader emulator: the Linux build's, or one built from the same
# sources with nothing else.
emulator=$(sed -n 's/^ZORVEL_LINUX_READER_EMULATOR:FILEPATH=//p' "$build/CMakeCache.txt")
if [ ! -x "$emulator" ]; then
  emulator=$build/linux-emulator/zorvel-reader-emulator
  if [ ! -x "$emulator" ]; then
    mkdir -p "$build/linux-emulator"
    mapfile -t sources < <(ls tools/reader_emulator/*.cpp src/dump/*.cpp src/dump/models/*.cpp src/base/*.cpp |
      grep -v '_windows\.cpp$')
    # generated/: the headers the configure step writes (the version), the
    # same for the Linux and the Windows program.
    g++ -std=c++20 -O2 -Isrc -I"$build/generated" -Itools/reader_emulator "${sources[@]}" -o "$emulator" -pthread \
      2>"$build/linux-emulator/build.log" || {
      echo "Эмулятор ПКД-8 для Linux не собрался (журнал $build/linux-emulator/build.log)" >&2
      exit 1
    }
  fi
  cmake -DZORVEL_LINUX_READER_EMULATOR="$emulator" "$build" >/dev/null
fi

export ZORVEL_WINDOWS_BUILD=$build
export WINEPREFIX=${WINEPREFIX:-$build/wine-prefix}
export WINEDEBUG=${WINEDEBUG:--all}
# One Wine server for the whole run, and the prefix made before the tests
# start, not by the first few of them at once. Its own messages (it lists
# its objects when a serial line it holds hangs up) go to a log.
bash scripts/windows/wine-run.sh wineboot -i >/dev/null 2>&1 || true
wineserver -p >"$build/wineserver.log" 2>&1 || true
trap 'wineserver -k 2>/dev/null || true' EXIT
ctest --test-dir "$build" -j "${ZORVEL_WINDOWS_JOBS:-4}" --timeout 300 "$@"
