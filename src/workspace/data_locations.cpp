/*
 * Chooses the folders the program works with: all beside the executable in portable mode, or the
 * user's XDG folders otherwise. LocateData makes that choice and asks about files, variables and
 * writability through Environment. Both modes take the reports folder from DefaultReportsFolder,
 * which builds on DocumentsFolder and may come back empty. CreateFolderOnFirstUse stands apart: it
 * works on the disk directly and makes a chosen folder when it is needed.
 */
#include "workspace/data_locations.h"

#include <system_error>

#include "base/file_io.h"
#include "base/system_error_text.h"
#include "base/utf8_path.h"
#include "workspace/settings.h"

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
  // A relative value is passed over in silence, and the search goes on to HOME as if the variable
  // were not set.
  if (value && PathFromUtf8(*value).is_absolute()) return PathFromUtf8(*value) / kProgramFolderName;
  std::optional<std::string> home = env.variable("HOME");
  if (!home) {
    return Error{"Не удалось определить папку пользователя для ZORVEL: не заданы ни " + std::string(variable) +
                 ", ни домашняя папка (HOME)"};
  }
  if (!PathFromUtf8(*home).is_absolute()) {
    return Error{"Не удалось определить папку пользователя для ZORVEL: не задана " + std::string(variable) +
                 ", а домашняя папка (HOME) " + Quoted(*home) + " задана не от корня (/)"};
  }
  return PathFromUtf8(*home) / below_home / kProgramFolderName;
}

// Normal form without a trailing separator, so "/home/ivan/" is "/home/ivan".
std::filesystem::path Tidy(const std::filesystem::path& path) {
  std::filesystem::path tidy = path.lexically_normal();
  // lexically_normal keeps a trailing separator, which shows as an empty filename; parent_path
  // drops it. A root has no filename either and is left whole.
  if (!tidy.has_filename() && tidy != tidy.root_path()) tidy = tidy.parent_path();
  return tidy;
}

// Unlike XdgFolder, a missing or relative HOME is no error here; DocumentsFolder answers it with
// an empty path.
std::optional<std::filesystem::path> AbsoluteHome(const Environment& env) {
  std::optional<std::string> home = env.variable("HOME");
  if (!home || !PathFromUtf8(*home).is_absolute()) return std::nullopt;
  return PathFromUtf8(*home);
}

// The value of `key` in a user-dirs.dirs text: a shell assignment with the
// value in double quotes, in which a backslash escapes the next character.
std::optional<std::string> UserDirsValue(std::string_view text, std::string_view key) {
  std::optional<std::string> found;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(start, end - start);
    start = end + 1;
    while (!line.empty() && (line.front() == ' ' || line.front() == '\t')) line.remove_prefix(1);
    // The key must be followed at once by =", so longer names that begin with it, and lines
    // commented out with '#', do not match. The order of the tests matters: the second substr
    // would throw on a line shorter than the key, but the first test has already rejected such a
    // line.
    if (line.substr(0, key.size()) != key || line.substr(key.size(), 2) != "=\"") continue;
    line.remove_prefix(key.size() + 2);
    std::string value;
    bool closed = false;
    for (size_t i = 0; i < line.size(); ++i) {
      if (line[i] == '\\' && i + 1 < line.size()) {
        value += line[++i];
      } else if (line[i] == '"') {
        closed = true;
        break;
      } else {
        value += line[i];
      }
    }
    // A value without its closing quote is dropped, and an earlier complete assignment stays in
    // force.
    if (closed) found = value;  // the last assignment wins, as in the shell
  }
  return found;
}

}  // namespace

