#pragma once
// The recorder simulator: a realistic, complete dump of any model from a seed,
// for samples, tests and benchmarks. Same model, seed and kind, same bytes,
// on any machine and with any library version.
#include <cstdint>
#include <string>

#include "dump/device_model.h"
#include "dump/dump_format.h"

namespace zorvel {

struct SimulatedDump {
  DumpImage image;  // kDumpImageSize bytes, transfer checksum included
  // What selecting the file shows: for .rpk the whole PassportBlock as the
  // engineer saved it; for .sai/.pkd the designation, the decoder's entries
  // and the trailer's; for a bare image (kOther) the designation and the
  // decoder's entries, as after a reading.
  PassportFields passport;
  // The file: an .rpk container, an image with its trailer (.sai/.pkd), or
  // the bare image (kOther, as the reader delivers it).
  std::string file_bytes;
  // The name an engineer gives it: crane model, "№", crane serial number,
  // date and time of the reading, extension of the kind (none for kOther).
  std::string file_name;
};

// The image depends on model and seed only; the kind chooses the container.
SimulatedDump Simulate(DeviceModel model, std::uint64_t seed, DumpKind kind);

}  // namespace zorvel
