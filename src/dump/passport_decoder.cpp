#include "dump/passport_decoder.h"

#include <array>
#include <cstdio>
#include <tuple>

#include "dump/models/all_models.h"
#include "dump/text_slot.h"

namespace zorvel {
namespace {

// Readers of the passport notation. A byte beyond the end of the file reads as
// zero, as everywhere in a dump.
class PassportBytes {
 public:
  explicit PassportBytes(std::span<const std::uint8_t> file) : file_(file) {}

  std::uint8_t At(std::size_t n) const { return n < file_.size() ? file_[n] : 0; }

  // H(n): two upper-case hex digits; BCD bytes thereby read as their decimal digits.
  std::string H(std::size_t n) const {
    char buf[3];
    std::snprintf(buf, sizeof buf, "%02X", static_cast<unsigned>(At(n)));
    return buf;
  }
  // D(n): unsigned decimal.
  std::string D(std::size_t n) const { return std::to_string(At(n)); }
  // S(n): signed 16-bit little-endian.
  std::string S(std::size_t n) const {
    auto value = static_cast<std::int16_t>(static_cast<std::uint16_t>(At(n) | (At(n + 1) << 8)));
    return std::to_string(value);
  }
  std::string T(TextSlot slot) const { return ReadTextSlot(file_, slot); }

 private:
  std::span<const std::uint8_t> file_;
};

std::string DateText(const PassportBytes& b, std::size_t day, std::size_t month, std::string_view century,
                     std::size_t year) {
  return b.H(day) + "." + b.H(month) + "." + std::string(century) + b.H(year);
}

PassportEntries DecodePassportV5M(const PassportBytes& b) {
  using namespace v5m;
  return {
      {1, b.D(kVersion)},
      {2, std::string(Designation(DeviceModel::kV5M))},
      {3, b.H(kDeviceSerial + 3) + b.H(kDeviceSerial + 2) + b.H(kDeviceSerial + 1) + b.H(kDeviceSerial)},
      {4, DateText(b, kInstallDay, kInstallMonth, "20", kInstallYear)},
      {6, b.H(kCraneSerial + 3) + b.H(kCraneSerial + 2) + b.H(kCraneSerial + 1) + b.H(kCraneSerial)},
      {8, b.H(kCraneYear + 1) + b.H(kCraneYear)},
      {9, "A" + b.D(kLoadGroup)},  // Latin "A"
  };
}

PassportEntries DecodePassportV5B(const PassportBytes& b) {
  using namespace v5b;
  // The recorder writes Б and П with its own codes; only the crane model's
  // bytes are translated, nothing else of the image.
  std::array<std::uint8_t, kCraneModel.width> model{};
  for (std::size_t i = 0; i < model.size(); ++i) {
    std::uint8_t c = b.At(kCraneModel.offset + i);
    model[i] = c == kRecorderBe ? kCp1251Be : c == kRecorderPe ? kCp1251Pe : c;
  }
  return {
      {1, b.D(kVersion)},
      {2, std::string(Designation(DeviceModel::kV5B))},
      {3, b.T(kDeviceSerial)},
      {4, DateText(b, kInstallDay, kInstallMonth, "20", kInstallYear)},
      {5, ReadTextSlot(model, {0, model.size()})},
      {6, b.S(kCraneSerial)},
      {8, b.S(kCraneYear)},
      {9, "A" + b.D(kLoadGroup)},
  };
}

PassportEntries DecodePassportV5C(const PassportBytes& b) {
  using namespace v5c;
  // The device designation is written with a Latin "C", unlike the model's own
  // designation "ВИТ-5С"; the two are never compared.
  std::uint8_t number = b.At(kDesignationNumber);
  std::string designation = std::string(number <= 9 ? "ВИТ-5C-0" : "ВИТ-5C-") + b.D(kDesignationNumber);
  return {
      {1, b.D(kVersion)},
      {2, designation},
      {3, b.T(kDeviceSerial)},
      {4, DateText(b, kInstallDay, kInstallMonth, "20", kInstallYear)},
      {5, b.T(kCraneModel)},
      {6, b.S(kCraneSerial)},
      {8, b.S(kCraneYear)},
      {9, "A" + b.D(kLoadGroup)},
      {10, b.T(kManufacturer)},
  };
}

// A BCD byte as its two decimal digits; -1 when it holds a hex letter.
int BcdValue(std::uint8_t byte) {
  int high = byte >> 4, low = byte & 0x0F;
  if (high > 9 || low > 9) return -1;
  return high * 10 + low;
}

// ВИТ-3 keeps two year digits; a date that would lie in the future belongs to
// the last century.
std::string V3InstallDate(const PassportBytes& b, const LocalDateTime& today) {
  using namespace v3;
  std::uint8_t day_byte = b.At(kInstallDay), month_byte = b.At(kInstallMonth);
  bool in_range = day_byte >= 1 && day_byte <= 0x31 && month_byte >= 1 && month_byte <= 0x12;
  if (in_range) {
    int day = BcdValue(day_byte), month = BcdValue(month_byte), yy = BcdValue(b.At(kInstallYear));
    // Bytes that pass the range test may still be no date at all (day 0x1A,
    // 31 February, a year byte 0x9A). There is nothing to compare then: the
    // date keeps the century 20 and the other entries are decoded as usual.
    if (day >= 0 && month >= 0 && yy >= 0 && IsRealDate(2000 + yy, month, day)) {
      auto installed = std::make_tuple(2000 + yy, month, day);
      auto now = std::make_tuple(today.year, today.month, today.day);  // the time of day plays no part
      if (installed > now) return DateText(b, kInstallDay, kInstallMonth, "19", kInstallYear);
    }
  }
  return DateText(b, kInstallDay, kInstallMonth, "20", kInstallYear);
}

PassportEntries DecodePassportV3(const PassportBytes& b, const LocalDateTime& today) {
  return {
      {1, "1.0"},
      {2, "ВИТ-3-"},
      {4, V3InstallDate(b, today)},
  };
}

}  // namespace

PassportEntries DecodePassport(DeviceModel model, std::span<const std::uint8_t> file, const LocalDateTime& today) {
  PassportBytes bytes(file);
  switch (model) {
    case DeviceModel::kV5M:
      return DecodePassportV5M(bytes);
    case DeviceModel::kV5B:
      return DecodePassportV5B(bytes);
    case DeviceModel::kV5C:
      return DecodePassportV5C(bytes);
    case DeviceModel::kV3:
      return DecodePassportV3(bytes, today);
  }
  return {};
}

PassportEntries ReadDumpTrailer(std::span<const std::uint8_t> file, DeviceModel model) {
  PassportEntries entries;
  for (const TrailerSlot& t : TrailerSlotsOf(model)) entries.push_back({t.entry, ReadTextSlot(file, t.slot)});
  return entries;
}

void ApplyEntries(const PassportEntries& entries, PassportFields& fields) {
  for (const PassportEntry& e : entries) {
    if (e.index >= 0 && e.index < static_cast<int>(kPassportFieldCount)) {
      fields[static_cast<std::size_t>(e.index)] = e.text;
    }
  }
}

}  // namespace zorvel
