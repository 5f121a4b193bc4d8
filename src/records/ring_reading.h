#pragma once
// One pass over a run of records, shared by the models' decoders: from a start
// slot round to the slot before it (start 0: storage order), told to `each`
// before every slot, keeping the records whose first `summed` bytes sum to
// 0xFF, decoded by `decode`.
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "dump/bytes.h"
#include "dump/models/model_map.h"
#include "dump/ring_pointer.h"
#include "records/record_fields.h"

namespace zorvel {

template <class Record, class Decode>
std::optional<std::vector<Record>> ReadRing(std::span<const std::uint8_t> dump, const RecordRegion& region, int start,
                                            int summed, const EachSlot& each, Decode decode) {
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(region.Bytes()));
  ReadPadded(dump, region.offset, bytes);
  const std::span<const std::uint8_t> all(bytes);
  const auto size = static_cast<std::size_t>(region.record_size);
  std::vector<Record> records;
  records.reserve(static_cast<std::size_t>(region.count));
  for (int step = 0; step < region.count; ++step) {
    if (each && !each(step, region.count)) return std::nullopt;
    const auto slot = static_cast<std::size_t>(RingSlotAt(start, step, region.count));
    const std::span<const std::uint8_t> record = all.subspan(slot * size, size);
    if (!RecordSumIsValid(record.first(static_cast<std::size_t>(summed)))) continue;
    records.push_back(decode(record));
  }
  return records;
}

}  // namespace zorvel
