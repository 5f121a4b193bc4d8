#pragma once
// The byte rules every recorder model shares, written once for the readers
// (report, passport, logs) and the writers (simulator, tests): little-endian
// numbers, binary-coded decimal, the 0xFF record sum and the year a ВИТ-3
// record clock belongs to.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "base/local_time.h"

namespace zorvel {

// Little-endian numbers ------------------------------------------------------------

// The unsigned value of up to eight bytes, the first the lowest.
constexpr std::uint64_t ReadLittleEndian(std::span<const std::uint8_t> bytes) {
  std::uint64_t value = 0;
  for (std::size_t i = bytes.size(); i-- > 0;) value = value << 8 | bytes[i];
  return value;
}

constexpr std::uint16_t U16At(std::span<const std::uint8_t> bytes, std::size_t offset) {
  return static_cast<std::uint16_t>(ReadLittleEndian(bytes.subspan(offset, 2)));
}
constexpr std::int16_t S16At(std::span<const std::uint8_t> bytes, std::size_t offset) {
  return static_cast<std::int16_t>(U16At(bytes, offset));
}
constexpr std::uint32_t U32At(std::span<const std::uint8_t> bytes, std::size_t offset) {
  return static_cast<std::uint32_t>(ReadLittleEndian(bytes.subspan(offset, 4)));
}
constexpr std::int32_t S32At(std::span<const std::uint8_t> bytes, std::size_t offset) {
  return static_cast<std::int32_t>(U32At(bytes, offset));
}

// Writes the lowest bytes.size() bytes of `value`, the lowest first; a negative
// value is written in two's complement.
constexpr void WriteLittleEndian(std::span<std::uint8_t> bytes, std::int64_t value) {
  const auto bits = static_cast<std::uint64_t>(value);
  for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<std::uint8_t>(bits >> (8 * i));
}

// Binary-coded decimal -----------------------------------------------------------

// 0x00..0x99 for 0..99 (higher digits are dropped).
constexpr std::uint8_t ToBcd(int value) { return static_cast<std::uint8_t>(((value / 10) % 10) << 4 | (value % 10)); }
// The two digits as they stand, tens × 10 + units, without asking whether
// they are decimal digits: 0x1A gives 20.
constexpr int BcdDigits(std::uint8_t byte) { return (byte >> 4) * 10 + (byte & 0x0F); }
// The byte's decimal value; -1 when a nibble holds a hex letter.
constexpr int BcdValue(std::uint8_t byte) { return (byte >> 4) > 9 || (byte & 0x0F) > 9 ? -1 : BcdDigits(byte); }
// How a BCD byte is shown everywhere (passports, reports, logs): its two
// hexadecimal digits, upper case, which read as the decimal digits; a damaged
// byte keeps its letters visible (0x1A gives "1A", not a made-up number).
inline void AppendBcdText(std::string& out, std::uint8_t byte) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  out.push_back(kDigits[byte >> 4]);
  out.push_back(kDigits[byte & 0x0F]);
}
inline std::string BcdText(std::uint8_t byte) {
  std::string out;
  AppendBcdText(out, byte);
  return out;
}

// The record sum -------------------------------------------------------------------

// The recorders mark a record or a passport check block as valid by making the
// 8-bit wrap-around sum of its bytes 0xFF.
constexpr std::uint8_t ByteSum8(std::span<const std::uint8_t> bytes) {
  std::uint8_t sum = 0;
  for (std::uint8_t b : bytes) sum = static_cast<std::uint8_t>(sum + b);
  return sum;
}
constexpr bool RecordSumIsValid(std::span<const std::uint8_t> bytes) { return ByteSum8(bytes) == 0xFF; }
// The check byte that makes a record pass: the complement of the 8-bit sum of
// the bytes before it.
constexpr std::uint8_t CheckByteFor(std::span<const std::uint8_t> bytes_before_check) {
  return static_cast<std::uint8_t>(~ByteSum8(bytes_before_check));
}

// The ВИТ-3 record clock --------------------------------------------------------

// A ВИТ-3 record keeps its clock without a year. It belongs to the latest year
// that does not put it after `now`; 29 February goes to the last leap year in
// which it does not lie after `now`. Parts out of range are compared as they
// are.
int V3RecordYear(int month, int day, int hour, int minute, int second, const LocalDateTime& now);

}  // namespace zorvel
