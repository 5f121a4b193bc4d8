#!/usr/bin/env bash
# The full ВИТ-5С report (all three logs full) made by zorvel-cli, the same
# template filled with the same cells by openpyxl, and the floor: the least
# work the same report can be made with (bench_report_floor: the records
# decoded, equivalent cell and chart XML written, those parts compressed at
# the report's level), timed side by side.
#
#   bash bench/report/side_by_side.sh [BUILD_DIR] [RUNS]    (build, 10)
#
# The three run in turn, RUNS times, each in turn first, on the same
# processors (CPUS, "0,1" unless set; "" for any), so that a machine whose
# speed drifts slows all three alike. zorvel-cli and the floor are timed as whole processes, start-up
# included; openpyxl only for loading the template, writing the cells and
# saving (its interpreter start and the reading of the cells to write are left
# out). Both as elapsed and as processor time (user + system), medians of the
# runs; processor time is the fairer figure on a machine shared with other
# work. Peak memory of zorvel-cli is its largest resident set.
set -euo pipefail
cd "$(dirname "$0")/../.."
build="${1:-build}"
runs="${2:-10}"
program="$build/program"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

# bench_report leaves its full dump in the temporary folder.
"$build/bench/report/bench_report" --benchmark_filter=FullReportV5C --benchmark_min_time=0.001 >/dev/null 2>&1
dump="${TMPDIR:-/tmp}/full_v5c.rpk"

median() { sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }

: >"$work/cli.txt"
: >"$work/floor.txt"
: >"$work/py.txt"
template="$program/Отчет ВИТ-5С.xlsx"
"$program/zorvel-cli" report "$dump" -o "$work/report.xlsx" --program-folder "$program" --decimal-separator , \
  --no-register >/dev/null
pin=()
cpus="${CPUS-0,1}"
[[ -z $cpus ]] || pin=(taskset -c "$cpus")
run_cli() {
  "${pin[@]}" /usr/bin/python3 bench/report/time_run.py "$work/one.txt" \
    "$program/zorvel-cli" report "$dump" -o "$work/cli.xlsx" --program-folder "$program" \
    --decimal-separator , --no-register
  cat "$work/one.txt" >>"$work/cli.txt"
}
run_floor() {
  "${pin[@]}" /usr/bin/python3 bench/report/time_run.py "$work/one.txt" \
    "$build/bench/report/bench_report_floor" "$template" "$dump" "$work/floor.out"
  cat "$work/one.txt" >>"$work/floor.txt"
}
run_openpyxl() {
  "${pin[@]}" /usr/bin/python3 bench/report/fill_with_openpyxl.py "$template" "$work/report.xlsx" \
    "$work/openpyxl.xlsx" >>"$work/py.txt"
}
# Each in turn first: a run right after openpyxl's, whose hundreds of
# megabytes the kernel is still taking back, pays for some of that.
order=(run_cli run_floor run_openpyxl)
for run in $(seq "$runs"); do
  for k in 0 1 2; do "${order[(run + k) % 3]}"; done
done
cli_elapsed=$(awk '{ print $1 }' "$work/cli.txt" | median)
cli_cpu=$(awk '{ print $2 + $3 }' "$work/cli.txt" | median)
cli_peak=$(awk '{ print $4 }' "$work/cli.txt" | sort -n | tail -1)
floor_elapsed=$(awk '{ print $1 }' "$work/floor.txt" | median)
floor_cpu=$(awk '{ print $2 + $3 }' "$work/floor.txt" | median)
py_elapsed=$(awk '{ print $2 }' "$work/py.txt" | median)
py_cpu=$(awk '{ print $3 }' "$work/py.txt" | median)

printf 'zorvel-cli report: %.3f s elapsed, %.3f s processor, peak %d MB\n' "$cli_elapsed" "$cli_cpu" \
  $((cli_peak / 1024))
printf 'floor:             %.3f s elapsed, %.3f s processor\n' "$floor_elapsed" "$floor_cpu"
printf 'openpyxl fill:     %.3f s elapsed, %.3f s processor\n' "$py_elapsed" "$py_cpu"
awk -v a="$py_elapsed" -v b="$cli_elapsed" -v c="$py_cpu" -v d="$cli_cpu" -v e="$floor_elapsed" -v f="$floor_cpu" \
  'BEGIN { printf "zorvel-cli is %.1f times faster than openpyxl elapsed, %.1f times by processor time;\n", a / b, c / d
           printf "%.2f times the floor elapsed, %.2f times by processor time\n", b / e, d / f }'
