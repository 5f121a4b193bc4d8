// Listing a working folder that has collected 10,000 dumps: every move through
// the browser lists and sorts it again, so it must stay well under a second.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "browser/file_list_sort.h"
#include "browser/folder_listing.h"
#include "browser/folder_view.h"

namespace {

namespace fs = std::filesystem;

constexpr int kDumpCount = 10000;

// Names as an engineer's folder has them: crane model, serial number, date,
// the three kinds mixed, Latin and Cyrillic, a few subfolders.
class DumpFolder {
 public:
  DumpFolder() {
    std::string pattern = (fs::temp_directory_path() / "zorvel-bench-XXXXXX").string();
    path_ = ::mkdtemp(pattern.data());
    const char* models[] = {"КС-45717", "KC-3577", "МКГ-25", "liebherr", "Кран"};
    const char* kinds[] = {".rpk", ".sai", ".pkd"};
    for (int i = 0; i < kDumpCount; ++i) {
      char name[128];
      std::snprintf(name, sizeof name, "%s №%05d %02d.%02d.2023 %02d-%02d%s", models[i % 5], (i * 7919) % 100000,
                    1 + i % 28, 1 + i % 12, i % 24, i % 60, kinds[i % 3]);
      std::ofstream(path_ / name) << "x";
    }
    for (int i = 0; i < 20; ++i) fs::create_directory(path_ / ("Объект " + std::to_string(i)));
    for (int i = 0; i < 200; ++i) std::ofstream(path_ / ("отчет " + std::to_string(i) + ".xlsx")) << "x";
  }
  ~DumpFolder() {
    std::error_code ec;
    fs::remove_all(path_, ec);
  }
  std::string path() const { return path_.string(); }

 private:
  fs::path path_;
};

const DumpFolder& Folder() {
  static DumpFolder folder;
  return folder;
}

void BM_ListAndSort(benchmark::State& state) {
  const std::string folder = Folder().path();
  for (auto _ : state) {
    auto listing = zorvel::ListFolder(folder, zorvel::ParentEntry::kShow);
    if (!listing) state.SkipWithError(listing.error().message.c_str());
    zorvel::SortFileList(listing.value());
    benchmark::DoNotOptimize(listing.value().data());
  }
  state.counters["entries"] = kDumpCount + 21;
}
BENCHMARK(BM_ListAndSort)->Unit(benchmark::kMillisecond);

void BM_SortOnly(benchmark::State& state) {
  auto listing = zorvel::ListFolder(Folder().path(), zorvel::ParentEntry::kShow);
  for (auto _ : state) {
    std::vector<zorvel::FileListItem> items = listing.value();
    zorvel::SortFileList(items);
    benchmark::DoNotOptimize(items.data());
  }
}
BENCHMARK(BM_SortOnly)->Unit(benchmark::kMillisecond);

// A whole move: the machine's volumes, the selector, the listing and its sort.
void BM_ShowFolder(benchmark::State& state) {
  const std::string folder = Folder().path();
  for (auto _ : state) {
    zorvel::FolderView view = zorvel::ShowFolder(folder);
    benchmark::DoNotOptimize(view.files.data());
  }
}
BENCHMARK(BM_ShowFolder)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
