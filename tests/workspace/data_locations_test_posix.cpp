// Where the program's files live, decided from made-up surroundings of a
// Linux machine: a build, a portable copy, an installed program, a staged or
// moved install.
#include "workspace/data_locations.h"

#include <map>
#include <set>
#include <string>

#include "base/utf8_path.h"
#include "gtest/gtest.h"
#include "test_folder.h"

namespace zorvel {
namespace {

using Path = std::filesystem::path;

// A machine described as plain data, which MakeEnvironment turns into the callbacks LocateData
// asks. Tests fill it by position: executable, files, writable folders, variables. Leaving out the
// last one keeps the default HOME, but giving it replaces the whole map, so a row that sets an XDG
// variable has to repeat HOME.
struct Surroundings {
  Path executable;
  std::set<std::string> files;
  // A folder counts as writable only if listed itself; its parents and subfolders are not implied.
  std::set<std::string> writable;
  std::map<std::string, std::string> variables = {{"HOME", "/home/ivan"}};
};

// Each callback owns a copy of its set or map, so the result may outlive `s`, and later edits to
// `s` show only after another call. read_text is not filled in here; a test that needs file
// contents assigns it afterwards.
Environment MakeEnvironment(const Surroundings& s) {
  Environment env;
  env.variable = [vars = s.variables](std::string_view name) -> std::optional<std::string> {
    // The map is keyed by std::string without a transparent comparator, so the string_view must
    // become a string for the lookup. A missing name gives nullopt, which stays distinct from a
    // variable set to nothing.
    auto it = vars.find(std::string(name));
    if (it == vars.end()) return std::nullopt;
    return it->second;
  };
  env.executable = s.executable;
  env.configured_data_folder = "/usr/share/zorvel";
  // Taken from the executable's folder: for /tmp/stage/usr/local/bin/zorvel-cli it leads to
  // /tmp/stage/usr/local/share/zorvel, which is how the staged row finds its data instead of the
  // configured /usr/share/zorvel.
  env.data_folder_from_executable = "../share/zorvel";
  // The lookup compares the path's exact text and touches no disk. A question spelled
  // /opt/zorvel/bin/../share/zorvel/VersionRP.ini would miss the listed
  // /opt/zorvel/share/zorvel/VersionRP.ini, so the rows rely on paths being normalized before they
  // are asked about.
  env.is_file = [files = s.files](const Path& p) { return files.count(PathToUtf8(p)) > 0; };
  env.is_writable_folder = [writable = s.writable](const Path& p) { return writable.count(PathToUtf8(p)) > 0; };
  return env;
}

// One row: the surroundings and the locations expected from them. Rows are filled by position, so
// a new field belongs at the end with a default, as `work` has; the installed rows omit it and the
// portable ones spell out the executable's folder.
struct Case {
  const char* name;
  Surroundings surroundings;
  bool portable;
  const char* shipped;
  const char* user_data;
  const char* settings;
  const char* working_copy;
  const char* work = "/home/ivan";  // the default working folder
};

// VersionRP.ini marks a folder as holding the shipped data, ZorvelXL.ini is the settings file.
// Settings beside the executable make a copy portable even when the folder is read-only (the usb
// row) or the data lies elsewhere (the /opt/zorvel/bin row). Without them, data must lie beside
// the executable and the folder be writable: /src/build/program passes both, /opt/zorvel fails the
// second, /home/ivan/bin the first.
const Case kCases[] = {
    {"build folder: data beside, writable, no settings yet",
     {"/src/build/program/zorvel", {"/src/build/program/VersionRP.ini"}, {"/src/build/program"}},
     true,
     "/src/build/program",
     "",
     "/src/build/program",
     "/src/build/program",
     "/src/build/program"},
    {"portable copy with its settings file in a read-only folder",
     {"/media/usb/zorvel/zorvel-cli", {"/media/usb/zorvel/VersionRP.ini", "/media/usb/zorvel/ZorvelXL.ini"}, {}},
     true,
     "/media/usb/zorvel",
     "",
     "/media/usb/zorvel",
     "/media/usb/zorvel",
     "/media/usb/zorvel"},
    {"installed under /usr",
     {"/usr/bin/zorvel", {"/usr/share/zorvel/VersionRP.ini"}, {}},
     false,
     "/usr/share/zorvel",
     "/home/ivan/.local/share/zorvel",
     "/home/ivan/.config/zorvel",
     "/home/ivan/.local/state/zorvel"},
    {"installed, XDG folders set",
     {"/usr/bin/zorvel-cli",
      {"/usr/share/zorvel/VersionRP.ini"},
      {},
      {{"HOME", "/home/ivan"}, {"XDG_DATA_HOME", "/d"}, {"XDG_CONFIG_HOME", "/c"}, {"XDG_STATE_HOME", "/s"}}},
     false,
     "/usr/share/zorvel",
     "/d/zorvel",
     "/c/zorvel",
     "/s/zorvel"},
    {"relative XDG values are ignored",
     {"/usr/bin/zorvel",
      {"/usr/share/zorvel/VersionRP.ini"},
      {},
      {{"HOME", "/home/ivan"}, {"XDG_CONFIG_HOME", "cfg"}, {"XDG_STATE_HOME", "./st"}}},
     false,
     "/usr/share/zorvel",
     "/home/ivan/.local/share/zorvel",
     "/home/ivan/.config/zorvel",
     "/home/ivan/.local/state/zorvel"},
    {"staged install finds its own data, not the configured prefix's",
     {"/tmp/stage/usr/local/bin/zorvel-cli",
      {"/tmp/stage/usr/local/share/zorvel/VersionRP.ini"},
      {"/tmp/stage/usr/local/bin"}},
     false,
     "/tmp/stage/usr/local/share/zorvel",
     "/home/ivan/.local/share/zorvel",
     "/home/ivan/.config/zorvel",
     "/home/ivan/.local/state/zorvel"},
    {"a writable bin folder without data is no portable copy",
     {"/home/ivan/bin/zorvel", {"/usr/share/zorvel/VersionRP.ini"}, {"/home/ivan/bin"}},
     false,
     "/usr/share/zorvel",
     "/home/ivan/.local/share/zorvel",
     "/home/ivan/.config/zorvel",
     "/home/ivan/.local/state/zorvel"},
    {"read-only folder holding the data (an /opt install) keeps user files in home",
     {"/opt/zorvel/zorvel", {"/opt/zorvel/VersionRP.ini"}, {}},
     false,
     "/opt/zorvel",
     "/home/ivan/.local/share/zorvel",
     "/home/ivan/.config/zorvel",
     "/home/ivan/.local/state/zorvel"},
    {"settings file left beside an installed executable is still used",
     {"/opt/zorvel/bin/zorvel", {"/opt/zorvel/bin/ZorvelXL.ini", "/opt/zorvel/share/zorvel/VersionRP.ini"}, {}},
     true,
     "/opt/zorvel/share/zorvel",
     "",
     "/opt/zorvel/bin",
     "/opt/zorvel/bin",
     "/opt/zorvel/bin"},
    {"no data anywhere: the configured folder, so errors name where it belongs",
     {"/usr/bin/zorvel", {}, {}},
     false,
     "/usr/share/zorvel",
     "/home/ivan/.local/share/zorvel",
     "/home/ivan/.config/zorvel",
     "/home/ivan/.local/state/zorvel"},
};

TEST(LocateData, FollowsTheRulesForEachKindOfSetUp) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    Result<DataLocations> located = LocateData(MakeEnvironment(c.surroundings));
    // Stops the whole test, not just this row, because the checks below dereference the result.
    // Those are EXPECTs, so one wrong folder does not hide the others of the same row.
    ASSERT_TRUE(located.ok()) << located.error().message;
    EXPECT_EQ(located->portable, c.portable);
    EXPECT_EQ(located->shipped_data, Path(c.shipped));
    EXPECT_EQ(located->user_data, Path(c.user_data));
    EXPECT_EQ(located->settings_folder, Path(c.settings));
    EXPECT_EQ(located->working_copy_folder, Path(c.working_copy));
    EXPECT_EQ(located->default_work_folder, Path(c.work));
  }
}

