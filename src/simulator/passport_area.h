#pragma once
// The passport area of each model, written as the recorder keeps it: binary,
// BCD and recorder-coded texts, two copies where the model keeps two, every
// check block sealed. The simulator's model rows (model_rows.cpp) name them.
#include "simulator/image_bytes.h"
#include "simulator/prng.h"
#include "simulator/recorder_facts.h"

namespace zorvel::sim {

void WritePassportAreaV5M(const RecorderFacts& facts, Prng& rng, Bytes image);
void WritePassportAreaV5B(const RecorderFacts& facts, Prng& rng, Bytes image);
void WritePassportAreaV5C(const RecorderFacts& facts, Prng& rng, Bytes image);
void WritePassportAreaV3(const RecorderFacts& facts, Prng& rng, Bytes image);

}  // namespace zorvel::sim
