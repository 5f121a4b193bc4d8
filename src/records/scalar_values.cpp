/*
 * Reads one typed value from a dump according to a ScalarSpec. ReadStoredScalar cuts the width to
 * the type's limit, copies the bytes into a zero-filled buffer and decodes them as an integer,
 * text or floating-point value. Numeric types normally go through Greater, which also weighs an
 * optional second copy. The alternative held by the returned variant tells the caller how to
 * present the value. The keyword and designation lookups supply what a caller needs to fill the
 * spec.
 */
#include "records/scalar_values.h"

#include <algorithm>
#include <array>
#include <bit>

#include "base/cp1251.h"
#include "dump/bytes.h"
#include "dump/models/all_models.h"
#include "records/record_fields.h"
#include "records/scalar_texts.h"

namespace zorvel {
namespace {

// Holds more than the widest scalar (50 bytes). The bytes past `size` stay zero, and the date and
// fixed-point decoders rely on that when they take six or five bytes whatever the width was.
struct ByteBuffer {
  std::array<std::uint8_t, 64> bytes{};
  std::size_t size = 0;
  std::span<const std::uint8_t> View() const { return {bytes.data(), size}; }
};

ByteBuffer ReadBytes(std::span<const std::uint8_t> dump, std::int64_t offset, int width) {
  ByteBuffer buffer;
  // The clamp keeps the read inside the array and turns a negative width into an empty read.
  buffer.size = static_cast<std::size_t>(std::clamp(width, 0, static_cast<int>(buffer.bytes.size())));
  ReadPadded(dump, offset, std::span<std::uint8_t>(buffer.bytes.data(), buffer.size));
  return buffer;
}

// The first four bytes at most, little-endian.
std::uint32_t LittleEndian(const ByteBuffer& buffer) {
  // A narrow read is not sign-extended: a kShortInt of width 1 holding 0xFF decodes as 255, not
  // -1.
  return static_cast<std::uint32_t>(ReadLittleEndian(buffer.View().first(std::min<std::size_t>(buffer.size, 4))));
}

// Decodes both copies to T before comparing, so signed values order correctly: 3 beats -5,
// although -5 is stored as 0xFFFB. With floats, a NaN in either copy makes the comparison false
// and the first copy stays.
template <class T, class Decode>
T Greater(const ScalarSpec& spec, std::span<const std::uint8_t> dump, int width, Decode decode) {
  T value = decode(ReadBytes(dump, spec.offset, width));
  if (spec.second_offset != 0) {
    T other = decode(ReadBytes(dump, spec.second_offset, width));
    if (other > value) value = other;
  }
  return value;
}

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

// Limits must stay within ByteBuffer's 64 bytes, because ReadBytes would silently cut anything
// wider. The final 0 serves only values outside the enumerators.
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

StoredScalar ReadStoredScalar(const ScalarSpec& spec, std::span<const std::uint8_t> dump) {
  const int width = std::min(std::max(spec.width, 0), MaxScalarWidth(spec.type));
  switch (spec.type) {
    case ScalarType::kInt:
      return std::int64_t{Greater<std::int32_t>(
          spec, dump, width, [](const ByteBuffer& b) { return static_cast<std::int32_t>(LittleEndian(b)); })};
    case ScalarType::kUShortInt:
      return std::int64_t{Greater<std::uint16_t>(
          spec, dump, width, [](const ByteBuffer& b) { return static_cast<std::uint16_t>(LittleEndian(b)); })};
    case ScalarType::kShortInt:
      return std::int64_t{Greater<std::int16_t>(
          spec, dump, width, [](const ByteBuffer& b) { return static_cast<std::int16_t>(LittleEndian(b)); })};
    case ScalarType::kChar: {
      const ByteBuffer b = ReadBytes(dump, spec.offset, width);
      // The search stops at the bytes read, so a text filling its whole width needs no terminating
      // zero. Bytes after the first zero are dropped: 'A', 'B', 0, 'C' gives "AB".
      const auto end = std::find(b.bytes.begin(), b.bytes.begin() + static_cast<std::ptrdiff_t>(b.size), 0);
      return Cp1251ToUtf8(std::string_view(reinterpret_cast<const char*>(b.bytes.data()),
                                           static_cast<std::size_t>(end - b.bytes.begin())));
    }
    case ScalarType::kUChar:
    case ScalarType::kHex:
      return ReversedBytesText(ReadBytes(dump, spec.offset, width).View(), spec.separator,
                               spec.type == ScalarType::kHex);
    case ScalarType::kTime: {
      // The greater copy is picked before multiplying: a count of 90 with multiplier 60 is 5400
      // seconds, shown as "1:30:00".
      const std::uint32_t count = Greater<std::uint32_t>(spec, dump, width, LittleEndian);
      // 32-bit unsigned arithmetic, wrapping as the recorder tool's does.
      return DurationText(count * spec.multiplier);
    }
    case ScalarType::kData: {
      const ByteBuffer b = ReadBytes(dump, spec.offset, width);
      // All six bytes are viewed even after a shorter read, the rest being zero. Only the
      // month-first form needs the real width, which decides whether the year has four digits.
      const std::span<const std::uint8_t, 6> six(b.bytes.data(), 6);
      switch (spec.date) {
        case CounterDateForm::kDayMonthYear:
          return DayMonthYearText(six);
        case CounterDateForm::kSwitchOnClock:
          return V3ClockText(six);
        case CounterDateForm::kMonthDayYear:
          break;
      }
      return MonthDayYearText(six, static_cast<int>(b.size));
    }
    case ScalarType::kFloat:
      if (spec.load == CounterLoadForm::kFixed40) {
        // Starts again from spec.width because the limit for kFloat is 4, which would drop the
        // fifth byte, the one worth 65536 per unit.
        const ByteBuffer b = ReadBytes(dump, spec.offset, std::min(std::max(spec.width, 0), 5));
        return Fixed40Value(std::span<const std::uint8_t, 5>(b.bytes.data(), 5));
      }
      return Greater<float>(spec, dump, width,
                            [](const ByteBuffer& b) { return std::bit_cast<float>(LittleEndian(b)); });
  }
  return std::string();
}

CounterDateForm CounterDateFormOf(std::string_view designation) {
  const std::optional<DeviceModel> model = ModelFromDesignation(designation);
  // The fallback matches ScalarSpec's default date form, as the one below matches its default load
  // form.
  return model ? MapOf(*model).counter_date : CounterDateForm::kMonthDayYear;
}

CounterLoadForm CounterLoadFormOf(std::string_view designation) {
  const std::optional<DeviceModel> model = ModelFromDesignation(designation);
  return model ? MapOf(*model).counter_load : CounterLoadForm::kSingle;
}

}  // namespace zorvel
