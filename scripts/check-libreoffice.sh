#!/usr/bin/env bash
# A separate check, not part of the test suite: every sample dump's report is
# converted to PDF by LibreOffice Calc without a window, as an engineer would
# print it. The check fails when LibreOffice complains about a report (an error
# on its output, a non-zero exit, no PDF), and when its pages are not fit to
# read on paper (scripts/check_report_pages.py): a blank page, text smaller
# than 7 pt, a column heading broken inside a word, a page whose header does
# not name the crane the dump's passport names (or, for a dump that names
# none, say so and name the recorder); and when a chart draws more than the report holds
# (scripts/check_report_charts.py): a series past the filled rows, blanks
# drawn as zeros, a date axis before the first record or after the last. It
# prints the pages and the smallest text of each report. The PDFs and PNG
# pictures of each report's first pages and of every chart page are left in
# build/libreoffice-check/ to be looked at.
#
#   bash scripts/check-libreoffice.sh [PAGES]     (PAGES: pictures per report, 3)
#
# Installs libreoffice-calc-nogui and poppler-utils on first use (as root or
# with sudo); they are not among the packages the build needs. The fonts and
# python3 come with scripts/install-deps.sh. Each report takes LibreOffice a
# minute or more: the operational logs fill hundreds of pages. The reports are
# converted one after the other, as LibreOffice uses what the machine has.
set -euo pipefail
cd "$(dirname "$0")/.."
pages="${1:-3}"

missing=()
command -v soffice >/dev/null || missing+=(libreoffice-calc-nogui)
command -v pdftoppm >/dev/null || missing+=(poppler-utils)
if [ "${#missing[@]}" -gt 0 ]; then
  SUDO=""
  if [ "$(id -u)" != 0 ]; then SUDO=sudo; fi
  $SUDO apt-get update
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y --no-install-recommends "${missing[@]}"
fi

bash scripts/build.sh >/dev/null

out=build/libreoffice-check
rm -rf "$out"
mkdir -p "$out/reports" "$out/pdf" "$out/png"
program=build/program
"$program/zorvel-cli" report --batch samples --out-dir "$out/reports" --program-folder "$program" \
  --decimal-separator ,

# A profile of its own, so that no running LibreOffice or user setting takes part.
profile="$(mktemp -d)"
trap 'rm -rf "$profile"' EXIT
failed=0
for report in "$out"/reports/*.xlsx; do
  name="$(basename "$report" .xlsx)"
  log="$out/pdf/$name.log"
  status=0
  soffice -env:UserInstallation="file://$profile" --headless --norestore --nolockcheck \
    --convert-to pdf --outdir "$out/pdf" "$report" >"$log" 2>&1 || status=$?
  # Java is not installed and not needed; its warning is no complaint.
  complaints="$(grep -v -e '^convert ' -e 'failed to launch javaldx' "$log" || true)"
  pdf="$out/pdf/$name.pdf"
  if [ "$status" -ne 0 ] || [ -n "$complaints" ] || [ ! -s "$pdf" ]; then
    echo "ОШИБКА: $name: LibreOffice (код $status):"
    cat "$log"
    failed=1
    continue
  fi
  pdftoppm -f 1 -l "$pages" -r 60 -png "$pdf" "$out/png/$name"
  # Every chart sheet prints as a page whose footer names it "<log>, график".
  page=0
  while IFS= read -r -d $'\f' text; do
    page=$((page + 1))
    if [[ $text == *", график"* ]]; then
      pdftoppm -f "$page" -l "$page" -r 60 -png "$pdf" "$out/png/$name-chart"
    fi
  done < <(pdftotext -layout "$pdf" - 2>/dev/null)
  # The crane the header must name comes from the dump, not from the report.
  dump="$(find samples -maxdepth 1 -name "$name.*" -print -quit)"
  "$program/zorvel-cli" passport --json "$dump" >"$out/pdf/$name.passport.json"
  if verdict="$(python3 scripts/check_report_pages.py "$report" "$pdf" "$out/pdf/$name.passport.json")"; then
    echo "$name: $verdict"
  else
    echo "ОШИБКА: $name: $verdict"
    failed=1
  fi
  if verdict="$(python3 scripts/check_report_charts.py "$report")"; then
    echo "$name: $verdict"
  else
    echo "ОШИБКА: $name: $verdict"
    failed=1
  fi
done
if [ "$failed" -ne 0 ]; then
  echo "Проверка LibreOffice не пройдена."
  exit 1
fi
echo "Проверка LibreOffice пройдена: PDF и картинки первых страниц в $out/"
