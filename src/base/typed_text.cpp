/*
 * Turns a cell's text into a number, a date serial, a time or a combination of date and time, or
 * leaves it as text. ReadTypedText tries the readers from the simplest form to the compound one,
 * and the first that accepts the whole text decides the kind and the number format. Each reader
 * returns nullopt for anything outside its form, so a refusal just passes the text on to the next.
 * No state is kept between calls.
 */
#include "base/typed_text.h"

#include <charconv>
#include <chrono>
#include <optional>
#include <string>

namespace zorvel {
namespace {

constexpr int kMaxNumberDigits = 15;
constexpr int kMaxElapsedHourDigits = 7;

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Exactly `count` digits at `text[at]`.
std::optional<int> Digits(std::string_view text, std::size_t at, std::size_t count) {
  // Callers ask for at most seven digits, so the int cannot overflow. A range past the end of the
  // text is refused before any character is read.
  if (at + count > text.size()) return std::nullopt;
  int value = 0;
  for (std::size_t i = at; i < at + count; ++i) {
    if (!IsDigit(text[i])) return std::nullopt;
    value = value * 10 + (text[i] - '0');
  }
  return value;
}

// "dd.mm.yy" or "dd.mm.yyyy" as a day serial.
std::optional<double> ReadDate(std::string_view text, bool date1904) {
  // The length is tested first because it makes the fixed positions below valid; it also leaves
  // exactly two or four characters for the year.
  if (text.size() != 8 && text.size() != 10) return std::nullopt;
  if (text[2] != '.' || text[5] != '.') return std::nullopt;
  const auto day_digits = Digits(text, 0, 2);
  const auto month_digits = Digits(text, 3, 2);
  const auto year_digits = Digits(text, 6, text.size() - 6);
  if (!day_digits || !month_digits || !year_digits) return std::nullopt;
  using namespace std::chrono;
  const int full_year = text.size() == 8 ? 2000 + *year_digits : *year_digits;
  const year_month_day date = year{full_year} / *month_digits / *day_digits;
  // ok() refuses days the month does not have, such as 31.04.2017, before the date is converted to
  // sys_days.
  if (full_year < 1900 || !date.ok()) return std::nullopt;
  const auto days_since = [&](year_month_day epoch) {
    return static_cast<double>((sys_days{date} - sys_days{epoch}).count());
  };
  if (date1904) {
    const year_month_day epoch = 1904y / January / 1;
    if (date < epoch) return std::nullopt;
    return days_since(epoch);
  }
  // The format's calendar has a 29 February 1900: days before it count from
  // 31.12.1899, days after it from 30.12.1899.
  if (date < 1900y / March / 1) return days_since(1899y / December / 31);
  return days_since(1899y / December / 30);
}

struct Clock {
  double fraction = 0;  // of a day; above 1 for an elapsed time
  bool elapsed = false;
  bool seconds = false;
};

// "h:mm", "h:mm:ss" with one to seven hour digits; `time_of_day` asks for
// hours below 24 written with one or two digits.
std::optional<Clock> ReadClock(std::string_view text, bool time_of_day) {
  std::size_t colon = text.find(':');
  if (colon == std::string_view::npos || colon == 0) return std::nullopt;
  if (colon > static_cast<std::size_t>(time_of_day ? 2 : kMaxElapsedHourDigits)) return std::nullopt;
  auto hours = Digits(text, 0, colon);
  if (!hours) return std::nullopt;
  std::string_view rest = text.substr(colon + 1);
  // What follows the first colon is either "mm" or "mm:ss", so the length alone tells whether
  // seconds are present.
  if (rest.size() != 2 && rest.size() != 5) return std::nullopt;
  auto minutes = Digits(rest, 0, 2);
  std::optional<int> seconds = 0;
  if (rest.size() == 5) {
    if (rest[2] != ':') return std::nullopt;
    seconds = Digits(rest, 3, 2);
  }
  if (!minutes || !seconds || *minutes > 59 || *seconds > 59) return std::nullopt;
  if (time_of_day && *hours > 23) return std::nullopt;
  Clock clock;
  // Hours become double before the multiplication, since seven digits times 3600 would overflow an
  // int. "25:30" gives 91800 / 86400 = 1.0625.
  clock.fraction = (static_cast<double>(*hours) * 3600 + *minutes * 60 + *seconds) / 86400.0;
  clock.elapsed = *hours > 23;
  clock.seconds = rest.size() == 5;
  return clock;
}

std::optional<double> ReadNumber(std::string_view text, char decimal_separator) {
  std::size_t at = 0;
  if (at < text.size() && text[at] == '-') ++at;
  std::size_t integer_begin = at;
  while (at < text.size() && IsDigit(text[at])) ++at;
  std::size_t integer_digits = at - integer_begin;
  if (integer_digits == 0) return std::nullopt;
  if (integer_digits > 1 && text[integer_begin] == '0') return std::nullopt;
  std::size_t fraction_digits = 0;
  if (at < text.size() && (text[at] == decimal_separator || text[at] == '.')) {
    std::size_t fraction_begin = ++at;
    while (at < text.size() && IsDigit(text[at])) ++at;
    fraction_digits = at - fraction_begin;
    if (fraction_digits == 0) return std::nullopt;
  }
  if (at != text.size()) return std::nullopt;
  // A lone zero before the separator holds no digit of the value.
  std::size_t digits = integer_digits + fraction_digits;
  // "0,5" therefore counts one digit, not two, against the limit of 15.
  if (integer_digits == 1 && text[integer_begin] == '0') --digits;
  if (digits > kMaxNumberDigits) return std::nullopt;

  std::string plain(text);
  // from_chars accepts only a point whatever the locale, so the separator is replaced in a copy.
  // The index is inside the text only when a separator was found: "12,81" is parsed as "12.81".
  if (integer_begin + integer_digits < plain.size()) plain[integer_begin + integer_digits] = '.';
  double value = 0;
  auto [end, ec] = std::from_chars(plain.data(), plain.data() + plain.size(), value);
  if (ec != std::errc() || end != plain.data() + plain.size()) return std::nullopt;
  return value;
}

}  // namespace

TypedText ReadTypedText(std::string_view text, char decimal_separator, bool date1904) {
  if (text.empty()) return {};
  const char first = text.front();
  if (first != '-' && !IsDigit(first)) return {};

  // The number comes first, so "25.12" is a number, not a day and month. "25.12.17" is refused
  // there because the second point is left over, and goes on to ReadDate.
  if (auto number = ReadNumber(text, decimal_separator)) return {TypedKind::kNumber, *number, {}};

  if (auto date = ReadDate(text, date1904)) return {TypedKind::kDate, *date, "dd.mm.yyyy"};

  if (auto clock = ReadClock(text, false)) {
    // The formats are string literals, so the view in the result stays valid after the return.
    if (clock->elapsed) return {TypedKind::kElapsed, clock->fraction, clock->seconds ? "[h]:mm:ss" : "[h]:mm"};
    return {TypedKind::kTime, clock->fraction, clock->seconds ? "hh:mm:ss" : "hh:mm"};
  }

  std::size_t space = text.find(' ');
  if (space == std::string_view::npos) return {};
  std::string_view left = text.substr(0, space);
  std::string_view right = text.substr(space + 1);
  if (auto date_first = ReadDate(left, date1904)) {
    if (auto clock = ReadClock(right, true)) {
      // The date gives whole days and the clock a fraction below 1, so they simply add up:
      // "25.12.17 06:00" becomes 43094 + 0.25 in the 1900 calendar.
      return {TypedKind::kDateTime, *date_first + clock->fraction,
              clock->seconds ? "dd.mm.yyyy hh:mm:ss" : "dd.mm.yyyy hh:mm"};
    }
  } else if (auto time_first = ReadClock(left, true)) {
    if (auto date = ReadDate(right, date1904)) {
      return {TypedKind::kDateTime, *date + time_first->fraction,
              time_first->seconds ? "hh:mm:ss dd.mm.yyyy" : "hh:mm dd.mm.yyyy"};
    }
  }
  // A second space lands in the right part, which both readers refuse, so such a text stays text.
  return {};
}

}  // namespace zorvel
