/*
 * Converts between code page 1251 and UTF-8 through two tables, one for each direction, filled
 * together on first use. Each conversion goes character by character through Unicode code points.
 * The two conversions to bytes differ in what they do with input they cannot map: one stops with
 * an error, the other writes a question mark and goes on.
 */
#include "base/cp1251.h"

#include "base/cp1251_system_table.h"
#include "base/utf8.h"

#include <array>
#include <cstdint>
#include <cstdio>
#include <mutex>
#include <optional>
#include <unordered_map>

namespace zorvel {
namespace {

// Built once from the system's table (base/cp1251_system_table.h), then used
// as a plain table: no per-call conversion state, no locale dependence.
struct Tables {
  std::array<char32_t, 256> to_unicode{};
  std::unordered_map<char32_t, unsigned char> from_unicode;
};

const Tables& GetTables() {
  // A local static is initialized once even if several threads arrive together; after that the
  // tables are only read.
  static const Tables tables = [] {
    Tables t;
    for (int b = 0; b < 256; ++b) {
      // Below 0x80 the code page is ASCII, where byte and character have the same value.
      const char32_t cp = b >= 0x80 ? SystemCp1251Character(static_cast<unsigned char>(b)) : static_cast<char32_t>(b);
      t.to_unicode[static_cast<size_t>(b)] = cp;
      t.from_unicode.emplace(cp, static_cast<unsigned char>(b));
    }
    return t;
  }();
  return tables;
}

}  // namespace

std::string Cp1251ToUtf8(std::string_view bytes) {
  const Tables& t = GetTables();
  std::string out;
  out.reserve(bytes.size() * 2);
  // char may be signed: without the cast, byte 0xC0 would become a negative number and index
  // outside the table.
  for (char c : bytes) AppendUtf8(out, t.to_unicode[static_cast<unsigned char>(c)]);
  return out;
}

Result<std::string> Utf8ToCp1251(std::string_view utf8) {
  const Tables& t = GetTables();
  std::string out;
  out.reserve(utf8.size());
  size_t pos = 0, index = 0;
  while (pos < utf8.size()) {
    // `index` counts characters and `start` bytes. In "Яé" the "é" has no code and is reported at
    // position 2, though it begins at the third byte.
    ++index;
    size_t start = pos;
    std::optional<char32_t> cp = DecodeUtf8(utf8, pos);
    if (!cp) {
      char buf[96];
      std::snprintf(buf, sizeof buf, "malformed UTF-8 at byte %zu", start + 1);
      return Error{buf};
    }
    auto it = t.from_unicode.find(*cp);
    if (it == t.from_unicode.end()) {
      std::string text = "the character \"";
      AppendUtf8(text, *cp);
      char buf[64];
      std::snprintf(buf, sizeof buf, "\" (U+%04X) at position %zu", static_cast<unsigned>(*cp), index);
      return Error{text + buf + " has no code in code page 1251"};
    }
    out.push_back(static_cast<char>(it->second));
  }
  return out;
}

std::string Utf8ToCp1251Lossy(std::string_view utf8) {
  const Tables& t = GetTables();
  std::string out;
  out.reserve(utf8.size());
  size_t pos = 0;
  while (pos < utf8.size()) {
    std::optional<char32_t> cp = DecodeUtf8(utf8, pos);
    // A malformed sequence also becomes '?'. The loop needs DecodeUtf8 to move `pos` forward even
    // then, or it would not end.
    auto it = cp ? t.from_unicode.find(*cp) : t.from_unicode.end();
    out.push_back(it == t.from_unicode.end() ? '?' : static_cast<char>(it->second));
  }
  return out;
}

}  // namespace zorvel
