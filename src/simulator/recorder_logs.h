#pragma once
// The logs each model keeps beside its passport, one file per model
// (logs_<model>.cpp): filled with plausible records that end shortly before
// the reading, a few of them damaged, and continued for a later visit. The
// simulator's model rows (model_rows.cpp) name them.
#include "simulator/image_bytes.h"
#include "simulator/log_continuation.h"
#include "simulator/prng.h"
#include "simulator/recorder_facts.h"

namespace zorvel::sim {

void WriteLogsV5M(const RecorderFacts& facts, Prng& rng, Bytes image);
void WriteLogsV5B(const RecorderFacts& facts, Prng& rng, Bytes image);
void WriteLogsV5C(const RecorderFacts& facts, Prng& rng, Bytes image);
void WriteLogsV3(const RecorderFacts& facts, Prng& rng, Bytes image);

ContinuedLogs ContinueLogsV5M(const LogContinuation& visit);
ContinuedLogs ContinueLogsV5B(const LogContinuation& visit);
ContinuedLogs ContinueLogsV5C(const LogContinuation& visit);
ContinuedLogs ContinueLogsV3(const LogContinuation& visit);

}  // namespace zorvel::sim
