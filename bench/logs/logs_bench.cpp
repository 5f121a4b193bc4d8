// The logs of each sample dump as the window's logs tab reads them: the
// records decoded, written as the report's cells and typed. The counters give
// the cells read and the memory the result holds (the cells, their texts
// beyond the strings' own room, the column names); peak_rss_mb is the
// process's peak, the transient tables included.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "logs/dump_logs.h"
#include "logs/held_bytes.h"

namespace {

using namespace zorvel;
namespace fs = std::filesystem;

using bench::HeldBytes;

void ReadLogs(benchmark::State& state, const fs::path& dump) {
  std::size_t cells = 0, held = 0;
  for (auto _ : state) {
    Result<DumpLogs> logs = ReadDumpLogsOfFile(dump, ',');
    if (!logs.ok()) {
      state.SkipWithError(logs.error().message.c_str());
      return;
    }
    cells = 0;
    for (const LogTable& table : logs->logs) cells += table.cells.size();
    held = HeldBytes(*logs);
    benchmark::DoNotOptimize(logs);
  }
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  state.counters["cells"] = static_cast<double>(cells);
  state.counters["held_mb"] = static_cast<double>(held) / (1 << 20);
  state.counters["peak_rss_mb"] = static_cast<double>(usage.ru_maxrss) / 1024;
}

// The same logs as the register reads them on import: sizes and date spans
// only, no cells kept.
void ReadSpans(benchmark::State& state, const fs::path& dump) {
  Result<DumpSource> source = DumpSourceOfFile(dump, ',');
  if (!source) {
    state.SkipWithError(source.error().message.c_str());
    return;
  }
  std::size_t records = 0;
  for (auto _ : state) {
    Result<DumpLogs> logs = ReadDumpLogs(*source, {}, {}, LogDetail::kSpan);
    if (!logs.ok()) {
      state.SkipWithError(logs.error().message.c_str());
      return;
    }
    records = 0;
    for (const LogTable& table : logs->logs) records += LogSpanOf(table).records;
    benchmark::DoNotOptimize(logs);
  }
  state.counters["records"] = static_cast<double>(records);
}

// Each sample, named by its model's file kind and size in cells, registered
// at start so a new sample is measured without a change here.
int RegisterSamples() {
  std::vector<fs::path> dumps;
  for (const auto& entry : fs::directory_iterator(fs::path(ZORVEL_SOURCE_DIR) / "samples")) {
    const std::string ext = entry.path().extension().string();
    if (ext == ".rpk" || ext == ".sai" || ext == ".pkd") dumps.push_back(entry.path());
  }
  std::sort(dumps.begin(), dumps.end());
  for (const fs::path& dump : dumps) {
    benchmark::RegisterBenchmark(("DumpLogs/" + dump.filename().string()).c_str(), [dump](benchmark::State& state) {
      ReadLogs(state, dump);
    })->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark(("DumpSpans/" + dump.filename().string()).c_str(), [dump](benchmark::State& state) {
      ReadSpans(state, dump);
    })->Unit(benchmark::kMillisecond);
  }
  return 0;
}

const int kRegistered = RegisterSamples();

}  // namespace

BENCHMARK_MAIN();
