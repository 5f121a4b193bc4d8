#!/usr/bin/env bash
# Adds an invented fifth recorder model to a scratch copy of this tree, exactly
# as docs/adding-a-recorder-model.md says, then builds and tests the copy.
#
#   bash scripts/try-fifth-model.sh [--leave-out-each] [--keep] [SCRATCH]
#
# The model is "ВИТ-5МК": the ВИТ-5М map placed at 0x10000 instead of the start
# of the image, with 32-bit ring pointers (a 16-bit one cannot reach that far).
# It takes its own files (the map's header, the layout source) and one entry in
# each of three lists: the DeviceModel enumeration with kAllModels, the model
# rows, the simulator rows. The script prints what it changed against this
# tree, builds the copy (without the benchmarks) and runs the whole suite.
#
# --leave-out-each: then leaves out each piece in turn, rebuilds what shows its
# absence and checks that the build or a test fails saying what is missing
# (a crash counts as a failure of the trial). Only the object or test that
# shows the piece is rebuilt, so this adds a minute or two.
#
# The copy is made in SCRATCH (default: a new folder under /tmp) and removed at
# the end unless --keep is given. Not part of the test suite: it builds a
# whole second tree.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
leave_out=0
keep=0
scratch=""
for arg in "$@"; do
  case "$arg" in
    --leave-out-each) leave_out=1 ;;
    --keep) keep=1 ;;
    -h | --help)
      sed -n '2,21p' "$0" | sed 's/^# \{0,1\}//'
      exit 0
      ;;
    -*)
      echo "try-fifth-model.sh: неизвестный параметр $arg" >&2
      exit 2
      ;;
    *) scratch=$arg ;;
  esac
done
if [[ -z "$scratch" ]]; then
  scratch=$(mktemp -d /tmp/zorvel-fifth-model.XXXXXX)
  # The register's tests run the copy's zorvel-cli as another user too.
  chmod 755 "$scratch"
fi
if ((keep == 0)); then
  trap 'rm -rf "$scratch"' EXIT
fi
export CMAKE_BUILD_PARALLEL_LEVEL=${CMAKE_BUILD_PARALLEL_LEVEL:-4}
jobs=$CMAKE_BUILD_PARALLEL_LEVEL

# The tracked files of this tree as they stand, uncommitted changes included,
# with the fifth model added, are made in staging/ and then copied into tree/
# where they differ: a copy kept from an earlier run (--keep) rebuilds only
# what changed since.
echo "== Scratch copy in $scratch"
rm -rf "$scratch/staging"
mkdir -p "$scratch/staging" "$scratch/tree"
(cd "$root" && git ls-files -z | tar --null -T - -cf -) | (cd "$scratch/staging" && tar -xf -)
tree=$scratch/staging
build=$scratch/build

# The pieces -----------------------------------------------------------------------

# Own file: the memory map and the model's row.
write_map() {
  cat >"$tree/src/dump/models/v5mk.h" <<'EOF'
#pragma once
// Memory map of the ВИТ-5МК recorder: the ВИТ-5М map behind a first 64 KiB of
// its own, with 32-bit ring pointers, since a 16-bit one cannot reach the
// rings there.
#include "dump/models/model_map.h"
#include "dump/models/v5m.h"

namespace zorvel::v5mk {

inline constexpr std::size_t kPassportArea = 0x10000;
inline constexpr v5m::AreaMap kMap = v5m::MapAt(kPassportArea, 8);
inline constexpr auto kCycleTables = v5m::CycleTablesOf(kMap);

inline constexpr ModelDescriptor kModel{
    .model = DeviceModel::kV5MK,
    .designation = "ВИТ-5МК",
    .code = "V5MK",
    .picture = {.stripe_rgb = 0x1f9f8f, .keys = 5, .plain_image = 8},
    .layout_file = "rpV5MK.dll",
    .passport_area_size = v5m::kPassportAreaSize,
    .check_blocks = {kPassportArea, v5m::kCheckBlocks, v5m::kMaxFailures},
    .passport_copy = v5m::kPassportCopy,
    .decode_passport = v5m::DecodePassport,
    .trailer = v5m::kTrailer,
    .counters = kMap.counters,
    .counter_date = CounterDateForm::kMonthDayYear,
    .counter_load = CounterLoadForm::kSingle,
    .cycle_tables = kCycleTables,
};

}  // namespace zorvel::v5mk
EOF
}

