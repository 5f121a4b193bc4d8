#pragma once
// INI files in code page 1251 ("ZorvelXL.ini", "VersionRP.ini"): section lines in
// square brackets, then key=value lines. Section and key names compare as exact
// text; keys and values are trimmed of surrounding blanks as Windows does.
// Lines this class does not understand (comments, blank lines) are kept as they
// are when the file is written back.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/result.h"

namespace zorvel {

class IniFile {
 public:
  // Parses cp1251 bytes; never fails (a malformed line is simply not a key).
  static IniFile Parse(std::string_view cp1251_bytes);

  // A missing file gives an empty IniFile (reading with defaults); a file that
  // exists but cannot be read is an error.
  static Result<IniFile> Load(const std::filesystem::path& path);

  std::optional<std::string> Get(std::string_view section, std::string_view key) const;
  std::string GetString(std::string_view section, std::string_view key, std::string_view fallback) const;
  // The integer, or fallback when the key is missing or is no whole number.
  int GetInt(std::string_view section, std::string_view key, int fallback) const;
  // Every value of every section, in file order.
  std::vector<std::string> AllValues() const;

  // Texts are UTF-8; a text the code page cannot hold or with a line break in it
  // fails here, not at Save.
  Result<void> Set(std::string_view section, std::string_view key, std::string_view value);

  std::string Serialize() const;  // cp1251, CR LF line breaks
  Result<void> Save(const std::filesystem::path& path) const;

 private:
  struct Line {
    std::string raw;      // cp1251, without the line break
    std::string section;  // UTF-8, the section this line belongs to
    std::string key;      // UTF-8, empty when the line is not key=value
    std::string value;    // UTF-8
    bool is_section = false;
  };
  std::vector<Line> lines_;
};

}  // namespace zorvel
