#pragma once
// What a text written into a cell becomes. The spreadsheet application the
// report was made for stores a text assigned to a cell as it stores text typed
// in: a number-like text becomes a number and a date-like text a date, with a
// number format that shows it the same way. The report's logs are built as
// texts ("12,81", "25.12.17 08:45:30"), so this rule is what turns them into
// values an engineer can sum, sort and chart.
//
// The rule, deliberately narrower than the application's guessing:
// - number: an optional "-", digits, and optionally the decimal separator (the
//   run's, or ".") followed by digits. No leading zero before another digit
//   ("00078925" is a serial number and keeps its zeros), no "+", no exponent
//   (a hexadecimal byte text such as "12E3" is not a number), no spaces or
//   thousands separators, at most 15 digits (more would not survive as a
//   number);
// - date: "dd.mm.yy" or "dd.mm.yyyy" naming a day that exists; a two-digit year
//   is 2000 + yy (the recorders' clocks keep two digits and none predates
//   2000), a four-digit one 1900 to 9999;
// - time of day: "hh:mm" or "hh:mm:ss", hours below 24; an elapsed time: the
//   same with more hours (one to seven digits), as the running-time counters
//   read; minutes and seconds always two digits below 60;
// - date and time: a date, one space and a time of day, or a time of day
//   ("hh:mm"), one space and a date (the ВИТ-3 clock form);
// - anything else, an impossible date ("31.04.17", "00.00.00") included,
//   stays text. A cell formatted as Text ("@") keeps any text; the caller
//   checks that.
#include <cstdint>
#include <string_view>

namespace zorvel {

enum class TypedKind : std::uint8_t {
  kText,
  kNumber,
  kDate,     // whole days
  kTime,     // a time of day
  kElapsed,  // hours beyond a day
  kDateTime,
};

struct TypedText {
  TypedKind kind = TypedKind::kText;
  // The number, or the date and time as a serial: days since the workbook's
  // epoch, the time of day as the fraction.
  double value = 0;
  // The number format that shows the value as it was written ("dd.mm.yyyy",
  // "hh:mm:ss", "[h]:mm:ss" ...); empty for numbers and texts.
  std::string_view format;
};

// `date1904`: the workbook counts days from 1904 (a workbook property); else
// from 1900, with the day 29.02.1900 the spreadsheet format counts although it
// never was.
TypedText ReadTypedText(std::string_view text, char decimal_separator, bool date1904 = false);

}  // namespace zorvel
