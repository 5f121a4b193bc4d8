#!/usr/bin/env bash
# Builds ZORVEL with warnings as errors and runs its whole test suite.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/build.sh -DZORVEL_WERROR=ON
ctest --preset default -j2
