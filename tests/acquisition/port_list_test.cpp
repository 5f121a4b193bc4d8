#include "acquisition/port_list.h"

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "base/utf8_path.h"
#include "gmock/gmock.h"
#include "gtest/gtest.h"
#include "test_folder.h"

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
  EXPECT_THAT(Devices(OrderPorts(ports)),
              ElementsAre("/dev/ttyACM0", "/dev/ttyUSB2", "/dev/ttyUSB10", "/dev/ttyS2", "/dev/ttyS02", "/dev/ttyS10"));
  // The same set in another order gives the same list.
  std::vector<SystemPort> reversed(ports.rbegin(), ports.rend());
  EXPECT_EQ(Devices(OrderPorts(reversed)), Devices(OrderPorts(ports)));
}

TEST(PortList, CommandLineReplacesTheSettingWhichReplacesTheSystemList) {
  EXPECT_THAT(CandidatePorts({"/dev/a"}, {"/dev/b", "/dev/c"}), ElementsAre("/dev/a"));
  EXPECT_THAT(CandidatePorts({}, {"/dev/b", "/dev/c"}), ElementsAre("/dev/b", "/dev/c"));
}

// A fake /dev: two adapters with by-id links, one port without.
TEST(PortList, PortsAreNamedByTheirStableLinksWhereTheSystemHasThem) {
  TestFolder dev;
  const std::filesystem::path by_id = dev.path() / "serial" / "by-id";
  std::filesystem::create_directories(by_id);
  for (const char* device : {"ttyUSB0", "ttyUSB1", "ttyS0"}) std::ofstream(dev.path() / device).put('\0');
  std::filesystem::create_symlink("../../ttyUSB1", by_id / "usb-FTDI_FT232R_A1-if00-port0");
  std::filesystem::create_symlink("../../ttyUSB0", by_id / "usb-Prolific_PL2303-if00-port0");
  std::filesystem::create_symlink("../../ttyUSB7", by_id / "usb-gone-if00-port0");

  std::vector<SystemPort> ports = {Port(PathToUtf8(dev.path() / "ttyUSB0"), true),
                                   Port(PathToUtf8(dev.path() / "ttyUSB1"), true),
                                   Port(PathToUtf8(dev.path() / "ttyS0"), false)};
  ports = WithStableNames(std::move(ports), StablePortNames(by_id));
  EXPECT_EQ(ports[0].name(), PathToUtf8(by_id / "usb-Prolific_PL2303-if00-port0"));
  EXPECT_EQ(ports[1].name(), PathToUtf8(by_id / "usb-FTDI_FT232R_A1-if00-port0"));
  EXPECT_EQ(ports[2].name(), ports[2].device);
  EXPECT_TRUE(StablePortNames(dev.path() / "missing").empty());
}

}  // namespace
}  // namespace zorvel
