#pragma once
// Ring logs keep a pointer to the slot where reading starts. The recorders store
// it redundantly (three copies, or a value and its complement); these helpers
// decide which value to trust and which slot it designates.
#include <cstdint>
#include <optional>

namespace zorvel {

// Of three stored copies: the second and third when they agree; else the first
// when it agrees with either; else the first when it is exactly one above the
// third (a write that was interrupted after the first copy); else none.
std::optional<std::uint16_t> ChoosePointerCopy(std::uint16_t first, std::uint16_t second, std::uint16_t third);

// A pointer and the word stored after it agree when the word is its bitwise
// complement.
bool PointerPairIsValid(std::int32_t pointer, std::uint32_t complement);

// The slot a pointer designates: (pointer - ring_start) / record_size, the
// division truncating toward zero. A pointer that designates no slot of the ring
// (or none at all) starts the traversal at slot 0, as an unreadable pointer does.
int RingStartSlot(std::optional<std::int64_t> pointer, std::int64_t ring_start, int record_size, int slot_count);

// The slot visited at step `step` of a traversal that starts at `start` and
// wraps once past the last slot.
inline int RingSlotAt(int start, int step, int slot_count) {
  int slot = start + step;
  return slot >= slot_count ? slot - slot_count : slot;
}

}  // namespace zorvel
