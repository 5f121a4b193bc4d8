#!/usr/bin/env bash
# package.sh BUILD: the installer and the portable zip of the Windows build,
# from its program folder:
#   BUILD/zorvel-<version>-win64-setup.exe     (installer/zorvel.nsi)
#   BUILD/zorvel-<version>-win64-portable.zip  (the program folder as it is)
# Only the program's own files are taken, never what a run left in the
# program folder (settings, working copy, log, register). Both are unsigned.
set -euo pipefail
build=$(realpath "$1")
root=$(cd "$(dirname "$0")/../.." && pwd)
program=$build/program
cross=x86_64-w64-mingw32
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")
if [ -z "$version" ] || [ ! -f "$program/ZORVEL.exe" ]; then
  echo "Нет собранной программы для Windows в $program (сначала scripts/build-windows.sh)" >&2
  exit 1
fi

# The layout files are named .dll too, but are data, not code.
declare -A layout
for source in "$root"/data/layouts/*.txt; do layout["$(basename "$source" .txt).dll"]=1; done

stage=$build/stage
rm -rf "$stage"
bin=$stage/installed/bin
data=$stage/installed/share/zorvel
mkdir -p "$bin" "$data"
for file in "$program"/*.exe "$program"/*.dll "$program"/qt.conf; do
  name=$(basename "$file")
  if [ -n "${layout[$name]:-}" ]; then cp "$file" "$data/"; else cp "$file" "$bin/"; fi
done
for folder in platforms styles translations; do cp -r "$program/$folder" "$bin/"; done
cp "$program/VersionRP.ini" "$data/"
cp "$build"/data/templates/*.xlsx "$data/"
# Debugging symbols stay in the build; the user gets the smaller files.
find "$bin" \( -name '*.exe' -o -name '*.dll' \) -exec "$cross-strip" --strip-unneeded {} +

# Portable: everything in one folder beside the executable, which is how the
# program knows it is portable (a writable folder holding VersionRP.ini).
portable_name=zorvel-$version-win64-portable
portable=$stage/$portable_name
mkdir -p "$portable"
cp -r "$bin"/. "$data"/. "$portable/"
zip_file=$build/$portable_name.zip
rm -f "$zip_file"
(cd "$stage" && zip -q -r -9 -X "$zip_file" "$portable_name")

setup=$build/zorvel-$version-win64-setup.exe
makensis -V2 -INPUTCHARSET UTF8 -DVERSION="$version" -DSTAGE="$stage/installed" -DOUTFILE="$setup" \
  -DICON="$build/src/gui/windows/zorvel.ico" "$root/installer/zorvel.nsi"
echo "Установщик: $setup ($(du -h "$setup" | cut -f1)); переносная копия: $zip_file ($(du -h "$zip_file" | cut -f1))"
