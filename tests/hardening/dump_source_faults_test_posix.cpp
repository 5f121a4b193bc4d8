// Dump files in a bad state when the passport is shown or a report is made:
// truncated, a folder under a dump's name, unreadable, or changing size while
// they are read. A short dump reads as zeros beyond its end; one that cannot be
// read is an error naming it; nothing crashes or reads outside what was read.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <string>
#include <thread>

#include "base/file_io.h"
#include "child_process.h"
#include "dump/dump_passport.h"
#include "dump/rpk_file.h"
#include "report/conversion_run.h"
#include "spreadsheet/recording_sink.h"
#include "test_folder.h"

namespace zorvel {
namespace {

const LocalDateTime kToday{2024, 6, 15, 12, 0, 0};

// A text field from the passport block and a counter from the image.
std::vector<std::string> SmallLayout() {
  return {"ВИТ-5М\tt.xlsx\tпроверка",
          "Поле\tСмещение\tВторое смещение\tТип\tШирина\tМасштаб\tЛист\tПервая ячейка\tПоследняя ячейка",
          "Марка крана\t270437\t0\tChar\t20\t\t1\tB9\tB9\t\t\t", "Циклов\t768\t832\tInt\t4\t1\t1\tB23\tB23\t\t\t"};
}

struct RunOutcome {
  bool ok;
  std::string status;
  bool finished, aborted;
};

RunOutcome RunReport(const std::filesystem::path& program_folder, const std::filesystem::path& source) {
  PreparedReport report;
  report.program_folder = program_folder;
  report.source_path = source;
  report.layout_path = program_folder / "rpV5M.dll";
  report.layout_lines = SmallLayout();
  report.model_designation = "ВИТ-5М";
  RecordingWorkbookSink sink;
  ConversionRun run(std::move(report), sink, nullptr);
  const bool ok = run.Run().ok();
  return {ok, run.StatusText(), sink.Finished(), sink.Aborted()};
}

// What each reader of dumps made of the file, as one text to compare.
std::string ReadEverywhere(const std::filesystem::path& program_folder, const std::filesystem::path& dump) {
  std::string out;
  Result<PassportFields> passport = LoadPassportForFile(dump, kToday);
  out += "passport: " + (passport.ok() ? std::string("ok")
                         : passport.error().message.find(Quoted(dump)) != std::string::npos
                             ? "error naming the file"
                             : "error: " + passport.error().message);
  Result<DumpImage> image = ReadDumpImage(dump);
  out += "; image: " + (image.ok() ? (image->size() == kDumpImageSize ? std::string("ok") : "wrong size")
                        : image.error().message.find(Quoted(dump)) != std::string::npos
                            ? "error naming the file"
                            : "error: " + image.error().message);
  RunOutcome run = RunReport(program_folder, dump);
  out += "; report: " + run.status + (run.finished ? " (finished)" : "") + (run.aborted ? " (aborted)" : "");
  return out;
}

const std::string kReadable = "passport: ok; image: ok; report: Отчет создан. (finished)";
const std::string kUnreadable =
    "passport: error naming the file; image: error naming the file; report: Файл не найден. (aborted)";

TEST(DumpSourceFaults, TruncatedDumpsReadAsZerosBeyondTheirEnd) {
  TestFolder folder;
  for (std::size_t size : {std::size_t{0}, std::size_t{100}, kDumpImageSize - 1, kRpkFileSize - 1}) {
    for (const char* name : {"cut.rpk", "cut.sai", "cut.pkd"}) {
      const std::filesystem::path dump = folder.path() / name;
      ASSERT_TRUE(WriteFileAtomically(dump, std::string(size, '\x11')));
      EXPECT_EQ(ReadEverywhere(folder.path(), dump), kReadable) << name << " of " << size << " bytes";
    }
  }
}

TEST(DumpSourceFaults, FolderUnderADumpNameIsAnErrorNamingIt) {
  TestFolder folder;
  for (const char* name : {"folder.rpk", "folder.sai", "folder.pkd"}) {
    const std::filesystem::path dump = folder.path() / name;
    std::filesystem::create_directory(dump);
    EXPECT_EQ(ReadEverywhere(folder.path(), dump), kUnreadable) << name;
  }
}

TEST(DumpSourceFaults, UnreadableDumpIsAnErrorNamingIt) {
  TestFolder folder;
  ::chmod(folder.path().c_str(), 0755);
  const std::filesystem::path dump = folder.path() / "locked.sai";
  ASSERT_TRUE(WriteFileAtomically(dump, std::string(kDumpImageSize, '\x11')));
  ::chmod(dump.c_str(), 0000);
  // Root reads any file: the readers run as an ordinary user.
  ChildAnswer answer = RunInChild(
      [&] {
        std::string reason = BecomeNobody();
        if (reason.empty() && ::access(dump.c_str(), R_OK) == 0) reason = "the file stays readable";
        return reason;
      },
      [&] { return ReadEverywhere(folder.path(), dump); });
  ASSERT_FALSE(answer.not_made) << "the condition cannot be made here: " << answer.text;
  EXPECT_EQ(answer.text, kUnreadable);
}

TEST(DumpSourceFaults, DumpChangingSizeWhileReadGivesWhateverWasThere) {
  TestFolder folder;
  const std::filesystem::path dump = folder.path() / "moving.sai";
  const std::string full(kRpkFileSize + 5000, '\x22');
  ASSERT_TRUE(WriteFileAtomically(dump, full));
  std::atomic<bool> stop{false};
  std::thread writer([&] {
    int fd = ::open(dump.c_str(), O_WRONLY | O_CLOEXEC);
    for (std::size_t round = 0; fd >= 0 && !stop; ++round) {
      // Shrinks to nothing, grows back in pieces, grows past the dump.
      (void)::ftruncate(fd, 0);
      for (std::size_t at = 0; at < full.size() && !stop; at += 65536) {
        (void)::pwrite(fd, full.data() + at, std::min<std::size_t>(65536, full.size() - at), static_cast<off_t>(at));
      }
      (void)::ftruncate(fd, static_cast<off_t>(round % 2 == 0 ? kDumpImageSize / 2 : full.size()));
    }
    if (fd >= 0) ::close(fd);
  });
  for (int i = 0; i < 40; ++i) {
    EXPECT_EQ(ReadEverywhere(folder.path(), dump), kReadable) << "read " << i;
  }
  stop = true;
  writer.join();
}

}  // namespace
}  // namespace zorvel