// Tries the environment variable, then user-dirs.dirs, then "Documents" below HOME. A candidate
// equal to the home folder itself is not accepted. The result is empty only when HOME is missing
// or not absolute.
std::filesystem::path DocumentsFolder(const Environment& env) {
  const std::optional<std::filesystem::path> home = AbsoluteHome(env);
  if (!home) return {};
  const std::filesystem::path fallback = *home / "Documents";
  // Named in the environment, it wins over user-dirs.dirs, as xdg-user-dirs
  // has it; on Windows the system answers it with the known folder.
  if (std::optional<std::string> named = env.variable("XDG_DOCUMENTS_DIR");
      named && PathFromUtf8(*named).is_absolute() && Tidy(PathFromUtf8(*named)) != Tidy(*home)) {
    return Tidy(PathFromUtf8(*named));
  }
  std::filesystem::path config = *home / ".config";
  if (std::optional<std::string> xdg = env.variable("XDG_CONFIG_HOME"); xdg && PathFromUtf8(*xdg).is_absolute()) {
    config = PathFromUtf8(*xdg);
  }
  // read_text may be left unset in Environment; that counts the same as a file that could not be
  // read.
  std::optional<std::string> text = env.read_text ? env.read_text(config / "user-dirs.dirs") : std::nullopt;
  if (!text) return fallback;
  std::optional<std::string> value = UserDirsValue(*text, "XDG_DOCUMENTS_DIR");
  if (!value) return fallback;
  std::filesystem::path folder;
  for (std::string_view prefix : {"$HOME", "${HOME}"}) {
    if (value->rfind(prefix, 0) == 0) {
      std::string rest = value->substr(prefix.size());
      if (!rest.empty() && rest.front() != '/') return fallback;  // "$HOMEX": another variable
      while (!rest.empty() && rest.front() == '/') rest.erase(0, 1);
      // The leading slashes had to go first, because joining an absolute path replaces the left
      // side: "$HOME/Docs" must give /home/ivan/Docs, not /Docs.
      folder = *home / PathFromUtf8(rest);
      break;
    }
  }
  // No HOME prefix matched, so the value has to be an absolute path by itself.
  if (folder.empty()) {
    if (!PathFromUtf8(*value).is_absolute()) return fallback;
    folder = PathFromUtf8(*value);
  }
  // Both sides are tidied because a bare "$HOME" joins an empty rest and gives "/home/ivan/",
  // which would differ from "/home/ivan" as written.
  if (Tidy(folder) == Tidy(*home)) return fallback;
  return Tidy(folder);
}

std::filesystem::path DefaultReportsFolder(const Environment& env) {
  std::filesystem::path documents = DocumentsFolder(env);
  // An empty documents folder stays empty; appending the name to it would make a path relative to
  // the current folder.
  return documents.empty() ? documents : documents / kReportsFolderName;
}

// Leaves user_data and reports_folder unset; LocateData fills in the latter for portable mode.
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
  // A settings file beside the executable is enough for portable mode. Shipped data there counts
  // only if the folder is writable, so a read-only install uses the user's folders but still reads
  // its data from beside the executable.
  const bool portable = env.is_file(beside / kSettingsFileName) || (ships_beside && env.is_writable_folder(beside));

  // The configured folder is the last resort and is taken without looking for the version map.
  // Ahead of it come the executable's folder and then the relative one: from /opt/z/bin,
  // "../share/z" leads to /opt/z/share/z.
  std::filesystem::path shipped = env.configured_data_folder;
  if (ships_beside) {
    shipped = beside;
  } else if (std::filesystem::path relative = (beside / env.data_folder_from_executable).lexically_normal();
             !env.data_folder_from_executable.empty() && HoldsShippedData(env, relative)) {
    shipped = relative;
  }

  if (portable) {
    DataLocations locations = LocationsInOneFolder(beside);
    // Portable mode can rest on the settings file alone, with the shipped data found elsewhere, so
    // the folder set by LocationsInOneFolder is replaced.
    locations.shipped_data = shipped;
    locations.reports_folder = DefaultReportsFolder(env);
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
  locations.reports_folder = DefaultReportsFolder(env);
  // HOME can still be missing here when all three XDG variables are absolute; default_work_folder
  // then stays unset.
  if (std::optional<std::string> home = env.variable("HOME"); home && PathFromUtf8(*home).is_absolute()) {
    locations.default_work_folder = PathFromUtf8(*home);
  }
  return locations;
}

Result<void> CreateFolderOnFirstUse(const std::filesystem::path& folder, std::string_view what) {
  std::error_code ec;
  // Creates missing parents too, and an existing folder is no error, so repeated calls are
  // harmless.
  std::filesystem::create_directories(folder, ec);
  if (ec)
    return Error{"Не удалось создать папку " + std::string(what) + " " + Quoted(folder) + ": " +
                 SystemErrorText(ec.value())};
  // An existing file of that name is no folder, and create_directories does
  // not always say so.
  if (!std::filesystem::is_directory(folder, ec)) {
    return Error{"Не удалось создать папку " + std::string(what) + " " + Quoted(folder) + ": на ее месте файл"};
  }
  return Ok();
}

}  // namespace zorvel
