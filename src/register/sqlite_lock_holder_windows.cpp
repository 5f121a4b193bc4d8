#include "register/sqlite_lock_holder.h"

// Windows keeps no list of who holds a range of a file locked.
namespace zorvel {

std::string SqliteWriteLockHolder(const std::filesystem::path& file) {
  (void)file;
  return {};
}

}  // namespace zorvel
