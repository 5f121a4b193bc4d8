#include "browser/folder_entries.h"

#include <cerrno>
#include <cwchar>

#include "base/utf8_path.h"
#include "base/windows_error_windows.h"
#include "dump/dump_format.h"

namespace zorvel {
namespace {

// 100-nanosecond steps since 1601 to seconds since 1970.
std::time_t TimeOf(const FILETIME& time) {
  const unsigned long long ticks = (static_cast<unsigned long long>(time.dwHighDateTime) << 32) | time.dwLowDateTime;
  return static_cast<std::time_t>(ticks / 10000000ULL) - 11644473600LL;
}

}  // namespace

// The search gives each entry's attributes and last-write time at once.
// A link or junction to a folder lists as a folder; the system marks names
// hidden by their attribute, and a name starting with "." is hidden too, as
// on Linux.
bool ReadFolderEntries(const std::string& folder, HiddenEntries hidden, FolderEntries& out, int& error_number) {
  const std::filesystem::path pattern = PathFromUtf8(folder) / L"*";
  WIN32_FIND_DATAW found{};
  HANDLE search = ::FindFirstFileExW(pattern.c_str(), FindExInfoBasic, &found, FindExSearchNameMatch, nullptr,
                                     FIND_FIRST_EX_LARGE_FETCH);
  if (search == INVALID_HANDLE_VALUE) {
    const DWORD error = ::GetLastError();
    error_number = error == ERROR_DIRECTORY ? ENOTDIR : ErrnoOfWindowsError(error);
    return false;
  }
  do {
    const wchar_t* wide = found.cFileName;
    if (std::wcscmp(wide, L".") == 0 || std::wcscmp(wide, L"..") == 0) {
      if (std::wcscmp(wide, L"..") == 0) out.parent_modified = TimeOf(found.ftLastWriteTime);
      continue;
    }
    const bool hidden_name = wide[0] == L'.' || (found.dwFileAttributes & FILE_ATTRIBUTE_HIDDEN) != 0;
    if (hidden_name && hidden == HiddenEntries::kHide) continue;
    const std::string name = PathToUtf8(std::filesystem::path(wide));
    if ((found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
      out.entries.push_back({name, true, TimeOf(found.ftLastWriteTime)});
    } else if ((found.dwFileAttributes & FILE_ATTRIBUTE_DEVICE) == 0 && KindOfFile(name) != DumpKind::kOther) {
      out.entries.push_back({name, false, TimeOf(found.ftLastWriteTime)});
    }
  } while (::FindNextFileW(search, &found));
  const DWORD error = ::GetLastError();
  ::FindClose(search);
  if (error != ERROR_NO_MORE_FILES) {
    error_number = ErrnoOfWindowsError(error);
    return false;
  }
  return true;
}

}  // namespace zorvel
