#pragma once
// Fills the counters of the model map (dump/models/) with values that fit the dump.
#include "simulator/image_bytes.h"
#include "simulator/prng.h"
#include "simulator/recorder_facts.h"

namespace zorvel::sim {

void WriteCounters(const RecorderFacts& facts, Prng& rng, Bytes image);

}  // namespace zorvel::sim
