/*
 * Treats folder paths as text, with components below a root of "/" or a drive. NormaliseFolderPath
 * takes paths in any form; the functions that climb or compare expect its result, since they look
 * only for "/" and give ".." no meaning. FolderRootLength tells them where the components begin.
 */
#include "browser/folder_path.h"
#include "base/utf8_path.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <system_error>

namespace zorvel {

std::size_t FolderRootLength(std::string_view path) {
  if (!path.empty() && path.front() == '/') return 1;
  // A drive needs its slash: "C:" alone gives 0 and so counts as relative.
  const bool drive = path.size() >= 3 && ((path[0] >= 'A' && path[0] <= 'Z') || (path[0] >= 'a' && path[0] <= 'z')) &&
                     path[1] == ':' && (path[2] == '/' || path[2] == '\\');
  return drive ? 3 : 0;
}

std::vector<std::string> SplitFolderPath(std::string_view folder) {
  std::vector<std::string> parts;
  std::size_t pos = FolderRootLength(folder);
  // Doubled slashes give no empty parts. In "/a//b" pos goes 1, 3, 4: "a", nothing, "b"; then pos
  // is 6, past the size of 5, and the loop ends.
  while (pos <= folder.size()) {
    std::size_t slash = folder.find('/', pos);
    if (slash == std::string_view::npos) slash = folder.size();
    if (slash > pos) parts.emplace_back(folder.substr(pos, slash - pos));
    pos = slash + 1;
  }
  return parts;
}

namespace {

// A drive's path as the browser holds it: "C:/a/b", the letter in capitals,
// the system's backslashes as slashes. POSIX paths are left as they are: a
// backslash is a character of a name there.
std::string DrivePathWithSlashes(std::string path) {
  if (FolderRootLength(path) != 3) return path;
  // One letter case lets paths on the same drive compare equal as text. The cast matters because
  // toupper is undefined for negative char values.
  path[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(path[0])));
  std::replace(path.begin(), path.end(), '\\', '/');
  return path;
}

}  // namespace

std::string NormaliseFolderPath(std::string_view path) {
  if (path.empty()) return {};
  std::string absolute = DrivePathWithSlashes(std::string(path));
  if (FolderRootLength(absolute) == 0) {
    std::error_code ec;
    // With `ec` a failure does not throw but gives an empty path, so "x" then becomes "/x".
    absolute = DrivePathWithSlashes(PathToUtf8(std::filesystem::current_path(ec))) + "/" + absolute;
  }
  const std::string root = absolute.substr(0, FolderRootLength(absolute));
  // Works as a stack: "/a/../../b" pushes "a", pops it, ignores the second ".." and ends as "/b".
  std::vector<std::string> kept;
  for (std::string& part : SplitFolderPath(absolute)) {
    if (part == ".") continue;
    if (part == "..") {
      if (!kept.empty()) kept.pop_back();
      continue;
    }
    kept.push_back(std::move(part));
  }
  // The root ends in its slash, so JoinPath adds no second one; with nothing kept the result is
  // the root itself.
  std::string result = root;
  for (const std::string& part : kept) result = JoinPath(result, part);
  return result;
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
  const std::size_t root = FolderRootLength(folder);
  // The last slash belongs to the root here and must stay: in "C:/a" it is at 2, below the root
  // length 3, so "C:/" is returned.
  if (slash < root) return std::string(folder.substr(0, root));
  return std::string(folder.substr(0, slash));
}

bool IsAtOrUnder(std::string_view path, std::string_view root) {
  if (root.empty()) return false;
  // A root of its own ("/", "C:/") ends in its slash.
  if (root.back() == '/') return path.substr(0, root.size()) == root;
  if (path.substr(0, root.size()) != root) return false;
  // The index is in range: the prefix matched and the sizes differ, so `path` is longer than
  // `root`.
  return path.size() == root.size() || path[root.size()] == '/';
}

std::vector<std::string> ComponentsUnder(std::string_view path, std::string_view root) {
  if (!IsAtOrUnder(path, root)) return {};
  return SplitFolderPath(path.substr(root.size()));
}

}  // namespace zorvel
