/*
 * Stores check bytes and complemented pointers in place in the image.
 */
#include "simulator/image_bytes.h"

namespace zorvel::sim {

void Seal(Bytes b, std::size_t begin, std::size_t length, std::size_t check_at) {
  // The check byte is part of the summed block, so its old value must be cleared first.
  b[check_at] = 0;
  b[check_at] = CheckByteFor(b.subspan(begin, length));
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
