#!/usr/bin/env bash
# Builds ZORVEL with AddressSanitizer and UBSan (build-asan/, unoptimised, with
# warnings as errors) and runs the whole test suite under them: a bad read, a
# leak or undefined behaviour anywhere fails the run.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
cmake --preset asan -DZORVEL_WERROR=ON >/dev/null
cmake --build --preset asan
ctest --preset asan
