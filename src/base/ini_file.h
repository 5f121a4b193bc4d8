#pragma once
// INI files ("ZorvelXL.ini", "VersionRP.ini"): section lines in square
// brackets, then key=value lines. Section and key names compare as exact text;
// keys and values are trimmed of surrounding blanks as Windows does. Lines this
// class does not understand (comments, blank lines) are kept as they are when
// the file is written back.
//
// The files are code page 1251, but a Linux editor saves UTF-8, and read as
// 1251 its keys would be other words: the settings in them silently lost. So a
// file that is well-formed UTF-8 with letters beyond ASCII (or starts with the
// UTF-8 byte order mark) is read as UTF-8 and written back as UTF-8; and in a
// 1251 file, a line that is well-formed UTF-8 beyond ASCII (one appended by a
// UTF-8 tool) is read as UTF-8 too: its 1251 reading would be letter salad
// such as "Р РµРµСЃС‚СЂ", which nobody writes.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/result.h"

namespace zorvel {

enum class IniEncoding { kCp1251, kUtf8 };

class IniFile {
 public:
  // Parses the file's bytes; never fails (a malformed line is simply not a key).
  static IniFile Parse(std::string_view bytes);

  // A missing file gives an empty IniFile (reading with defaults); a file that
  // exists but cannot be read is an error.
  static Result<IniFile> Load(const std::filesystem::path& path);

  std::optional<std::string> Get(std::string_view section, std::string_view key) const;
  std::string GetString(std::string_view section, std::string_view key, std::string_view fallback) const;
  // The integer, or fallback when the key is missing or is no whole number.
  int GetInt(std::string_view section, std::string_view key, int fallback) const;
  // Every value of every section, in file order.
  std::vector<std::string> AllValues() const;

  // Texts are UTF-8; a text the file's encoding cannot hold or with a line
  // break in it fails here, not at Save.
  Result<void> Set(std::string_view section, std::string_view key, std::string_view value);

  // How the file came, and so how it is written: a new file is code page 1251.
  IniEncoding encoding() const { return encoding_; }

  std::string Serialize() const;  // in encoding(), CR LF line breaks
  Result<void> Save(const std::filesystem::path& path) const;

 private:
  struct Line {
    std::string raw;      // the file's bytes, without the line break
    std::string section;  // UTF-8, the section this line belongs to
    std::string key;      // UTF-8, empty when the line is not key=value
    std::string value;    // UTF-8
    bool is_section = false;
  };
  std::vector<Line> lines_;
  IniEncoding encoding_ = IniEncoding::kCp1251;
  bool byte_order_mark_ = false;
};

}  // namespace zorvel
