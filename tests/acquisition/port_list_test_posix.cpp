// The stable names Linux gives serial adapters under /dev/serial/by-id.
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "acquisition/port_list.h"
#include "base/utf8_path.h"
#include "gtest/gtest.h"
#include "test_folder.h"

namespace zorvel {
namespace {

SystemPort Port(std::string device, bool usb) {
  SystemPort port;
  port.device = std::move(device);
  port.usb = usb;
  return port;
}

// A fake /dev: two adapters with by-id links, one port without.
TEST(PortList, PortsAreNamedByTheirStableLinksWhereTheSystemHasThem) {
  TestFolder dev;
  const std::filesystem::path by_id = dev.path() / "serial" / "by-id";
  std::filesystem::create_directories(by_id);
  // Plain files stand in for the devices, since only names and links matter here.
  for (const char* device : {"ttyUSB0", "ttyUSB1", "ttyS0"}) std::ofstream(dev.path() / device).put('\0');
  // The targets are relative, as udev writes them: two levels up from by-id is the fake /dev. In
  // name order the first link leads to ttyUSB1, so pairing links and ports by position would fail.
  std::filesystem::create_symlink("../../ttyUSB1", by_id / "usb-FTDI_FT232R_A1-if00-port0");
  std::filesystem::create_symlink("../../ttyUSB0", by_id / "usb-Prolific_PL2303-if00-port0");
  // A link whose device is gone; it must neither stop the listing nor give its name to another
  // port.
  std::filesystem::create_symlink("../../ttyUSB7", by_id / "usb-gone-if00-port0");

  std::vector<SystemPort> ports = {Port(PathToUtf8(dev.path() / "ttyUSB0"), true),
                                   Port(PathToUtf8(dev.path() / "ttyUSB1"), true),
                                   Port(PathToUtf8(dev.path() / "ttyS0"), false)};
  ports = WithStableNames(std::move(ports), StablePortNames(by_id));
  EXPECT_EQ(ports[0].name(), PathToUtf8(by_id / "usb-Prolific_PL2303-if00-port0"));
  EXPECT_EQ(ports[1].name(), PathToUtf8(by_id / "usb-FTDI_FT232R_A1-if00-port0"));
  // Without a link the name falls back to the device path.
  EXPECT_EQ(ports[2].name(), ports[2].device);
  // A system without the by-id folder gives no names, not an error.
  EXPECT_TRUE(StablePortNames(dev.path() / "missing").empty());
}

}  // namespace
}  // namespace zorvel
