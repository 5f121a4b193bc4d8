// The "Краны" view over a register of 100,000 readings (10,000 cranes of ten
// readings each, SQLite): the crane list read and shown (the query on the
// register's thread, then the model filled, sorted and painted on the
// window's), a text typed into the filter, the due cranes alone, and one
// crane's readings. Goal: no step the window does takes over 100 ms, so
// nothing stalls; the query runs off the window's thread. Readings:
// ZORVEL_BENCH_READINGS (100000).
#include <benchmark/benchmark.h>
#include <cstdlib>

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QTableView>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "gui/register/register_panel.h"
#include "register/crane_history.h"
#include "register/crane_rows.h"
#include "register/dump_description.h"
#include "register/dump_digest.h"
#include "register/open_register.h"
#include "simulator/simulator.h"
#include "test_folder.h"
#include "workspace/data_locations.h"

namespace {

namespace fs = std::filesystem;
using namespace zorvel;

constexpr int kReadingsPerCrane = 10;

std::size_t ReadingCount() {
  const char* set = std::getenv("ZORVEL_BENCH_READINGS");
  return set ? std::strtoul(set, nullptr, 10) : 100000;
}

// Readings as the register keeps them, made from one described dump per
// model: each crane its own serial, registration and owner, its readings a
// year apart. The lists never read the bytes, so a stand-in keeps the file small.
bool Fill(DumpRegister& reg, std::size_t readings) {
  std::vector<RegisterEntry> models;
  for (DeviceModel model : kAllModels) {
    const SimulatedDump dump = Simulate(model, 7, DumpKind::kRpk);
    models.push_back(DescribeDump("/trip/" + dump.file_name, dump.file_bytes, {2024, 1, 1, 9, 0, 0}));
  }
  std::vector<RegisterEntry> batch;
  for (std::size_t i = 0; i < readings; ++i) {
    const std::size_t crane = i / kReadingsPerCrane;
    RegisterEntry entry = models[crane % models.size()];
    entry.digest = DumpDigest("reading " + std::to_string(i));
    entry.bytes = "-";
    entry.passport[3] = std::to_string(100000 + crane);            // recorder
    entry.passport[6] = std::to_string(20000 + crane);             // crane serial
    entry.passport[7] = std::to_string(50000 + crane * 7 % 9973);  // registration
    entry.passport[11] = "ОАО \"Владелец " + std::to_string(crane % 50) + "\"";
    char date[32];
    std::snprintf(date, sizeof date, "%02zu.%02zu.%04zu 10:00", 1 + crane % 28, 1 + crane % 12,
                  2016 + i % kReadingsPerCrane);
    entry.passport[16] = date;
    entry.reading_date = SortableReadingDate(date);
    entry.sightings = {{"/trip/" + std::to_string(i) + ".rpk", "2024-01-01 09:00:00", "2024-01-01 09:00:00"}};
    batch.push_back(std::move(entry));
    if (batch.size() == 1000 || i + 1 == readings) {
      if (!reg.AddAll(batch)) return false;
      batch.clear();
    }
  }
  return true;
}

struct Setup;
Setup& Shared();

struct Setup {
  TestFolder folder;
  std::unique_ptr<DumpRegister> reg;
  std::unique_ptr<RegisterPanel> panel;
  std::vector<CraneSummary> cranes;
  bool ready = false;

  Setup() {
    Result<std::unique_ptr<DumpRegister>> opened =
        OpenRegister((folder.path() / "register.sqlite").string(), RegisterAccess::kCreateIfMissing);
    if (!opened) return;
    reg = std::move(*opened);
    std::fprintf(stderr, "filling the register with %zu readings...\n", ReadingCount());
    if (!Fill(*reg, ReadingCount())) return;
    Result<std::vector<CraneSummary>> listed = reg->Cranes();
    if (!listed) return;
    cranes = std::move(*listed);
    panel = std::make_unique<RegisterPanel>();
    // Widgets go before the application does.
    qAddPostRoutine([] { Shared().panel.reset(); });
    panel->resize(900, 700);
    panel->show();
    QCoreApplication::processEvents();
    ready = true;
  }
};

Setup& Shared() {
  static Setup setup;
  return setup;
}

// On the register's thread: what the window does not wait for.
void BM_CraneListQuery(benchmark::State& state) {
  Setup& setup = Shared();
  if (!setup.ready) return state.SkipWithError("no register");
  for (auto _ : state) {
    Result<std::vector<CraneSummary>> cranes = setup.reg->Cranes();
    benchmark::DoNotOptimize(CraneRowsOf(std::move(*cranes), {2026, 6, 1, 9, 0, 0}, 12));
  }
  state.counters["cranes"] = static_cast<double>(setup.cranes.size());
}
BENCHMARK(BM_CraneListQuery)->Unit(benchmark::kMillisecond);

// On the window's thread: the rows into an empty list as the tab first
// shows them, the columns fitted, sorted, painted.
void BM_CraneListShown(benchmark::State& state) {
  Setup& setup = Shared();
  if (!setup.ready) return state.SkipWithError("no register");
  for (auto _ : state) {
    state.PauseTiming();
    setup.panel->showCranes({});
    state.ResumeTiming();
    setup.panel->showCranes(CraneRowsOf(setup.cranes, {2026, 6, 1, 9, 0, 0}, 12));
    setup.panel->repaint();
    QCoreApplication::processEvents();
  }
  state.counters["shown"] = setup.panel->shownCount();
}
BENCHMARK(BM_CraneListShown)->Unit(benchmark::kMillisecond);

// One keystroke into the filter: the rows narrowed (or widened again) and painted.
void BM_FilterKeystroke(benchmark::State& state) {
  Setup& setup = Shared();
  if (!setup.ready) return state.SkipWithError("no register");
  setup.panel->showCranes(CraneRowsOf(setup.cranes, {2026, 6, 1, 9, 0, 0}, 12));
  const QString texts[] = {QString::fromUtf8("владелец 1"), QString::fromUtf8("владелец 12"), QString("2001"),
                           QString()};
  std::size_t next = 0;
  for (auto _ : state) {
    setup.panel->filterEdit()->setText(texts[next++ % std::size(texts)]);
    setup.panel->repaint();
    QCoreApplication::processEvents();
  }
  setup.panel->filterEdit()->clear();
}
BENCHMARK(BM_FilterKeystroke)->Unit(benchmark::kMillisecond);

void BM_DueOnlyToggled(benchmark::State& state) {
  Setup& setup = Shared();
  if (!setup.ready) return state.SkipWithError("no register");
  for (auto _ : state) {
    setup.panel->dueOnlyBox()->toggle();
    setup.panel->repaint();
    QCoreApplication::processEvents();
  }
  setup.panel->dueOnlyBox()->setChecked(false);
}
BENCHMARK(BM_DueOnlyToggled)->Unit(benchmark::kMillisecond);

// A crane chosen: its readings read (the register's thread) and shown with
// the chart (the window's).
void BM_CraneReadings(benchmark::State& state) {
  Setup& setup = Shared();
  if (!setup.ready) return state.SkipWithError("no register");
  std::size_t next = 0;
  for (auto _ : state) {
    Result<std::vector<RegisterEntry>> readings =
        setup.reg->CraneReadings(setup.cranes[(next++ * 7919) % setup.cranes.size()]);
    setup.panel->showHistory(HistoryOf(std::move(*readings)));
    setup.panel->repaint();
    QCoreApplication::processEvents();
  }
  state.counters["readings"] = setup.panel->readings().rowCount();
}
BENCHMARK(BM_CraneReadings)->Unit(benchmark::kMillisecond);

}  // namespace
