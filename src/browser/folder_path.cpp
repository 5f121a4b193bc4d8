#include "browser/folder_path.h"
#include "base/utf8_path.h"

#include <filesystem>
#include <system_error>

namespace zorvel {

std::vector<std::string> SplitFolderPath(std::string_view folder) {
  std::vector<std::string> parts;
  std::size_t pos = 0;
  while (pos <= folder.size()) {
    std::size_t slash = folder.find('/', pos);
    if (slash == std::string_view::npos) slash = folder.size();
    if (slash > pos) parts.emplace_back(folder.substr(pos, slash - pos));
    pos = slash + 1;
  }
  return parts;
}

std::string NormaliseFolderPath(std::string_view path) {
  if (path.empty()) return {};
  std::string absolute;
  if (path.front() != '/') {
    std::error_code ec;
    absolute = PathToUtf8(std::filesystem::current_path(ec));
    absolute += '/';
  }
  absolute += path;
  std::vector<std::string> kept;
  for (std::string& part : SplitFolderPath(absolute)) {
    if (part == ".") continue;
    if (part == "..") {
      if (!kept.empty()) kept.pop_back();
      continue;
    }
    kept.push_back(std::move(part));
  }
  std::string result;
  for (const std::string& part : kept) result += "/" + part;
  return result.empty() ? std::string(kSystemVolumeRoot) : result;
}

std::string JoinPath(std::string_view folder, std::string_view name) {
  std::string result(folder);
  if (result.empty() || result.back() != '/') result += '/';
  result += name;
  return result;
}

std::string ParentFolder(std::string_view folder) {
  std::size_t slash = folder.find_last_of('/');
  if (slash == std::string_view::npos) return std::string(folder);
  if (slash == 0) return std::string(kSystemVolumeRoot);
  return std::string(folder.substr(0, slash));
}

bool IsAtOrUnder(std::string_view path, std::string_view root) {
  if (root == "/") return !path.empty() && path.front() == '/';
  if (path.substr(0, root.size()) != root) return false;
  return path.size() == root.size() || path[root.size()] == '/';
}

std::vector<std::string> ComponentsUnder(std::string_view path, std::string_view root) {
  if (!IsAtOrUnder(path, root)) return {};
  return SplitFolderPath(path.substr(root.size()));
}

}  // namespace zorvel
