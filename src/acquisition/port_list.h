#pragma once
// Which serial ports a reading tries, in which order. The reader sits behind a
// USB adapter, so USB ports come first; the order is stable from one reading to
// the next so that the numbers of the search progress mean the same port.
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace zorvel {

struct SystemPort {
  std::string device;       // "/dev/ttyUSB0"
  std::string description;  // as the system describes it; may be empty
  bool usb = false;
  // The name under /dev/serial/by-id that stays with the adapter whichever
  // order adapters are plugged in; empty when the system gives none.
  std::string stable_name;

  // What a user chooses and the settings keep: the stable name where there is one.
  const std::string& name() const { return stable_name.empty() ? device : stable_name; }
};

inline constexpr const char* kStablePortFolder = "/dev/serial/by-id";

// The links of `folder` by the device each leads to ("/dev/ttyUSB0" →
// "/dev/serial/by-id/usb-FTDI_…-if00-port0"); none when the folder is missing.
std::map<std::string, std::string> StablePortNames(const std::filesystem::path& folder);

// Each port's stable name from `names`, matched by the device the port's own
// path leads to.
std::vector<SystemPort> WithStableNames(std::vector<SystemPort> ports, const std::map<std::string, std::string>& names);

// The system's serial ports, ordered by OrderPorts, with their stable names.
std::vector<SystemPort> ListSystemPorts();

// USB ports first, then by device name with digit runs compared as numbers
// ("ttyS2" before "ttyS10").
std::vector<SystemPort> OrderPorts(std::vector<SystemPort> ports);

// The devices to try: those given on the command line, else those of the
// "Порт" setting, else the system's list.
std::vector<std::string> CandidatePorts(const std::vector<std::string>& command_line,
                                        const std::vector<std::string>& setting);

}  // namespace zorvel
