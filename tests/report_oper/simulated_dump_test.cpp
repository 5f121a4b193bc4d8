// The exporters on realistic dumps: the simulator writes its logs as the
// recorders do (rings that wrapped, pointers caught between copies, damaged
// records), so every log must come out oldest first with every valid record
// shown once.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <tuple>
#include <vector>

#include "dump/bytes.h"
#include "dump/models/all_models.h"
#include "dump_builder.h"
#include "fake_report_context.h"
#include "report/oper_exporters.h"
#include "simulator/simulator.h"

namespace zorvel {
namespace {

using testing::FakeReportContext;
using testing::FilledRows;
using testing::Show;

// Every simulated-dump test below runs once per seed, so a failure message without the seed may
// come from either pass.
constexpr std::uint64_t kSeeds[] = {1, 2};

// Walks the slots in storage order and counts those whose first `summed` bytes pass the record
// checksum. No ring pointer is consulted, so the count is an independent yardstick for what the
// exporter shows after its own traversal. `summed` may be smaller than the record size, as with
// the overload rings.
std::size_t ValidRecords(const DumpImage& image, const RecordRegion& region, int summed) {
  std::size_t valid = 0;
  for (int n = 0; n < region.count; ++n) {
    // The index is widened before the multiplication, so the product and the sum are computed in
    // 64 bits and only then become an index.
    const auto at = static_cast<std::size_t>(region.offset + std::int64_t{n} * region.record_size);
    valid += RecordSumIsValid(std::span(image).subspan(at, static_cast<std::size_t>(summed)));
  }
  return valid;
}

// Throws through std::stoi if no number starts at `at`, so a cell of another shape fails the test
// instead of comparing as zero.
int Two(const std::string& text, std::size_t at) { return std::stoi(text.substr(at, 2)); }

// "dd.mm.yy" or "dd.mm.yy hh:mm:ss" as a comparable instant.
std::tuple<int, int, int, int, int, int> ShortStamp(const std::string& text) {
  // The date alone is exactly 8 characters; anything longer must have the hours, minutes and
  // seconds at 9, 12 and 15.
  const bool timed = text.size() > 8;
  // Year goes first so that tuple comparison is chronological: "07.11.24 08:45:30" gives {24, 11,
  // 7, 8, 45, 30}. Two-digit years order correctly only within one century.
  return {Two(text, 6),
          Two(text, 3),
          Two(text, 0),
          timed ? Two(text, 9) : 0,
          timed ? Two(text, 12) : 0,
          timed ? Two(text, 15) : 0};
}

// Rows of column 0 in time order, and exactly the valid records shown.
void ExpectOldestFirst(const CellArray& values, std::size_t valid, const char* log) {
  // Must hold before the loop, which indexes `valid` rows. With equal counts, a record dropped or
  // listed twice shows up here.
  ASSERT_EQ(FilledRows(values), valid) << log;
  ASSERT_GT(valid, 5u) << log;
  for (std::size_t k = 1; k < valid; ++k) {
    // Neighbours may be equal, since several records can share a stamp, above all in logs that
    // show the date without a time.
    ASSERT_LE(ShortStamp(Show(values[k - 1][0])), ShortStamp(Show(values[k][0]))) << log << " row " << k;
  }
}

TEST(SimulatedDumps, V5CLogsComeOutOldestFirst) {
  for (std::uint64_t seed : kSeeds) {
    const SimulatedDump dump = Simulate(DeviceModel::kV5C, seed, DumpKind::kRpk);
    // This model's context also gets the recorder version from the passport; the V5B and V3 tests
    // pass the image alone.
    FakeReportContext ctx(dump.image, dump.passport[kRecorderVersionEntry]);
    ASSERT_TRUE(ExportOperV5C(ctx));
    // The last number is how many leading bytes of a record the checksum covers: 10 in the two
    // rings, 32 in the operational log.
    ExpectOldestFirst(ctx.WriteOf("A5", "E2604").values, ValidRecords(dump.image, v5c::kOverloadRing, 10), "overloads");
    ExpectOldestFirst(ctx.WriteOf("A5", "C154").values, ValidRecords(dump.image, v5c::kKdsRing, 10), "КДС");
    ExpectOldestFirst(ctx.WriteOf("A7", "BI7299").values, ValidRecords(dump.image, v5c::kOperLog, 32), "oper");
  }
}

TEST(SimulatedDumps, V5BOperationalRingComesOutOldestFirst) {
  for (std::uint64_t seed : kSeeds) {
    const SimulatedDump dump = Simulate(DeviceModel::kV5B, seed, DumpKind::kRpk);
    FakeReportContext ctx(dump.image);
    ASSERT_TRUE(ExportOperV5B(ctx));
    ExpectOldestFirst(ctx.WriteOf("A5", "D3204").values, ValidRecords(dump.image, v5b::kOverloadLog, 9), "overloads");

    // Date records ("dd.mm.yy") open a day; the time records after them
    // ("hh:mm:ss") run forward until the next date.
    const CellArray& oper = ctx.WriteOf("A7", "BX7174").values;
    const std::size_t rows = FilledRows(oper);
    ASSERT_EQ(rows, ValidRecords(dump.image, v5b::kOperRing, v5b::kOperSummedBytes));
    // Below any real date, so the first date record passes the comparison.
    std::tuple<int, int, int> day{-1, -1, -1};
    std::tuple<int, int, int, int, int, int> last{};
    int days = 0;
    for (std::size_t k = 0; k < rows; ++k) {
      // Column 0 holds a running integer from 0, so the time order has to be judged from column 1.
      ASSERT_EQ(Show(oper[k][0]), "int " + std::to_string(k));
      const std::string text = Show(oper[k][1]);
      // The third character tells the two kinds of row apart: '.' in "07.11.24", ':' in
      // "08:45:30".
      if (text[2] == '.') {
        const std::tuple<int, int, int> date{Two(text, 6), Two(text, 3), Two(text, 0)};
        ASSERT_GE(date, day) << "row " << k;
        day = date;
        // Time rows before the first date are skipped: the oldest surviving record may lie in the
        // middle of a day whose date record is already overwritten.
        ++days;
      } else if (days > 0) {
        const std::tuple<int, int, int, int, int, int> at{std::get<0>(day), std::get<1>(day), std::get<2>(day),
                                                          Two(text, 0),     Two(text, 3),     Two(text, 6)};
        ASSERT_LE(last, at) << "row " << k;
        last = at;
      }
    }
    // With a single date the check across midnight would not be exercised.
    EXPECT_GT(days, 1);
  }
}

TEST(SimulatedDumps, V3RingComesOutOldestFirstEndingWithTheNewest) {
  for (std::uint64_t seed : kSeeds) {
    const SimulatedDump dump = Simulate(DeviceModel::kV3, seed, DumpKind::kRpk);
    // Exported right after the reading ("dd.mm.yyyy hh:mm").
    const std::string& read = dump.passport[kReadingDateEntry];
    // The reading date has no seconds, so 59 is used. A record made at 08:31:40 in a dump read at
    // 08:31 would otherwise count as later than the export and be dated a year back.
    const LocalDateTime now{std::stoi(read.substr(6, 4)), Two(read, 3), Two(read, 0), Two(read, 11), Two(read, 14), 59};
    FakeReportContext ctx(dump.image);
    ASSERT_TRUE(ExportOperV3(ctx, now));
    const CellArray& values = ctx.WriteOf("A7", "AI11006").values;
    const std::size_t rows = FilledRows(values);
    ASSERT_EQ(rows, ValidRecords(dump.image, v3::kOperLog, 24));
    // The year has four digits here, so ShortStamp's offsets do not fit; this lambda uses its own
    // and again puts the year first.
    auto stamp = [&](std::size_t k) {
      const std::string text = Show(values[k][0]);  // "dd.mm.yyyy hh:mm:ss"
      return std::tuple{
          std::stoi(text.substr(6, 4)), Two(text, 3), Two(text, 0), Two(text, 11), Two(text, 14), Two(text, 17)};
    };
    for (std::size_t k = 1; k < rows; ++k) ASSERT_LE(stamp(k - 1), stamp(k)) << "row " << k;
  }
}

}  // namespace
}  // namespace zorvel
