// How a comparison shows the values it found changed: single-precision
// counters without the digits of their widening, differences to the decimals
// the values have, running times as time; and which of two readings is the
// later one. Built on hand-made field lists, so each case shows one rule.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "logs/dump_compare.h"
#include "logs/single_precision_text.h"
#include "records/number_format.h"

namespace zorvel {
namespace {

// A "Float" field as the report writes it: the widened value's text.
LogValue Widened(float value) {
  const double wide = static_cast<double>(value);
  return {LogValueKind::kNumber, wide, FormatGeneral(wide, ',')};
}

LogValue Number(double value, std::string text) { return {LogValueKind::kNumber, value, std::move(text)}; }

// A running time of `hours`, as a duration in days.
LogValue Elapsed(double hours, std::string text) { return {LogValueKind::kElapsed, hours / 24, std::move(text)}; }

DumpLogs WithField(const std::string& type, const LogValue& value) {
  DumpLogs logs;
  logs.passport[0] = "ВИТ-5М";
  logs.passport[3] = "00012345";
  logs.decimal_separator = ',';
  ScalarField field;
  field.name = "Счетчик";
  field.type = type;
  field.offset = 0x300;
  field.value = value;
  logs.fields.push_back(field);
  return logs;
}

TEST(ComparedValues, ShownAsTheRecorderKeepsThem) {
  struct Case {
    const char* name;
    std::string type;
    LogValue old_value, new_value;
    std::string old_text, new_text, difference;
  };
  const std::vector<Case> cases = {
      {"single-precision counter", "Float", Widened(46.02f), Widened(46.81f), "46,02", "46,81", "+0,79"},
      {"single-precision counter falls", "Float", Widened(12.5f), Widened(0.1f), "12,5", "0,1", "-12,4"},
      {"whole numbers", "Int", Number(10, "10"), Number(13, "13"), "10", "13", "+3"},
      // A value kept in another form (a fixed-point memory) is no widening of a
      // float: its digits are the recorder's and stay.
      {"not a widening", "Float", Number(46.0200001, "46,0200001"), Number(46.81, "46,81"), "46,0200001", "46,81",
       "+0,7899999"},
      {"running time", "Time", Elapsed(100, "100:00:00"), Elapsed(410.7166667, "410:43:00"), "100:00:00", "410:43:00",
       "+310:43:00"},
      {"running time set back", "Time", Elapsed(1, "1:00:00"), Elapsed(0.5, "0:30:00"), "1:00:00", "0:30:00",
       "-0:30:00"},
      {"text", "Char", LogValue{LogValueKind::kText, 0, "A"}, LogValue{LogValueKind::kText, 0, "B"}, "A", "B", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const DumpComparison comparison = CompareDumps(WithField(c.type, c.old_value), WithField(c.type, c.new_value));
    ASSERT_EQ(comparison.counters.size(), 1u);
    const CounterDifference& d = comparison.counters.front();
    EXPECT_EQ(d.old_value.text, c.old_text);
    EXPECT_EQ(d.new_value.text, c.new_text);
    EXPECT_EQ(d.difference_text, c.difference);
  }
}

TEST(ComparedValues, SinglePrecisionTextReadsBackAsTheSameFloat) {
  for (float value : {46.02f, 0.79f, -10.7f, 1.0f / 3, 16777216.0f, 1e-7f, 3.4e38f}) {
    const std::string text = SinglePrecisionText(value, '.');
    EXPECT_EQ(std::stof(text), value) << text;
  }
  EXPECT_EQ(SinglePrecisionText(46.02f, ','), "46,02");
}

TEST(ComparedValues, TheOldDumpReadLaterIsFlagged) {
  struct Case {
    const char* old_date;
    const char* new_date;
    bool old_read_later;
  };
  const std::vector<Case> cases = {
      {"29.09.2023 16:05", "14.09.2023 16:05", true},
      {"14.09.2023 16:05", "29.09.2023 16:05", false},
      {"14.09.2023 16:06", "14.09.2023 16:05", true},
      {"14.09.2023 16:05", "14.09.2023 16:05", false},
      {"", "14.09.2023 16:05", false},
      {"31.02.2023 16:05", "14.09.2023 16:05", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.old_date) + " / " + c.new_date);
    DumpLogs old_logs, new_logs;
    old_logs.passport[kReadingDateEntry] = c.old_date;
    new_logs.passport[kReadingDateEntry] = c.new_date;
    EXPECT_EQ(CompareDumps(old_logs, new_logs).old_read_later, c.old_read_later);
    EXPECT_EQ(ReadLater(old_logs.passport, new_logs.passport), c.old_read_later);
  }
}

}  // namespace
}  // namespace zorvel
