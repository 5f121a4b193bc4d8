/*
 * Answers on Windows what the program asks of its system. SystemVariable looks in the process
 * environment first and turns to KnownFolder for HOME and the XDG names, while MayWriteInFolder
 * finds its answer by trying.
 */
#include "workspace/system_environment.h"

#include <shlobj.h>

#include <string>
#include <system_error>

#include "base/file_node.h"
#include "base/utf8_path.h"
#include "base/windows_error_windows.h"

namespace zorvel {
namespace {

std::optional<std::string> KnownFolder(const KNOWNFOLDERID& id) {
  // The shell allocates this string, and it is freed whether or not the call succeeded;
  // CoTaskMemFree accepts null.
  PWSTR path = nullptr;
  std::optional<std::string> folder;
  if (SUCCEEDED(::SHGetKnownFolderPath(id, KF_FLAG_DEFAULT, nullptr, &path)) && path != nullptr && *path != L'\0') {
    folder = PathToUtf8(std::filesystem::path(path));
  }
  ::CoTaskMemFree(path);
  return folder;
}

}  // namespace

std::optional<std::string> SystemVariable(std::string_view name) {
  const std::wstring key = PathFromUtf8(name).wstring();
  std::wstring value(256, L'\0');
  for (;;) {
    const DWORD length = ::GetEnvironmentVariableW(key.c_str(), value.data(), static_cast<DWORD>(value.size()));
    // Zero stands for an unset and for an empty variable alike; both go on to the known folders.
    if (length == 0) break;
    // A value that fits returns its length without the closing null, one that does not returns the
    // size needed with it. For 300 characters the first pass returns 301, the buffer grows to
    // that, and the second pass returns 300. The loop also covers a value that grows between two
    // calls.
    if (length < value.size()) {
      value.resize(length);
      return PathToUtf8(std::filesystem::path(value));
    }
    value.resize(length);
  }
  if (name == "HOME") return KnownFolder(FOLDERID_Profile);
  if (name == "XDG_CONFIG_HOME") return KnownFolder(FOLDERID_RoamingAppData);
  if (name == "XDG_DATA_HOME" || name == "XDG_STATE_HOME") return KnownFolder(FOLDERID_LocalAppData);
  if (name == "XDG_DOCUMENTS_DIR") return KnownFolder(FOLDERID_Documents);
  return std::nullopt;
}

std::filesystem::path RunningExecutable() { return RunningProgram(); }

// The folder's attributes say nothing of its access rights: a file is made
// there and removed at once.
bool MayWriteInFolder(const std::filesystem::path& folder) {
  std::error_code ec;
  if (!std::filesystem::is_directory(folder, ec)) return false;
  // The process id keeps two running copies of the program from meeting on one name, where
  // CREATE_NEW would fail for the second.
  const std::filesystem::path probe = folder / (L".zorvel-write-" + std::to_wstring(::GetCurrentProcessId()));
  // FILE_FLAG_DELETE_ON_CLOSE removes the file when the handle is closed, so no separate delete is
  // needed.
  HANDLE handle = ::CreateFileW(probe.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                FILE_ATTRIBUTE_TEMPORARY | FILE_ATTRIBUTE_HIDDEN | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return false;
  ::CloseHandle(handle);
  return true;
}

}  // namespace zorvel
