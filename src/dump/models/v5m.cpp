/*
 * Turns the first passport copy into display text, entry by entry, without testing the check
 * blocks or consulting the second copy.
 */
#include "dump/models/v5m.h"

#include "dump/models/passport_bytes.h"

namespace zorvel::v5m {

PassportEntries DecodePassport(const ModelDescriptor& row, std::span<const std::uint8_t> file,
                               const LocalDateTime& /*today*/) {
  const PassportBytes b(file);
  // Field constants count from the area's start, so every read must add this base.
  const std::size_t area = row.check_blocks.base;
  const std::size_t device_serial = area + kDeviceSerial, crane_serial = area + kCraneSerial;
  // BCD numbers lie lowest digits first, hence the descending offsets: serial bytes 78 56 34 12
  // give "12345678", year bytes 15 20 give "2015".
  return {
      {kRecorderVersionEntry, b.D(area + kVersion)},
      {kDeviceDesignationEntry, std::string(row.designation)},
      {kDeviceSerialEntry,
       b.H(device_serial + 3) + b.H(device_serial + 2) + b.H(device_serial + 1) + b.H(device_serial)},
      {kInstallDateEntry, b.Date(area + kInstallDay, area + kInstallMonth, "20", area + kInstallYear)},
      {kCraneSerialEntry, b.H(crane_serial + 3) + b.H(crane_serial + 2) + b.H(crane_serial + 1) + b.H(crane_serial)},
      {kCraneYearEntry, b.H(area + kCraneYear + 1) + b.H(area + kCraneYear)},
      {kLoadGroupEntry, "A" + b.D(area + kLoadGroup)},  // Latin "A"
  };
}

}  // namespace zorvel::v5m