# Own file: the layout source, the ВИТ-5М one moved to the model's area. Its
# first line names the model and the template the build writes for it.
write_layout() {
  python3 - "$tree/data/layouts/rpV5M.txt" "$tree/data/layouts/rpV5MK.txt" <<'EOF'
import sys
area = 0x10000
lines = open(sys.argv[1], encoding="utf-8").read().split("\n")
out = []
for i, line in enumerate(lines):
    c = line.split("\t")
    if i == 0:
        c[0], c[1], c[2] = "ВИТ-5МК", "Отчет ВИТ-5МК.xlsx", "Описание отчета регистратора ВИТ-5МК"
    elif len(c) > 4 and c[3] == "AddrCycle":
        if c[1] != "0":
            c[1] = str(int(c[1]) + area)
        c[4] = "8" if c[4] == "4" else c[4]
        c[11] = str(int(c[11]) + area)
    elif len(c) > 4 and not c[3].startswith("Cycle") and c[1].isdigit() and 0 < int(c[1]) < 270336:
        c[1] = str(int(c[1]) + area)
        if c[2] != "0":
            c[2] = str(int(c[2]) + area)
    out.append("\t".join(c))
open(sys.argv[2], "w", encoding="utf-8").write("\n".join(out))
EOF
}

# Shared list 1: the enumeration and kAllModels beside it.
add_enumerator() {
  sed -i 's/kV3 = 3 };/kV3 = 3, kV5MK = 4 };/' "$tree/src/dump/device_model.h"
}
add_to_all_models() {
  sed -i 's/DeviceModel::kV5C, DeviceModel::kV3};/DeviceModel::kV5C, DeviceModel::kV3,\n                                             DeviceModel::kV5MK};/' \
    "$tree/src/dump/device_model.h"
}
# Shared list 2: the model rows.
add_include() {
  sed -i 's|#include "dump/models/v5m.h"|#include "dump/models/v5m.h"\n#include "dump/models/v5mk.h"|' \
    "$tree/src/dump/models/all_models.h"
}
add_row() {
  sed -i 's|&v5c::kModel, &v3::kModel};|\&v5c::kModel, \&v3::kModel,\n                                                        \&v5mk::kModel};|' \
    "$tree/src/dump/models/all_models.h"
}
# Shared list 3: the simulator rows.
add_simulator_row() {
  python3 - "$tree/src/simulator/model_rows.cpp" <<'EOF'
import sys
path = sys.argv[1]
s = open(path, encoding="utf-8").read()
end = s.index("};\n\nstatic_assert(std::size(kRows)")
row = '''    {
        .model = DeviceModel::kV5MK,
        .draw_recorder = DrawV5MRecorder,
        .device_serial_format = "%08lld",  // 4 BCD bytes
        .decoded_entries = DecodedV5MEntries,
        .write_passport_area = WritePassportAreaV5M,
        .firmware = "ВИТ-5МК ПО 1.0",
        .write_logs = WriteLogsV5M,
        .continue_logs = ContinueLogsV5M,
    },
'''
open(path, "w", encoding="utf-8").write(s[:end] + row + s[end:])
EOF
}

apply_all() {
  write_map
  write_layout
  add_enumerator
  add_to_all_models
  add_include
  add_row
  add_simulator_row
}

# The trial ------------------------------------------------------------------------

apply_all
echo "== Files the fifth model touched"
(cd "$root" && git -c core.quotepath=off ls-files) | sort >"$scratch/before.txt"
(cd "$tree" && find . -type f | sed 's|^\./||') | sort >"$scratch/after.txt"
comm -13 "$scratch/before.txt" "$scratch/after.txt" | sed 's/^/  new:     /'
while read -r f; do
  cmp -s "$root/$f" "$tree/$f" || echo "  changed: $f"
done <"$scratch/before.txt"

(cd "$tree" && find . -type f -print0) | while IFS= read -r -d '' f; do
  cmp -s "$tree/$f" "$scratch/tree/$f" || { mkdir -p "$(dirname "$scratch/tree/$f")" && cp -p "$tree/$f" "$scratch/tree/$f"; }
