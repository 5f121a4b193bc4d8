/*
 * Checks how PrepareReport picks a layout, builds the working copy and words its errors, and how
 * FindDataFile chooses between a user's and a shipped file. The fixture lays out a program folder
 * with a work folder inside and fills in a request; each test writes the layouts, version map or
 * dumps it needs, sets the file name and passport, and then looks at the result. Layout files
 * start with a marker word, so a test can tell from the first line which file was used.
 */
#include "report/report_request.h"

#include <gtest/gtest.h>

#include <fstream>

#include "base/cp1251.h"
#include "base/file_io.h"
#include "base/utf8_path.h"
#include "report/data_file_lookup.h"
#include "report/layout_file.h"
#include "test_folder.h"

namespace zorvel {
namespace {

// GoogleTest builds a new fixture for each test, so files and passport entries do not carry over.
// The members are constructed before the constructor's body runs, so program.path() can be used
// there.
class ReportRequestTest : public ::testing::Test {
 protected:
  ReportRequestTest() {
    std::filesystem::create_directory(work());
    request.program_folder = program.path();
    request.work_folder = work();
    request.decimal_separator = ',';
  }

  std::filesystem::path work() const { return program.path() / "work"; }

  void WriteLayout(const std::string& name, const std::string& first_line) {
    WriteLayoutIn(program.path(), name, first_line);
  }

  // Adds a second line, which the first test expects back as the second of exactly two layout
  // lines. The ASSERT macros need a void function and leave only this helper, so the calling test
  // runs on after a failure here.
  static void WriteLayoutIn(const std::filesystem::path& folder, const std::string& name,
                            const std::string& first_line) {
    Result<std::string> stored = EncodeLayoutText(first_line + "\r\nкомментарий\r\n");
    ASSERT_TRUE(stored.ok());
    // Makes missing parents as well: the user's data folder in the later test lies two levels
    // below an existing one.
    std::filesystem::create_directories(folder);
    ASSERT_TRUE(WriteFileAtomically(folder / PathFromUtf8(name), *stored).ok());
  }

  void WriteVersionMap(const std::string& utf8_text) { WriteVersionMapIn(program.path(), utf8_text); }

  static void WriteVersionMapIn(const std::filesystem::path& folder, const std::string& utf8_text) {
    std::filesystem::create_directories(folder);
    ASSERT_TRUE(WriteFileAtomically(folder / "VersionRP.ini", Utf8ToCp1251(utf8_text).value()).ok());
  }

  // The stream is a temporary and closes at the end of the statement, so the dump is complete on
  // disk before a test calls PrepareReport.
  void WriteDump(const std::string& name, std::size_t size, std::uint8_t fill) {
    std::ofstream(work() / PathFromUtf8(name), std::ios::binary) << std::string(size, static_cast<char>(fill));
  }

