#include "dump/models/v5b.h"

#include <array>

#include "dump/models/passport_bytes.h"

namespace zorvel::v5b {

PassportEntries DecodePassport(const ModelDescriptor& row, std::span<const std::uint8_t> file,
                               const LocalDateTime& /*today*/) {
  const PassportBytes b(file);
  // The recorder writes Б and П with its own codes; only the crane model's
  // bytes are translated, nothing else of the image.
  std::array<std::uint8_t, kCraneModel.width> model{};
  for (std::size_t i = 0; i < model.size(); ++i) {
    std::uint8_t c = b.At(kCraneModel.offset + i);
    model[i] = c == kRecorderBe ? kCp1251Be : c == kRecorderPe ? kCp1251Pe : c;
  }
  return {
      {kRecorderVersionEntry, b.D(kVersion)},
      {kDeviceDesignationEntry, std::string(row.designation)},
      {kDeviceSerialEntry, b.T(kDeviceSerial)},
      {kInstallDateEntry, b.Date(kInstallDay, kInstallMonth, "20", kInstallYear)},
      {kCraneModelEntry, ReadTextSlot(model, {0, model.size()})},
      {kCraneSerialEntry, b.S(kCraneSerial)},
      {kCraneYearEntry, b.S(kCraneYear)},
      {kLoadGroupEntry, "A" + b.D(kLoadGroup)},
  };
}

}  // namespace zorvel::v5b
