// Where the time axes of a log's charts put their ticks: on month or year
// starts, as many as the width allows.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gui/logs/log_chart_data.h"

namespace zorvel {
namespace {

std::vector<std::string> Labels(const MonthSpan& span, int max_ticks) {
  std::vector<std::string> labels;
  for (const MonthTick& tick : MonthTicks(span, max_ticks)) labels.push_back(tick.label);
  return labels;
}

struct TickCase {
  const char* name;
  MonthSpan span;
  int max_ticks;
  std::vector<std::string> labels;
};

TEST(LogChartTicks, TicksFallOnMonthOrYearStartsWithinTheWidth) {
  const TickCase cases[] = {
      // Three months of a log drawn Oct 2021 to Jan 2022: every month, the day shown.
      {"few months", {2021, 10, 2022, 1}, 6, {"01.10.2021", "01.11.2021", "01.12.2021", "01.01.2022"}},
      // Quarters begin in January, April, July and October.
      {"a year, narrow", {2021, 3, 2022, 3}, 4, {"04.2021", "07.2021", "10.2021", "01.2022"}},
      {"a year", {2021, 3, 2022, 3}, 7, {"03.2021", "05.2021", "07.2021", "09.2021", "11.2021", "01.2022", "03.2022"}},
      {"years", {2014, 5, 2023, 2}, 6, {"01.2016", "01.2018", "01.2020", "01.2022"}},
      {"years, wider",
       {2014, 5, 2023, 2},
       10,
       {"01.2015", "01.2016", "01.2017", "01.2018", "01.2019", "01.2020", "01.2021", "01.2022", "01.2023"}},
  };
  for (const TickCase& c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<std::string> labels = Labels(c.span, c.max_ticks);
    EXPECT_LE(static_cast<int>(labels.size()), c.max_ticks);
    EXPECT_EQ(labels, c.labels);
  }
}

TEST(LogChartTicks, TheSpanRunsFromTheFirstMonthToTheStartOfTheMonthAfterTheLast) {
  const MonthSpan span = SpanOf({{2020, 11, 3}, {2020, 12, 0}, {2021, 1, 5}});
  EXPECT_EQ(span.first_year, 2020);
  EXPECT_EQ(span.first_month, 11);
  EXPECT_EQ(span.end_year, 2021);
  EXPECT_EQ(span.end_month, 2);
  const MonthSpan december = SpanOf({{2020, 12, 1}});
  EXPECT_EQ(december.end_year, 2021);
  EXPECT_EQ(december.end_month, 1);
}

}  // namespace
}  // namespace zorvel
