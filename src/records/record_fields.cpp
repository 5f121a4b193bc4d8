/*
 * Reads clock fields and byte ranges out of raw recorder data. The clock readers index the record
 * directly, so the caller must supply enough bytes, while ReadPadded accepts a range partly or
 * wholly outside the dump.
 */
#include "records/record_fields.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace zorvel {

double Scaled::value() const { return static_cast<double>(units) / std::pow(10.0, decimals); }

BcdDate BcdDateAt(std::span<const std::uint8_t> record, std::size_t offset) {
  return {record[offset], record[offset + 1], record[offset + 2]};
}

BcdTime BcdTimeAt(std::span<const std::uint8_t> record, std::size_t offset) {
  return {record[offset + 2], record[offset + 1], record[offset]};
}

BcdDateTime BcdDateTimeAt(std::span<const std::uint8_t> record, std::size_t offset) {
  return {BcdDateAt(record, offset), BcdTimeAt(record, offset + 3)};
}

void ReadPadded(std::span<const std::uint8_t> dump, std::int64_t offset, std::span<std::uint8_t> out) {
  std::fill(out.begin(), out.end(), std::uint8_t{0});
  const auto size = static_cast<std::int64_t>(dump.size());
  const std::int64_t begin = std::max<std::int64_t>(offset, 0);
  const std::int64_t end = std::min<std::int64_t>(offset + static_cast<std::int64_t>(out.size()), size);
  if (begin >= end) return;
  // The copy is shifted by what was cut off in front: at offset -2 with four bytes wanted, dump
  // bytes 0 and 1 land in out[2] and out[3].
  std::memcpy(out.data() + (begin - offset), dump.data() + begin, static_cast<std::size_t>(end - begin));
}

}  // namespace zorvel
