#!/usr/bin/env bash
# Rewrites the golden reports (tests/data/golden/, one file per dump in
# samples/) from what a build of this tree makes of the samples. Run it when a
# change to the reports is intended, then review and commit the diff.
#
#   bash scripts/update-golden.sh [BUILD_FOLDER]
#
# The build folder is the argument, else $ZORVEL_BUILD_DIR, else build/ of this
# tree (the one scripts/build.sh makes); build-asan/ works too. Its report tests are
# brought up to date first; a folder that holds no configured build of this
# tree with its tests is refused, nothing is configured behind the user's back.
set -euo pipefail
# A folder named by the user is taken from where the script is started.
build="${1:-${ZORVEL_BUILD_DIR:-}}"
[[ -z $build ]] || build="$(realpath -m -- "$build")"
cd "$(dirname "$0")/.."
build="${build:-build}"
fail() {
  echo "update-golden.sh: $*" >&2
  exit 1
}
usage="сначала соберите (bash scripts/build.sh) или укажите папку сборки: bash scripts/update-golden.sh ПАПКА"
[[ -d $build ]] || fail "папки сборки \"$build\" нет; $usage"
cache="$build/CMakeCache.txt"
[[ -f $cache ]] || fail "в папке \"$build\" нет сборки (нет $cache); $usage"
source_dir="$(sed -n 's/^CMAKE_HOME_DIRECTORY:INTERNAL=//p' "$cache")"
[[ $source_dir -ef . ]] || fail "\"$build\" - сборка другого дерева исходников ($source_dir), а не $PWD"
if grep -q '^ZORVEL_TESTS:BOOL=OFF' "$cache"; then
  fail "в сборке \"$build\" нет тестов (ZORVEL_TESTS=OFF), а отчеты пишет тест test_report"
fi
cmake --build "$build" --target test_report
binary="$build/tests/report/test_report"
[[ -x $binary ]] || fail "в сборке \"$build\" нет собранного $binary"
rm -f tests/data/golden/*.txt
ZORVEL_UPDATE_GOLDEN=1 "$binary" --gtest_filter='Samples/GoldenReport.*' --gtest_brief=1
git status --short -- tests/data/golden
