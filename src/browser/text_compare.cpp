#include "browser/text_compare.h"

#include <cstdint>

#include "base/utf8.h"

namespace zorvel {
namespace {

// Walks UTF-8 text as UTF-16 code units. A code point above U+FFFF yields its
// two surrogates, which is what puts it before U+E000..U+FFFF in this order.
class Utf16Units {
 public:
  explicit Utf16Units(std::string_view text) : text_(text) {}

  bool Next(std::uint16_t& unit) {
    if (pending_low_ != 0) {
      unit = pending_low_;
      pending_low_ = 0;
      return true;
    }
    if (pos_ >= text_.size()) return false;
    char32_t cp = DecodeOne();
    if (cp >= 0x10000) {
      cp -= 0x10000;
      unit = static_cast<std::uint16_t>(0xD800 + (cp >> 10));
      pending_low_ = static_cast<std::uint16_t>(0xDC00 + (cp & 0x3FF));
    } else {
      unit = static_cast<std::uint16_t>(cp);
    }
    return true;
  }

 private:
  // A byte that starts no code point stands for itself as a lone low
  // surrogate, above every character of its lead's range.
  char32_t DecodeOne() {
    const auto lead = static_cast<unsigned char>(text_[pos_]);
    return DecodeUtf8(text_, pos_).value_or(0xDC00 + lead);
  }

  std::string_view text_;
  std::size_t pos_ = 0;
  std::uint16_t pending_low_ = 0;
};

std::uint16_t FoldLatin(std::uint16_t unit) {
  return unit >= 'a' && unit <= 'z' ? static_cast<std::uint16_t>(unit - ('a' - 'A')) : unit;
}

int CountRest(Utf16Units& units) {
  int count = 0;
  std::uint16_t unit = 0;
  while (units.Next(unit)) ++count;
  return count;
}

}  // namespace

int CompareListTexts(std::string_view a, std::string_view b) {
  Utf16Units ua(a), ub(b);
  std::uint16_t ca = 0, cb = 0;
  for (;;) {
    bool has_a = ua.Next(ca);
    bool has_b = ub.Next(cb);
    if (has_a && has_b) {
      int diff = static_cast<int>(FoldLatin(ca)) - static_cast<int>(FoldLatin(cb));
      if (diff != 0) return diff;
      continue;
    }
    if (!has_a && !has_b) return 0;
    // One text is the beginning of the other: the difference of the lengths.
    return has_a ? 1 + CountRest(ua) : -(1 + CountRest(ub));
  }
}

}  // namespace zorvel
