/*
 * Carries one layout line from its columns to one written cell range. Convert checks the line and
 * fixes offset and width, Stored reads the dump by the line's type, and Value turns the result
 * into a cell value according to which alternative it holds. The worksheet is selected only after
 * the value and the sheet number have been obtained, so a line with a bad column leaves the sheet
 * in use as it was. The line index moves on only after a successful write.
 */
#include "report/scalar_converters.h"

#include <string>
#include <variant>

#include "records/number_format.h"

namespace zorvel {
namespace {

// Error texts quote these column numbers, and the width message in Convert spells its 4 out, so it
// has to change together with kWidthColumn. Column 5 has two uses: a decimal scale for integer
// types and a whole multiplier for kTime.
constexpr int kOffsetColumn = 1;
constexpr int kSecondOffsetColumn = 2;
constexpr int kWidthColumn = 4;
constexpr int kScaleColumn = 5;
constexpr int kSheetColumn = 6;
constexpr int kFirstCellColumn = 7;
constexpr int kLastCellColumn = 8;
constexpr int kPrefixColumn = 9;
constexpr int kSeparatorColumn = 10;
constexpr int kSuffixColumn = 11;

// Reads and converts one layout line. Every member that is read from the line
// is read in the order the converters need it, so a line that is passed over
// is never blamed for a column it did not need.
class ScalarField {
 public:
  ScalarField(ReportContext& ctx, ScalarType type, const LayoutLine& line) : ctx_(ctx), type_(type), line_(line) {}

  // Returns success both for a written line and for one passed over; the difference shows only in
  // the line index, which a passed-over line leaves alone.
  Result<void> Convert() {
    Result<std::string_view> first = line_.Text(kFirstCellColumn, "первая ячейка");
    if (!first.ok()) return first.error();
    Result<std::string_view> last = line_.Text(kLastCellColumn, "последняя ячейка");
    if (!last.ok()) return last.error();
    // Read as text first so that an empty sheet column passes the line over instead of failing as
    // a bad number; the number itself is parsed after the value.
    Result<std::string_view> sheet_text = line_.Text(kSheetColumn, "номер листа");
    if (!sheet_text.ok()) return sheet_text.error();
    if (first->empty() || last->empty() || sheet_text->empty()) return Ok();
    Result<std::int32_t> offset = Offset(kOffsetColumn);
    if (!offset.ok()) return offset.error();
    // With a dump of 1000 bytes, offset 999 is still read and 1000 is passed over. Only the first
    // offset is tested here. A negative one never gets this far, as Offset has turned it into an
    // error.
    if (*offset >= ctx_.SourceSize()) return Ok();
    offset_ = *offset;

    Result<std::int32_t> width = line_.Integer(kWidthColumn, "ширина");
    if (!width.ok()) return width.error();
    if (*width < 0) return Error{"столбец 4 (ширина): отрицательная ширина " + std::to_string(*width)};
    width_ = *width;

    Result<CellValue> value = Value();
    if (!value.ok()) return value.error();

    Result<std::int32_t> sheet = line_.Integer(kSheetColumn, "номер листа");
    if (!sheet.ok()) return sheet.error();
    if (Result<void> used = ctx_.UseSheet(*sheet); !used.ok()) return used;
    if (Result<void> written = ctx_.WriteValue(*first, *last, *value); !written.ok()) return written;
    ctx_.SetLineIndex(ctx_.LineIndex() + 1);
    return Ok();
  }

 private:
  Result<std::int32_t> Offset(int column) {
    Result<std::int32_t> offset = line_.Integer(column, column == kOffsetColumn ? "смещение" : "второе смещение");
    if (!offset.ok()) return offset;
    if (*offset < 0) {
      return Error{"столбец " + std::to_string(column) + ": отрицательное смещение " + std::to_string(*offset)};
    }
    return offset;
  }

  // Column 2: 0 means none.
  Result<std::optional<std::int32_t>> SecondOffset() {
    // A negative second offset is an error just like a negative first one; the test for 0 comes
    // after that check.
    Result<std::int32_t> offset = Offset(kSecondOffsetColumn);
    if (!offset.ok()) return offset.error();
    if (*offset == 0) return std::optional<std::int32_t>();
    return std::optional<std::int32_t>(*offset);
  }

  // The prefix is read before the suffix, so when both columns are bad the prefix is the one
  // reported.
  Result<std::string> Framed(std::string_view text) const {
    Result<std::string_view> prefix = line_.Text(kPrefixColumn, "префикс");
    if (!prefix.ok()) return prefix.error();
    Result<std::string_view> suffix = line_.Text(kSuffixColumn, "суффикс");
    if (!suffix.ok()) return suffix.error();
    std::string out(*prefix);
    out += text;
    out += *suffix;
    return out;
  }

