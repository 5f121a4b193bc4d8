#pragma once
// Who and what a simulated dump describes: the recorder, its crane, the
// service visit that read it. Drawn once per dump; the passport area, the
// trailer, the PassportBlock and the logs' time span all come from here.
#include <cstdint>
#include <string>

#include "base/local_time.h"
#include "dump/device_model.h"
#include "dump/dump_format.h"
#include "simulator/prng.h"

namespace zorvel::sim {

struct RecorderFacts {
  DeviceModel model = DeviceModel::kV5M;
  int version = 0;             // firmware version byte (ВИТ-3 has none: "1.0")
  int designation_number = 0;  // ВИТ-5С: the number in "ВИТ-5C-07"
  std::uint32_t device_serial = 0;
  LocalDateTime installed;   // date only
  std::string crane_model;   // "КС-45717"
  int crane_serial = 0;      // 1..32767: ВИТ-5Б and ВИТ-5С keep it as signed 16-bit
  std::string registration;  // crane registration number
  int crane_year = 0;
  int load_group = 0;   // shown as "A" and the number
  int capacity_ct = 0;  // the crane's largest rated load, in 0.01 t
  std::string manufacturer;
  std::string owner;
  std::string service_company;
  std::string operator_name;
  std::string certificate;
  LocalDateTime certificate_valid_until;
  LocalDateTime reading;  // when the engineer read the recorder
};

RecorderFacts DrawFacts(DeviceModel model, Prng& rng);

// The device serial number as the passport area keeps it (ВИТ-5Б and ВИТ-5С
// as text) and as the decoders show it.
std::string DeviceSerialText(const RecorderFacts& facts);

// The passport texts the model's decoder produces from the passport area.
PassportFields DecodedEntries(const RecorderFacts& facts);

// Entries 1..16 as an engineer completes and saves them in an .rpk file.
PassportFields EngineerPassport(const RecorderFacts& facts);

}  // namespace zorvel::sim
