#pragma once
// Paths cross between the program's texts (UTF-8 everywhere: settings,
// command lines, messages) and the file system only through these two, so
// that a Cyrillic name means the same file on every system: on Windows the
// narrow form of a path is the ANSI code page, not UTF-8.
#include <filesystem>
#include <string>
#include <string_view>

namespace zorvel {

inline std::filesystem::path PathFromUtf8(std::string_view utf8) {
  return std::filesystem::path(std::u8string_view(reinterpret_cast<const char8_t*>(utf8.data()), utf8.size()));
}

inline std::string PathToUtf8(const std::filesystem::path& path) {
  const std::u8string text = path.u8string();
  return std::string(reinterpret_cast<const char*>(text.data()), text.size());
}

}  // namespace zorvel
