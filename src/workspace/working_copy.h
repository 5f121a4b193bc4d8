#pragma once
// "default.tmp" in the program folder: the image of the last reading, waiting
// there until the engineer saves it as an .rpk file.
#include <filesystem>

namespace zorvel {

inline constexpr const char* kWorkingCopyName = "default.tmp";

inline std::filesystem::path WorkingCopyPath(const std::filesystem::path& program_folder) {
  return program_folder / kWorkingCopyName;
}

}  // namespace zorvel
