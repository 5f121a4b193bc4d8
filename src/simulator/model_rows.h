#pragma once
// The simulator's row for each recorder model, beside the model's descriptor
// row (dump/models/): what a simulated recorder of the model is like, which
// writers fill its image and how a later visit continues its logs. The rows
// are data and pointers to the model's writers; nothing else in the simulator
// asks which model it writes.
#include <span>
#include <string_view>

#include "dump/device_model.h"
#include "dump/dump_format.h"
#include "simulator/image_bytes.h"
#include "simulator/log_continuation.h"
#include "simulator/prng.h"
#include "simulator/recorder_facts.h"

namespace zorvel::sim {

// The writers are references: a row without one does not compile, naming the
// member.
struct SimulatorRow {
  DeviceModel model;
  // Draws what the recorder itself holds (firmware version, serial number,
  // ...), after the crane and the visit every model shares.
  void (&draw_recorder)(RecorderFacts& facts, Prng& rng);
  // printf form of the device serial number as the passport shows it.
  const char* device_serial_format;
  // The entries the model's passport decoder makes of its passport area.
  void (&decoded_entries)(const RecorderFacts& facts, PassportFields& entries);
  void (&write_passport_area)(const RecorderFacts& facts, Prng& rng, Bytes image);
  std::string_view firmware;  // the "Char" counter's text
  void (&write_logs)(const RecorderFacts& facts, Prng& rng, Bytes image);
  // Continues the logs for a later visit; null for a model whose logs the
  // simulator cannot continue.
  ContinuedLogs (*continue_logs)(const LogContinuation& visit);
  // The most days a later visit may add (0: only the general limit), and why.
  int max_later_days = 0;
  std::string_view max_later_days_reason = {};
};

// In the order of DeviceModel.
std::span<const SimulatorRow> SimulatorRows();
const SimulatorRow& SimulatorRowOf(DeviceModel model);

}  // namespace zorvel::sim
