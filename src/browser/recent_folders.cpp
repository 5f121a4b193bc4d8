/*
 * Rebuilds the list from the front: the new folder, then the earlier ones in their order, each
 * normalised before it is compared.
 */
#include "browser/recent_folders.h"

#include <algorithm>

#include "browser/folder_path.h"

namespace zorvel {

std::vector<std::string> WithRecentFolder(std::vector<std::string> recent, const std::string& folder,
                                          std::size_t keep) {
  std::vector<std::string> result;
  if (!folder.empty()) result.push_back(NormaliseFolderPath(folder));
  for (const std::string& earlier : recent) {
    if (earlier.empty()) continue;
    std::string normalised = NormaliseFolderPath(earlier);
    if (std::find(result.begin(), result.end(), normalised) == result.end()) result.push_back(std::move(normalised));
  }
  // Cutting after duplicates are dropped means they take no places from older folders.
  if (result.size() > keep) result.resize(keep);
  return result;
}

}  // namespace zorvel
