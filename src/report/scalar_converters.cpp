/*
 * Turns one layout line into one cell value. Convert checks the cell, sheet and offset columns,
 * takes the width, lets Value decode the dump bytes by type, then selects the sheet, writes the
 * range and advances the line index. An error at any step returns at once, so the index moves only
 * after a successful write. Convert must fill offset_ and width_ before Value runs, because the
 * reads take their position and length from them. Dates and loads also depend on the dump's model,
 * which selects the byte form.
 */
#include "report/scalar_converters.h"

#include <algorithm>
#include <array>
#include <bit>
#include <string>

#include "base/cp1251.h"
#include "dump/bytes.h"
#include "dump/device_model.h"
#include "dump/models/all_models.h"
#include "report/number_format.h"
#include "report/scalar_texts.h"

namespace zorvel {
namespace {

// Column numbers as LayoutLine counts them; these converters do not read column 3. kScaleColumn
// serves twice: a decimal scale for the integer types and a whole multiplier for Time.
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

// All 64 bytes start at zero, so a decoder may look at four, five or six bytes even when the
// layout's width supplied fewer.
struct ByteBuffer {
  std::array<std::uint8_t, 64> bytes{};
  size_t size = 0;
  // Points into this buffer, so the view must not outlive it.
  std::span<const std::uint8_t> View() const { return {bytes.data(), size}; }
};

// `width` bytes (already cut to the type's largest) at `offset`; the rest zero.
ByteBuffer ReadBytes(const ReportContext& ctx, std::int64_t offset, int width) {
  ByteBuffer buffer;
  // The width must lie between 0 and 64. Callers cut it to the type's largest, or to 5 for fixed
  // point, and Convert has already refused negative widths.
  buffer.size = static_cast<size_t>(width);
  ctx.ReadAt(offset, std::span<std::uint8_t>(buffer.bytes.data(), buffer.size));
  return buffer;
}

// How the dump's model keeps its dates and loads; a model the program does not
// know is read as ВИТ-5М keeps them.
struct CounterForms {
  CounterDateForm date = CounterDateForm::kMonthDayYear;
  CounterLoadForm load = CounterLoadForm::kSingle;
};
CounterForms CountersOf(std::string_view designation) {
  const std::optional<DeviceModel> model = ModelFromDesignation(designation);
  if (!model) return {};
  return {MapOf(*model).counter_date, MapOf(*model).counter_load};
}

// The first four bytes at most, little-endian.
std::uint32_t LittleEndian(const ByteBuffer& buffer) {
  // A short read is not sign-extended: an Int line of width 2 over the bytes FF FF gives 65535,
  // not -1.
  return static_cast<std::uint32_t>(ReadLittleEndian(buffer.View().first(std::min<size_t>(buffer.size, 4))));
}

// Reads and converts one layout line. Every member that is read from the line
// is read in the order the converters need it, so a line that is passed over
// is never blamed for a column it did not need.
class ScalarField {
 public:
  ScalarField(ReportContext& ctx, ScalarType type, const LayoutLine& line) : ctx_(ctx), type_(type), line_(line) {}

