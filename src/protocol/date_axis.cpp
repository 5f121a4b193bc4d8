/*
 * Converts spreadsheet serials to calendar dates and back through integer day counts, and lays out
 * chart axes on top of that. MakeDateAxis picks the finest step that suits the span, first among
 * hours, days and a week, then among months, and labels each tick from its converted date.
 * MakeValueAxis works on plain numbers and shares nothing with the date code.
 */
#include "protocol/date_axis.h"

#include <array>
#include <cmath>
#include <cstdio>

namespace zorvel {
namespace {

// Days from 1970-01-01 of a proleptic Gregorian date, and back.
long long DaysFromCivil(long long y, unsigned m, unsigned d) {
  // Years are counted from March, so January and February belong to the year before and a leap day
  // falls at the end. 400-year eras have a fixed 146097 days.
  y -= m <= 2;
  const long long era = (y >= 0 ? y : y - 399) / 400;
  const auto yoe = static_cast<unsigned>(y - era * 400);
  // Day of the March-based year: 1 March gives 0, 1 April (153 + 2) / 5 = 31.
  const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + static_cast<long long>(doe) - 719468;
}

void CivilFromDays(long long z, int& year, int& month, int& day) {
  z += 719468;
  const long long era = (z >= 0 ? z : z - 146096) / 146097;
  const auto doe = static_cast<unsigned>(z - era * 146097);
  // The corrections take out the leap days, so that dividing by 365 gives the year of the era, 0
  // to 399.
  const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const unsigned mp = (5 * doy + 2) / 153;
  day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  // Month numbers 0 to 9 are March to December; 10 and 11 are January and February, which the next
  // line moves into the following year.
  month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  year = static_cast<int>(static_cast<long long>(yoe) + era * 400 + (month <= 2));
}

const long long kSerialZero = DaysFromCivil(1899, 12, 30);

enum class TickForm { kTime, kDayAndTime, kDay };

std::string Label(TickForm form, const LocalDateTime& t) {
  char buffer[48];
  switch (form) {
    case TickForm::kTime:
      std::snprintf(buffer, sizeof buffer, "%02d:%02d", t.hour, t.minute);
      break;
    case TickForm::kDayAndTime:
      std::snprintf(buffer, sizeof buffer, "%02d.%02d %02d:%02d", t.day, t.month, t.hour, t.minute);
      break;
    case TickForm::kDay:
      std::snprintf(buffer, sizeof buffer, "%02d.%02d.%02d", t.day, t.month, t.year % 100);
      break;
  }
  return buffer;
}

std::string MonthLabel(const LocalDateTime& t, bool year_only) {
  char buffer[32];
  if (year_only) {
    std::snprintf(buffer, sizeof buffer, "%04d", t.year);
  } else {
    std::snprintf(buffer, sizeof buffer, "%02d.%04d", t.month, t.year);
  }
  return buffer;
}

}  // namespace

LocalDateTime DateOfSerial(double serial) {
  // Rounding the whole serial first lets 23:59:59.6 carry into the next day instead of showing
  // second 60.
  const long long whole_seconds = std::llround(serial * 86400.0);
  long long days = whole_seconds / 86400;
  long long seconds = whole_seconds % 86400;
  // Division truncates toward zero, so moments before the serial zero borrow a day: -0.25 is
  // -21600 s, which becomes day -1 at 18:00.
  if (seconds < 0) {
    seconds += 86400;
    --days;
  }
  LocalDateTime t;
  CivilFromDays(days + kSerialZero, t.year, t.month, t.day);
  t.hour = static_cast<int>(seconds / 3600);
  t.minute = static_cast<int>(seconds / 60 % 60);
  t.second = static_cast<int>(seconds % 60);
  return t;
}

double SerialOfDate(const LocalDateTime& t) {
  const long long days =
      DaysFromCivil(t.year, static_cast<unsigned>(t.month), static_cast<unsigned>(t.day)) - kSerialZero;
  return static_cast<double>(days) + (t.hour * 3600 + t.minute * 60 + t.second) / 86400.0;
}

DateAxis MakeDateAxis(double first, double last, int max_ticks) {
  DateAxis axis;
  if (last < first) std::swap(first, last);
  axis.min = first;
  axis.max = last;
  // Data within one minute would leave almost no span, so the axis becomes the whole day holding
  // the first moment.
  if (last - first < 1.0 / 1440) {
    axis.min = std::floor(first);
    axis.max = axis.min + 1;
  }
  const double span = axis.max - axis.min;
  if (max_ticks < 2) max_ticks = 2;

  // Steps of a day or less are whole fractions of a day; longer ones months.
  static constexpr std::array<double, 8> kDaySteps = {1.0 / 24, 2.0 / 24, 3.0 / 24, 6.0 / 24, 12.0 / 24, 1, 2, 7};
  for (double step : kDaySteps) {
    // With max_ticks 8, a span of three days passes over 6 hours (12 steps) and takes 12 hours (6
    // steps).
    if (span / step > max_ticks) continue;
    const bool with_time = step < 1;
    // The small slack keeps an axis that ends exactly at midnight within the day before, so its
    // labels need no date.
    const bool one_day = std::floor(axis.min) == std::floor(axis.max - 1e-9);
    // First multiple of the step at or after the minimum; the slack keeps a minimum that already
    // lies on one.
    double at = std::ceil(axis.min / step - 1e-9) * step;
    if (step >= 7) {
      // Weeks start on Mondays: serial 2 (01.01.1900) was one.
      at = std::ceil(axis.min - 1e-9);
      while (std::fmod(at - 2, 7) != 0) at += 1;
    }
    for (; at <= axis.max + 1e-9; at += step) {
      const LocalDateTime t = DateOfSerial(at);
      const TickForm form = !with_time ? TickForm::kDay : one_day ? TickForm::kTime : TickForm::kDayAndTime;
      axis.ticks.push_back({at, Label(form, t)});
    }
    return axis;
  }
  static constexpr std::array<int, 7> kMonthSteps = {1, 2, 3, 6, 12, 24, 60};
  const LocalDateTime start = DateOfSerial(axis.min);
  for (int step : kMonthSteps) {
    // The mean month length serves only to choose the step; the ticks themselves fall on calendar
    // months. The last step is taken however long the span is.
    const double months = span / 30.44;
    if (months / step > max_ticks && step != kMonthSteps.back()) continue;
    // Months counted from year 0, January being a multiple of 12. Steps up to 12 thus always
    // include January, and a step of 60 lands on years divisible by 5.
    int index = start.year * 12 + (start.month - 1);
    LocalDateTime t;
    t.day = 1;
    for (;; ++index) {
      t.year = index / 12;
      t.month = index % 12 + 1;
      if (index % step == 0 && SerialOfDate(t) >= axis.min - 1e-9) break;
    }
    for (; SerialOfDate(t) <= axis.max + 1e-9; index += step) {
      t.year = index / 12;
      t.month = index % 12 + 1;
      const double at = SerialOfDate(t);
      // The loop condition still sees the previous tick's date, so this check on the rebuilt one
      // keeps ticks off the far side of the maximum.
      if (at > axis.max + 1e-9) break;
      axis.ticks.push_back({at, MonthLabel(t, step >= 12)});
    }
    return axis;
  }
  return axis;
}

ValueAxis MakeValueAxis(double least, double largest, int max_ticks) {
  ValueAxis axis;
  axis.min = std::min(0.0, least);
  // Keeps the range above zero, as the logarithm below needs.
  double top = std::max(largest, axis.min + 1e-9);
  const double raw = (top - axis.min) / std::max(1, max_ticks - 1);
  const double magnitude = std::pow(10.0, std::floor(std::log10(raw)));
  double step = magnitude;
  // For 0 to 46 with six ticks, raw is 9.2 and magnitude 1; steps 1, 2, 2.5 and 5 need more than
  // five intervals, so 10 is taken and the axis ends at 50.
  for (double m : {1.0, 2.0, 2.5, 5.0, 10.0}) {
    step = m * magnitude;
    if ((top - axis.min) / step <= max_ticks - 1) break;
  }
  axis.min = std::floor(axis.min / step) * step;
  axis.max = std::ceil(top / step - 1e-9) * step;
  if (axis.max <= axis.min) axis.max = axis.min + step;
  // The slack lets the top tick in when repeated addition overshoots slightly.
  for (double at = axis.min; at <= axis.max + step * 1e-6; at += step) axis.ticks.push_back(at);
  return axis;
}

}  // namespace zorvel
