#pragma once
// A ring table of the kind a layout's "AddrCycle" line describes (or a model
// row's CycleTable, which states the same for the shipped layouts): slots of
// equal size, an optional pointer pair naming the slot reading starts at, a
// one-byte sum per record, and the fields each record shows. Decoded into
// one record per valid slot, each field's value as the recorder keeps it.
#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <variant>
#include <vector>

#include "dump/models/model_map.h"
#include "records/record_fields.h"

namespace zorvel {

struct CycleFieldShape {
  std::int64_t offset = 0;             // from the start of its record; may reach into the next slot
  std::optional<CycleFieldKind> kind;  // none: a type the format does not know, shown empty
  int size = 0;                        // bytes read (kBin: always 1)
  double scale = 1;                    // kInt
  int bit = 1;                         // kBin: 1 (least significant) .. 8
  int shown_value = 1;                 // kBin: the bit value the cell shows
};

struct CycleTableShape {
  std::int64_t pointer_offset = 0;
  int pointer_width = 0;  // 4: two 16-bit words, 8: two 32-bit words, else no pointer
  int slot_count = 0;
  int record_size = 0;    // 1..kMaxCycleRecordSize
  int checksum_last = 0;  // 0..kMaxCycleChecksumLast
  std::int64_t base = 0;
  std::vector<CycleFieldShape> fields;
};

// What a model row states, as a layout line would state it.
CycleTableShape ShapeOf(const CycleTable& table);

// kInt: the stored integer (1 to 3 bytes unsigned, 4 signed) and its scale.
struct CycleNumber {
  std::int32_t stored = 0;
  double scale = 1;
  double value() const { return static_cast<double>(stored) * scale; }
  friend bool operator==(const CycleNumber&, const CycleNumber&) = default;
};
// kDateTime: the date, and the time when the field is six bytes long.
struct CycleStamp {
  BcdDate date;
  std::optional<BcdTime> time;
  friend bool operator==(const CycleStamp&, const CycleStamp&) = default;
};
// kBin: whether the bit holds the value the field shows.
struct CycleBit {
  bool shown = false;
  friend bool operator==(const CycleBit&, const CycleBit&) = default;
};
using CycleValue = std::variant<std::monostate, CycleNumber, CycleStamp, CycleBit>;

struct CycleRecord {
  int slot = 0;
  std::vector<CycleValue> values;  // one per field, in field order
  friend bool operator==(const CycleRecord&, const CycleRecord&) = default;
};

// From the slot the pointer designates (slot 0 without a sound pointer) round
// to the one before it. None when `each` stopped the reading.
std::optional<std::vector<CycleRecord>> DecodeCycleTable(const CycleTableShape& shape,
                                                         std::span<const std::uint8_t> dump,
                                                         const EachSlot& each = {});

}  // namespace zorvel
