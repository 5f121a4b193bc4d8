#include "base/program_version.h"

#include <string>
#include <vector>

#include "base/file_node.h"
#include "base/version.h"
#include "base/windows_error_windows.h"
// After windows.h, which leaves it out when lean.
#include <winver.h>

namespace zorvel {

ProgramVersion RunningProgramVersion() {
  const ProgramVersion built{kVersionMajor, kVersionMinor};
  const std::wstring file = RunningProgram().wstring();
  DWORD ignored = 0;
  const DWORD size = ::GetFileVersionInfoSizeW(file.c_str(), &ignored);
  if (size == 0) return built;
  std::vector<unsigned char> block(size);
  if (!::GetFileVersionInfoW(file.c_str(), 0, size, block.data())) return built;
  VS_FIXEDFILEINFO* info = nullptr;
  UINT info_size = 0;
  if (!::VerQueryValueW(block.data(), L"\\", reinterpret_cast<void**>(&info), &info_size) || info == nullptr ||
      info_size < sizeof(VS_FIXEDFILEINFO) || info->dwSignature != VS_FFI_SIGNATURE) {
    return built;
  }
  return {static_cast<int>(HIWORD(info->dwFileVersionMS)), static_cast<int>(LOWORD(info->dwFileVersionMS))};
}

}  // namespace zorvel
