#pragma once
// The program adds what it sees: a saved reading and the dump a report was
// made from go into the register the settings name, unless the setting
// "Добавлять в реестр" is 0. That register is never the point of the work: a
// register that cannot be opened or fails is named, and the saving or the
// report has succeeded already. A team's register (a server) out of reach
// has the dumps kept in the outbox, sent on by the next one that reaches it.
#include <chrono>
#include <cstddef>
#include <filesystem>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "workspace/data_locations.h"

namespace zorvel {

struct PassingOutcome {
  bool turned_off = false;  // "Добавлять в реестр=0": nothing was tried
  std::size_t added = 0;    // new to the register
  std::size_t known = 0;    // there already: only the sighting is added
  // Each a whole sentence naming what failed: the register that did not open
  // or a dump it refused. Empty when every dump reached it.
  std::vector<std::string> problems;
  // The register failed as a whole (not one dump): the same dumps may be
  // tried again later.
  bool register_failed = false;
  // The team's register was out of reach: kept in the outbox instead, to be
  // sent by the next writing that reaches it (not register_failed).
  std::size_t kept = 0;
  // Sent from the outbox to the team's register before these.
  std::size_t sent = 0;
  // Dumps waiting in the outbox once this was done, these among them.
  std::size_t waiting = 0;
  // The register tried, as the settings name it, and its own message when it
  // failed as a whole (libpq's, the file's): the window words it itself and
  // keeps this for the details.
  std::string target;
  std::string register_message;
};

// How long a reading made in passing waits for the team's server to answer
// before it goes to the outbox.
inline constexpr std::chrono::milliseconds kTeamConnectDeadline = std::chrono::seconds(4);

// Where the use cases hand the dumps they saved or reported from.
class RegisterInPassing {
 public:
  virtual ~RegisterInPassing() = default;
  virtual void Add(std::vector<std::filesystem::path> dumps) = 0;
};

// Holds what is handed in until the caller has said what it did, so that the
// register's own words come after the work's.
class HeldDumps final : public RegisterInPassing {
 public:
  void Add(std::vector<std::filesystem::path> dumps) override { held_.insert(held_.end(), dumps.begin(), dumps.end()); }
  std::vector<std::filesystem::path> Take() { return std::exchange(held_, {}); }

 private:
  std::vector<std::filesystem::path> held_;
};

// Adds `dumps` now, on this thread, to the register of the settings in
// `locations` (read anew each time: the window may have changed them).
PassingOutcome AddToRegisterNow(const DataLocations& locations, std::span<const std::filesystem::path> dumps);

}  // namespace zorvel
