#include "records/v3_clock.h"

#include "dump/bytes.h"

namespace zorvel {
namespace {

// One clock byte: tens digit under a mask, units the low four bits. The text
// is the two digits' decimal texts joined, so a units nibble above 9 makes a
// three-character text ("312"), whose number then fails the range check.
struct ClockPart {
  std::string text;
  int value;
};

// A time part out of range reads "00"; a day or month, which count from 1,
// reads "01" when out of range.
ClockPart DecodePart(std::uint8_t byte, std::uint8_t tens_mask, int max, bool counts_from_one) {
  int tens = (byte & tens_mask) >> 4;
  int units = byte & 0x0F;
  int value = tens * (units >= 10 ? 100 : 10) + units;
  if (value > max || (counts_from_one && value == 0)) {
    return counts_from_one ? ClockPart{"01", 1} : ClockPart{"00", 0};
  }
  return {std::to_string(tens) + std::to_string(units), value};
}

std::string FourDigitYear(int year) {
  std::string digits = std::to_string(year);
  return digits.size() < 4 ? std::string(4 - digits.size(), '0') + digits : digits;
}

}  // namespace

LocalDateTime V3ClockReference(std::string_view reading_time, const LocalDateTime& clock) {
  return ParseDateTime(reading_time).value_or(clock);
}

V3RecordClock ReconstructV3Clock(std::span<const std::uint8_t, 5> bytes, const LocalDateTime& now) {
  const ClockPart second = DecodePart(bytes[0], 0x70, 59, false);
  const ClockPart minute = DecodePart(bytes[1], 0x70, 59, false);
  const ClockPart hour = DecodePart(bytes[2], 0x30, 23, false);
  const ClockPart day = DecodePart(bytes[3], 0x30, 31, true);
  const ClockPart month = DecodePart(bytes[4], 0x10, 12, true);

  const int year = V3RecordYear(month.value, day.value, hour.value, minute.value, second.value, now);

  V3RecordClock clock;
  clock.text.reserve(19);
  clock.text.append(day.text).append(".").append(month.text).append(".").append(FourDigitYear(year));
  clock.text.append(" ").append(hour.text).append(":").append(minute.text).append(":").append(second.text);
  // A day its month lacks (31 April, 30 February) keeps its text in the report
  // but names no instant, so it cannot be the newest record.
  clock.real_date = IsRealDate(year, month.value, day.value);
  if (clock.real_date) {
    clock.order = ClockOrder(year, month.value, day.value, hour.value, minute.value, second.value);
  }
  return clock;
}

}  // namespace zorvel
