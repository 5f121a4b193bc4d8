#!/usr/bin/env bash
# Builds ZORVEL with warnings as errors and runs its whole test suite. The
# build is the one scripts/run.sh makes (scripts/build.sh, same folder and
# flags): what a run built is not built again here.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/build.sh
ctest --preset default -j2
