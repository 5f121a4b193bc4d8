// The logs tab of each sample dump as the engineer waits for it: from choosing
// the dump to the table and charts painted (read on the loader thread, the
// charts' data worked out there, the model set, the columns sized, the charts
// drawn). Goal: under half a second for the biggest sample. held_mb is what
// the shown logs keep (cells, their texts, column names, chart points);
// rss_mb the process's resident memory with them shown.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "gui/logs/logs_panel.h"
#include "logs/held_bytes.h"
#include "workspace/data_locations.h"

namespace {

namespace fs = std::filesystem;
using namespace zorvel;

using bench::HeldBytes;

double ResidentMegabytes() {
  std::ifstream statm("/proc/self/statm");
  long pages = 0, resident = 0;
  statm >> pages >> resident;
  return static_cast<double>(resident) * 4096 / (1 << 20);
}

LogsPanel& Panel() {
  static LogsPanel* panel = [] {
    auto* created = new LogsPanel(',');
    created->resize(760, 600);
    created->show();
    QCoreApplication::processEvents();
    return created;
  }();
  return *panel;
}

void ShowLogs(benchmark::State& state, const fs::path& dump) {
  LogsPanel& panel = Panel();
  for (auto _ : state) {
    panel.clear();
    panel.showDump(dump);
    while (panel.loading()) QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
    panel.repaint();
    QCoreApplication::processEvents();
  }
  if (panel.logs() == nullptr) {
    state.SkipWithError("logs not read");
    return;
  }
  std::size_t records = 0;
  for (const LogTable& table : panel.logs()->logs) records += table.row_count();
  state.counters["records"] = static_cast<double>(records);
  state.counters["held_mb"] = static_cast<double>(HeldBytes(*panel.logs())) / (1 << 20);
  state.counters["rss_mb"] = ResidentMegabytes();
}

int RegisterSamples() {
  std::vector<fs::path> dumps;
  for (const auto& entry : fs::directory_iterator(fs::path(ZORVEL_SOURCE_DIR) / "samples")) {
    const std::string ext = entry.path().extension().string();
    if (ext == ".rpk" || ext == ".sai" || ext == ".pkd") dumps.push_back(entry.path());
  }
  std::sort(dumps.begin(), dumps.end());
  for (const fs::path& dump : dumps) {
    benchmark::RegisterBenchmark(("LogsTab/" + dump.filename().string()).c_str(),
                                 [dump](benchmark::State& state) { ShowLogs(state, dump); })
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
  }
  return 0;
}

const int kRegistered = RegisterSamples();

}  // namespace
