#pragma once
// The passport entries of an unsaved reading as the engineer left them (typed
// in, taken over, a model chosen), kept in "default.tmp.passport" beside the
// unsaved marker, so that a reading taken up after a crash comes back with
// them and not only with what its image decodes to. A line saying whether the
// transfer was damaged, then one entry a line, UTF-8; the marker itself keeps
// its one line, the date of reading.
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "base/result.h"

namespace zorvel {

inline constexpr const char* kUnsavedPassportName = "default.tmp.passport";

struct UnsavedPassport {
  std::vector<std::string> entries;  // as the window holds them, entry 0 first
  bool damaged = false;              // the transfer checksum failed
};

// Line breaks inside an entry become blanks: an entry is one line.
Result<void> KeepUnsavedPassport(const std::filesystem::path& folder, const UnsavedPassport& passport);
void ClearUnsavedPassport(const std::filesystem::path& folder);
// Nothing when there is none or it is not `entry_count` entries as written.
std::optional<UnsavedPassport> LoadUnsavedPassport(const std::filesystem::path& folder, std::size_t entry_count);

}  // namespace zorvel
