#pragma once
// Writing numbers and checked records into a dump image.
#include <cstddef>
#include <cstdint>
#include <span>

#include "dump/bytes.h"

namespace zorvel::sim {

using Bytes = std::span<std::uint8_t>;

inline void PutU8(Bytes b, std::size_t at, int v) { b[at] = static_cast<std::uint8_t>(v); }
inline void PutU16(Bytes b, std::size_t at, std::int64_t v) { WriteLittleEndian(b.subspan(at, 2), v); }
inline void PutU32(Bytes b, std::size_t at, std::int64_t v) { WriteLittleEndian(b.subspan(at, 4), v); }

// Sets the byte at check_at, which lies inside [begin, begin + length), so that
// the block sums to 0xFF: the recorder's check rule for records and passport blocks.
void Seal(Bytes b, std::size_t begin, std::size_t length, std::size_t check_at);
inline void SealLast(Bytes b, std::size_t begin, std::size_t length) { Seal(b, begin, length, begin + length - 1); }

// A pointer followed by its ones' complement, each `width` bytes (2 or 4).
void PutPointerPair(Bytes b, std::size_t at, int width, std::int64_t pointer);

}  // namespace zorvel::sim
