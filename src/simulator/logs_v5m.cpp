// The three ring tables of the ВИТ-5М map, written fresh and continued for a
// later visit: of ВИТ-5М, or of any model whose row places that map elsewhere.
#include <algorithm>
#include <array>
#include <bit>
#include <optional>

#include "dump/models/all_models.h"
#include "dump/models/v5m.h"
#include "simulator/crane_motion.h"
#include "simulator/log_continuation.h"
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

// The records of the three tables, field by field.
Values<7> LoadCycle(Moment start, const Lift& lift, bool off_outriggers, Moment duration_s) {
  // Adding or removing a field of the table stops the build here. A changed order of fields does
  // not, so the list below must be kept in step by hand.
  static_assert(std::size(v5m::kLoadCycleFields) == 7);
  return {start, lift.load_ct, lift.radius_cm, lift.percent, lift.percent > 100, off_outriggers, duration_s};
}
Values<10> Overload(Moment when, std::int64_t hours_dh, const Lift& lift, bool stopped, bool bypass_key) {
  static_assert(std::size(v5m::kOverloadFields) == 10);
  // The hours must stay second: LastOperatingHours reads them back through fields[1].
  return {when,         hours_dh,     lift.load_ct, lift.rated_ct, lift.radius_cm,
          lift.boom_cm, lift.percent, stopped,      bypass_key,    lift.wind_dms};
}
Values<4> DailyTotal(Moment day, std::int64_t cycles, std::int64_t overloads, std::int64_t work_dh) {
  static_assert(std::size(v5m::kDailyTotalFields) == 4);
  return {day, cycles, overloads, work_dh};
}

// The tables where the model's row places them, in the order of
// v5m::CycleTablesOf (a test holds every row these writers serve to it).
struct Tables {
  const CycleTable& load_cycles;
  const CycleTable& overloads;
  const CycleTable& daily_totals;
};
// None for a row without them: its logs stay erased, which the tests name.
std::optional<Tables> TablesOf(DeviceModel model) {
  const std::span<const CycleTable* const> tables = MapOf(model).cycle_tables;
  if (tables.size() != 3) return std::nullopt;
  return Tables{*tables[0], *tables[1], *tables[2]};
}

// The pointer field holds a pair, so one value has half its width. The value is the slot's dump
// offset, not its number.
void PutPointer(Bytes b, const CycleTable& table, std::size_t slot) {
  PutPointerPair(b, table.pointer_offset, table.pointer_width / 2, static_cast<std::int64_t>(table.SlotOffset(slot)));
}

void WriteLoadCycles(const RecorderFacts& facts, Prng& rng, Bytes b, const CycleTable& t) {
  const RingFill ring{static_cast<std::size_t>(rng.Range(t.slot_count / 3, 3 * t.slot_count)), t.slot_count};
  const auto times = WorkTimes(rng, ToMoment(facts.reading), ring.Visible(), 5 * kMinute, 40 * kMinute);
  Damage damage(rng);
  for (std::size_t k = 0; k < ring.Visible(); ++k) {
    const Lift lift = DrawLift(rng, facts.capacity_ct, rng.Chance(20));
    const bool off_outriggers = rng.Chance(50);
    WriteRecord(b, t, ring.SlotOf(k), LoadCycle(times[k], lift, off_outriggers, rng.Range(40, 900)));
    damage.Maybe(b, t.SlotOffset(ring.SlotOf(k)), t.checksum_last + 1);
  }
  damage.AtLeastOnce(b, t.SlotOffset(ring.SlotOf(0)), t.checksum_last + 1);
  PutPointer(b, t, ring.NextSlot());
}

void WriteOverloads(const RecorderFacts& facts, Prng& rng, Bytes b, const CycleTable& t) {
  const RingFill ring{static_cast<std::size_t>(rng.Range(40, 2 * t.slot_count)), t.slot_count};
  const auto times = WorkTimes(rng, ToMoment(facts.reading), ring.Visible(), 2 * kHour, 30 * kHour);
  // Operating hours at the first surviving overload, then growing with time.
  std::int64_t hours_dh = rng.Range(2000, 60000);
  Damage damage(rng);
  for (std::size_t k = 0; k < ring.Visible(); ++k) {
    if (k > 0) hours_dh += std::max<Moment>(1, (times[k] - times[k - 1]) / (6 * kMinute) / 3);
    const Lift lift = DrawLift(rng, facts.capacity_ct, true);
    const bool stopped = lift.percent > 110 || rng.Chance(300);
    const bool bypass_key = rng.Chance(80);
    const std::size_t slot = ring.SlotOf(k);
    WriteRecord(b, t, slot, Overload(times[k], hours_dh, lift, stopped, bypass_key));
    damage.Maybe(b, t.SlotOffset(slot), t.checksum_last + 1);
  }
  damage.AtLeastOnce(b, t.SlotOffset(ring.SlotOf(ring.Visible() / 2)), t.checksum_last + 1);
  PutPointer(b, t, ring.NextSlot());
}

