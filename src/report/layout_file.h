#pragma once
// Layout files on disk: reading one whole into UTF-8 lines, and writing one from
// a plain text (the job of the layout tool, which zorvel-cli also offers).
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "base/result.h"

namespace zorvel {

// Far above any real layout (the recorder tool's own limit is 14999 bytes); only
// keeps a wrong file from being read into memory.
inline constexpr std::uint64_t kLayoutFileMaxBytes = 16u << 20;

enum class LayoutReadFailure { kCannotOpen, kOther };
struct LayoutReadError {
  LayoutReadFailure kind;
  std::string message;
};

struct LayoutReadOutcome {
  bool ok = false;
  std::vector<std::string> lines;  // UTF-8
  LayoutReadError error{LayoutReadFailure::kCannotOpen, {}};
};

// Reads and unscrambles the whole file and splits it into lines.
LayoutReadOutcome ReadLayoutFile(const std::filesystem::path& path);

// UTF-8 text -> stored layout bytes. Refuses malformed UTF-8, NUL and
// characters cp1251 cannot hold, naming line and column (both from 1, columns
// counted in characters). Line breaks are kept as they are.
Result<std::string> EncodeLayoutText(std::string_view utf8_text);

}  // namespace zorvel
