/*
 * Narrows a list of cranes by up to three independent conditions, each skipped when its optional
 * is empty. Both sides of a text comparison go through SearchFolded, so typed and stored spellings
 * meet in one form before a plain substring search. Age is measured in whole months against the
 * `today` the caller passes in, and the input order of the cranes is kept.
 */
#include "register/crane_filter.h"

#include <algorithm>
#include <charconv>
#include <iterator>
#include <utility>
#include <vector>

#include "register/register_entry.h"

namespace zorvel {
namespace {

// Parsing stops at the first character that is not a digit, and text with no leading number gives
// 0 instead of an error.
int Number(std::string_view text) {
  int value = 0;
  std::from_chars(text.data(), text.data() + text.size(), value);
  return value;
}

// Latin capitals and the Cyrillic ones they look like, as UTF-8.
constexpr std::pair<char, std::string_view> kLookAlikes[] = {
    {'A', "А"}, {'B', "В"}, {'C', "С"}, {'E', "Е"}, {'H', "Н"}, {'K', "К"},
    {'M', "М"}, {'O', "О"}, {'P', "Р"}, {'T', "Т"}, {'X', "Х"}, {'Y', "У"},
};

// Runs of blanks count as one separator, so no empty word comes out. The last word has no blank
// after it, and std::min turns that npos into the text's end.
std::vector<std::string> Words(std::string_view folded) {
  std::vector<std::string> words;
  std::size_t at = 0;
  while ((at = folded.find_first_not_of(" \t\n", at)) != std::string_view::npos) {
    const std::size_t end = std::min(folded.find_first_of(" \t\n", at), folded.size());
    words.emplace_back(folded.substr(at, end - at));
    at = end;
  }
  return words;
}

}  // namespace

std::string SearchFolded(std::string_view text) {
  const std::string upper = IdentityText(text);
  std::string folded;
  // A replaced Latin letter grows from one byte to two, hence the extra room.
  folded.reserve(upper.size() + upper.size() / 2);
  for (std::size_t i = 0; i < upper.size(); ++i) {
    const std::string_view rest = std::string_view(upper).substr(i);
    if (rest.starts_with("№")) {
      folded += ' ';
      // The loop's own ++i takes the last byte of the sign, so only the others are skipped here.
      i += std::string_view("№").size() - 1;
      continue;
    }
    if (rest.starts_with("Ё")) {
      folded += "Е";
      i += std::string_view("Ё").size() - 1;
      continue;
    }
    const auto look_alike = std::find_if(std::begin(kLookAlikes), std::end(kLookAlikes),
                                         [c = upper[i]](const auto& pair) { return pair.first == c; });
    if (look_alike != std::end(kLookAlikes)) {
      folded += look_alike->second;
    } else {
      // Other multi-byte letters pass through byte by byte. None of their bytes can match the
      // table, whose keys are ASCII.
      folded += upper[i];
    }
  }
  return folded;
}

bool HasEveryWord(std::string_view text, std::string_view words) {
  const std::string folded = SearchFolded(text);
  for (const std::string& word : Words(SearchFolded(words))) {
    if (folded.find(word) == std::string::npos) return false;
  }
  return true;
}

std::optional<int> MonthsSince(std::string_view reading_date, const LocalDateTime& today) {
  if (reading_date.size() < 10) return std::nullopt;
  const int year = Number(reading_date.substr(0, 4));
  const int month = Number(reading_date.substr(5, 2));
  const int day = Number(reading_date.substr(8, 2));
  int months = (today.year - year) * 12 + (today.month - month);
  // A month counts once its day is reached: from 2024-01-31 to 2024-03-30 is 2 - 1 = 1. A reading
  // dated after today gives 0.
  if (today.day < day) --months;
  return months < 0 ? 0 : months;
}

std::vector<CraneSummary> FilterCranes(const std::vector<CraneSummary>& cranes, const CraneFilter& filter,
                                       const LocalDateTime& today) {
  const std::string owner = filter.owner ? SearchFolded(*filter.owner) : std::string();
  std::vector<CraneSummary> chosen;
  for (const CraneSummary& crane : cranes) {
    // An owner filter that folds to empty text is found in every name and drops nobody.
    if (filter.owner && SearchFolded(crane.owner).find(owner) == std::string::npos) continue;
    if (filter.search) {
      // Columns apart, so that no word is found across two of them.
      const std::string row = crane.crane_model + "\n" + crane.serial + "\n" + crane.registration + "\n" + crane.owner +
                              "\n" + crane.recorder;
      if (!HasEveryWord(row, *filter.search)) continue;
    }
    if (filter.due_months) {
      const std::optional<int> months = MonthsSince(crane.last_reading, today);
      // With due_months 12, a crane read 11 months ago is dropped and one read 12 months ago
      // stays.
      if (months && *months < *filter.due_months) continue;
    }
    chosen.push_back(crane);
  }
  return chosen;
}

}  // namespace zorvel
