#pragma once
// Choosing cranes from the register's list: by owner, by a text anywhere in
// the row, and those due for a visit.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/local_time.h"
#include "register/dump_register.h"

namespace zorvel {

struct CraneFilter {
  std::optional<std::string> owner;   // a part of the owner's name
  std::optional<std::string> search;  // a part of any column
  // Only cranes whose last reading is at least this many whole months old
  // (and those without a dated reading).
  std::optional<int> due_months;
};

// Whole months from "yyyy-mm-dd hh:mm" to `today`; none for no date.
std::optional<int> MonthsSince(std::string_view reading_date, const LocalDateTime& today);

// Texts are compared without regard to letter case, Cyrillic included.
std::vector<CraneSummary> FilterCranes(const std::vector<CraneSummary>& cranes, const CraneFilter& filter,
                                       const LocalDateTime& today);

}  // namespace zorvel