  TestFolder program;
  ReportRequest request;
};

// The dump is shorter than the working copy, so the test can tell its parts by their bytes: 100000
// bytes of 0xAB from the file, zeros up to 270337, and passport entries in their slots.
TEST_F(ReportRequestTest, ForeignDumpGetsAWorkingCopyOfItsOwnWithTheEditedPassport) {
  WriteLayout("rpV5C.dll", "ВИТ-5С\tОтчет.xlsx");
  WriteDump("x.pkd", 100000, 0xAB);
  // The unsaved image of a reading waits in the program folder.
  ASSERT_TRUE(WriteFileAtomically(program.path() / "default.tmp", "reading").ok());
  request.file_name = "x.pkd";
  request.passport[kModelEntry] = "ВИТ-5С";
  request.passport[kRecorderVersionEntry] = "2.1";
  request.passport[kCraneModelEntry] = "КС-55";  // 5 characters in a 20-byte slot

  Result<PreparedReport> prepared = PrepareReport(request);
  ASSERT_TRUE(prepared.ok()) << prepared.error().message;
  EXPECT_EQ(prepared->source_path, work() / "x.pkd");
  EXPECT_EQ(prepared->layout_lines, (std::vector<std::string>{"ВИТ-5С\tОтчет.xlsx", "комментарий"}));
  EXPECT_EQ(prepared->model_designation, "ВИТ-5С");
  EXPECT_EQ(prepared->recorder_version, "2.1");
  EXPECT_EQ(prepared->decimal_separator, ',');

  // The working copy is handed back in memory, so the reading's image on disk must still hold its
  // old text.
  EXPECT_EQ(ReadWholeFile(program.path() / "default.tmp").bytes, "reading");
  ASSERT_TRUE(prepared->working_copy.has_value());
  const std::string& copy = *prepared->working_copy;
  // ASSERT rather than EXPECT, since the substr calls below count on this length.
  ASSERT_EQ(copy.size(), 271067u);
  EXPECT_EQ(copy.substr(0, 100000), std::string(100000, '\xAB'));
  EXPECT_EQ(copy.substr(100000, 270337 - 100000), std::string(270337 - 100000, '\0'));
  // Code page 1251 takes one byte per character, so the 5 characters are followed by 15 zeros to
  // fill the 20 bytes; the 6 of the model below are followed by 14.
  EXPECT_EQ(copy.substr(kPassportSlots[5].offset, 20), Utf8ToCp1251("КС-55").value() + std::string(15, '\0'));
  EXPECT_EQ(copy.substr(kPassportSlots[0].offset, 20), Utf8ToCp1251("ВИТ-5С").value() + std::string(14, '\0'));
}

// None of the three dumps is written to disk, so success also shows that PrepareReport does not
// need to read a file it will not copy. X.SAI and z.Pkd differ from copied extensions only in
// case.
TEST_F(ReportRequestTest, OnlyExactLowerCaseForeignExtensionsAreCopied) {
  WriteLayout("rpV5C.dll", "ВИТ-5С\tОтчет.xlsx");
  request.passport[kModelEntry] = "ВИТ-5С";
  for (const char* name : {"X.SAI", "y.rpk", "z.Pkd"}) {
    request.file_name = name;
    Result<PreparedReport> prepared = PrepareReport(request);
    ASSERT_TRUE(prepared.ok()) << name;
    EXPECT_EQ(prepared->source_path, work() / PathFromUtf8(name));
    EXPECT_FALSE(prepared->working_copy.has_value()) << name;
  }
}

TEST_F(ReportRequestTest, VersionMapChoosesTheLayout) {
  WriteLayout("rpV5C.dll", "default\tОтчет.xlsx");
  WriteLayout("rpV5C_20.dll", "v20\tОтчет.xlsx");
  WriteVersionMap("[ВИТ-5С]\r\n2.0=rpV5C_20.dll\r\n3.0=нет\r\n[ВИТ-5Б]\r\n1.0=rpV5C_20.dll\r\n");
  struct Case {
    std::string model, version, layout;
  };
  const Case cases[] = {
      {"ВИТ-5С", "2.0", "v20"},
      {"ВИТ-5С", "2.1", "default"},
      {"ВИТ-5С", "3.0", "default"},  // "нет" is no entry
      {"ВИТ-5Б", "1.0", "v20"},      // a map entry serves even a model without its default file
  };
  for (const Case& c : cases) {
    request.file_name = "a.rpk";
    request.passport[kModelEntry] = c.model;
    request.passport[kRecorderVersionEntry] = c.version;
    Result<PreparedReport> prepared = PrepareReport(request);
    ASSERT_TRUE(prepared.ok()) << c.version << ": " << prepared.error().message;
    // Only the marker at the start of the line is compared, so the length is cut to that of the
    // expected word.
    EXPECT_EQ(prepared->layout_lines.at(0).substr(0, c.layout.size()), c.layout) << c.model << " " << c.version;
  }
}

// Goes through three failures in turn on one request: no file and an empty passport, a file whose
// model is not known, and a known model whose layout file is absent. Each step must change the
// message.
TEST_F(ReportRequestTest, NoLayoutFileMeansNoLibraryAndSaysWhichFileOrWhy) {
  // Right after start-up: no file, no passport; the name "нет" does not exist.
  EXPECT_EQ(PrepareReport(request).error().message, "Нет библиотеки. Файл для отчета не выбран.");
  // A dump of no known model has no layout to look for.
  request.file_name = "a.rpk";
  request.passport[kModelEntry] = "нет";
  EXPECT_EQ(PrepareReport(request).error().message, "Нет библиотеки. Модель регистратора не определена (файл \"" +
                                                        PathToUtf8(work() / "a.rpk") +
                                                        "\", в паспорте записано \"нет\").");
  // A known model: the layout file looked for is named with its full path.
  request.passport[kModelEntry] = "ВИТ-3";
  request.passport[kRecorderVersionEntry] = "1.2";
  const std::string message = PrepareReport(request).error().message;
  // rfind with position 0 can match only at the very start, so this checks the beginning of the
  // message without searching the rest.
  EXPECT_EQ(message.rfind("Нет библиотеки. Модель ВИТ-3, версия РП \"1.2\": ", 0), 0u) << message;
  EXPECT_NE(message.find("\"" + PathToUtf8(program.path() / "rpV3.dll") + "\""), std::string::npos) << message;
}

// One entry climbs out with parent folders, the other is an absolute path. No rpV3.dll is written,
// so a failure alone would prove little; the text must name the program folder and the map to show
// that the entry was the cause.
TEST_F(ReportRequestTest, VersionMapCannotNameFilesOutsideTheProgramFolder) {
  WriteVersionMap("[ВИТ-3]\r\n1=..\\..\\etc\\passwd\r\n2=/etc/passwd\r\n");
  request.passport[kModelEntry] = "ВИТ-3";
  for (const char* version : {"1", "2"}) {
    request.passport[kRecorderVersionEntry] = version;
    Result<PreparedReport> prepared = PrepareReport(request);
    ASSERT_FALSE(prepared.ok());
    EXPECT_NE(prepared.error().message.find("папки программы"), std::string::npos) << prepared.error().message;
    EXPECT_NE(prepared.error().message.find("VersionRP.ini"), std::string::npos);
  }
}

TEST_F(ReportRequestTest, ForeignDumpThatCannotBeReadIsReported) {
  WriteLayout("rpV5M.dll", "ВИТ-5М\tОтчет.xlsx");
  request.file_name = "x.sai";
  request.passport[kModelEntry] = "ВИТ-5М";
  // A folder takes the dump's name, so the path exists but cannot be read as a file. The layout is
  // in place, which leaves the dump as the reason for the failure.
  std::filesystem::create_directory(work() / "x.sai");
  Result<PreparedReport> prepared = PrepareReport(request);
  ASSERT_FALSE(prepared.ok());
  EXPECT_NE(prepared.error().message.find("x.sai\": это не файл (папка)"), std::string::npos)
      << prepared.error().message;
}

// An installed program: the shipped data read-only in one folder, the user's
// own data, settings and the reading's working copy in the XDG folders of the
// home. A report writes into none of them.
TEST_F(ReportRequestTest, UserDataReplacesShippedFilesByNameAndNoFolderGetsAWorkingCopy) {
  TestFolder home;
  DataLocations locations;
  locations.shipped_data = program.path();
  locations.user_data = home.path() / "share" / "zorvel";
  locations.working_copy_folder = home.path() / "state" / "zorvel";  // not made yet
  UseLocations(request, locations);

  WriteLayout("rpV5C.dll", "shipped V5C\tОтчет.xlsx");
  WriteLayout("rpV5B.dll", "shipped V5B\tОтчет.xlsx");
  WriteVersionMap("[ВИТ-5С]\r\n2.0=rpV5C.dll\r\n");
  struct Case {
    std::string model, version, layout;
  };
  const Case before_user_files[] = {{"ВИТ-5С", "2.0", "shipped V5C"}, {"ВИТ-5Б", "1.0", "shipped V5B"}};
  const Case with_user_files[] = {
      {"ВИТ-5С", "2.0", "site V5C 2.0"},  // the site's own version map names its own layout
      {"ВИТ-5С", "2.1", "shipped V5C"},   // its map has no entry: the model's default, shipped
      {"ВИТ-5Б", "1.0", "user V5B"},      // a layout of the shipped name, replaced
  };
  // The parameter is auto because the two case arrays have different lengths and so different
  // types. An ASSERT inside leaves only the lambda, not the test.
  auto check = [&](const auto& cases) {
    for (const Case& c : cases) {
      request.file_name = "a.rpk";
      request.passport[kModelEntry] = c.model;
      request.passport[kRecorderVersionEntry] = c.version;
      Result<PreparedReport> prepared = PrepareReport(request);
      ASSERT_TRUE(prepared.ok()) << c.model << " " << c.version << ": " << prepared.error().message;
      EXPECT_EQ(prepared->layout_lines.at(0).substr(0, c.layout.size()), c.layout) << c.model << " " << c.version;
      EXPECT_EQ(prepared->user_data_folder, locations.user_data);
    }
  };
  check(before_user_files);  // the user's data folder does not exist yet

  // Written only after the first check, so the same request is tried without and then with the
  // user's files. The map names a layout that exists in the user's folder alone.
  WriteVersionMapIn(locations.user_data, "[ВИТ-5С]\r\n2.0=rpV5C_site.dll\r\n");
  WriteLayoutIn(locations.user_data, "rpV5C_site.dll", "site V5C 2.0\tОтчет.xlsx");
  WriteLayoutIn(locations.user_data, "rpV5B.dll", "user V5B\tОтчет.xlsx");
  check(with_user_files);

  WriteDump("x.sai", 1000, 7);
  request.file_name = "x.sai";
  Result<PreparedReport> prepared = PrepareReport(request);
  ASSERT_TRUE(prepared.ok()) << prepared.error().message;
  EXPECT_EQ(prepared->source_path, work() / "x.sai");
  ASSERT_TRUE(prepared->working_copy.has_value());
  EXPECT_EQ(prepared->working_copy->size(), 271067u);
  // Preparing the 1000-byte dump yields a full-size copy in memory, yet the folder set for working
  // copies must still not exist.
  EXPECT_FALSE(std::filesystem::exists(locations.working_copy_folder));
  EXPECT_FALSE(std::filesystem::exists(program.path() / "default.tmp"));
}

// The shipped folder stays empty, so each shipped path expected here shows that FindDataFile
// returns it without checking that the file exists. A backslash in a name separates folders, and
// an empty user folder means shipped files only.
TEST(FindDataFile, UserFileFirstElseShippedAndNamesStayInsideBoth) {
  TestFolder folder;
  const std::filesystem::path user = folder.path() / "user", shipped = folder.path() / "shipped";
  std::filesystem::create_directories(user / "sub");
  std::filesystem::create_directories(shipped);
  std::ofstream(user / "own.xlsx") << "x";
  std::ofstream(user / "sub" / "t.xlsx") << "x";
  std::filesystem::create_directory(user / "folder.xlsx");  // a folder is no replacement

  EXPECT_EQ(FindDataFile(user, shipped, "own.xlsx", "шаблона").value(), user / "own.xlsx");
  EXPECT_EQ(FindDataFile(user, shipped, "sub\\t.xlsx", "шаблона").value(), user / "sub" / "t.xlsx");
  EXPECT_EQ(FindDataFile(user, shipped, "missing.xlsx", "шаблона").value(), shipped / "missing.xlsx");
  EXPECT_EQ(FindDataFile(user, shipped, "folder.xlsx", "шаблона").value(), shipped / "folder.xlsx");
  EXPECT_EQ(FindDataFile({}, shipped, "own.xlsx", "шаблона").value(), shipped / "own.xlsx");
  // A parent step, an absolute path, an empty name and a drive letter are errors; they do not fall
  // back to the shipped folder.
  for (const char* outside : {"../own.xlsx", "/etc/passwd", "", "C:\\x.xlsx"}) {
    EXPECT_FALSE(FindDataFile(user, shipped, outside, "шаблона").ok()) << outside;
  }
}

}  // namespace
}  // namespace zorvel
