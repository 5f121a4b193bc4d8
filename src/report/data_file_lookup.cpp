/*
 * Resolves a data file name in the shipped and the user's folder and picks the path to use, the
 * user's copy winning when it is a regular file.
 */
#include "report/data_file_lookup.h"

#include <system_error>

#include "workspace/program_folder_path.h"

namespace zorvel {

Result<std::filesystem::path> FindDataFile(const std::filesystem::path& user_data, const std::filesystem::path& shipped,
                                           std::string_view name, std::string_view what) {
  Result<std::filesystem::path> shipped_path = ResolveInProgramFolder(shipped, name, what);
  if (!shipped_path.ok() || user_data.empty()) return shipped_path;
  Result<std::filesystem::path> own_path = ResolveInProgramFolder(user_data, name, what);
  if (!own_path.ok()) return own_path;
  std::error_code ec;
  // With the error_code overload a failed status query does not throw; it counts as no file and
  // gives the shipped path.
  return std::filesystem::is_regular_file(*own_path, ec) ? own_path : shipped_path;
}

}  // namespace zorvel
