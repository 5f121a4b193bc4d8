#!/usr/bin/env bash
# Installs what is missing, then configures and builds ZORVEL in build/.
# Arguments go to the configure step (scripts/test.sh passes -DZORVEL_WERROR=ON).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
cmake --preset default "$@" >/dev/null
cmake --build --preset default
