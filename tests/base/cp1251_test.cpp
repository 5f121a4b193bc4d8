/*
 * Checks conversion between UTF-8 and code page 1251 both ways: known pairs first, then all 256
 * byte values, then input that cannot be converted. The strict encoder reports an error, while the
 * lossy one writes a question mark.
 */
#include "base/cp1251.h"

#include <gtest/gtest.h>

namespace zorvel {
namespace {

TEST(Cp1251, KnownCharacters) {
  struct Case {
    const char* utf8;
    std::string cp1251;
  };
  const Case cases[] = {
      {"№", "\xB9"},
      {"ВИТ-5М", "\xC2\xC8\xD2-5\xCC"},
      {"ВИТ-5Б", "\xC2\xC8\xD2-5\xC1"},
      {"ВИТ-5С", "\xC2\xC8\xD2-5\xD1"},
      {"Ёё", "\xA8\xB8"},
      {"€", "\x88"},
      {"abc", "abc"},
  };
  for (const Case& c : cases) {
    Result<std::string> encoded = Utf8ToCp1251(c.utf8);
    ASSERT_TRUE(encoded) << c.utf8;
    EXPECT_EQ(*encoded, c.cp1251) << c.utf8;
    EXPECT_EQ(Cp1251ToUtf8(c.cp1251), c.utf8);
  }
}

// Byte 0x98 has no character in this code page, yet decoding must give it something that encodes
// back.
TEST(Cp1251, EveryByteRoundTrips) {
  std::string all;
  for (int b = 0; b < 256; ++b) all.push_back(static_cast<char>(b));
  Result<std::string> back = Utf8ToCp1251(Cp1251ToUtf8(all));
  ASSERT_TRUE(back);
  EXPECT_EQ(*back, all);
}

TEST(Cp1251, CharacterOutsideTheCodePageIsAnError) {
  Result<std::string> r = Utf8ToCp1251("Кран 日");
  ASSERT_FALSE(r);
  EXPECT_NE(r.error().message.find("日"), std::string::npos);
  // Positions count characters from 1: four letters and a space precede it, though it starts at
  // byte offset 9.
  EXPECT_NE(r.error().message.find("position 6"), std::string::npos);
  EXPECT_EQ(Utf8ToCp1251Lossy("Кран 日"), "\xCA\xF0\xE0\xED ?");
}

TEST(Cp1251, MalformedUtf8IsAnError) {
  EXPECT_FALSE(Utf8ToCp1251("\xD0"));
  EXPECT_FALSE(Utf8ToCp1251("\xC0\x80"));  // overlong NUL
}

}  // namespace
}  // namespace zorvel
