#pragma once
// What continuing a model's logs for a later visit shares: the earlier image
// read back, rings that go on where their pointer stood, the working days
// between the two visits.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "dump/device_model.h"
#include "dump/dump_format.h"
#include "dump/models/model_map.h"
#include "simulator/image_bytes.h"
#include "simulator/later_visit.h"
#include "simulator/prng.h"
#include "simulator/sim_clock.h"

namespace zorvel::sim {

// The later visit a model's logs are continued for: the earlier image, the
// image being written (a copy of it), the moments of the two readings.
struct LogContinuation {
  DeviceModel model;  // the earlier dump's
  const DumpImage& earlier;
  Bytes image;
  Moment from;
  Moment to;
  Prng& rng;
};

// What the days added: the tables that got records, in the order of the
// model's layout, and the amounts the recorder's counters grow by.
struct ContinuedLogs {
  std::vector<AddedRecords> added;
  std::int64_t load_cycles = 0;
  std::int64_t work_minutes = 0;
  std::int64_t overloads = 0;
};

// A little-endian number of the earlier image.
std::int64_t ReadNumber(const DumpImage& image, std::size_t at, std::size_t width);

// The model's counter read by the scalar keyword ("Int", "Float", ...).
const CounterField& CounterOf(DeviceModel model, std::string_view keyword);

// The largest load the earlier image's "Float" counter keeps (IEEE single,
// tonnes), 25 t when it holds no plausible load.
float StoredMaxLoadT(const LogContinuation& visit, DeviceModel model);

// Calls work(day, first, shift_end) for every working day after the earlier
// reading up to the later one: the crane starts at `first`, some time after
// 07:00, and stops before `shift_end`, 20:00 or the reading; now and then a
// day is off.
template <class Work>
void ForEachWorkingDay(const LogContinuation& visit, Work work) {
  for (Moment day = visit.from / kDay * kDay + kDay; day <= visit.to; day += kDay) {
    if (visit.rng.Chance(150)) continue;  // a day off
    const Moment first = day + 7 * kHour + visit.rng.Range(0, 40 * kMinute);
    const Moment shift_end = std::min(day + 20 * kHour, visit.to - kMinute);
    work(day, first, shift_end);
  }
}

// Appends records to a ring table (dump/models: CycleTable) and counts how
// many of them the reading shows.
class RingWriter {
 public:
  RingWriter(const LogContinuation& visit, const CycleTable& table);

  void Write(std::span<const Moment> values);
  // Stores the pointer of the slot the next record will take.
  void Finish();
  AddedRecords Added() const;

 private:
  static constexpr std::size_t kFull = SIZE_MAX;
  Bytes image_;
  const CycleTable& table_;
  std::size_t next_;
  std::size_t written_ = 0;
};

// Where a ring table of the image goes on: the slot its pointer names (slot 0
// for a pointer that names none), or for a table without a pointer the first
// slot never written (none when it is full).
std::optional<std::size_t> NextRingSlot(const DumpImage& image, const CycleTable& table);

// The first slot of a log kept in storage order that was never written (all
// bytes erased), or the log's count when it is full.
std::size_t FirstErasedSlot(const DumpImage& image, const RecordRegion& log);

// The slot of a ring table holds a record whose checksum passes.
bool IsValidRecord(const DumpImage& image, const CycleTable& table, std::size_t slot);

}  // namespace zorvel::sim
