#include "browser/text_compare.h"

#include <cstdint>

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
  char32_t DecodeOne() {
    auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text_[i]); };
    unsigned char lead = byte(pos_);
    if (lead < 0x80) {
      ++pos_;
      return lead;
    }
    std::size_t length = 0;
    char32_t cp = 0;
    char32_t min = 0;
    if ((lead & 0xE0) == 0xC0) {
      length = 2, cp = lead & 0x1Fu, min = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
      length = 3, cp = lead & 0x0Fu, min = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
      length = 4, cp = lead & 0x07u, min = 0x10000;
    }
    if (length != 0 && pos_ + length <= text_.size()) {
      bool valid = true;
      for (std::size_t i = 1; i < length && valid; ++i) {
        unsigned char next = byte(pos_ + i);
        valid = (next & 0xC0) == 0x80;
        cp = (cp << 6) | (next & 0x3Fu);
      }
      if (valid && cp >= min && cp <= 0x10FFFF && (cp < 0xD800 || cp > 0xDFFF)) {
        pos_ += length;
        return cp;
      }
    }
    ++pos_;
    return 0xDC00 + lead;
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
