// Every input the fuzz targets ever failed on, replayed through the same checks
// (tests/data/fuzz/<target>/). Under the sanitizer build a bad read here is a
// failure, not luck.
#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "base/file_io.h"
#include "base/ini_file.h"
#include "layout_input.h"
#include "passport_input.h"
#include "settings_input.h"
#include "test_folder.h"
#include "workbook_input.h"
#include "workspace/settings.h"

namespace zorvel {
namespace {

std::vector<std::filesystem::path> Findings(const std::string& target) {
  std::vector<std::filesystem::path> files;
  const std::filesystem::path folder = std::filesystem::path(ZORVEL_SOURCE_DIR) / "tests/data/fuzz" / target;
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) files.push_back(entry.path());
  return files;
}

std::string Bytes(const std::filesystem::path& path) {
  ReadOutcome read = ReadWholeFile(path);
  EXPECT_TRUE(read.ok) << read.error.message;
  return read.bytes;
}

std::span<const std::uint8_t> AsBytes(const std::string& s) {
  return {reinterpret_cast<const std::uint8_t*>(s.data()), s.size()};
}

TEST(FuzzFindings, PassportInputsDecode) {
  for (const auto& path : Findings("passport")) {
    SCOPED_TRACE(path.filename().string());
    fuzz::ExercisePassport(AsBytes(Bytes(path)));
  }
}

TEST(FuzzFindings, SettingsInputsSurviveSaving) {
  for (const auto& path : Findings("settings")) {
    TestFolder folder;
    EXPECT_EQ(fuzz::ExerciseSettings(Bytes(path), folder.path()), "") << path.filename();
  }
}

TEST(FuzzFindings, LayoutInputsEndWithAStatus) {
  for (const auto& path : Findings("layout")) {
    TestFolder folder;
    EXPECT_EQ(fuzz::ExerciseLayout(AsBytes(Bytes(path)), folder.path()), "") << path.filename();
  }
}

TEST(FuzzFindings, WorkbookInputsAreRefusedOrWritten) {
  for (const auto& path : Findings("workbook")) {
    TestFolder folder;
    EXPECT_EQ(fuzz::ExerciseWorkbook(AsBytes(Bytes(path)), folder.path()), "") << path.filename();
  }
}

// The fuzzer's first settings finding: a work folder with a line break in it was
// written as two lines, so the rest of the text became a line of its own and
// could set any key. Such a text is refused now and the file stays as it was.
TEST(FuzzFindings, LineBreakInASettingIsRefusedAndTheFileKept) {
  TestFolder folder;
  IniFile old;
  ASSERT_TRUE(old.Set(kSettingsSection, kKeyViewStyle, "1"));
  ASSERT_TRUE(old.Save(SettingsPath(folder.path())));
  for (const char* injected : {"/home/x\r[Настройки]\r\nВид списка файлов=0", "/home/x\nВид списка файлов=2"}) {
    Settings settings;
    settings.view_style = 3;
    settings.work_folder = injected;
    Result<void> saved = SaveSettings(folder.path(), settings);
    ASSERT_FALSE(saved.ok()) << injected;
    EXPECT_NE(saved.error().message.find(kKeyWorkFolder), std::string::npos) << saved.error().message;
    Result<Settings> loaded = LoadSettings(folder.path());
    ASSERT_TRUE(loaded.ok());
    EXPECT_EQ(loaded->view_style, 1);
  }
}

// make_seeds.py cannot include the model maps; its copy of the places where
// seeds are cut must stay the one the fuzz target uses.
TEST(FuzzSeeds, SeedScriptCutsWhereTheTargetPlacesInputs) {
  const std::string script = Bytes(std::filesystem::path(ZORVEL_SOURCE_DIR) / "fuzz/make_seeds.py");
  std::smatch m;
  ASSERT_TRUE(std::regex_search(script, m, std::regex(R"(\nAREAS = \(([^)]*)\))")));
  std::vector<std::size_t> areas;
  std::istringstream list(m[1].str());
  for (std::string item; std::getline(list, item, ',');) areas.push_back(std::stoul(item));
  EXPECT_EQ(areas, fuzz::SeedAreas());
}

}  // namespace
}  // namespace zorvel
