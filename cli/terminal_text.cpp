/*
 * Makes text fit to print by walking it one UTF-8 sequence at a time. SequenceLength measures the
 * next sequence, and Filtered copies it or puts a single '?' in its place; the two public
 * functions differ only in whether tab and line feed survive.
 */
#include "terminal_text.h"

namespace zorvel::cli {
namespace {

// Length of the well-formed UTF-8 sequence at the start of `text`, 0 if none.
std::size_t SequenceLength(std::string_view text) {
  const auto lead = static_cast<unsigned char>(text[0]);
  std::size_t length = 0;
  if (lead < 0x80) return 1;
  // 0xC0 and 0xC1 are left out because they could only begin overlong forms of ASCII characters.
  if (lead >= 0xC2 && lead <= 0xDF)
    length = 2;
  else if (lead >= 0xE0 && lead <= 0xEF)
    length = 3;
  else if (lead >= 0xF0 && lead <= 0xF4)
    length = 4;
  else
    return 0;
  if (text.size() < length) return 0;
  for (std::size_t i = 1; i < length; ++i) {
    if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) return 0;
  }
  return length;
}

std::string Filtered(std::string_view text, bool keep_lines) {
  std::string out;
  out.reserve(text.size());
  while (!text.empty()) {
    std::size_t length = SequenceLength(text);
    const auto lead = static_cast<unsigned char>(text[0]);
    const bool kept = keep_lines && length == 1 && (lead == '\t' || lead == '\n');
    const bool control = (length == 1 && !kept && (lead < 0x20 || lead == 0x7F)) ||
                         (length == 2 && lead == 0xC2 && static_cast<unsigned char>(text[1]) < 0xA0);
    if (length == 0 || control) {
      out += '?';
      // A bad lead drops one byte only, so what follows is examined afresh: the bytes E2 41 give
      // "?A".
      text.remove_prefix(length == 0 ? 1 : length);
      continue;
    }
    out.append(text.substr(0, length));
    text.remove_prefix(length);
  }
  return out;
}

}  // namespace

std::string Printable(std::string_view text) { return Filtered(text, false); }

std::string PrintableLines(std::string_view text) { return Filtered(text, true); }

}  // namespace zorvel::cli
