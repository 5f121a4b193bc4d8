#include "records/v3_records.h"

#include "dump/bytes.h"
#include "dump/models/v3.h"
#include "dump/ring_pointer.h"

namespace zorvel::v3 {
namespace {

// Records before this instant never count as the newest.
constexpr std::int64_t kOldestNewest = ClockOrder(1999, 1, 1, 0, 0, 0);

V3OperRecord Decode(std::span<const std::uint8_t> r, V3RecordClock clock) {
  V3OperRecord o;
  o.clock = std::move(clock);
  // A 10-bit value: byte 7 and the two low bits of byte 8.
  o.load_percent = {r[7] + 256 * (r[8] & 3), 1};
  o.load = {S16At(r, 5), 2};
  o.reach = {S16At(r, 13), 2};
  o.boom_angle = {S16At(r, 11), 1};
  o.boom_length = {S16At(r, 9), 1};
  o.capacity = {S16At(r, 15), 2};
  o.temperature_code = r[21];
  o.flags_17 = r[17];
  o.flags_18 = r[18];
  o.flags_20 = r[20];
  o.mode = static_cast<std::uint8_t>(r[19] >> 4);
  o.sensor_state = static_cast<std::uint8_t>(r[19] & 0x0F);
  o.configuration = r[22];
  return o;
}

}  // namespace

std::optional<std::vector<V3OperRecord>> DecodeOperLog(std::span<const std::uint8_t> dump,
                                                     const LocalDateTime& reference, const EachSlot& each) {
  const auto size = static_cast<std::size_t>(kOperLog.record_size);
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(kOperLog.Bytes()));
  ReadPadded(dump, kOperLog.offset, bytes);
  const std::span<const std::uint8_t> all(bytes);
  auto record_at = [&](int n) { return all.subspan(static_cast<std::size_t>(n) * size, size); };
  const int slots = 2 * kOperLog.count;

  // First pass: each valid record's clock, and the newest of them. Among equal
  // clocks the first in storage order stays the newest.
  std::vector<std::optional<V3RecordClock>> clocks(static_cast<std::size_t>(kOperLog.count));
  std::int64_t newest_order = kOldestNewest;
  int newest = 0;
  for (int n = 0; n < kOperLog.count; ++n) {
    if (each && !each(n, slots)) return std::nullopt;
    const std::span<const std::uint8_t> record = record_at(n);
    if (!RecordSumIsValid(record)) continue;
    std::optional<V3RecordClock>& clock = clocks[static_cast<std::size_t>(n)];
    clock = ReconstructV3Clock(record.first<5>(), reference);
    if (clock->real_date && clock->order > newest_order) {
      newest_order = clock->order;
      newest = n;
    }
  }

  // Second pass: from the record after the newest round to the newest.
  const int start = newest + 1 == kOperLog.count ? 0 : newest + 1;
  std::vector<V3OperRecord> records;
  for (int step = 0; step < kOperLog.count; ++step) {
    if (each && !each(kOperLog.count + step, slots)) return std::nullopt;
    const int n = RingSlotAt(start, step, kOperLog.count);
    std::optional<V3RecordClock>& clock = clocks[static_cast<std::size_t>(n)];
    if (!clock) continue;
    records.push_back(Decode(record_at(n), std::move(*clock)));
  }
  return records;
}

}  // namespace zorvel::v3
