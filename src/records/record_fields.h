#pragma once
// The kinds of value a recorder's log record holds, kept as the recorder
// keeps them: numbers as whole counts of their unit (a load of 12,81 t as
// 1281 hundredths), clocks as their binary-coded decimal bytes (a damaged
// byte stays visible as it is). How a value is shown is the reader's choice.
#include <cstdint>
#include <functional>
#include <span>

namespace zorvel {

// units × 10^-decimals.
struct Scaled {
  std::int32_t units = 0;
  int decimals = 0;
  double value() const;
  friend bool operator==(const Scaled&, const Scaled&) = default;
};

// BCD day, month and two-digit year.
struct BcdDate {
  std::uint8_t day = 0, month = 0, year = 0;
  friend bool operator==(const BcdDate&, const BcdDate&) = default;
};
// BCD hours, minutes and seconds.
struct BcdTime {
  std::uint8_t hour = 0, minute = 0, second = 0;
  friend bool operator==(const BcdTime&, const BcdTime&) = default;
};
struct BcdDateTime {
  BcdDate date;
  BcdTime time;
  friend bool operator==(const BcdDateTime&, const BcdDateTime&) = default;
};

// Bytes 0, 1, 2: day, month, year.
BcdDate BcdDateAt(std::span<const std::uint8_t> record, std::size_t offset);
// Bytes 0, 1, 2: seconds, minutes, hours.
BcdTime BcdTimeAt(std::span<const std::uint8_t> record, std::size_t offset);
// Bytes 0..5: day, month, year, seconds, minutes, hours.
BcdDateTime BcdDateTimeAt(std::span<const std::uint8_t> record, std::size_t offset);

// Told before each slot of a log is read: the step (0 first) and the log's
// slot count. Answers false to stop the decoding (the user stopped it). An
// empty function reads everything.
using EachSlot = std::function<bool(int step, int slots)>;

// `out` filled from `offset` of `dump`; what lies beyond its end reads as zero.
void ReadPadded(std::span<const std::uint8_t> dump, std::int64_t offset, std::span<std::uint8_t> out);

}  // namespace zorvel
