/*
 * Moves a formula's relative cell references in one left-to-right scan that appends to a new
 * string. ShiftFormula cuts the text into quoted runs, bracketed runs, single symbols and words. A
 * word is moved only when ParseCell, ParseColumn or ParseRow accepts it whole, and other text is
 * copied as it stands. The parsers fill a Part, Move shifts it and checks the sheet's limits, and
 * the Append functions write it back with its dollar sign. The first reference pushed off the
 * sheet ends the scan with no result.
 */
#include "spreadsheet/xlsx_formula_shift.h"

#include <cstdint>

#include "spreadsheet/cell_ref.h"

namespace zorvel {
namespace {

bool IsLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
// Characters of names, references and function names.
bool IsWordChar(char c) {
  // Bytes from 0x80 up count as word characters, so a UTF-8 name stays in one piece and no tail of
  // it is taken for a reference.
  return IsLetter(c) || IsDigit(c) || c == '_' || c == '.' || c == '$' || c == '\\' || c == '?' ||
         static_cast<unsigned char>(c) >= 0x80;
}

// One half of a reference, a column or a row, counted from 1; `fixed` records its leading dollar
// sign.
struct Part {
  bool fixed = false;
  std::int64_t value = 0;
};

// "$AB" or "AB": a column of at most three letters inside the grid.
bool ParseColumn(std::string_view text, Part& part) {
  part.fixed = !text.empty() && text[0] == '$';
  if (part.fixed) text.remove_prefix(1);
  if (text.empty() || text.size() > 3) return false;
  part.value = 0;
  for (char c : text) {
    if (!IsLetter(c)) return false;
    // Letters are base 26 digits without a zero, folded to upper case by clearing bit 0x20: "AB"
    // gives 1 * 26 + 2 = 28.
    part.value = part.value * 26 + ((c & ~0x20) - 'A' + 1);
  }
  return part.value <= kMaxSheetColumn;
}

bool ParseRow(std::string_view text, Part& part) {
  part.fixed = !text.empty() && text[0] == '$';
  if (part.fixed) text.remove_prefix(1);
  // The length limit keeps the value small until the range check below, which also refuses row 0.
  if (text.empty() || text.size() > 7) return false;
  part.value = 0;
  for (char c : text) {
    if (!IsDigit(c)) return false;
    part.value = part.value * 10 + (c - '0');
  }
  return part.value >= 1 && part.value <= kMaxSheetRow;
}

// Splits "$A$1" into its column and row parts.
bool ParseCell(std::string_view text, Part& column, Part& row) {
  size_t pos = text.starts_with('$') ? 1 : 0;
  while (pos < text.size() && IsLetter(text[pos])) ++pos;
  // With no leading letters the column text is empty and ParseColumn refuses it, so a number such
  // as "15" or "1.5" does not pass for a cell.
  return pos < text.size() && ParseColumn(text.substr(0, pos), column) && ParseRow(text.substr(pos), row);
}

bool Move(Part& part, int by, std::int64_t limit) {
  // A fixed part is neither moved nor checked against the limit.
  if (part.fixed) return true;
  part.value += by;
  return part.value >= 1 && part.value <= limit;
}

void AppendColumn(std::string& out, const Part& part) {
  if (part.fixed) out += '$';
  out += ColumnName(static_cast<std::int32_t>(part.value));
}

void AppendRow(std::string& out, const Part& part) {
  if (part.fixed) out += '$';
  out += std::to_string(part.value);
}

size_t WordEnd(std::string_view text, size_t pos) {
  while (pos < text.size() && IsWordChar(text[pos])) ++pos;
  return pos;
}

}  // namespace

// With rows 1 and columns 2, "A1+$B$2" becomes "C2+$B$2". The ends of "A1:B2" are moved as two
// separate cells, with the colon copied between them.
std::optional<std::string> ShiftFormula(std::string_view formula, int rows, int columns) {
  std::string out;
  out.reserve(formula.size() + 8);
  size_t pos = 0;
  while (pos < formula.size()) {
    char c = formula[pos];
    if (c == '"' || c == '\'') {
      // A string, or a quoted sheet name: copied whole, doubled quotes included.
      size_t end = pos + 1;
      while (end < formula.size()) {
        if (formula[end] == c) {
          if (end + 1 < formula.size() && formula[end + 1] == c) {
            end += 2;
            continue;
          }
          break;
        }
        ++end;
      }
      // An unclosed quote runs to the end of the text, and the min keeps `end` from passing it.
      end = std::min(end + 1, formula.size());
      out.append(formula.substr(pos, end - pos));
      pos = end;
      continue;
    }
    if (c == '[') {
      // Workbook indexes and table references hold no A1 references.
      int depth = 0;
      size_t end = pos;
      for (; end < formula.size(); ++end) {
        if (formula[end] == '[') ++depth;
        if (formula[end] == ']' && --depth == 0) break;
      }
      end = std::min(end + 1, formula.size());
      out.append(formula.substr(pos, end - pos));
      pos = end;
      continue;
    }
    if (!IsWordChar(c)) {
      out += c;
      ++pos;
      continue;
    }
    size_t end = WordEnd(formula, pos);
    std::string_view word = formula.substr(pos, end - pos);
    char next = end < formula.size() ? formula[end] : '\0';
    // Directly after a letter/digit run another word char cannot follow, so
    // `next` tells functions, sheet names and tables from references.
    bool after_word = !out.empty() && (IsWordChar(out.back()) || out.back() == '#');
    // "LOG10(" would otherwise parse as row 10 of column LOG. A word right after '#' belongs to an
    // error value such as #N/A.
    if (next == '(' || next == '!' || next == '[' || after_word) {
      out.append(word);
      pos = end;
      continue;
    }
    Part column, row, column2, row2;
    if (ParseCell(word, column, row)) {
      if (!Move(column, columns, kMaxSheetColumn) || !Move(row, rows, kMaxSheetRow)) return std::nullopt;
      AppendColumn(out, column);
      AppendRow(out, row);
      pos = end;
      continue;
    }
    // Whole columns "A:C" and whole rows "1:3", unless they name sheets ("Jan:Mar!A1").
    if (next == ':') {
      size_t second_end = WordEnd(formula, end + 1);
      std::string_view second = formula.substr(end + 1, second_end - end - 1);
      bool names_sheets = second_end < formula.size() && formula[second_end] == '!';
      if (!names_sheets && ParseColumn(word, column) && ParseColumn(second, column2)) {
        if (!Move(column, columns, kMaxSheetColumn) || !Move(column2, columns, kMaxSheetColumn)) return std::nullopt;
        AppendColumn(out, column);
        out += ':';
        AppendColumn(out, column2);
        pos = second_end;
        continue;
      }
      if (!names_sheets && ParseRow(word, row) && ParseRow(second, row2)) {
        if (!Move(row, rows, kMaxSheetRow) || !Move(row2, rows, kMaxSheetRow)) return std::nullopt;
        AppendRow(out, row);
        out += ':';
        AppendRow(out, row2);
        pos = second_end;
        continue;
      }
    }
    // Defined names, numbers and constants such as TRUE end up here unchanged.
    out.append(word);
    pos = end;
  }
  return out;
}

}  // namespace zorvel
