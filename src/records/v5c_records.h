#pragma once
// The three logs of a ВИТ-5С recorder as records: the overload ring and the
// КДС ring, each from the slot its pointer (stored three times) designates,
// and the operational log in storage order. Records whose sum is not 0xFF
// are no records. Where the logs lie is the model's map (dump/models/v5c.h).
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "records/record_fields.h"

namespace zorvel::v5c {

struct V5cOverload {
  BcdDate date;
  Scaled load;       // t, hundredths, unsigned
  Scaled reach;      // m, hundredths
  std::uint8_t load_percent = 0;
  std::uint8_t mode = 0;  // operating mode
  friend bool operator==(const V5cOverload&, const V5cOverload&) = default;
};

// A switching of the КДС bypass key.
struct V5cKdsSwitch {
  BcdDateTime time;
  std::uint8_t switched_on = 0;  // 1 on, 0 off
  std::int16_t event_code = 0;
  friend bool operator==(const V5cKdsSwitch&, const V5cKdsSwitch&) = default;
};

// Firmware "33" keeps the boom angle in whole degrees, every other version in
// tenths.
enum class OperVariant : std::uint8_t { kAngleInTenths, kAngleInDegrees };
OperVariant OperVariantOf(std::string_view recorder_version);

struct V5cOperRecord {
  BcdDateTime time;
  Scaled load;          // t, hundredths
  Scaled capacity;      // t, hundredths
  Scaled reach;         // m, hundredths, unsigned
  Scaled boom_angle;    // degrees: tenths, or whole (OperVariant)
  Scaled load_percent;  // %, hundredths
  std::uint8_t outriggers = 0;  // configuration code
  Scaled boom_length;           // m, tenths
  std::uint8_t mode = 0;
  Scaled wind;  // m/s, tenths
  // Eight flags each, bit 7 first; the bytes in the order they are shown.
  std::uint8_t flags_25 = 0, flags_20 = 0, flags_26 = 0, flags_28 = 0, flags_27 = 0, flags_29 = 0;
  std::uint8_t sensor_code = 0;
  std::uint8_t supply_voltage = 0;  // tenths of a volt
  std::uint8_t operation_code = 0;
  friend bool operator==(const V5cOperRecord&, const V5cOperRecord&) = default;
};

// Each in reading order: a ring from its start slot round, the operational log
// from record 0. None when `each` stopped the reading.
std::optional<std::vector<V5cOverload>> DecodeOverloads(std::span<const std::uint8_t> dump,
                                                          const EachSlot& each = {});
std::optional<std::vector<V5cKdsSwitch>> DecodeKdsLog(std::span<const std::uint8_t> dump, const EachSlot& each = {});
std::optional<std::vector<V5cOperRecord>> DecodeOperLog(std::span<const std::uint8_t> dump, OperVariant variant,
                                                     const EachSlot& each = {});

}  // namespace zorvel::v5c
