#include "base/shared_append_file.h"

#include <fcntl.h>
#include <io.h>

#include <cerrno>
#include <climits>
#include <cstdio>

#include "base/file_node.h"
#include "base/windows_error_windows.h"

namespace zorvel {
namespace {

HANDLE HandleOf(int fd) { return reinterpret_cast<HANDLE>(::_get_osfhandle(fd)); }

}  // namespace

// The user's own folders are private to the user already; the file inherits
// their access. Shared for deletion too, so that another process may move it
// aside while it is open here.
int OpenSharedAppendFile(const std::filesystem::path& path, int& error_number) {
  HANDLE handle = ::CreateFileW(path.c_str(), FILE_APPEND_DATA | FILE_READ_ATTRIBUTES | SYNCHRONIZE,
                                FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_ALWAYS,
                                FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle == INVALID_HANDLE_VALUE) {
    error_number = LastErrorNumber();
    return -1;
  }
  const int fd = ::_open_osfhandle(reinterpret_cast<intptr_t>(handle), _O_WRONLY | _O_APPEND | _O_BINARY);
  if (fd < 0) {
    ::CloseHandle(handle);
    error_number = EMFILE;
  }
  return fd;
}

void CloseSharedAppendFile(int fd) { ::_close(fd); }

void LockWholeFile(int fd) {
  OVERLAPPED from_start{};
  ::LockFileEx(HandleOf(fd), LOCKFILE_EXCLUSIVE_LOCK, 0, MAXDWORD, MAXDWORD, &from_start);
}

void UnlockWholeFile(int fd) {
  OVERLAPPED from_start{};
  ::UnlockFileEx(HandleOf(fd), 0, MAXDWORD, MAXDWORD, &from_start);
}

bool IsFileAt(int fd, const std::filesystem::path& path) {
  BY_HANDLE_FILE_INFORMATION open_file{};
  if (!::GetFileInformationByHandle(HandleOf(fd), &open_file)) return false;
  FileNode named;
  int error = 0;
  if (!LookAtNode(path, LinkRule::kFollow, named, error)) return false;
  const std::uint64_t index = (static_cast<std::uint64_t>(open_file.nFileIndexHigh) << 32) | open_file.nFileIndexLow;
  return named.volume == open_file.dwVolumeSerialNumber && named.file == index;
}

std::optional<std::uint64_t> OpenFileSize(int fd) {
  LARGE_INTEGER size{};
  if (!::GetFileSizeEx(HandleOf(fd), &size)) return std::nullopt;
  return static_cast<std::uint64_t>(size.QuadPart);
}

std::int64_t AppendToFile(int fd, const char* bytes, std::size_t size) {
  const unsigned int count = size > INT_MAX ? INT_MAX : static_cast<unsigned int>(size);
  return ::_write(fd, bytes, count);
}

std::string LocalTimeStamp() {
  SYSTEMTIME local{};
  ::GetLocalTime(&local);
  TIME_ZONE_INFORMATION zone{};
  const DWORD kind = ::GetTimeZoneInformation(&zone);
  long bias = zone.Bias;
  if (kind == TIME_ZONE_ID_DAYLIGHT) bias += zone.DaylightBias;
  if (kind == TIME_ZONE_ID_STANDARD) bias += zone.StandardBias;
  const long east = -bias;  // minutes east of UTC
  char stamp[64];
  std::snprintf(stamp, sizeof stamp, "%04u-%02u-%02u %02u:%02u:%02u.%03u %c%02ld%02ld", local.wYear, local.wMonth,
                local.wDay, local.wHour, local.wMinute, local.wSecond, local.wMilliseconds, east < 0 ? '-' : '+',
                (east < 0 ? -east : east) / 60, (east < 0 ? -east : east) % 60);
  return stamp;
}

long CurrentProcessId() { return static_cast<long>(::GetCurrentProcessId()); }

}  // namespace zorvel
