/*
 * Translates between A1 texts and 1-based row and column numbers. The range parsers pass each
 * corner to ParseCellRef, which does all the checking, and its first error goes back to the caller
 * unchanged. Formatting checks no limits.
 */
#include "spreadsheet/cell_ref.h"

#include <algorithm>

namespace zorvel {
namespace {

Error BadReference(std::string_view text, std::string_view why) {
  return Error{"Неверная ссылка на ячейку \"" + std::string(text) + "\": " + std::string(why)};
}

bool IsLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

// Letters are digits 1 to 26 with no zero, hence the minus one in both steps: 28 gives B, then A,
// and is written out in reverse as "AB". Zero or a negative column appends nothing.
void AppendColumnName(std::string& out, std::int32_t column) {
  char letters[8];
  int count = 0;
  while (column > 0 && count < 8) {
    letters[count++] = static_cast<char>('A' + (column - 1) % 26);
    column = (column - 1) / 26;
  }
  while (count > 0) out += letters[--count];
}

std::string ColumnName(std::int32_t column) {
  std::string name;
  AppendColumnName(name, column);
  return name;
}

std::string FormatCellRef(const CellRef& cell) { return ColumnName(cell.column) + std::to_string(cell.row); }

std::string FormatRange(const CellRange& range) {
  if (range.first == range.last) return FormatCellRef(range.first);
  return FormatCellRef(range.first) + ":" + FormatCellRef(range.last);
}

Result<CellRef> ParseCellRef(std::string_view text) {
  size_t pos = 0;
  if (pos < text.size() && text[pos] == '$') ++pos;
  std::int64_t column = 0;
  size_t letters = 0;
  while (pos < text.size() && IsLetter(text[pos])) {
    // Three letters reach XFD; more can only be too far right.
    if (++letters > 3) return BadReference(text, "столбец за пределами листа (последний XFD)");
    // Clearing this bit turns a lower-case letter into upper case, so "xfd" counts 24, 630, 16384.
    char upper = static_cast<char>(text[pos] & ~0x20);
    column = column * 26 + (upper - 'A' + 1);
    ++pos;
  }
  if (letters == 0) return BadReference(text, "нет буквы столбца");
  // Three letters can still go too far: XFE is 16385.
  if (column > kMaxSheetColumn) return BadReference(text, "столбец за пределами листа (последний XFD)");
  if (pos < text.size() && text[pos] == '$') ++pos;
  std::int64_t row = 0;
  size_t digits = 0;
  while (pos < text.size() && IsDigit(text[pos])) {
    // Leading zeros count as digits, so "A0000001" is row 1 but one more zero is refused. The cap
    // also keeps the number far from overflow.
    if (++digits > 7) return BadReference(text, "строка за пределами листа (последняя 1048576)");
    row = row * 10 + (text[pos] - '0');
    ++pos;
  }
  if (digits == 0) return BadReference(text, "нет номера строки");
  if (pos != text.size()) return BadReference(text, "лишние символы");
  // Seven digits still allow 0 and numbers above the last row.
  if (row < 1 || row > kMaxSheetRow) return BadReference(text, "строка за пределами листа (1..1048576)");
  return CellRef{static_cast<std::int32_t>(row), static_cast<std::int32_t>(column)};
}

Result<CellRange> ParseRange(std::string_view first, std::string_view last) {
  auto a = ParseCellRef(first);
  if (!a) return a.error();
  auto b = ParseCellRef(last);
  if (!b) return b.error();
  // Rows and columns are sorted separately, so "C1" and "A3" give A1:C3.
  return CellRange{{std::min(a->row, b->row), std::min(a->column, b->column)},
                   {std::max(a->row, b->row), std::max(a->column, b->column)}};
}

Result<CellRange> ParseRangeText(std::string_view text) {
  size_t colon = text.find(':');
  // A single cell serves as both corners.
  if (colon == std::string_view::npos) return ParseRange(text, text);
  // Only the first colon splits; in "A1:B2:C3" the second part fails on its extra characters.
  return ParseRange(text.substr(0, colon), text.substr(colon + 1));
}

}  // namespace zorvel
