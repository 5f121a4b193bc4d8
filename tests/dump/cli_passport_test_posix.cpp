// File names that are not UTF-8, which only POSIX file systems hold.
#include <gtest/gtest.h>

#include <string>

#include "command_run.h"
#include "dump/dump_format.h"
#include "dump/rpk_file.h"
#include "test_folder.h"

namespace zorvel {
namespace {

using test::CliRun;

CliRun RunCli(const TestFolder& folder, const std::vector<std::string>& args) {
  return test::RunCli(folder.path(), args);
}

// A file name may hold any bytes: each byte that is not UTF-8 becomes one
// U+FFFD (a cut sequence too, byte by byte), and an escape stays an escape.
TEST(CliPassport, JsonOfAFileNameThatIsNotUtf8) {
  TestFolder folder;
  const std::string name =
      "\xFF\xE2\x82"
      "A\x1B[2J.rpk";
  ASSERT_TRUE(WriteRpkFile(folder.path() / name, DumpImage(kDumpImageSize, 0), PassportFields{}));

  CliRun run = RunCli(folder, {"passport", "--json", (folder.path() / name).string()});
  EXPECT_EQ(run.exit_code, 0) << run.err;
  const std::string replaced =
      "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"
      "A\\u001B[2J.rpk";
  EXPECT_EQ(run.out.rfind("{\"file\": \"" + (folder.path() / replaced).string() + "\", \"model\": \"\", ", 0), 0u)
      << run.out;
}

}  // namespace
}  // namespace zorvel
