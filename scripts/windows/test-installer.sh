#!/usr/bin/env bash
# The Windows installer under Wine, each mode in a fresh prefix: a silent
# install (/S, then /CurrentUser or /AllUsers), the Start menu entry, the
# uninstaller in the system's programs and the .rpk association; the program
# started from its installed path shows its caption; a register made by the
# installed zorvel-cli and a reading left unsaved survive an upgrade (the
# installer run again) and the uninstaller, which removes the program's files.
# In the installed window, opened on a bundled sample as Explorer opens a
# dump: Ctrl+E makes its report in Documents\ZORVEL, and a reading from the
# reader emulator through COM7 (mapped to its pseudo-terminal) saved with
# Ctrl+S holds the emulator's image byte for byte.
# Needs build-windows/zorvel-<version>-win64-setup.exe (scripts/build-windows.sh)
# and the Linux build's reader emulator (scripts/build.sh).
set -euo pipefail
cd "$(dirname "$0")/../.."
root=$PWD
build=${ZORVEL_WINDOWS_BUILD:-$root/build-windows}
source scripts/windows/wine_window.sh
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")
setup="$build/zorvel-$version-win64-setup.exe"
[ -f "$setup" ] || { echo "Нет установщика $setup (сначала scripts/build-windows.sh)" >&2; exit 1; }
IFS=. read -r major minor _ <<<"$version"
caption="ZORVL v $major.$minor - Анализ регистратора параметров ВИТ-5"
SAMPLE="КС-45717 №00001096 06.04.2023 08-31.rpk"
emulator=${ZORVEL_LINUX_BUILD:-$root/build}/tools/zorvel-reader-emulator
[ -x "$emulator" ] || { echo "Нет эмулятора считывателя $emulator (сначала scripts/build.sh)" >&2; exit 1; }

scratch=$(mktemp -d)
emulator_pid=""
trap '[ -n "$emulator_pid" ] && kill "$emulator_pid" 2>/dev/null; wine_window_stop; rm -rf "$scratch"' EXIT
# Wine links the profile's Documents to $HOME: reports stay in the scratch folder.
export HOME=$scratch/home
mkdir -p "$HOME"
wine_window_display
failures=0
check() {
  local what=$1
  shift
  if "$@"; then echo "  да: $what"; else echo "  НЕТ: $what" >&2; failures=$((failures + 1)); fi
}
reg_has() { grep -qF "$2" "$WINEPREFIX/$1"; }
reg_lacks() { ! reg_has "$@"; }
same_image() { cmp -s <(head -c 270336 "$1") <(head -c 270336 "$2"); }
# Waits until a file matching the glob exists; prints it.
wait_for_file() {
  local pattern=$1 found
  for _ in $(seq 60); do
    found=$(compgen -G "$pattern" | head -n 1 || true)
    if [ -n "$found" ]; then echo "$found"; return 0; fi
    sleep 0.5
  done
  return 1
}
keys_to_window() {
  local id
  id=$(xdotool search --name "^ZORVL v" | head -n 1)
  xdotool windowfocus --sync "$id" key "$@"
}

