// The Windows side of what an output may be: a file another program holds
// open (a report still open in the spreadsheet application) is refused with
// the reason and left as it was; a file with other hard links, a reparse
// point and the running program are never written over; the strays of a
// writer that is gone are removed by the next save.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
// clang-format off
#include <windows.h>
// clang-format on

#include <filesystem>
#include <set>
#include <string>

#include "base/file_io.h"
#include "base/output_target.h"
#include "base/regular_file.h"
#include "base/utf8_path.h"
#include "test_folder.h"

namespace zorvel {
namespace {

using ::testing::HasSubstr;

// Collects the names as UTF-8 in a set, so the order of the directory listing does not matter and
// a comparison with the expected set also shows any temporary left behind.
std::set<std::string> Names(const std::filesystem::path& folder) {
  std::set<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    names.insert(PathToUtf8(entry.path().filename()));
  }
  return names;
}

// Held open as the spreadsheet application holds a workbook: others may
// read it, nobody may write, rename or delete it.
class HeldOpen {
 public:
  // The share argument is what other openers are still allowed while this handle lives.
  // OPEN_EXISTING means a missing file is an error and is not created. The constructor does not
  // report a failure, so a test must check held() before relying on the lock.
  HeldOpen(const std::filesystem::path& file, DWORD share)
      : handle_(::CreateFileW(file.c_str(), GENERIC_READ | GENERIC_WRITE, share, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr)) {}
  ~HeldOpen() {
    // CreateFileW reports failure with INVALID_HANDLE_VALUE and not with null, so that is the
    // value to compare with.
    if (handle_ != INVALID_HANDLE_VALUE) ::CloseHandle(handle_);
  }
  bool held() const { return handle_ != INVALID_HANDLE_VALUE; }

