/*
 * Encodes code points and decodes them back in two steps: Utf8SequenceLength checks the shape of
 * the bytes, then DecodeUtf8 checks the value they carry. IsWellFormedUtf8 repeats the decoding
 * until the first refusal.
 */
#include "base/utf8.h"

namespace zorvel {

// The range of the code picks the length, and each continuation byte takes six bits: U+0416
// becomes D0 96. The code is not checked, so the caller must pass a valid one.
void AppendUtf8(std::string& out, char32_t code) {
  if (code < 0x80) {
    out += static_cast<char>(code);
  } else if (code < 0x800) {
    out += static_cast<char>(0xC0 | (code >> 6));
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else if (code < 0x10000) {
    out += static_cast<char>(0xE0 | (code >> 12));
    out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (code >> 18));
    out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  }
}

std::size_t Utf8SequenceLength(std::string_view text, std::size_t pos) {
  // `pos` must be inside the text; only the bytes after the lead are checked against its end.
  const auto lead = static_cast<unsigned char>(text[pos]);
  std::size_t length = 0;
  if (lead < 0x80) {
    length = 1;
  } else if ((lead & 0xE0) == 0xC0) {
    length = 2;
  } else if ((lead & 0xF0) == 0xE0) {
    length = 3;
  } else if ((lead & 0xF8) == 0xF0) {
    length = 4;
  } else {
    return 0;
  }
  if (pos + length > text.size()) return 0;
  for (std::size_t i = 1; i < length; ++i) {
    if ((static_cast<unsigned char>(text[pos + i]) & 0xC0) != 0x80) return 0;
  }
  return length;
}

std::optional<char32_t> DecodeUtf8(std::string_view text, std::size_t& pos) {
  const std::size_t length = Utf8SequenceLength(text, pos);
  if (length == 0) {
    ++pos;
    return std::nullopt;
  }
  const auto lead = static_cast<unsigned char>(text[pos]);
  static constexpr unsigned char kLeadBits[] = {0, 0x7F, 0x1F, 0x0F, 0x07};
  static constexpr char32_t kSmallest[] = {0, 0, 0x80, 0x800, 0x10000};
  char32_t code = lead & kLeadBits[length];
  for (std::size_t i = 1; i < length; ++i) code = (code << 6) | (static_cast<unsigned char>(text[pos + i]) & 0x3F);
  // The smallest value per length catches overlong forms: C0 80 has a valid shape but decodes to
  // 0, below 0x80.
  if (code < kSmallest[length] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) {
    ++pos;
    return std::nullopt;
  }
  pos += length;
  return code;
}

bool IsWellFormedUtf8(std::string_view text) {
  for (std::size_t pos = 0; pos < text.size();) {
    // This tests whether a code point came back, not its value, so U+0000 passes.
    if (!DecodeUtf8(text, pos)) return false;
  }
  return true;
}

}  // namespace zorvel