TEST(LocateData, InstalledWithoutAnyHomeFolderSaysWhatIsMissing) {
  // The data is found under /usr/share/zorvel, so the failure can come only from the user's
  // folders: no XDG variable names one and the relative HOME gives no base for them.
  Surroundings s{"/usr/bin/zorvel", {"/usr/share/zorvel/VersionRP.ini"}, {}, {{"HOME", "relative/home"}}};
  Result<DataLocations> located = LocateData(MakeEnvironment(s));
  ASSERT_FALSE(located.ok());
  EXPECT_NE(located.error().message.find("HOME"), std::string::npos) << located.error().message;
  // A relative HOME is there, only unusable: said so, not taken for unset.
  EXPECT_NE(located.error().message.find("\"relative/home\" задана не от корня"), std::string::npos)
      << located.error().message;

  // A portable copy needs no home at all.
  s.executable = "/media/usb/zorvel";
  s.files = {"/media/usb/VersionRP.ini"};
  // Data beside the executable in a writable folder meets the portable rule. The variables are
  // left as they were, so the success below is reached with the same unusable HOME.
  s.writable = {"/media/usb"};
  EXPECT_TRUE(LocateData(MakeEnvironment(s)).ok());
}

// The documents folder is looked for in XDG_DOCUMENTS_DIR of the environment, then in
// user-dirs.dirs, then as Documents under HOME, and ZORVEL is appended to it. A relative value or
// the home folder itself counts as no answer and passes the search on: with
// XDG_DOCUMENTS_DIR=/home/ivan and "$HOME/Docs" in the file, the result is /home/ivan/Docs/ZORVEL.
TEST(DefaultReportsFolder, TheDocumentsFolderTheDesktopNames) {
  struct DocsCase {
    const char* name;
    std::map<std::string, std::string> variables;
    std::map<std::string, std::string> files;  // path -> text
    const char* expected;
  };
  // Where the file is expected when XDG_CONFIG_HOME is unset or relative; with /cfg set, the copy
  // there is read and this one is ignored.
  const std::string dirs = "/home/ivan/.config/user-dirs.dirs";
  // The file's rows cover its syntax as well: $HOME and ${HOME} expand, $HOMEDIR must not be read
  // as $HOME followed by DIR, and an unclosed quote voids the line.
  const DocsCase cases[] = {
      {"no user-dirs.dirs", {{"HOME", "/home/ivan"}}, {}, "/home/ivan/Documents/ZORVEL"},
      {"named in the environment, over user-dirs.dirs",
       {{"HOME", "/home/ivan"}, {"XDG_DOCUMENTS_DIR", "/data/Документы/"}},
       {{dirs, "XDG_DOCUMENTS_DIR=\"$HOME/Docs\"\n"}},
       "/data/Документы/ZORVEL"},
      {"named in the environment relative or as the home: user-dirs.dirs",
       {{"HOME", "/home/ivan"}, {"XDG_DOCUMENTS_DIR", "/home/ivan"}},
       {{dirs, "XDG_DOCUMENTS_DIR=\"$HOME/Docs\"\n"}},
       "/home/ivan/Docs/ZORVEL"},
      {"Russian desktop",
       {{"HOME", "/home/ivan"}},
       {{dirs,
         "# written by xdg-user-dirs-update\nXDG_DESKTOP_DIR=\"$HOME/Рабочий стол\"\n"
         "XDG_DOCUMENTS_DIR=\"$HOME/Документы\"\n"}},
       "/home/ivan/Документы/ZORVEL"},
      {"absolute path, escaped quote",
       {{"HOME", "/home/ivan"}},
       {{dirs, "XDG_DOCUMENTS_DIR=\"/data/ivan/Мои \\\"доки\\\"\"\n"}},
       "/data/ivan/Мои \"доки\"/ZORVEL"},
      {"the last assignment wins",
       {{"HOME", "/home/ivan"}},
       {{dirs, "XDG_DOCUMENTS_DIR=\"$HOME/Old\"\nXDG_DOCUMENTS_DIR=\"$HOME/New/\"\n"}},
       "/home/ivan/New/ZORVEL"},
      {"disabled: the home itself",
       {{"HOME", "/home/ivan"}},
       {{dirs, "XDG_DOCUMENTS_DIR=\"$HOME/\"\n"}},
       "/home/ivan/Documents/ZORVEL"},
      {"relative value is no folder",
       {{"HOME", "/home/ivan"}},
       {{dirs, "XDG_DOCUMENTS_DIR=\"Documents\"\n"}},
       "/home/ivan/Documents/ZORVEL"},
      {"another variable",
       {{"HOME", "/home/ivan"}},
       {{dirs, "XDG_DOCUMENTS_DIR=\"$HOMEDIR/x\"\n"}},
       "/home/ivan/Documents/ZORVEL"},
      {"unterminated quote",
       {{"HOME", "/home/ivan"}},
       {{dirs, "XDG_DOCUMENTS_DIR=\"$HOME/Docs\n"}},
       "/home/ivan/Documents/ZORVEL"},
      {"XDG_CONFIG_HOME names the file's folder",
       {{"HOME", "/home/ivan"}, {"XDG_CONFIG_HOME", "/cfg"}},
       {{"/cfg/user-dirs.dirs", "XDG_DOCUMENTS_DIR=\"$HOME/Docs\"\n"}, {dirs, "XDG_DOCUMENTS_DIR=\"$HOME/No\"\n"}},
       "/home/ivan/Docs/ZORVEL"},
      {"relative XDG_CONFIG_HOME is ignored",
       {{"HOME", "/home/ivan"}, {"XDG_CONFIG_HOME", "cfg"}},
       {{dirs, "XDG_DOCUMENTS_DIR=\"${HOME}/Docs\"\n"}},
       "/home/ivan/Docs/ZORVEL"},
      {"no home", {{"HOME", "relative"}}, {}, ""},
  };
  for (const DocsCase& c : cases) {
    Surroundings s{"/usr/bin/zorvel", {"/usr/share/zorvel/VersionRP.ini"}, {}, c.variables};
    Environment env = MakeEnvironment(s);
    // Serves only this row's texts and nullopt for other paths. These files are not in s.files, so
    // is_file denies them; the reader has to go by what read_text returns.
    env.read_text = [files = c.files](const Path& p) -> std::optional<std::string> {
      auto it = files.find(PathToUtf8(p));
      if (it == files.end()) return std::nullopt;
      return it->second;
    };
    EXPECT_EQ(DefaultReportsFolder(env), Path(c.expected)) << c.name;
    // The "no home" row makes LocateData fail, as its relative HOME leaves nowhere for user files,
    // so there only the direct call above is checked. Where it succeeds, both ways must agree on
    // the folder.
    if (Result<DataLocations> located = LocateData(env); located.ok()) {
      EXPECT_EQ(located->reports_folder, Path(c.expected)) << c.name;
    }
  }
  // Without a way to read files the fallback still holds.
  Surroundings s{"/usr/bin/zorvel", {}, {}};
  // read_text is still unset in this environment, so it must be tested before it is called: an
  // empty std::function throws when invoked.
  EXPECT_EQ(DefaultReportsFolder(MakeEnvironment(s)), Path("/home/ivan/Documents/ZORVEL"));
  EXPECT_TRUE(LocationsInOneFolder("/opt/z").reports_folder.empty());
}

}  // namespace
}  // namespace zorvel
