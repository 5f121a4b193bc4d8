#!/usr/bin/env bash
# gather_dlls.sh FOLDER DLL_FOLDER...: copies into FOLDER every DLL that its
# .exe files load, and the DLLs those load, from the given folders and the
# cross compiler's runtime. DLLs found in none of them are Windows' own.
set -euo pipefail
folder=$1
shift
cross=x86_64-w64-mingw32
search=("$@"
  "$(dirname "$("$cross-g++-posix" -print-file-name=libstdc++-6.dll)")"
  "$(dirname "$(realpath "$("$cross-g++-posix" -print-file-name=libwinpthread-1.dll)")")"
  "/usr/$cross/lib")
declare -A seen
queue=("$folder"/*.exe)
while [ ${#queue[@]} -gt 0 ]; do
  file=${queue[0]}
  queue=("${queue[@]:1}")
  while read -r dll; do
    key=${dll,,}
    [ -n "${seen[$key]:-}" ] && continue
    seen[$key]=1
    # Windows names DLLs without regard to case ("LIBPQ.dll").
    for dir in "${search[@]}"; do
      found=$(find -L "$dir" -maxdepth 1 -iname "$dll" -print -quit 2>/dev/null)
      if [ -n "$found" ]; then
        cp -fL "$found" "$folder/$(basename "$found")"
        queue+=("$folder/$(basename "$found")")
        break
      fi
    done
  done < <("$cross-objdump" -p "$file" | sed -n 's/^[[:space:]]*DLL Name: //p')
done
