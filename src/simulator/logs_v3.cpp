// ВИТ-3: the operational ring, without pointer; its records carry a clock
// without a year, which tells the newest record. Written fresh and continued
// for a later visit.
#include <algorithm>
#include <optional>

#include "dump/bytes.h"
#include "dump/models/v3.h"
#include "simulator/crane_motion.h"
#include "simulator/log_continuation.h"
#include "simulator/log_writing.h"
#include "simulator/recorder_logs.h"

namespace zorvel::sim {
namespace {

// One valid record of the operational ring at dump offset `at`.
void WriteOperRecord(Bytes b, std::size_t at, Moment when, const Lift& lift, Prng& rng) {
  const auto size = static_cast<std::size_t>(v3::kOperLog.record_size);
  const LocalDateTime t = FromMoment(when);
  PutU8(b, at, ToBcd(t.second));
  PutU8(b, at + 1, ToBcd(t.minute));
  PutU8(b, at + 2, ToBcd(t.hour));
  PutU8(b, at + 3, ToBcd(t.day));
  PutU8(b, at + 4, ToBcd(t.month));
  PutU16(b, at + 5, lift.load_ct);
  // 10 bits of load per cent in 0.1 %; the upper six bits of byte 8 are
  // status bits the program does not show.
  const int permille = std::min(1023, lift.percent * 10 + rng.Int(0, 9));
  PutU16(b, at + 7, permille | rng.Int(0, 63) << 10);
  PutU16(b, at + 9, lift.boom_cm / 10);
  PutU16(b, at + 11, lift.angle_dd);
  PutU16(b, at + 13, lift.radius_cm);
  PutU16(b, at + 15, lift.rated_ct);
  PutU8(b, at + 17, (lift.percent > 100 ? 0x80 : 0) | (lift.percent > 90 ? 0x40 : 0) | 0x01);
  PutU8(b, at + 18, rng.Chance(800) ? 0 : 1 << rng.Int(0, 7));
  PutU8(b, at + 19, rng.Int(1, 4) << 4 | rng.Int(0, 15));  // mode and sensor state
  PutU8(b, at + 20, rng.Chance(800) ? 0 : 1 << rng.Int(0, 7));
  PutU8(b, at + 21, rng.Int(0, 255));        // temperature code
  PutU8(b, at + 22, ToBcd(rng.Int(0, 99)));  // configuration code
  SealLast(b, at, size);
}

// Where the earlier image's ring goes on: after the newest record, the one
// whose clock, completed with its year up to the reading, is latest.
std::size_t NextSlot(const DumpImage& earlier, Moment read_at) {
  const RecordRegion& region = v3::kOperLog;
  const LocalDateTime reading = FromMoment(read_at);
  std::optional<Moment> newest;
  std::size_t next = 0;
  for (int slot = 0; slot < region.count; ++slot) {
    const auto at = static_cast<std::size_t>(region.offset + std::int64_t{slot} * region.record_size);
    if (!RecordSumIsValid(std::span(earlier).subspan(at, static_cast<std::size_t>(region.record_size)))) continue;
    auto digits = [&](std::size_t k) { return BcdDigits(earlier[at + k]); };
    LocalDateTime t{0, digits(4), digits(3), digits(2), digits(1), digits(0)};
    t.year = V3RecordYear(t.month, t.day, t.hour, t.minute, t.second, reading);
    if (!IsRealDate(t.year, t.month, t.day) || ToMoment(t) > read_at) continue;
    const Moment m = ToMoment(t);
    if (!newest || m > *newest) {
      newest = m;
      next = static_cast<std::size_t>(slot + 1) % static_cast<std::size_t>(region.count);
    }
  }
  return next;
}

}  // namespace

void WriteLogsV3(const RecorderFacts& facts, Prng& rng, Bytes b) {
  const RecordRegion& region = v3::kOperLog;
  const auto size = static_cast<std::size_t>(region.record_size);
  const RingFill ring{static_cast<std::size_t>(rng.Range(3000, 25000)), static_cast<std::size_t>(region.count)};
  // At most a few months of work: the clock has no year, and a ring spanning
  // more than a year could not be put in order.
  const auto times = WorkTimes(rng, ToMoment(facts.reading), ring.Visible(), 2 * kMinute, 12 * kMinute);
  Damage damage(rng);
  for (std::size_t k = 0; k < ring.Visible(); ++k) {
    const std::size_t at = static_cast<std::size_t>(region.offset) + ring.SlotOf(k) * size;
    WriteOperRecord(b, at, times[k], DrawLift(rng, facts.capacity_ct, rng.Chance(15)), rng);
    damage.Maybe(b, at, size);
  }
  damage.AtLeastOnce(b, static_cast<std::size_t>(region.offset) + ring.SlotOf(ring.Visible() / 4) * size, size);
}

ContinuedLogs ContinueLogsV3(const LogContinuation& visit) {
  Prng& rng = visit.rng;
  const RecordRegion& region = v3::kOperLog;
  const CounterField& max_load = CounterOf(DeviceModel::kV3, "Float");
  // Unsigned 40-bit fixed point with 16 fractional bits, in tonnes.
  std::int64_t heaviest_fixed = ReadNumber(visit.earlier, max_load.offset, 5);
  std::int64_t capacity_ct = heaviest_fixed * 100 / 65536 * 100 / 115;
  if (capacity_ct < 100 || capacity_ct > 100000) capacity_ct = 2500;

  std::size_t slot = NextSlot(visit.earlier, visit.from);
  std::size_t written = 0;
  std::optional<Moment> last_start;
  ContinuedLogs logs;
  ForEachWorkingDay(visit, [&](Moment /*day*/, Moment first, Moment shift_end) {
    Moment t = first;
    while (t < shift_end) {
      const Lift lift = DrawLift(rng, static_cast<int>(capacity_ct), rng.Chance(15));
      const auto at = static_cast<std::size_t>(region.offset) + slot * static_cast<std::size_t>(region.record_size);
      WriteOperRecord(visit.image, at, t, lift, rng);
      slot = (slot + 1) % static_cast<std::size_t>(region.count);
      ++written;
      ++logs.load_cycles;
      logs.overloads += lift.percent > 100 ? 1 : 0;
      heaviest_fixed = std::max<std::int64_t>(heaviest_fixed, std::int64_t{lift.load_ct} * 65536 / 100);
      t += rng.Range(2 * kMinute, 12 * kMinute);
    }
    if (t == first) return;
    logs.work_minutes += (t - first) / kMinute;
    last_start = first;
  });

  WriteLittleEndian(visit.image.subspan(max_load.offset, 5), heaviest_fixed);
  if (last_start) {
    // The last switch-on: the start of the last working day.
    const LocalDateTime on = FromMoment(*last_start);
    const std::size_t at = CounterOf(DeviceModel::kV3, "Data").offset;
    const std::uint8_t clock[] = {ToBcd(on.minute), ToBcd(on.hour), ToBcd(on.day), ToBcd(on.month),
                                  ToBcd(on.year % 100)};
    std::copy(std::begin(clock), std::end(clock), visit.image.begin() + static_cast<std::ptrdiff_t>(at));
  }
  logs.added = {{"Оперативная информация", std::min(written, static_cast<std::size_t>(region.count))}};
  return logs;
}

}  // namespace zorvel::sim
