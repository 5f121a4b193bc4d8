#pragma once
// The recorder models' descriptor rows, found by DeviceModel at run time:
// the one place a model is looked up by.
#include <algorithm>
#include <array>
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
static_assert(std::size(kModelRows) == std::size(kAllModels),
              "kModelRows (dump/models/all_models.h) needs one row for each model of kAllModels "
              "(dump/device_model.h), and no more");
static_assert(
    [] {
      for (std::size_t i = 0; i < std::size(kModelRows); ++i) {
        if (kModelRows[i]->model != kAllModels[i] || static_cast<std::size_t>(kAllModels[i]) != i) return false;
      }
      return true;
    }(),
    "kModelRows and kAllModels list the models in the order of DeviceModel, whose value is the index");

// Everything dump-level about `model`.
constexpr const ModelDescriptor& MapOf(DeviceModel model) { return *kModelRows[static_cast<std::size_t>(model)]; }

// What every row must fill in; a member left out of a row's initializer is
// empty and named here.
static_assert(std::ranges::none_of(kModelRows, [](const ModelDescriptor* row) { return row->designation.empty(); }),
              "a model row has no .designation");
static_assert(std::ranges::none_of(kModelRows, [](const ModelDescriptor* row) { return row->layout_file.empty(); }),
              "a model row has no .layout_file");
static_assert(std::ranges::none_of(kModelRows,
                                   [](const ModelDescriptor* row) { return row->check_blocks.blocks.empty(); }),
              "a model row has no .check_blocks");
static_assert(std::ranges::none_of(kModelRows, [](const ModelDescriptor* row) { return row->trailer.empty(); }),
              "a model row has no .trailer");
static_assert(std::ranges::none_of(kModelRows, [](const ModelDescriptor* row) { return row->counters.empty(); }),
              "a model row has no .counters");
static_assert(std::ranges::none_of(kModelRows,
                                   [](const ModelDescriptor* row) {
                                     return row->code.empty() || !std::ranges::all_of(row->code, [](char c) {
                                              return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
                                            });
                                   }),
              "a model row has no .code, or one that is not Latin capitals and digits");
static_assert(
    [] {
      for (std::size_t i = 0; i < std::size(kModelRows); ++i) {
        for (std::size_t j = 0; j < i; ++j) {
          if (kModelRows[i]->code == kModelRows[j]->code || kModelRows[i]->designation == kModelRows[j]->designation ||
              kModelRows[i]->layout_file == kModelRows[j]->layout_file) {
            return false;
          }
        }
      }
      return true;
    }(),
    "two model rows share a .code, a .designation or a .layout_file");
// The window's picture list holds a plain and a selected picture of each
// model and nothing else.
static_assert(
    [] {
      for (std::size_t i = 0; i < std::size(kModelRows); ++i) {
        const ModelPicture& picture = kModelRows[i]->picture;
        if (picture.keys < 1 || picture.keys > 6) return false;
        if (picture.plain_image < 0 || picture.plain_image % 2 != 0) return false;
        if (static_cast<std::size_t>(picture.plain_image) >= 2 * std::size(kModelRows)) return false;
        for (std::size_t j = 0; j < i; ++j) {
          if (kModelRows[j]->picture.plain_image == picture.plain_image) return false;
        }
      }
      return true;
    }(),
    "a model row has no .picture, or its .plain_image is not an even index of its own below twice the "
    "number of models, or its .keys are not 1 to 6");

// What an "AddrCycle" line can describe of a model's ring tables.
static_assert(std::ranges::all_of(kModelRows,
                                  [](const ModelDescriptor* row) {
                                    return std::ranges::all_of(row->cycle_tables, [](const CycleTable* t) {
                                      return t->record_size <= std::size_t{kMaxCycleRecordSize} &&
                                             t->checksum_last < t->record_size && t->End() <= kChecksumOffset &&
                                             (t->chart == TableChart::kNone || t->charted_field < t->fields.size()) &&
                                             (t->pointer_width == 0 || t->pointer_width == 4 || t->pointer_width == 8);
                                    });
                                  }),
              "a ring table's record is longer than 32 bytes, its checksum reaches past the record, it reaches "
              "into the transfer checksum, its pointer width is not 0, 4 or 8, or it charts a field it does not have");
// A pointer holds a dump offset as a signed number of its width.
static_assert(std::ranges::all_of(kModelRows,
                                  [](const ModelDescriptor* row) {
                                    return std::ranges::all_of(row->cycle_tables, [](const CycleTable* t) {
                                      return t->pointer_width != 4 || t->End() <= 0x8000;
                                    });
                                  }),
              "a ring table with a 16-bit pointer (width 4) lies beyond 32767, where its pointer cannot point: "
              "give it a 32-bit pointer (width 8)");

// Where the passport areas begin, each once, in the order of the models
// (ВИТ-5М and ВИТ-5Б share the start of the image, in different layouts).
inline constexpr auto kPassportAreas = [] {
  constexpr auto distinct = [] {
    std::size_t count = 0;
    for (std::size_t i = 0; i < std::size(kModelRows); ++i) {
      bool seen = false;
      for (std::size_t j = 0; j < i; ++j)
        seen = seen || kModelRows[j]->check_blocks.base == kModelRows[i]->check_blocks.base;
      count += seen ? 0 : 1;
    }
    return count;
  }();
  std::array<std::size_t, distinct> areas{};
  std::size_t n = 0;
  for (const ModelDescriptor* row : kModelRows) {
    if (std::find(areas.begin(), areas.begin() + n, row->check_blocks.base) == areas.begin() + n) {
      areas[n++] = row->check_blocks.base;
    }
  }
  return areas;
}();

// Every byte that recognition, the decoders or the trailers look at lies below
// this offset, so reading a file this far is enough to show its passport.
inline constexpr std::size_t kPassportBytesNeeded = kRpkFileSize;
static_assert(
    [] {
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
    }(),
    "a model's check blocks or trailer slots reach beyond kPassportBytesNeeded");

// The transfer checksum lies behind every model's data.
static_assert(std::ranges::all_of(kAllModels,
                                  [](DeviceModel model) {
                                    return std::ranges::all_of(MapOf(model).counters, [](const CounterField& f) {
                                      return f.offset + f.width <= kChecksumOffset &&
                                             f.second_offset + f.width <= kChecksumOffset;
                                    });
                                  }),
              "a model's counters reach into the transfer checksum");

}  // namespace zorvel
