#pragma once
// The transfer checksum a recorder image carries: the unsigned 32-bit sum of
// bytes 0..264191, stored little-endian at 264192. It guards the transfer
// from the reader, not the recorder's own records.
#include <cstdint>
#include <span>

#include "dump/dump_format.h"

namespace zorvel {

inline constexpr std::size_t kChecksummedLength = kChecksumOffset;  // bytes 0..264191

// Each byte taken as 0..255; a 32-bit sum cannot wrap over an image.
std::uint32_t ByteSum(std::span<const std::uint8_t> bytes);

// `image` must hold at least kChecksumOffset + 4 bytes.
std::uint32_t TransferChecksum(std::span<const std::uint8_t> image);
std::uint32_t StoredTransferChecksum(std::span<const std::uint8_t> image);
bool TransferChecksumMatches(std::span<const std::uint8_t> image);

// Writes the sum into the checksum field, for images made up by a simulator or a test.
void SealTransferChecksum(std::span<std::uint8_t> image);

}  // namespace zorvel
