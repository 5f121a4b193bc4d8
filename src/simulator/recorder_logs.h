#pragma once
// The logs each model keeps beside its passport, filled with plausible records
// that end shortly before the reading, a few of them damaged.
#include <cstddef>

#include "simulator/crane_motion.h"
#include "simulator/image_bytes.h"
#include "simulator/prng.h"
#include "simulator/recorder_facts.h"
#include "simulator/sim_clock.h"

namespace zorvel::sim {

void WriteLogsV5M(const RecorderFacts& facts, Prng& rng, Bytes image);
void WriteLogsV5B(const RecorderFacts& facts, Prng& rng, Bytes image);
void WriteLogsV5C(const RecorderFacts& facts, Prng& rng, Bytes image);
void WriteLogsV3(const RecorderFacts& facts, Prng& rng, Bytes image);

// Valid records of the ВИТ-5С logs at dump offset `at`: the operational log
// (angle in whole degrees for firmware 33), the overload ring, the КДС ring.
void WriteOperRecordV5C(Bytes b, std::size_t at, Moment when, const Lift& lift, bool whole_degrees, Prng& rng);
void WriteOverloadRecordV5C(Bytes b, std::size_t at, Moment when, const Lift& lift, int mode);
void WriteKdsRecordV5C(Bytes b, std::size_t at, Moment when, int code, int switched_on);

// One valid record of the ВИТ-3 operational ring at dump offset `at`.
void WriteOperRecordV3(Bytes b, std::size_t at, Moment when, const Lift& lift, Prng& rng);

inline void WriteLogs(const RecorderFacts& facts, Prng& rng, Bytes image) {
  switch (facts.model) {
    case DeviceModel::kV5M:
      return WriteLogsV5M(facts, rng, image);
    case DeviceModel::kV5B:
      return WriteLogsV5B(facts, rng, image);
    case DeviceModel::kV5C:
      return WriteLogsV5C(facts, rng, image);
    case DeviceModel::kV3:
      return WriteLogsV3(facts, rng, image);
  }
}

}  // namespace zorvel::sim
