/*
 * Pins down, on hand-made values, the arithmetic that finds where a ring starts and decides
 * whether a record counts. A pointer is first chosen from its stored copies or checked against its
 * complement, then turned into a slot, from which the ring is walked once around. The record
 * checksum and the BCD texts are checked separately. The functions are called with plain values,
 * so no dump or report context is needed.
 */
#include <gtest/gtest.h>

#include <array>
#include <optional>
#include <vector>

#include "dump/bytes.h"
#include "records/bcd_text.h"
#include "dump/ring_pointer.h"

namespace zorvel {
namespace {

// Any two equal copies decide the choice. Only when all three differ may the first win, and only
// if it is exactly one more than the third.
TEST(PointerCopies, ChoiceFollowsAgreementThenInterruptedWrite) {
  struct Case {
    std::uint16_t first, second, third;
    std::optional<std::uint16_t> chosen;
  };
  const Case cases[] = {
      {2520, 2520, 2530, 2520},          // first agrees with second
      {2530, 2520, 2520, 2520},          // second and third outvote the first
      {2530, 2520, 2529, 2530},          // first one ahead of the third
      {2530, 2520, 2530, 2530},          // first agrees with third
      {2531, 2520, 2529, std::nullopt},  // two ahead is not an interrupted write
      {2528, 2520, 2529, std::nullopt},  // one behind neither
      {0, 7, 65535, std::nullopt},       // no 16-bit wrap-around
  };
  // The last case needs arithmetic wider than 16 bits: 65535 + 1 would wrap to 0 and wrongly
  // accept the first copy.
  for (const Case& c : cases) {
    EXPECT_EQ(ChoosePointerCopy(c.first, c.second, c.third), c.chosen) << c.first << " " << c.second << " " << c.third;
  }
}

TEST(PointerCopies, PairNeedsExactComplement) {
  EXPECT_TRUE(PointerPairIsValid(33024, ~std::uint32_t{33024}));
  EXPECT_TRUE(PointerPairIsValid(-1, 0));
  EXPECT_FALSE(PointerPairIsValid(33024, 33024));
  // One flipped bit, here the highest, is enough to reject the pair.
  EXPECT_FALSE(PointerPairIsValid(33024, ~std::uint32_t{33024} ^ 0x80000000u));
}

// The slot is (pointer - ring start) / record size, so 33024 gives (33024 - 32768) / 32 = 8. A
// result outside 0..slots-1 falls back to 0, as does a missing pointer.
TEST(RingStart, SlotInsideTheRingElseZero) {
  struct Case {
    std::optional<std::int64_t> pointer;
    std::int64_t ring_start;
    int record_size, slots, start;
  };
  const Case cases[] = {
      {2520, 2020, 10, 2600, 50},
      {2529, 2020, 10, 2600, 50},            // truncates within a record
      {2011, 2020, 10, 2600, 0},             // -9 / 10 truncates toward zero
      {2000, 2020, 10, 2600, 0},             // before the ring
      {2020 + 25990, 2020, 10, 2600, 2599},  // last slot
      {2020 + 26000, 2020, 10, 2600, 0},     // one past the last slot
      {28024 + 1490, 28024, 10, 150, 149},
      {28024 + 1500, 28024, 10, 150, 0},
      {33024, 32768, 32, 7168, 8},
      {262144, 32768, 32, 7168, 0},
      {-2147483647 - 1, 32768, 32, 7168, 0},
      {std::nullopt, 2020, 10, 2600, 0},  // no copy chosen
  };
  for (const Case& c : cases) {
    EXPECT_EQ(RingStartSlot(c.pointer, c.ring_start, c.record_size, c.slots), c.start) << (c.pointer ? *c.pointer : -1);
  }
}

// From slot 3 of 5, step 2 reaches 5 and wraps to slot 0.
TEST(RingStart, TraversalVisitsEverySlotOnceFromStart) {
  std::vector<int> visited;
  for (int step = 0; step < 5; ++step) visited.push_back(RingSlotAt(3, step, 5));
  EXPECT_EQ(visited, (std::vector<int>{3, 4, 0, 1, 2}));
}

// Only the low eight bits of the sum count: FF + 01 + FF is 1FF, which is valid. An empty record
// and a zero byte sum to 0 and are invalid.
TEST(RecordChecksum, EightBitWrappingSumOfFF) {
  const std::vector<std::uint8_t> valid[] = {{0xFF}, {0x80, 0x7F}, {0xFF, 0x01, 0xFF}, {0x10, 0x20, 0x30, 0x9F}};
  const std::vector<std::uint8_t> invalid[] = {{}, {0x00}, {0xFE}, {0xFF, 0xFF}, {0x80, 0x80}};
  for (const auto& bytes : valid) EXPECT_TRUE(RecordSumIsValid(bytes));
  for (const auto& bytes : invalid) EXPECT_FALSE(RecordSumIsValid(bytes));
}

// Date bytes are printed in stored order, time bytes in reverse, since seconds are stored first:
// 30 45 08 becomes 08:45:30.
TEST(BcdText, UpperCaseHexPairsInFieldOrder) {
  const std::array<std::uint8_t, 6> clock = {0x07, 0x11, 0x15, 0x30, 0x45, 0x08};
  EXPECT_EQ(BcdDateText(std::span(clock).first<3>()), "07.11.15");
  EXPECT_EQ(BcdTimeText(std::span(clock).first<3>()), "15:11:07");
  EXPECT_EQ(BcdDateTimeText(clock), "07.11.15 08:45:30");
  // Nibbles above 9 are printed as hex letters, so damaged bytes stay visible in the text.
  const std::array<std::uint8_t, 3> damaged = {0xAB, 0x0C, 0xF0};
  EXPECT_EQ(BcdDateText(damaged), "AB.0C.F0");
}

}  // namespace
}  // namespace zorvel
