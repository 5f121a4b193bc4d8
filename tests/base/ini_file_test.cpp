/*
 * Checks how INI text is read and written, how settings are stored in it, and how files are read
 * and replaced on disk. File text is given as CP1251 bytes while sections, keys and values pass
 * through the calls as UTF-8, so a successful lookup also proves the conversion. The settings
 * tests save into a test folder, inspect or alter the written file and load it again. In the file
 * tests, a write that fails or is never committed must leave the folder as it was.
 */
#include "base/ini_file.h"

#include <gtest/gtest.h>

#include "base/file_io.h"
#include "child_process.h"
#include "test_folder.h"
#include "workspace/settings.h"

namespace zorvel {
namespace {

// Spaces before "=" are not part of the key. The input mixes CRLF with a bare LF and ends without
// a newline, so each of these has to close a line.
TEST(IniFile, ReadsCp1251SectionsAndKeysExactly) {
  // "[Настройки]\r\nВид списка файлов = 2\nРабочая директория=/data/дампы\r\n[Other]\nx=1"
  IniFile ini = IniFile::Parse(
      "[\xCD\xE0\xF1\xF2\xF0\xEE\xE9\xEA\xE8]\r\n\xC2\xE8\xE4 \xF1\xEF\xE8\xF1\xEA\xE0 \xF4\xE0\xE9\xEB\xEE\xE2 = 2\n"
      "\xD0\xE0\xE1\xEE\xF7\xE0\xFF "
      "\xE4\xE8\xF0\xE5\xEA\xF2\xEE\xF0\xE8\xFF=/data/\xE4\xE0\xEC\xEF\xFB\r\n[Other]\nx=1");
  // The fallback 3 differs from the stored 2, so a failed lookup cannot pass for a successful one.
  EXPECT_EQ(ini.GetInt("Настройки", "Вид списка файлов", 3), 2);
  EXPECT_EQ(ini.GetString("Настройки", "Рабочая директория", ""), "/data/дампы");
  EXPECT_EQ(ini.GetInt("Other", "x", 0), 1);
  EXPECT_FALSE(ini.Get("настройки", "Вид списка файлов"));  // exact text, no case folding
  EXPECT_FALSE(ini.Get("Other", "Вид списка файлов"));
  EXPECT_EQ(ini.GetInt("Other", "missing", 7), 7);
}

TEST(IniFile, SetKeepsOtherLinesAndRoundTrips) {
  IniFile ini = IniFile::Parse("; comment\r\n[A]\r\nk=v\r\n\r\n[B]\r\nz=1\r\n");
  ASSERT_TRUE(ini.Set("A", "k", "новое"));
  ASSERT_TRUE(ini.Set("A", "n", "2"));
  ASSERT_TRUE(ini.Set("C", "c", "3"));
  IniFile again = IniFile::Parse(ini.Serialize());
  EXPECT_EQ(again.GetString("A", "k", ""), "новое");
  EXPECT_EQ(again.GetString("A", "n", ""), "2");
  EXPECT_EQ(again.GetString("B", "z", ""), "1");
  EXPECT_EQ(again.GetString("C", "c", ""), "3");
  // rfind from position 0 can match only at the start, which makes this a prefix test. It stops
  // after "k=" because the value follows as CP1251 bytes, not as the UTF-8 given to Set.
  EXPECT_EQ(ini.Serialize().rfind("; comment\r\n[A]\r\nk=", 0), 0u);
  // These characters have no CP1251 code, so Set has to refuse them.
  EXPECT_FALSE(ini.Set("A", "k", "日本"));
}

TEST(Settings, DefaultsWithoutAFileAndWrittenBack) {
  TestFolder folder;
  Result<Settings> s = LoadSettings(folder.path());
  ASSERT_TRUE(s);
  EXPECT_EQ(s->view_style, 3);
  EXPECT_EQ(s->work_folder, folder.path().string());
  ASSERT_TRUE(SaveSettings(folder.path(), *s));
  ReadOutcome bytes = ReadWholeFile(folder.path() / "ZorvelXL.ini");
  ASSERT_TRUE(bytes.ok);
  EXPECT_NE(bytes.bytes.find("\xC2\xE8\xE4 \xF1\xEF\xE8\xF1\xEA\xE0 \xF4\xE0\xE9\xEB\xEE\xE2=3"), std::string::npos);
  Result<Settings> again = LoadSettings(folder.path());
  ASSERT_TRUE(again);
  EXPECT_EQ(again->work_folder, folder.path().string());
}

TEST(Settings, WindowPlaceAndSizesRoundTripAndBadValuesGiveTheDefaults) {
  TestFolder folder;
  Settings s = *LoadSettings(folder.path());
  EXPECT_TRUE(s.window_geometry.empty());
  EXPECT_TRUE(s.splitter_sizes.empty());
  s.window_geometry = {-8, 20, 900, 600};
  s.window_maximised = true;
  s.splitter_sizes = {350, 550};
  s.date_column_width = 123;
  ASSERT_TRUE(SaveSettings(folder.path(), s));
  Settings back = *LoadSettings(folder.path());
  EXPECT_EQ(back.window_geometry, (std::vector<int>{-8, 20, 900, 600}));
  EXPECT_TRUE(back.window_maximised);
  EXPECT_EQ(back.splitter_sizes, (std::vector<int>{350, 550}));
  EXPECT_EQ(back.date_column_width, 123);

  // A hand-edited value that is no list of numbers is no value at all.
  for (const char* bad : {"1;x;3;4", "1;;3", "10 20", "1;2;"}) {
    // Only the geometry changes in the file saved above, and each round overwrites the previous
    // bad value. One bad item spoils the whole list: "1;x;3;4" must not load as 1, 3 and 4.
    IniFile ini = *IniFile::Load(SettingsPath(folder.path()));
    ASSERT_TRUE(ini.Set(kSettingsSection, kKeyWindowGeometry, bad));
    ASSERT_TRUE(ini.Save(SettingsPath(folder.path())));
    EXPECT_TRUE(LoadSettings(folder.path())->window_geometry.empty()) << bad;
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
        // Root has to change user before the folder is probed, because root would find it writable
        // whatever its mode. A process that is not root is only probed.
        std::string reason = ::geteuid() == 0 ? BecomeNobody() : std::string();
        if (reason.empty() && folder.WritableDespiteMode()) reason = "the folder stays writable";
        return reason;
      },
      [&]() -> std::string {
        Result<void> r = WriteFileAtomically(target, "new");
        if (r) return "the write into a read-only folder succeeded";
        if (r.error().message.find(target.string()) == std::string::npos) {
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

TEST(FileIo, UncommittedWriterLeavesNothing) {
  TestFolder folder;
  {
    // The inner block ends the writer's life before the check, so its destructor has to clear away
    // what was written without a commit.
    AtomicFileWriter writer;
    ASSERT_TRUE(writer.Open(folder.path() / "x.tmp"));
    ASSERT_TRUE(writer.Write("partial"));
  }
  EXPECT_TRUE(std::filesystem::is_empty(folder.path()));
}

TEST(FileIo, ReadingAFolderOrAMissingFileIsCannotOpen) {
  TestFolder folder;
  std::filesystem::create_directory(folder.path() / "x.sai");
  for (auto p : {folder.path() / "x.sai", folder.path() / "missing.rpk"}) {
    ReadOutcome r = ReadWholeFile(p);
    EXPECT_FALSE(r.ok);
    // POSIX lets a directory be opened for reading, so a folder must be reported as kCannotOpen
    // even where the open itself succeeds.
    EXPECT_EQ(r.error.kind, ReadFailure::kCannotOpen);
    EXPECT_NE(r.error.message.find(p.string()), std::string::npos);
  }
}

}  // namespace
}  // namespace zorvel
