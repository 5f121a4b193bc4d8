/*
 * Describes a node by opening a handle to it and asking the system what the handle leads to, and
 * finds the running executable by its module name. The handle's type decides how much can be
 * learned: a disk node gives its identity, link count and size, a pipe or a character device only
 * its kind.
 */
#include "base/file_node.h"

#include <cwctype>
#include <string>

#include "base/windows_error_windows.h"

namespace zorvel {
namespace {

// The extension decides, compared in lower case, so "SETUP.EXE" counts as a program.
bool IsProgramName(const std::filesystem::path& path) {
  std::wstring extension = path.extension().wstring();
  for (wchar_t& c : extension) c = static_cast<wchar_t>(std::towlower(c));
  return extension == L".exe" || extension == L".dll" || extension == L".com" || extension == L".bat" ||
         extension == L".cmd";
}

}  // namespace

bool LookAtNode(const std::filesystem::path& path, LinkRule links, FileNode& node, int& error_number) {
  // Opened for its attributes only, which neither reads a device nor waits
  // for one; folders need backup semantics to be opened at all.
  DWORD flags = FILE_FLAG_BACKUP_SEMANTICS;
  if (links == LinkRule::kDoNotFollow) flags |= FILE_FLAG_OPEN_REPARSE_POINT;
  HANDLE handle = ::CreateFileW(path.c_str(), FILE_READ_ATTRIBUTES,
                                FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                flags, nullptr);
  if (handle == INVALID_HANDLE_VALUE) {
    error_number = LastErrorNumber();
    return false;
  }
  // Clears what a reused `node` held, since the pipe and device branches set nothing but the kind.
  node = FileNode{};
  const DWORD type = ::GetFileType(handle);
  BY_HANDLE_FILE_INFORMATION info{};
  if (type == FILE_TYPE_DISK && ::GetFileInformationByHandle(handle, &info)) {
    // Tested before the directory attribute, because a link to a folder carries both and would
    // otherwise be taken for a folder.
    if ((info.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0 && links == LinkRule::kDoNotFollow) {
      node.kind = NodeKind::kLink;
    } else if ((info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
      node.kind = NodeKind::kFolder;
    } else {
      node.kind = NodeKind::kRegular;
    }
    node.volume = info.dwVolumeSerialNumber;
    // The high half is widened before the shift, as a 32-bit value cannot be shifted by 32: high 1
    // and low 5 give 4294967301.
    node.file = (static_cast<std::uint64_t>(info.nFileIndexHigh) << 32) | info.nFileIndexLow;
    node.names = info.nNumberOfLinks;
    node.size = (static_cast<std::uint64_t>(info.nFileSizeHigh) << 32) | info.nFileSizeLow;
    node.executable = node.kind == NodeKind::kRegular && IsProgramName(path);
  } else if (type == FILE_TYPE_PIPE) {
    node.kind = NodeKind::kFifo;
  } else if (type == FILE_TYPE_CHAR) {
    node.kind = NodeKind::kDevice;
  }
  ::CloseHandle(handle);
  return true;
}

std::filesystem::path RunningProgram() {
  std::wstring name(MAX_PATH, L'\0');
  for (;;) {
    const DWORD length = ::GetModuleFileNameW(nullptr, name.data(), static_cast<DWORD>(name.size()));
    if (length == 0) return {};
    // A name that does not fit is cut and the buffer's size returned, so only a smaller length
    // proves the name whole; otherwise the buffer doubles, 260 to 520 and so on.
    if (length < name.size()) {
      name.resize(length);
      return name;
    }
    name.resize(name.size() * 2);
  }
}

std::filesystem::path RunningProgramFolder() { return RunningProgram().parent_path(); }

}  // namespace zorvel