 private:
  HANDLE handle_;
};

TEST(OutputTargetWindows, AFileOpenInAnotherProgramIsNamedAsSuchAndLeftWhole) {
  struct Case {
    const char* name;
    DWORD share;
  };
  // FILE_SHARE_READ still lets others open the file for reading, while 0 refuses them even that.
  // Both must end in the same message.
  const Case cases[] = {
      {"shared for reading only, as a workbook open for editing", FILE_SHARE_READ},
      {"not shared at all", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TestFolder folder;
    const std::filesystem::path report = folder.path() / PathFromUtf8("Отчет ВИТ-3.xlsx");
    ASSERT_TRUE(WriteFileAtomically(report, "old").ok());
    // Declared after the folder, so it is destroyed first and the file is released before the
    // folder's destructor runs.
    HeldOpen excel(report, c.share);
    ASSERT_TRUE(excel.held());
    Result<void> written = WriteFileAtomically(report, "new report");
    ASSERT_FALSE(written.ok());
    EXPECT_THAT(written.error().message, HasSubstr(Quoted(report)));
    EXPECT_THAT(written.error().message, HasSubstr("файл открыт в другой программе; закройте его там и повторите"));
    // The whole folder is compared, so a temporary that the refused write forgot to remove would
    // show up as a second name.
    EXPECT_EQ(Names(folder.path()), std::set<std::string>{"Отчет ВИТ-3.xlsx"}) << "nothing half-written stays";
  }
}

TEST(OutputTargetWindows, AFileWithOtherHardLinksIsRefusedAndEveryNameKeepsItsContent) {
  TestFolder folder;
  const std::filesystem::path report = folder.path() / "report.xlsx";
  ASSERT_TRUE(WriteFileAtomically(report, "old").ok());
  ASSERT_TRUE(::CreateHardLinkW((folder.path() / "second.xlsx").c_str(), report.c_str(), nullptr));
  Result<void> written = WriteFileAtomically(folder.path() / "second.xlsx", "newer");
  ASSERT_FALSE(written.ok());
  // The count is of the other names only: the file has two names in all, and the message says 1.
  EXPECT_EQ(written.error().message, "Нельзя записать файл " + Quoted(folder.path() / "second.xlsx") +
                                         ": у файла есть другие имена (жесткие ссылки: 1); новый файл заменил бы "
                                         "только одно из них");
  // Both names are read, because replacing one of them would leave the other with the old content
  // and split the file in two.
  for (const char* name : {"report.xlsx", "second.xlsx"}) {
    EXPECT_EQ(ReadWholeFile(folder.path() / name).bytes, "old") << name;
  }
}

TEST(OutputTargetWindows, ProtectedFilesAreRefusedByAnyOfTheirNames) {
  TestFolder folder;
  const std::filesystem::path dump = folder.path() / PathFromUtf8("КС-54711 №6488.rpk");
  ASSERT_TRUE(WriteFileAtomically(dump, "dump").ok());
  ASSERT_TRUE(::CreateHardLinkW((folder.path() / "hard.rpk").c_str(), dump.c_str(), nullptr));
  ProtectedFiles files;
  files.Add(dump, "исходный дамп");
  // The same file is reached by its own name, by a hard link with another name and by a path with
  // "." in it. Comparing the text of the paths would miss the last two.
  for (const auto& name : {dump, folder.path() / "hard.rpk", folder.path() / "." / dump.filename()}) {
    Result<void> checked = files.Check(name);
    ASSERT_FALSE(checked.ok()) << name;
    EXPECT_EQ(checked.error().message, "Нельзя записать файл " + Quoted(name) + ": это исходный дамп");
  }
  // A name with no file behind it is free to be written.
  EXPECT_TRUE(files.Check(folder.path() / "other.xlsx").ok());
}

TEST(OutputTargetWindows, TheRunningProgramIsNeverReplaced) {
  wchar_t own[MAX_PATH] = {};
  // A null module handle asks for the program file of this process; a result of 0 means the call
  // failed.
  ASSERT_GT(::GetModuleFileNameW(nullptr, own, MAX_PATH), 0u);
  const std::filesystem::path self(own);
  const std::uintmax_t size = std::filesystem::file_size(self);
  // No list of protected files is passed, so the refusal has to come from the write itself.
  Result<void> written = WriteFileAtomically(self, "not a program");
  ASSERT_FALSE(written.ok());
  EXPECT_EQ(written.error().message, "Нельзя записать файл " + Quoted(self) + ": это выполняемая программа");
  // The text is 13 bytes long, so a replaced program would show in its size.
  EXPECT_EQ(std::filesystem::file_size(self), size);
}

TEST(OutputTargetWindows, AFolderIsNeitherReadNorReplaced) {
  TestFolder folder;
  const std::filesystem::path node = folder.path() / "x.sai";
  std::filesystem::create_directory(node);
  ReadOutcome read = ReadWholeFile(node);
  EXPECT_FALSE(read.ok);
  EXPECT_EQ(read.error.kind, ReadFailure::kCannotOpen);
  EXPECT_THAT(read.error.message, HasSubstr(Quoted(node) + ": это не файл (папка)"));
  Result<void> written = WriteFileAtomically(node, "report");
  ASSERT_FALSE(written.ok());
  EXPECT_THAT(written.error().message, HasSubstr(Quoted(node) + ": это не файл (папка)"));
  // The refusal must leave the folder in place, not remove it to make room for the file.
  EXPECT_TRUE(std::filesystem::is_directory(node));
}

// A process that has ended leaves its number free; its temporaries are strays.
DWORD NumberOfAnEndedProcess() {
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process{};
  // The quotes keep a path with spaces in one piece. The string is not const because
  // CreateProcessW may write into the command line it is given.
  std::wstring command = L"\"" + std::filesystem::path(ZORVEL_CLI).make_preferred().wstring() + L"\" --version";
  if (!::CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, CREATE_NO_WINDOW, nullptr, nullptr, &startup,
                        &process)) {
    // 0 stands for a process that could not be started; the caller asserts against it.
    return 0;
  }
  ::WaitForSingleObject(process.hProcess, INFINITE);
  // Taken after the wait, so the writer named by this number has ended. Once the handles are
  // closed, Windows may give the number to a new process.
  const DWORD number = process.dwProcessId;
  ::CloseHandle(process.hThread);
  ::CloseHandle(process.hProcess);
  return number;
}

TEST(SaveTemporariesWindows, TheNextSaveRemovesOnlyStraysOfWritersThatAreGone) {
  TestFolder folder;
  const DWORD gone = NumberOfAnEndedProcess();
  ASSERT_NE(gone, 0u);
  const std::string dead = std::to_string(gone);
  const std::string self = std::to_string(::GetCurrentProcessId());
  // A temporary is named by a dot, the target's name, the writer's process number and a suffix. If
  // the ended process was 4321, ".r.rpk.4321-123456" is a stray of r.rpk.
  const std::set<std::string> removed = {".r.rpk." + dead + "-123456"};
  const std::set<std::string> kept = {
      ".r.rpk." + self + "-1",  // this process: another thread may be saving
      ".r.rpk." + dead + "-",   // not the pattern
      ".q.rpk." + dead + "-1",  // another target's
      "r.rpk." + dead + "-1",   // not hidden: someone's file
  };
  // The strays are made as ordinary files under their own names, before the save that is to sweep
  // them.
  for (const auto& set : {removed, kept}) {
    for (const std::string& name : set) ASSERT_TRUE(WriteFileAtomically(folder.path() / name, "x").ok());
  }
  // This is the save under test: its target is r.rpk, so only strays of that name are its to
  // remove.
  ASSERT_TRUE(WriteFileAtomically(folder.path() / "r.rpk", "saved").ok());
  std::set<std::string> expected = kept;
  expected.insert("r.rpk");
  // Equality checks both directions: the stray is gone, and nothing from the kept list went with
  // it.
  EXPECT_EQ(Names(folder.path()), expected);
}

}  // namespace
}  // namespace zorvel
