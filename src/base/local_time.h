#pragma once
// Local calendar time, passed in explicitly so that dates are testable.
#include <optional>
#include <string>
#include <string_view>

namespace zorvel {

struct LocalDateTime {
  int year = 2000, month = 1, day = 1, hour = 0, minute = 0;
  int second = 0;
};

LocalDateTime Now();
std::string FormatDateTime(const LocalDateTime& t);         // "dd.mm.yyyy hh:mm"
std::string FormatDateForFileName(const LocalDateTime& t);  // "dd.mm.yyyy hh-mm"
std::string FormatDate(const LocalDateTime& t);             // "dd.mm.yyyy"
bool IsRealDate(int year, int month, int day);
// Reads "dd.mm.yyyy hh:mm" (as FormatDateTime writes it), "dd.mm.yyyy hh:mm:ss"
// or "dd.mm.yyyy" (taken as its last second, 23:59:59), spaces around it
// allowed; nothing for any other text or a date or time that does not exist.
std::optional<LocalDateTime> ParseDateTime(std::string_view text);

}  // namespace zorvel
