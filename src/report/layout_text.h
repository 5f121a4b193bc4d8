#pragma once
// The decoded layout text: lines and tab-separated columns.
#include <string>
#include <string_view>
#include <vector>

namespace zorvel {

// Lines end at CR, LF or CR LF. A break after the last line adds no empty line;
// an empty line in the middle stays.
std::vector<std::string> SplitLayoutLines(std::string_view text);

// The pieces between tabs, numbered from 0. An empty piece is an empty column,
// a trailing tab gives an empty last column, an empty line has no column.
std::vector<std::string_view> SplitColumns(std::string_view line);

}  // namespace zorvel
