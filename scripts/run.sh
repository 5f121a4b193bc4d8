#!/usr/bin/env bash
# Builds ZORVEL and starts its window on the bundled sample dumps.
#
# The program folder is build/program: the window reads its settings
# ("ZorvelXL.ini"), the version map, the layout files and the templates there,
# and keeps the working copy of a reading there. On the first start the
# settings are seeded so that the file list shows samples/.
#
# Only what it runs is built (the window, zorvel-cli and the program folder's
# data), in the build/ that scripts/test.sh builds, with the same flags
# (scripts/build.sh): the tests built after it reuse all of it, and a run
# after the tests builds nothing again.
set -euo pipefail
cd "$(dirname "$0")/.."

has_display() { [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ]; }
targets=(--target zorvel-cli --target zorvel-data)
if has_display; then targets+=(--target zorvel); fi
bash scripts/build.sh "${targets[@]}"

PROGRAM=build/program
if [ ! -f "$PROGRAM/ZorvelXL.ini" ]; then
  # Code page 1251, as the program reads it. A relative working folder is
  # taken from the program folder: build/program/../../samples.
  printf '[Настройки]\r\nРабочая директория=../../samples\r\n' | iconv -f UTF-8 -t CP1251 >"$PROGRAM/ZorvelXL.ini"
fi

if ! has_display; then
  echo "Нет графического дисплея (DISPLAY и WAYLAND_DISPLAY пусты), окно ZORVEL не открыть." >&2
  echo "Вместо него - паспорта образцов из samples/ (zorvel-cli passport):" >&2
  echo >&2
  "$PROGRAM/zorvel-cli" passport samples/*
  echo >&2
  echo "Окно: запустите bash scripts/run.sh в графическом сеансе (или через ssh -X)." >&2
  echo "Снимок окна без дисплея: bash scripts/screenshot.sh (Xvfb) -> docs/screenshot.png" >&2
  exit 0
fi

cd "$PROGRAM"
exec ./zorvel
