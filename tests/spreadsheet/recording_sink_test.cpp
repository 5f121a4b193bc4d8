/*
 * Checks a workbook sink that turns its calls into lines of a trace and keeps the resulting cells
 * by sheet. The calls have an order: a template is opened, a sheet selected, cells written, and
 * the work ended by Finish or Abort. Tests on the fixture start with sheet 1 selected, while the
 * others build their own sink to try the order itself and planned failures.
 */
#include "spreadsheet/recording_sink.h"

#include <functional>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace zorvel {
namespace {

using ::testing::ElementsAre;
using Kind = SinkCall::Kind;

class RecordingSinkTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A failed ASSERT here keeps the test body from running. Both calls are recorded too, so they
    // head the trace of the first test.
    ASSERT_TRUE(sink.OpenTemplate("/p/template.xlsx"));
    ASSERT_TRUE(sink.SelectSheet(1));
  }
  RecordingWorkbookSink sink;
};

TEST_F(RecordingSinkTest, RecordsCallsInOrderWithArguments) {
  ASSERT_TRUE(sink.WriteValue("E5", "E6", 1.5f));
  sink.ReleaseSheet();
  // ReleaseSheet leaves no sheet selected, so one must be chosen again before the next write.
  ASSERT_TRUE(sink.SelectSheet(2));
  ASSERT_TRUE(sink.WriteValue("A1", "A1", std::string("текст")));
  ASSERT_TRUE(sink.WriteValue("B2", "B2", CellValue{}));
  ASSERT_TRUE(sink.WriteValue("C3", "C3", std::int32_t{7}));
  // The trace shows the array's own size, 2x3, and not that of the range A1:B1, which holds only
  // 1x2.
  ASSERT_TRUE(sink.WriteArray("A1", "B1", CellArray{{1.0f, 2.0f, 3.0f}, {4.0f, 5.0f, 6.0f}}));
  ASSERT_TRUE(sink.Finish());
  EXPECT_THAT(sink.Trace(), ElementsAre("open /p/template.xlsx", "select 1", "value E5:E6 = 1.5", "release", "select 2",
                                        "value A1:A1 = \"текст\"", "value B2:B2 = (empty)", "value C3:C3 = int 7",
                                        "array A1:B1 2x3", "finish"));
  EXPECT_TRUE(sink.Finished());
  EXPECT_FALSE(sink.IsOpen());
}

TEST_F(RecordingSinkTest, ValueFillsItsRangeAndArrayDropsWhatLiesBeyond) {
  ASSERT_TRUE(sink.WriteValue("C3", "B2", std::string("x")));  // corners in any order
  // The range B3:C4 takes two rows of two, so the third column and third row, all 99, are dropped.
  ASSERT_TRUE(sink.WriteArray("B3", "C4", CellArray{{1, 2, 99}, {3, 4, 99}, {99, 99, 99}}));
  const auto& cells = sink.Cells(1);
  // B2:C3 gives four cells; B3:C4 overwrites two of them and adds B4 and C4.
  ASSERT_EQ(cells.size(), 6u);
  EXPECT_EQ(*sink.Cell(1, "B2"), CellValue(std::string("x")));
  EXPECT_EQ(*sink.Cell(1, "C2"), CellValue(std::string("x")));
  EXPECT_EQ(*sink.Cell(1, "B3"), CellValue(1));  // the later array wins
  EXPECT_EQ(*sink.Cell(1, "C3"), CellValue(2));
  EXPECT_EQ(*sink.Cell(1, "B4"), CellValue(3));
  EXPECT_EQ(*sink.Cell(1, "C4"), CellValue(4));
  // A cell never written gives a null pointer, unlike a cleared one, which exists and holds an
  // empty value.
  EXPECT_EQ(sink.Cell(1, "D3"), nullptr);
  EXPECT_EQ(sink.Cell(2, "B2"), nullptr);
}

