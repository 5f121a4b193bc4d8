// The installed program as a user meets it: `cmake --install` into a staging
// folder, then the installed zorvel-cli started from another folder with a
// home of its own. The user's files must land in the XDG folders of that home
// and the installed tree must stay as installed.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "base/cp1251.h"
#include "command_run.h"
#include "dump/models/all_models.h"
#include "emulated_reader.h"
#include "gmock/gmock.h"
#include "gtest/gtest.h"
#include "test_folder.h"

namespace zorvel {
namespace {

using ::testing::HasSubstr;
using Path = std::filesystem::path;

// Every file and folder below `root`, relative to it, with its size.
std::set<std::string> TreeOf(const Path& root) {
  std::set<std::string> tree;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(root)) {
    std::string line = entry.path().lexically_relative(root).string();
    if (entry.is_regular_file()) line += " " + std::to_string(entry.file_size());
    tree.insert(line);
  }
  return tree;
}

Path FirstSampleOfKind(const std::string& extension) {
  std::vector<Path> found;
  for (const auto& entry : std::filesystem::directory_iterator(Path(ZORVEL_SOURCE_DIR) / "samples")) {
    if (entry.path().extension() == extension) found.push_back(entry.path());
  }
  std::sort(found.begin(), found.end());
  return found.empty() ? Path() : found.front();
}

class InstalledProgram : public ::testing::Test {
 protected:
  void SetUp() override {
    stage_ = scratch_.path() / "stage";
    home_ = scratch_.path() / "home";
    elsewhere_ = scratch_.path() / "elsewhere";
    std::filesystem::create_directories(home_);
    std::filesystem::create_directories(elsewhere_);
    test::CliRun install = test::RunCommand(
        scratch_.path(), "env", {"DESTDIR=" + stage_.string(), ZORVEL_CMAKE, "--install", ZORVEL_BINARY_DIR});
    ASSERT_EQ(install.exit_code, 0) << install.out << install.err;
    installed_ = TreeOf(stage_);
  }

  Path Staged(const std::string& absolute) const { return stage_ / Path(absolute).relative_path(); }
  Path Cli() const { return Staged(ZORVEL_INSTALL_FULL_BINDIR) / "zorvel-cli"; }

  // The installed zorvel-cli started in `elsewhere_` with nothing of the
  // test's own environment but the given variables.
  test::CliRun RunInstalled(const std::vector<std::string>& variables, const std::vector<std::string>& args) const {
    std::vector<std::string> command = {"-i", "-C", elsewhere_.string(), "PATH=/usr/bin:/bin", "LC_ALL=C.UTF-8"};
    command.insert(command.end(), variables.begin(), variables.end());
    command.push_back(Cli().string());
    command.insert(command.end(), args.begin(), args.end());
    return test::RunCommand(scratch_.path(), "env", command);
  }

  std::vector<std::string> XdgVariables() const {
    return {"HOME=" + home_.string(), "XDG_DATA_HOME=" + (home_ / "data").string(),
            "XDG_CONFIG_HOME=" + (home_ / "config").string(), "XDG_STATE_HOME=" + (home_ / "state").string()};
  }

