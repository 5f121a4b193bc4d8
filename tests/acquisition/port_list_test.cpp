/*
 * Checks the two pure steps that decide which ports are tried: putting the system's ports in
 * order, and choosing between ports from the command line and from the setting. No device is
 * opened; the paths are only text.
 */
#include "acquisition/port_list.h"

#include <string>
#include <vector>

#include "gmock/gmock.h"
#include "gtest/gtest.h"

namespace zorvel {
namespace {

using ::testing::ElementsAre;

std::vector<std::string> Devices(const std::vector<SystemPort>& ports) {
  std::vector<std::string> out;
  for (const SystemPort& p : ports) out.push_back(p.device);
  return out;
}

SystemPort Port(std::string device, bool usb) {
  SystemPort port;
  port.device = std::move(device);
  port.usb = usb;
  return port;
}

TEST(PortList, UsbAdaptersComeFirstThenNumbersInNumericOrder) {
  std::vector<SystemPort> ports = {
      Port("/dev/ttyS10", false), Port("/dev/ttyUSB10", true), Port("/dev/ttyS2", false),
      Port("/dev/ttyACM0", true), Port("/dev/ttyUSB2", true),  Port("/dev/ttyS02", false),
  };
  // Numbers compare by value, so 2 comes before 10. ttyS2 and ttyS02 have equal values and still
  // need a fixed order, or the reversed input below would give another list.
  EXPECT_THAT(Devices(OrderPorts(ports)),
              ElementsAre("/dev/ttyACM0", "/dev/ttyUSB2", "/dev/ttyUSB10", "/dev/ttyS2", "/dev/ttyS02", "/dev/ttyS10"));
  // The same set in another order gives the same list.
  std::vector<SystemPort> reversed(ports.rbegin(), ports.rend());
  EXPECT_EQ(Devices(OrderPorts(reversed)), Devices(OrderPorts(ports)));
}

TEST(PortList, CommandLineReplacesTheSettingWhichReplacesTheSystemList) {
  // The lists are not merged: a single command line port drops both ports of the setting.
  EXPECT_THAT(CandidatePorts({"/dev/a"}, {"/dev/b", "/dev/c"}), ElementsAre("/dev/a"));
  EXPECT_THAT(CandidatePorts({}, {"/dev/b", "/dev/c"}), ElementsAre("/dev/b", "/dev/c"));
}

}  // namespace
}  // namespace zorvel
