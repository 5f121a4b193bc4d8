/*
 * Decodes a ring table from a dump into typed records, driven by a shape that gives offsets, sizes
 * and field kinds. DecodeCycleTable finds the starting slot, walks the ring once, drops records
 * whose sum fails and reads the fields of the rest. ShapeOf builds such a shape from a model's
 * table. Reads of the dump go through ReadPadded, so a shape pointing past its end yields zero
 * bytes.
 */
#include "records/cycle_records.h"

#include "dump/bytes.h"
#include "dump/ring_pointer.h"

namespace zorvel {
namespace {

int StartSlot(const CycleTableShape& shape, std::span<const std::uint8_t> dump) {
  std::optional<std::int64_t> pointer;
  if (shape.pointer_width == 4) {
    std::array<std::uint8_t, 4> pair{};
    ReadPadded(dump, shape.pointer_offset, pair);
    const std::int16_t p = S16At(pair, 0);
    const std::int16_t c = S16At(pair, 2);
    // The second word is sign-extended before it becomes unsigned, so 0xFFFE is checked as
    // 0xFFFFFFFE, the width an eight-byte pair has. A pair that fails leaves `pointer` empty.
    if (PointerPairIsValid(p, static_cast<std::uint32_t>(std::int32_t{c}))) pointer = p;
  } else if (shape.pointer_width == 8) {
    std::array<std::uint8_t, 8> pair{};
    ReadPadded(dump, shape.pointer_offset, pair);
    const std::int32_t p = S32At(pair, 0);
    if (PointerPairIsValid(p, U32At(pair, 4))) pointer = p;
  }
  return RingStartSlot(pointer, shape.base, shape.record_size, shape.slot_count);
}

// Fields are read from the dump, not from the record: an offset beyond the
// record reaches into the next slot, as the layout asks.
CycleValue FieldValue(const CycleFieldShape& f, std::span<const std::uint8_t> dump, std::int64_t at) {
  if (!f.kind) return std::monostate{};
  switch (*f.kind) {
    case CycleFieldKind::kInt: {
      std::array<std::uint8_t, 4> b{};
      // Only `size` bytes are filled, at most 4, and the others stay zero: a one-byte 0xFF gives
      // 255, not -1.
      ReadPadded(dump, at, std::span<std::uint8_t>(b.data(), static_cast<std::size_t>(f.size)));
      return CycleNumber{S32At(b, 0), f.scale};
    }
    case CycleFieldKind::kDateTime: {
      std::array<std::uint8_t, 6> b{};
      ReadPadded(dump, at, std::span<std::uint8_t>(b.data(), static_cast<std::size_t>(f.size)));
      CycleStamp stamp{BcdDateAt(b, 0), std::nullopt};
      if (f.size == 6) stamp.time = BcdTimeAt(b, 3);
      return stamp;
    }
    case CycleFieldKind::kBin: {
      std::array<std::uint8_t, 1> b{};
      ReadPadded(dump, at, b);
      // Bits count from 1, hence the shift by one less: bit 8 of 0x80 gives 1. With a shown_value
      // of 0 it is the clear bit that counts as shown.
      return CycleBit{((b[0] >> (f.bit - 1)) & 1) == f.shown_value};
    }
  }
  return std::monostate{};
}

}  // namespace

CycleTableShape ShapeOf(const CycleTable& table) {
  CycleTableShape shape;
  shape.pointer_offset = static_cast<std::int64_t>(table.pointer_offset);
  shape.pointer_width = table.pointer_width;
  shape.slot_count = static_cast<int>(table.slot_count);
  shape.record_size = static_cast<int>(table.record_size);
  shape.checksum_last = static_cast<int>(table.checksum_last);
  shape.base = static_cast<std::int64_t>(table.base);
  for (const CycleField& f : table.fields) {
    // Filled by position, so the order must follow the members of CycleFieldShape.
    shape.fields.push_back({static_cast<std::int64_t>(f.offset), f.kind,
                            f.kind == CycleFieldKind::kBin ? 1 : static_cast<int>(f.size), f.scale, f.bit,
                            f.shown_value});
  }
  return shape;
}

std::optional<std::vector<CycleRecord>> DecodeCycleTable(const CycleTableShape& shape,
                                                         std::span<const std::uint8_t> dump, const EachSlot& each) {
  const int start = StartSlot(shape, dump);
  std::vector<CycleRecord> records;
  std::array<std::uint8_t, kMaxCycleRecordSize> record{};
  for (int step = 0; step < shape.slot_count; ++step) {
    // Stopping discards the records read so far; a table without valid records gives an empty
    // vector instead.
    if (each && !each(step, shape.slot_count)) return std::nullopt;
    const int slot = RingSlotAt(start, step, shape.slot_count);
    const std::int64_t slot_offset = shape.base + std::int64_t{slot} * shape.record_size;
    // The sum may reach past the record's own bytes; those read as zero.
    record.fill(0);
    ReadPadded(dump, slot_offset, std::span<std::uint8_t>(record.data(), static_cast<std::size_t>(shape.record_size)));
    // checksum_last is an index, so the sum covers one byte more than its value. A failed record
    // leaves no gap in the result, which is why each record carries its slot.
    if (!RecordSumIsValid(std::span<const std::uint8_t>(record.data(), static_cast<std::size_t>(shape.checksum_last) + 1))) {
      continue;
    }
    CycleRecord out;
    out.slot = slot;
    out.values.reserve(shape.fields.size());
    for (const CycleFieldShape& f : shape.fields) out.values.push_back(FieldValue(f, dump, slot_offset + f.offset));
    records.push_back(std::move(out));
  }
  return records;
}

}  // namespace zorvel
