#include "dump/transfer_checksum.h"

namespace zorvel {

std::uint32_t ByteSum(std::span<const std::uint8_t> bytes) {
  std::uint32_t sum = 0;
  for (std::uint8_t byte : bytes) sum += byte;
  return sum;
}

std::uint32_t TransferChecksum(std::span<const std::uint8_t> image) { return ByteSum(image.first(kChecksummedLength)); }

std::uint32_t StoredTransferChecksum(std::span<const std::uint8_t> image) {
  const std::uint8_t* field = image.data() + kChecksumOffset;
  return static_cast<std::uint32_t>(field[0]) | static_cast<std::uint32_t>(field[1]) << 8 |
         static_cast<std::uint32_t>(field[2]) << 16 | static_cast<std::uint32_t>(field[3]) << 24;
}

bool TransferChecksumMatches(std::span<const std::uint8_t> image) {
  return TransferChecksum(image) == StoredTransferChecksum(image);
}

void SealTransferChecksum(std::span<std::uint8_t> image) {
  std::uint32_t sum = TransferChecksum(image);
  for (int i = 0; i < 4; ++i) image[kChecksumOffset + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(sum >> (8 * i));
}

}  // namespace zorvel
