/*
 * Converts between UTF-8 strings and fixed-width cp1251 slots, where a zero byte ends a text
 * shorter than its slot.
 */
#include "dump/text_slot.h"

#include <algorithm>

#include "base/cp1251.h"

namespace zorvel {

std::string ReadTextSlot(std::span<const std::uint8_t> data, TextSlot slot) {
  std::string bytes;
  bytes.reserve(slot.width);
  // Bytes beyond the end of the data count as zero, so the text stops there.
  if (slot.offset >= data.size()) return {};
  // The offset is below the size here, so the subtraction cannot wrap: offset 90 and width 50 in
  // 100 bytes give 10.
  std::span<const std::uint8_t> field = data.subspan(slot.offset, std::min(slot.width, data.size() - slot.offset));
  for (std::uint8_t b : field) {
    if (b == 0) break;
    bytes.push_back(static_cast<char>(b));
  }
  return Cp1251ToUtf8(bytes);
}

void WriteTextSlot(std::span<std::uint8_t> dest, TextSlot slot, std::string_view utf8) {
  std::string bytes = Utf8ToCp1251Lossy(utf8);
  std::span<std::uint8_t> field = dest.subspan(slot.offset, slot.width);
  std::size_t n = std::min(bytes.size(), field.size());
  for (std::size_t i = 0; i < n; ++i) field[i] = static_cast<std::uint8_t>(bytes[i]);
  // Clears leftovers of a longer older text; a text filling the slot gets no terminator.
  std::fill(field.begin() + static_cast<std::ptrdiff_t>(n), field.end(), std::uint8_t{0});
}

}  // namespace zorvel
