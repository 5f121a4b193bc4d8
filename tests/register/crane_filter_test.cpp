// Choosing cranes from the list: due for a visit, by owner, by any text.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "register/crane_filter.h"
#include "register/reading_changes.h"

namespace zorvel {
namespace {

TEST(CraneFilter, MonthsSinceCountsWholeMonths) {
  const LocalDateTime today{2024, 3, 15, 12, 0};
  struct Case {
    const char* reading;
    std::optional<int> months;
  };
  // A month counts once its day is reached: from 16 February to 15 March is 0, from 15 February is
  // 1. From 31 December the calendar distance is 3 months, but day 15 comes before day 31, so the
  // result is 2. An empty date has no age at all, which is different from 0.
  const Case cases[] = {
      {"2024-03-15 08:00", 0},  {"2024-02-15 08:00", 1}, {"2024-02-16 08:00", 0},
      {"2023-03-15 08:00", 12}, {"2023-12-31 23:59", 2}, {"", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(MonthsSince(c.reading, today), c.months) << c.reading;
}

TEST(CraneFilter, OwnerAndSearchIgnoreLetterCaseAndDueKeepsUndatedCranes) {
  std::vector<CraneSummary> cranes(3);
  cranes[0] = {"КС-35714", "17986", "А123", "ООО \"Стройкран\"", "ВИТ-5М №12", "2024-03-01 10:00", 2};
  cranes[1] = {"КБ-403", "00011474", "", "ИП Петров", "ВИТ-3 №7", "2022-01-10 10:00", 1};
  cranes[2] = {"КС-45717", "22139", "", "ооо стройкран", "", "", 1};
  const LocalDateTime today{2024, 3, 15, 12, 0};
  // The filter is filled by position: owner, search text, months since the last reading, with
  // nullopt leaving a condition out. Serials come back in the order of the result, so the
  // expectations also check that order.
  auto serials = [&](const CraneFilter& filter) {
    std::vector<std::string> out;
    for (const CraneSummary& c : FilterCranes(cranes, filter, today)) out.push_back(c.serial);
    return out;
  };
  EXPECT_EQ(serials({"СТРОЙКРАН", std::nullopt, std::nullopt}), (std::vector<std::string>{"17986", "22139"}));
  EXPECT_EQ(serials({std::nullopt, "вит-3", std::nullopt}), (std::vector<std::string>{"00011474"}));
  // The first crane was read two weeks ago and drops out; the second is 26 months old. The third
  // has no date, so its age is unknown and it is kept as due.
  EXPECT_EQ(serials({std::nullopt, std::nullopt, 12}), (std::vector<std::string>{"00011474", "22139"}));
  // Conditions narrow each other: two cranes match the owner, but the one read on 1 March is 0
  // months old, which is short of 1.
  EXPECT_EQ(serials({"стройкран", std::nullopt, 1}), (std::vector<std::string>{"22139"}));
}

// Searches as typed: the words of a file name, a Latin keyboard's "KC-",
// "№" with or without a blank; every word must be found, each in some column.
TEST(CraneFilter, SearchTakesEveryWordAnywhereWithNumberSignsAndLatinLookAlikesFolded) {
  // "0007" is the registration of the second crane and the serial of the third, and both have the
  // same owner. A search for that number with the owner must therefore find both, while adding
  // "45717" leaves one.
  std::vector<CraneSummary> cranes(3);
  cranes[0] = {"КС-35714", "17986", "25800", "МУП \"Горводоканал\"", "ВИТ-5С №00449597", "2023-09-29 16:05", 2};
  cranes[1] = {"КС-45717", "00001096", "0007", "ООО \"Энергострой\"", "ВИТ-5М №118", "2023-05-06 08:31", 2};
  cranes[2] = {"LTM 1050", "0007", "", "ООО \"Энергострой\"", "ВИТ-3 №7", "", 1};
  const LocalDateTime today{2024, 3, 15, 12, 0};
  struct Case {
    const char* search;
    std::vector<std::string> serials;
  };
  // Folding has to treat the columns like the search. If only the typed word were turned into
  // Cyrillic look-alikes, "ltm" would no longer match the model LTM 1050. A search of blanks holds
  // no words and so excludes nothing.
  const Case cases[] = {
      {"Энергострой 0007", {"00001096", "0007"}},
      {"КС-35714 №17986", {"17986"}},
      {"КС-35714 № 17986", {"17986"}},
      {"KC-35714", {"17986"}},                 // Latin K and C
      {"kc-45717 энергострой", {"00001096"}},  // Latin, lower case
      {"ltm", {"0007"}},                       // a Latin model still found by Latin letters
      {"ВИТ-5С № 00449597", {"17986"}},
      {"Энергострой 17986", {}},               // every word, not any
      {"45717 0007", {"00001096"}},            // in different columns
      {"  ", {"17986", "00001096", "0007"}},
  };
  for (const Case& c : cases) {
    std::vector<std::string> found;
    for (const CraneSummary& crane : FilterCranes(cranes, {std::nullopt, c.search, std::nullopt}, today)) {
      found.push_back(crane.serial);
    }
    EXPECT_EQ(found, c.serials) << c.search;
  }
  // No word across two columns: the model's end and the serial's start.
  EXPECT_TRUE(FilterCranes(cranes, {std::nullopt, "3571417986", std::nullopt}, today).empty());
}

TEST(ReadingChanges, CountersPassportAndLogCountsOfTwoStoredReadings) {
  RegisterEntry older;
  older.passport[0] = "ВИТ-5М";
  older.passport[3] = "12";
  older.passport[11] = "Старый владелец";
  older.counters = {{"Наработка", {LogValueKind::kNumber, 10, "10"}},
                    {"Циклов", {LogValueKind::kNumber, 5, "5"}},
                    {"Циклов", {LogValueKind::kNumber, 7, "7"}}};
  older.logs = {{"Перегрузки", 3, "", ""}, {"События", 10, "", ""}};
  // Starting from a copy limits the differences to the three edits below. The unchanged counters
  // and the log that stays at 10 records must not be reported, and a new owner does not make it
  // another recorder.
  RegisterEntry newer = older;
  newer.passport[11] = "Новый владелец";
  newer.counters[2].value = {LogValueKind::kNumber, 9, "9"};
  newer.logs[0].records = 5;
  const ReadingChanges changes = ChangesBetween(older, newer);
  EXPECT_TRUE(changes.comparison.same_recorder);
  ASSERT_EQ(changes.comparison.passport.size(), 1u);
  EXPECT_EQ(changes.comparison.passport[0].new_value, "Новый владелец");
  // The second of two fields named alike, not the first.
  ASSERT_EQ(changes.comparison.counters.size(), 1u);
  EXPECT_EQ(changes.comparison.counters[0].old_value.text, "7");
  EXPECT_EQ(changes.comparison.counters[0].difference, 2.0);
  ASSERT_EQ(changes.logs.size(), 1u);
  EXPECT_EQ(changes.logs[0].title, "Перегрузки");
  EXPECT_EQ(changes.logs[0].new_records - changes.logs[0].old_records, 2);
}

TEST(ReadingChanges, EachReadingFollowsTheLastEarlierOneOfItsRecorder) {
  std::vector<RegisterEntry> readings(4);
  const char* serials[] = {"12", "7", " 12 ", "7"};
  for (std::size_t i = 0; i < readings.size(); ++i) {
    readings[i].passport[0] = "ВИТ-5М";
    readings[i].passport[3] = serials[i];
  }
  // Results are positions in the same list. Reading 2 follows reading 0 because blanks around the
  // recorder's number do not count, and reading 3 follows reading 1 although another recorder's
  // reading lies between them.
  const std::vector<std::optional<std::size_t>> previous = PreviousReadings(readings);
  EXPECT_EQ(previous, (std::vector<std::optional<std::size_t>>{std::nullopt, std::nullopt, 0, 1}));
}

}  // namespace
}  // namespace zorvel
