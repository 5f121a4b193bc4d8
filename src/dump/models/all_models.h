#pragma once
// The four model maps chosen by a DeviceModel at run time.
#include <algorithm>
#include <span>

#include "dump/device_model.h"
#include "dump/models/model_map.h"
#include "dump/models/v3.h"
#include "dump/models/v5b.h"
#include "dump/models/v5c.h"
#include "dump/models/v5m.h"

namespace zorvel {

struct CheckBlockTable {
  std::size_t base;                    // file offset of the passport area
  std::span<const CheckBlock> blocks;  // in test order, overlaps included
  int max_failures;                    // recognised when failures <= this
};

constexpr CheckBlockTable CheckBlocksOf(DeviceModel model) {
  switch (model) {
    case DeviceModel::kV5M:
      return {v5m::kPassportArea, v5m::kCheckBlocks, v5m::kMaxFailures};
    case DeviceModel::kV5B:
      return {v5b::kPassportArea, v5b::kCheckBlocks, v5b::kMaxFailures};
    case DeviceModel::kV5C:
      return {v5c::kPassportArea, v5c::kCheckBlocks, v5c::kMaxFailures};
    case DeviceModel::kV3:
      return {v3::kPassportArea, v3::kCheckBlocks, v3::kMaxFailures};
  }
  return {};
}

constexpr std::span<const TrailerSlot> TrailerSlotsOf(DeviceModel model) {
  switch (model) {
    case DeviceModel::kV5M:
      return v5m::kTrailer;
    case DeviceModel::kV5B:
      return v5b::kTrailer;
    case DeviceModel::kV5C:
      return v5c::kTrailer;
    case DeviceModel::kV3:
      return v3::kTrailer;
  }
  return {};
}

constexpr std::span<const CounterField> CounterFieldsOf(DeviceModel model) {
  switch (model) {
    case DeviceModel::kV5M:
      return v5m::kCounters;
    case DeviceModel::kV5B:
      return v5b::kCounters;
    case DeviceModel::kV5C:
      return v5c::kCounters;
    case DeviceModel::kV3:
      return v3::kCounters;
  }
  return {};
}

// Where the passport areas begin: ВИТ-5М and ВИТ-5Б share the start of the
// image, in different layouts.
static_assert(v5m::kPassportArea == v5b::kPassportArea);
inline constexpr std::size_t kPassportAreas[] = {v5m::kPassportArea, v5c::kPassportArea, v3::kPassportArea};

// Every byte that recognition, the decoders or the trailers look at lies below
// this offset, so reading a file this far is enough to show its passport.
inline constexpr std::size_t kPassportBytesNeeded = kRpkFileSize;
static_assert([] {
  for (DeviceModel model : kAllModels) {
    const CheckBlockTable table = CheckBlocksOf(model);
    for (const CheckBlock& block : table.blocks) {
      if (table.base + block.offset + block.length > kPassportBytesNeeded) return false;
    }
    for (const TrailerSlot& t : TrailerSlotsOf(model)) {
      if (t.slot.offset + t.slot.width > kPassportBytesNeeded) return false;
    }
  }
  return true;
}());

// The transfer checksum lies behind every model's data.
static_assert(std::ranges::all_of(kAllModels, [](DeviceModel model) {
  return std::ranges::all_of(CounterFieldsOf(model), [](const CounterField& f) {
    return f.offset + f.width <= kChecksumOffset && f.second_offset + f.width <= kChecksumOffset;
  });
}));

}  // namespace zorvel
