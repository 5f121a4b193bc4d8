/*
 * Joins the binary-coded decimal bytes of a recorder clock into date and time texts. The overloads
 * taking clock structs lay the fields out again in stored order and hand them to the byte
 * overloads, so both routes give the same text. The byte overloads choose the order shown and
 * leave each byte's digits to AppendBcdText.
 */
#include "records/bcd_text.h"

#include "dump/bytes.h"

namespace zorvel {
namespace {

void AppendJoined(std::string& out, std::uint8_t a, std::uint8_t b, std::uint8_t c, char separator) {
  AppendBcdText(out, a);
  out.push_back(separator);
  AppendBcdText(out, b);
  out.push_back(separator);
  AppendBcdText(out, c);
}

}  // namespace

std::string BcdDateText(std::span<const std::uint8_t, 3> bytes) {
  std::string out;
  out.reserve(8);
  AppendJoined(out, bytes[0], bytes[1], bytes[2], '.');
  return out;
}

std::string BcdTimeText(std::span<const std::uint8_t, 3> bytes) {
  std::string out;
  out.reserve(8);
  AppendJoined(out, bytes[2], bytes[1], bytes[0], ':');
  return out;
}

std::string BcdDateText(const BcdDate& date) {
  const std::uint8_t bytes[] = {date.day, date.month, date.year};
  return BcdDateText(bytes);
}

std::string BcdTimeText(const BcdTime& time) {
  // Seconds go first because the byte overload reads the array backwards; with the hour first,
  // 15:11:07 would come out as 07:11:15.
  const std::uint8_t bytes[] = {time.second, time.minute, time.hour};
  return BcdTimeText(bytes);
}

std::string BcdDateTimeText(const BcdDateTime& stamp) {
  const std::uint8_t bytes[] = {stamp.date.day,      stamp.date.month,    stamp.date.year,
                                stamp.time.second, stamp.time.minute, stamp.time.hour};
  return BcdDateTimeText(bytes);
}

std::string BcdDateTimeText(std::span<const std::uint8_t, 6> bytes) {
  std::string out;
  out.reserve(17);
  AppendJoined(out, bytes[0], bytes[1], bytes[2], '.');
  out.push_back(' ');
  AppendJoined(out, bytes[5], bytes[4], bytes[3], ':');
  return out;
}

}  // namespace zorvel
