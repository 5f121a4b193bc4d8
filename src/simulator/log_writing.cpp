/*
 * Supplies working-hours moments, BCD stamps, sealed table records and deliberate damage for the
 * log writers. Damage has to come after sealing, because sealing again would make the sum right.
 */
#include "simulator/log_writing.h"

#include <algorithm>

namespace zorvel::sim {

std::vector<Moment> WorkTimes(Prng& rng, Moment end, std::size_t count, Moment min_gap, Moment max_gap) {
  constexpr Moment kShiftStart = 7 * kHour;
  constexpr Moment kShiftEnd = 20 * kHour;
  std::vector<Moment> times(count);
  Moment t = end - rng.Range(min_gap, max_gap);
  // Filled from the last element back, since the series is anchored at `end`.
  for (std::size_t i = count; i-- > 0;) {
    // The double remainder keeps the time of day non-negative for moments below zero: t = -1 gives
    // day = -kDay and time_of_day = kDay - 1.
    Moment day = t - ((t % kDay) + kDay) % kDay;
    Moment time_of_day = t - day;
    if (time_of_day < kShiftStart || time_of_day >= kShiftEnd) {
      // Night: go back to the end of the previous working day, now and then
      // skipping a few idle days.
      if (time_of_day < kShiftStart) day -= kDay;
      if (rng.Chance(150)) day -= rng.Range(1, 3) * kDay;
      // Lands in the last working hour, from 19:00 to just before 20:00.
      t = day + kShiftEnd - rng.Range(1, kHour);
    }
    times[i] = t;
    t -= rng.Range(min_gap, max_gap);
  }
  return times;
}

void PutBcdDate(Bytes b, std::size_t at, Moment m) {
  const LocalDateTime t = FromMoment(m);
  b[at] = ToBcd(t.day);
  b[at + 1] = ToBcd(t.month);
  b[at + 2] = ToBcd(t.year % 100);
}

void PutBcdTime(Bytes b, std::size_t at, Moment m) {
  const LocalDateTime t = FromMoment(m);
  b[at] = ToBcd(t.second);
  b[at + 1] = ToBcd(t.minute);
  b[at + 2] = ToBcd(t.hour);
}

void Damage::Maybe(Bytes b, std::size_t begin, std::size_t summed) {
  if (rng_.Chance(4)) Hit(b, begin, summed);
}

void Damage::AtLeastOnce(Bytes b, std::size_t begin, std::size_t summed) {
  if (!hit_) Hit(b, begin, summed);
}

void Damage::Hit(Bytes b, std::size_t begin, std::size_t summed) {
  // Any change of one summed byte breaks the sum.
  std::uint8_t& byte = b[begin + static_cast<std::size_t>(rng_.Range(0, static_cast<std::int64_t>(summed) - 1))];
  // Adding 1 to 255 modulo 256 cannot give the old value back: 0x10 plus 255 becomes 0x0F.
  byte = static_cast<std::uint8_t>(byte + rng_.Int(1, 255));
  hit_ = true;
}

void WriteCycleRecord(Bytes b, const CycleTable& table, std::size_t slot, std::span<const Moment> values) {
  const std::size_t at = table.SlotOffset(slot);
  // Clearing first matters for the bit fields, which are ORed in, and leaves fields without a
  // value at zero.
  std::fill_n(b.begin() + static_cast<std::ptrdiff_t>(at), table.record_size, std::uint8_t{0});
  for (std::size_t i = 0; i < table.fields.size() && i < values.size(); ++i) {
    const CycleField& f = table.fields[i];
    const std::size_t p = at + f.offset;
    switch (f.kind) {
      case CycleFieldKind::kInt:
        WriteLittleEndian(b.subspan(p, f.size), values[i]);
        break;
      case CycleFieldKind::kDateTime:
        PutBcdDate(b, p, values[i]);
        if (f.size == 6) PutBcdTime(b, p + 3, values[i]);
        break;
      case CycleFieldKind::kBin:
        // Bits are numbered from 1 and may share a byte: bits 1 and 2 both set give 0x03.
        if (values[i] != 0) b[p] = static_cast<std::uint8_t>(b[p] | 1u << (f.bit - 1));
        break;
    }
  }
  // The check byte goes to checksum_last itself, overwriting whatever a field put there, so
  // sealing comes last.
  SealLast(b, at, table.checksum_last + 1);
}

}  // namespace zorvel::sim
