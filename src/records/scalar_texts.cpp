/*
 * Turns raw counter bytes into display strings, and in one case into a number. Each text builder
 * appends digits and punctuation to its own local string, so the calls share no state. The plain
 * dates write whole bytes as digit pairs, while the clock text first masks the tens digit of each
 * byte.
 */
#include "records/scalar_texts.h"

#include "dump/bytes.h"

namespace zorvel {
namespace {

// Needs a value below 100; from 100 on, the first character would no longer be a digit.
void AppendTwoDigits(std::string& out, std::uint32_t value) {
  out.push_back(static_cast<char>('0' + value / 10));
  out.push_back(static_cast<char>('0' + value % 10));
}

// The recorder's BCD digit pair; a damaged byte can hold a "digit" above 9,
// which is written in decimal as it is (0x3C -> "312").
void AppendBcdDigits(std::string& out, std::uint8_t b, std::uint8_t tens_mask) {
  out += std::to_string((b & tens_mask) >> 4);
  out += std::to_string(b & 0x0F);
}

}  // namespace

std::string ReversedBytesText(std::span<const std::uint8_t> bytes, std::string_view separator, bool hex) {
  std::string out;
  // The test runs before the decrement, so the unsigned index stops at 0 without wrapping, and an
  // empty span gives an empty text.
  for (size_t i = bytes.size(); i-- > 0;) {
    if (hex) {
      AppendBcdText(out, bytes[i]);
    } else {
      out += std::to_string(bytes[i]);
    }
    out += separator;
  }
  return out;
}

std::string DurationText(std::uint32_t seconds) {
  std::uint32_t h = seconds / 3600;
  std::uint32_t m = seconds / 60 - 60 * h;
  std::uint32_t s = seconds - 3600 * h - 60 * m;
  std::string out = std::to_string(h);
  out.push_back(':');
  AppendTwoDigits(out, m);
  out.push_back(':');
  AppendTwoDigits(out, s);
  return out;
}

std::string DayMonthYearText(std::span<const std::uint8_t, 6> b) {
  std::string out;
  AppendBcdText(out, b[0]);
  out.push_back('.');
  AppendBcdText(out, b[1]);
  out.push_back('.');
  AppendBcdText(out, b[2]);
  return out;
}

std::string MonthDayYearText(std::span<const std::uint8_t, 6> b, int width) {
  std::string out;
  AppendBcdText(out, b[1]);
  out.push_back('.');
  AppendBcdText(out, b[0]);
  out.push_back('.');
  // Width 4 puts the century byte b3 before b2: 12 05 24 20 (hex) gives "05.12.2024", and any
  // other width gives "05.12.24".
  if (width == 4) AppendBcdText(out, b[3]);
  AppendBcdText(out, b[2]);
  return out;
}

std::string V3ClockText(std::span<const std::uint8_t, 6> b) {
  std::string out;
  AppendBcdDigits(out, b[1], 0x30);  // hours
  out.push_back(':');
  AppendBcdDigits(out, b[0], 0x70);  // minutes
  out.push_back(' ');
  AppendBcdDigits(out, b[2], 0x30);  // day
  out.push_back('.');
  AppendBcdDigits(out, b[3], 0x10);  // month
  out += ".20";
  AppendBcdDigits(out, b[4], 0xF0);  // year within the century
  // Compared after masking, so bits outside the masks do not keep an empty clock visible.
  if (out == "00:00 00.00.2000") out.clear();
  return out;
}

// Forty bits fit a double's 53-bit significand, so nothing is rounded: 0x18000 is 98304, giving
// 1.5.
double Fixed40Value(std::span<const std::uint8_t, 5> b) { return static_cast<double>(ReadLittleEndian(b)) / 65536.0; }

}  // namespace zorvel
