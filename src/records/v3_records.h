#pragma once
// The operational log of a ВИТ-3 recorder as records: a ring without a stored
// pointer, whose records' clocks lack the year. Each valid record's clock is
// completed against the dump's reading time (v3_clock.h); the newest record
// found by it ends the log, which starts with the record after it. Where the
// log lies is the model's map (dump/models/v3.h).
#include <cstdint>
#include <optional>
#include <vector>

#include "base/local_time.h"
#include "records/record_fields.h"
#include "records/v3_clock.h"

namespace zorvel::v3 {

struct V3OperRecord {
  V3RecordClock clock;
  Scaled load_percent;  // %, tenths; ten bits
  Scaled load;          // t, hundredths
  Scaled reach;         // m, hundredths
  Scaled boom_angle;    // degrees, tenths
  Scaled boom_length;   // m, tenths
  Scaled capacity;      // t, hundredths
  std::uint8_t temperature_code = 0;
  // Eight flags each, bit 7 first; the bytes in the order they are shown.
  std::uint8_t flags_17 = 0, flags_18 = 0, flags_20 = 0;
  std::uint8_t mode = 0;          // high four bits of byte 19
  std::uint8_t sensor_state = 0;  // low four bits of byte 19
  // Two four-bit groups shown as their decimal numbers one after the other.
  std::uint8_t configuration = 0;
  friend bool operator==(const V3OperRecord&, const V3OperRecord&) = default;
};

// Oldest first, the newest last; `reference` is V3ClockReference of the dump.
// `each` is told of every slot of both passes (the count is twice the ring's).
// None when it stopped the reading.
std::optional<std::vector<V3OperRecord>> DecodeOperLog(std::span<const std::uint8_t> dump,
                                                     const LocalDateTime& reference, const EachSlot& each = {});

}  // namespace zorvel::v3
