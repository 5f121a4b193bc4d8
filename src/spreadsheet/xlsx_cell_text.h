#pragma once
// How a written value reads inside a worksheet part: numbers as the shortest text
// that gives the same double back, strings as escaped inline text.
#include <cstdint>
#include <string>
#include <string_view>

#include "spreadsheet/workbook_sink.h"

namespace zorvel {

// A cell holds at most this many characters (UTF-16 code units).
inline constexpr std::size_t kMaxCellCharacters = 32767;

enum class CellKind : std::uint8_t { kEmpty, kNumber, kString, kError };

// Appends the value's text (the <v> text, or the escaped string for <t>) and
// says what kind of cell it makes. A float is written as the double it widens
// to (0.1f reads back as 0.100000001490116...). A number the format cannot hold
// (NaN, infinity) becomes the error value #NUM!. An empty string clears the
// cell, as assigning one does in the spreadsheet application.
CellKind AppendCellValue(std::string& out, const CellValue& value);

void AppendNumber(std::string& out, double value);

// XML-escapes `utf8` for a text node: control characters (and CR, which XML
// readers would turn into LF) as _xHHHH_, a literal "_xHHHH_" protected by
// escaping its underscore, malformed UTF-8 as U+FFFD, cut after
// kMaxCellCharacters characters without splitting a surrogate pair.
void AppendEscapedText(std::string& out, std::string_view utf8);

// Leading or trailing whitespace is lost unless the text node says xml:space.
bool NeedsSpacePreserve(std::string_view escaped);

}  // namespace zorvel
