/*
 * Checks that settings text survives a trip through bytes and back, whichever encoding it came in.
 * The first tests hand bytes straight to the parser, set values, serialize, and parse the result
 * again, so a value counts as kept when a second parser can read it. The settings tests run the
 * same trip through a real file in a temporary folder, going through the load and save functions
 * and then looking at the raw bytes. The last tests cover the file layer underneath: a writer that
 * is dropped before it is committed, and reads that cannot open their target.
 */
#include "base/ini_file.h"

#include <gtest/gtest.h>

#include "base/cp1251.h"
#include "base/file_io.h"
#include "base/utf8_path.h"
#include "test_folder.h"
#include "workspace/settings.h"

namespace zorvel {
namespace {

TEST(IniFile, ReadsCp1251SectionsAndKeysExactly) {
  // "[Настройки]\r\nВид списка файлов = 2\nРабочая директория=/data/дампы\r\n[Other]\nx=1"
  IniFile ini = IniFile::Parse(
      "[\xCD\xE0\xF1\xF2\xF0\xEE\xE9\xEA\xE8]\r\n\xC2\xE8\xE4 \xF1\xEF\xE8\xF1\xEA\xE0 \xF4\xE0\xE9\xEB\xEE\xE2 = 2\n"
      "\xD0\xE0\xE1\xEE\xF7\xE0\xFF "
      "\xE4\xE8\xF0\xE5\xEA\xF2\xEE\xF0\xE8\xFF=/data/\xE4\xE0\xEC\xEF\xFB\r\n[Other]\nx=1");
  // The blanks around "=" belong to neither the key nor the value, while the blanks inside the key
  // count. The fallback 3 differs from the stored 2, so a failed lookup cannot pass for a hit.
  EXPECT_EQ(ini.GetInt("Настройки", "Вид списка файлов", 3), 2);
  EXPECT_EQ(ini.GetString("Настройки", "Рабочая директория", ""), "/data/дампы");
  // The last line has no line break and must still be read.
  EXPECT_EQ(ini.GetInt("Other", "x", 0), 1);
  EXPECT_FALSE(ini.Get("настройки", "Вид списка файлов"));  // exact text, no case folding
  EXPECT_FALSE(ini.Get("Other", "Вид списка файлов"));
  EXPECT_EQ(ini.GetInt("Other", "missing", 7), 7);
}

TEST(IniFile, SetKeepsOtherLinesAndRoundTrips) {
  IniFile ini = IniFile::Parse("; comment\r\n[A]\r\nk=v\r\n\r\n[B]\r\nz=1\r\n");
  // Three cases of Set in a row: a key that exists is replaced, a new key joins an existing
  // section, and a missing section is created along with its key.
  ASSERT_TRUE(ini.Set("A", "k", "новое"));
  ASSERT_TRUE(ini.Set("A", "n", "2"));
  ASSERT_TRUE(ini.Set("C", "c", "3"));
  IniFile again = IniFile::Parse(ini.Serialize());
  EXPECT_EQ(again.GetString("A", "k", ""), "новое");
  EXPECT_EQ(again.GetString("A", "n", ""), "2");
  EXPECT_EQ(again.GetString("B", "z", ""), "1");
  EXPECT_EQ(again.GetString("C", "c", ""), "3");
  // rfind with position 0 can match only at the very start, so this is a "starts with" test. It
  // shows that the comment and the section header stay in front, and that k is changed in place
  // and not moved behind n.
  EXPECT_EQ(ini.Serialize().rfind("; comment\r\n[A]\r\nk=", 0), 0u);
  // The input was pure ASCII and so counts as 1251, which has no Japanese characters. Set must
  // report that with false.
  EXPECT_FALSE(ini.Set("A", "k", "日本"));
}

// A file a Linux editor saved is UTF-8: read as 1251 its keys would be other
// words, and its settings silently gone.
TEST(IniFile, AUtf8FileIsReadAsUtf8AndWrittenBackInTheEncodingItCameIn) {
  const std::string utf8 =
      "[Настройки]\nРеестр=postgresql://db/zorvel\n; комментарий\nРабочая директория=/data/дампы\n";
  struct Case {
    const char* name;
    std::string bytes;
    IniEncoding encoding;
    std::string starts_with;  // what Serialize() begins with after a Set
  };
  // The input lines end in a bare \n, yet the expected starts end in \r\n, because Serialize
  // writes that line end whatever came in. A byte order mark has to come back too, since its
  // presence is part of how the file arrived.
  const Case cases[] = {
      {"UTF-8", utf8, IniEncoding::kUtf8, "[Настройки]\r\n"},
      {"UTF-8 with its byte order mark", "\xEF\xBB\xBF" + utf8, IniEncoding::kUtf8, "\xEF\xBB\xBF[Настройки]\r\n"},
      {"1251", *Utf8ToCp1251(utf8), IniEncoding::kCp1251, *Utf8ToCp1251("[Настройки]\r\n")},
  };
  for (const Case& c : cases) {
    IniFile ini = IniFile::Parse(c.bytes);
    EXPECT_EQ(ini.encoding(), c.encoding) << c.name;
    EXPECT_EQ(ini.GetString("Настройки", "Реестр", ""), "postgresql://db/zorvel") << c.name;
    EXPECT_EQ(ini.GetString("Настройки", "Рабочая директория", ""), "/data/дампы") << c.name;
    // This key is new to the file and the next one replaces an existing line, so both ways of
    // writing a value are tried in each encoding.
    ASSERT_TRUE(ini.Set("Настройки", "Вид списка файлов", "2")) << c.name;
    ASSERT_TRUE(ini.Set("Настройки", "Рабочая директория", "/data/новые")) << c.name;
    const std::string written = ini.Serialize();
    EXPECT_EQ(written.rfind(c.starts_with, 0), 0u) << c.name;
    // What it did not write stays as it was, comments included.
    const std::string comment = c.encoding == IniEncoding::kUtf8 ? "; комментарий" : *Utf8ToCp1251("; комментарий");
    // The comment is searched for in the file's own encoding. A file converted as a whole would
    // still parse well but would fail here.
    EXPECT_NE(written.find(comment), std::string::npos) << c.name;
    IniFile again = IniFile::Parse(written);
    EXPECT_EQ(again.encoding(), c.encoding) << c.name;
    EXPECT_EQ(again.GetString("Настройки", "Рабочая директория", ""), "/data/новые") << c.name;
    EXPECT_EQ(again.GetInt("Настройки", "Вид списка файлов", 3), 2) << c.name;
  }
  // A UTF-8 file holds what 1251 cannot; a 1251 file refuses it.
  IniFile utf8_file = IniFile::Parse(utf8);
  // The same value is tried on the same text in both encodings, so the file's encoding alone
  // decides whether Set accepts it.
  EXPECT_TRUE(utf8_file.Set("Настройки", "Рабочая директория", "/data/日本"));
  EXPECT_EQ(IniFile::Parse(utf8_file.Serialize()).GetString("Настройки", "Рабочая директория", ""), "/data/日本");
  EXPECT_FALSE(IniFile::Parse(*Utf8ToCp1251(utf8)).Set("Настройки", "Рабочая директория", "/data/日本"));
  // Only ASCII: nothing tells, and a new value goes in as 1251.
  EXPECT_EQ(IniFile::Parse("[A]\nk=v\n").encoding(), IniEncoding::kCp1251);
}

// `echo 'Реестр=…' >> ZorvelXL.ini` in a UTF-8 terminal: one line of UTF-8 in
// a 1251 file is read as what it says, and the rest as 1251.
TEST(IniFile, AUtf8LineAppendedToA1251FileIsReadAsUtf8) {
  const std::string bytes =
      *Utf8ToCp1251("[Настройки]\r\nРабочая директория=/data/дампы\r\n") + "Реестр=postgresql://db/zorvel\n";
  IniFile ini = IniFile::Parse(bytes);
  // One UTF-8 line does not change the encoding of the whole file. Decoding goes line by line,
  // while encoding() tells how new values will be written.
  EXPECT_EQ(ini.encoding(), IniEncoding::kCp1251);
  EXPECT_EQ(ini.GetString("Настройки", "Рабочая директория", ""), "/data/дампы");
  EXPECT_EQ(ini.GetString("Настройки", "Реестр", ""), "postgresql://db/zorvel");
  // Written back, the line that was set is 1251 like the file.
  ASSERT_TRUE(ini.Set("Настройки", "Реестр", "реестр.sqlite"));
  EXPECT_NE(ini.Serialize().find(*Utf8ToCp1251("Реестр=реестр.sqlite")), std::string::npos);
}

TEST(Settings, AUtf8FileKeepsItsEncodingWhenTheWindowSavesIt) {
  TestFolder folder;
  ASSERT_TRUE(WriteFileAtomically(SettingsPath(folder.path()),
                                  "[Настройки]\nРеестр=команда.sqlite\nНедавняя папка 1=/data/日本\n"));
  Result<Settings> s = LoadSettings(folder.path());
  ASSERT_TRUE(s);
  EXPECT_EQ(s->register_target, "команда.sqlite");
  // 1251 cannot hold this folder name, so finding it again after the saves proves that the file
  // was never converted.
  EXPECT_EQ(s->recent_folders, std::vector<std::string>{"/data/日本"});
  // 0 differs from the default of 3, so the value read back below must have come from the file.
  s->view_style = 0;
  // Two saves go to one file one after the other. The second must keep what the first wrote, which
  // is why both keys are looked for afterwards.
  ASSERT_TRUE(SaveSettings(folder.path(), *s));
  ASSERT_TRUE(SaveRegisterSettings(folder.path(), *s));
  // Raw bytes are read here, bypassing the parser. The literals searched for are UTF-8, so a file
  // turned into 1251 would not match.
  const std::string bytes = ReadWholeFile(SettingsPath(folder.path())).bytes;
  EXPECT_NE(bytes.find("Вид списка файлов=0"), std::string::npos) << bytes;
  EXPECT_NE(bytes.find("Реестр=команда.sqlite"), std::string::npos) << bytes;
  Result<Settings> back = LoadSettings(folder.path());
  ASSERT_TRUE(back);
  EXPECT_EQ(back->recent_folders, std::vector<std::string>{"/data/日本"});
  EXPECT_EQ(back->view_style, 0);
}

TEST(Settings, DefaultsWithoutAFileAndWrittenBack) {
  TestFolder folder;
  Result<Settings> s = LoadSettings(folder.path());
  ASSERT_TRUE(s);
  EXPECT_EQ(s->view_style, 3);
  // With no file to name a work folder, the folder that was asked for settings stands in for it.
  EXPECT_EQ(s->work_folder, PathToUtf8(folder.path()));
  ASSERT_TRUE(SaveSettings(folder.path(), *s));
  ReadOutcome bytes = ReadWholeFile(folder.path() / "ZorvelXL.ini");
  ASSERT_TRUE(bytes.ok);
  // The bytes spell "Вид списка файлов=3" in 1251: a settings file that did not exist before is
  // created in that encoding.
  EXPECT_NE(bytes.bytes.find("\xC2\xE8\xE4 \xF1\xEF\xE8\xF1\xEA\xE0 \xF4\xE0\xE9\xEB\xEE\xE2=3"), std::string::npos);
  Result<Settings> again = LoadSettings(folder.path());
  ASSERT_TRUE(again);
  EXPECT_EQ(again->work_folder, PathToUtf8(folder.path()));
}

TEST(Settings, WindowPlaceAndSizesRoundTripAndBadValuesGiveTheDefaults) {
  TestFolder folder;
  Settings s = *LoadSettings(folder.path());
  EXPECT_TRUE(s.window_geometry.empty());
  EXPECT_TRUE(s.splitter_sizes.empty());
  // The negative position is deliberate: a window can start left of the screen edge, so the list
  // must keep its sign.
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
    // The file saved above is loaded again on each round and just the geometry is replaced, so the
    // rest stays valid. The bad values are a letter among numbers, an empty field in the middle, a
    // wrong separator and an empty field at the end.
    IniFile ini = *IniFile::Load(SettingsPath(folder.path()));
    ASSERT_TRUE(ini.Set(kSettingsSection, kKeyWindowGeometry, bad));
    ASSERT_TRUE(ini.Save(SettingsPath(folder.path())));
    EXPECT_TRUE(LoadSettings(folder.path())->window_geometry.empty()) << bad;
  }
}

TEST(FileIo, UncommittedWriterLeavesNothing) {
  TestFolder folder;
  {
    // The inner block ends the writer's life without a commit. The folder must be looked at after
    // that, since the cleanup happens in the destructor.
    AtomicFileWriter writer;
    ASSERT_TRUE(writer.Open(folder.path() / "x.tmp"));
    ASSERT_TRUE(writer.Write("partial"));
  }
  EXPECT_TRUE(std::filesystem::is_empty(folder.path()));
}

TEST(FileIo, ReadingAFolderOrAMissingFileIsCannotOpen) {
  TestFolder folder;
  std::filesystem::create_directory(folder.path() / "x.sai");
  // A folder with a dump's extension and a name that does not exist must fail alike, and the
  // message must name the path.
  for (auto p : {folder.path() / "x.sai", folder.path() / "missing.rpk"}) {
    ReadOutcome r = ReadWholeFile(p);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.error.kind, ReadFailure::kCannotOpen);
    EXPECT_NE(r.error.message.find(PathToUtf8(p)), std::string::npos);
  }
}

}  // namespace
}  // namespace zorvel
