/*
 * Finds what was written to a cell and turns it back into the text or number it stands for. Text
 * and Number both start from Find, which returns the cell along with the SheetWrites holding it,
 * because the cell's text is read through that object. Both undo the escaping of string cells
 * before using them. Touches checks a range against the same map of sheets, and ParseSheetRange
 * splits a reference into the sheet name and range such a check takes.
 */
#include "spreadsheet/xlsx_written_cells.h"

#include <charconv>

#include "base/typed_text.h"

namespace zorvel {
namespace {

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// Undoes the escaping of a written text (xlsx_cell_text.h): the entities and
// the "_xHHHH_" escapes of characters below U+0080.
std::string Unescaped(std::string_view escaped) {
  static constexpr std::pair<std::string_view, char> kEntities[] = {
      {"&amp;", '&'}, {"&lt;", '<'}, {"&gt;", '>'}, {"&quot;", '"'}, {"&apos;", '\''}};
  std::string out;
  out.reserve(escaped.size());
  // Each replacement moves i past the whole escape, so its result is not scanned again: "&amp;lt;"
  // becomes "&lt;", and "_x005F_x0041_" becomes "_x0041_".
  for (std::size_t i = 0; i < escaped.size();) {
    bool replaced = false;
    if (escaped[i] == '&') {
      for (const auto& [entity, c] : kEntities) {
        if (escaped.substr(i, entity.size()) == entity) {
          out += c;
          i += entity.size();
          replaced = true;
          break;
        }
      }
    } else if (escaped.substr(i, 2) == "_x" && i + 7 <= escaped.size() && escaped[i + 6] == '_') {
      // In "_x0041_" the four digits give 0x41, 'A'. A character that is no hex digit sets code to
      // -1, which ends the loop and leaves the text as it stands.
      int code = 0;
      for (std::size_t k = i + 2; k < i + 6 && code >= 0; ++k) {
        int digit = HexDigit(escaped[k]);
        code = digit < 0 ? -1 : code * 16 + digit;
      }
      if (code >= 0 && code < 0x80) {
        out += static_cast<char>(code);
        i += 7;
        replaced = true;
      }
    }
    if (!replaced) out += escaped[i++];
  }
  return out;
}

}  // namespace

// Sets *writes once the sheet is found, even if the cell is not, so callers test the returned
// pointer before using either.
const PendingCell* WrittenCells::Find(std::string_view sheet, const CellRef& cell, const SheetWrites** writes) const {
  auto found = sheets_.find(sheet);
  if (found == sheets_.end()) return nullptr;
  *writes = found->second;
  return found->second->Find(cell);
}

std::optional<std::string> WrittenCells::Text(std::string_view sheet, const CellRef& cell) const {
  const SheetWrites* writes = nullptr;
  const PendingCell* written = Find(sheet, cell, &writes);
  if (written == nullptr || written->kind == CellKind::kEmpty) return std::nullopt;
  std::string_view text = writes->Text(*written);
  return written->kind == CellKind::kString ? Unescaped(text) : std::string(text);
}

std::optional<double> WrittenCells::Number(std::string_view sheet, const CellRef& cell) const {
  const SheetWrites* writes = nullptr;
  const PendingCell* written = Find(sheet, cell, &writes);
  if (written == nullptr) return std::nullopt;
  std::string_view text = writes->Text(*written);
  if (written->kind == CellKind::kNumber) {
    double value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The whole text must parse: "12x" yields 12 but stops at the 'x', so the cell has no number.
    if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
  }
  if (written->kind != CellKind::kString) return std::nullopt;
  TypedText typed = ReadTypedText(Unescaped(text), decimal_separator_, date1904_);
  if (typed.kind == TypedKind::kText) return std::nullopt;
  return typed.value;
}

bool WrittenCells::Touches(std::string_view sheet, const CellRange& range) const {
  auto found = sheets_.find(sheet);
  if (found == sheets_.end()) return false;
  // A write covers whole rows of a range, so looking down its first column
  // and along its first row finds it.
  for (std::int32_t row = range.first.row; row <= range.last.row; ++row) {
    if (found->second->Contains({row, range.first.column})) return true;
  }
  // For A5:C99 the two loops make at most 95 + 3 checks instead of 285.
  for (std::int32_t column = range.first.column; column <= range.last.column; ++column) {
    if (found->second->Contains({range.first.row, column})) return true;
  }
  return false;
}

std::optional<SheetRange> ParseSheetRange(std::string_view reference) {
  // The last '!' is the separator, since a quoted sheet name may hold one itself: "'A!B'!C1" is
  // sheet "A!B", cell C1.
  std::size_t bang = reference.rfind('!');
  if (bang == std::string_view::npos) return std::nullopt;
  std::string_view name = reference.substr(0, bang);
  SheetRange out;
  if (name.size() >= 2 && name.front() == '\'' && name.back() == '\'') {
    name = name.substr(1, name.size() - 2);
    for (std::size_t i = 0; i < name.size(); ++i) {
      out.sheet += name[i];
      // A doubled quote stands for one, so the second is skipped: "'It''s'" names the sheet
      // "It's".
      if (name[i] == '\'' && i + 1 < name.size() && name[i + 1] == '\'') ++i;
    }
  } else {
    out.sheet = std::string(name);
  }
  auto range = ParseRangeText(reference.substr(bang + 1));
  if (!range) return std::nullopt;
  out.range = *range;
  return out;
}

}  // namespace zorvel
