// Reading off what a reader still sends, on a scripted line: how long it
// waits, when it gives up and when it stops.
#include "acquisition/line_drain.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <span>
#include <thread>
#include <vector>

#include "gtest/gtest.h"

namespace zorvel {
namespace {

using namespace std::chrono_literals;

// Hands out `bytes_per_read` bytes for each of the first `busy_reads` reads,
// then times out (after a short wait, as a real read does).
class ScriptedLink : public SerialLink {
 public:
  ScriptedLink(int busy_reads, std::size_t bytes_per_read) : busy_reads_(busy_reads), per_read_(bytes_per_read) {}
  void SaveOwnSettings() override {}
  void RestoreOwnSettings() override {}
  void ApplyLine(const LineSettings&) override {}
  void SetTimeouts(const LinkTimeouts&) override {}
  void Purge() override {}
  std::size_t Read(std::span<std::uint8_t> buffer) override {
    ++reads;
    if (busy_reads_ < 0 || reads <= busy_reads_) {
      const std::size_t n = std::min(per_read_, buffer.size());
      std::memset(buffer.data(), 0x5A, n);
      return n;
    }
    std::this_thread::sleep_for(5ms);
    return 0;
  }
  bool WriteByte(std::uint8_t) override { return true; }
  void Close() override {}

  int reads = 0;

 private:
  int busy_reads_;  // < 0: never quiet
  std::size_t per_read_;
};

TEST(LineDrain, EndsAtOnceOnAQuietLineAndAfterTheQuietTimeOnceBytesCame) {
  const DrainTiming timing{50ms, 5000ms};
  ScriptedLink quiet(0, 0);
  const auto start = std::chrono::steady_clock::now();
  DrainOutcome nothing = DrainLine(quiet, timing);
  EXPECT_EQ(nothing.end, DrainEnd::kQuiet);
  EXPECT_EQ(nothing.bytes, 0u);
  EXPECT_EQ(quiet.reads, 1) << "a port with nothing on it is not held up";

  ScriptedLink busy(3, 1000);
  std::vector<std::size_t> progress;
  DrainOutcome rest = DrainLine(busy, timing, {{}, [&](std::size_t n) { progress.push_back(n); }});
  EXPECT_EQ(rest.end, DrainEnd::kQuiet);
  EXPECT_EQ(rest.bytes, 3000u);
  EXPECT_EQ(progress, (std::vector<std::size_t>{1000, 2000, 3000}));
  // The quiet time was waited for with reads that found nothing.
  EXPECT_GT(busy.reads, 4);
  EXPECT_GE(std::chrono::steady_clock::now() - start, 50ms);
}

TEST(LineDrain, GivesUpAtTheLimitAndStopsWhenAsked) {
  ScriptedLink endless(-1, 10);
  DrainOutcome limited = DrainLine(endless, {50ms, 100ms});
  EXPECT_EQ(limited.end, DrainEnd::kStillSending);
  EXPECT_GT(limited.bytes, 0u);

  ScriptedLink stopped(-1, 10);
  DrainOutcome asked = DrainLine(stopped, {50ms, 60000ms}, {[&] { return stopped.reads >= 5; }, {}});
  EXPECT_EQ(asked.end, DrainEnd::kStopped);
  EXPECT_EQ(asked.bytes, 50u);
}

}  // namespace
}  // namespace zorvel
