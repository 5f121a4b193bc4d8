#pragma once
// The folders the engineer worked in last, newest first, as the Файл menu
// offers them.
#include <cstddef>
#include <string>
#include <vector>

namespace zorvel {

inline constexpr std::size_t kRecentFolderCount = 8;

// `recent` with `folder` moved or put in front: each folder once (compared
// after NormaliseFolderPath), empty names dropped, at most `keep` of them.
std::vector<std::string> WithRecentFolder(std::vector<std::string> recent, const std::string& folder,
                                          std::size_t keep = kRecentFolderCount);

}  // namespace zorvel
