// The trace file: rotation by size, levels, one event per line whatever its
// text holds, two writers sharing one file, and a file that cannot be
// written, which must cost the program nothing but the trace. Its private
// mode is a POSIX matter (trace_file_mode_test_posix.cpp); on Windows the
// file takes the access of the user's own folder.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "base/file_io.h"
#include "base/trace_log.h"
#include "test_folder.h"
#include "text_matchers.h"

namespace zorvel {
namespace {

using ::testing::ElementsAre;
using ::testing::EndsWith;
using ::testing::HasSubstr;

// Gives the lines without their line breaks, or an empty list when the file cannot be opened.
std::vector<std::string> LinesOf(const std::filesystem::path& path) {
  std::vector<std::string> lines;
  std::ifstream in(path);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// The text after "category: " of each line.
std::vector<std::string> TextsOf(const std::filesystem::path& path) {
  // The first ": " in a line ends the category, because the colons of the time are followed by
  // digits. "… ERROR register: down" gives "down". Each line must therefore hold a category.
  std::vector<std::string> texts;
  for (const std::string& line : LinesOf(path)) texts.push_back(line.substr(line.find(": ") + 2));
  return texts;
}

// Uses += because / would start a new path component: "a.log" with 1 becomes "a.log.1" in the same
// folder.
std::filesystem::path Numbered(const std::filesystem::path& path, int number) {
  std::filesystem::path numbered = path;
  numbered += "." + std::to_string(number);
  return numbered;
}

TraceFileOptions Options(const std::filesystem::path& path) {
  TraceFileOptions options;
  options.path = path;
  return options;
}

// The text holds a line break, a tab and a control byte, which must come out as visible escapes,
// while quotes and Cyrillic letters pass unchanged.
TEST(TraceFile, LineCarriesTimeProcessLevelAndCategoryAndStaysOneLine) {
  const std::string line = TraceLine(TraceLevel::kError, "report", "файл \"a\nb\".xlsx\tне\x01 записан");
  EXPECT_THAT(line,
              test::MatchesPattern(R"(^[0-9]{4}-[0-9]{2}-[0-9]{2} [0-9]{2}:[0-9]{2}:[0-9]{2}\.[0-9]{3} [-+][0-9]{4} )"
                                   R"(\[[0-9]+\] ERROR report: .*)"));
  EXPECT_THAT(line, EndsWith("report: файл \"a\\nb\".xlsx\\tне\\x01 записан"));
  EXPECT_EQ(line.find('\n'), std::string::npos);
}

TEST(TraceFile, KeepsTheLevelsItIsSetToAndBuildsNoVerboseTextItDrops) {
  TestFolder folder;
  const auto path = folder.path() / kTraceFileName;
  TraceFile trace(Options(path));
  int built = 0;
  TraceError(trace, "reader", "error");
  Trace(trace, "reader", "normal");
  // The text is passed as a callable so that a dropped line costs no string building. The counter
  // shows whether it ran: 0 at the level the trace starts with, 1 once verbose is on.
  TraceVerbose(trace, "reader", [&] {
    ++built;
    return "verbose";
  });
  EXPECT_EQ(built, 0);
  trace.SetLevel(TraceLevel::kVerbose);
  TraceVerbose(trace, "reader", [&] {
    ++built;
    return "verbose";
  });
  EXPECT_EQ(built, 1);
  EXPECT_THAT(TextsOf(path), ElementsAre("error", "normal", "verbose"));
}

TEST(TraceFile, NothingTracedLeavesNoFile) {
  TestFolder folder;
  {
    // Opening a trace and dropping a line must both leave the folder empty. The block closes the
    // trace first, so anything its destructor might write would be seen as well.
    TraceFile trace(Options(folder.path() / kTraceFileName));
    TraceVerbose(trace, "reader", [] { return "dropped"; });
  }
  EXPECT_TRUE(std::filesystem::is_empty(folder.path()));
}

TEST(TraceFile, FirstLineIntroducesTheRunOnce) {
  TestFolder folder;
  auto options = Options(folder.path() / kTraceFileName);
  // The introduction goes in ahead of the first traced line and is not repeated before the second.
  options.first_line = "ZORVEL 1.0.0, zorvel-cli read";
  TraceFile trace(options);
  Trace(trace, "reader", "one");
  Trace(trace, "reader", "two");
  EXPECT_THAT(TextsOf(options.path), ElementsAre("ZORVEL 1.0.0, zorvel-cli read", "one", "two"));
}

TEST(TraceFile, FullFileMovesAsideKeepingTheNewestLinesInOrder) {
  TestFolder folder;
  const auto path = folder.path() / kTraceFileName;
  auto options = Options(path);
  options.max_size = 400;
  options.kept_files = 2;
  TraceFile trace(options);
  for (int i = 0; i < 60; ++i) Trace(trace, "reader", "line " + std::to_string(i));

  // A higher number means older lines. With two kept files, whatever would move on to ".3" is
  // dropped.
  EXPECT_TRUE(std::filesystem::exists(Numbered(path, 1)));
  EXPECT_TRUE(std::filesystem::exists(Numbered(path, 2)));
  EXPECT_FALSE(std::filesystem::exists(Numbered(path, 3)));
  std::vector<std::string> kept;
  // Reading from the highest number down to the current file puts the lines in the order they were
  // written.
  for (const auto& file : {Numbered(path, 2), Numbered(path, 1), path}) {
    EXPECT_LE(std::filesystem::file_size(file), options.max_size) << file;
    for (const std::string& text : TextsOf(file)) kept.push_back(text);
  }
  ASSERT_FALSE(kept.empty());
  EXPECT_EQ(kept.back(), "line 59");
  // What is kept runs without a gap up to the last line.
  const int first = std::stoi(kept.front().substr(5));
  for (std::size_t i = 0; i < kept.size(); ++i) EXPECT_EQ(kept[i], "line " + std::to_string(first + int(i)));
}

TEST(TraceFile, MissingStateFolderIsCreated) {
  TestFolder folder;
  const auto path = folder.path() / ".local" / "state" / "zorvel" / kTraceFileName;
  TraceFile trace(Options(path));
  Trace(trace, "reader", "first");
  EXPECT_THAT(TextsOf(path), ElementsAre("first"));
}

TEST(TraceFile, UnwritableLocationIsNamedOnceAndCostsNothingElse) {
  TestFolder folder;
  // A plain file takes the name of the folder, so the folder cannot be created whatever rights the
  // user has. A test based on permissions would not fail for root.
  ASSERT_TRUE(WriteFileAtomically(folder.path() / "state", "a file where the folder should be"));
  std::vector<std::string> told;
  auto options = Options(folder.path() / "state" / kTraceFileName);
  options.on_failure = [&](const std::string& message) { told.push_back(message); };
  TraceFile trace(options);
  // Ten lines fail here but one message is expected: the failure is remembered, not reported for
  // each line.
  for (int i = 0; i < 5; ++i) {
    TraceError(trace, "register", "down");
    Trace(trace, "register", "again");
  }
  ASSERT_EQ(told.size(), 1u);
  EXPECT_THAT(told[0], HasSubstr("Журнал работы не ведется"));
  EXPECT_THAT(told[0], HasSubstr(Quoted(options.path)));

  // A usable place named later is written to.
  trace.Reopen(folder.path() / kTraceFileName);
  Trace(trace, "register", "back");
  EXPECT_THAT(TextsOf(folder.path() / kTraceFileName), ElementsAre("back"));
}

// Two opens of one file lock each other out as two processes do: the window
// and a command line tracing at once lose no line and split none, across
// rotations by either.
TEST(TraceFile, TwoWritersShareOneFileThroughItsRotations) {
  TestFolder folder;
  const auto path = folder.path() / kTraceFileName;
  auto options = Options(path);
  options.max_size = 4000;
  // Enough room that no line is rotated away: 100 files of 4000 bytes hold far more than 600 short
  // lines. A missing line is then a lost one.
  options.kept_files = 100;
  constexpr int kLines = 300;
  auto write = [&](const std::string& who) {
    // Each thread opens a TraceFile of its own, so the two share nothing but the file on disk.
    TraceFile trace(options);
    for (int i = 0; i < kLines; ++i) Trace(trace, "reader", who + " " + std::to_string(i));
  };
  std::thread a(write, "a"), b(write, "b");
  a.join();
  b.join();

  // The number expected next from writer a and from writer b. Lines of the two may mix freely, but
  // each writer's own must stay in order.
  std::vector<int> next{0, 0};
  int files = 0;
  // Goes from the oldest file to the current one, which is n = 0. Numbers that were not reached
  // are skipped.
  for (int n = 100; n >= 0; --n) {
    const std::filesystem::path file = n ? Numbered(path, n) : path;
    if (!std::filesystem::exists(file)) continue;
    ++files;
    for (const std::string& text : TextsOf(file)) {
      // Must stop the test on a mismatch, since the lines below use the first letter as an index
      // and the rest as a number. A line split or merged by the other writer fails here.
      ASSERT_THAT(text, test::MatchesPattern("[ab] [0-9]+")) << file;
      int& expected = next[text[0] - 'a'];
      EXPECT_EQ(std::stoi(text.substr(2)), expected) << file;
      // Counts on from what was read, so one lost line gives one failure and not a failure for
      // each line after it.
      expected = std::stoi(text.substr(2)) + 1;
    }
  }
  // Makes sure that rotation took place, as otherwise the test would prove nothing about it.
  EXPECT_GT(files, 2);
  EXPECT_THAT(next, ElementsAre(kLines, kLines));
}

TEST(ProcessTrace, FreeFunctionsReachTheInstalledSinkUntilItIsRemoved) {
  TestFolder folder;
  const auto path = folder.path() / kTraceFileName;
  TraceFile trace(Options(path));
  {
    ScopedProcessTrace installed(trace);
    TraceError("register", "не удалось");
    EXPECT_EQ(&ProcessTrace(), &trace);
  }
  // An error is used so that its level cannot be the reason it is missing from the file; the sink
  // is simply no longer installed.
  TraceError("register", "dropped");
  EXPECT_NE(&ProcessTrace(), &trace);
  EXPECT_THAT(TextsOf(path), ElementsAre("не удалось"));
}

}  // namespace
}  // namespace zorvel
