// The trace file is the user's alone, rotated or found there with a wider
// mode: it names the devices and files of the user's work.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "base/file_io.h"
#include "base/trace_log.h"
#include "base/utf8_path.h"
#include "test_folder.h"

namespace zorvel {
namespace {

// Gives the permission bits without the file type. A file that is missing yields 0, which never
// equals 0600, so the checks below also fail when a file was not created.
unsigned ModeOf(const std::filesystem::path& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 ? st.st_mode & 0777 : 0;
}

TraceFileOptions Options(const std::filesystem::path& path) {
  TraceFileOptions options;
  options.path = path;
  return options;
}

TEST(TraceFileMode, RotatedFilesStayPrivate) {
  TestFolder folder;
  const auto path = folder.path() / kTraceFileName;
  auto options = Options(path);
  // Sixty lines of roughly 50 bytes or more come to about 3000 bytes, well beyond three files of
  // 400, so the current file and both numbered ones exist when their modes are checked.
  options.max_size = 400;
  options.kept_files = 2;
  TraceFile trace(options);
  for (int i = 0; i < 60; ++i) Trace(trace, "reader", "line " + std::to_string(i));
  for (const auto& file : {PathToUtf8(path) + ".2", PathToUtf8(path) + ".1", PathToUtf8(path)}) {
    EXPECT_EQ(ModeOf(file), 0600u) << file;
  }
}

TEST(TraceFileMode, FileIsPrivateEvenWhenItWasThereBefore) {
  TestFolder folder;
  const auto path = folder.path() / kTraceFileName;
  ASSERT_TRUE(WriteFileAtomically(path, "earlier\n"));
  ::chmod(path.c_str(), 0644);
  // The file has mode 0644 at this point, so the 0600 expected below can come only from the trace
  // narrowing it.
  TraceFile trace(Options(path));
  Trace(trace, "reader", "now");
  EXPECT_EQ(ModeOf(path), 0600u);
  std::vector<std::string> lines;
  std::ifstream in(path);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  // Two lines mean that the old content was appended to, not replaced.
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0], "earlier");
  EXPECT_THAT(lines[1], ::testing::EndsWith("reader: now"));
}

}  // namespace
}  // namespace zorvel
