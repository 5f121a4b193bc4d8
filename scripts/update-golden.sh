#!/usr/bin/env bash
# Rewrites the golden reports (tests/data/golden/, one file per dump in
# samples/) from what the current build makes of the samples. Run it when a
# change to the reports is intended, then review and commit the diff.
set -euo pipefail
cd "$(dirname "$0")/.."
[[ -f build/build.ninja ]] || cmake --preset default >/dev/null
cmake --build --preset default --target test_report
rm -f tests/data/golden/*.txt
ZORVEL_UPDATE_GOLDEN=1 build/tests/report/test_report --gtest_filter='Samples/GoldenReport.*' --gtest_brief=1
git status --short -- tests/data/golden
