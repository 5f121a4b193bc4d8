#pragma once
// Code page 1251 is what the recorder, the dumps and the INI files speak; the
// program keeps UTF-8 in memory. Convert only at those boundaries.
#include <string>
#include <string_view>

#include "base/result.h"

namespace zorvel {

// Every byte has a meaning here: the one byte the code page leaves undefined
// (0x98) becomes U+0098, so binary garbage read from a dump still round-trips.
std::string Cp1251ToUtf8(std::string_view bytes);

// Fails on a character the code page cannot hold and on malformed UTF-8; the
// error names the character and its position (1-based, in characters).
Result<std::string> Utf8ToCp1251(std::string_view utf8);

// For texts that must be stored whatever they hold (passport slots): characters
// outside the code page become '?'.
std::string Utf8ToCp1251Lossy(std::string_view utf8);

}  // namespace zorvel
