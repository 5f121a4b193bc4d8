/*
 * Binds each recorder model to the functions and constants that simulate it, in one compile-time
 * table. A row's draw function fills the recorder's own part of the facts, and its decoded-entries
 * function turns those facts into the passport text a decoder should produce, so drawing must come
 * first. The writers in the same row put the facts into the image. Lookup is by position, which is
 * why static assertions tie the row order to kAllModels.
 */
#include "simulator/model_rows.h"

#include <cstdio>
#include <string>

#include "simulator/passport_area.h"
#include "simulator/recorder_logs.h"

namespace zorvel::sim {
namespace {

constexpr int kV5CDesignations[] = {7, 12, 15, 21};
// Version 33 also changes the log: WriteOperLog then stores the boom angle in whole degrees.
constexpr int kV5CVersions[] = {31, 32, 33};

// The format must hold exactly one conversion for a long long. Text beyond 31 bytes is cut off.
std::string Format(const char* format, long long value) {
  char buf[32];
  std::snprintf(buf, sizeof buf, format, value);
  return buf;
}

std::uint32_t Serial(Prng& rng, std::int64_t largest) { return static_cast<std::uint32_t>(rng.Range(1000, largest)); }

// The entries every ВИТ-5 decoder sets alike.
void DecodedV5(const RecorderFacts& f, PassportFields& p) {
  // The model's own function calls this first and may then replace an entry, as DecodedV5MEntries
  // does with the crane serial.
  p[kRecorderVersionEntry] = std::to_string(f.version);
  p[kDeviceSerialEntry] = DeviceSerialText(f);
  p[kInstallDateEntry] = FormatDate(f.installed);
  p[kCraneSerialEntry] = std::to_string(f.crane_serial);
  p[kCraneYearEntry] = std::to_string(f.crane_year);
  p[kLoadGroupEntry] = "A" + std::to_string(f.load_group);
}

// A recorder of the ВИТ-5М map (v5m::MapAt), wherever its area lies.
void DrawV5MRecorder(RecorderFacts& f, Prng& rng) {
  f.version = rng.Int(20, 27);
  // At most five digits, which fit the eight that four BCD bytes hold.
  f.device_serial = Serial(rng, 99999);
}
void DecodedV5MEntries(const RecorderFacts& f, PassportFields& p) {
  DecodedV5(f, p);
  // Copies the model entry, so the caller must have set that before.
  p[kDeviceDesignationEntry] = p[kModelEntry];
  // Replaces the unpadded serial from DecodedV5: 12345 becomes 00012345.
  p[kCraneSerialEntry] = Format("%08lld", f.crane_serial);  // 4 BCD bytes
}

void DrawV5BRecorder(RecorderFacts& f, Prng& rng) {
  f.version = rng.Int(10, 16);
  // Six digits at most, so the seven-digit format adds at least one leading zero.
  f.device_serial = Serial(rng, 999999);
}
void DecodedV5BEntries(const RecorderFacts& f, PassportFields& p) {
  DecodedV5(f, p);
  p[kDeviceDesignationEntry] = p[kModelEntry];
  p[kCraneModelEntry] = f.crane_model;
}

void DrawV5CRecorder(RecorderFacts& f, Prng& rng) {
  f.version = rng.Pick(kV5CVersions);
  f.designation_number = rng.Pick(kV5CDesignations);
  f.device_serial = Serial(rng, 999999);
}
void DecodedV5CEntries(const RecorderFacts& f, PassportFields& p) {
  DecodedV5(f, p);
  // Padded to two digits: designation number 7 ends in 07.
  p[kDeviceDesignationEntry] = Format("ВИТ-5C-%02lld", f.designation_number);  // Latin C
  p[kCraneModelEntry] = f.crane_model;
  p[kManufacturerEntry] = f.manufacturer;
}

// Draws no version; the decoded entry is the constant 1.0.
void DrawV3Recorder(RecorderFacts& f, Prng& rng) { f.device_serial = Serial(rng, 99999); }
void DecodedV3Entries(const RecorderFacts& f, PassportFields& p) {
  p[kRecorderVersionEntry] = "1.0";
  p[kDeviceDesignationEntry] = "ВИТ-3-";
  p[kInstallDateEntry] = FormatDate(f.installed);
}

// Being constexpr lets the assertions below read the rows. Designated initializers must keep the
// member order of SimulatorRow.
constexpr SimulatorRow kRows[] = {
    {
        .model = DeviceModel::kV5M,
        .draw_recorder = DrawV5MRecorder,
        .device_serial_format = "%08lld",  // 4 BCD bytes
        .decoded_entries = DecodedV5MEntries,
        .write_passport_area = WritePassportAreaV5M,
        .firmware = "ВИТ-5М ПО 2.14",
        .write_logs = WriteLogsV5M,
        .continue_logs = ContinueLogsV5M,
    },
    {
        .model = DeviceModel::kV5B,
        .draw_recorder = DrawV5BRecorder,
        .device_serial_format = "%07lld",  // 9-byte text slot
        .decoded_entries = DecodedV5BEntries,
        .write_passport_area = WritePassportAreaV5B,
        .firmware = "ВИТ-5Б ПО 1.07",
        .write_logs = WriteLogsV5B,
        .continue_logs = ContinueLogsV5B,
    },
    {
        .model = DeviceModel::kV5C,
        .draw_recorder = DrawV5CRecorder,
        .device_serial_format = "%08lld",  // 8-byte text slot, filled
        .decoded_entries = DecodedV5CEntries,
        .write_passport_area = WritePassportAreaV5C,
        .firmware = "ВИТ-5С ПО 3.3",
        .write_logs = WriteLogsV5C,
        .continue_logs = ContinueLogsV5C,
    },
    {
        .model = DeviceModel::kV3,
        .draw_recorder = DrawV3Recorder,
        .device_serial_format = "%05lld",  // typed in by the engineer: the decoder does not show it
        .decoded_entries = DecodedV3Entries,
        .write_passport_area = WritePassportAreaV3,
        .firmware = "ВИТ-3 ПО 1.0",
        .write_logs = WriteLogsV3,
        .continue_logs = ContinueLogsV3,
        // Its records' clocks have no year: the ring must not span one.
        .max_later_days = 180,
        .max_later_days_reason = "часы записей без года",
    },
};

static_assert(std::size(kRows) == std::size(kAllModels),
              "kRows (simulator/model_rows.cpp) needs one simulator row for each model of kAllModels, and no more");
// SimulatorRowOf uses the enum value as an index, so a swapped pair of rows would give a model
// another's writers.
static_assert(
    [] {
      for (std::size_t i = 0; i < std::size(kRows); ++i) {
        if (kRows[i].model != kAllModels[i]) return false;
      }
      return true;
    }(),
    "the simulator rows follow the order of DeviceModel");
static_assert(
    [] {
      // Only these two members need a check: the writers are references and cannot be left out,
      // and continue_logs may be null.
      for (const SimulatorRow& row : kRows) {
        if (row.device_serial_format == nullptr || row.firmware.empty()) return false;
      }
      return true;
    }(),
    "a simulator row lacks one of .device_serial_format, .firmware");

}  // namespace

// The span views a static array, so it stays valid for the whole run.
std::span<const SimulatorRow> SimulatorRows() { return kRows; }

// There is no range check: model must be an enumerator that has a row.
const SimulatorRow& SimulatorRowOf(DeviceModel model) { return kRows[static_cast<std::size_t>(model)]; }

}  // namespace zorvel::sim
