#pragma once
// Which serial ports a reading tries, in which order. The reader sits behind a
// USB adapter, so USB ports come first; the order is stable from one reading to
// the next so that the numbers of the search progress mean the same port.
#include <string>
#include <vector>

namespace zorvel {

struct SystemPort {
  std::string device;       // "/dev/ttyUSB0"
  std::string description;  // as the system describes it; may be empty
  bool usb = false;
};

// The system's serial ports, ordered by OrderPorts.
std::vector<SystemPort> ListSystemPorts();

// USB ports first, then by device name with digit runs compared as numbers
// ("ttyS2" before "ttyS10").
std::vector<SystemPort> OrderPorts(std::vector<SystemPort> ports);

// The devices to try: those given on the command line, else those of the
// "Порт" setting, else the system's list.
std::vector<std::string> CandidatePorts(const std::vector<std::string>& command_line,
                                        const std::vector<std::string>& setting);

}  // namespace zorvel
