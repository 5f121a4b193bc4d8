#pragma once
// The notation the passport decoders of dump/models/ are written in. A byte
// beyond the end of the file reads as zero, as everywhere in a dump.
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "dump/bytes.h"
#include "dump/dump_format.h"
#include "dump/text_slot.h"

namespace zorvel {

class PassportBytes {
 public:
  explicit PassportBytes(std::span<const std::uint8_t> file) : file_(file) {}

  std::uint8_t At(std::size_t n) const { return n < file_.size() ? file_[n] : 0; }

  // H(n): two upper-case hex digits; BCD bytes thereby read as their decimal digits.
  std::string H(std::size_t n) const { return BcdText(At(n)); }
  // D(n): unsigned decimal.
  std::string D(std::size_t n) const { return std::to_string(At(n)); }
  // S(n): signed 16-bit little-endian.
  std::string S(std::size_t n) const {
    const std::uint8_t bytes[] = {At(n), At(n + 1)};
    return std::to_string(S16At(bytes, 0));
  }
  std::string T(TextSlot slot) const { return ReadTextSlot(file_, slot); }

  // "dd.mm." + century + "yy" from three BCD bytes.
  std::string Date(std::size_t day, std::size_t month, std::string_view century, std::size_t year) const {
    return H(day) + "." + H(month) + "." + std::string(century) + H(year);
  }

 private:
  std::span<const std::uint8_t> file_;
};

}  // namespace zorvel
