// ВИТ-5Б: the overload log in storage order, the operational ring with its
// pointer pair, and the four counted load chart tables; written fresh and
// continued for a later visit (the load charts stay as they were).
#include <algorithm>
#include <bit>
#include <cstdint>
#include <optional>
#include <vector>

#include "dump/models/v5b.h"
#include "dump/ring_pointer.h"
#include "simulator/crane_motion.h"
#include "simulator/log_continuation.h"
#include "simulator/log_writing.h"
#include "simulator/recorder_logs.h"

namespace zorvel::sim {
namespace {

// Kinds of time records (byte 31); the date record kinds are the map's.
using v5b::kDayChangeRecord;
using v5b::kPowerOnRecord;
constexpr std::uint8_t kPeriodic = 0x10;
constexpr std::uint8_t kEvent = 0x20;

// The recorder starts a day with a day change record when it ran less than
// this long before, with a power-on record otherwise.
constexpr Moment kPowerOnGap = 12 * kHour;

std::size_t SlotOffset(const RecordRegion& r, std::size_t slot) {
  return static_cast<std::size_t>(r.offset) + slot * static_cast<std::size_t>(r.record_size);
}

void WriteOverloadRecord(Bytes b, std::size_t at, Moment when, const Lift& lift) {
  PutU16(b, at, lift.load_ct);
  PutU16(b, at + 2, lift.radius_cm);
  PutU8(b, at + 4, lift.percent);
  PutBcdDate(b, at + 5, when);
  SealLast(b, at, static_cast<std::size_t>(v5b::kOverloadSummedBytes));  // check byte 8
  PutU8(b, at + 9, 0);                                                    // spare, outside the sum
}

struct OperRecord {
  Moment when;
  std::uint8_t kind;
};

bool IsDateRecord(std::uint8_t kind) { return kind == kDayChangeRecord || kind == kPowerOnRecord; }

void WriteOperRecord(Bytes b, std::size_t at, const OperRecord& record, const Lift& lift, Prng& rng) {
  PutU16(b, at, lift.boom_cm / 10);  // 0.1 m
  PutU16(b, at + 2, lift.load_ct);
  PutU16(b, at + 4, lift.rated_ct);
  PutU16(b, at + 6, lift.angle_dd);
  PutU16(b, at + 8, rng.Int(0, 0xFFFF));  // internal, not shown
  PutU16(b, at + 10, lift.radius_cm);
  PutU16(b, at + 12, lift.wind_dms);
  PutU16(b, at + 14, lift.percent * 100 + rng.Int(0, 99));
  for (std::size_t f = 16; f <= 23; ++f) PutU8(b, at + f, rng.Chance(750) ? 0 : (1 << rng.Int(0, 7)));
  PutU8(b, at + 24, rng.Int(1, 4));  // working mode
  if (IsDateRecord(record.kind)) {
    PutBcdDate(b, at + 25, record.when);
  } else {
    PutBcdTime(b, at + 25, record.when);
  }
  PutU8(b, at + 28, rng.Int(1, 3));                                   // outrigger configuration
  PutU8(b, at + 29, rng.Int(0, 12));                                  // operation code
  SealLast(b, at, static_cast<std::size_t>(v5b::kOperSummedBytes));  // check byte 30
  PutU8(b, at + 31, record.kind);
}

void WriteOverloadLog(const RecorderFacts& facts, Prng& rng, Bytes b) {
  const RecordRegion& log = v5b::kOverloadLog;
  const auto summed = static_cast<std::size_t>(v5b::kOverloadSummedBytes);
  const auto n = static_cast<std::size_t>(rng.Range(10, log.count));
  const auto times = WorkTimes(rng, ToMoment(facts.reading), n, 2 * kHour, 30 * kHour);
  Damage damage(rng);
  for (std::size_t k = 0; k < n; ++k) {
    const std::size_t at = SlotOffset(log, k);
    WriteOverloadRecord(b, at, times[k], DrawLift(rng, facts.capacity_ct, true));
    damage.Maybe(b, at, summed);
  }
  damage.AtLeastOnce(b, SlotOffset(log, 0), summed);
}

// The records of the last `count` events, with the date records the recorder
// puts before the first event of a day.
std::vector<OperRecord> OperRecords(const std::vector<Moment>& times, Prng& rng) {
  std::vector<OperRecord> out;
  for (std::size_t k = 0; k < times.size(); ++k) {
    const bool new_day = k == 0 || times[k] / kDay != times[k - 1] / kDay;
    if (new_day) {
      out.push_back({times[k], k > 0 && times[k] - times[k - 1] < kPowerOnGap ? kDayChangeRecord : kPowerOnRecord});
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
  records.erase(records.begin(), records.end() - static_cast<std::ptrdiff_t>(ring.Visible()));
  Damage damage(rng);
  for (std::size_t k = 0; k < records.size(); ++k) {
    const std::size_t at = SlotOffset(region, ring.SlotOf(k));
    const Lift lift = DrawLift(rng, facts.capacity_ct, rng.Chance(15));
    WriteOperRecord(b, at, records[k], lift, rng);
    damage.Maybe(b, at, summed);
  }
  damage.AtLeastOnce(b, SlotOffset(region, ring.SlotOf(records.size() / 2)), summed);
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

// Where the operational ring goes on: the slot the report starts at, which
// its pointer pair names (slot 0 for a broken pair or one naming no slot).
std::size_t NextOperSlot(const DumpImage& earlier) {
  const RecordRegion& ring = v5b::kOperRing;
  const auto at = static_cast<std::size_t>(v5b::kOperPointerPair);
  const auto pointer = static_cast<std::int32_t>(ReadNumber(earlier, at, 4));
  std::optional<std::int64_t> trusted;
  if (PointerPairIsValid(pointer, static_cast<std::uint32_t>(ReadNumber(earlier, at + 4, 4)))) trusted = pointer;
  return static_cast<std::size_t>(RingStartSlot(trusted, ring.offset, ring.record_size, ring.count));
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

ContinuedLogs ContinueLogsV5B(const LogContinuation& visit) {
  Prng& rng = visit.rng;
  float heaviest_t = StoredMaxLoadT(visit, DeviceModel::kV5B);
  const int capacity_ct = static_cast<int>(heaviest_t * 100 / 1.15f);

  const RecordRegion& overload_log = v5b::kOverloadLog;
  const RecordRegion& ring = v5b::kOperRing;
  const auto ring_slots = static_cast<std::size_t>(ring.count);
  const std::size_t overload_first = FirstErasedSlot(visit.earlier, overload_log);
  std::size_t overload_next = overload_first;
  std::size_t oper_next = NextOperSlot(visit.earlier);
  std::size_t oper_written = 0;
  auto put_oper = [&](const OperRecord& record, const Lift& lift) {
    WriteOperRecord(visit.image, SlotOffset(ring, oper_next), record, lift, rng);
    oper_next = (oper_next + 1) % ring_slots;
    ++oper_written;
  };
  // The earlier reading ended the recorder's last run.
  Moment last_run = visit.from;
  ContinuedLogs logs;

  ForEachWorkingDay(visit, [&](Moment /*day*/, Moment first, Moment shift_end) {
    if (first >= shift_end) return;
    put_oper({first, first - last_run < kPowerOnGap ? kDayChangeRecord : kPowerOnRecord},
             DrawLift(rng, capacity_ct, false));
    Moment t = first;
    while (t < shift_end) {
      const Lift lift = DrawLift(rng, capacity_ct, rng.Chance(15));
      put_oper({t, rng.Chance(300) ? kEvent : kPeriodic}, lift);
      ++logs.load_cycles;
      heaviest_t = std::max(heaviest_t, static_cast<float>(lift.load_ct) / 100.0f);
      if (lift.percent > 100) {
        // The log is kept in storage order: once full it takes no more,
        // while the recorder still counts the overload.
        if (overload_next < static_cast<std::size_t>(overload_log.count)) {
          WriteOverloadRecord(visit.image, SlotOffset(overload_log, overload_next++), t, lift);
        }
        ++logs.overloads;
      }
      last_run = t;
      t += rng.Range(30, 15 * kMinute);
    }
    logs.work_minutes += (last_run - first) / kMinute;
  });
  PutPointerPair(visit.image, static_cast<std::size_t>(v5b::kOperPointerPair), 4,
                 static_cast<std::int64_t>(SlotOffset(ring, oper_next)));

  PutU32(visit.image, CounterOf(DeviceModel::kV5B, "Float").offset, std::bit_cast<std::uint32_t>(heaviest_t));
  logs.added = {{"Перегрузки", overload_next - overload_first},
                {"Оперативная информация", std::min(oper_written, ring_slots)}};
  return logs;
}

}  // namespace zorvel::sim
