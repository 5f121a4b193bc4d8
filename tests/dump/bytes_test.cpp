#include "dump/bytes.h"

#include <array>
#include <cstdint>
#include <vector>

#include "gtest/gtest.h"

namespace zorvel {
namespace {

using Bytes = std::vector<std::uint8_t>;

// The readers pick the lowest byte first and keep the sign of the widest byte;
// a writer of a negative value must give back the same bytes.
TEST(LittleEndian, ReadsAndWritesTheSameBytes) {
  struct Case {
    Bytes bytes;
    std::int64_t value;
    std::uint64_t unsigned_value;
  };
  const Case cases[] = {
      {{0x34, 0x12}, 0x1234, 0x1234},
      {{0xFF, 0xFF}, -1, 0xFFFF},
      {{0x00, 0x80}, -32768, 0x8000},
      {{0x78, 0x56, 0x34, 0x12}, 0x12345678, 0x12345678},
      {{0xFE, 0xFF, 0xFF, 0xFF}, -2, 0xFFFFFFFE},
      {{0x01, 0x00, 0x00, 0x00, 0x80}, std::int64_t{0x8000000001}, 0x8000000001},  // 40 bits, as ВИТ-3 keeps loads
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ReadLittleEndian(c.bytes), c.unsigned_value) << c.value;
    Bytes written(c.bytes.size(), 0xAA);
    WriteLittleEndian(written, c.value);
    EXPECT_EQ(written, c.bytes) << c.value;
    if (c.bytes.size() == 2) {
      EXPECT_EQ(S16At(c.bytes, 0), c.value);
    }
    if (c.bytes.size() == 4) {
      EXPECT_EQ(S32At(c.bytes, 0), c.value);
    }
  }
}

TEST(LittleEndian, FieldReadersStartAtTheirOffset) {
  const Bytes record = {0xEE, 0x02, 0x01, 0x04, 0x03, 0x02, 0x01};
  EXPECT_EQ(U16At(record, 1), 0x0102);
  EXPECT_EQ(U32At(record, 3), 0x01020304u);
}

TEST(Bcd, DigitsValuesAndHexLetters) {
  EXPECT_EQ(ToBcd(0), 0x00);
  EXPECT_EQ(ToBcd(59), 0x59);
  EXPECT_EQ(ToBcd(2024), 0x24);  // a year keeps its last two digits
  EXPECT_EQ(BcdValue(0x31), 31);
  EXPECT_EQ(BcdValue(0x1A), -1);
  EXPECT_EQ(BcdValue(0xA1), -1);
  EXPECT_EQ(BcdDigits(0x1A), 20);  // read as written, for callers that check the date afterwards
  // Shown as two upper-case hex digits: a damaged byte keeps its letters.
  EXPECT_EQ(BcdText(0x07), "07");
  EXPECT_EQ(BcdText(0x59), "59");
  EXPECT_EQ(BcdText(0x1A), "1A");
  EXPECT_EQ(BcdText(0xF0), "F0");
}

TEST(RecordSum, CheckByteMakesTheRecordPass) {
  Bytes record = {0x10, 0x20, 0x30, 0x00};
  record.back() = CheckByteFor(std::span(record).first(3));
  EXPECT_TRUE(RecordSumIsValid(record));
  ++record[1];
  EXPECT_FALSE(RecordSumIsValid(record));
  EXPECT_FALSE(RecordSumIsValid(Bytes(24, 0xFF)));  // erased memory is no record
}

// The year a ВИТ-3 clock (month, day, time) belongs to, against the time it is
// completed at.
TEST(V3RecordYear, LatestYearNotAfterNow) {
  struct Case {
    int month, day, hour, minute, second;
    LocalDateTime now;
    int year;
  };
  const Case cases[] = {
      {3, 10, 8, 0, 0, {2023, 3, 10, 9, 0, 0}, 2023},    // earlier the same day
      {3, 10, 9, 0, 0, {2023, 3, 10, 9, 0, 0}, 2023},    // the very moment
      {3, 10, 9, 0, 1, {2023, 3, 10, 9, 0, 0}, 2022},    // a second later: last year
      {12, 31, 23, 0, 0, {2024, 1, 5, 10, 0, 0}, 2023},  // across the new year
      {2, 29, 10, 0, 0, {2024, 3, 1, 0, 0, 0}, 2024},    // leap export year
      {2, 29, 10, 0, 0, {2023, 6, 1, 0, 0, 0}, 2020},    // the last leap year
      {2, 29, 10, 0, 0, {2024, 2, 28, 0, 0, 0}, 2020},   // after now in a leap year: the one before
      {4, 31, 10, 0, 0, {2023, 6, 1, 0, 0, 0}, 2023},    // a day its month lacks still gets a year
  };
  for (const Case& c : cases) {
    EXPECT_EQ(V3RecordYear(c.month, c.day, c.hour, c.minute, c.second, c.now), c.year)
        << c.day << "." << c.month << " " << c.hour << ":" << c.minute << ":" << c.second;
  }
}

}  // namespace
}  // namespace zorvel
