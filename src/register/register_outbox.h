#pragma once
// The outbox: readings and reports made while the team's register was out of
// reach (a field trip without network) wait in a register file of this
// computer's own and are sent on the next time the team's register answers.
// A dump leaves the outbox only once the team's register has committed it,
// and adding is by digest, so a send cut off halfway loses nothing and a
// send repeated doubles nothing.
#include <cstddef>
#include <filesystem>
#include <string_view>

#include "base/result.h"
#include "base/stop_token.h"
#include "register/dump_register.h"
#include "workspace/data_locations.h"

namespace zorvel {

inline constexpr std::string_view kOutboxFileName = "outbox.sqlite";

// Beside the default register file.
std::filesystem::path OutboxFile(const DataLocations& locations);

// Dumps waiting in `outbox`; 0 when there is none.
Result<std::size_t> OutboxPending(const std::filesystem::path& outbox);

struct OutboxSent {
  std::size_t sent = 0;   // new to the team's register
  std::size_t known = 0;  // there already (a send cut off before): only dropped here
  std::size_t removed = 0;  // removed in the team's register by a correction: dropped unsent
  bool stopped = false;
};

// Everything waiting in `outbox` sent to `team`, kCopyBatch dumps at a time,
// each batch dropped from the outbox after the team's register has it.
// Nothing to send when there is no outbox.
Result<OutboxSent> SendOutbox(const std::filesystem::path& outbox, DumpRegister& team, const StopToken& stop = {});

}  // namespace zorvel
