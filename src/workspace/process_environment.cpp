/*
 * Joins the location rules to the running process: ProcessEnvironment fills a new Environment with
 * functions that ask the real system, and LocateProcessData passes it straight to LocateData.
 */
#include "workspace/process_environment.h"

#include <system_error>

#include "base/file_io.h"
#include "workspace/install_dirs.h"
#include "workspace/system_environment.h"

namespace zorvel {

Environment ProcessEnvironment() {
  Environment env;
  env.variable = SystemVariable;
  env.executable = RunningExecutable();
  env.configured_data_folder = kConfiguredDataFolder;
  env.data_folder_from_executable = kDataFolderFromExecutable;
  env.is_file = [](const std::filesystem::path& path) {
    // With an error_code the check does not throw: a path that is missing or cannot be examined
    // counts as no file.
    std::error_code ec;
    return std::filesystem::is_regular_file(path, ec);
  };
  env.is_writable_folder = MayWriteInFolder;
  env.read_text = [](const std::filesystem::path& path) -> std::optional<std::string> {
    ReadOutcome read = ReadWholeFile(path, 65536);
    if (!read.ok) return std::nullopt;
    return std::move(read.bytes);
  };
  return env;
}

Result<DataLocations> LocateProcessData() { return LocateData(ProcessEnvironment()); }

}  // namespace zorvel
