// The full ВИТ-5С report as the report command makes it: a simulated dump whose
// three logs are full (every slot a valid record), the installed layout and
// template, the conversion run and the .xlsx backend writing the report file.
//
// Peak memory: run one iteration under /usr/bin/time -v, e.g.
//   /usr/bin/time -v bench_report --benchmark_filter=FullReportV5C --benchmark_min_time=0.001
// The dump is also left as full_v5c.rpk in the temporary folder, for timing the
// command itself: zorvel-cli report full_v5c.rpk -o r.xlsx; side_by_side.sh
// times it beside openpyxl filling the same template with the same cells.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "base/file_io.h"
#include "dump/dump_passport.h"
#include "dump/models/v5c.h"
#include "report/conversion_run.h"
#include "report/report_request.h"
#include "simulator/simulator.h"
#include "spreadsheet/xlsx_workbook_sink.h"

namespace {

using namespace zorvel;

bool Valid(const std::string& bytes, std::size_t at, int size) {
  std::uint8_t sum = 0;
  for (int i = 0; i < size; ++i)
    sum = static_cast<std::uint8_t>(sum + static_cast<std::uint8_t>(bytes[at + static_cast<size_t>(i)]));
  return sum == 0xFF;
}

// Every slot of the region gets a valid record: the simulator's own valid
// records, repeated over the slots it left empty or damaged.
void FillRegion(std::string& rpk, const RecordRegion& region) {
  const auto size = static_cast<std::size_t>(region.record_size);
  std::vector<std::string> valid;
  for (int n = 0; n < region.count; ++n) {
    std::size_t at = static_cast<std::size_t>(region.offset) + static_cast<std::size_t>(n) * size;
    if (Valid(rpk, at, region.record_size)) valid.push_back(rpk.substr(at, size));
  }
  if (valid.empty()) return;
  std::size_t next = 0;
  for (int n = 0; n < region.count; ++n) {
    std::size_t at = static_cast<std::size_t>(region.offset) + static_cast<std::size_t>(n) * size;
    if (!Valid(rpk, at, region.record_size)) rpk.replace(at, size, valid[next++ % valid.size()]);
  }
}

std::filesystem::path WriteFullDump() {
  SimulatedDump dump = Simulate(DeviceModel::kV5C, 7, DumpKind::kRpk);
  FillRegion(dump.file_bytes, v5c::kOverloadRing);
  FillRegion(dump.file_bytes, v5c::kKdsRing);
  FillRegion(dump.file_bytes, v5c::kOperLog);
  std::filesystem::path path = std::filesystem::temp_directory_path() / "full_v5c.rpk";
  if (!WriteFileAtomically(path, dump.file_bytes).ok()) return {};
  return path;
}

void BM_FullReportV5C(benchmark::State& state) {
  const std::filesystem::path dump = WriteFullDump();
  const std::filesystem::path output = std::filesystem::temp_directory_path() / "full_v5c_report.xlsx";
  Result<PassportFields> passport = LoadPassportForFile(dump, Now());
  if (!passport.ok()) {
    state.SkipWithError(passport.error().message.c_str());
    return;
  }
  ReportRequest request;
  request.program_folder = ZORVEL_PROGRAM_DIR;
  request.work_folder = dump.parent_path();
  request.file_name = dump.filename().string();
  request.passport = *passport;
  request.decimal_separator = ',';
  for (auto _ : state) {
    Result<PreparedReport> prepared = PrepareReport(request);
    if (!prepared.ok()) {
      state.SkipWithError(prepared.error().message.c_str());
      return;
    }
    XlsxWorkbookSink sink(output);
    ConversionRun run(std::move(*prepared), sink, [](std::string_view, int) {});
    if (!run.Run().ok()) {
      state.SkipWithError(run.StatusText().c_str());
      return;
    }
  }
  std::error_code ec;
  state.counters["xlsx_bytes"] = static_cast<double>(std::filesystem::file_size(output, ec));
}
BENCHMARK(BM_FullReportV5C)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
