// What the termios link asks of the device. A pseudo-terminal drops parity and
// has no modem lines, so the requests are watched through the TtyControl seam.
#include "acquisition/posix_serial_link.h"

#include <fcntl.h>
#include <grp.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <fstream>
#include <utility>
#include <vector>

#include "acquisition/reader_protocol.h"
#include "base/file_io.h"
#include "base/utf8_path.h"
#include "gmock/gmock.h"
#include "gtest/gtest.h"
#include "reader_emulator.h"
#include "test_folder.h"

namespace zorvel {
namespace {

using ::testing::Contains;
using ::testing::HasSubstr;
using ::testing::Pair;

// Checks the POSIX port opener and its link against an emulated reader's pseudo-terminal, ordinary
// files and replaced system calls. Functions put into TtyControl record or refuse what the link
// asks, while calls not replaced go to the real device. The line settings are followed through
// save, apply and restore, in that order, and failed openings are told apart by their kind and
// message. Pty yields null when the emulator cannot be made, so each test asserts the pointer
// before using it.
std::unique_ptr<ReaderEmulator> Pty() {
  auto pty = ReaderEmulator::Create({});
  EXPECT_TRUE(pty.ok());
  return pty ? std::move(*pty) : nullptr;
}

TEST(PosixSerialLink, AppliesTheReaderLineAndPutsThePortsOwnSettingsBack) {
  auto pty = Pty();
  ASSERT_TRUE(pty);
  std::vector<termios> requested;
  std::vector<std::pair<unsigned long, int>> modem;
  TtyControl control;
  // Records the request and reports success without passing it on, so the pseudo-terminal keeps
  // its settings and the requests can be compared field by field.
  control.set_attributes = [&](int, const termios& t) {
    requested.push_back(t);
    return 0;
  };
  control.modem_control = [&](int, unsigned long request, int* bits) {
    if (request == TIOCMGET)
      *bits = TIOCM_DTR | TIOCM_RTS;  // a port its owner left with both lines on
    else
      modem.emplace_back(request, *bits);
    return 0;
  };
  PosixPortOpener opener(control);
  OpenedLink opened = opener.Open(pty->DevicePath());
  ASSERT_TRUE(opened.link) << opened.message;

  // The port's own settings are read through a separate descriptor, so the expected values do not
  // depend on the link being tested.
  termios own{};
  {
    int fd = ::open(pty->DevicePath().c_str(), O_RDWR | O_NOCTTY);
    ASSERT_EQ(::tcgetattr(fd, &own), 0);
    ::close(fd);
  }
  // Saving has to come before applying: it is the state found here that RestoreOwnSettings must
  // bring back.
  opened.link->SaveOwnSettings();
  opened.link->ApplyLine(kReaderLine);
  ASSERT_EQ(requested.size(), 1u);
  const termios& t = requested[0];
  EXPECT_EQ(::cfgetospeed(&t), B115200);
  EXPECT_EQ(::cfgetispeed(&t), B115200);
  EXPECT_EQ(t.c_cflag & CSIZE, static_cast<tcflag_t>(CS8));
  EXPECT_TRUE(t.c_cflag & PARENB);
  EXPECT_FALSE(t.c_cflag & PARODD);
  EXPECT_TRUE(t.c_cflag & CSTOPB);
  EXPECT_FALSE(t.c_cflag & CRTSCTS);
  EXPECT_TRUE(t.c_cflag & CLOCAL);
  EXPECT_TRUE(t.c_cflag & CREAD);
  // One mask covers all these flags, so a single one left on makes the result nonzero. Any of them
  // could swallow or change bytes of a binary transfer.
  EXPECT_EQ(t.c_iflag & (IXON | IXOFF | IXANY | INPCK | ISTRIP | ICRNL), 0u);
  EXPECT_EQ(t.c_lflag & (ICANON | ECHO | ISIG | IEXTEN), 0u);
  EXPECT_EQ(t.c_oflag & OPOST, 0u);
  // With VMIN at 0 a read may return with no bytes, so a silent device does not block it for good.
  EXPECT_EQ(t.c_cc[VMIN], 0);
  // TIOCMBIC clears the named lines, so both are asked to go off although the port was found with
  // them on.
  EXPECT_THAT(modem, Contains(Pair(TIOCMBIC, TIOCM_DTR | TIOCM_RTS)));

  // Forgets the requests made while applying, so the TIOCMBIS found below can only come from the
  // restore.
  modem.clear();
  opened.link->RestoreOwnSettings();
  ASSERT_EQ(requested.size(), 2u);
  EXPECT_EQ(requested[1].c_cflag, own.c_cflag);
  EXPECT_EQ(requested[1].c_iflag, own.c_iflag);
  EXPECT_EQ(requested[1].c_lflag, own.c_lflag);
  EXPECT_EQ(::cfgetospeed(&requested[1]), ::cfgetospeed(&own));
  EXPECT_THAT(modem, Contains(Pair(TIOCMBIS, TIOCM_DTR | TIOCM_RTS)));
}

TEST(PosixSerialLink, OpenFailuresSayWhatIsWrongWithThePort) {
  TestFolder folder;
  std::filesystem::path plain = folder.path() / "not-a-port";
  std::ofstream(plain) << "x";
  auto pty = Pty();
  ASSERT_TRUE(pty);

  PosixPortOpener system;
  EXPECT_EQ(system.Open(PathToUtf8(folder.path() / "missing")).failure, OpenFailure::kAbsent);
  OpenedLink file = system.Open(PathToUtf8(plain));
  // A plain file exists and opens but is no terminal, so it must not be reported as absent.
  EXPECT_EQ(file.failure, OpenFailure::kOther);
  EXPECT_THAT(file.message, HasSubstr(Quoted(plain)));

  // Another program holds the port.
  int holder = ::open(pty->DevicePath().c_str(), O_RDWR | O_NOCTTY);
  // The lock belongs to this open descriptor and not to the process, so a second opening conflicts
  // even within one program. Closing the holder releases it, and the same port then opens.
  ASSERT_EQ(::flock(holder, LOCK_EX), 0);
  EXPECT_EQ(system.Open(pty->DevicePath()).failure, OpenFailure::kBusy);
  ::close(holder);
  EXPECT_TRUE(system.Open(pty->DevicePath()).link);

  TtyControl refused;
  // Refuses through errno as the system call would, which also works when the tests run as root,
  // whom file permissions do not stop.
  refused.open_device = [](const std::string&, int) {
    errno = EACCES;
    return -1;
  };
  OpenedLink denied = PosixPortOpener(refused).Open(pty->DevicePath());
  EXPECT_EQ(denied.failure, OpenFailure::kNoAccess);
  EXPECT_THAT(denied.message, HasSubstr("Нет доступа к порту " + Quoted(pty->DevicePath())));
}

TEST(PosixSerialLink, NoAccessHintNamesTheGroupThatMayUseThePort) {
  TestFolder folder;
  std::filesystem::path device = folder.path() / "ttyUSB0";
  std::ofstream(device) << "";
  // Root gives the file to dialout, as udev gives serial adapters; an ordinary
  // user may not, and the group the file has (the user's own) stands in.
  group* dialout = ::getgrnam("dialout");
  ASSERT_NE(dialout, nullptr) << "every Debian system names a dialout group (base-passwd)";
  std::string name = dialout->gr_name;
  // An owner of -1 leaves the owner as it is and changes just the group.
  if (::chown(device.c_str(), static_cast<uid_t>(-1), dialout->gr_gid) != 0) {
    struct stat st {};
    ASSERT_EQ(::stat(device.c_str(), &st), 0);
    // Group 0 would leave no ordinary group for the hint to name, so the test stops here.
    ASSERT_NE(st.st_gid, 0u) << "the test file belongs to group root: no group to name";
    group* own = ::getgrgid(st.st_gid);
    ASSERT_NE(own, nullptr);
    name = own->gr_name;
  }
  EXPECT_EQ(NoAccessHint(PathToUtf8(device)), "Нет доступа к порту " + Quoted(device) + ": нужно членство в группе " +
                                                  name + " (sudo usermod -aG " + name +
                                                  " $USER, затем войти в систему заново).");
}

}  // namespace
}  // namespace zorvel
