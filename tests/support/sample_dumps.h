#pragma once
// The dumps bundled in samples/, in name order: every test that runs over all
// of them (golden reports, logs, the logs tab) sees the same list.
#include <algorithm>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "base/utf8_path.h"

namespace zorvel::test {

// In the system's own separators, as the register keeps the paths it saw.
inline const std::filesystem::path kSamplesFolder =
    (std::filesystem::path(ZORVEL_SOURCE_DIR) / "samples").make_preferred();

inline std::vector<std::filesystem::path> SampleDumps() {
  std::vector<std::filesystem::path> dumps;
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator(kSamplesFolder, ec)) {
    const std::string ext = PathToUtf8(entry.path().extension());
    if (entry.is_regular_file() && (ext == ".rpk" || ext == ".sai" || ext == ".pkd")) dumps.push_back(entry.path());
  }
  std::sort(dumps.begin(), dumps.end());
  return dumps;
}

}  // namespace zorvel::test
