#!/usr/bin/env bash
# Builds ZORVEL and takes the README's pictures of the real window on a virtual
# display (Xvfb): the main window with a sample dump selected, the splash, the
# same dump's logs tab with its charts, and the comparison of the bundled later
# reading of that crane with it.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/build.sh
mkdir -p docs
SAMPLE="КС-45717 №00001096 06.04.2023 08-31.rpk"
LATER="КС-45717 №00001096 06.05.2023 08-31.rpk"
xvfb-run -a -s "-screen 0 1280x1024x24" \
  build/tools/zorvel-screenshot build/program samples "$SAMPLE" docs/screenshot.png docs/splash.png \
  docs/logs.png "$LATER" docs/compare.png
echo "docs/screenshot.png, docs/splash.png, docs/logs.png, docs/compare.png"
