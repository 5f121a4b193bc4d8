#include "dump/models/v5c.h"

#include "dump/models/passport_bytes.h"

namespace zorvel::v5c {

PassportEntries DecodePassport(const ModelDescriptor& /*row*/, std::span<const std::uint8_t> file,
                               const LocalDateTime& /*today*/) {
  const PassportBytes b(file);
  // The device designation is written with a Latin "C", unlike the model's own
  // designation "ВИТ-5С"; the two are never compared.
  std::uint8_t number = b.At(kDesignationNumber);
  std::string designation = std::string(number <= 9 ? "ВИТ-5C-0" : "ВИТ-5C-") + b.D(kDesignationNumber);
  return {
      {kRecorderVersionEntry, b.D(kVersion)},
      {kDeviceDesignationEntry, designation},
      {kDeviceSerialEntry, b.T(kDeviceSerial)},
      {kInstallDateEntry, b.Date(kInstallDay, kInstallMonth, "20", kInstallYear)},
      {kCraneModelEntry, b.T(kCraneModel)},
      {kCraneSerialEntry, b.S(kCraneSerial)},
      {kCraneYearEntry, b.S(kCraneYear)},
      {kLoadGroupEntry, "A" + b.D(kLoadGroup)},
      {kManufacturerEntry, b.T(kManufacturer)},
  };
}

}  // namespace zorvel::v5c
