// Files that are not what a name promises: devices, FIFOs, sockets, folders
// and links where the program reads or writes a file, and the hidden
// temporaries a killed save leaves behind.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <set>
#include <string>

#include "base/file_io.h"
#include "base/output_target.h"
#include "base/regular_file.h"
#include "test_folder.h"

namespace zorvel {
namespace {

using ::testing::HasSubstr;

// What a test folder can hold in place of a file. A device node needs the
// right to make one; without it the case is left out.
enum class Odd { kDevice, kFifo, kSocket, kFolder };

const char* NameOf(Odd odd) {
  switch (odd) {
    case Odd::kDevice: return "устройство";
    case Odd::kFifo: return "именованный канал";
    case Odd::kSocket: return "сокет";
    case Odd::kFolder: return "папка";
  }
  return "";
}

// Empty when made, else why not.
std::string Make(Odd odd, const std::filesystem::path& path) {
  switch (odd) {
    case Odd::kDevice:
      // The null device's numbers, in the test's own folder: never a system path.
      if (::mknod(path.c_str(), S_IFCHR | 0666, makedev(1, 3)) != 0) return "mknod is not permitted here";
      return {};
    case Odd::kFifo: return ::mkfifo(path.c_str(), 0666) == 0 ? "" : "mkfifo failed";
    case Odd::kSocket: {
      int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
      sockaddr_un address{};
      address.sun_family = AF_UNIX;
      if (path.string().size() >= sizeof address.sun_path) return "path too long for a socket";
      path.string().copy(address.sun_path, sizeof address.sun_path - 1);
      bool bound = ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
      ::close(fd);
      return bound ? "" : "bind failed";
    }
    case Odd::kFolder: return std::filesystem::create_directory(path) ? "" : "mkdir failed";
  }
  return "unknown";
}

std::filesystem::file_type TypeOf(const std::filesystem::path& path) {
  std::error_code ec;
  return std::filesystem::symlink_status(path, ec).type();
}

TEST(OddFiles, AreNeitherOpenedForReadingNorReplacedByAWrite) {
  for (Odd odd : {Odd::kDevice, Odd::kFifo, Odd::kSocket, Odd::kFolder}) {
    TestFolder folder;
    const std::filesystem::path node = folder.path() / "x.sai";
    if (std::string why = Make(odd, node); !why.empty()) {
      std::cout << "[ SKIPPED  ] " << NameOf(odd) << ": " << why << "\n";
      continue;
    }
    const std::filesystem::file_type type = TypeOf(node);
    const std::filesystem::path link = folder.path() / "link.sai";
    std::filesystem::create_symlink(node, link);
    for (const std::filesystem::path& name : {node, link}) {
      const std::string context = std::string(NameOf(odd)) + " " + name.filename().string();
      // Reading: refused at once (a FIFO would block the open for ever).
      const auto start = std::chrono::steady_clock::now();
      ReadOutcome read = ReadWholeFile(name);
      EXPECT_FALSE(read.ok) << context;
      EXPECT_EQ(read.error.kind, ReadFailure::kCannotOpen) << context;
      EXPECT_THAT(read.error.message, HasSubstr(Quoted(name) + ": это не файл (" + NameOf(odd) + ")")) << context;
      Result<std::string> range = ReadFileRange(name, 0, 10);
      EXPECT_FALSE(range.ok()) << context;
      EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5)) << context;

      // Writing: refused with the name and the reason, the node left as it was.
      Result<void> written = WriteFileAtomically(name, "report");
      ASSERT_FALSE(written.ok()) << context;
      EXPECT_THAT(written.error().message, HasSubstr(Quoted(name))) << context;
      EXPECT_THAT(written.error().message, HasSubstr(NameOf(odd))) << context;
      EXPECT_EQ(TypeOf(node), type) << context;
      EXPECT_EQ(TypeOf(link), std::filesystem::file_type::symlink) << context;
    }
  }
}

