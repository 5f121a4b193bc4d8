// What a full reading over a pseudo-terminal costs the software beyond the
// protocol's own waits (settling, request delay, the drain's empty read and the
// silence that ends the transfer): port set-up, 270336 bytes through the link,
// the checksum pass with its progress reports and the atomic store.
#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <thread>
#include <unistd.h>

#include "acquisition/reader_session.h"
#include "dump/transfer_checksum.h"
#include "reader_emulator.h"

namespace {

using namespace zorvel;
using Clock = std::chrono::steady_clock;

std::vector<std::uint8_t> Image() {
  std::vector<std::uint8_t> image(kDumpImageSize);
  for (std::size_t i = 0; i < image.size(); ++i) image[i] = static_cast<std::uint8_t>(i * 7 + i / 251);
  SealTransferChecksum(image);
  return image;
}

void BM_FullReadingBeyondFixedWaits(benchmark::State& state) {
  EmulatorSettings settings;
  settings.image = Image();
  auto emulator = ReaderEmulator::Create(settings);
  if (!emulator) {
    state.SkipWithError(emulator.error().message.c_str());
    return;
  }
  std::atomic<bool> stop{false};
  std::thread serving([&] { (*emulator)->Serve(stop); });

  char pattern[] = "/tmp/zorvel-bench-XXXXXX";
  std::filesystem::path folder = ::mkdtemp(pattern);

  ReadingOptions options;
  options.program_folder = folder;
  options.ports = {(*emulator)->DevicePath()};
  // The fixed waits made as short as the protocol allows to measure; what is
  // left of them is subtracted below.
  options.timing.settle = std::chrono::milliseconds(0);
  options.timing.before_request = std::chrono::milliseconds(0);
  options.timing.search_read = std::chrono::milliseconds(50);
  options.timing.transfer_silence = std::chrono::milliseconds(100);
  const auto fixed = options.timing.search_read + options.timing.transfer_silence;

  int reports = 0;
  for (auto _ : state) {
    ReaderSession reading(options, [&](const ReadingReport&) { ++reports; });
    auto start = Clock::now();
    ReadingEnd end = reading.Run();
    auto spent = Clock::now() - start - fixed;
    if (end != ReadingEnd::kCompleted) state.SkipWithError("reading did not complete");
    state.SetIterationTime(std::chrono::duration<double>(spent).count());
  }
  state.counters["reports"] = benchmark::Counter(reports, benchmark::Counter::kAvgIterations);
  stop = true;
  serving.join();
  std::filesystem::remove_all(folder);
}
BENCHMARK(BM_FullReadingBeyondFixedWaits)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace

BENCHMARK_MAIN();
