// The protocol's own rules, each on values made for it: when a certificate
// counts as expired, what a date axis spans and where its ticks fall, how a
// log that keeps the day in records of its own is dated, and what a protocol
// gathers from a comparison.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "logs/dump_compare.h"
#include "protocol/certificate_validity.h"
#include "protocol/date_axis.h"
#include "protocol/dated_rows.h"
#include "protocol/visit_protocol.h"

namespace zorvel {
namespace {

LocalDateTime Day(int day, int month, int year) { return {year, month, day, 12, 0, 0}; }

TEST(Certificate, ReadsDayAndMonthFormsAndShowsTheRestAsWritten) {
  struct Case {
    const char* valid_until;
    LocalDateTime reading;
    CertificateState state;
  };
  const std::vector<Case> cases = {
      {"16.03.2024", Day(29, 9, 2023), CertificateState::kValid},
      {"16.03.2024", Day(16, 3, 2024), CertificateState::kValid},  // valid through its last day
      {"16.03.2024", Day(17, 3, 2024), CertificateState::kExpired},
      {" 03.2024 ", Day(31, 3, 2024), CertificateState::kValid},  // to the end of the month
      {"02.2024", Day(1, 3, 2024), CertificateState::kExpired},
      {"02.2023", Day(28, 2, 2023), CertificateState::kValid},
      {"", Day(1, 1, 2024), CertificateState::kNotGiven},
      {"бессрочно", Day(1, 1, 2024), CertificateState::kUnread},
      {"2024-03-16", Day(1, 1, 2030), CertificateState::kUnread},
      {"31.02.2024", Day(1, 1, 2030), CertificateState::kUnread},  // no such day
      {"13.2024", Day(1, 1, 2030), CertificateState::kUnread},
      {"1.3.2024", Day(1, 1, 2030), CertificateState::kUnread},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.valid_until);
    const CertificateValidity validity = JudgeCertificate(c.valid_until, c.reading);
    EXPECT_EQ(validity.state, c.state);
    const std::string warning = CertificateWarning(validity, c.reading);
    EXPECT_EQ(warning.empty(), c.state != CertificateState::kExpired) << warning;
  }
  const CertificateValidity expired = JudgeCertificate("02.2024", Day(5, 3, 2024));
  EXPECT_EQ(CertificateWarning(expired, Day(5, 3, 2024)),
            "ВНИМАНИЕ: срок действия удостоверения оператора истек 29.02.2024, до даты считывания 05.03.2024.");
  // Without a reading date nothing can be judged expired.
  EXPECT_EQ(JudgeCertificate("01.01.2000", std::nullopt).state, CertificateState::kValid);
}

TEST(DateAxis, SpansTheDataAndTicksOnRoundMomentsInsideIt) {
  struct Case {
    LocalDateTime first, last;
    std::vector<std::string> labels;
  };
  const std::vector<Case> cases = {
      // Two weeks of work: every other midnight.
      {{2023, 9, 15, 7, 12, 4},
       {2023, 9, 29, 15, 58, 36},
       {"17.09.23", "19.09.23", "21.09.23", "23.09.23", "25.09.23", "27.09.23", "29.09.23"}},
      // Five weeks: Mondays.
      {{2023, 9, 1, 7, 12, 4}, {2023, 10, 6, 15, 58, 36}, {"04.09.23", "11.09.23", "18.09.23", "25.09.23", "02.10.23"}},
      // Four months: the first of each month.
      {{2020, 1, 12, 0, 0, 0}, {2020, 4, 24, 12, 27, 16}, {"02.2020", "03.2020", "04.2020"}},
      // One afternoon: hours.
      {{2024, 4, 16, 13, 5, 0}, {2024, 4, 16, 17, 40, 0}, {"14:00", "15:00", "16:00", "17:00"}},
      // Ten years: every other new year.
      {{2013, 3, 15, 0, 0, 0}, {2023, 4, 5, 0, 0, 0}, {"2014", "2016", "2018", "2020", "2022"}},
  };
  for (const Case& c : cases) {
    const double first = SerialOfDate(c.first), last = SerialOfDate(c.last);
    const DateAxis axis = MakeDateAxis(first, last, 10);
    EXPECT_DOUBLE_EQ(axis.min, first);
    EXPECT_DOUBLE_EQ(axis.max, last);
    std::vector<std::string> labels;
    for (const AxisTick& tick : axis.ticks) {
      EXPECT_GE(tick.at, first);
      EXPECT_LE(tick.at, last);
      labels.push_back(tick.label);
    }
    EXPECT_EQ(labels, c.labels) << FormatDateTime(c.first) << " .. " << FormatDateTime(c.last);
  }
  // No record is dated 30.12.1899: serials are of real days.
  EXPECT_EQ(FormatDateTime(DateOfSerial(SerialOfDate({2023, 9, 15, 7, 12, 0}))), "15.09.2023 07:12");
  EXPECT_DOUBLE_EQ(SerialOfDate({1899, 12, 30, 0, 0, 0}), 0);
  EXPECT_DOUBLE_EQ(SerialOfDate({2000, 1, 1, 0, 0, 0}), 36526);
  // One moment alone gets its day.
  const DateAxis single = MakeDateAxis(45000.5, 45000.5);
  EXPECT_DOUBLE_EQ(single.min, 45000);
  EXPECT_DOUBLE_EQ(single.max, 45001);
}

TEST(DatedRows, TimesOfDayTakeTheDayOfTheDayRecordBeforeThem) {
  const auto date = [](double serial) { return LogValue{LogValueKind::kDate, serial, "d"}; };
  const auto time = [](double fraction) { return LogValue{LogValueKind::kTime, fraction, "t"}; };
  // One column: a time before any day, a day, two times, a date and time, a time.
  const std::vector<LogValue> cells = {
      time(0.25), date(45000), time(0.5), time(0.75), LogValue{LogValueKind::kDateTime, 45003.125, "dt"},
      time(0.5),  LogValue{}};
  const std::vector<std::optional<double>> moments = RowMoments(cells, 1, 0);
  ASSERT_EQ(moments.size(), cells.size());
  EXPECT_FALSE(moments[0]);
  EXPECT_EQ(moments[1], 45000);
  EXPECT_EQ(moments[2], 45000.5);
  EXPECT_EQ(moments[3], 45000.75);
  EXPECT_EQ(moments[4], 45003.125);
  EXPECT_EQ(moments[5], 45003.5);
  EXPECT_FALSE(moments[6]);
}

// A reading whose overload log holds `loads` (per cent), one a day from
// 01.09.2023, and a counter.
DumpLogs Reading(const std::vector<double>& loads, double cycles) {
  DumpLogs logs;
  logs.passport[kModelEntry] = "ВИТ-5С";
  logs.passport[kDeviceSerialEntry] = "00449597";
  logs.passport[kReadingDateEntry] = "29.09.2023 16:05";
  logs.passport[kCertificateValidEntry] = "09.2023";
  LogTable table;
  table.title = "Перегрузки";
  table.columns = {"Дата", "Загрузка, %"};
  table.date_column = 0;
  for (std::size_t i = 0; i < loads.size(); ++i) {
    const double day = SerialOfDate({2023, 9, 1, 0, 0, 0}) + static_cast<double>(i);
    table.cells.push_back({LogValueKind::kDate, day, std::to_string(i + 1) + ".09.23"});
    table.cells.push_back({LogValueKind::kNumber, loads[i], std::to_string(static_cast<int>(loads[i]))});
  }
  logs.logs.push_back(table);
  ScalarField field;
  field.name = "Циклов нагружения всего";
  field.type = "Int";
  field.offset = 0x300;
  field.value = {LogValueKind::kNumber, cycles, std::to_string(static_cast<int>(cycles))};
  logs.fields.push_back(field);
  return logs;
}

TEST(VisitProtocol, OverloadsSincePreviousReadingLargestFirstAndTheRestCounted) {
  std::vector<double> earlier_loads = {150, 101};
  std::vector<double> later_loads = earlier_loads;
  for (int i = 0; i < 25; ++i) later_loads.push_back(105 + i % 7);  // 25 new, 105..111
  const DumpLogs earlier = Reading(earlier_loads, 100), later = Reading(later_loads, 160);
  const DumpComparison comparison = CompareDumps(earlier, later);
  const VisitProtocol protocol = GatherVisitProtocol(later, &earlier, &comparison);

  EXPECT_FALSE(protocol.first_reading);
  const ProtocolOverloads& o = protocol.overloads;
  ASSERT_TRUE(o.kept);
  EXPECT_EQ(o.count, 25u);  // the 150 % of the earlier reading is no new overload
  ASSERT_EQ(o.largest.size(), kListedOverloads);
  EXPECT_EQ(o.more, 5u);
  EXPECT_EQ(o.largest.front()[1], "111");
  EXPECT_EQ(o.largest.back()[1], "106");
  ASSERT_EQ(protocol.counters.size(), 1u);
  EXPECT_EQ(protocol.counters[0].then, "100");
  EXPECT_EQ(protocol.counters[0].now, "160");
  EXPECT_EQ(protocol.counters[0].growth, "+60");
  ASSERT_EQ(protocol.logs.size(), 1u);
  EXPECT_EQ(protocol.logs[0].gained, 25u);
  EXPECT_EQ(protocol.logs[0].records, 27u);
  // The charts of the period: the new records only, in their month.
  EXPECT_EQ(protocol.charts.load.size(), 25u);
  ASSERT_EQ(protocol.charts.per_month.size(), 1u);
  EXPECT_EQ(protocol.charts.per_month[0].records, 25u);
  EXPECT_EQ(protocol.service.validity.state, CertificateState::kValid);  // 09.2023 holds through the 30th

  const VisitProtocol first = GatherVisitProtocol(later, nullptr, nullptr);
  EXPECT_TRUE(first.first_reading);
  EXPECT_EQ(first.overloads.count, 27u);
  EXPECT_EQ(first.overloads.largest.front()[1], "150");
  EXPECT_FALSE(first.logs[0].gained);
  EXPECT_TRUE(first.counters[0].growth.empty());
}

}  // namespace
}  // namespace zorvel