  TestFolder scratch_;
  Path stage_, home_, elsewhere_;
  std::set<std::string> installed_;
};

TEST_F(InstalledProgram, InstallsTheProgramItsDataAndItsDesktopFilesAndNothingElse) {
  const Path bin = Staged(ZORVEL_INSTALL_FULL_BINDIR);
  std::set<std::string> programs;
  for (const auto& entry : std::filesystem::directory_iterator(bin)) programs.insert(entry.path().filename().string());
  std::set<std::string> expected = {"zorvel-cli"};
  if (ZORVEL_WITH_GUI) expected.insert("zorvel");
  EXPECT_EQ(programs, expected);

  const Path data = Staged(ZORVEL_INSTALL_FULL_DATA_DIR);
  std::vector<std::string> shipped = {"VersionRP.ini", "Отчет ВИТ-5М.xlsx"};
  for (DeviceModel model : kAllModels) shipped.emplace_back(MapOf(model).layout_file);
  for (const std::string& name : shipped) {
    EXPECT_TRUE(std::filesystem::is_regular_file(data / name)) << name;
  }
  // Only shipped data: no settings, working copy or report of the build's own runs.
  for (const auto& entry : std::filesystem::directory_iterator(data)) {
    const std::string ext = entry.path().extension().string();
    EXPECT_TRUE(ext == ".dll" || ext == ".xlsx" || entry.path().filename() == "VersionRP.ini") << entry.path();
  }

  const Path share = Staged(ZORVEL_INSTALL_FULL_DATADIR);
  std::vector<Path> files = {Staged(ZORVEL_INSTALL_FULL_MANDIR) / "man1" / "zorvel-cli.1.gz",
                             Staged(ZORVEL_INSTALL_FULL_MANDIR) / "man1" / "zorvel.1.gz",
                             share / "doc" / "zorvel" / "copyright"};
  if (ZORVEL_WITH_GUI) {
    for (const char* name :
         {"applications/invalid.zorvel.Zorvel.desktop", "metainfo/invalid.zorvel.Zorvel.metainfo.xml",
          "icons/hicolor/scalable/apps/zorvel.svg", "icons/hicolor/16x16/apps/zorvel.png",
          "icons/hicolor/48x48/apps/zorvel.png", "icons/hicolor/256x256/apps/zorvel.png"}) {
      files.push_back(share / name);
    }
  }
  for (const Path& file : files) EXPECT_TRUE(std::filesystem::is_regular_file(file)) << file;
}

TEST_F(InstalledProgram, ReadingAndReportFromAnotherFolderKeepTheUsersFilesInTheXdgFolders) {
  // The settings of an installed program are read from the XDG config
  // folder: the reading tries the port they name, and its image lands in the
  // XDG state folder.
  EmulatedReader reader(EmulatorSettings{});
  std::filesystem::create_directories(home_ / "config" / "zorvel");
  std::ofstream(home_ / "config" / "zorvel" / "ZorvelXL.ini", std::ios::binary)
      << Utf8ToCp1251Lossy("[Настройки]\r\nПорт=/dev/zorvel-install-test-port; " + reader.device() + "\r\n");
  test::CliRun read = RunInstalled(XdgVariables(), {"read"});
  ASSERT_EQ(read.exit_code, 0) << read.out << read.err;
  EXPECT_THAT(read.out, HasSubstr("Поиск ПКД-8 (/dev/zorvel-install-test-port)..."));
  const std::vector<std::uint8_t> image = SealedTestImage();
  EXPECT_EQ(test::ReadText(home_ / "state" / "zorvel" / "default.tmp"), std::string(image.begin(), image.end()));

  const Path sample = FirstSampleOfKind(".sai");
  ASSERT_FALSE(sample.empty());
  test::CliRun report = RunInstalled(XdgVariables(), {"report", sample.string(), "-o", "отчет.xlsx"});
  ASSERT_EQ(report.exit_code, 0) << report.out << report.err;
  EXPECT_THAT(report.out, HasSubstr("Отчет создан."));
  const std::string made = test::ReadText(elsewhere_ / "отчет.xlsx");
  EXPECT_EQ(made.substr(0, 2), "PK");  // a zip package, as .xlsx files are

  // A template of the shipped name in the user's data folder replaces it: a
  // broken one makes the report fail naming the user's file.
  std::filesystem::create_directories(home_ / "data" / "zorvel");
  for (const auto& entry : std::filesystem::directory_iterator(Staged(ZORVEL_INSTALL_FULL_DATA_DIR))) {
    if (entry.path().extension() != ".xlsx") continue;
    std::ofstream(home_ / "data" / "zorvel" / entry.path().filename()) << "no zip";
  }
  test::CliRun replaced = RunInstalled(XdgVariables(), {"report", sample.string(), "-o", "второй.xlsx"});
  EXPECT_EQ(replaced.exit_code, 1) << replaced.out << replaced.err;
  EXPECT_THAT(replaced.err, HasSubstr((home_ / "data" / "zorvel").string()));

  // Nothing but the report in the folder it was started from, nothing new in
  // the installed tree, nothing in the home outside the XDG folders.
  EXPECT_EQ(TreeOf(elsewhere_), (std::set<std::string>{"отчет.xlsx " + std::to_string(made.size())}));
  EXPECT_EQ(TreeOf(stage_), installed_);
  for (const auto& entry : std::filesystem::directory_iterator(home_)) {
    const std::string name = entry.path().filename().string();
    EXPECT_TRUE(name == "config" || name == "data" || name == "state") << name;
  }
}

TEST_F(InstalledProgram, WithoutXdgVariablesTheUsersFoldersAreBelowHome) {
  test::CliRun paths = RunInstalled({"HOME=" + home_.string()}, {"paths"});
  ASSERT_EQ(paths.exit_code, 0) << paths.err;
  const std::string home = home_.string();
  EXPECT_THAT(paths.out, HasSubstr("Установленная программа"));
  EXPECT_THAT(paths.out, HasSubstr("Данные пользователя: " + home + "/.local/share/zorvel\n"));
  EXPECT_THAT(paths.out, HasSubstr("Данные программы: " + Staged(ZORVEL_INSTALL_FULL_DATA_DIR).string() + "\n"));
  EXPECT_THAT(paths.out, HasSubstr("Настройки: " + home + "/.config/zorvel/ZorvelXL.ini\n"));
  EXPECT_THAT(paths.out, HasSubstr("Рабочая копия: " + home + "/.local/state/zorvel/default.tmp\n"));
  EXPECT_THAT(paths.out, HasSubstr("Журнал работы: " + home + "/.local/state/zorvel/zorvel.log\n"));
  EXPECT_THAT(paths.out, HasSubstr("Папка отчетов: " + home + "/Documents/ZORVEL\n"));

  const Path sample = FirstSampleOfKind(".pkd");
  ASSERT_FALSE(sample.empty());
  test::CliRun report = RunInstalled({"HOME=" + home_.string()}, {"report", sample.string(), "-o", "отчет.xlsx"});
  ASSERT_EQ(report.exit_code, 0) << report.out << report.err;
  EXPECT_EQ(TreeOf(stage_), installed_);
  // The report's dump went into the register, in the default data folder.
  EXPECT_TRUE(std::filesystem::is_regular_file(home_ / ".local/share/zorvel/register.sqlite"));
  for (const auto& entry : std::filesystem::recursive_directory_iterator(home_)) {
    const std::string relative = entry.path().lexically_relative(home_).string();
    // At most the working copy and the trace, in the default state folder,
    // and the register.
    EXPECT_TRUE(std::string_view(".local/state/zorvel/default.tmp").starts_with(relative) ||
                std::string_view(".local/state/zorvel/zorvel.log").starts_with(relative) ||
                std::string_view(".local/share/zorvel/register.sqlite").starts_with(relative))
        << relative;
  }
}

}  // namespace
}  // namespace zorvel
