#include "workspace/data_locations.h"

#include <system_error>

#include "workspace/settings.h"
#include "base/file_io.h"

namespace zorvel {
namespace {

bool HoldsShippedData(const Environment& env, const std::filesystem::path& folder) {
  return env.is_file(folder / kVersionMapName);
}

// An XDG base folder: the variable when it names an absolute path (relative
// values are to be ignored), else its default below HOME.
Result<std::filesystem::path> XdgFolder(const Environment& env, std::string_view variable,
                                        const std::filesystem::path& below_home) {
  std::optional<std::string> value = env.variable(variable);
  if (value && std::filesystem::path(*value).is_absolute()) return std::filesystem::path(*value) / kProgramFolderName;
  std::optional<std::string> home = env.variable("HOME");
  if (!home || !std::filesystem::path(*home).is_absolute()) {
    return Error{"Не удалось определить папку пользователя для ZORVEL: не заданы ни " + std::string(variable) +
                 ", ни домашняя папка (HOME)"};
  }
  return std::filesystem::path(*home) / below_home / kProgramFolderName;
}

}  // namespace

DataLocations LocationsInOneFolder(const std::filesystem::path& program_folder) {
  DataLocations locations;
  locations.portable = true;
  locations.shipped_data = program_folder;
  locations.settings_folder = program_folder;
  locations.working_copy_folder = program_folder;
  locations.default_work_folder = program_folder;
  return locations;
}

Result<DataLocations> LocateData(const Environment& env) {
  const std::filesystem::path beside = env.executable.parent_path();
  const bool ships_beside = HoldsShippedData(env, beside);
  const bool portable =
      env.is_file(beside / kSettingsFileName) || (ships_beside && env.is_writable_folder(beside));

  std::filesystem::path shipped = env.configured_data_folder;
  if (ships_beside) {
    shipped = beside;
  } else if (std::filesystem::path relative = (beside / env.data_folder_from_executable).lexically_normal();
             !env.data_folder_from_executable.empty() && HoldsShippedData(env, relative)) {
    shipped = relative;
  }

  if (portable) {
    DataLocations locations = LocationsInOneFolder(beside);
    locations.shipped_data = shipped;
    return locations;
  }

  DataLocations locations;
  locations.shipped_data = shipped;
  Result<std::filesystem::path> user_data = XdgFolder(env, "XDG_DATA_HOME", ".local/share");
  if (!user_data) return user_data.error();
  Result<std::filesystem::path> settings = XdgFolder(env, "XDG_CONFIG_HOME", ".config");
  if (!settings) return settings.error();
  Result<std::filesystem::path> state = XdgFolder(env, "XDG_STATE_HOME", ".local/state");
  if (!state) return state.error();
  locations.user_data = *user_data;
  locations.settings_folder = *settings;
  locations.working_copy_folder = *state;
  if (std::optional<std::string> home = env.variable("HOME"); home && std::filesystem::path(*home).is_absolute()) {
    locations.default_work_folder = *home;
  }
  return locations;
}

Result<void> CreateFolderOnFirstUse(const std::filesystem::path& folder, std::string_view what) {
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  if (ec) return Error{"Не удалось создать папку " + std::string(what) + " " + Quoted(folder) + ": " + ec.message()};
  // An existing file of that name is no folder, and create_directories does
  // not always say so.
  if (!std::filesystem::is_directory(folder, ec)) {
    return Error{"Не удалось создать папку " + std::string(what) + " " + Quoted(folder) + ": на ее месте файл"};
  }
  return Ok();
}

}  // namespace zorvel