  Result<CellValue> Text(std::string_view text) const {
    Result<std::string> framed = Framed(text);
    if (!framed.ok()) return framed.error();
    return CellValue(std::move(*framed));
  }

  // "Int", "UShortInt", "ShortInt": "1" writes the text, any other scale a
  // single-precision number.
  Result<CellValue> IntegerValue(std::int64_t value) const {
    Result<std::string_view> scale_text = line_.Text(kScaleColumn, "масштаб");
    if (!scale_text.ok()) return scale_text.error();
    // The comparison is on the text, so a scale of equal value written differently takes the
    // number path. There a stored 250 with scale 0.1 becomes the number 25, and prefix and suffix
    // are not read at all. A single holds whole numbers exactly only up to 16777216, while the
    // text path keeps every digit.
    if (*scale_text == "1") return Text(std::to_string(value));
    Result<double> scale = line_.Decimal(kScaleColumn, "масштаб");
    if (!scale.ok()) return scale.error();
    return CellValue(static_cast<float>(static_cast<double>(value) * *scale));
  }

  // The dump's bytes read as the line's type; the columns each type needs are
  // read in the order the type needs them.
  Result<StoredScalar> Stored() {
    // Offset, width and the model's date and load forms are set for every type. The remaining
    // members keep their defaults unless a case below fills them.
    ScalarSpec spec;
    spec.type = type_;
    spec.offset = offset_;
    spec.width = width_;
    spec.date = CounterDateFormOf(ctx_.ModelDesignation());
    spec.load = CounterLoadFormOf(ctx_.ModelDesignation());
    switch (type_) {
      case ScalarType::kInt:
      case ScalarType::kUShortInt:
      case ScalarType::kShortInt:
      case ScalarType::kFloat:
      case ScalarType::kTime: {
        Result<std::optional<std::int32_t>> second = SecondOffset();
        if (!second.ok()) return second.error();
        // No second offset goes back to 0 here, the same mark the layout column uses for none.
        spec.second_offset = second->value_or(0);
        if (type_ == ScalarType::kTime) {
          Result<std::int32_t> multiplier = line_.Integer(kScaleColumn, "множитель");
          if (!multiplier.ok()) return multiplier.error();
          spec.multiplier = static_cast<std::uint32_t>(*multiplier);
        }
        break;
      }
      case ScalarType::kUChar:
      case ScalarType::kHex: {
        Result<std::string_view> separator = line_.Text(kSeparatorColumn, "разделитель");
        if (!separator.ok()) return separator.error();
        spec.separator = *separator;
        break;
      }
      // These types need no further column, so a bad second offset, scale or separator on such a
      // line goes unreported at this stage.
      case ScalarType::kChar:
      case ScalarType::kData:
        break;
    }
    return ReadStoredScalar(spec, ctx_.Source());
  }

  Result<CellValue> Value() {
    Result<StoredScalar> stored = Stored();
    if (!stored.ok()) return stored.error();
    if (const auto* integer = std::get_if<std::int64_t>(&*stored)) return IntegerValue(*integer);
    if (const auto* text = std::get_if<std::string>(&*stored)) return Text(*text);
    if (const auto* fixed = std::get_if<double>(&*stored)) {
      // Fixed point values are shown without prefix and suffix, which are
      // read all the same.
      if (Result<std::string> framed = Framed({}); !framed.ok()) return framed.error();
      return CellValue(FormatGeneral(*fixed, ctx_.DecimalSeparator()));
    }
    // Whatever is left is taken to be a float, and std::get throws on anything else, so a new
    // alternative in StoredScalar needs its own branch above. Unlike the double, this value is
    // framed.
    return Text(FormatGeneral(static_cast<double>(std::get<float>(*stored)), ctx_.DecimalSeparator()));
  }

  ReportContext& ctx_;
  ScalarType type_;
  // Held by reference, so the line and the context must outlive the object; ConvertScalarField
  // ensures this by using it within a single call.
  const LayoutLine& line_;
  // Convert sets offset and width before it calls Value; Stored reads them and would otherwise see
  // the zeros given here.
  std::int64_t offset_ = 0;
  int width_ = 0;
};

}  // namespace

Result<void> ConvertScalarField(ReportContext& ctx, ScalarType type, const LayoutLine& line) {
  return ScalarField(ctx, type, line).Convert();
}

}  // namespace zorvel
