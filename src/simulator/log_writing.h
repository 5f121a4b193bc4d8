#pragma once
// What every simulated log shares: working-hours timelines, BCD clock stamps,
// ring bookkeeping and the occasional damaged record.
#include <cstddef>
#include <span>
#include <vector>

#include "dump/models/model_map.h"
#include "simulator/image_bytes.h"
#include "simulator/prng.h"
#include "simulator/sim_clock.h"

namespace zorvel::sim {

// Ascending moments of `count` events before `end`: a crane works in the day
// (07:00..20:00) and stands idle on some days; gaps are drawn from
// [min_gap, max_gap] seconds of working time.
std::vector<Moment> WorkTimes(Prng& rng, Moment end, std::size_t count, Moment min_gap, Moment max_gap);

// BCD day, month, two-digit year.
void PutBcdDate(Bytes b, std::size_t at, Moment m);
// BCD seconds, minutes, hours.
void PutBcdTime(Bytes b, std::size_t at, Moment m);

// Writes a valid record of a ring table into `slot`: a moment for each date
// field, a number for the others (0 or 1 for a bit), in the order of the
// table's fields; the bytes beyond the fields are zero.
void WriteCycleRecord(Bytes b, const CycleTable& table, std::size_t slot, std::span<const Moment> values);

// A ring of `slots` records after `written` records in all: record t went
// to slot t % slots, and the oldest ones were overwritten.
struct RingFill {
  std::size_t written;
  std::size_t slots;
  std::size_t Visible() const { return written < slots ? written : slots; }
  // Slot of the k-th surviving record, oldest first.
  std::size_t SlotOf(std::size_t k) const { return (written - Visible() + k) % slots; }
  // The slot the next record will take: the oldest one once the ring is full.
  std::size_t NextSlot() const { return written % slots; }
};

// Damages a few records as a power cut in mid-write does, so that their
// checksum fails. Each record is damaged with a small probability, and at
// least one record of every log is.
class Damage {
 public:
  explicit Damage(Prng& rng) : rng_(rng) {}
  // Call after sealing a record whose checksum covers [begin, begin + summed).
  void Maybe(Bytes b, std::size_t begin, std::size_t summed);
  // Ensures the log has its damaged record: damages [begin, begin + summed)
  // unless an earlier one was damaged.
  void AtLeastOnce(Bytes b, std::size_t begin, std::size_t summed);

 private:
  void Hit(Bytes b, std::size_t begin, std::size_t summed);
  Prng& rng_;
  bool hit_ = false;
};

}  // namespace zorvel::sim
