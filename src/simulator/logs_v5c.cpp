// ВИТ-5С: the operational log in storage order, the overload ring and the КДС
// ring, each ring with three copies of its pointer; written fresh and
// continued for a later visit.
#include <algorithm>
#include <bit>

#include "dump/models/v5c.h"
#include "simulator/crane_motion.h"
#include "simulator/log_continuation.h"
#include "simulator/log_writing.h"
#include "simulator/recorder_logs.h"

namespace zorvel::sim {
namespace {

// Turns a slot number into a dump offset without checking it, so callers keep slot below the
// region's count. In a region of 10-byte records slot 3 starts 30 bytes after r.offset.
std::size_t SlotOffset(const RecordRegion& r, std::size_t slot) {
  return static_cast<std::size_t>(r.offset) + slot * static_cast<std::size_t>(r.record_size);
}
std::size_t Size(const RecordRegion& r) { return static_cast<std::size_t>(r.record_size); }
std::size_t Count(const RecordRegion& r) { return static_cast<std::size_t>(r.count); }

// Valid records of the three logs at dump offset `at`.
void WriteOperRecord(Bytes b, std::size_t at, Moment when, const Lift& lift, bool whole_degrees, Prng& rng) {
  // The date takes bytes 0 to 2 and the time bytes 3 to 5, so the two-byte numbers start at 6.
  PutBcdDate(b, at, when);
  PutBcdTime(b, at + 3, when);
  PutU16(b, at + 6, lift.load_ct);
  PutU16(b, at + 8, lift.rated_ct);
  PutU16(b, at + 10, lift.radius_cm);
  // Firmware 33 keeps the boom angle in whole degrees, the others in 0.1 degree.
  PutU16(b, at + 12, whole_degrees ? (lift.angle_dd + 5) / 10 : lift.angle_dd);
  // The fraction is random: 87 percent is stored as 8700 to 8799.
  PutU16(b, at + 14, lift.percent * 100 + rng.Int(0, 99));  // 0.01 %
  PutU16(b, at + 16, lift.boom_cm / 10);                    // 0.1 m
  PutU16(b, at + 18, lift.wind_dms);
  // Bit 7 is set in each record, bit 1 above 90 percent and bit 0 above 100: 95 gives 0x82 and 105
  // gives 0x83.
  PutU8(b, at + 20, (lift.percent > 100 ? 0x01 : 0) | (lift.percent > 90 ? 0x02 : 0) | 0x80);
  PutU8(b, at + 21, rng.Int(1, 4));      // working mode
  PutU8(b, at + 22, rng.Int(0, 255));    // sensor code
  PutU8(b, at + 23, rng.Int(230, 250));  // supply voltage, 0.1 V
  PutU8(b, at + 24, rng.Int(1, 3));      // outrigger configuration
  // Each of these five bytes is either zero or has exactly one bit set.
  for (std::size_t f = 25; f <= 29; ++f) PutU8(b, at + f, rng.Chance(700) ? 0 : (1 << rng.Int(0, 7)));
  PutU8(b, at + 30, rng.Int(0, 12));  // operation code
  // The seal goes on the record's last byte and comes after the other fields, since a later change
  // would no longer match it.
  SealLast(b, at, Size(v5c::kOperLog));
}

// Shared by the fresh and the continued ring. The nine bytes written here leave the tenth for the
// seal.
void WriteOverloadRecord(Bytes b, std::size_t at, Moment when, const Lift& lift, int mode) {
  PutU16(b, at, lift.load_ct);
  PutU16(b, at + 2, lift.radius_cm);
  PutU8(b, at + 4, lift.percent);
  PutBcdDate(b, at + 5, when);
  PutU8(b, at + 8, mode);  // working mode
  SealLast(b, at, Size(v5c::kOverloadRing));
}

// Load and radius have no place here, but the time of day does: date in bytes 3 to 5, time from
// byte 6, seal on the last byte.
void WriteKdsRecord(Bytes b, std::size_t at, Moment when, int code, int switched_on) {
  PutU16(b, at, code);  // event code
  PutU8(b, at + 2, switched_on);
  PutBcdDate(b, at + 3, when);
  PutBcdTime(b, at + 6, when);
  SealLast(b, at, Size(v5c::kKdsRing));
}

void WriteOperLog(const RecorderFacts& facts, Prng& rng, Bytes b) {
  const RecordRegion& log = v5c::kOperLog;
  // The log is filled from slot 0 without wrapping and has no pointer. Its end is the first erased
  // slot, which is where ContinueLogsV5C goes on.
  const auto n = static_cast<std::size_t>(rng.Range(1500, static_cast<std::int64_t>(Count(log))));
  const auto times = WorkTimes(rng, ToMoment(facts.reading), n, 30, 10 * kMinute);
  Damage damage(rng);
  for (std::size_t k = 0; k < n; ++k) {
    const std::size_t at = SlotOffset(log, k);
    const Lift lift = DrawLift(rng, facts.capacity_ct, rng.Chance(15));
    WriteOperRecord(b, at, times[k], lift, facts.version == 33, rng);
    // Damage follows the seal that WriteOperRecord sets; sealing afterwards would make the damaged
    // record valid again.
    damage.Maybe(b, at, Size(log));
  }
  damage.AtLeastOnce(b, SlotOffset(log, n / 3), Size(log));
}

// The recorder writes the three copies one after the other; a reading may
// catch it between them. Each case still leaves the right value chosen.
void PutPointerCopies(Prng& rng, Bytes b, std::int64_t at, std::int64_t pointer, std::int64_t stale) {
  std::int64_t copies[3] = {pointer, pointer, pointer};
  // Eight of the ten draws leave the three copies equal. RingContinuation reads {stale, p, p} as p
  // because the last two agree, and {p, p, stale} as p because they differ and the first is taken.
  const int the_case = rng.Int(0, 9);
  if (the_case == 0) copies[0] = stale;  // second and third agree
  if (the_case == 1) copies[2] = stale;  // first agrees with the second
  for (std::size_t i = 0; i < 3; ++i) PutU16(b, static_cast<std::size_t>(at) + 2 * i, copies[i]);
}

// A ring of 10-byte records whose pointer counts from the second memory area.
template <class Fill>
void WriteRing(const RecorderFacts& facts, Prng& rng, Bytes b, const RecordRegion& ring_region,
               std::int64_t pointer_copies, std::size_t written, Moment min_gap, Moment max_gap, Fill fill) {
  // More records may have been written than the ring has slots; only the visible ones get a time
  // and a place.
  const RingFill ring{written, Count(ring_region)};
  const auto times = WorkTimes(rng, ToMoment(facts.reading), ring.Visible(), min_gap, max_gap);
  Damage damage(rng);
  for (std::size_t k = 0; k < ring.Visible(); ++k) {
    const std::size_t at = SlotOffset(ring_region, ring.SlotOf(k));
    fill(at, times[k]);
    SealLast(b, at, Size(ring_region));
    damage.Maybe(b, at, Size(ring_region));
  }
  // The slot of the last visible record. This needs at least one record, as Visible() - 1 would
  // wrap at zero; the callers ask for at least 20 and 10.
  damage.AtLeastOnce(b, SlotOffset(ring_region, ring.SlotOf(ring.Visible() - 1)), Size(ring_region));
  // Pointers are stored relative to kSecondArea, so a ring passed here must not begin before it.
  auto pointer_of = [&](std::size_t slot) {
    return static_cast<std::int64_t>(SlotOffset(ring_region, slot) - v5c::kSecondArea);
  };
  // The stale value is the pointer one record earlier. Adding slots - 1 instead of subtracting 1
  // keeps the unsigned sum from wrapping: in a ring of 100 slots, next slot 0 gives 99.
  PutPointerCopies(rng, b, pointer_copies, pointer_of(ring.NextSlot()),
                   pointer_of((ring.NextSlot() + ring.slots - 1) % ring.slots));
}

// A ring continued for a later visit. Of the three pointer copies the second
// and third agree unless a write was caught between them, and then the first
// is the newer.
class RingContinuation {
 public:
  // Recovers the next free slot from the earlier image; nothing is written until Finish.
  RingContinuation(const DumpImage& earlier, const RecordRegion& region, std::size_t copies)
      : region_(region), copies_(copies) {
    const auto c1 = ReadNumber(earlier, copies, 2), c2 = ReadNumber(earlier, copies + 2, 2),
               c3 = ReadNumber(earlier, copies + 4, 2);
    const std::int64_t offset = (c2 == c3 ? c2 : c1) + static_cast<std::int64_t>(v5c::kSecondArea);
    // A pointer outside the ring or off a record boundary is ignored, and the ring then goes on
    // from slot 0. With 10-byte records, 20 bytes into the ring means slot 2, while 25 is
    // rejected.
    if (offset >= region.offset && offset < region.End() && (offset - region.offset) % region.record_size == 0) {
      next_ = static_cast<std::size_t>((offset - region.offset) / region.record_size);
    }
  }

