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
#include <functional>
#include <set>
#include <string>

#include "base/file_io.h"
#include "base/output_target.h"
#include "base/regular_file.h"
#include "base/utf8_path.h"
#include "child_process.h"
#include "test_folder.h"

namespace zorvel {
namespace {

using ::testing::HasSubstr;

// What a test folder can hold in place of a file. A device node needs the
// right to make one; without it the case is left out.
enum class Odd { kDevice, kFifo, kSocket, kFolder };

const char* NameOf(Odd odd) {
  switch (odd) {
    case Odd::kDevice:
      return "устройство";
    case Odd::kFifo:
      return "именованный канал";
    case Odd::kSocket:
      return "сокет";
    case Odd::kFolder:
      return "папка";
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
    case Odd::kFifo:
      return ::mkfifo(path.c_str(), 0666) == 0 ? "" : "mkfifo failed";
    case Odd::kSocket: {
      int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
      sockaddr_un address{};
      address.sun_family = AF_UNIX;
      if (PathToUtf8(path).size() >= sizeof address.sun_path) return "path too long for a socket";
      PathToUtf8(path).copy(address.sun_path, sizeof address.sun_path - 1);
      bool bound = ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
      ::close(fd);
      return bound ? "" : "bind failed";
    }
    case Odd::kFolder:
      return std::filesystem::create_directory(path) ? "" : "mkdir failed";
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
      const std::string context = std::string(NameOf(odd)) + " " + PathToUtf8(name.filename());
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
  for (const auto& name :
       {dump, folder.path() / "hard.rpk", folder.path() / "soft.xlsx", folder.path() / "." / "self.rpk"}) {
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

// fs.protected_symlinks: in a sticky folder anyone may write to, a link is
// followed only when its owner is the follower or the folder's owner. Making
// links of another user needs root; elsewhere the test fails saying so.
TEST(OutputTarget, LinksInASharedStickyFolderAreFollowedOnlyWhereTheKernelWould) {
  ASSERT_EQ(::geteuid(), 0u) << "links of another user can only be made as root";
  struct Case {
    const char* name;
    mode_t folder_mode;
    uid_t folder_owner, link_owner;
    bool followed;
  };
  const Case cases[] = {
      {"another user's link in a shared sticky folder", 01777, 0, kNobody, false},
      {"own link in a shared sticky folder", 01777, 0, 0, true},
      {"the folder owner's link", 01777, kNobody, kNobody, true},
      {"another user's link in a folder that is not sticky", 0777, 0, kNobody, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TestFolder folder;
    const std::filesystem::path victim = folder.path() / "victim.txt", shared = folder.path() / "shared";
    ASSERT_TRUE(WriteFileAtomically(victim, "root only").ok());
    ::chmod(victim.c_str(), 0600);
    std::filesystem::create_directory(shared);
    ASSERT_EQ(::chown(shared.c_str(), c.folder_owner, c.folder_owner), 0);
    ASSERT_EQ(::chmod(shared.c_str(), c.folder_mode), 0);
    std::filesystem::create_symlink(victim, shared / "report.xlsx");
    ASSERT_EQ(::lchown((shared / "report.xlsx").c_str(), c.link_owner, c.link_owner), 0);

    Result<void> written = WriteFileAtomically(shared / "report.xlsx", "report");
    EXPECT_EQ(written.ok(), c.followed);
    EXPECT_EQ(ReadWholeFile(victim).bytes, c.followed ? "report" : "root only");
    if (!c.followed) {
      EXPECT_THAT(written.error().message, HasSubstr("принадлежит другому пользователю и лежит в общей папке"));
    }
    EXPECT_EQ(TypeOf(shared / "report.xlsx"), std::filesystem::file_type::symlink);
  }
}

TEST(OutputTarget, TheRunningProgramIsNeverReplacedWhateverTheList) {
  TestFolder folder;
  const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe");
  const std::uintmax_t size = std::filesystem::file_size(self);
  std::filesystem::create_symlink(self, folder.path() / "report.xlsx");
  for (const std::filesystem::path& name :
       {std::filesystem::path("/proc/self/exe"), self, folder.path() / "report.xlsx"}) {
    Result<void> written = WriteFileAtomically(name, "not a program");  // no list of protected files at all
    ASSERT_FALSE(written.ok()) << name;
    EXPECT_EQ(written.error().message, "Нельзя записать файл " + Quoted(name) + ": это выполняемая программа");
  }
  EXPECT_EQ(std::filesystem::file_size(self), size);
  // And the programs beside it, once asked for.
  ProtectedFiles files;
  files.AddRunningProgram();
  const std::filesystem::path neighbour = ZORVEL_CLI;
  if (neighbour.parent_path() == self.parent_path()) {
    EXPECT_FALSE(files.Check(neighbour).ok());
  }
}

// What replacing a file keeps: its mode, its owner where the process may give
// it, and never a file with other names (they would keep the old content).
TEST(ReplacedFiles, KeepModeAndOwnerAndRefuseFilesWithOtherNames) {
  TestFolder folder;
  const std::filesystem::path report = folder.path() / "report.xlsx";
  ASSERT_TRUE(WriteFileAtomically(report, "old").ok());
  ASSERT_EQ(::chmod(report.c_str(), 0640), 0);
  const bool root = ::geteuid() == 0;
  if (root) {
    ASSERT_EQ(::chown(report.c_str(), kNobody, kNobody), 0);
  }
  ASSERT_TRUE(WriteFileAtomically(report, "new").ok());
  struct stat st {};
  ASSERT_EQ(::stat(report.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0640u);
  if (root) {
    EXPECT_EQ(st.st_uid, kNobody);
  }
  EXPECT_EQ(ReadWholeFile(report).bytes, "new");

  std::filesystem::create_hard_link(report, folder.path() / "second.xlsx");
  std::filesystem::create_hard_link(report, folder.path() / "third.xlsx");
  Result<void> written = WriteFileAtomically(folder.path() / "second.xlsx", "newer");
  ASSERT_FALSE(written.ok());
  EXPECT_EQ(written.error().message, "Нельзя записать файл " + Quoted(folder.path() / "second.xlsx") +
                                         ": у файла есть другие имена (жесткие ссылки: 2); новый файл заменил бы "
                                         "только одно из них");
  for (const char* name : {"report.xlsx", "second.xlsx", "third.xlsx"}) {
    EXPECT_EQ(ReadWholeFile(folder.path() / name).bytes, "new") << name;
  }
}

// Another process puts something under the output's name while the data is
// written; what is there at the moment of replacing is what gets looked at.
TEST(ReplacedFiles, WhatAnotherProcessPutsUnderTheNameMeanwhileIsLookedAtWhenReplaced) {
  struct Case {
    const char* name;
    std::function<void(const std::filesystem::path& folder)> swap;  // run by the other process
    const char* why;
    std::filesystem::file_type left;
  };
  const Case cases[] = {
      {"a link to the source dump", [](const auto& f) { ::symlink("src.rpk", (f / "out.xlsx").c_str()); },
       "имя заменено символьной ссылкой во время записи", std::filesystem::file_type::symlink},
      {"a link to a file of someone else", [](const auto& f) { ::symlink("victim.txt", (f / "out.xlsx").c_str()); },
       "имя заменено символьной ссылкой во время записи", std::filesystem::file_type::symlink},
      {"a hard link of the source dump",
       [](const auto& f) { ::link((f / "src.rpk").c_str(), (f / "out.xlsx").c_str()); }, "это исходный дамп",
       std::filesystem::file_type::regular},
      {"a folder", [](const auto& f) { ::mkdir((f / "out.xlsx").c_str(), 0755); }, "это не файл (папка)",
       std::filesystem::file_type::directory},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TestFolder folder;
    const std::filesystem::path out = folder.path() / "out.xlsx";
    ASSERT_TRUE(WriteFileAtomically(folder.path() / "src.rpk", "dump").ok());
    ASSERT_TRUE(WriteFileAtomically(folder.path() / "victim.txt", "victim").ok());
    ProtectedFiles files;
    files.Add(folder.path() / "src.rpk", "исходный дамп");
    AtomicFileWriter writer;
    ASSERT_TRUE(writer.Open(out, files).ok());  // nothing there yet
    ASSERT_TRUE(writer.Write("report").ok());
    const pid_t other = ::fork();
    ASSERT_GE(other, 0);
    if (other == 0) {
      c.swap(folder.path());
      ::_exit(0);
    }
    ASSERT_EQ(::waitpid(other, nullptr, 0), other);
    Result<void> committed = writer.Commit();
    ASSERT_FALSE(committed.ok());
    EXPECT_EQ(committed.error().message, "Нельзя записать файл " + Quoted(out) + ": " + c.why);
    EXPECT_EQ(ReadWholeFile(folder.path() / "src.rpk").bytes, "dump");
    EXPECT_EQ(ReadWholeFile(folder.path() / "victim.txt").bytes, "victim");
    EXPECT_EQ(TypeOf(out), c.left);
    // Nothing of the refused write stays behind.
    EXPECT_EQ(Names(folder.path()), (std::set<std::string>{"out.xlsx", "src.rpk", "victim.txt"}));
  }
}

TEST(FileIo, FailedWriteKeepsThePreviousFileAndNamesIt) {
  TestFolder folder;
  auto target = folder.path() / "a.rpk";
  ASSERT_TRUE(WriteFileAtomically(target, "old"));
  folder.MakeReadOnly();
  // Root ignores file modes, so the write runs in a child that is an ordinary user.
  ChildAnswer answer = RunInChild(
      [&] {
        std::string reason = ::geteuid() == 0 ? BecomeNobody() : std::string();
        if (reason.empty() && folder.WritableDespiteMode()) reason = "the folder stays writable";
        return reason;
      },
      [&]() -> std::string {
        Result<void> r = WriteFileAtomically(target, "new");
        if (r) return "the write into a read-only folder succeeded";
        if (r.error().message.find(PathToUtf8(target)) == std::string::npos) {
          return "the message does not name the file: " + r.error().message;
        }
        return {};
      });
  ASSERT_FALSE(answer.not_made) << "the condition cannot be made here: " << answer.text;
  EXPECT_EQ(answer.text, "");
  ReadOutcome back = ReadWholeFile(target);
  ASSERT_TRUE(back.ok);
  EXPECT_EQ(back.bytes, "old");
}

}  // namespace
}  // namespace zorvel
