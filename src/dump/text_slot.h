#pragma once
// Fixed-width text slots: cp1251, cut to the width, zero-padded; read up to the
// first zero byte, bytes beyond the end of the data counting as zero.
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "dump/dump_format.h"

namespace zorvel {

// `data` is the whole file (or as much of it as exists); returns UTF-8.
std::string ReadTextSlot(std::span<const std::uint8_t> data, TextSlot slot);

// Writes the UTF-8 text into dest[slot.offset, slot.offset + width); dest must
// be large enough. Characters outside cp1251 are stored as '?'.
void WriteTextSlot(std::span<std::uint8_t> dest, TextSlot slot, std::string_view utf8);

}  // namespace zorvel
