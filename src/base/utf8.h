#pragma once
// UTF-8 encoding and decoding of single code points, shared by the code page
// conversion, the workbook writer, the layout file encoder and the file list
// order.
#include <optional>
#include <string>
#include <string_view>

namespace zorvel {

void AppendUtf8(std::string& out, char32_t code);

// Length of the sequence starting at `pos` when its lead byte can start one
// and the continuation bytes that follow are all there and well shaped; 0
// otherwise. It does not ask what the sequence encodes: an overlong form or a
// surrogate has its length here, and DecodeUtf8 refuses it.
std::size_t Utf8SequenceLength(std::string_view text, std::size_t pos);

// Decodes the code point at `pos` and advances past it. Malformed input
// (bad lead or continuation byte, truncated, overlong, surrogate, above
// U+10FFFF) gives nullopt and advances one byte.
std::optional<char32_t> DecodeUtf8(std::string_view text, std::size_t& pos);

// Every sequence of `text` decodes (an empty or ASCII text included).
bool IsWellFormedUtf8(std::string_view text);

}  // namespace zorvel
