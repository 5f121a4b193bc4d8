#pragma once
// Date axes for the protocol's charts. An axis runs from the earliest to the
// latest moment of its data and no further, with ticks on round moments
// (hours, days, weeks, the first of a month, a new year) inside that range.
// Moments are spreadsheet serials: days since 30.12.1899, the time of day as
// the fraction, as the logs give them.
#include <string>
#include <vector>

#include "base/local_time.h"

namespace zorvel {

LocalDateTime DateOfSerial(double serial);  // to the second
double SerialOfDate(const LocalDateTime& t);

struct AxisTick {
  double at = 0;
  std::string label;
};

struct DateAxis {
  double min = 0, max = 0;
  std::vector<AxisTick> ticks;  // ascending, all within [min, max]
};

// The axis of data spanning `first` .. `last`. A single moment gets the day
// around it. At most `max_ticks` ticks.
DateAxis MakeDateAxis(double first, double last, int max_ticks = 8);

// A value axis from 0 (or the least value, if below 0) to a round number at
// or above `largest`, with its ticks.
struct ValueAxis {
  double min = 0, max = 1;
  std::vector<double> ticks;
};
ValueAxis MakeValueAxis(double least, double largest, int max_ticks = 6);

}  // namespace zorvel
