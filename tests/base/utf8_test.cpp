#include "base/utf8.h"

#include <optional>
#include <string_view>

#include "gtest/gtest.h"

namespace zorvel {
namespace {

// The sequence length answers for the shape alone; the decoder also refuses
// what a well-shaped sequence must not encode. Both step one byte past a
// refused sequence.
TEST(Utf8, ShapeAndMeaningOfASequence) {
  struct Case {
    std::string_view text;
    std::size_t length;            // Utf8SequenceLength at 0
    std::optional<char32_t> code;  // DecodeUtf8 at 0
  };
  const Case cases[] = {
      {"A", 1, U'A'},
      {"Ж", 2, U'Ж'},
      {"€", 3, U'€'},
      {"\xF0\x9F\x98\x80", 4, U'\U0001F600'},
      {"\xC0\x81", 2, std::nullopt},          // overlong
      {"\xED\xA0\x80", 3, std::nullopt},      // surrogate
      {"\xF4\x90\x80\x80", 4, std::nullopt},  // above U+10FFFF
      {"\xD0", 0, std::nullopt},              // cut short
      {"\xD0"
       "A",
       0, std::nullopt},          // no continuation byte
      {"\x80", 0, std::nullopt},  // a continuation byte cannot lead
      {"\xF8\x80\x80\x80\x80", 0, std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Utf8SequenceLength(c.text, 0), c.length) << c.text;
    std::size_t pos = 0;
    EXPECT_EQ(DecodeUtf8(c.text, pos), c.code) << c.text;
    EXPECT_EQ(pos, c.code ? c.length : 1) << c.text;
  }
}

}  // namespace
}  // namespace zorvel
