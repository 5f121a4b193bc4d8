#pragma once
// The passport area of each model, written as the recorder keeps it: binary,
// BCD and recorder-coded texts, two copies where the model keeps two, every
// check block sealed.
#include "simulator/image_bytes.h"
#include "simulator/prng.h"
#include "simulator/recorder_facts.h"

namespace zorvel::sim {

void WritePassportArea(const RecorderFacts& facts, Prng& rng, Bytes image);

}  // namespace zorvel::sim
