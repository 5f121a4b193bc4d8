/*
 * Turns a cell value into the text a worksheet part holds. AppendCellValue picks the form by the
 * value's type and passes strings to AppendEscapedText and floats to AppendNumber. All of them
 * append to the caller's string and leave what it already holds.
 */
#include "spreadsheet/xlsx_cell_text.h"

#include "base/utf8.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace zorvel {
namespace {

constexpr char32_t kReplacement = 0xFFFD;

// Writes four hex digits, so `code` must fit in 16 bits: 0x1B becomes "_x001B_".
void AppendEscapedCode(std::string& out, char32_t code) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  out += "_x";
  for (int shift = 12; shift >= 0; shift -= 4) out += kHex[(code >> shift) & 0xF];
  out += '_';
}

bool IsHex(char c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f'); }

// "_x" four hex digits "_" at `pos`: a reader would take it for an escape.
bool LooksEscaped(std::string_view text, size_t pos) {
  return pos + 7 <= text.size() && text[pos + 1] == 'x' && IsHex(text[pos + 2]) && IsHex(text[pos + 3]) &&
         IsHex(text[pos + 4]) && IsHex(text[pos + 5]) && text[pos + 6] == '_';
}

}  // namespace

void AppendNumber(std::string& out, double value) {
  if (value == 0) value = 0;  // no "-0"
  char buffer[32];
  // The shortest form of a double takes at most 24 characters, so the buffer cannot run out and
  // `ec` needs no check.
  auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
  for (char* p = buffer; p != end; ++p) {
    if (*p == 'e') *p = 'E';
  }
  out.append(buffer, end);
}

void AppendEscapedText(std::string& out, std::string_view utf8) {
  // Most report texts (numbers, dates) need nothing done.
  if (utf8.size() <= kMaxCellCharacters && std::all_of(utf8.begin(), utf8.end(), [](char c) {
        // Within these limits a byte is a character, so the size test alone covers the length
        // limit.
        return c >= 0x20 && c < 0x7F && c != '&' && c != '<' && c != '>' && c != '_';
      })) {
    out.append(utf8);
    return;
  }
  size_t units = 0;
  size_t pos = 0;
  while (pos < utf8.size()) {
    size_t start = pos;
    // The loop relies on DecodeUtf8 moving `pos` on even when it returns nothing.
    char32_t code = DecodeUtf8(utf8, pos).value_or(kReplacement);
    units += code >= 0x10000 ? 2 : 1;
    // Tested before anything is written: at 32766 units, a character that needs two is dropped
    // whole.
    if (units > kMaxCellCharacters) break;
    switch (code) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '_':
        if (LooksEscaped(utf8, start)) {
          // "_x000D_" in the text becomes "_x005F_x000D_", which reads back as the literal.
          AppendEscapedCode(out, '_');
        } else {
          out += '_';
        }
        break;
      case '\t':
      case '\n':
        out += static_cast<char>(code);
        break;
      default:
        // Tab and line feed were handled above. CR comes here and becomes "_x000D_".
        if (code < 0x20 || code == 0xFFFE || code == 0xFFFF) {
          AppendEscapedCode(out, code);
        } else if (code == kReplacement || code >= 0x80) {
          AppendUtf8(out, code);
        } else {
          out += static_cast<char>(code);
        }
    }
  }
}

bool NeedsSpacePreserve(std::string_view escaped) {
  if (escaped.empty()) return false;
  auto space = [](char c) { return c == ' ' || c == '\t' || c == '\n'; };
  return space(escaped.front()) || space(escaped.back());
}

CellKind AppendCellValue(std::string& out, const CellValue& value) {
  // The cases are positions in the CellValue variant, so they must follow the order of its
  // alternatives.
  switch (value.index()) {
    case 1: {
      const std::string& text = std::get<std::string>(value);
      if (text.empty()) return CellKind::kEmpty;
      AppendEscapedText(out, text);
      return CellKind::kString;
    }
    case 2: {
      float number = std::get<float>(value);
      if (!std::isfinite(number)) {
        out += "#NUM!";
        return CellKind::kError;
      }
      AppendNumber(out, static_cast<double>(number));
      return CellKind::kNumber;
    }
    case 3: {
      char digits[16];
      auto [end, ec] = std::to_chars(digits, digits + sizeof digits, std::get<std::int32_t>(value));
      out.append(digits, end);
      return CellKind::kNumber;
    }
    default:
      return CellKind::kEmpty;
  }
}

}  // namespace zorvel
