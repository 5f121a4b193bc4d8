#pragma once
// The logs of a ВИТ-5Б recorder as records: the overload log in storage order,
// the four counted load chart tables, and the operational ring from the slot
// its pointer pair designates. Overload and operational records whose sum is
// not 0xFF are no records; chart entries carry no sum and all count. Where
// the logs lie is the model's map (dump/models/v5b.h).
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "dump/models/v5b.h"
#include "records/record_fields.h"

namespace zorvel::v5b {

struct V5bOverload {
  BcdDate date;
  Scaled load;   // t, hundredths
  Scaled reach;  // m, hundredths
  std::uint8_t load_percent = 0;
  friend bool operator==(const V5bOverload&, const V5bOverload&) = default;
};

// A point of a load chart.
struct V5bChartPoint {
  Scaled reach;  // m, hundredths
  Scaled load;   // t, hundredths
  friend bool operator==(const V5bChartPoint&, const V5bChartPoint&) = default;
};
using LoadCharts = std::array<std::vector<V5bChartPoint>, std::size(kPairTables)>;

struct V5bOperRecord {
  // A date record (a new day, a switch-on) carries the date, the others the
  // time of day.
  std::variant<BcdDate, BcdTime> stamp;
  std::uint8_t kind = 0;  // byte 31: kDayChangeRecord, kPowerOnRecord or another
  Scaled load;            // t, hundredths
  Scaled capacity;        // t, hundredths
  Scaled reach;           // m, hundredths
  Scaled wind;            // m/s, tenths
  Scaled load_percent;    // %, hundredths
  std::uint8_t mode = 0;
  Scaled boom_angle;   // degrees, tenths
  Scaled boom_length;  // m, tenths
  // Eight flags each, bit 7 first; the bytes in the order they are shown.
  std::uint8_t flags_17 = 0, flags_16 = 0, flags_19 = 0, flags_18 = 0, flags_21 = 0, flags_20 = 0, flags_23 = 0,
               flags_22 = 0;
  std::uint8_t operation_code = 0;
  std::uint8_t outriggers = 0;  // configuration code
  friend bool operator==(const V5bOperRecord&, const V5bOperRecord&) = default;
};

std::optional<std::vector<V5bOverload>> DecodeOverloads(std::span<const std::uint8_t> dump,
                                                          const EachSlot& each = {});
// A count above its table's capacity is not trusted: that chart is empty.
LoadCharts DecodeLoadCharts(std::span<const std::uint8_t> dump);
std::optional<std::vector<V5bOperRecord>> DecodeOperLog(std::span<const std::uint8_t> dump, const EachSlot& each = {});

// The date and time of each operational record ("dd.mm.yy hh:mm:ss"): a date
// record shows its day, a time record the day of the last date record before
// it with its own time. Records before the first date record, or after one
// whose date is no day, cannot be dated: their text is empty. A day is what a
// workbook takes for one, so that the texts are dates and nothing else.
std::vector<std::string> OperMoments(const std::vector<V5bOperRecord>& records);

}  // namespace zorvel::v5b
