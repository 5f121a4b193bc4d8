#pragma once
// A single value of a recorder's memory (a counter, a setting, a passport
// text) read as a layout's scalar field line or a model row's counter reads
// it: a few bytes at an offset, of one of nine types. What is read is kept as
// the line's scale and framing will show it; the report and the logs apply
// those.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>

#include "dump/models/model_map.h"

namespace zorvel {

enum class ScalarType { kInt, kUShortInt, kShortInt, kChar, kUChar, kHex, kTime, kData, kFloat };

// "Int", "UShortInt", ... compared exactly; nullopt for any other keyword.
std::optional<ScalarType> ScalarTypeFromKeyword(std::string_view keyword);

// Largest read width of each type; a wider width is cut to it.
int MaxScalarWidth(ScalarType type);

struct ScalarSpec {
  ScalarType type = ScalarType::kInt;
  std::int64_t offset = 0;
  // kInt, kUShortInt, kShortInt, kTime, kFloat: a second copy, the greater
  // value counts; 0 = none.
  std::int64_t second_offset = 0;
  int width = 0;                        // as asked; cut to MaxScalarWidth
  std::string_view separator;           // kUChar, kHex: after each byte
  std::uint32_t multiplier = 1;         // kTime: the stored count × this is seconds
  CounterDateForm date = CounterDateForm::kMonthDayYear;  // kData
  CounterLoadForm load = CounterLoadForm::kSingle;        // kFloat
};

// kInt, kUShortInt, kShortInt: the integer, shown as is or scaled. kChar,
// kUChar, kHex, kTime, kData: the text. kFloat: the single-precision value,
// or (CounterLoadForm::kFixed40) the fixed-point value as a double, which is
// shown without the line's framing.
using StoredScalar = std::variant<std::int64_t, std::string, float, double>;

// Bytes beyond the end of `dump` read as zero.
StoredScalar ReadStoredScalar(const ScalarSpec& spec, std::span<const std::uint8_t> dump);

// How a model keeps its counters' dates and loads; a model the program does
// not know (no row) keeps them as ВИТ-5М does.
CounterDateForm CounterDateFormOf(std::string_view designation);
CounterLoadForm CounterLoadFormOf(std::string_view designation);

}  // namespace zorvel
