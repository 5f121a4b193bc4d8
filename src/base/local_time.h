#pragma once
// Local calendar time, passed in explicitly so that dates are testable.
#include <string>

namespace zorvel {

struct LocalDateTime {
  int year = 2000, month = 1, day = 1, hour = 0, minute = 0;
  int second = 0;
};

LocalDateTime Now();
std::string FormatDateTime(const LocalDateTime& t);        // "dd.mm.yyyy hh:mm"
std::string FormatDateForFileName(const LocalDateTime& t); // "dd.mm.yyyy hh-mm"
std::string FormatDate(const LocalDateTime& t);            // "dd.mm.yyyy"
bool IsRealDate(int year, int month, int day);

}  // namespace zorvel
