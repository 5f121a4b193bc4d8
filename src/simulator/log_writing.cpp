#include "simulator/log_writing.h"

namespace zorvel::sim {

std::vector<Moment> WorkTimes(Prng& rng, Moment end, std::size_t count, Moment min_gap, Moment max_gap) {
  constexpr Moment kShiftStart = 7 * kHour;
  constexpr Moment kShiftEnd = 20 * kHour;
  std::vector<Moment> times(count);
  Moment t = end - rng.Range(min_gap, max_gap);
  for (std::size_t i = count; i-- > 0;) {
    Moment day = t - ((t % kDay) + kDay) % kDay;
    Moment time_of_day = t - day;
    if (time_of_day < kShiftStart || time_of_day >= kShiftEnd) {
      // Night: go back to the end of the previous working day, now and then
      // skipping a few idle days.
      if (time_of_day < kShiftStart) day -= kDay;
      if (rng.Chance(150)) day -= rng.Range(1, 3) * kDay;
      t = day + kShiftEnd - rng.Range(1, kHour);
    }
    times[i] = t;
    t -= rng.Range(min_gap, max_gap);
  }
  return times;
}

void PutBcdDate(Bytes b, std::size_t at, Moment m) {
  const LocalDateTime t = FromMoment(m);
  b[at] = Bcd(t.day);
  b[at + 1] = Bcd(t.month);
  b[at + 2] = Bcd(t.year % 100);
}

void PutBcdTime(Bytes b, std::size_t at, Moment m) {
  const LocalDateTime t = FromMoment(m);
  b[at] = Bcd(t.second);
  b[at + 1] = Bcd(t.minute);
  b[at + 2] = Bcd(t.hour);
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
  byte = static_cast<std::uint8_t>(byte + rng_.Int(1, 255));
  hit_ = true;
}

}  // namespace zorvel::sim
