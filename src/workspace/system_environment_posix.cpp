#include "workspace/system_environment.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <system_error>
#include <vector>

namespace zorvel {

std::optional<std::string> SystemVariable(std::string_view name) {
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

std::filesystem::path RunningExecutable() {
  std::error_code ec;
  std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  // Without /proc the program behaves as if it were started in the current
  // folder, as a program folder given on the command line would be.
  return ec ? std::filesystem::current_path(ec) / "zorvel" : exe;
}

bool MayWriteInFolder(const std::filesystem::path& folder) {
  std::error_code ec;
  return std::filesystem::is_directory(folder, ec) && ::access(folder.c_str(), W_OK) == 0;
}

}  // namespace zorvel
