#include "browser/volumes.h"

#include <string>

#include "base/utf8_path.h"
#include "browser/folder_path.h"
#include "base/windows_error_windows.h"

namespace zorvel {

// The drives of the computer as the system lists them ("C:\"), each with
// the type the system gives it. A drive without a medium (an empty card
// reader) is listed as the system lists it; only unknown types are left out.
std::vector<Volume> ReadSystemVolumes() {
  std::vector<Volume> volumes;
  wchar_t roots[512] = {};
  const DWORD length = ::GetLogicalDriveStringsW(static_cast<DWORD>(std::size(roots) - 1), roots);
  if (length == 0 || length >= std::size(roots)) return volumes;
  for (const wchar_t* root = roots; *root != L'\0'; root += std::wcslen(root) + 1) {
    DriveType type = DriveType::kFixed;
    switch (::GetDriveTypeW(root)) {
      case DRIVE_FIXED:
      case DRIVE_RAMDISK:
        type = DriveType::kFixed;
        break;
      case DRIVE_REMOVABLE:
        type = DriveType::kRemovable;
        break;
      case DRIVE_CDROM:
        type = DriveType::kCdRom;
        break;
      case DRIVE_REMOTE:
        type = DriveType::kNetwork;
        break;
      default:
        continue;
    }
    // As the browser holds folders: "C:/".
    volumes.push_back({NormaliseFolderPath(PathToUtf8(std::filesystem::path(root))), type});
  }
  return volumes;
}

}  // namespace zorvel
