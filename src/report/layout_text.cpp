/*
 * Cuts decoded layout text into lines that own their characters, and a line into columns that are
 * only views of it, so a line must outlive its columns.
 */
#include "report/layout_text.h"

namespace zorvel {

std::vector<std::string> SplitLayoutLines(std::string_view text) {
  std::vector<std::string> lines;
  size_t start = 0;
  size_t i = 0;
  while (i < text.size()) {
    char c = text[i];
    if (c == '\r' || c == '\n') {
      lines.emplace_back(text.substr(start, i - start));
      i += (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ? 2 : 1;
      start = i;
    } else {
      ++i;
    }
  }
  // Only a last line without a break is still pending here: "a\r\n\r\nb" gives "a", "" and "b".
  if (start < text.size()) lines.emplace_back(text.substr(start));
  return lines;
}

std::vector<std::string_view> SplitColumns(std::string_view line) {
  std::vector<std::string_view> columns;
  if (line.empty()) return columns;
  size_t start = 0;
  for (;;) {
    size_t tab = line.find('\t', start);
    if (tab == std::string_view::npos) {
      // After a trailing tab start equals the line's size, which substr still accepts, giving the
      // empty last column.
      columns.push_back(line.substr(start));
      return columns;
    }
    columns.push_back(line.substr(start, tab - start));
    start = tab + 1;
  }
}

}  // namespace zorvel
