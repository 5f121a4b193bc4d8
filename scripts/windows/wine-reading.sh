#!/usr/bin/env bash
# A reading of the Windows build under Wine: the Linux build's reader
# emulator serves a sample on a pseudo-terminal, mapped as COM7 in the Wine
# prefix, and `zorvel-cli.exe read` reads it. Checked: the image byte for
# byte, a silent reader ("ПКД-8 не подключено.", exit 3), a transfer cut
# short (exit 4) and a stop with Ctrl+C in the middle of the transfer (exit
# 130), as on Linux.
#   wine-reading.sh EMULATOR CLI [SAMPLE]
# EMULATOR: the Linux zorvel-reader-emulator; CLI: the Windows zorvel-cli.exe.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
emulator=${1:?"нужен путь к zorvel-reader-emulator"}
cli=${2:?"нужен путь к zorvel-cli.exe"}
sample=${3:-"$here/../../samples/КС-54711 №6488 16.04.2024 12-04.rpk"}
export WINEPREFIX=${WINEPREFIX:-$(dirname "$cli")/../wine-prefix}
export WINEDEBUG=${WINEDEBUG:--all}
for tool in "$emulator" "$cli" "$sample"; do
  [ -f "$tool" ] || { echo "нет файла $tool" >&2; exit 1; }
done
work=$(mktemp -d)
emulator_pid=""
finish() {
  if [ -n "$emulator_pid" ]; then kill "$emulator_pid" 2>/dev/null || true; fi
  rm -f "$WINEPREFIX/dosdevices/com7"
  rm -rf "$work"
}
trap finish EXIT
failures=0
check() {  # what, expected, actual
  if [ "$2" = "$3" ]; then echo "  ок: $1"; else echo "  ОШИБКА: $1: ожидалось $2, получено $3"; failures=$((failures + 1)); fi
}

# The emulator with FAULT on a fresh pseudo-terminal, mapped as COM7.
serve() {
  if [ -n "$emulator_pid" ]; then kill "$emulator_pid" 2>/dev/null || true; wait "$emulator_pid" 2>/dev/null || true; fi
  : >"$work/device"
  "$emulator" "$sample" "$@" >"$work/device" 2>"$work/emulator.log" &
  emulator_pid=$!
  for _ in $(seq 50); do [ -s "$work/device" ] && break; sleep 0.1; done
  ln -sfn "$(head -n 1 "$work/device")" "$WINEPREFIX/dosdevices/com7"
}

# A program folder of its own for each reading: portable, beside the executable.
program=$work/program
mkdir -p "$program"
cp -r "$(dirname "$cli")/." "$program/"
rm -f "$program"/default*.tmp* "$program"/register.sqlite* "$program"/zorvel.log*
exe="$program/$(basename "$cli")"
read_port() { bash "$here/wine-run.sh" "$exe" read --port COM7 --no-register "$@" >"$work/out" 2>&1; }

echo "Чтение под Wine через COM7:"
serve --fault none
status=0; read_port -o "$work/Кран №1.rpk" || status=$?
check "чтение завершено" 0 "$status"
if cmp -s -n 270336 "$work/Кран №1.rpk" "$sample"; then same=yes; else same=no; fi
check "образ совпадает с образом эмулятора байт в байт" yes "$same"

serve --fault no-answer
status=0; read_port || status=$?
check "молчащий считыватель: код" 3 "$status"
check "молчащий считыватель: сообщение" yes "$(grep -q 'ПКД-8 не подключено.' "$work/out" && echo yes || echo no)"

serve --fault short
status=0; read_port || status=$?
check "оборванная передача: код" 4 "$status"

# Ctrl+C reaches a console program of Wine's through its terminal: the
# reading runs in tmux, at the line's own pace, and is stopped halfway.
serve --fault none --pace
session="zorvel-wine-reading-$$"
tmux new-session -d -s "$session" -x 160 -y 20 \
  "bash '$here/wine-run.sh' '$exe' read --port COM7 --no-register; echo \"exit=\$?\" >'$work/stopped'; sleep 30"
for _ in $(seq 100); do grep -q '%' <(tmux capture-pane -p -t "$session") && break; sleep 0.2; done
sleep 2
tmux send-keys -t "$session" C-c
for _ in $(seq 100); do [ -s "$work/stopped" ] && break; sleep 0.2; done
tmux kill-session -t "$session" 2>/dev/null || true
check "остановка по Ctrl+C: код" "exit=130" "$(cat "$work/stopped" 2>/dev/null || echo none)"

if [ "$failures" -ne 0 ]; then
  echo "Чтение под Wine: ошибок $failures" >&2
  exit 1
fi
echo "Чтение под Wine: все проверки пройдены"
