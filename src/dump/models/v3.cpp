#include "dump/models/v3.h"

#include <tuple>

#include "dump/models/passport_bytes.h"

namespace zorvel::v3 {
namespace {

// ВИТ-3 keeps two year digits; a date that would lie in the future belongs to
// the last century.
std::string InstallDate(const PassportBytes& b, const LocalDateTime& today) {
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
      if (installed > now) return b.Date(kInstallDay, kInstallMonth, "19", kInstallYear);
    }
  }
  return b.Date(kInstallDay, kInstallMonth, "20", kInstallYear);
}

}  // namespace

PassportEntries DecodePassport(const ModelDescriptor& /*row*/, std::span<const std::uint8_t> file,
                               const LocalDateTime& today) {
  const PassportBytes b(file);
  return {
      {kRecorderVersionEntry, "1.0"},
      {kDeviceDesignationEntry, "ВИТ-3-"},
      {kInstallDateEntry, InstallDate(b, today)},
  };
}

}  // namespace zorvel::v3