TEST_F(RecordingSinkTest, ArraySmallerThanItsRangeClearsTheRest) {
  ASSERT_TRUE(sink.WriteValue("A1", "C3", std::string("старое")));
  // The row {3} is short by B2 and C2, and the absent third row leaves A3 to C3; all must lose
  // their old text.
  ASSERT_TRUE(sink.WriteArray("A1", "C3", CellArray{{1, 2}, {3}}));
  EXPECT_EQ(*sink.Cell(1, "A1"), CellValue(1));
  EXPECT_EQ(*sink.Cell(1, "B1"), CellValue(2));
  EXPECT_EQ(*sink.Cell(1, "A2"), CellValue(3));
  for (const char* cleared : {"C1", "B2", "C2", "A3", "B3", "C3"}) {
    EXPECT_EQ(*sink.Cell(1, cleared), CellValue()) << cleared;
  }
  ASSERT_TRUE(sink.WriteArray("A1", "B2", CellArray{}));
  EXPECT_EQ(*sink.Cell(1, "A1"), CellValue());
}

TEST_F(RecordingSinkTest, RefusesWritesTheWorkbookWouldNot) {
  struct Case {
    const char* name;
    std::function<Result<void>(RecordingWorkbookSink&)> write;
    const char* message_part;
  };
  // The second range has valid corners but spans 1048576 * 16384 = 17179869184 cells, so its size
  // alone gets it refused.
  const Case cases[] = {
      {"bad reference", [](auto& s) { return s.WriteValue("A0", "B2", 1); }, "\"A0\""},
      {"range over the cell bound", [](auto& s) { return s.WriteValue("A1", "XFD1048576", std::string("x")); },
       "A1:XFD1048576"},
  };
  for (const Case& c : cases) {
    auto r = c.write(sink);
    ASSERT_FALSE(r) << c.name;
    EXPECT_THAT(r.error().message, ::testing::HasSubstr(c.message_part)) << c.name;
  }
  // A refused write must leave nothing behind, not even part of its range.
  EXPECT_TRUE(sink.Cells(1).empty());
}

TEST(RecordingSink, EnforcesSheetSelectionAndCount) {
  RecordingWorkbookSink sink;
  // With three sheets, 1 to 3 can be selected; 0 and 4 are tried below as the nearest numbers
  // outside.
  sink.SetSheetCount(3);
  EXPECT_FALSE(sink.SelectSheet(1));  // nothing open yet
  ASSERT_TRUE(sink.OpenTemplate("t.xlsx"));
  EXPECT_FALSE(sink.WriteValue("A1", "A1", 1));  // no sheet selected
  EXPECT_FALSE(sink.SelectSheet(0));
  EXPECT_FALSE(sink.SelectSheet(4));
  ASSERT_TRUE(sink.SelectSheet(3));
  sink.ReleaseSheet();
  EXPECT_EQ(sink.CurrentSheet(), 0);
  EXPECT_FALSE(sink.WriteValue("A1", "A1", 1));
}

TEST(RecordingSink, FailsTheChosenCallAndRecordsIt) {
  RecordingWorkbookSink sink;
  // The number counts calls of the given kind: this is the second WriteValue, though the fourth
  // call on the sink.
  sink.FailOn(Kind::kWriteValue, 2, "Диапазон отвергнут");
  ASSERT_TRUE(sink.OpenTemplate("t.xlsx"));
  ASSERT_TRUE(sink.SelectSheet(1));
  ASSERT_TRUE(sink.WriteValue("A1", "A1", 1));
  auto failed = sink.WriteValue("A2", "A2", 2);
  ASSERT_FALSE(failed);
  EXPECT_EQ(failed.error().message, "Диапазон отвергнут");
  // Just the chosen call fails; the next one of that kind works again.
  ASSERT_TRUE(sink.WriteValue("A3", "A3", 3));
  sink.Abort();
  EXPECT_THAT(sink.Trace(), ElementsAre("open t.xlsx", "select 1", "value A1:A1 = int 1", "value A2:A2 = int 2",
                                        "value A3:A3 = int 3", "abort"));
  // The failed write stands in the trace but must not have changed a cell.
  EXPECT_EQ(sink.Cell(1, "A2"), nullptr);
  EXPECT_TRUE(sink.Aborted());
  EXPECT_FALSE(sink.Finished());

  RecordingWorkbookSink refusing_open;
  // Without a number, the first call of the kind fails.
  refusing_open.FailOn(Kind::kOpenTemplate);
  EXPECT_FALSE(refusing_open.OpenTemplate("t.xlsx"));
  EXPECT_FALSE(refusing_open.IsOpen());
}

}  // namespace
}  // namespace zorvel
