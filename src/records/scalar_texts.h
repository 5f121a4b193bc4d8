#pragma once
// The texts a counter or setting is shown as, built from its bytes.
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace zorvel {

// Each byte from the last to the first, in decimal ("UChar") or as two
// upper-case hexadecimal digits ("Hex"), each followed by the separator.
std::string ReversedBytesText(std::span<const std::uint8_t> bytes, std::string_view separator, bool hex);

// Seconds as hours (no leading zeros), minutes and seconds: 3725 -> "1:02:05".
std::string DurationText(std::uint32_t seconds);

// "Data" dates from six bytes; `width` is the read width.
std::string DayMonthYearText(std::span<const std::uint8_t, 6> b);             // b0.b1.b2
std::string MonthDayYearText(std::span<const std::uint8_t, 6> b, int width);  // b1.b0.b3b2 or b1.b0.b2
// ВИТ-3 clock: "hh:mm dd.mm.20yy" from minutes, hours, day, month, year; all
// zero bytes give an empty text.
std::string V3ClockText(std::span<const std::uint8_t, 6> b);

// Unsigned 40-bit little-endian fixed point with 16 fractional bits.
double Fixed40Value(std::span<const std::uint8_t, 5> b);

}  // namespace zorvel