done
(cd "$scratch/tree" && find . -type f -print0) | while IFS= read -r -d '' f; do
  [[ -e "$tree/$f" ]] || rm "$scratch/tree/$f"
done
tree=$scratch/tree

echo "== Building the copy"
cmake -S "$tree" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZORVEL_WERROR=ON -DZORVEL_BENCH=OFF \
  >"$scratch/configure.log" || { cat "$scratch/configure.log"; exit 1; }
if ! cmake --build "$build" >"$scratch/build.log" 2>&1; then
  grep -E "error|Error" -A3 "$scratch/build.log" | head -40
  echo "try-fifth-model.sh: the copy with the fifth model does not build" >&2
  exit 1
fi
echo "== Testing the copy"
if ! ctest --test-dir "$build" -j"$jobs" --output-on-failure >"$scratch/test.log" 2>&1; then
  grep -E "\(Failed\)|\(SEGFAULT\)|\(Subprocess aborted\)|Timeout|Failure|error" "$scratch/test.log" | head -40
  echo "try-fifth-model.sh: the copy with the fifth model fails its tests (log: $scratch/test.log)" >&2
  keep=1
  trap - EXIT
  exit 1
fi
grep -E "tests passed" "$scratch/test.log"
cli=$build/program/zorvel-cli
"$cli" simulate --models | grep -q "^V5MK	ВИТ-5МК	65536	rpV5MK.dll$"
"$cli" simulate --model V5MK --seed 3 --out-dir "$scratch" >"$scratch/dump.txt"
"$cli" report "$(cat "$scratch/dump.txt")" -o "$scratch/report.xlsx" --program-folder "$build/program" --no-register \
  | grep -q "Отчет создан."
echo "   simulate --model V5MK and its report: $(basename "$(cat "$scratch/dump.txt")")"

((leave_out)) || exit 0

# Leaving out each piece -------------------------------------------------------------

# Each piece is undone from the applied copy, what shows its absence is rebuilt,
# and the copy is put back with its old times, so that nothing else rebuilds.
mkdir -p "$scratch/applied"
shared=(src/dump/device_model.h src/dump/models/all_models.h src/simulator/model_rows.cpp
  src/dump/models/v5mk.h data/layouts/rpV5MK.txt)
for f in "${shared[@]}"; do cp -p "$tree/$f" "$scratch/applied/$(basename "$f")"; done
put_back() {
  for f in "${shared[@]}"; do cp -p "$scratch/applied/$(basename "$f")" "$tree/$f"; done
}

dump_object=src/dump/CMakeFiles/zorvel_dump.dir/device_model.cpp.o
rows_object=src/simulator/CMakeFiles/zorvel_simulator.dir/model_rows.cpp.o
failures=0
# check NAME TARGET EXPECTED: the piece is undone; building TARGET (or running
# the layout test for "layout-test") must fail with EXPECTED (an extended
# regular expression; "." stands for the compiler's quotes) in what it says.
check() {
  local name=$1 target=$2 expected=$3 said status=0
  if [[ "$target" == layout-test ]]; then
    cmake --build "$build" --target zorvel-data test_report >"$scratch/leave.log" 2>&1 || status=$?
    if ((status == 0)); then
      "$build/tests/report/test_report" --gtest_filter='LayoutSources.*' >"$scratch/leave.log" 2>&1 || status=$?
    fi
  elif [[ "$target" == simulator-test ]]; then
    cmake --build "$build" --target test_simulator >"$scratch/leave.log" 2>&1 || status=$?
    if ((status == 0)); then
      "$build/tests/test_simulator" >"$scratch/leave.log" 2>&1 || status=$?
    fi
  else
    ninja -C "$build" "$target" >"$scratch/leave.log" 2>&1 || status=$?
  fi
  said=$(grep -m1 -E -- "$expected" "$scratch/leave.log" || true)
  if ((status == 0)); then
    echo "  FAIL  $name: nothing failed"
    failures=$((failures + 1))
  elif ((status > 128)); then
    echo "  FAIL  $name: crashed (status $status)"
    failures=$((failures + 1))
  elif [[ -z "$said" ]]; then
    echo "  FAIL  $name: failed without saying \"$expected\""
    grep -m3 -E "error|Failure" "$scratch/leave.log" | sed "s/^/        /" || true
    failures=$((failures + 1))
  else
    echo "  ok    $name:"
    echo "        $(echo "$said" | sed -E 's/^[^ ]*(error|note): //' | cut -c1-200)"
  fi
  put_back
}
# drop_line FILE TEXT: leaves out the row member (or line) that holds TEXT.
drop_line() { grep -vF -- "$2" "$1" >"$1.left" && cat "$1.left" >"$1" && rm "$1.left"; }

