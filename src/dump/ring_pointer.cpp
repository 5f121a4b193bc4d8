/*
 * Redundantly stored ring pointers are checked here and turned into a starting slot, with slot 0
 * for whatever cannot be used.
 */
#include "dump/ring_pointer.h"

namespace zorvel {

std::optional<std::uint16_t> ChoosePointerCopy(std::uint16_t first, std::uint16_t second, std::uint16_t third) {
  if (second == third) return second;
  if (first == second || first == third) return first;
  // Compared as int, so a wrap does not count: first 0 with third 65535 is no match.
  if (int{first} == int{third} + 1) return first;
  return std::nullopt;
}

bool PointerPairIsValid(std::int32_t pointer, std::uint32_t complement) {
  return static_cast<std::uint32_t>(pointer) == ~complement;
}

int RingStartSlot(std::optional<std::int64_t> pointer, std::int64_t ring_start, int record_size, int slot_count) {
  if (!pointer || record_size <= 0) return 0;
  // C++ division truncates toward zero, as the recorder firmware's does.
  std::int64_t slot = (*pointer - ring_start) / record_size;
  // Tested while still 64 bits wide, before the narrowing to int.
  if (slot < 0 || slot >= slot_count) return 0;
  return static_cast<int>(slot);
}

}  // namespace zorvel
