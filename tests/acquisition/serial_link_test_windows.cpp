// The Win32 serial port as the reading opens it: a port typed as the user
// sees it ("COM9") or in the device namespace ("\\.\COM9"), and one that is
// not there named in Russian.
#include <gtest/gtest.h>

#include <string>

#include "acquisition/serial_link.h"

namespace zorvel {
namespace {

TEST(WindowsSerialPort, APortThatIsNotThereIsAbsentAndNamedAsTyped) {
  std::unique_ptr<SerialPortOpener> system = SystemPortOpener(nullptr);
  for (const std::string typed : {"COM97", "\\\\.\\COM98"}) {
    SCOPED_TRACE(typed);
    OpenedLink opened = system->Open(typed);
    EXPECT_EQ(opened.link, nullptr);
    EXPECT_EQ(opened.failure, OpenFailure::kAbsent);
    EXPECT_EQ(opened.message, "Порт " + typed + " не найден");
  }
}

}  // namespace
}  // namespace zorvel
