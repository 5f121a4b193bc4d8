#include "simulator/image_bytes.h"

namespace zorvel::sim {

std::uint8_t ByteSum(std::span<const std::uint8_t> b, std::size_t begin, std::size_t length) {
  std::uint8_t sum = 0;
  for (std::size_t i = begin; i < begin + length; ++i) sum = static_cast<std::uint8_t>(sum + b[i]);
  return sum;
}

void Seal(Bytes b, std::size_t begin, std::size_t length, std::size_t check_at) {
  b[check_at] = 0;
  b[check_at] = static_cast<std::uint8_t>(0xFF - ByteSum(b, begin, length));
}

void PutPointerPair(Bytes b, std::size_t at, int width, std::int64_t pointer) {
  if (width == 2) {
    PutU16(b, at, pointer);
    PutU16(b, at + 2, ~pointer);
  } else {
    PutU32(b, at, pointer);
    PutU32(b, at + 4, ~pointer);
  }
}

}  // namespace zorvel::sim
