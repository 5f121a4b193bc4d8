/*
 * Finds where each log of the earlier image stops and appends records from there to the image
 * being written. A RingWriter takes its first slot from the earlier image, moves on with each
 * Write, and stores the pointer in Finish, which therefore belongs after the last Write.
 */
#include "simulator/log_continuation.h"

#include <bit>

#include "dump/bytes.h"
#include "dump/models/all_models.h"
#include "simulator/log_writing.h"

namespace zorvel::sim {
namespace {

bool IsErased(const DumpImage& image, std::size_t at, std::size_t size) {
  return std::all_of(image.begin() + static_cast<std::ptrdiff_t>(at),
                     image.begin() + static_cast<std::ptrdiff_t>(at + size), [](std::uint8_t b) { return b == 0xFF; });
}

}  // namespace

std::int64_t ReadNumber(const DumpImage& image, std::size_t at, std::size_t width) {
  return static_cast<std::int64_t>(ReadLittleEndian(std::span(image).subspan(at, width)));
}

const CounterField& CounterOf(DeviceModel model, std::string_view keyword) {
  const std::span<const CounterField> fields = MapOf(model).counters;
  for (const CounterField& f : fields) {
    if (f.keyword == keyword) return f;
  }
  // An absent keyword would yield the first counter, not an error, so a new keyword has to be in
  // the model's table.
  return fields.front();  // every table holds every keyword
}

float StoredMaxLoadT(const LogContinuation& visit, DeviceModel model) {
  const CounterField& max_load = CounterOf(model, "Float");
  const float stored = std::bit_cast<float>(static_cast<std::uint32_t>(ReadNumber(visit.earlier, max_load.offset, 4)));
  // Both bounds are exclusive. Erased bytes read as NaN, which fails both comparisons and so gives
  // 25 too.
  return stored > 1 && stored < 1000 ? stored : 25;
}

std::size_t FirstErasedSlot(const DumpImage& image, const RecordRegion& log) {
  const auto count = static_cast<std::size_t>(log.count);
  const auto size = static_cast<std::size_t>(log.record_size);
  for (std::size_t slot = 0; slot < count; ++slot) {
    // A damaged record still counts as occupied, since one byte other than 0xFF is enough.
    if (IsErased(image, static_cast<std::size_t>(log.offset) + slot * size, size)) return slot;
  }
  return count;
}

bool IsValidRecord(const DumpImage& image, const CycleTable& table, std::size_t slot) {
  return RecordSumIsValid(std::span(image).subspan(table.SlotOffset(slot), table.checksum_last + 1));
}

std::optional<std::size_t> NextRingSlot(const DumpImage& image, const CycleTable& table) {
  if (table.pointer_width == 0) {
    for (std::size_t slot = 0; slot < table.slot_count; ++slot) {
      if (IsErased(image, table.SlotOffset(slot), table.record_size)) return slot;
    }
    return std::nullopt;
  }
  const auto width = static_cast<std::size_t>(table.pointer_width / 2);
  const std::int64_t pointer = ReadNumber(image, table.pointer_offset, width);
  // The range is tested before the unsigned subtraction, which would wrap for a pointer below
  // base. With base 0x0400 and 16-byte records, 0x0430 gives slot 3, while 0x0438 falls inside a
  // record and gives slot 0.
  if (pointer < static_cast<std::int64_t>(table.base) || pointer >= static_cast<std::int64_t>(table.End()) ||
      (static_cast<std::size_t>(pointer) - table.base) % table.record_size != 0) {
    return 0;
  }
  return (static_cast<std::size_t>(pointer) - table.base) / table.record_size;
}

// kFull stands for "no slot left"; it can arise here just for a table without a pointer.
RingWriter::RingWriter(const LogContinuation& visit, const CycleTable& table)
    : image_(visit.image), table_(table), next_(NextRingSlot(visit.earlier, table).value_or(kFull)) {}

void RingWriter::Write(std::span<const Moment> values) {
  if (next_ == kFull) return;  // a full table without a pointer takes nothing more
  WriteCycleRecord(image_, table_, next_, values);
  ++written_;
  // After the last slot a table with a pointer wraps to 0 and overwrites its oldest record; one
  // without becomes full, as daily totals do after slot 511.
  next_ = next_ + 1 < table_.slot_count ? next_ + 1 : table_.pointer_width == 0 ? kFull : 0;
}

void RingWriter::Finish() {
  if (table_.pointer_width != 0) {
    PutPointerPair(image_, table_.pointer_offset, table_.pointer_width / 2,
                   static_cast<std::int64_t>(table_.SlotOffset(next_)));
  }
}

// 2000 records written to a ring of 1984 slots count as 1984, the rest having been overwritten.
AddedRecords RingWriter::Added() const { return {std::string(table_.name), std::min(written_, table_.slot_count)}; }

}  // namespace zorvel::sim
