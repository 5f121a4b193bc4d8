#include "base/file_rename.h"

#include "base/windows_error_windows.h"

namespace zorvel {

// Without MOVEFILE_REPLACE_EXISTING the system itself refuses an existing name.
bool RenameWithoutReplacing(const std::filesystem::path& from, const std::filesystem::path& to, int& error_number) {
  if (::MoveFileExW(from.c_str(), to.c_str(), MOVEFILE_WRITE_THROUGH)) return true;
  error_number = LastErrorNumber();
  return false;
}

}  // namespace zorvel