void WriteDailyTotals(const RecorderFacts& facts, Prng& rng, Bytes b, const CycleTable& t) {
  const auto days = static_cast<std::size_t>(rng.Range(30, static_cast<std::int64_t>(t.slot_count)));
  const Moment today = ToMoment(facts.reading) / kDay * kDay;
  Moment day = today - static_cast<Moment>(days) * kDay * 8 / 5;  // a day off now and then
  Damage damage(rng);
  for (std::size_t slot = 0; slot < days; ++slot) {
    const std::int64_t cycles = rng.Range(20, 160);
    const std::int64_t overloads = rng.Chance(300) ? rng.Range(1, 4) : 0;
    WriteRecord(b, t, slot, DailyTotal(day, cycles, overloads, rng.Range(30, 120)));
    damage.Maybe(b, t.SlotOffset(slot), t.checksum_last + 1);
    day += kDay * (rng.Chance(250) ? 3 : 1);
    day = std::min(day, today);
  }
  damage.AtLeastOnce(b, t.SlotOffset(days - 1), t.checksum_last + 1);
}

// The operating hours (0.1 h) of the newest valid overload record, from which
// the new ones go on.
std::int64_t LastOperatingHours(const DumpImage& earlier, const CycleTable& table) {
  const std::optional<std::size_t> next = NextRingSlot(earlier, table);
  for (std::size_t back = 1; back <= table.slot_count; ++back) {
    const std::size_t slot = (next.value_or(0) + table.slot_count - back) % table.slot_count;
    if (IsValidRecord(earlier, table, slot)) {
      return ReadNumber(earlier, table.SlotOffset(slot) + table.fields[1].offset, table.fields[1].size);
    }
  }
  return 20000;
}

}  // namespace

void WriteLogsV5M(const RecorderFacts& facts, Prng& rng, Bytes image) {
  const std::optional<Tables> tables = TablesOf(facts.model);
  if (!tables) return;
  Prng cycles = rng.Fork("cycles"), overloads = rng.Fork("overloads"), totals = rng.Fork("totals");
  WriteLoadCycles(facts, cycles, image, tables->load_cycles);
  WriteOverloads(facts, overloads, image, tables->overloads);
  WriteDailyTotals(facts, totals, image, tables->daily_totals);
}

ContinuedLogs ContinueLogsV5M(const LogContinuation& visit) {
  Prng& rng = visit.rng;
  // The crane's capacity from the largest load the recorder has seen.
  float heaviest_t = StoredMaxLoadT(visit, visit.model);
  const int capacity_ct = static_cast<int>(heaviest_t * 100 / 1.15f);

  const std::optional<Tables> found = TablesOf(visit.model);
  if (!found) return {};
  const Tables& tables = *found;
  RingWriter cycles(visit, tables.load_cycles);
  RingWriter overloads(visit, tables.overloads);
  RingWriter totals(visit, tables.daily_totals);
  std::int64_t hours_dh = LastOperatingHours(visit.earlier, tables.overloads);
  ContinuedLogs logs;

  ForEachWorkingDay(visit, [&](Moment day, Moment first, Moment shift_end) {
    Moment t = first;
    int day_cycles = 0, day_overloads = 0;
    while (t < shift_end) {
      const Lift lift = DrawLift(rng, capacity_ct, rng.Chance(20));
      const Moment duration = rng.Range(40, 900);
      cycles.Write(LoadCycle(t, lift, rng.Chance(50), duration));
      ++day_cycles;
      heaviest_t = std::max(heaviest_t, static_cast<float>(lift.load_ct) / 100.0f);
      if (lift.percent > 100) {
        const bool stopped = lift.percent > 110;
        overloads.Write(Overload(t, hours_dh + (t - first) / (6 * kMinute), lift, stopped, rng.Chance(80)));
        ++day_overloads;
      }
      t += duration + rng.Range(5 * kMinute, 30 * kMinute);
    }
    if (day_cycles == 0) return;
    const Moment worked = t - first;
    hours_dh += worked / (6 * kMinute);
    logs.work_minutes += worked / kMinute;
    logs.load_cycles += day_cycles;
    logs.overloads += day_overloads;
    totals.Write(DailyTotal(day, day_cycles, day_overloads, std::min<Moment>(255, worked / (6 * kMinute))));
  });
  cycles.Finish();
  overloads.Finish();
  totals.Finish();

  PutU32(visit.image, CounterOf(visit.model, "Float").offset, std::bit_cast<std::uint32_t>(heaviest_t));
  logs.added = {cycles.Added(), overloads.Added(), totals.Added()};
  return logs;
}

}  // namespace zorvel::sim
