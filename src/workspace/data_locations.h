#pragma once
// Where the program's files live. Three kinds, with different owners:
//   - the data the program ships: the version map, the layout files and the
//     report templates, read only;
//   - the user's settings file "ZorvelXL.ini";
//   - the working copy "default.tmp" of the last reading.
// A build or a portable copy keeps all of them in one folder beside the
// executable. An installed program reads its shipped data from
// <prefix>/share/zorvel and keeps the user's files in the XDG folders of the
// user's home, since the installed folders are read-only for the user.
//
// The decision depends on nothing but the Environment passed in, so every
// rule can be tried on a table of made-up surroundings.
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "base/result.h"

namespace zorvel {

// The version map. Every folder of shipped data holds one, so it marks them.
inline constexpr std::string_view kVersionMapName = "VersionRP.ini";
// The name of the program's own folder below each XDG base folder and below
// <prefix>/share.
inline constexpr std::string_view kProgramFolderName = "zorvel";

struct Environment {
  // The value of an environment variable; nullopt when it is not set.
  std::function<std::optional<std::string>(std::string_view name)> variable;
  std::filesystem::path executable;  // absolute path of the running program
  // <prefix>/share/zorvel of the prefix the program was built for.
  std::filesystem::path configured_data_folder;
  // The same folder relative to the folder of the installed executables
  // ("../share/zorvel"): an installed tree moved elsewhere, or staged under
  // DESTDIR, still finds its own data.
  std::filesystem::path data_folder_from_executable;
  std::function<bool(const std::filesystem::path&)> is_file;
  std::function<bool(const std::filesystem::path&)> is_writable_folder;
  // The text of a file; nullopt when it cannot be read. May be null: no
  // file is read then.
  std::function<std::optional<std::string>(const std::filesystem::path&)> read_text;
};

struct DataLocations {
  // All files beside the executable (a build or a portable copy), or an
  // explicitly given program folder.
  bool portable = false;
  // The data as shipped.
  std::filesystem::path shipped_data;
  // The user's own data folder, looked in before shipped_data for each file
  // name, so a layout, template or version map put there replaces the shipped
  // one of that name. Empty when there is none (a portable copy is its user's).
  std::filesystem::path user_data;
  // Holds "ZorvelXL.ini"; relative folders in the settings are taken from it.
  std::filesystem::path settings_folder;
  std::filesystem::path working_copy_folder;  // holds "default.tmp"
  // The working folder when the settings name none: the program folder of a
  // portable copy, as before; the home of an installed program, whose own
  // folders hold no dumps (empty when the environment names no home).
  std::filesystem::path default_work_folder;
  // Where reports go when the settings name no folder (DefaultReportsFolder);
  // empty when the environment names no home.
  std::filesystem::path reports_folder;
};

// The folder below the documents folder that holds the reports.
inline constexpr std::string_view kReportsFolderName = "ZORVEL";

// The user's documents folder as the desktop names it: XDG_DOCUMENTS_DIR of
// the environment when absolute (on Windows the known folder), else of
// user-dirs.dirs in $XDG_CONFIG_HOME (~/.config when that is not absolute),
// whose value is "$HOME/..." or an absolute path; ~/Documents when the file
// names none, names one another way, or names the home itself (which is how
// the desktop marks a folder it does not use). Empty without an absolute HOME.
std::filesystem::path DocumentsFolder(const Environment& environment);

// DocumentsFolder / "ZORVEL"; empty when there is no documents folder.
std::filesystem::path DefaultReportsFolder(const Environment& environment);

// One folder for everything: the folder a user names with --program-folder,
// and what a build or a portable copy has beside its executable. It names no
// reports folder: that depends on the environment.
DataLocations LocationsInOneFolder(const std::filesystem::path& program_folder);

// The rules, in order:
//   - shipped data: the executable's folder when it holds the version map,
//     else data_folder_from_executable when that does, else the configured
//     <prefix>/share/zorvel;
//   - portable when the executable's folder has a "ZorvelXL.ini" (a settings
//     file an existing user keeps using) or is writable and holds the shipped
//     data; then all folders are the executable's;
//   - installed otherwise: user data $XDG_DATA_HOME/zorvel, settings
//     $XDG_CONFIG_HOME/zorvel, working copy $XDG_STATE_HOME/zorvel, each XDG
//     variable taken only when absolute, else ~/.local/share, ~/.config and
//     ~/.local/state below $HOME; the default working folder is $HOME.
// Fails only for an installed program when neither the XDG variable nor an
// absolute HOME gives a folder.
Result<DataLocations> LocateData(const Environment& environment);

// Creates `folder` and its parents when missing, on the first use of a
// location. `what` names it in the error ("рабочей копии").
Result<void> CreateFolderOnFirstUse(const std::filesystem::path& folder, std::string_view what);

}  // namespace zorvel
