#!/usr/bin/env bash
# Runs one libFuzzer target (or all of them, one after another) for a given time.
#   fuzz/run.sh passport|layout|workbook|settings|logs|compare|later|register_import|register_open|register_hostile|all SECONDS
# ZORVEL_FUZZ_OPTIONS adds libFuzzer options.
# Builds the targets with clang in build-fuzz (or $ZORVEL_FUZZ_BUILD) when
# needed, seeds each corpus from the sample dumps, the shipped layouts and
# templates, and keeps the grown corpus between runs. A crash leaves its input
# in build-fuzz/artifacts/TARGET/ and fails the script.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${ZORVEL_FUZZ_BUILD:-$root/build-fuzz}"
targets=(passport layout workbook settings logs compare later register_import register_open register_hostile)

if [[ $# -ne 2 || ! "$2" =~ ^[0-9]+$ ]]; then
  echo "usage: $0 passport|layout|workbook|settings|logs|compare|later|register_import|register_open|register_hostile|all SECONDS" >&2
  exit 2
fi
if [[ "$1" == all ]]; then
  # A target with findings does not keep the others from running; the run
  # fails at the end and names them.
  failed=()
  for t in "${targets[@]}"; do "$0" "$t" "$2" || failed+=("$t"); done
  if [[ ${#failed[@]} -gt 0 ]]; then
    echo "findings in: ${failed[*]}" >&2
    exit 1
  fi
  exit 0
fi
target="$1"
if [[ ! " ${targets[*]} " == *" $target "* ]]; then
  echo "unknown target \"$target\"" >&2
  exit 2
fi

if ! command -v clang++-14 >/dev/null ||
   ! ls /usr/lib/llvm-14/lib/clang/*/lib/linux/libclang_rt.fuzzer-x86_64.a >/dev/null 2>&1; then
  ZORVEL_FUZZ_DEPS=1 bash "$root/scripts/install-deps.sh"
fi
if [[ ! -f "$build/build.ninja" ]]; then
  CC=clang-14 CXX=clang++-14 cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DZORVEL_FUZZ=ON -DZORVEL_GUI=OFF -DZORVEL_TESTS=OFF -DZORVEL_BENCH=OFF >/dev/null
fi
# zorvel-cli makes the seed dumps and lists the models the passport seeds are
# made for; the data target makes the layout files and templates.
extra=(zorvel-cli)
[[ "$target" != passport && "$target" != settings ]] && extra+=(zorvel-data)
cmake --build "$build" -j2 --target "fuzz_$target" "${extra[@]}" 2>/dev/null ||
  cmake --build "$build" -j2 --target "fuzz_$target" zorvel-cli

seeds="$build/seeds/$target"
corpus="$build/corpus/$target"
artifacts="$build/artifacts/$target"
mkdir -p "$corpus" "$artifacts"
rm -rf "$seeds" && mkdir -p "$seeds"
python3 "$root/fuzz/make_seeds.py" "$target" "$seeds" --samples "$root/samples" \
  --program "$build/program" --layouts "$root/data/layouts" --cli "$build/program/zorvel-cli"

options=(-jobs=1 -workers=1 -max_total_time="$2" -print_final_stats=1 -timeout=20 -rss_limit_mb=2048
         -artifact_prefix="$artifacts/")
[[ -f "$root/fuzz/$target.dict" ]] && options+=(-dict="$root/fuzz/$target.dict")
case "$target" in
  passport) options+=(-max_len=300000) ;;
  layout) options+=(-max_len=300000 -malloc_limit_mb=512) ;;
  workbook) options+=(-max_len=200000) ;;
  settings) options+=(-max_len=4096) ;;
  logs | later) options+=(-max_len=300000 -malloc_limit_mb=512) ;;
  compare) options+=(-max_len=600000 -malloc_limit_mb=512) ;;
  register_import) options+=(-max_len=300000 -malloc_limit_mb=512) ;;
  register_open) options+=(-max_len=1000000 -malloc_limit_mb=512) ;;
  register_hostile) options+=(-max_len=4096 -malloc_limit_mb=1024) ;;
esac
# Extra libFuzzer options; later ones win (e.g. -max_len=16384 for short inputs).
read -r -a extra_options <<<"${ZORVEL_FUZZ_OPTIONS:-}"
options+=("${extra_options[@]}")

# ASan's default quarantine and fill cost more than the code under test on
# report-sized inputs; leaks and bad accesses are still caught.
export ASAN_OPTIONS="${ASAN_OPTIONS:-max_malloc_fill_size=0:quarantine_size_mb=16}"
# The targets write files: keep them off the disk.
[[ -d /dev/shm && -w /dev/shm ]] && export TMPDIR=/dev/shm
cd "$artifacts"
rm -f fuzz-*.log
before=$(ls | grep -cE '^(crash|leak|timeout|oom|slow-unit)-' || true)
status=0
"$build/fuzz/fuzz_$target" "${options[@]}" "$corpus" "$seeds" || status=$?
after=$(ls | grep -cE '^(crash|leak|timeout|oom|slow-unit)-' || true)
# A job that found something ends early; the parent may still exit 0.
if [[ "$after" != "$before" ]]; then
  echo "fuzz_$target: new findings in $artifacts" >&2
  status=1
fi
log=$(ls fuzz-*.log 2>/dev/null | head -1 || true)
if [[ -n "$log" ]]; then
  grep -E "stat::number_of_executed_units|stat::peak_rss_mb|Done [0-9]+ runs|ERROR|SUMMARY" "$log" || true
  cp "$log" "$artifacts/last-run.log"
fi
exit $status
