// A move into a working folder of 10,000 dumps, as the window makes it: the
// drive selector and the file list rebuilt, the list sorted, the window laid
// out and painted. Goal: well under a second in every view style.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "gui/application_look.h"
#include "gui/browser_panel.h"
#include "gui/main_window.h"
#include "gui/widgets/file_list_view.h"
#include "test_folder.h"

namespace {

namespace fs = std::filesystem;

constexpr int kDumpCount = 10000;

// An engineer's folder: crane, serial number and date in the names, the three
// kinds mixed, a few subfolders and other files.
void FillWithDumps(const fs::path& folder) {
  const char* models[] = {"КС-45717", "KC-3577", "МКГ-25", "liebherr", "Кран"};
  const char* kinds[] = {".rpk", ".sai", ".pkd"};
  for (int i = 0; i < kDumpCount; ++i) {
    char name[128];
    std::snprintf(name, sizeof name, "%s №%05d %02d.%02d.2023 %02d-%02d%s", models[i % 5], (i * 7919) % 100000,
                  1 + i % 28, 1 + i % 12, i % 24, i % 60, kinds[i % 3]);
    std::ofstream(folder / name) << "x";
  }
  for (int i = 0; i < 20; ++i) fs::create_directory(folder / ("Объект " + std::to_string(i)));
}

struct Setup {
  zorvel::TestFolder program;
  zorvel::TestFolder dumps;
  std::unique_ptr<zorvel::MainWindow> window;

  Setup() {
    FillWithDumps(dumps.path());
    zorvel::MainWindowOptions options;
    options.show_splash = false;
    window = std::make_unique<zorvel::MainWindow>(program.path(), options);
    window->show();
    QCoreApplication::processEvents();
  }
};

Setup& Shared() {
  static Setup setup;
  return setup;
}

void BM_MoveIntoFolderOf10000Dumps(benchmark::State& state) {
  Setup& setup = Shared();
  zorvel::MainWindow& window = *setup.window;
  auto* list = window.findChild<zorvel::FileListView*>("ListView_FileList");
  list->setViewStyle(static_cast<zorvel::ViewStyle>(state.range(0)));
  const std::string folder = setup.dumps.path().string();
  for (auto _ : state) {
    window.browser().showFolder(folder);
    // Lay out and paint what the user sees.
    window.repaint();
    QCoreApplication::processEvents();
  }
  if (list->count() != kDumpCount + 21) state.SkipWithError("listing incomplete");
  state.counters["entries"] = list->count();
}
BENCHMARK(BM_MoveIntoFolderOf10000Dumps)
    ->ArgName("view_style")
    ->Arg(static_cast<int>(zorvel::ViewStyle::kReport))
    ->Arg(static_cast<int>(zorvel::ViewStyle::kList))
    ->Arg(static_cast<int>(zorvel::ViewStyle::kIcon))
    ->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication application(argc, argv);
  zorvel::SetUpApplicationLook();
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