TEST(OutputTarget, ALinkIsWrittenThroughAndStaysALink) {
  TestFolder folder;
  const std::filesystem::path real = folder.path() / "real.xlsx";
  ASSERT_TRUE(WriteFileAtomically(real, "old").ok());
  std::filesystem::create_directory(folder.path() / "sub");
  // A relative link, through a second link: each is resolved from its own folder.
  std::filesystem::create_symlink("../real.xlsx", folder.path() / "sub" / "first");
  std::filesystem::create_symlink("sub/first", folder.path() / "second");
  ASSERT_TRUE(WriteFileAtomically(folder.path() / "second", "new").ok());
  EXPECT_EQ(ReadWholeFile(real).bytes, "new");
  EXPECT_EQ(TypeOf(folder.path() / "second"), std::filesystem::file_type::symlink);
  EXPECT_EQ(TypeOf(folder.path() / "sub" / "first"), std::filesystem::file_type::symlink);

  // A dangling link makes the file it names.
  std::filesystem::create_symlink("made.xlsx", folder.path() / "dangling");
  ASSERT_TRUE(WriteFileAtomically(folder.path() / "dangling", "made").ok());
  EXPECT_EQ(ReadWholeFile(folder.path() / "made.xlsx").bytes, "made");
  EXPECT_EQ(TypeOf(folder.path() / "dangling"), std::filesystem::file_type::symlink);

  // A loop is refused, the links untouched.
  std::filesystem::create_symlink("loop-b", folder.path() / "loop-a");
  std::filesystem::create_symlink("loop-a", folder.path() / "loop-b");
  Result<void> looped = WriteFileAtomically(folder.path() / "loop-a", "x");
  ASSERT_FALSE(looped.ok());
  EXPECT_THAT(looped.error().message, HasSubstr(Quoted(folder.path() / "loop-a") + ": петля символьных ссылок"));
  EXPECT_EQ(TypeOf(folder.path() / "loop-a"), std::filesystem::file_type::symlink);
}

TEST(OutputTarget, ProtectedFilesAreRefusedByAnyOfTheirNames) {
  TestFolder folder;
  const std::filesystem::path dump = folder.path() / "self.rpk";
  ASSERT_TRUE(WriteFileAtomically(dump, "dump").ok());
  std::filesystem::create_hard_link(dump, folder.path() / "hard.rpk");
  std::filesystem::create_symlink("self.rpk", folder.path() / "soft.xlsx");
  ProtectedFiles files;
  files.Add(dump, "исходный дамп");
  files.Add(folder.path() / "missing.dll", "файл описания отчета");  // protects nothing
  for (const auto& name : {dump, folder.path() / "hard.rpk", folder.path() / "soft.xlsx",
                           folder.path() / "." / "self.rpk"}) {
    Result<void> checked = files.Check(name);
    ASSERT_FALSE(checked.ok()) << name;
    EXPECT_EQ(checked.error().message, "Нельзя записать файл " + Quoted(name) + ": это исходный дамп");
  }
  EXPECT_TRUE(files.Check(folder.path() / "missing.dll").ok());
  EXPECT_TRUE(files.Check(folder.path() / "other.xlsx").ok());
  EXPECT_EQ(ReadWholeFile(dump).bytes, "dump");
}

std::set<std::string> Names(const std::filesystem::path& folder) {
  std::set<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) names.insert(entry.path().filename());
  return names;
}

TEST(SaveTemporaries, TheNextSaveRemovesOnlyStraysOfWritersThatAreGone) {
  TestFolder folder;
  const pid_t gone = ::fork();
  ASSERT_GE(gone, 0);
  if (gone == 0) ::_exit(0);
  ASSERT_EQ(::waitpid(gone, nullptr, 0), gone);
  const std::string dead = std::to_string(gone);
  const std::string self = std::to_string(::getpid());
  const std::set<std::string> removed = {
      ".r.rpk." + dead + "-123456",  // an unnamed file named at commit
      ".r.rpk." + dead + "-aB3xYz",  // mkstemp's letters
  };
  const std::set<std::string> kept = {
      ".r.rpk." + self + "-1",      // this process: another thread may be saving
      ".r.rpk.1-1",                 // a process that runs
      ".r.rpk." + dead + "-",       // not the pattern
      ".r.rpk." + dead + "-1.bak",  // not the pattern
      ".r.rpk.x-1",                 // not the pattern
      ".q.rpk." + dead + "-1",      // another target's
      "r.rpk." + dead + "-1",       // not hidden: someone's file
  };
  for (const auto& set : {removed, kept}) {
    for (const std::string& name : set) ASSERT_TRUE(WriteFileAtomically(folder.path() / name, "x").ok());
  }
  ASSERT_TRUE(WriteFileAtomically(folder.path() / "r.rpk", "saved").ok());
  std::set<std::string> expected = kept;
  expected.insert("r.rpk");
  EXPECT_EQ(Names(folder.path()), expected);
}

}  // namespace
}  // namespace zorvel