  Result<void> Convert() {
    // These three texts are tested before any number is parsed, so a line with one of them empty
    // is passed over even when its offset or width is malformed.
    Result<std::string_view> first = line_.Text(kFirstCellColumn, "первая ячейка");
    if (!first.ok()) return first.error();
    Result<std::string_view> last = line_.Text(kLastCellColumn, "последняя ячейка");
    if (!last.ok()) return last.error();
    Result<std::string_view> sheet_text = line_.Text(kSheetColumn, "номер листа");
    if (!sheet_text.ok()) return sheet_text.error();
    // Leaves the line index alone, which is what separates a passed-over line from a written one,
    // since both return Ok.
    if (first->empty() || last->empty() || sheet_text->empty()) return Ok();
    Result<std::int32_t> offset = Offset(kOffsetColumn);
    if (!offset.ok()) return offset.error();
    // Only the position of the first byte is tested: in a dump of 1000 bytes offset 999 goes on
    // and 1000 is passed over.
    if (*offset >= ctx_.SourceSize()) return Ok();
    offset_ = *offset;

    Result<std::int32_t> width = line_.Integer(kWidthColumn, "ширина");
    if (!width.ok()) return width.error();
    // A negative width would survive the cut to the type's maximum and become a huge size once
    // cast to size_t. Zero is accepted.
    if (*width < 0) return Error{"столбец 4 (ширина): отрицательная ширина " + std::to_string(*width)};
    width_ = *width;

    // Converted before the sheet is selected, so a bad scale or prefix column is reported without
    // switching sheets.
    Result<CellValue> value = Value();
    if (!value.ok()) return value.error();

    Result<std::int32_t> sheet = line_.Integer(kSheetColumn, "номер листа");
    if (!sheet.ok()) return sheet.error();
    // WriteValue receives cells but no sheet, so the sheet has to be selected first.
    if (Result<void> used = ctx_.UseSheet(*sheet); !used.ok()) return used;
    if (Result<void> written = ctx_.WriteValue(*first, *last, *value); !written.ok()) return written;
    // Comes last so that after a failed write the index still names the line at fault.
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

  // Both offsets share the one width, so the two copies of a counter are read at equal length. A
  // width of 10 on an Int line reads 4 bytes.
  ByteBuffer Read(std::int64_t offset) const {
    return ReadBytes(ctx_, offset, std::min(width_, MaxScalarWidth(type_)));
  }

  // Column 2: 0 means none.
  Result<std::optional<std::int32_t>> SecondOffset() {
    Result<std::int32_t> offset = Offset(kSecondOffsetColumn);
    if (!offset.ok()) return offset.error();
    if (*offset == 0) return std::optional<std::int32_t>();
    return std::optional<std::int32_t>(*offset);
  }

  // Nothing is inserted between prefix, text and suffix; any spacing has to come from the columns
  // themselves.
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
    // Compares the text, not the number: "1.0" takes the numeric path below. The text path keeps
    // every digit, where a float cannot hold all integers above 16777216.
    if (*scale_text == "1") return Text(std::to_string(value));
    Result<double> scale = line_.Decimal(kScaleColumn, "масштаб");
    if (!scale.ok()) return scale.error();
    // The product is formed in double and narrowed at the end: -125 with scale 0.1 gives -12.5.
    // Prefix and suffix are not used for a numeric cell.
    return CellValue(static_cast<float>(static_cast<double>(value) * *scale));
  }

  // Reads at A and, when column 2 names one, at B; keeps the greater by `less`.
  template <class T, class Decode>
  Result<T> ReadMaximum(Decode decode) {
    T value = decode(Read(offset_));
    Result<std::optional<std::int32_t>> second = SecondOffset();
    if (!second.ok()) return second.error();
    if (*second) {
      T other = decode(Read(**second));
      // The comparison is made in T, so the type decides the winner: of FFFF and 0001, UShortInt
      // keeps 65535 but ShortInt keeps 1. For Float, a NaN on either side makes the test false and
      // the value at A stands.
      if (other > value) value = other;
    }
    return value;
  }

  Result<CellValue> Value() {
    switch (type_) {
      case ScalarType::kInt: {
        Result<std::int32_t> v =
            ReadMaximum<std::int32_t>([](const ByteBuffer& b) { return static_cast<std::int32_t>(LittleEndian(b)); });
        if (!v.ok()) return v.error();
        return IntegerValue(*v);
      }
      case ScalarType::kUShortInt: {
        Result<std::uint16_t> v =
            ReadMaximum<std::uint16_t>([](const ByteBuffer& b) { return static_cast<std::uint16_t>(LittleEndian(b)); });
        if (!v.ok()) return v.error();
        return IntegerValue(*v);
      }
      case ScalarType::kShortInt: {
        Result<std::int16_t> v =
            ReadMaximum<std::int16_t>([](const ByteBuffer& b) { return static_cast<std::int16_t>(LittleEndian(b)); });
        if (!v.ok()) return v.error();
        return IntegerValue(*v);
      }
      case ScalarType::kChar: {
        ByteBuffer b = Read(offset_);
        // The text ends at the first zero byte, or at the full width when there is none: 41 42 00
        // 43 gives "AB". The length is counted in dump bytes, before the conversion to UTF-8 can
        // lengthen it.
        auto end = std::find(b.bytes.begin(), b.bytes.begin() + static_cast<std::ptrdiff_t>(b.size), 0);
        std::string_view raw(reinterpret_cast<const char*>(b.bytes.data()), static_cast<size_t>(end - b.bytes.begin()));
        return Text(Cp1251ToUtf8(raw));
      }
      case ScalarType::kUChar:
      case ScalarType::kHex: {
        ByteBuffer b = Read(offset_);
        Result<std::string_view> separator = line_.Text(kSeparatorColumn, "разделитель");
        if (!separator.ok()) return separator.error();
        // The separator also follows the last byte printed, so a suffix comes after that final
        // separator.
        return Text(ReversedBytesText(b.View(), *separator, type_ == ScalarType::kHex));
      }
      case ScalarType::kTime: {
        Result<std::uint32_t> v = ReadMaximum<std::uint32_t>([](const ByteBuffer& b) { return LittleEndian(b); });
        if (!v.ok()) return v.error();
        // The greater copy is chosen before multiplying, so a wrapped product cannot change which
        // copy wins. A counter of 100 minutes with multiplier 60 becomes 6000 seconds, "1:40:00".
        Result<std::int32_t> multiplier = line_.Integer(kScaleColumn, "множитель");
        if (!multiplier.ok()) return multiplier.error();
        // 32-bit unsigned arithmetic, wrapping as the recorder tool's does.
        return Text(DurationText(*v * static_cast<std::uint32_t>(*multiplier)));
      }
      case ScalarType::kData:
        return DateValue();
      case ScalarType::kFloat:
        return FloatValue();
    }
    return CellValue();
  }

