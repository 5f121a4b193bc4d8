#pragma once
// Folder paths as the browser moves through them: absolute paths whose
// components are split at "/", below a root that is "/" or a drive ("C:/",
// as the browser holds the system's "C:\\"). The file system is not consulted (except for
// the current directory of a relative path), so a move to a folder that has
// vanished is just a move; its listing then says what is wrong.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace zorvel {

// The root of the system volume: where the browser goes when the working
// folder cannot be used.
inline constexpr const char* kSystemVolumeRoot = "/";

// The length of the root a path starts with: 1 for "/", 3 for a drive
// ("C:/" or "C:\\"), 0 for a relative path.
std::size_t FolderRootLength(std::string_view path);

// "/a//b/./c/" -> "/a/b/c", "c:\\a\\..\\b" -> "C:/b"; ".." removes the component
// before it and stops at the root; a relative path is taken from the current
// directory; "" stays "" (no folder at all).
std::string NormaliseFolderPath(std::string_view path);

// The components of a normalised path, root excluded: "/a/b" -> {"a", "b"}.
std::vector<std::string> SplitFolderPath(std::string_view folder);

// Appends a name: JoinPath("/a", "b") = "/a/b", JoinPath("/", "b") = "/b".
std::string JoinPath(std::string_view folder, std::string_view name);

// Removes the last component: "/a/b" -> "/a", "/a" -> "/", "C:/a" -> "C:/";
// a root stays itself.
std::string ParentFolder(std::string_view folder);

// Whether `path` is `root` or lies below it, on component boundaries
// ("/media/usb1" is not under "/media/usb"). Both normalised.
bool IsAtOrUnder(std::string_view path, std::string_view root);

// The components of `path` below `root` ("/home/u/x" under "/home" ->
// {"u", "x"}); empty when the path is the root or not under it.
std::vector<std::string> ComponentsUnder(std::string_view path, std::string_view root);

}  // namespace zorvel
