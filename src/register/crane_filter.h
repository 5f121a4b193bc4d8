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
  std::optional<std::string> owner;  // a part of the owner's name
  // Words, each a part of some column ("Энергострой 0007", "КС-35714 №17986").
  std::optional<std::string> search;
  // Only cranes whose last reading is at least this many whole months old
  // (and those without a dated reading).
  std::optional<int> due_months;
};

// Whole months from "yyyy-mm-dd hh:mm" to `today`; none for no date.
std::optional<int> MonthsSince(std::string_view reading_date, const LocalDateTime& today);

// A text as searches compare it: letter case left out (Cyrillic included),
// Latin letters that look like Cyrillic ones taken for those ("KC-" as
// typed on a Latin keyboard is "КС-"), "Ё" as "Е", and "№" as a blank, so
// that "№17986" and "17986" are one word.
std::string SearchFolded(std::string_view text);

// Every word of `words` (split at blanks) is a part of `text`; both as
// SearchFolded makes them. No words: true.
bool HasEveryWord(std::string_view text, std::string_view words);

// Texts are compared as SearchFolded makes them.
std::vector<CraneSummary> FilterCranes(const std::vector<CraneSummary>& cranes, const CraneFilter& filter,
                                       const LocalDateTime& today);

}  // namespace zorvel
