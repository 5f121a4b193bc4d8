// Where an installed copy keeps its files on Windows: the folders the system
// knows for the user (roaming and local application data, documents), not
// environment strings, unless the XDG variables are set on purpose.
#include <gtest/gtest.h>
// clang-format off
#include <windows.h>
#include <shlobj.h>
// clang-format on

#include <filesystem>
#include <optional>
#include <string>

#include "base/utf8_path.h"
#include "workspace/data_locations.h"
#include "workspace/process_environment.h"
#include "workspace/system_environment.h"

namespace zorvel {
namespace {

// Returns an empty path when the system has no answer. The string belongs to the caller, so it is
// copied into `folder` before being released; CoTaskMemFree accepts null, which lets one call
// serve both outcomes.
std::filesystem::path Known(const KNOWNFOLDERID& id) {
  PWSTR path = nullptr;
  std::filesystem::path folder;
  if (SUCCEEDED(::SHGetKnownFolderPath(id, KF_FLAG_DEFAULT, nullptr, &path))) folder = path;
  ::CoTaskMemFree(path);
  return folder;
}

TEST(KnownFolders, StandInForTheXdgFoldersWhenNoVariableNamesThem) {
  for (const char* name : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_STATE_HOME", "XDG_DOCUMENTS_DIR"}) {
    // A variable set for this run would win over the known folder and make the comparisons below
    // meaningless.
    ASSERT_EQ(std::getenv(name), nullptr) << name << " is set for this run";
  }
  struct Case {
    const char* variable;
    std::filesystem::path known;
  };
  // Data and state share the local folder; only settings roam with the user.
  const Case cases[] = {
      {"HOME", Known(FOLDERID_Profile)},
      {"XDG_CONFIG_HOME", Known(FOLDERID_RoamingAppData)},
      {"XDG_DATA_HOME", Known(FOLDERID_LocalAppData)},
      {"XDG_STATE_HOME", Known(FOLDERID_LocalAppData)},
      {"XDG_DOCUMENTS_DIR", Known(FOLDERID_Documents)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.variable);
    // Keeps a failed lookup from being compared as if it were a real folder.
    ASSERT_FALSE(c.known.empty());
    const std::optional<std::string> answered = SystemVariable(c.variable);
    ASSERT_TRUE(answered);
    EXPECT_EQ(PathFromUtf8(*answered), c.known);
  }
}

TEST(KnownFolders, AnInstalledCopyKeepsSettingsRoamingTheRestLocalAndReportsInDocuments) {
  // Starts from the real process environment so that variables resolve through the system, then
  // replaces just the executable and the two disk checks; no installed copy is needed.
  Environment env = ProcessEnvironment();
  env.executable = "C:/Program Files/ZORVEL/zorvel-cli.exe";
  env.is_file = [](const std::filesystem::path& file) {
    return file == std::filesystem::path("C:/Program Files/ZORVEL/VersionRP.ini");
  };
  // The data lies beside the executable, so a writable folder would make this copy portable.
  env.is_writable_folder = [](const std::filesystem::path&) { return false; };
  Result<DataLocations> located = LocateData(env);
  ASSERT_TRUE(located.ok()) << located.error().message;
  EXPECT_FALSE(located->portable);
  // Comparing the parent checks which known folder was used without fixing the name of the
  // program's own subfolder.
  EXPECT_EQ(located->settings_folder.parent_path(), Known(FOLDERID_RoamingAppData));
  EXPECT_EQ(located->working_copy_folder.parent_path(), Known(FOLDERID_LocalAppData));
  EXPECT_EQ(located->user_data.parent_path(), Known(FOLDERID_LocalAppData));
  EXPECT_EQ(located->reports_folder, Known(FOLDERID_Documents) / "ZORVEL");
}

}  // namespace
}  // namespace zorvel
