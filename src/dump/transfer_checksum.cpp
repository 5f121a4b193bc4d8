/*
 * Sums the image bytes before the checksum field and compares that sum with the stored one or
 * writes it there.
 */
#include "dump/transfer_checksum.h"

#include "dump/bytes.h"

namespace zorvel {

std::uint32_t ByteSum(std::span<const std::uint8_t> bytes) {
  std::uint32_t sum = 0;
  for (std::uint8_t byte : bytes) sum += byte;
  return sum;
}

std::uint32_t TransferChecksum(std::span<const std::uint8_t> image) { return ByteSum(image.first(kChecksummedLength)); }

std::uint32_t StoredTransferChecksum(std::span<const std::uint8_t> image) { return U32At(image, kChecksumOffset); }

bool TransferChecksumMatches(std::span<const std::uint8_t> image) {
  return TransferChecksum(image) == StoredTransferChecksum(image);
}

void SealTransferChecksum(std::span<std::uint8_t> image) {
  // The field lies just behind the summed range, so writing it does not change the sum.
  WriteLittleEndian(image.subspan(kChecksumOffset, 4), TransferChecksum(image));
}

}  // namespace zorvel
