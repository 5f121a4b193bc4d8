/*
 * Sums bytes modulo 256; an empty or all-zero span gives 0 and fails.
 */
#include "report/record_checksum.h"

namespace zorvel {

bool RecordSumIsValid(std::span<const std::uint8_t> bytes) {
  std::uint8_t sum = 0;
  for (std::uint8_t b : bytes) sum = static_cast<std::uint8_t>(sum + b);
  return sum == 0xFF;
}

}  // namespace zorvel
