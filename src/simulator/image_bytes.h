#pragma once
// Writing numbers and checked records into a dump image.
#include <cstddef>
#include <cstdint>
#include <span>

namespace zorvel::sim {

using Bytes = std::span<std::uint8_t>;

inline void PutU8(Bytes b, std::size_t at, int v) { b[at] = static_cast<std::uint8_t>(v); }
inline void PutU16(Bytes b, std::size_t at, std::int64_t v) {
  b[at] = static_cast<std::uint8_t>(v);
  b[at + 1] = static_cast<std::uint8_t>(v >> 8);
}
inline void PutU32(Bytes b, std::size_t at, std::int64_t v) {
  PutU16(b, at, v);
  PutU16(b, at + 2, v >> 16);
}

// 8-bit wrap-around sum of bytes [begin, begin + length).
std::uint8_t ByteSum(std::span<const std::uint8_t> b, std::size_t begin, std::size_t length);

// Sets the byte at check_at, which lies inside [begin, begin + length), so that
// the block sums to 0xFF: the recorder's check rule for records and passport blocks.
void Seal(Bytes b, std::size_t begin, std::size_t length, std::size_t check_at);
inline void SealLast(Bytes b, std::size_t begin, std::size_t length) { Seal(b, begin, length, begin + length - 1); }

// A pointer followed by its ones' complement, each `width` bytes (2 or 4).
void PutPointerPair(Bytes b, std::size_t at, int width, std::int64_t pointer);

}  // namespace zorvel::sim
