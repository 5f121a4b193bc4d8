#include <gtest/gtest.h>

#include <string>

#include "base/cp1251.h"
#include "dump/text_slot.h"
#include "dump_fixture.h"

namespace zorvel {
namespace {

using test::Bytes;

TEST(TextSlot, WritingCutsToTheWidthAndPadsWithZeros) {
  const struct {
    std::size_t width;
    std::string text;       // UTF-8
    std::string slot;       // cp1251 bytes of the whole slot
    std::string read_back;  // UTF-8
  } cases[] = {
      {20, "12345678901234567890", "12345678901234567890", "12345678901234567890"},  // full, no zero byte
      {20, "123456789012345678901234567890", "12345678901234567890", "12345678901234567890"},
      {20, "", std::string(20, '\0'), ""},
      {5, "2009", std::string("2009\0", 5), "2009"},
      {5, "A12", std::string("A12\0\0", 5), "A12"},
      {6, "Кран №7", "\xCA\xF0\xE0\xED \xB9", "Кран №"},  // one byte a letter, "№" is 0xB9
      {4, "a✓b", std::string("a?b\0", 4), "a?b"},         // no code in cp1251
  };
  for (const auto& c : cases) {
    Bytes file(c.width + 4, 0xEE);
    WriteTextSlot(file, {2, c.width}, c.text);
    EXPECT_EQ(std::string(file.begin() + 2, file.begin() + 2 + static_cast<std::ptrdiff_t>(c.width)), c.slot) << c.text;
    EXPECT_EQ(file[1], 0xEE);  // neighbours untouched
    EXPECT_EQ(file[c.width + 2], 0xEE);
    EXPECT_EQ(ReadTextSlot(file, {2, c.width}), c.read_back) << c.text;
  }
}

TEST(TextSlot, ReadingStopsAtTheFirstZeroOrTheEndOfTheData) {
  Bytes data;
  test::PutRaw(data, 0, std::string("AB\0CD\xC0\xC1", 7));
  const struct {
    TextSlot slot;
    std::string text;
  } cases[] = {
      {{0, 7}, "AB"},
      {{3, 4}, "CDАБ"},         // no zero in the slot: all of it
      {{3, 2}, "CD"},           // only the slot's width
      {{5, 10}, "АБ"},          // cut off by the end of the data
      {{7, 5}, ""},             // starts at the end
      {{1000, 5}, ""},          // far beyond
      {{SIZE_MAX - 1, 5}, ""},  // an offset that would wrap around
  };
  for (const auto& c : cases) EXPECT_EQ(ReadTextSlot(data, c.slot), c.text) << c.slot.offset;
}

}  // namespace
}  // namespace zorvel
