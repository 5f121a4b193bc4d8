#pragma once
// UTF-8 encoding and decoding of single code points, shared by the code page
// conversion and the workbook writer.
#include <optional>
#include <string>
#include <string_view>

namespace zorvel {

void AppendUtf8(std::string& out, char32_t code);

// Decodes the code point at `pos` and advances past it. Malformed input
// (bad lead or continuation byte, truncated, overlong, surrogate, above
// U+10FFFF) gives nullopt and advances one byte.
std::optional<char32_t> DecodeUtf8(std::string_view text, std::size_t& pos);

}  // namespace zorvel
