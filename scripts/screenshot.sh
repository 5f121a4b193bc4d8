#!/usr/bin/env bash
# Builds ZORVEL and takes the README's pictures of the real window on a virtual
# display (Xvfb): the main window with a sample dump selected, and the splash.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/build.sh
mkdir -p docs
SAMPLE="КС-45717 №00001096 06.04.2023 08-31.rpk"
xvfb-run -a -s "-screen 0 1024x768x24" \
  build/tools/zorvel-screenshot build/program samples "$SAMPLE" docs/screenshot.png docs/splash.png
echo "docs/screenshot.png, docs/splash.png"
