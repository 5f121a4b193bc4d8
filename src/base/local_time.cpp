/*
 * Writes local times as day.month.year text and reads such text back. ParseDateTime accepts what
 * FormatDate and FormatDateTime produce for four-digit years, but not the file name form, whose
 * hyphen stands where it expects a colon. It relies on DigitsAt for the numbers and on IsRealDate
 * for the calendar.
 */
#include "base/local_time.h"

#include "base/calendar_time.h"

#include <cstdio>
#include <ctime>

namespace zorvel {

LocalDateTime Now() {
  std::time_t now = std::time(nullptr);
  // tm counts years from 1900 and months from 0, hence the additions below. A failed conversion
  // leaves zeros, which come out as day 0 of January 1900, a date IsRealDate refuses.
  const std::tm tm = LocalCalendarTime(now).value_or(std::tm{});
  return {tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec};
}

std::string FormatDateTime(const LocalDateTime& t) {
  char buf[40];
  std::snprintf(buf, sizeof buf, "%02d.%02d.%04d %02d:%02d", t.day, t.month, t.year, t.hour, t.minute);
  return buf;
}

// The time has a hyphen because Windows allows no colon in a file name.
std::string FormatDateForFileName(const LocalDateTime& t) {
  char buf[40];
  std::snprintf(buf, sizeof buf, "%02d.%02d.%04d %02d-%02d", t.day, t.month, t.year, t.hour, t.minute);
  return buf;
}

std::string FormatDate(const LocalDateTime& t) {
  char buf[24];
  std::snprintf(buf, sizeof buf, "%02d.%02d.%04d", t.day, t.month, t.year);
  return buf;
}

namespace {

// Exactly `count` digits at `at`.
std::optional<int> DigitsAt(std::string_view text, std::size_t at, std::size_t count) {
  if (at + count > text.size()) return std::nullopt;
  int value = 0;
  for (std::size_t i = at; i < at + count; ++i) {
    if (text[i] < '0' || text[i] > '9') return std::nullopt;
    value = value * 10 + (text[i] - '0');
  }
  return value;
}

}  // namespace

std::optional<LocalDateTime> ParseDateTime(std::string_view text) {
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  // The lengths are those of a date, a date with minutes and one with seconds; checking them first
  // keeps the fixed positions below inside the text.
  if (text.size() != 10 && text.size() != 16 && text.size() != 19) return std::nullopt;
  if (text[2] != '.' || text[5] != '.') return std::nullopt;
  auto day = DigitsAt(text, 0, 2), month = DigitsAt(text, 3, 2), year = DigitsAt(text, 6, 4);
  if (!day || !month || !year || !IsRealDate(*year, *month, *day)) return std::nullopt;
  // A date alone stands for the last second of its day: "01.02.2024" gives 23:59:59. Once a time
  // is given, missing seconds are 0.
  LocalDateTime t{*year, *month, *day, 23, 59, 59};
  if (text.size() == 10) return t;
  if (text[10] != ' ' || text[13] != ':') return std::nullopt;
  auto hour = DigitsAt(text, 11, 2), minute = DigitsAt(text, 14, 2);
  std::optional<int> second = 0;
  if (text.size() == 19) second = text[16] == ':' ? DigitsAt(text, 17, 2) : std::nullopt;
  if (!hour || !minute || !second || *hour > 23 || *minute > 59 || *second > 59) return std::nullopt;
  t.hour = *hour;
  t.minute = *minute;
  t.second = *second;
  return t;
}

bool IsRealDate(int year, int month, int day) {
  static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  // The month must be checked before it indexes kDays.
  if (month < 1 || month > 12 || day < 1) return false;
  // So 2024 and 2000 are leap years and 1900 is not.
  bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  int max = kDays[month - 1] + (month == 2 && leap ? 1 : 0);
  return day <= max;
}

}  // namespace zorvel
