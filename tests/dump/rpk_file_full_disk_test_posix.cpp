// A disk that fills up while a dump is written, stood in for by the file
// size limit of POSIX: the old file stays and the message names it.
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <csignal>
#include <filesystem>
#include <string>

#include "base/file_io.h"
#include "dump/rpk_file.h"
#include "dump_fixture.h"
#include "test_folder.h"

namespace zorvel {
namespace {

using test::Bytes;

PassportFields SomeFields() {
  PassportFields fields;
  fields[0] = "ВИТ-5С";
  fields[5] = "КС-45717";
  return fields;
}

DumpImage PatternImage() {
  DumpImage image(kDumpImageSize);
  test::FillNoise(image, 0, image.size(), 42);
  return image;
}

// A disk that fills up while the new file is written: the process may not
// write beyond a few bytes, and SIGXFSZ is turned into an EFBIG error.
class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t bytes) {
    getrlimit(RLIMIT_FSIZE, &old_);
    old_handler_ = std::signal(SIGXFSZ, SIG_IGN);
    rlimit limit = old_;
    limit.rlim_cur = bytes;
    setrlimit(RLIMIT_FSIZE, &limit);
  }
  ~FileSizeLimit() {
    setrlimit(RLIMIT_FSIZE, &old_);
    std::signal(SIGXFSZ, old_handler_);
  }

 private:
  rlimit old_{};
  void (*old_handler_)(int) = nullptr;
};

TEST(RpkFile, FailedWriteKeepsTheOldFileAndNamesIt) {
  TestFolder folder;
  auto path = folder.path() / "dump.rpk";
  ASSERT_TRUE(WriteRpkFile(path, PatternImage(), SomeFields()));
  Bytes before = test::ReadFile(path);

  PassportFields other = SomeFields();
  other[5] = "КС-3577";
  Result<void> r = [&] {
    FileSizeLimit limit(100000);
    return WriteRpkFile(path, DumpImage(kDumpImageSize, 0), other);
  }();
  ASSERT_FALSE(r);
  EXPECT_NE(r.error().message.find(Quoted(path)), std::string::npos) << r.error().message;
  EXPECT_EQ(test::ReadFile(path), before);
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.path()), {}), 1) << "temporary file left";
}

}  // namespace
}  // namespace zorvel
