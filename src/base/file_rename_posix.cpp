/*
 * Renames through renameat2, where the kernel refuses an existing name in the same step; EINVAL
 * alone leads to a separate check and a plain rename.
 */
#include "base/file_rename.h"

#include <fcntl.h>
#include <stdio.h>

#include <cerrno>
#include <system_error>

namespace zorvel {

bool RenameWithoutReplacing(const std::filesystem::path& from, const std::filesystem::path& to, int& error_number) {
  if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return true;
  if (errno == EINVAL) {  // a file system that cannot refuse to replace
    std::error_code ec;
    if (std::filesystem::exists(to, ec)) {
      error_number = EEXIST;
      return false;
    }
    if (::rename(from.c_str(), to.c_str()) == 0) return true;
  }
  // Comes from renameat2, or from rename when the fallback was tried.
  error_number = errno;
  return false;
}

}  // namespace zorvel
