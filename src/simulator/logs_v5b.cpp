// ВИТ-5Б: the overload log in storage order, the operational ring with its
// pointer pair, and the four counted load chart tables.
#include <algorithm>
#include <vector>

#include "dump/models/v5b.h"
#include "simulator/crane_motion.h"
#include "simulator/log_writing.h"
#include "simulator/recorder_logs.h"

namespace zorvel::sim {
namespace {

// Kinds of time records (byte 31); the date record kinds are the map's.
using v5b::kDayChangeRecord;
using v5b::kPowerOnRecord;
constexpr std::uint8_t kPeriodic = 0x10;
constexpr std::uint8_t kEvent = 0x20;

std::size_t SlotOffset(const RecordRegion& r, std::size_t slot) {
  return static_cast<std::size_t>(r.offset) + slot * static_cast<std::size_t>(r.record_size);
}

// Slots 0 to n - 1 are filled oldest first and no pointer is written, so storage order alone tells
// the age of a record. Slots from n on keep what the image already held.
void WriteOverloadLog(const RecorderFacts& facts, Prng& rng, Bytes b) {
  const RecordRegion& log = v5b::kOverloadLog;
  const auto summed = static_cast<std::size_t>(v5b::kOverloadSummedBytes);
  const auto n = static_cast<std::size_t>(rng.Range(10, log.count));
  const auto times = WorkTimes(rng, ToMoment(facts.reading), n, 2 * kHour, 30 * kHour);
  Damage damage(rng);
  for (std::size_t k = 0; k < n; ++k) {
    const std::size_t at = SlotOffset(log, k);
    const Lift lift = DrawLift(rng, facts.capacity_ct, true);
    PutU16(b, at, lift.load_ct);
    PutU16(b, at + 2, lift.radius_cm);
    PutU8(b, at + 4, lift.percent);
    PutBcdDate(b, at + 5, times[k]);
    // The check byte is computed once the bytes before it are in place, and damage follows it;
    // sealing afterwards would make a damaged record valid again.
    SealLast(b, at, summed);  // check byte 8
    PutU8(b, at + 9, 0);      // spare, outside the sum
    damage.Maybe(b, at, summed);
  }
  damage.AtLeastOnce(b, SlotOffset(log, 0), summed);
}

struct OperRecord {
  Moment when;
  std::uint8_t kind;
};

// The records of the last `count` events, with the date records the recorder
// puts before the first event of a day.
std::vector<OperRecord> OperRecords(const std::vector<Moment>& times, Prng& rng) {
  std::vector<OperRecord> out;
  for (std::size_t k = 0; k < times.size(); ++k) {
    // Whole-number division by kDay gives the day number, so the first event and the first one
    // after a midnight open a new day.
    const bool new_day = k == 0 || times[k] / kDay != times[k - 1] / kDay;
    if (new_day) {
      // A gap under 12 hours across midnight means work went on: 23:50 to 00:10 gives a day
      // change, while 17:00 to 08:00 is 15 hours and gives a power-on. The first event has no
      // predecessor and counts as a power-on.
      out.push_back({times[k], k > 0 && times[k] - times[k - 1] < 12 * kHour ? kDayChangeRecord : kPowerOnRecord});
    }
    out.push_back({times[k], rng.Chance(300) ? kEvent : kPeriodic});
  }
  return out;
}

void WriteOperRing(const RecorderFacts& facts, Prng& rng, Bytes b) {
  const RecordRegion& region = v5b::kOperRing;
  const auto summed = static_cast<std::size_t>(v5b::kOperSummedBytes);
  const RingFill ring{static_cast<std::size_t>(rng.Range(2000, 3 * region.count)),
                      static_cast<std::size_t>(region.count)};
  const auto times = WorkTimes(rng, ToMoment(facts.reading), ring.Visible(), 30, 15 * kMinute);
  std::vector<OperRecord> records = OperRecords(times, rng);
  // Date records come on top of the Visible() events, so the oldest surplus is dropped to fit the
  // slots: 5000 events with 40 date records lose the first 40. The ring can therefore begin with a
  // time record whose date record is gone.
  records.erase(records.begin(), records.end() - static_cast<std::ptrdiff_t>(ring.Visible()));
  Damage damage(rng);
  for (std::size_t k = 0; k < records.size(); ++k) {
    const std::size_t at = SlotOffset(region, ring.SlotOf(k));
    const Lift lift = DrawLift(rng, facts.capacity_ct, rng.Chance(15));
    PutU16(b, at, lift.boom_cm / 10);  // 0.1 m
    PutU16(b, at + 2, lift.load_ct);
    PutU16(b, at + 4, lift.rated_ct);
    PutU16(b, at + 6, lift.angle_dd);
    PutU16(b, at + 8, rng.Int(0, 0xFFFF));  // internal, not shown
    PutU16(b, at + 10, lift.radius_cm);
    PutU16(b, at + 12, lift.wind_dms);
    // 87 percent becomes 8700 to 8799, so dividing by 100 gives the whole percent back.
    PutU16(b, at + 14, lift.percent * 100 + rng.Int(0, 99));
    for (std::size_t f = 16; f <= 23; ++f) PutU8(b, at + f, rng.Chance(750) ? 0 : (1 << rng.Int(0, 7)));
    PutU8(b, at + 24, rng.Int(1, 4));  // working mode
    // Bytes 25 to 27 have room for either a date or a time, and byte 31 tells which. The day of a
    // time record follows from the nearest date record before it.
    if (records[k].kind == kDayChangeRecord || records[k].kind == kPowerOnRecord) {
      PutBcdDate(b, at + 25, records[k].when);
    } else {
      PutBcdTime(b, at + 25, records[k].when);
    }
    PutU8(b, at + 28, rng.Int(1, 3));   // outrigger configuration
    PutU8(b, at + 29, rng.Int(0, 12));  // operation code
    SealLast(b, at, summed);            // check byte 30
    // The kind lies past the summed bytes, so writing it after the seal leaves the check byte
    // right.
    PutU8(b, at + 31, records[k].kind);
    damage.Maybe(b, at, summed);
  }
  damage.AtLeastOnce(b, SlotOffset(region, ring.SlotOf(records.size() / 2)), summed);
  // The pair holds the dump offset of the next slot, not its number.
  PutPointerPair(b, static_cast<std::size_t>(v5b::kOperPointerPair), 4,
                 static_cast<std::int64_t>(SlotOffset(region, ring.NextSlot())));
}

// Load charts: radius and rated load, both in 0.01 units, radius growing.
void WritePairTables(const RecorderFacts& facts, Prng& rng, Bytes b) {
  for (const v5b::PairTable& table : v5b::kPairTables) {
    const auto count = static_cast<std::size_t>(rng.Int(table.capacity / 2, table.capacity));
    const int capacity_ct = facts.capacity_ct * rng.Int(60, 100) / 100;
    PutU16(b, static_cast<std::size_t>(table.count_offset), static_cast<std::int64_t>(count));
    int radius_cm = rng.Int(250, 400);
    for (std::size_t e = 0; e < count; ++e) {
      const std::size_t at = static_cast<std::size_t>(table.EntriesOffset()) + e * table.kEntrySize;
      PutU16(b, at, radius_cm);
      // The rated load is flat up to a radius of 320, then falls as one over the radius: with a
      // top load of 2500, a radius of 250 gives 2500 and 400 gives 2000.
      PutU16(b, at + 2, std::min(capacity_ct, capacity_ct * 320 / radius_cm));
      radius_cm += 50 * rng.Int(1, 2);
    }
  }
}

}  // namespace

// The three generators are forked before a writer runs, so a change in how much one log draws
// leaves the other two as they were.
void WriteLogsV5B(const RecorderFacts& facts, Prng& rng, Bytes b) {
  Prng overloads = rng.Fork("overloads"), oper = rng.Fork("oper"), charts = rng.Fork("charts");
  WriteOverloadLog(facts, overloads, b);
  WriteOperRing(facts, oper, b);
  WritePairTables(facts, charts, b);
}

}  // namespace zorvel::sim
