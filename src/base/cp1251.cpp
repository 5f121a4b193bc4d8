/*
 * Converts text between code page 1251 and UTF-8 through two in-memory tables, one per direction,
 * which the first call builds and later calls only read. Decoding maps byte by byte; encoding has
 * a strict form that stops at the first bad character and a lossy one that carries on with '?'.
 */
#include "base/cp1251.h"

#include "base/utf8.h"

#include <iconv.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <mutex>
#include <optional>
#include <unordered_map>

namespace zorvel {
namespace {

// Built once from iconv so that glibc's CP1251 table is the authority, then used
// as a plain table: no per-call iconv state, no locale dependence.
struct Tables {
  std::array<char32_t, 256> to_unicode{};
  std::unordered_map<char32_t, unsigned char> from_unicode;
};

const Tables& GetTables() {
  static const Tables tables = [] {
    Tables t;
    iconv_t cd = iconv_open("UTF-32LE", "CP1251");
    for (int b = 0; b < 256; ++b) {
      // The byte's own value stands unless iconv supplies another: ASCII never asks it, and if
      // iconv_open fails the upper half becomes U+0080..U+00FF.
      char32_t cp = static_cast<char32_t>(b);
      if (b >= 0x80 && cd != reinterpret_cast<iconv_t>(-1)) {
        char in = static_cast<char>(b);
        unsigned char out[4] = {};
        char* in_ptr = &in;
        char* out_ptr = reinterpret_cast<char*>(out);
        size_t in_left = 1, out_left = 4;
        iconv(cd, nullptr, nullptr, nullptr, nullptr);
        if (iconv(cd, &in_ptr, &in_left, &out_ptr, &out_left) != static_cast<size_t>(-1) && out_left == 0) {
          // The lowest byte comes first: 0xC0 yields 10 04 00 00, which is U+0410.
          cp = static_cast<char32_t>(out[0] | (out[1] << 8) | (out[2] << 16) | (out[3] << 24));
        }
      }
      t.to_unicode[static_cast<size_t>(b)] = cp;
      t.from_unicode.emplace(cp, static_cast<unsigned char>(b));
    }
    if (cd != reinterpret_cast<iconv_t>(-1)) iconv_close(cd);
    return t;
  }();
  return tables;
}

}  // namespace

std::string Cp1251ToUtf8(std::string_view bytes) {
  const Tables& t = GetTables();
  std::string out;
  out.reserve(bytes.size() * 2);
  // Where char is signed, 0xC0 would be a negative index without the cast.
  for (char c : bytes) AppendUtf8(out, t.to_unicode[static_cast<unsigned char>(c)]);
  return out;
}

Result<std::string> Utf8ToCp1251(std::string_view utf8) {
  const Tables& t = GetTables();
  std::string out;
  out.reserve(utf8.size());
  // pos counts bytes and index counts characters: after two Cyrillic letters the third character
  // starts at byte 5, so a malformed sequence there is reported as byte 5, an unmappable character
  // as position 3.
  size_t pos = 0, index = 0;
  while (pos < utf8.size()) {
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
    // Malformed input becomes '?' as well; the loop relies on DecodeUtf8 moving pos forward even
    // when it fails.
    std::optional<char32_t> cp = DecodeUtf8(utf8, pos);
    auto it = cp ? t.from_unicode.find(*cp) : t.from_unicode.end();
    out.push_back(it == t.from_unicode.end() ? '?' : static_cast<char>(it->second));
  }
  return out;
}

}  // namespace zorvel
