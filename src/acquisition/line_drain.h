#pragma once
// What a reader still sends when nobody asks for it. A reading stopped halfway
// leaves the reader streaming the rest of its image, up to half a minute at
// the line rate, and it hears no probe or request until it has finished: the
// next reading must read the line off until it falls quiet first.
#include <chrono>
#include <cstddef>
#include <functional>

#include "acquisition/serial_link.h"

namespace zorvel {

struct DrainTiming {
  // Silence this long after stale bytes means the reader has finished. A line
  // with nothing on it ends the drain at its first empty read, so a search
  // over ports that are not the reader is not slowed.
  std::chrono::milliseconds quiet{400};
  // Gives up after this long: a whole image at the line rate takes 28 s.
  std::chrono::milliseconds limit{40000};
};

enum class DrainEnd {
  kQuiet,         // nothing more arrives
  kStillSending,  // the limit passed with bytes still arriving
  kStopped,       // `stop_requested` said so
};

struct DrainOutcome {
  DrainEnd end = DrainEnd::kQuiet;
  std::size_t bytes = 0;  // read off and dropped
};

struct DrainCallbacks {
  // Asked between reads; a read returns within the link's read timeout.
  std::function<bool()> stop_requested;
  // After each read that found stale bytes, with the total so far.
  std::function<void(std::size_t drained)> progress;
};

// Reads `link` with its current timeouts until it is quiet, the limit passes
// or a stop is asked for.
DrainOutcome DrainLine(SerialLink& link, const DrainTiming& timing, const DrainCallbacks& callbacks = {});

}  // namespace zorvel