for mode in CurrentUser AllUsers; do
  echo "Установка /$mode:"
  wine_window_prefix "$scratch/prefix-$mode"
  user_dir="$WINEPREFIX/drive_c/users/$(id -un)"
  if [ $mode = CurrentUser ]; then
    install_dir="$user_dir/AppData/Local/Programs/ZORVEL"
    menu="$user_dir/AppData/Roaming/Microsoft/Windows/Start Menu/Programs/ZORVEL.lnk"
    registry=user.reg
  else
    install_dir="$WINEPREFIX/drive_c/Program Files/ZORVEL"
    menu="$WINEPREFIX/drive_c/ProgramData/Microsoft/Windows/Start Menu/Programs/ZORVEL.lnk"
    registry=system.reg
  fi
  started=$SECONDS
  wine "$setup" /S /$mode
  wineserver -w
  echo "  установка: $((SECONDS - started)) с"
  check "программа в $install_dir" test -f "$install_dir/bin/ZORVEL.exe"
  check "данные программы в share\\zorvel" test -f "$install_dir/share/zorvel/VersionRP.ini"
  check "пункт меню Пуск" test -f "$menu"
  check "программа в списке установленных" reg_has $registry 'Uninstall\\ZORVEL]'
  check "её имя и версия в списке" reg_has $registry '"DisplayName"="ZORVEL '"$version"'"'
  check "дампы .rpk открываются ZORVEL" reg_has $registry '@="ZORVEL.rpk"'

  # The installed copy is installed, not portable: its user's files go to
  # the user's folders, where the installer never looks.
  cli="$install_dir/bin/zorvel-cli.exe"
  wine "$cli" register add "samples/$SAMPLE" >/dev/null 2>&1 || true
  register=$(find "$user_dir/AppData/Local/zorvel" -name 'register*.sqlite' 2>/dev/null | head -n 1)
  check "реестр в %LOCALAPPDATA%\\zorvel" test -n "$register"

  dumps="$scratch/Дампы-$mode"
  mkdir -p "$dumps"
  cp "samples/$SAMPLE" "$dumps/"
  "$emulator" "samples/$SAMPLE" --link "$scratch/reader-$mode" >/dev/null 2>&1 &
  emulator_pid=$!
  wait_for_file "$scratch/reader-$mode" >/dev/null
  wine reg add 'HKLM\Software\Wine\Ports' /v COM7 /d "$scratch/reader-$mode" /f >/dev/null 2>&1
  wineserver -k || true
  wineserver -w
  wine "$install_dir/bin/ZORVEL.exe" "$dumps/$SAMPLE" >/dev/null 2>&1 &
  disown
  if found=$(wine_window_wait "$caption" 60); then
    echo "  окно: $found"
    check "заголовок окна" true
    sleep 2
    keys_to_window ctrl+e
    report=$(wait_for_file "$user_dir/Documents/ZORVEL/*.xlsx" || true)
    check "отчет по Ctrl+E в Документы\ZORVEL" test -n "$report"
    # No spreadsheet application under Wine: "Нет" to showing the folder.
    sleep 1
    keys_to_window Return
    keys_to_window ctrl+r
    sleep 12
    keys_to_window ctrl+s
    saved=$(wait_for_file "$dumps/№*.rpk" || true)
    check "считывание через COM7 сохранено по Ctrl+S" test -n "$saved"
    check "сохраненный образ совпадает с образом эмулятора" same_image "samples/$SAMPLE" "${saved:-/nonexistent}"
  else
    check "заголовок окна" false
  fi
  kill "$emulator_pid" 2>/dev/null || true
  emulator_pid=""
  wineserver -k
  wineserver -w
  # The reading's working copy is the program's own; a reading left unsaved
  # is as a window closed in the middle of the work leaves it.
  working_copy="$user_dir/AppData/Local/zorvel/default.tmp"
  check "рабочая копия считывания в %LOCALAPPDATA%\zorvel" test -f "$working_copy"
  unsaved="$working_copy.unsaved"
  echo "несохраненное показание" >"$unsaved"

  wine "$setup" /S /$mode
  wineserver -w
  check "обновление: программа на месте" test -f "$install_dir/bin/ZORVEL.exe"
  check "обновление: реестр сохранен" test -n "$register" -a -f "${register:-/nonexistent}"
  check "обновление: несохраненное показание сохранено" test -f "$unsaved"
  check "обновление: рабочая копия сохранена" test -f "$working_copy"

  wine "$install_dir/uninstall.exe" /S /$mode
  wineserver -w
  # The uninstaller copies itself away and removes the folder from there.
  for _ in $(seq 20); do [ -e "$install_dir/bin" ] || break; sleep 0.5; done
  check "удаление: файлы программы удалены" test ! -e "$install_dir/bin" -a ! -e "$install_dir/uninstall.exe"
  check "удаление: пункта меню нет" test ! -e "$menu"
  check "удаление: в списке установленных нет" reg_lacks $registry 'Uninstall\\ZORVEL]'
  check "удаление: реестр сохранен" test -n "$register" -a -f "${register:-/nonexistent}"
  check "удаление: несохраненное показание сохранено" test -f "$unsaved"
  check "удаление: рабочая копия сохранена" test -f "$working_copy"
  wineserver -k || true
done

if [ $failures -gt 0 ]; then
  echo "Не выполнено проверок: $failures" >&2
  exit 1
fi
echo "Установщик под Wine: все проверки выполнены"
