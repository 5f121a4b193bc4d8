#!/usr/bin/env bash
# Builds ZORVEL and takes the README's pictures of the real window on a virtual
# display (Xvfb): the main window with a sample dump selected, the splash, the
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
echo "docs/screenshot.png, docs/splash.png, docs/logs.png, docs/compare.png, docs/cranes.png"
