#!/usr/bin/env bash
# Builds ZORVEL and runs its whole test suite.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/build.sh
ctest --preset default -j2
