// The reading against a line that misbehaves at each phase of the transfer:
// the reader falls silent for a while, or the pseudo-terminal disappears. A
// pause shorter than the 400 ms that end a transfer is only a pause; a longer
// one, or a vanished line, ends the reading as incomplete and keeps the
// previous working copy.
#include <gtest/gtest.h>

#include <chrono>
#include <ostream>
#include <string>
#include <vector>

#include "../acquisition/emulated_reader.h"
#include "acquisition/reader_session.h"
#include "base/file_io.h"
#include "test_folder.h"
#include "workspace/working_copy.h"

namespace zorvel {
namespace {

enum class LineFault { kPauseUnderSilence, kPauseOverSilence, kLineGone };

struct FaultCase {
  const char* name;
  LineFault fault;
  std::size_t at;  // image byte before which it happens
};

void PrintTo(const FaultCase& c, std::ostream* os) { *os << c.name; }

class LineFaults : public ::testing::TestWithParam<FaultCase> {};

TEST_P(LineFaults, OnlyASilenceOfTheFullTimeEndsTheTransfer) {
  const FaultCase& c = GetParam();
  TestFolder folder;
  ASSERT_TRUE(WriteFileAtomically(WorkingCopyPath(folder.path()), "earlier reading"));
  EmulatorSettings settings;
  if (c.fault == LineFault::kLineGone) {
    settings.hang_up_at = c.at;
  } else {
    settings.pause_at = c.at;
    settings.pause = std::chrono::milliseconds(c.fault == LineFault::kPauseUnderSilence ? 320 : 500);
  }
  EmulatedReader reader(settings);

  ReadingOptions options;
  options.program_folder = folder.path();
  options.ports = {reader.device()};
  options.timing.settle = options.timing.before_request = std::chrono::milliseconds(5);
  ASSERT_EQ(options.timing.transfer_silence, std::chrono::milliseconds(400));  // the reader's own
  std::vector<ReadingReport> reports;
  ReaderSession reading(options, [&](const ReadingReport& r) { reports.push_back(r); });
  const ReadingEnd end = reading.Run();

  ReadOutcome stored = ReadWholeFile(WorkingCopyPath(folder.path()));
  ASSERT_TRUE(stored.ok);
  if (c.fault == LineFault::kPauseUnderSilence) {
    EXPECT_EQ(end, ReadingEnd::kCompleted);
    EXPECT_TRUE(reports.back().image_stored);
    std::vector<std::uint8_t> image = SealedTestImage();
    EXPECT_EQ(stored.bytes, std::string(image.begin(), image.end()));
  } else {
    EXPECT_EQ(end, ReadingEnd::kIncompleteTransfer);
    EXPECT_EQ(reports.back().status_text, "Ошибка загрузки данных из ПКД-8.");
    EXPECT_TRUE(reports.back().release_controls);
    for (const ReadingReport& r : reports) EXPECT_FALSE(r.image_stored);
    EXPECT_EQ(stored.bytes, "earlier reading");
  }
}

INSTANTIATE_TEST_SUITE_P(
    Phases, LineFaults,
    ::testing::Values(FaultCase{"PauseUnderBeforeTheFirstByte", LineFault::kPauseUnderSilence, 0},
                      FaultCase{"PauseUnderAtTheChecksum", LineFault::kPauseUnderSilence, kChecksumOffset},
                      FaultCase{"PauseUnderBeforeTheLastByte", LineFault::kPauseUnderSilence, kDumpImageSize - 1},
                      FaultCase{"PauseOverBeforeTheFirstByte", LineFault::kPauseOverSilence, 0},
                      FaultCase{"PauseOverAtTheChecksum", LineFault::kPauseOverSilence, kChecksumOffset},
                      FaultCase{"PauseOverBeforeTheLastByte", LineFault::kPauseOverSilence, kDumpImageSize - 1},
                      FaultCase{"LineGoneBeforeTheFirstByte", LineFault::kLineGone, 0},
                      FaultCase{"LineGoneAtTheChecksum", LineFault::kLineGone, kChecksumOffset},
                      FaultCase{"LineGoneBeforeTheLastByte", LineFault::kLineGone, kDumpImageSize - 1}),
    [](const auto& param_info) { return std::string(param_info.param.name); });

}  // namespace
}  // namespace zorvel
