/*
 * Picks cranes from a list by up to three conditions, all of which must hold; a condition that is
 * not set lets every crane through. Owner and search texts are folded once before the loop, and
 * each crane's text is folded as it is compared. The age condition counts whole calendar months
 * from the date's fixed character positions.
 */
#include "register/crane_filter.h"

#include <charconv>

#include "register/register_entry.h"

namespace zorvel {
namespace {

// Reads the leading digits; 0 when there are none.
int Number(std::string_view text) {
  int value = 0;
  std::from_chars(text.data(), text.data() + text.size(), value);
  return value;
}

// `folded_part` must already have gone through IdentityText, as only `text` is folded here.
bool Contains(std::string_view text, const std::string& folded_part) {
  return IdentityText(text).find(folded_part) != std::string::npos;
}

}  // namespace

std::optional<int> MonthsSince(std::string_view reading_date, const LocalDateTime& today) {
  if (reading_date.size() < 10) return std::nullopt;
  const int year = Number(reading_date.substr(0, 4));
  const int month = Number(reading_date.substr(5, 2));
  const int day = Number(reading_date.substr(8, 2));
  int months = (today.year - year) * 12 + (today.month - month);
  // The last month is not yet full: from 2024-01-31 to 2024-03-15 is 2 by the month numbers, but 1
  // whole month.
  if (today.day < day) --months;
  // A reading dated after `today` counts as 0 months old.
  return months < 0 ? 0 : months;
}

std::vector<CraneSummary> FilterCranes(const std::vector<CraneSummary>& cranes, const CraneFilter& filter,
                                       const LocalDateTime& today) {
  const std::string owner = filter.owner ? IdentityText(*filter.owner) : std::string();
  const std::string search = filter.search ? IdentityText(*filter.search) : std::string();
  std::vector<CraneSummary> chosen;
  for (const CraneSummary& crane : cranes) {
    if (filter.owner && !Contains(crane.owner, owner)) continue;
    if (filter.search) {
      const std::string row = crane.crane_model + "\n" + crane.serial + "\n" + crane.registration + "\n" + crane.owner +
                              "\n" + crane.recorder;
      if (!Contains(row, search)) continue;
    }
    if (filter.due_months) {
      const std::optional<int> months = MonthsSince(crane.last_reading, today);
      // A crane without a date has no month count and so stays in the list.
      if (months && *months < *filter.due_months) continue;
    }
    chosen.push_back(crane);
  }
  return chosen;
}

}  // namespace zorvel
