#pragma once
// A model row's counters and settings as the shipped report shows them on its
// passport sheet: named, scaled and framed as the shipped layout files' lines
// for them are (a test holds those lines to this), one row from B23 on in the
// order of the model row. The logs tab, the comparison and the register read
// the counters from here, with no layout file.
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "dump/models/model_map.h"

namespace zorvel {

// How the report's layout line of a counter of this type names and shows it.
struct CounterLineForm {
  std::string_view name;       // the line's field name
  std::string_view scale;      // its scale column: "1" writes the integer's text
  double factor = 1;           // the scale as a number (Time: the multiplier)
  std::string_view separator;  // after each byte (UChar, Hex)
  // The passport sheet formats its cell as Text: the text is kept as written
  // (a program version, a board number), never read as a number or date.
  bool kept_as_text = false;
};

// None when the row's keyword is no counter type the shipped layouts know.
const CounterLineForm* CounterLineFormOf(const CounterField& field, const ModelDescriptor& row);

// A counter as the report writes it: a text, or a scaled number written as a
// single-precision number.
struct ShownCounter {
  std::string_view name;
  std::string_view keyword;
  std::int64_t offset = 0;
  int row = 0;  // of the passport sheet, column B
  std::variant<std::string, float> value;
  bool kept_as_text = false;
};

// Every counter of `row` whose offset lies inside `dump` (an .rpk layout).
std::vector<ShownCounter> ShownCounters(const ModelDescriptor& row, std::span<const std::uint8_t> dump,
                                        char decimal_separator);

// Where the shipped report's passport sheet shows the first counter.
inline constexpr int kFirstCounterRow = 23;

}  // namespace zorvel
