// ВИТ-5М: the three ring tables of its memory map.
#include <algorithm>
#include <array>

#include "dump/models/v5m.h"
#include "simulator/crane_motion.h"
#include "simulator/log_writing.h"
#include "simulator/recorder_logs.h"

namespace zorvel::sim {
namespace {

// A record's values in the order of its table's fields: a moment for the
// date fields, a number for the others (0 or 1 for a bit).
template <std::size_t N>
using Values = std::array<Moment, N>;

template <std::size_t N>
void WriteRecord(Bytes b, const CycleTable& table, std::size_t slot, const Values<N>& values) {
  WriteCycleRecord(b, table, slot, values);
}

void PutPointer(Bytes b, const CycleTable& table, std::size_t slot) {
  PutPointerPair(b, table.pointer_offset, table.pointer_width / 2,
                 static_cast<std::int64_t>(table.SlotOffset(slot)));
}

void WriteLoadCycles(const RecorderFacts& facts, Prng& rng, Bytes b) {
  const CycleTable& t = v5m::kLoadCycles;
  static_assert(std::size(v5m::kLoadCycleFields) == 7);
  const RingFill ring{static_cast<std::size_t>(rng.Range(t.slot_count / 3, 3 * t.slot_count)), t.slot_count};
  const auto times = WorkTimes(rng, ToMoment(facts.reading), ring.Visible(), 5 * kMinute, 40 * kMinute);
  Damage damage(rng);
  for (std::size_t k = 0; k < ring.Visible(); ++k) {
    const Lift lift = DrawLift(rng, facts.capacity_ct, rng.Chance(20));
    const Values<7> v{times[k], lift.load_ct, lift.radius_cm, lift.percent, lift.percent > 100,
                      rng.Chance(50), rng.Range(40, 900)};
    WriteRecord(b, t, ring.SlotOf(k), v);
    damage.Maybe(b, t.SlotOffset(ring.SlotOf(k)), t.checksum_last + 1);
  }
  damage.AtLeastOnce(b, t.SlotOffset(ring.SlotOf(0)), t.checksum_last + 1);
  PutPointer(b, t, ring.NextSlot());
}

void WriteOverloads(const RecorderFacts& facts, Prng& rng, Bytes b) {
  const CycleTable& t = v5m::kOverloads;
  static_assert(std::size(v5m::kOverloadFields) == 10);
  const RingFill ring{static_cast<std::size_t>(rng.Range(40, 2 * t.slot_count)), t.slot_count};
  const auto times = WorkTimes(rng, ToMoment(facts.reading), ring.Visible(), 2 * kHour, 30 * kHour);
  // Operating hours at the first surviving overload, then growing with time.
  std::int64_t hours_dh = rng.Range(2000, 60000);
  Damage damage(rng);
  for (std::size_t k = 0; k < ring.Visible(); ++k) {
    if (k > 0) hours_dh += std::max<Moment>(1, (times[k] - times[k - 1]) / (6 * kMinute) / 3);
    const Lift lift = DrawLift(rng, facts.capacity_ct, true);
    const Values<10> v{times[k],       hours_dh,         lift.load_ct, lift.rated_ct,
                       lift.radius_cm, lift.boom_cm,     lift.percent, lift.percent > 110 || rng.Chance(300),
                       rng.Chance(80), lift.wind_dms};
    const std::size_t slot = ring.SlotOf(k);
    WriteRecord(b, t, slot, v);
    damage.Maybe(b, t.SlotOffset(slot), t.checksum_last + 1);
  }
  damage.AtLeastOnce(b, t.SlotOffset(ring.SlotOf(ring.Visible() / 2)), t.checksum_last + 1);
  PutPointer(b, t, ring.NextSlot());
}

void WriteDailyTotals(const RecorderFacts& facts, Prng& rng, Bytes b) {
  const CycleTable& t = v5m::kDailyTotals;
  static_assert(std::size(v5m::kDailyTotalFields) == 4);
  const auto days = static_cast<std::size_t>(rng.Range(30, static_cast<std::int64_t>(t.slot_count)));
  const Moment today = ToMoment(facts.reading) / kDay * kDay;
  Moment day = today - static_cast<Moment>(days) * kDay * 8 / 5;  // a day off now and then
  Damage damage(rng);
  for (std::size_t slot = 0; slot < days; ++slot) {
    const Values<4> v{day, rng.Range(20, 160), rng.Chance(300) ? rng.Range(1, 4) : 0, rng.Range(30, 120)};
    WriteRecord(b, t, slot, v);
    damage.Maybe(b, t.SlotOffset(slot), t.checksum_last + 1);
    day += kDay * (rng.Chance(250) ? 3 : 1);
    day = std::min(day, today);
  }
  damage.AtLeastOnce(b, t.SlotOffset(days - 1), t.checksum_last + 1);
}

}  // namespace

void WriteLogsV5M(const RecorderFacts& facts, Prng& rng, Bytes image) {
  Prng cycles = rng.Fork("cycles"), overloads = rng.Fork("overloads"), totals = rng.Fork("totals");
  WriteLoadCycles(facts, cycles, image);
  WriteOverloads(facts, overloads, image);
  WriteDailyTotals(facts, totals, image);
}

}  // namespace zorvel::sim
