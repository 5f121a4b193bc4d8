#include "json_string.h"

#include <cstdio>

namespace zorvel::cli {
namespace {

// Length of the valid UTF-8 sequence at s[pos], or 0 when it is not one.
std::size_t Utf8SequenceLength(std::string_view s, std::size_t pos) {
  auto byte = [&](std::size_t i) { return static_cast<unsigned char>(s[i]); };
  unsigned char b0 = byte(pos);
  // Continuation bytes, C0 and C1 (which could only start overlong forms) and anything above F4
  // get length 0.
  std::size_t len = b0 < 0x80 ? 1 : (b0 >= 0xC2 && b0 <= 0xDF) ? 2 : (b0 >> 4) == 0xE ? 3 : (b0 >= 0xF0 && b0 <= 0xF4) ? 4 : 0;
  // Also refuses a sequence cut off by the end of the text, which keeps the reads below in bounds.
  if (len == 0 || pos + len > s.size()) return 0;
  for (std::size_t i = 1; i < len; ++i) {
    if ((byte(pos + i) & 0xC0) != 0x80) return 0;
  }
  // Falls back to the first byte when a one-byte sequence ends the text; `b1` matters only for
  // lengths 3 and 4.
  unsigned char b1 = byte(pos + 1 < s.size() ? pos + 1 : pos);
  if (len == 3 && ((b0 == 0xE0 && b1 < 0xA0) || (b0 == 0xED && b1 >= 0xA0))) return 0;  // overlong, surrogate
  if (len == 4 && ((b0 == 0xF0 && b1 < 0x90) || (b0 == 0xF4 && b1 >= 0x90))) return 0;  // overlong, > U+10FFFF
  return len;
}

}  // namespace

std::string JsonString(std::string_view utf8) {
  std::string out = "\"";
  std::size_t pos = 0;
  while (pos < utf8.size()) {
    char c = utf8[pos];
    auto u = static_cast<unsigned char>(c);
    if (u >= 0x80) {
      std::size_t len = Utf8SequenceLength(utf8, pos);
      if (len == 0) {
        out += "\xEF\xBF\xBD";
        // Skips a single byte, so decoding resumes right after it: E2 41 gives U+FFFD and then
        // "A".
        ++pos;
      } else if (len == 2 && u == 0xC2 && static_cast<unsigned char>(utf8[pos + 1]) < 0xA0) {
        // C1 controls (cp1251's undefined byte decodes to one) are legal JSON
        // but act on a terminal that shows the line.
        char buf[8];
        // The mask undoes sign extension where char is signed: 0x85 would otherwise print as
        // FFFFFF85.
        std::snprintf(buf, sizeof buf, "\\u%04X", static_cast<unsigned>(utf8[pos + 1]) & 0xFFu);
        out += buf;
        pos += len;
      } else {
        out.append(utf8.substr(pos, len));
        pos += len;
      }
      continue;
    }
    ++pos;
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      case '\b': out += "\\b"; break;
      case '\f': out += "\\f"; break;
      default:
        if (u < 0x20 || u == 0x7F) {
          char buf[8];
          std::snprintf(buf, sizeof buf, "\\u%04X", static_cast<unsigned>(u));
          out += buf;
        } else {
          out.push_back(c);
        }
    }
  }
  out += "\"";
  return out;
}

}  // namespace zorvel::cli
