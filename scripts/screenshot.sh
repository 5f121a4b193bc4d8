#!/usr/bin/env bash
# Builds ZORVEL and takes the README's pictures of the real window on a virtual
# display (Xvfb): the window at its first-start size and at 1366x768 (below),
# the main window with a sample dump selected, the splash, the
# same dump's logs tab with its charts, the comparison of the bundled later
# reading of that crane with it, and the "Краны" view over a register of the
# samples in which that crane has three further, simulated yearly readings.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/build.sh
mkdir -p docs
SAMPLE="КС-45717 №00001096 06.04.2023 08-31.rpk"
LATER="КС-45717 №00001096 06.05.2023 08-31.rpk"
xvfb-run -a -s "-screen 0 1280x1024x24" \
  build/tools/zorvel-screenshot build/program samples "$SAMPLE" docs/screenshot.png docs/splash.png \
  docs/logs.png "$LATER" docs/compare.png

# The register picture is taken in a scratch program folder: neither the
# build's own settings nor its register change.
scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT

# The window at its first-start size (784x487) and at 1366x768, in a C
# locale as a fresh system has it: the list of the bundled pairs, a reading
# whose checksum failed, the logs, the comparison, Qt's folder dialog and a
# folder without dumps. All go to build/screenshots to be looked at; the
# README's go to docs/.
sizes="build/screenshots"
rm -rf "$sizes"
mkdir -p "$sizes"
LANG=C.UTF-8 LC_ALL= xvfb-run -a -s "-screen 0 1600x1000x24" \
  build/tools/zorvel-screenshot --sizes build/program samples "$SAMPLE" "$LATER" "$sizes"
cp "$sizes/empty-784x487.png" docs/first-start.png
cp "$sizes/damaged-784x487.png" docs/damaged-reading.png
cp "$sizes/file-dialog-784x487.png" docs/file-dialog.png
mkdir -p "$scratch/program" "$scratch/later"
cp build/program/*.dll build/program/VersionRP.ini build/program/*.xlsx "$scratch/program/"
cli=build/program/zorvel-cli
previous="samples/$LATER"
for year in 2024 2025 2026; do
  next="$scratch/later/$year.rpk"
  "$cli" simulate --after "$previous" --days 365 --seed "$year" -o "$next" >/dev/null
  previous="$next"
done
"$cli" register add samples "$scratch/later" --register "$scratch/register.sqlite" >/dev/null
rm -rf "$scratch/later"  # the register alone keeps those readings
xvfb-run -a -s "-screen 0 1280x1024x24" \
  build/tools/zorvel-screenshot --cranes "$scratch/program" "$scratch/register.sqlite" docs/cranes.png
echo "docs/screenshot.png, docs/splash.png, docs/logs.png, docs/compare.png, docs/cranes.png," \
  "docs/first-start.png, docs/damaged-reading.png, docs/file-dialog.png; all sizes in $sizes"
