/*
 * Turns crane summaries into list rows in the order given, measuring each last reading against
 * today and marking as due those whose age reaches the period.
 */
#include "register/crane_rows.h"

#include <algorithm>

#include "register/crane_filter.h"

namespace zorvel {

std::vector<CraneRow> CraneRowsOf(std::vector<CraneSummary> cranes, const LocalDateTime& today, int period_months) {
  std::vector<CraneRow> rows;
  rows.reserve(cranes.size());
  for (CraneSummary& crane : cranes) {
    CraneRow& row = rows.emplace_back();
    row.months_since = MonthsSince(crane.last_reading, today);
    // The same rule as `register cranes --due`: an undated crane is due.
    row.due = !row.months_since || *row.months_since >= period_months;
    // Moved only here, because last_reading is still needed from the summary for the months above.
    row.crane = std::move(crane);
  }
  return rows;
}

std::size_t DueCount(const std::vector<CraneRow>& rows) {
  return static_cast<std::size_t>(std::count_if(rows.begin(), rows.end(), [](const CraneRow& row) { return row.due; }));
}

}  // namespace zorvel
