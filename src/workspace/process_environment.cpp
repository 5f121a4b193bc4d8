#include "workspace/process_environment.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <system_error>
#include <vector>

#include "base/file_io.h"
#include "workspace/install_dirs.h"

namespace zorvel {
namespace {

std::optional<std::string> Variable(std::string_view name) {
  std::string key(name);
  if (const char* value = std::getenv(key.c_str()); value != nullptr && *value != '\0') return std::string(value);
  // A session started without HOME (some service managers, su without -l)
  // still has a home folder in the user database.
  if (name == "HOME") {
    std::vector<char> buffer(16384);
    passwd entry{};
    passwd* found = nullptr;
    if (::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found != nullptr &&
        found->pw_dir != nullptr && *found->pw_dir != '\0') {
      return std::string(found->pw_dir);
    }
  }
  return std::nullopt;
}

std::filesystem::path Executable() {
  std::error_code ec;
  std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  // Without /proc the program behaves as if it were started in the current
  // folder, as a program folder given on the command line would be.
  return ec ? std::filesystem::current_path(ec) / "zorvel" : exe;
}

}  // namespace

Environment ProcessEnvironment() {
  Environment env;
  env.variable = Variable;
  env.executable = Executable();
  env.configured_data_folder = kConfiguredDataFolder;
  env.data_folder_from_executable = kDataFolderFromExecutable;
  env.is_file = [](const std::filesystem::path& path) {
    std::error_code ec;
    return std::filesystem::is_regular_file(path, ec);
  };
  env.is_writable_folder = [](const std::filesystem::path& path) {
    std::error_code ec;
    return std::filesystem::is_directory(path, ec) && ::access(path.c_str(), W_OK) == 0;
  };
  env.read_text = [](const std::filesystem::path& path) -> std::optional<std::string> {
    ReadOutcome read = ReadWholeFile(path, 65536);
    if (!read.ok) return std::nullopt;
    return std::move(read.bytes);
  };
  return env;
}

Result<DataLocations> LocateProcessData() { return LocateData(ProcessEnvironment()); }

}  // namespace zorvel
