#pragma once
// The recorder models' descriptor rows, found by DeviceModel at run time:
// the one place a model is looked up by.
#include <algorithm>
#include <span>

#include "dump/device_model.h"
#include "dump/models/model_map.h"
#include "dump/models/v3.h"
#include "dump/models/v5b.h"
#include "dump/models/v5c.h"
#include "dump/models/v5m.h"

namespace zorvel {

// The models' rows, in the order of DeviceModel.
inline constexpr const ModelDescriptor* kModelRows[] = {&v5m::kModel, &v5b::kModel, &v5c::kModel, &v3::kModel};
static_assert(std::size(kModelRows) == std::size(kAllModels));
static_assert([] {
  for (std::size_t i = 0; i < std::size(kModelRows); ++i) {
    if (kModelRows[i]->model != kAllModels[i] || static_cast<std::size_t>(kAllModels[i]) != i) return false;
  }
  return true;
}());

// Everything dump-level about `model`.
constexpr const ModelDescriptor& MapOf(DeviceModel model) { return *kModelRows[static_cast<std::size_t>(model)]; }

// Where the passport areas begin: ВИТ-5М and ВИТ-5Б share the start of the
// image, in different layouts.
static_assert(v5m::kPassportArea == v5b::kPassportArea);
inline constexpr std::size_t kPassportAreas[] = {v5m::kPassportArea, v5c::kPassportArea, v3::kPassportArea};

// Every byte that recognition, the decoders or the trailers look at lies below
// this offset, so reading a file this far is enough to show its passport.
inline constexpr std::size_t kPassportBytesNeeded = kRpkFileSize;
static_assert([] {
  for (DeviceModel model : kAllModels) {
    const CheckBlockTable& table = MapOf(model).check_blocks;
    for (const CheckBlock& block : table.blocks) {
      if (table.base + block.offset + block.length > kPassportBytesNeeded) return false;
    }
    for (const TrailerSlot& t : MapOf(model).trailer) {
      if (t.slot.offset + t.slot.width > kPassportBytesNeeded) return false;
    }
  }
  return true;
}());

// The transfer checksum lies behind every model's data.
static_assert(std::ranges::all_of(kAllModels, [](DeviceModel model) {
  return std::ranges::all_of(MapOf(model).counters, [](const CounterField& f) {
    return f.offset + f.width <= kChecksumOffset && f.second_offset + f.width <= kChecksumOffset;
  });
}));

}  // namespace zorvel
