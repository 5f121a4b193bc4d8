/*
 * Turns a table's column names and the chosen rows into one tab-separated string. Names and cells
 * pass through the same field cleaning, so the tabs and line feeds in the result are the ones
 * placed between fields and after lines. The whole-table overload passes on the row indexes 0, 1,
 * 2...
 */
#include "logs/log_records_text.h"

#include <numeric>
#include <string_view>
#include <vector>

namespace zorvel {
namespace {

// C0 controls and DEL are one byte; the C1 range (U+0080..U+009F, where
// cp1251's undefined byte lands) is 0xC2 0x80..0x9F in UTF-8.
void AppendField(std::string& out, std::string_view text) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    // Without the cast, a signed char of 0xD0 would be negative and taken for a control.
    const auto byte = static_cast<unsigned char>(text[i]);
    if (byte < 0x20 || byte == 0x7F) {
      out += ' ';
    } else if (byte == 0xC2 && i + 1 < text.size() && static_cast<unsigned char>(text[i + 1]) >= 0x80 &&
               static_cast<unsigned char>(text[i + 1]) < 0xA0) {
      out += ' ';
      // Skips the pair's second byte: 0xC2 0x85 gives one space and no stray 0x85.
      ++i;
    } else {
      out += text[i];
    }
  }
}

}  // namespace

std::string TabSeparatedRecords(const LogTable& table, std::span<const std::size_t> records) {
  std::string out;
  for (std::size_t c = 0; c < table.column_count(); ++c) {
    if (c > 0) out += '\t';
    AppendField(out, table.columns[c]);
  }
  out += '\n';
  for (std::size_t record : records) {
    const std::span<const LogValue> cells = table.row(record);
    for (std::size_t c = 0; c < cells.size(); ++c) {
      if (c > 0) out += '\t';
      AppendField(out, cells[c].text);
    }
    out += '\n';
  }
  return out;
}

std::string TabSeparatedRecords(const LogTable& table) {
  std::vector<std::size_t> records(table.row_count());
  std::iota(records.begin(), records.end(), std::size_t{0});
  return TabSeparatedRecords(table, records);
}

}  // namespace zorvel