echo "== Leaving out each piece"
rm "$tree/data/layouts/rpV5MK.txt"
check "layout source data/layouts/rpV5MK.txt" layout-test "no layout source"
cmake --build "$build" --target zorvel-data >/dev/null 2>&1

rm "$tree/src/dump/models/v5mk.h"
check "the map src/dump/models/v5mk.h" "$dump_object" "v5mk.h: No such file or directory"

sed -i 's/, kV5MK = 4 };/ };/' "$tree/src/dump/device_model.h"
check "the enumerator DeviceModel::kV5MK" "$dump_object" "kV5MK. is not a member of .zorvel::DeviceModel"

sed -i '/^ *DeviceModel::kV5MK};$/d; s/DeviceModel::kV5C, DeviceModel::kV3,$/DeviceModel::kV5C, DeviceModel::kV3};/' \
  "$tree/src/dump/device_model.h"
check "the model in kAllModels" "$dump_object" "needs one row for each model of kAllModels"

sed -i '/^ *&v5mk::kModel};$/d; s/&v5c::kModel, &v3::kModel,$/\&v5c::kModel, \&v3::kModel};/' \
  "$tree/src/dump/models/all_models.h"
check "the row in kModelRows" "$dump_object" "needs one row for each model of kAllModels"

drop_line "$tree/src/dump/models/all_models.h" '#include "dump/models/v5mk.h"'
check "the include of the row" "$dump_object" "v5mk. has not been declared"

for member in designation code picture layout_file trailer counters check_blocks; do
  drop_line "$tree/src/dump/models/v5mk.h" "    .$member = "
  check "the row's .$member" "$dump_object" "a model row has no \\.$member"
done
drop_line "$tree/src/dump/models/v5mk.h" "    .decode_passport = "
check "the row's .decode_passport" "$dump_object" "ModelDescriptor::decode_passport. is uninitialized reference"

python3 - "$tree/src/simulator/model_rows.cpp" <<'EOF'
import sys
path = sys.argv[1]
s = open(path, encoding="utf-8").read()
start = s.index("    {\n        .model = DeviceModel::kV5MK,")
end = s.index("    },\n", start) + len("    },\n")
open(path, "w", encoding="utf-8").write(s[:start] + s[end:])
EOF
check "the simulator row" "$rows_object" "needs one simulator row for each model of kAllModels"

drop_line "$tree/src/simulator/model_rows.cpp" '.write_passport_area = WritePassportAreaV5M,'
check "the simulator row's .write_passport_area" "$rows_object" \
  "SimulatorRow::write_passport_area. is uninitialized reference"

# A 16-bit pointer cannot reach a ring beyond 32767.
sed -i 's/MapAt(kPassportArea, 8)/MapAt(kPassportArea, 4)/' "$tree/src/dump/models/v5mk.h"
check "the 32-bit ring pointer" "$dump_object" "a ring table with a 16-bit pointer \\(width 4\\) lies beyond 32767"

# Last, as it rebuilds the simulator's test: a model of the ВИТ-5М map without
# its tables. What this compiled is stale once the row is back, so the row is
# marked changed for the next build.
drop_line "$tree/src/dump/models/v5mk.h" "    .cycle_tables = "
check "the row's .cycle_tables" simulator-test "ВИТ-5МК: its row needs .cycle_tables"
touch "$tree/src/dump/models/v5mk.h"

if ((failures > 0)); then
  echo "try-fifth-model.sh: $failures piece(s) can be left out unnoticed or crash" >&2
  exit 1
fi
echo "== Every piece left out fails the build or a test, saying what is missing"
