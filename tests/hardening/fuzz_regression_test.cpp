// Every input the fuzz targets ever failed on, replayed through the same checks
// (tests/data/fuzz/<target>/; a target without findings has no folder). Under
// the sanitizer build a bad read here is a failure, not luck.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "base/file_io.h"
#include "base/ini_file.h"
#include "base/utf8_path.h"
#include "command_run.h"
#include "dump_logs_input.h"
#include "layout_input.h"
#include "passport_input.h"
#include "hostile_register_input.h"
#include "register_input.h"
#include "settings_input.h"
#include "test_folder.h"
#include "workbook_input.h"
#include "workspace/settings.h"

namespace zorvel {
namespace {

std::string Bytes(const std::filesystem::path& path) {
  ReadOutcome read = ReadWholeFile(path);
  EXPECT_TRUE(read.ok) << read.error.message;
  return read.bytes;
}

std::span<const std::uint8_t> AsBytes(const std::string& s) {
  return {reinterpret_cast<const std::uint8_t*>(s.data()), s.size()};
}

// Each target's check of one input: empty when the input passes, else what
// went wrong. A folder is made when a target first fails on an input.
using Exercise = std::function<std::string(const std::string& input)>;

const std::map<std::string, Exercise>& Exercises() {
  static const std::map<std::string, Exercise> kByTarget = {
      {"passport",
       [](const std::string& input) {
         fuzz::ExercisePassport(AsBytes(input));
         return std::string();
       }},
      {"settings",
       [](const std::string& input) {
         TestFolder folder;
         return fuzz::ExerciseSettings(input, folder.path());
       }},
      {"layout",
       [](const std::string& input) {
         TestFolder folder;
         return fuzz::ExerciseLayout(AsBytes(input), folder.path());
       }},
      {"workbook",
       [](const std::string& input) {
         TestFolder folder;
         return fuzz::ExerciseWorkbook(AsBytes(input), folder.path());
       }},
      {"logs",
       [](const std::string& input) {
         TestFolder folder;
         return fuzz::ExerciseLogs(AsBytes(input), folder.path());
       }},
      {"compare",
       [](const std::string& input) {
         TestFolder folder;
         return fuzz::ExerciseCompare(AsBytes(input), folder.path());
       }},
      {"later", [](const std::string& input) { return fuzz::ExerciseLaterVisit(AsBytes(input)); }},
      {"register_import",
       [](const std::string& input) {
         TestFolder folder;
         return fuzz::ExerciseRegisterImport(AsBytes(input), folder.path(), ZORVEL_PROGRAM_DIR);
       }},
      {"register_open",
       [](const std::string& input) {
         TestFolder folder;
         return fuzz::ExerciseRegisterOpen(AsBytes(input), folder.path());
       }},
      {"register_hostile",
       [](const std::string& input) {
         TestFolder folder;
         return fuzz::ExerciseHostileRegister(AsBytes(input), folder.path(), ZORVEL_PROGRAM_DIR);
       }},
  };
  return kByTarget;
}

// One run over every finding of every target, so that no target's replay can
// pass by finding no inputs: a folder must name a target and hold an input.
TEST(FuzzFindings, EveryStoredInputPassesItsTargetsChecks) {
  const std::filesystem::path root = std::filesystem::path(ZORVEL_SOURCE_DIR) / "tests/data/fuzz";
  int replayed = 0;
  for (const auto& folder : std::filesystem::directory_iterator(root)) {
    const std::string target = PathToUtf8(folder.path().filename());
    auto exercise = Exercises().find(target);
    if (exercise == Exercises().end()) {
      ADD_FAILURE() << folder.path() << " names no fuzz target";
      continue;
    }
    int inputs = 0;
    for (const auto& input : std::filesystem::directory_iterator(folder.path())) {
      SCOPED_TRACE(PathToUtf8(input.path()));
      EXPECT_EQ(exercise->second(Bytes(input.path())), "");
      ++inputs;
    }
    EXPECT_GT(inputs, 0) << folder.path() << " holds no input";
    replayed += inputs;
  }
  EXPECT_GT(replayed, 0) << "no finding under " << root;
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

// make_seeds.py cannot include the model maps: it asks zorvel-cli for the
// models, and must cut its seeds where the fuzz target places short inputs.
TEST(FuzzSeeds, SeedScriptCutsWhereTheTargetPlacesInputs) {
  TestFolder folder;
  const std::string fuzz_folder = PathToUtf8(std::filesystem::path(ZORVEL_SOURCE_DIR) / "fuzz");
  const test::CliRun run =
      test::RunCommand(folder.path(), "python3",
                       {"-c",
                        "import sys, types; sys.path.insert(0, sys.argv[1]); import make_seeds; "
                        "print(' '.join(map(str, make_seeds.seed_areas(types.SimpleNamespace(cli=sys.argv[2])))))",
                        fuzz_folder, ZORVEL_CLI});
  ASSERT_EQ(run.exit_code, 0) << run.err;
  std::vector<std::size_t> areas;
  std::istringstream list(run.out);
  for (std::size_t area; list >> area;) areas.push_back(area);
  EXPECT_EQ(areas, fuzz::SeedAreas());
}

}  // namespace
}  // namespace zorvel