  // Where the next record goes; the ring moves on.
  std::size_t Take() {
    // Only hands out the offset; the caller must write a record there, because the slot counts as
    // used from now on.
    const std::size_t at = SlotOffset(region_, next_);
    // After the last slot comes slot 0 again, so new records replace what the ring held there.
    next_ = (next_ + 1) % Count(region_);
    ++written_;
    return at;
  }

  // Call it once the last record is taken. All three copies get the same value, even if they
  // differed in the earlier image or no record was added.
  void Finish(Bytes image) const {
    const auto pointer = static_cast<std::int64_t>(SlotOffset(region_, next_) - v5c::kSecondArea);
    for (std::size_t i = 0; i < 3; ++i) PutU16(image, copies_ + 2 * i, pointer);
  }

  // New records that were overwritten by still newer ones are not counted: 700 written into 500
  // slots show as 500.
  std::size_t Shown() const { return std::min(written_, Count(region_)); }

 private:
  // Held by reference, so the region must outlive this object; the callers pass the v5c constants.
  const RecordRegion& region_;
  std::size_t copies_;
  std::size_t next_ = 0;
  std::size_t written_ = 0;
};

}  // namespace

void WriteLogsV5C(const RecorderFacts& facts, Prng& rng, Bytes b) {
  // Each log draws from its own fork, so a change in how many numbers one log takes does not shift
  // the other two.
  Prng oper = rng.Fork("oper"), overloads = rng.Fork("overloads"), kds = rng.Fork("kds");
  WriteOperLog(facts, oper, b);

  WriteRing(facts, overloads, b, v5c::kOverloadRing, v5c::kOverloadPointerCopies,
            static_cast<std::size_t>(overloads.Range(20, 5200)), 2 * kHour, 30 * kHour,
            [&](std::size_t at, Moment when) {
              // The same generator also serves WriteRing, so these draws alternate with its damage
              // draws and their order shapes the image.
              const Lift lift = DrawLift(overloads, facts.capacity_ct, true);
              WriteOverloadRecord(b, at, when, lift, overloads.Int(1, 4));
            });

  WriteRing(facts, kds, b, v5c::kKdsRing, v5c::kKdsPointerCopies, static_cast<std::size_t>(kds.Range(10, 400)),
            6 * kHour, 80 * kHour, [&](std::size_t at, Moment when) {
              // Code and state are drawn in separate statements because C++ leaves the order of
              // evaluating call arguments open, and the image must depend on the seed alone.
              const int code = kds.Chance(200) ? -kds.Int(1, 99) : kds.Int(1, 250);
              const int switched_on = kds.Int(0, 1);
              WriteKdsRecord(b, at, when, code, switched_on);
            });
}

ContinuedLogs ContinueLogsV5C(const LogContinuation& visit) {
  Prng& rng = visit.rng;
  const bool whole_degrees = visit.earlier[v5c::kVersion] == 33;
  float heaviest_t = StoredMaxLoadT(visit, DeviceModel::kV5C);
  // Takes the largest stored load as 115 percent of the capacity: 28.75 t gives 2500, in
  // hundredths of a tonne.
  const int capacity_ct = static_cast<int>(heaviest_t * 100 / 1.15f);

  const RecordRegion& oper = v5c::kOperLog;
  // Positions come from the earlier image, while new records go into visit.image.
  std::size_t oper_next = FirstErasedSlot(visit.earlier, oper);
  RingContinuation overloads(visit.earlier, v5c::kOverloadRing, static_cast<std::size_t>(v5c::kOverloadPointerCopies));
  RingContinuation kds(visit.earlier, v5c::kKdsRing, static_cast<std::size_t>(v5c::kKdsPointerCopies));
  std::size_t oper_written = 0;
  ContinuedLogs logs;

  ForEachWorkingDay(visit, [&](Moment /*day*/, Moment first, Moment shift_end) {
    Moment t = first;
    while (t < shift_end) {
      const Lift lift = DrawLift(rng, capacity_ct, rng.Chance(15));
      // A full operational log takes no more records, but the lift still counts below and can
      // still reach the overload ring.
      if (oper_next < Count(oper)) {
        WriteOperRecord(visit.image, SlotOffset(oper, oper_next), t, lift, whole_degrees, rng);
        ++oper_next;
        ++oper_written;
      }
      ++logs.load_cycles;
      heaviest_t = std::max(heaviest_t, static_cast<float>(lift.load_ct) / 100.0f);
      if (lift.percent > 100) {
        const int mode = rng.Int(1, 4);
        WriteOverloadRecord(visit.image, overloads.Take(), t, lift, mode);
        ++logs.overloads;
      }
      if (rng.Chance(10)) {
        const int code = rng.Int(1, 250);
        const int switched_on = rng.Int(0, 1);
        WriteKdsRecord(visit.image, kds.Take(), t, code, switched_on);
      }
      // The step is at least 30, so the loop ends; t finishes at or beyond the end of the shift.
      t += rng.Range(30, 10 * kMinute);
    }
    // The time runs to that last t, including the gap after the final lift, and part minutes are
    // dropped. A day without lifts adds nothing.
    if (t > first) logs.work_minutes += (t - first) / kMinute;
  });
  overloads.Finish(visit.image);
  kds.Finish(visit.image);

  // The maximum started from the stored value, so the counter can only stay or grow. It is stored
  // as the bits of a float.
  PutU32(visit.image, CounterOf(DeviceModel::kV5C, "Float").offset, std::bit_cast<std::uint32_t>(heaviest_t));
  logs.added = {{"Перегрузки", overloads.Shown()}, {"КДС", kds.Shown()}, {"Оперативная информация", oper_written}};
  return logs;
}

}  // namespace zorvel::sim
