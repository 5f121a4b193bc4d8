#pragma once
// The recorders mark a record or check block as valid by making the 8-bit
// wrap-around sum of its bytes 0xFF.
#include <cstdint>
#include <span>

namespace zorvel {

bool RecordSumIsValid(std::span<const std::uint8_t> bytes);

}  // namespace zorvel
