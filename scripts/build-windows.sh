#!/usr/bin/env bash
# Cross-builds ZORVEL for 64-bit Windows on Debian 12: installs the MinGW-w64
# cross compiler and Wine, builds the dependencies from their Debian source
# packages into a content-keyed cache (ZORVEL_WINDOWS_CACHE, by default
# ~/.cache/zorvel-windows; a second run takes them from there), then builds
# the core and zorvel-cli into build-windows/ and gathers the portable program
# folder build-windows/program/ (executables, the DLLs they load, version map,
# layout files, templates). Arguments go to the configure step.
set -euo pipefail
shopt -s inherit_errexit
cd "$(dirname "$0")/.."
root=$PWD
build=$root/build-windows
jobs=${ZORVEL_WINDOWS_JOBS:-4}
toolchain=$root/cmake/mingw-w64-x86_64.cmake
deps_dir=$root/scripts/windows/deps
cache_dir=${ZORVEL_WINDOWS_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/zorvel-windows}
started=$SECONDS

SUDO=""
if [ "$(id -u)" != 0 ]; then SUDO=sudo; fi
export DEBIAN_FRONTEND=noninteractive
TOOLS=(
  # the cross compiler (POSIX threads), its tools and zlib, Wine to run the results
  g++-mingw-w64-x86-64-posix mingw-w64-tools libz-mingw-w64-dev wine wine64
  # building the dependencies: apt-get source, CMake, make, perl (OpenSSL),
  # tclsh (the SQLite amalgamation), a native compiler for their build tools
  dpkg-dev cmake ninja-build make perl tcl build-essential pkg-config xz-utils bzip2
  # header-only libraries and GoogleTest's sources, taken from Debian's -dev packages
  libcli11-dev nlohmann-json3-dev libgtest-dev libgmock-dev
)
# The window: Qt, ZORVEL.exe, its installer and portable zip.
source scripts/windows/window.sh
TOOLS+=("${WINDOW_TOOLS[@]}")
INSTALLED=" $({ dpkg-query -W -f='${db:Status-Status} ${Package}\n' "${TOOLS[@]}" 2>/dev/null || true; } |
  sed -n 's/^installed //p' | tr '\n' ' ')"
MISSING=()
for package in "${TOOLS[@]}"; do
  if [[ "$INSTALLED" != *" $package "* ]]; then MISSING+=("$package"); fi
done
if [ ${#MISSING[@]} -gt 0 ]; then
  echo "Установка: ${MISSING[*]}" >&2
  $SUDO apt-get update
  $SUDO apt-get install -y --no-install-recommends "${MISSING[@]}"
fi
$SUDO bash scripts/windows/deb_src.sh

echo "Зависимости для Windows (кэш $cache_dir):"
mkdir -p "$cache_dir"
source scripts/windows/dependency_cache.sh
DEPENDENCIES=(pugixml libdeflate libzip libzstd sqlite3 openssl libpq libharu libxlsxwriter googletest cli11 nlohmann-json)
DEPENDENCIES+=("${WINDOW_DEPENDENCIES[@]}")
for dep in "${DEPENDENCIES[@]}"; do build_dependency "$dep"; done

# One folder with every dependency, for the toolchain file and Wine; links
# into the cache, made anew each run so that an old key leaves nothing behind.
sysroot=$build/sysroot
rm -rf "$sysroot"
mkdir -p "$sysroot"
for dep in "${DEPENDENCIES[@]}"; do cp -rs "${dep_prefix[$dep]}/." "$sysroot/"; done
echo "Зависимости: $((SECONDS - started)) с"

export ZORVEL_WINDOWS_SYSROOT=$sysroot
cmake -S . -B "$build" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DZORVEL_WINDOWS_SYSROOT="$sysroot" \
  "${WINDOW_CONFIGURE[@]}" -DZORVEL_BENCH=OFF "$@" >/dev/null
# The build runs its own programs (the layout encoder, the template writer)
# under Wine: the prefix is made once here, before several of them start at
# once, and one Wine server serves them all.
export WINEPREFIX=${WINEPREFIX:-$build/wine-prefix}
export WINEDEBUG=${WINEDEBUG:--all}
bash scripts/windows/wine-run.sh wineboot -i >/dev/null 2>&1 || true
wineserver -p 60 || true  # an optimisation only

# The program folder first: it must build whole.
cmake --build "$build" -j "$jobs" --target zorvel-cli zorvel-data "${WINDOW_TARGETS[@]}"
bash scripts/windows/gather_dlls.sh "$build/program" "$sysroot/bin"
window_packages "$build"
echo "Программа для Windows: $((SECONDS - started)) с, папка $build/program"
# Then everything else, the tests among it; what does not build yet for
# Windows is named, and scripts/test-windows.sh runs what did.
if ! cmake --build "$build" -j "$jobs" -- -k 0 >"$build/rest.log" 2>&1; then
  echo "Не собрались для Windows (журнал $build/rest.log):" >&2
  sed -n 's/^FAILED: .*CMakeFiles\/\([^/]*\)\.dir.*/  \1/p' "$build/rest.log" | sort -u >&2
  exit 1
fi
echo "Сборка для Windows: $((SECONDS - started)) с"
