#!/usr/bin/env bash
# The real Windows window under Wine on a virtual display: the portable copy
# of the Windows build (scripts/build-windows.sh) started with a bundled
# sample, as Explorer starts it for a double-click on a dump. Checks the
# caption with xwininfo, then takes docs/windows.png in a Wine desktop of its
# own, which draws the window's frame and caption as Windows does.
set -euo pipefail
cd "$(dirname "$0")/../.."
root=$PWD
build=${ZORVEL_WINDOWS_BUILD:-$root/build-windows}
source scripts/windows/wine_window.sh
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")
portable="$build/stage/zorvel-$version-win64-portable"
if [ ! -d "$portable" ]; then bash scripts/windows/package.sh "$build" >/dev/null; fi
IFS=. read -r major minor _ <<<"$version"
caption="ZORVL v $major.$minor - Анализ регистратора параметров ВИТ-5"
SAMPLE="КС-45717 №00001096 06.04.2023 08-31.rpk"

scratch=$(mktemp -d)
trap 'wine_window_stop; rm -rf "$scratch"' EXIT
cp -r "$portable" "$scratch/ZORVEL"
mkdir -p "$scratch/Дампы"
cp "samples/$SAMPLE" "$scratch/Дампы/"
wine_window_display
wine_window_prefix "$scratch/prefix"
program="$scratch/ZORVEL/ZORVEL.exe"
dump="$scratch/Дампы/$SAMPLE"

wine "$program" "$dump" >/dev/null 2>&1 &
found=$(wine_window_wait "$caption")
echo "Окно: $found"
wineserver -k
wineserver -w

# A Wine desktop as large as the window with its frame; the splash has gone
# after its half second.
wine explorer /desktop=ZORVEL,1000x620 "$program" "$dump" >/dev/null 2>&1 &
sleep 12
mkdir -p docs
import -window root -crop 1000x620+0+0 +repage docs/windows.png
echo "Снимок: docs/windows.png"
