/*
 * Reads and discards serial input until silence, a time limit or a stop request ends the loop.
 */
#include "acquisition/line_drain.h"

#include <array>
#include <cstdint>

namespace zorvel {

DrainOutcome DrainLine(SerialLink& link, const DrainTiming& timing, const DrainCallbacks& callbacks) {
  using Clock = std::chrono::steady_clock;
  const auto start = Clock::now();
  auto last_byte = start;
  std::array<std::uint8_t, 4096> buffer{};
  DrainOutcome outcome;
  for (;;) {
    if (callbacks.stop_requested && callbacks.stop_requested()) {
      outcome.end = DrainEnd::kStopped;
      return outcome;
    }
    const std::size_t got = link.Read(buffer);
    const auto now = Clock::now();
    if (got > 0) {
      outcome.bytes += got;
      last_byte = now;
      if (callbacks.progress) callbacks.progress(outcome.bytes);
    } else if (outcome.bytes == 0 || now - last_byte >= timing.quiet) {
      // With quiet at 400 ms, an empty read 300 ms after the last byte loops again; one at 400 ms
      // ends here.
      outcome.end = DrainEnd::kQuiet;
      return outcome;
    }
    // Measured from the start, not the last byte, so steady traffic cannot prolong the loop.
    if (now - start >= timing.limit) {
      outcome.end = DrainEnd::kStillSending;
      return outcome;
    }
  }
}

}  // namespace zorvel
