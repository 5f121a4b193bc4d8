#pragma once
// The pieces a recorder model's memory map is made of, and the descriptor row
// that gathers them. Each model states its map once, in its own header beside
// this one (v5m.h ...), which ends with the model's row;
// all_models.h finds a model's row. The passport decoders, the log exporters,
// the simulator and the fuzz seeds all read the map from there. Offsets in
// these pieces are dump offsets, which equal .sai/.pkd/.rpk file offsets; a
// model's header writes each as the start of its area plus the offset within
// it. Numbers in the image are little-endian (dump/bytes.h).
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "base/local_time.h"
#include "dump/device_model.h"
#include "dump/dump_format.h"

namespace zorvel {

// A run of bytes relative to a model's passport area; the last byte is the
// complement of the 8-bit sum of the others.
struct CheckBlock {
  std::size_t offset;
  std::size_t length;
};

// The check blocks a model's passport area is recognised by.
struct CheckBlockTable {
  std::size_t base;                    // file offset of the passport area
  std::span<const CheckBlock> blocks;  // in test order, overlaps included
  int max_failures;                    // recognised when failures <= this
};

// The recorders keep their passport twice: the first copy, which the decoders
// read, and an exact second copy `distance` bytes further on. A model that
// keeps one copy has length 0.
struct PassportCopy {
  std::size_t length;
  std::size_t distance;
};

// A trailer slot of a .sai/.pkd file and the passport entry it fills.
struct TrailerSlot {
  TextSlot slot;
  int entry;  // kOwnerEntry ...
};

// A run of fixed-size records: a plain log or a ring.
struct RecordRegion {
  std::int64_t offset;
  int record_size;
  int count;
  constexpr std::int64_t Bytes() const { return std::int64_t{record_size} * count; }
  constexpr std::int64_t End() const { return offset + Bytes(); }
};

// A counter or setting at a fixed place, read by a scalar field line of the
// model's layout file.
struct CounterField {
  std::string_view heading;   // what the report calls it
  std::string_view keyword;   // the scalar type keyword that reads it
  std::size_t offset;         // A
  std::size_t second_offset;  // B: a second copy, the larger value counts; 0 = none
  std::size_t width;          // W
  std::string_view unit;      // the stored unit, for choosing the scale or multiplier
};

// A ring table as a layout file's "AddrCycle" line and the field lines after
// it describe it:
//
//   AddrCycle line: P = pointer_offset, F = fields.size(), W = pointer_width,
//                   R = slot_count, S = record_size, K = checksum_last, B = base.
//   field line:     offset, type keyword, size, scale (CycleInt) or bit
//                   (CycleBin), shown value (CycleBin), output column.
//
// A record is valid when the 8-bit sum of its bytes 0..checksum_last is 0xFF.
// Slots never written hold erased 0xFF bytes, which fail that test.
enum class CycleFieldKind {
  kInt,       // "CycleInt": size 1..3 unsigned, 4 signed; shown as value × scale
  kDateTime,  // "CycleDataTime": BCD day, month, year (size 3), then sec, min, hour (size 6)
  kBin,       // "CycleBin": one byte, bit number 1 (least significant) .. 8
};

constexpr std::string_view CycleFieldKeyword(CycleFieldKind kind) {
  switch (kind) {
    case CycleFieldKind::kInt:
      return "CycleInt";
    case CycleFieldKind::kDateTime:
      return "CycleDataTime";
    case CycleFieldKind::kBin:
      return "CycleBin";
  }
  return {};
}

// What the "AddrCycle" format can describe.
inline constexpr int kMaxCycleRecordSize = 32;
inline constexpr int kMaxCycleChecksumLast = kMaxCycleRecordSize - 1;

struct CycleField {
  std::string_view heading;  // column heading for the report template
  std::size_t offset;        // from the start of the record
  CycleFieldKind kind;
  std::size_t size;     // bytes read (kBin: always 1)
  double scale = 1;     // kInt only
  int bit = 0;          // kBin only: 1..8
  int shown_value = 1;  // kBin only: the cell shows this when the bit equals it
};

// What the report template charts of a ring table, on a chart sheet after it.
enum class TableChart {
  kNone,
  kOverTime,      // the charted field over the time of field 0
  kCyclesByLoad,  // how many records fall into each band of the charted field, a load in per cent
};

struct CycleTable {
  std::string_view name;       // the AddrCycle line's first column and the template's sheet
  std::size_t pointer_offset;  // P: the pointer pair (p, ~p); 0 when pointer_width is 0
  int pointer_width;           // W: 4 = two 16-bit words, 8 = two 32-bit words, 0 = none
  std::size_t slot_count;      // R
  std::size_t record_size;     // S, at most kMaxCycleRecordSize
  std::size_t checksum_last;   // K: last byte covered by the checksum, < record_size
  std::size_t base;            // B: dump offset of slot 0
  std::span<const CycleField> fields;
  TableChart chart = TableChart::kNone;
  std::size_t charted_field = 0;  // index in fields

  constexpr std::size_t SlotOffset(std::size_t slot) const { return base + slot * record_size; }
  constexpr std::size_t End() const { return base + slot_count * record_size; }
};

// How a model's counters keep the values of the layouts' "Data" and "Float"
// lines, whatever width a line asks for.
enum class CounterDateForm {
  kMonthDayYear,   // BCD month, day, year, century (as far as the width reaches)
  kDayMonthYear,   // BCD day, month, year
  kSwitchOnClock,  // BCD minutes, hours, day, month, year: the last switch-on
};
enum class CounterLoadForm {
  kSingle,   // IEEE single, in tonnes
  kFixed40,  // unsigned 40-bit fixed point with 16 fractional bits, in tonnes
};

struct ModelDescriptor;

// The entries a model's passport decoder sets from the passport area its row
// places (a decoder may serve every model of its map); `today` serves the
// ВИТ-3 century rule. A byte beyond the end of `file` reads as zero.
using PassportDecoder = PassportEntries(const ModelDescriptor& row, std::span<const std::uint8_t> file,
                                        const LocalDateTime& today);

// How the window draws a model: the recorder's display unit with a stripe in
// the model's colour and its row of keys. The window keeps its pictures in one
// list, a plain one at plain_image and the selected one right after it.
struct ModelPicture {
  std::uint32_t stripe_rgb = 0;  // 0xRRGGBB
  int keys = 0;
  int plain_image = -1;
};

// Everything about a recorder model that reading its dumps needs: one row per
// model, at the end of the model's header.
struct ModelDescriptor {
  DeviceModel model;
  std::string_view designation;  // entry 0 of a passport: "ВИТ-5М" (Cyrillic last letter) ...
  // Latin, so that it can be typed on any keyboard layout: what
  // `zorvel-cli simulate --model` takes, and the window's picture of the model
  // is "Image_" and this.
  std::string_view code;
  ModelPicture picture;
  std::string_view layout_file;  // the layout file a version without its own entry in the version map gets
  std::size_t passport_area_size;
  CheckBlockTable check_blocks;  // base: where the passport area begins
  PassportCopy passport_copy;
  // A reference: a row without its decoder does not compile, naming the member.
  PassportDecoder& decode_passport;
  std::span<const TrailerSlot> trailer;  // .sai/.pkd trailer slots, in reading order
  std::span<const CounterField> counters;
  CounterDateForm counter_date = CounterDateForm::kMonthDayYear;
  CounterLoadForm counter_load = CounterLoadForm::kSingle;
  std::span<const CycleTable* const> cycle_tables = {};  // read with "AddrCycle" lines; most models have none
};

}  // namespace zorvel
