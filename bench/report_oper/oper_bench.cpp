// The operational exporters on full logs: every record valid, so every row is
// rendered. The range writes go nowhere, which leaves the exporters' own cost:
// reading, checking, rendering and building the transfer arrays. Progress and
// status calls reach a context that only counts them, as a throttled GUI would.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <vector>

#include "dump/dump_format.h"
#include "dump/models/all_models.h"
#include "report/oper_exporters.h"

namespace {

using namespace zorvel;

// Accepts the exporter's output and keeps none of the cell values: writes report success at once,
// and array sizes are added up for RunExport to read. Its getters hand out references to its own
// members, which end with the context.
class DiscardingContext : public ReportContext {
 public:
  // The dump is held by reference and not copied, so the caller's vector must outlive the context.
  explicit DiscardingContext(const std::vector<std::uint8_t>& source) : source_(source) {}
  std::span<const std::uint8_t> Source() const override { return source_; }
  const std::string& RecorderVersion() const override { return version_; }
  const std::string& ModelDesignation() const override { return version_; }
  const std::string& ReadingTime() const override { return version_; }
  const LocalDateTime& RequestTime() const override { return request_time_; }
  char DecimalSeparator() const override { return ','; }
  const std::vector<std::string>& Lines() const override { return lines_; }
  int LineIndex() const override { return 2; }
  void SetLineIndex(int) override {}
  // The number is kept so that SheetNumber gives back the sheet the exporter chose last; before
  // any choice it is 1.
  Result<void> UseSheet(int number) override {
    sheet_ = number;
    return Ok();
  }
  int SheetNumber() const override { return sheet_; }
  void SetStatus(std::string_view) override {}
  void ShowProgress(int progress) override { last_progress_ = progress; }
  Result<void> WriteValue(std::string_view, std::string_view, const CellValue&) override { return Ok(); }
  // The width is taken from the first row, so the array is counted as a rectangle; with no rows,
  // values[0] must not be touched and nothing is added. Cells sent through WriteValue are not
  // counted.
  Result<void> WriteArray(std::string_view, std::string_view, const CellArray& values) override {
    cells_ += values.size() * (values.empty() ? 0 : values[0].size());
    return Ok();
  }
  std::string TemplateText(std::string_view) override { return {}; }
  bool StopRequested() const override { return false; }
  std::size_t Cells() const { return cells_; }

 private:
  const std::vector<std::uint8_t>& source_;
  std::string version_;
  LocalDateTime request_time_{2024, 6, 1, 12, 0, 0};
  std::vector<std::string> lines_;
  int sheet_ = 1;
  int last_progress_ = 0;
  std::size_t cells_ = 0;
};

// Packs two decimal digits into one byte, tens in the high half: 59 gives 0x59. The value must lie
// in 0..99.
std::uint8_t Bcd(int value) { return static_cast<std::uint8_t>((value / 10) << 4 | value % 10); }

// Fills every record of a region with varied bytes and seals bytes
// 0..summed-1 with the last of them.
void FillRegion(std::vector<std::uint8_t>& dump, const RecordRegion& region, int summed) {
  for (int n = 0; n < region.count; ++n) {
    const auto at = static_cast<std::size_t>(region.offset) + static_cast<std::size_t>(n * region.record_size);
    std::uint8_t sum = 0;
    // Stops one byte short of the summed part, since that last byte is the seal and must not enter
    // its own sum. Bytes of the record past `summed` keep what they held.
    for (int i = 0; i + 1 < summed; ++i) {
      auto& b = dump[at + static_cast<std::size_t>(i)];
      b = static_cast<std::uint8_t>((n * 7 + i * 13) & 0xFF);
      sum = static_cast<std::uint8_t>(sum + b);
    }
    // Makes the summed bytes add up to 0xFF modulo 256. With three summed bytes, record 1 gets 7
    // and 20, then 255 - 27 = 228.
    dump[at + static_cast<std::size_t>(summed - 1)] = static_cast<std::uint8_t>(0xFF - sum);
  }
}

void RunExport(benchmark::State& state, const std::vector<std::uint8_t>& dump,
               Result<void> (*exporter)(ReportContext&)) {
  std::size_t cells = 0;
  for (auto _ : state) {
    // A fresh context for each iteration starts the count at zero, so the counter shows the cells
    // of one export, not of all iterations together.
    DiscardingContext ctx(dump);
    if (!exporter(ctx)) state.SkipWithError("export failed");
    cells = ctx.Cells();
  }
  state.counters["cells"] = static_cast<double>(cells);
}

void BM_ExportOperV5C(benchmark::State& state) {
  std::vector<std::uint8_t> dump(kDumpImageSize, 0);
  FillRegion(dump, v5c::kOverloadRing, v5c::kOverloadRing.record_size);
  FillRegion(dump, v5c::kKdsRing, v5c::kKdsRing.record_size);
  FillRegion(dump, v5c::kOperLog, v5c::kOperLog.record_size);
  RunExport(state, dump, &ExportOperV5C);
}
BENCHMARK(BM_ExportOperV5C)->Unit(benchmark::kMillisecond);

void BM_ExportOperV5B(benchmark::State& state) {
  std::vector<std::uint8_t> dump(kDumpImageSize, 0);
  // Here the seal covers a summed length given apart from the record size, unlike the V5C regions,
  // which are summed over the whole record.
  FillRegion(dump, v5b::kOverloadLog, v5b::kOverloadSummedBytes);
  FillRegion(dump, v5b::kOperRing, v5b::kOperSummedBytes);
  for (const v5b::PairTable& table : v5b::kPairTables) {
    // Sets each table's count to its full capacity; only the count is written here, not the pairs.
    // It is one byte, so a capacity above 255 would be cut.
    dump[static_cast<std::size_t>(table.count_offset)] = static_cast<std::uint8_t>(table.capacity);
  }
  RunExport(state, dump, &ExportOperV5B);
}
BENCHMARK(BM_ExportOperV5B)->Unit(benchmark::kMillisecond);

void BM_ExportOperV3(benchmark::State& state) {
  std::vector<std::uint8_t> dump(kDumpImageSize, 0);
  FillRegion(dump, v3::kOperLog, v3::kOperLog.record_size);
  // Real clocks, one record a minute from 1 January on, so that both passes
  // build and compare dates.
  for (int n = 0; n < v3::kOperLog.count; ++n) {
    const auto at = static_cast<std::size_t>(n * v3::kOperLog.record_size);
    // The first byte steps by one per record and carries into the next: n = 3725 gives 05 02 01,
    // then day 01 and month 01.
    const std::uint8_t clock[5] = {Bcd(n % 60), Bcd(n / 60 % 60), Bcd(n / 3600 % 24), Bcd(1 + n / 86400), 0x01};
    std::uint8_t sum = 0;
    for (std::size_t i = 0; i < 5; ++i) dump[at + i] = clock[i];
    // The clock has overwritten five bytes that FillRegion had already summed, so the seal in byte
    // 23 has to be worked out again over bytes 0..22.
    for (std::size_t i = 0; i + 1 < 24; ++i) sum = static_cast<std::uint8_t>(sum + dump[at + i]);
    dump[at + 23] = static_cast<std::uint8_t>(0xFF - sum);
  }
  // The lambda supplies the exporter's second argument, a fixed time that keeps runs alike;
  // capturing nothing, it converts to the plain function pointer RunExport takes.
  RunExport(state, dump, [](ReportContext& ctx) { return ExportOperV3(ctx, LocalDateTime{2025, 6, 1, 12, 0, 0}); });
}
BENCHMARK(BM_ExportOperV3)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