  Result<CellValue> DateValue() {
    ByteBuffer b = Read(offset_);
    // The formatters take exactly six bytes; those beyond the width read are zeros from the
    // buffer.
    std::span<const std::uint8_t, 6> six(b.bytes.data(), 6);
    switch (CountersOf(ctx_.ModelDesignation()).date) {
      case CounterDateForm::kDayMonthYear:
        return Text(DayMonthYearText(six));
      case CounterDateForm::kSwitchOnClock:
        return Text(V3ClockText(six));
      case CounterDateForm::kMonthDayYear:
        break;
    }
    // The one date form that looks at the width: at width 4 it prints the century byte too.
    return Text(MonthDayYearText(six, static_cast<int>(b.size)));
  }

  Result<CellValue> FloatValue() {
    // The single-precision value and its frame are worked out before the model is consulted, so a
    // bad second offset or prefix column is an error for fixed-point models as well.
    Result<float> v = ReadMaximum<float>([](const ByteBuffer& b) { return std::bit_cast<float>(LittleEndian(b)); });
    if (!v.ok()) return v.error();
    Result<std::string> text = Framed(FormatGeneral(static_cast<double>(*v), ctx_.DecimalSeparator()));
    if (!text.ok()) return text.error();
    // The fixed-point form reads again through ReadBytes, because Read would cut a Float to 4
    // bytes and lose the fifth. Only offset A counts here.
    if (CountersOf(ctx_.ModelDesignation()).load == CounterLoadForm::kFixed40) {
      // Fixed point values are shown without prefix and suffix.
      ByteBuffer b = ReadBytes(ctx_, offset_, std::min(width_, 5));
      return CellValue(
          FormatGeneral(Fixed40Value(std::span<const std::uint8_t, 5>(b.bytes.data(), 5)), ctx_.DecimalSeparator()));
    }
    return CellValue(std::move(*text));
  }

  ReportContext& ctx_;
  ScalarType type_;
  const LayoutLine& line_;
  // Column 1 once Convert has checked it: not negative and below the source size.
  std::int64_t offset_ = 0;
  // Column 4 as the layout gives it, not negative but still uncut; each read applies its own
  // limit.
  int width_ = 0;
};

}  // namespace

std::optional<ScalarType> ScalarTypeFromKeyword(std::string_view keyword) {
  struct Entry {
    std::string_view keyword;
    ScalarType type;
  };
  static constexpr Entry kEntries[] = {
      {"Int", ScalarType::kInt},   {"UShortInt", ScalarType::kUShortInt}, {"ShortInt", ScalarType::kShortInt},
      {"Char", ScalarType::kChar}, {"UChar", ScalarType::kUChar},         {"Hex", ScalarType::kHex},
      {"Time", ScalarType::kTime}, {"Data", ScalarType::kData},           {"Float", ScalarType::kFloat},
  };
  for (const Entry& e : kEntries) {
    if (e.keyword == keyword) return e.type;
  }
  return std::nullopt;
}

// No value here may exceed the 64 bytes of ByteBuffer, since Read passes the result on as the
// buffer's size.
int MaxScalarWidth(ScalarType type) {
  switch (type) {
    case ScalarType::kInt:
      return 4;
    case ScalarType::kUShortInt:
      return 2;
    case ScalarType::kShortInt:
      return 2;
    case ScalarType::kChar:
      return 49;
    case ScalarType::kUChar:
      return 50;
    case ScalarType::kHex:
      return 50;
    case ScalarType::kTime:
      return 4;
    case ScalarType::kData:
      return 6;
    case ScalarType::kFloat:
      return 4;
  }
  return 0;
}

Result<void> ConvertScalarField(ReportContext& ctx, ScalarType type, const LayoutLine& line) {
  // A new ScalarField for each call keeps one line's offset and width from reaching the next.
  return ScalarField(ctx, type, line).Convert();
}

}  // namespace zorvel
