#include <string>
#include <system_error>

#include "base/output_target.h"
#include "register/register_file_access.h"

// A file made in the user's profile inherits the profile's access list, which
// admits the user alone; the rules of owners and modes are the POSIX half's.
namespace zorvel {

Result<std::filesystem::path> CheckRegisterFile(const std::filesystem::path& file, RegisterFileUse use) {
  (void)use;
  Result<std::filesystem::path> resolved = ResolveOutputTarget(file);
  if (!resolved) return Error{"Реестр \"" + file.string() + "\" не открыт: " + resolved.error().message};
  return *resolved;
}

Result<std::filesystem::path> CreatePrivateFolders(const std::filesystem::path& folder) {
  std::error_code ec;
  std::filesystem::path outermost;
  for (std::filesystem::path at = folder; !at.empty() && !std::filesystem::exists(at, ec); at = at.parent_path()) {
    outermost = at;
    if (at == at.parent_path()) break;
  }
  std::filesystem::create_directories(folder, ec);
  if (ec) return Error{"Не удалось создать папку реестра \"" + folder.string() + "\": " + ec.message()};
  return outermost;
}

bool MayWriteInPlace(const std::filesystem::path& file) {
  std::error_code ec;
  const auto permissions = std::filesystem::status(file, ec).permissions();
  return !ec && (permissions & std::filesystem::perms::owner_write) != std::filesystem::perms::none;
}

Result<bool> CreatePrivateFile(const std::filesystem::path& file) {
  std::error_code ec;
  if (std::filesystem::exists(file, ec)) return false;
  return false;  // SQLite makes it
}

}  // namespace zorvel
