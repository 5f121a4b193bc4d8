#pragma once
// Serial ports through termios. The port is opened without becoming the
// controlling terminal and without waiting for carrier, claimed exclusively
// (TIOCEXCL and flock, so a second program gets "busy"), set raw with the
// reader's line, and read with poll() so the timeouts keep their meaning.
#include <termios.h>

#include <functional>
#include <string>

#include "acquisition/serial_link.h"
#include "base/trace_log.h"

namespace zorvel {

// The system calls that decide what reaches the device. Empty members mean
// the real calls; a test fills them in to see what the link asks for, which a
// pseudo-terminal cannot show (it drops PARENB and has no modem lines).
struct TtyControl {
  std::function<int(const std::string& path, int flags)> open_device;  // ::open
  std::function<int(int fd, const termios& settings)> set_attributes;  // tcsetattr(TCSANOW)
  // TIOCMGET, TIOCMBIS or TIOCMBIC with a mask of TIOCM_* bits.
  std::function<int(int fd, unsigned long request, int* bits)> modem_control;
};

// What the system refused, which the link otherwise passes over in silence
// (line settings not taken, a hang-up, a write that did not leave), goes to
// `trace`; the process's trace when it is null.
class PosixPortOpener final : public SerialPortOpener {
 public:
  explicit PosixPortOpener(TtyControl control = {}, TraceSink* trace = nullptr);
  OpenedLink Open(const std::string& device) override;

 private:
  TtyControl control_;
  TraceSink& trace_;
};

// What to tell a user who may not open `device`: the device and the group that
// has access to it (dialout on most systems).
std::string NoAccessHint(const std::string& device);

}  // namespace zorvel
