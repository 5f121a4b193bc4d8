#pragma once
// The register's cranes as the window lists them: each with how long ago it
// was last read and whether a visit is due.
#include <optional>
#include <vector>

#include "base/local_time.h"
#include "register/dump_register.h"

namespace zorvel {

// The usual period between two visits of a crane: a load limiter is read at
// least once a year.
inline constexpr int kDefaultVisitPeriodMonths = 12;

struct CraneRow {
  CraneSummary crane;
  // Whole months since the last reading; none when no reading has a date.
  std::optional<int> months_since;
  // The last reading is `period` months old or more, or has no date: nothing
  // says the crane was seen within the period.
  bool due = false;
};

std::vector<CraneRow> CraneRowsOf(std::vector<CraneSummary> cranes, const LocalDateTime& today, int period_months);

std::size_t DueCount(const std::vector<CraneRow>& rows);

}  // namespace zorvel
