/*
 * Keeps an INI file as a list of lines, each holding its raw bytes beside the section, key and
 * value decoded to UTF-8. Parse builds the list, lookups compare only the decoded texts, and
 * Serialize writes only the raw bytes, so a line nobody changed goes back byte for byte. Set
 * therefore has to fill both sides of a line alike. A change reaches the disk only when Save is
 * called after Set.
 */
#include "base/ini_file.h"

#include <charconv>

#include "base/cp1251.h"
#include "base/file_io.h"
#include "base/utf8.h"

namespace zorvel {
namespace {

// The result is a view into `s` and lives no longer than its bytes; text of blanks alone gives an
// empty view.
std::string_view Trim(std::string_view s) {
  const char* blanks = " \t";
  size_t b = s.find_first_not_of(blanks);
  if (b == std::string_view::npos) return {};
  size_t e = s.find_last_not_of(blanks);
  return s.substr(b, e - b + 1);
}

// Settings files are tiny; anything bigger is not one of ours.
constexpr std::uint64_t kMaxIniBytes = 1 << 20;

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

bool BeyondAscii(std::string_view bytes) {
  for (char c : bytes) {
    if ((static_cast<unsigned char>(c) & 0x80) != 0) return true;
  }
  return false;
}

// Pure ASCII reads the same in both encodings and so proves nothing: it returns false here, and a
// file of such bytes without a byte order mark stays kCp1251.
bool ReadsAsUtf8(std::string_view bytes) { return BeyondAscii(bytes) && IsWellFormedUtf8(bytes); }

}  // namespace

IniFile IniFile::Parse(std::string_view bytes) {
  IniFile ini;
  // The mark settles the encoding whatever follows. It is cut off so that a "[" right after it is
  // still the first character of its line, and the flag lets Serialize put it back.
  if (bytes.starts_with(kByteOrderMark)) {
    bytes.remove_prefix(kByteOrderMark.size());
    ini.byte_order_mark_ = true;
    ini.encoding_ = IniEncoding::kUtf8;
  } else if (ReadsAsUtf8(bytes)) {
    ini.encoding_ = IniEncoding::kUtf8;
  }
  std::string section;
  size_t pos = 0;
  while (pos < bytes.size()) {
    size_t end = bytes.find_first_of("\r\n", pos);
    if (end == std::string_view::npos) end = bytes.size();
    std::string_view raw = bytes.substr(pos, end - pos);
    pos = end;
    // In "a\r\nb" the break at 1 moves pos to 2 and then 3, one line end; "\n\n" takes two rounds
    // and keeps the blank line between. A break at the very end adds no further line.
    if (pos < bytes.size() && bytes[pos] == '\r') ++pos;
    if (pos < bytes.size() && bytes[pos] == '\n') ++pos;  // LF alone, or the LF of CR LF

    // Each line on its own: in a 1251 file, a line some UTF-8 tool appended.
    const bool utf8_line = ReadsAsUtf8(raw);
    // Chosen by the line and not by encoding_, so an ASCII line of a UTF-8 file also passes
    // through Cp1251ToUtf8, which leaves ASCII as it is.
    const auto text_of = [utf8_line](std::string_view piece) {
      return utf8_line ? std::string(piece) : Cp1251ToUtf8(piece);
    };
    Line line;
    line.raw = std::string(raw);
    std::string_view t = Trim(raw);
    // The name ends at the first "]" and the rest of the line is ignored: "[ Main ] x" opens
    // "Main". Lines before any header belong to the section with the empty name.
    if (t.size() >= 2 && t.front() == '[' && t.find(']') != std::string_view::npos) {
      section = text_of(Trim(t.substr(1, t.find(']') - 1)));
      line.is_section = true;
    } else if (!t.empty() && t.front() != ';' && t.find('=') != std::string_view::npos) {
      // Only the first "=" divides: "path = a=b" gives the key "path" and the value "a=b". With
      // nothing before it the key is empty, and lookups pass the line over.
      size_t eq = t.find('=');
      line.key = text_of(Trim(t.substr(0, eq)));
      line.value = text_of(Trim(t.substr(eq + 1)));
    }
    line.section = section;
    ini.lines_.push_back(std::move(line));
  }
  return ini;
}

Result<IniFile> IniFile::Load(const std::filesystem::path& path) {
  std::error_code ec;
  if (!std::filesystem::exists(path, ec)) return IniFile{};
  ReadOutcome read = ReadWholeFile(path, kMaxIniBytes);
  if (!read.ok) return Error{read.error.message};
  return Parse(read.bytes);
}

// Of duplicate keys the first in file order wins, which is also the one Set replaces.
std::optional<std::string> IniFile::Get(std::string_view section, std::string_view key) const {
  for (const Line& line : lines_) {
    if (!line.is_section && !line.key.empty() && line.section == section && line.key == key) return line.value;
  }
  return std::nullopt;
}

// A key present with an empty value gives the empty text, not the fallback; GetInt differs in
// this.
std::string IniFile::GetString(std::string_view section, std::string_view key, std::string_view fallback) const {
  std::optional<std::string> v = Get(section, key);
  return v ? *v : std::string(fallback);
}

int IniFile::GetInt(std::string_view section, std::string_view key, int fallback) const {
  std::optional<std::string> v = Get(section, key);
  if (!v || v->empty()) return fallback;
  int result = 0;
  const char* first = v->data();
  const char* last = v->data() + v->size();
  // from_chars takes a minus but no plus, so the plus is stepped over: "+12" gives 12. "12px"
  // stops before the end and "3000000000" overflows a 32-bit int, so both give the fallback.
  if (*first == '+') ++first;
  auto [ptr, ec] = std::from_chars(first, last, result);
  if (ec != std::errc() || ptr != last) return fallback;
  return result;
}

std::vector<std::string> IniFile::AllValues() const {
  std::vector<std::string> values;
  for (const Line& line : lines_) {
    if (!line.is_section && !line.key.empty()) values.push_back(line.value);
  }
  return values;
}

Result<void> IniFile::Set(std::string_view section, std::string_view key, std::string_view value) {
  // A line break would end the line early and make the rest of the text a line
  // of its own: the value would come back cut, and could even set other keys.
  for (std::string_view text : {section, key, value}) {
    if (text.find_first_of("\r\n") != std::string_view::npos) {
      return Error{"Ключ \"" + std::string(key) + "\": перевод строки в тексте \"" + std::string(text) +
                   "\" не может храниться в INI-файле"};
    }
  }
  const auto encoded = [this](std::string_view text) -> Result<std::string> {
    if (encoding_ == IniEncoding::kCp1251) return Utf8ToCp1251(text);
    if (!IsWellFormedUtf8(text)) return Error{"текст не в кодировке UTF-8"};
    return std::string(text);
  };
  // All three texts are encoded before lines_ is touched, so a failure leaves the file's content
  // as it was.
  Result<std::string> key_bytes = encoded(key);
  if (!key_bytes) return Error{"Ключ \"" + std::string(key) + "\": " + key_bytes.error().message};
  Result<std::string> value_bytes = encoded(value);
  if (!value_bytes) return Error{"Значение ключа \"" + std::string(key) + "\": " + value_bytes.error().message};
  Result<std::string> section_bytes = encoded(section);
  if (!section_bytes) return Error{"Раздел \"" + std::string(section) + "\": " + section_bytes.error().message};

  Line entry;
  entry.raw = *key_bytes + "=" + *value_bytes;
  entry.section = std::string(section);
  entry.key = std::string(key);
  entry.value = std::string(value);

  // One past the last line of the section worth following. With "[A]", "x=1", "", "[B]", adding y
  // to A ends with 2, and the new line lands before the blank one.
  size_t insert_at = std::string::npos;
  for (size_t i = 0; i < lines_.size(); ++i) {
    Line& line = lines_[i];
    if (line.section != section) continue;
    if (!line.is_section && line.key == key) {
      // The whole line is replaced, raw bytes included: "x = 1" becomes "x=2", in the file's
      // encoding even if the old line was read in the other.
      line = std::move(entry);
      return Ok();
    }
    // New keys go after the section's last non-blank line.
    if (line.is_section || !Trim(line.raw).empty()) insert_at = i + 1;
  }
  if (insert_at == std::string::npos) {
    Line header;
    header.raw = "[" + *section_bytes + "]";
    header.section = std::string(section);
    header.is_section = true;
    lines_.push_back(std::move(header));
    lines_.push_back(std::move(entry));
  } else {
    lines_.insert(lines_.begin() + static_cast<std::ptrdiff_t>(insert_at), std::move(entry));
  }
  return Ok();
}

// Every line gets CR LF, whatever break it came with, and so does a last line that had none.
std::string IniFile::Serialize() const {
  std::string out = byte_order_mark_ ? std::string(kByteOrderMark) : std::string();
  for (const Line& line : lines_) {
    out += line.raw;
    out += "\r\n";
  }
  return out;
}

Result<void> IniFile::Save(const std::filesystem::path& path) const { return WriteFileAtomically(path, Serialize()); }

}  // namespace zorvel
