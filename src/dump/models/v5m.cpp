/*
 * Turns the passport bytes of one recorder model into entry and text pairs, and is reached through
 * the decode_passport pointer in kModel.
 */
#include "dump/models/v5m.h"

#include "dump/models/passport_bytes.h"

namespace zorvel::v5m {

PassportEntries DecodePassport(std::span<const std::uint8_t> file, const LocalDateTime& /*today*/) {
  const PassportBytes b(file);
  // BCD numbers are joined from the highest offset down, so bytes 78 56 34 12 read 12345678.
  return {
      {kRecorderVersionEntry, b.D(kVersion)},
      {kDeviceDesignationEntry, std::string(kModel.designation)},
      {kDeviceSerialEntry,
       b.H(kDeviceSerial + 3) + b.H(kDeviceSerial + 2) + b.H(kDeviceSerial + 1) + b.H(kDeviceSerial)},
      {kInstallDateEntry, b.Date(kInstallDay, kInstallMonth, "20", kInstallYear)},
      {kCraneSerialEntry, b.H(kCraneSerial + 3) + b.H(kCraneSerial + 2) + b.H(kCraneSerial + 1) + b.H(kCraneSerial)},
      {kCraneYearEntry, b.H(kCraneYear + 1) + b.H(kCraneYear)},
      {kLoadGroupEntry, "A" + b.D(kLoadGroup)},  // Latin "A"
  };
}

}  // namespace zorvel::v5m
