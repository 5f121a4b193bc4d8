// ВИТ-3: the operational ring, without pointer; its records carry a clock
// without a year, which tells the newest record.
#include <algorithm>

#include "dump/models/v3.h"
#include "simulator/crane_motion.h"
#include "simulator/log_writing.h"
#include "simulator/recorder_logs.h"

namespace zorvel::sim {

void WriteOperRecordV3(Bytes b, std::size_t at, Moment when, const Lift& lift, Prng& rng) {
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
  PutU8(b, at + 21, rng.Int(0, 255));      // temperature code
  PutU8(b, at + 22, ToBcd(rng.Int(0, 99)));  // configuration code
  SealLast(b, at, size);
}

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
    WriteOperRecordV3(b, at, times[k], DrawLift(rng, facts.capacity_ct, rng.Chance(15)), rng);
    damage.Maybe(b, at, size);
  }
  damage.AtLeastOnce(b, static_cast<std::size_t>(region.offset) + ring.SlotOf(ring.Visible() / 4) * size, size);
}

}  // namespace zorvel::sim
