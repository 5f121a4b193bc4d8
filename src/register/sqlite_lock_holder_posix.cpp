#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <fstream>
#include <sstream>
#include <string>

#include "register/sqlite_lock_holder.h"

// Linux lists every lock in /proc/locks by process, file and byte range;
// elsewhere the holder goes unnamed.
namespace zorvel {
namespace {

// Where SQLite's writer locks: in WAL mode the first lock byte of the
// shared-memory file, otherwise the reserved byte of the database.
constexpr std::uint64_t kWalWriteLockByte = 120;
constexpr std::uint64_t kReservedByte = 0x40000001;

struct LockedByte {
  ino_t inode = 0;
  std::uint64_t byte = 0;
};

// The process holding a write lock over `wanted`, or 0.
long WriterOf(const LockedByte& wanted) {
  std::ifstream locks("/proc/locks");
  for (std::string line; std::getline(locks, line);) {
    // "1: POSIX  ADVISORY  WRITE 4242 08:01:1311234 120 120"; a waiter's
    // line has "->" after the number.
    std::istringstream fields(line);
    std::string number, kind, advisory, mode, pid, file, start, end;
    if (!(fields >> number >> kind)) continue;
    if (kind == "->") continue;
    if (!(fields >> advisory >> mode >> pid >> file >> start >> end)) continue;
    if ((kind != "POSIX" && kind != "OFDLCK") || mode != "WRITE") continue;
    // The device's numbers differ between stat and this list on stacked
    // file systems; the inode with the byte is specific enough.
    const std::size_t colon = file.rfind(':');
    if (colon == std::string::npos || file.substr(colon + 1) != std::to_string(wanted.inode)) continue;
    try {
      const std::uint64_t first = std::stoull(start);
      const bool to_end = end == "EOF";
      if (wanted.byte < first || (!to_end && wanted.byte > std::stoull(end))) continue;
      const long holder = std::stol(pid);
      if (holder > 0) return holder;
    } catch (const std::exception&) {
    }
  }
  return 0;
}

std::string ProgramOf(long pid) {
  std::ifstream comm("/proc/" + std::to_string(pid) + "/comm");
  std::string name;
  std::getline(comm, name);
  return name;
}

}  // namespace

std::string SqliteWriteLockHolder(const std::filesystem::path& file) {
  long pid = 0;
  struct stat st {};
  const std::string shm = file.string() + "-shm";
  if (::stat(shm.c_str(), &st) == 0) pid = WriterOf({st.st_ino, kWalWriteLockByte});
  if (pid == 0 && ::stat(file.c_str(), &st) == 0) pid = WriterOf({st.st_ino, kReservedByte});
  if (pid == 0) return {};
  const std::string program = ProgramOf(pid);
  std::string text = program.empty() ? "программа" : "программа " + program;
  text += " (pid " + std::to_string(pid) + ")";
  if (pid == static_cast<long>(::getpid())) return text + " - эта же";
  return text + " на этом компьютере";
}

}  // namespace zorvel
