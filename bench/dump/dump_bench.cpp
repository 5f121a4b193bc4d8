// Selecting a dump in the browser loads its passport. A .sai or .pkd file is
// read only as far as the passport needs, so a huge file named like a dump
// costs no more than a real one.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "dump/check_block.h"
#include "dump/dump_passport.h"
#include "dump/models/all_models.h"
#include "dump/rpk_file.h"

namespace {

using namespace zorvel;

struct Files {
  std::filesystem::path folder, sai, rpk, huge;
  Files() {
    std::string pattern = (std::filesystem::temp_directory_path() / "zorvel-bench-XXXXXX").string();
    folder = ::mkdtemp(pattern.data());
    std::vector<std::uint8_t> image(kDumpImageSize, 0x11);
    SealCheckBlocks(image, DeviceModel::kV5C);
    sai = folder / "v5c.sai";
    huge = folder / "huge.sai";
    rpk = folder / "v5c.rpk";
    for (const auto& p : {sai, huge}) {
      std::ofstream(p, std::ios::binary)
          .write(reinterpret_cast<const char*>(image.data()), static_cast<std::streamsize>(image.size()));
    }
    std::filesystem::resize_file(huge, std::uintmax_t{1} << 30);  // sparse 1 GiB
    (void)WriteRpkFile(rpk, image, PassportFields{});
  }
  ~Files() {
    std::error_code ec;
    std::filesystem::remove_all(folder, ec);
  }
};

const Files& TheFiles() {
  static Files files;
  return files;
}

void Load(benchmark::State& state, const std::filesystem::path& path) {
  const LocalDateTime today{2024, 6, 1, 12, 0};
  for (auto _ : state) {
    Result<PassportFields> fields = LoadPassportForFile(path, today);
    if (!fields) state.SkipWithError(fields.error().message.c_str());
    benchmark::DoNotOptimize(fields);
  }
}

void BM_PassportOfSai(benchmark::State& state) { Load(state, TheFiles().sai); }
void BM_PassportOfOneGiBSai(benchmark::State& state) { Load(state, TheFiles().huge); }
void BM_PassportOfRpk(benchmark::State& state) { Load(state, TheFiles().rpk); }

void BM_RecogniseModel(benchmark::State& state) {
  std::vector<std::uint8_t> image(kRpkFileSize, 0x11);
  SealCheckBlocks(image, DeviceModel::kV3);  // the last model tested: every table is walked
  for (auto _ : state) benchmark::DoNotOptimize(RecogniseModel(image));
}

BENCHMARK(BM_PassportOfSai);
BENCHMARK(BM_PassportOfOneGiBSai);
BENCHMARK(BM_PassportOfRpk);
BENCHMARK(BM_RecogniseModel);

}  // namespace

BENCHMARK_MAIN();
