#include "acquisition/posix_serial_link.h"

#include <fcntl.h>
#include <grp.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

#include "base/file_io.h"
#include "base/system_error_text.h"

namespace zorvel {
namespace {

using Clock = std::chrono::steady_clock;

constexpr std::string_view kTraceCategory = "serial";

std::string LineText(const LineSettings& line) {
  const char parity = line.parity == Parity::kEven ? 'E' : line.parity == Parity::kOdd ? 'O' : 'N';
  return std::to_string(line.baud) + " " + std::to_string(line.data_bits) + parity + std::to_string(line.stop_bits) +
         ", DTR " + (line.dtr ? "вкл" : "выкл") + ", RTS " + (line.rts ? "вкл" : "выкл");
}

speed_t SpeedConstant(int baud) {
  switch (baud) {
    case 9600:
      return B9600;
    case 19200:
      return B19200;
    case 38400:
      return B38400;
    case 57600:
      return B57600;
    case 230400:
      return B230400;
    default:
      return B115200;
  }
}

int RemainingMs(Clock::time_point deadline) {
  auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
  return left > 0 ? static_cast<int>(left) : 0;
}

class PosixSerialLink final : public SerialLink {
 public:
  PosixSerialLink(int fd, TtyControl control, std::string device, TraceSink& trace)
      : fd_(fd), control_(std::move(control)), device_(std::move(device)), trace_(trace) {}
  ~PosixSerialLink() override { Close(); }

  void SaveOwnSettings() override {
    have_saved_settings_ = ::tcgetattr(fd_, &saved_settings_) == 0;
    have_saved_modem_ = ModemControl(TIOCMGET, &saved_modem_) == 0;
  }

  void RestoreOwnSettings() override {
    TraceVerbose(trace_, kTraceCategory, [&] { return device_ + ": прежние настройки порта возвращены"; });
    if (have_saved_settings_ && SetAttributes(saved_settings_) != 0) {
      const int err = errno;
      Trace(trace_, kTraceCategory, device_ + ": прежние настройки не приняты: " + SystemErrorText(err));
    }
    if (have_saved_modem_) {
      int on = saved_modem_ & (TIOCM_DTR | TIOCM_RTS);
      int off = ~saved_modem_ & (TIOCM_DTR | TIOCM_RTS);
      if (on) ModemControl(TIOCMBIS, &on);
      if (off) ModemControl(TIOCMBIC, &off);
    }
  }

  void ApplyLine(const LineSettings& line) override {
    // Built from nothing rather than from the port's current state, so that no
    // leftover option of another program (flow control, parity checking,
    // canonical input) survives.
    termios t{};
    ::cfmakeraw(&t);
    t.c_iflag &= ~static_cast<tcflag_t>(IXON | IXOFF | IXANY | INPCK | ISTRIP);
    t.c_cflag = CREAD | CLOCAL;
    switch (line.data_bits) {
      case 5:
        t.c_cflag |= CS5;
        break;
      case 6:
        t.c_cflag |= CS6;
        break;
      case 7:
        t.c_cflag |= CS7;
        break;
      default:
        t.c_cflag |= CS8;
        break;
    }
    if (line.parity != Parity::kNone) t.c_cflag |= PARENB;
    if (line.parity == Parity::kOdd) t.c_cflag |= PARODD;
    if (line.stop_bits == 2) t.c_cflag |= CSTOPB;
    t.c_cc[VMIN] = 0;
    t.c_cc[VTIME] = 0;
    ::cfsetspeed(&t, SpeedConstant(line.baud));
    if (SetAttributes(t) != 0) {
      const int err = errno;
      Trace(trace_, kTraceCategory, device_ + ": линия " + LineText(line) + " не принята: " + SystemErrorText(err));
    } else {
      TraceVerbose(trace_, kTraceCategory, [&] { return device_ + ": линия " + LineText(line); });
    }

    int on = (line.dtr ? TIOCM_DTR : 0) | (line.rts ? TIOCM_RTS : 0);
    int off = (line.dtr ? 0 : TIOCM_DTR) | (line.rts ? 0 : TIOCM_RTS);
    // A pseudo-terminal or a three-wire adapter has no modem lines; that is fine.
    if (on) ModemControl(TIOCMBIS, &on);
    if (off) ModemControl(TIOCMBIC, &off);
  }

  void SetTimeouts(const LinkTimeouts& timeouts) override {
    timeouts_ = timeouts;
    TraceVerbose(trace_, kTraceCategory, [&] {
      return device_ + ": ожидание байта " + std::to_string(timeouts.read.count()) + " мс, записи " +
             std::to_string(timeouts.write.count()) + " мс";
    });
  }

  // Input and output here are synchronous, so no transfer is ever pending
  // when this is called; and queued data must stay, as the protocol drains it.
  void Purge() override {}

  std::size_t Read(std::span<std::uint8_t> buffer) override {
    if (fd_ < 0 || buffer.empty()) return 0;
    const Clock::time_point deadline = Clock::now() + timeouts_.read;
    for (;;) {
      // Poll first: with VMIN and VTIME 0 a read of an empty line returns 0,
      // which must not be taken for the end of the line.
      pollfd p{fd_, POLLIN, 0};
      int r = ::poll(&p, 1, RemainingMs(deadline));
      if (r < 0) {
        if (errno == EINTR && RemainingMs(deadline) > 0) continue;
        return Gone("ожидание данных: " + SystemErrorText(errno));
      }
      if (r == 0) return 0;
      if (!(p.revents & POLLIN)) return Gone("линия оборвана");  // POLLHUP or POLLERR alone
      ssize_t n = ::read(fd_, buffer.data(), buffer.size());
      if (n > 0) return static_cast<std::size_t>(n);
      if (n == 0) return Gone("линия оборвана");  // readable yet empty: hung up
      if (errno != EINTR && errno != EAGAIN && errno != EWOULDBLOCK) {
        return Gone("чтение: " + SystemErrorText(errno));  // EIO after a hang-up
      }
    }
  }

  bool WriteByte(std::uint8_t byte) override {
    if (fd_ < 0) return false;
    const Clock::time_point deadline = Clock::now() + timeouts_.write;
    for (;;) {
      ssize_t n = ::write(fd_, &byte, 1);
      if (n == 1) return true;
      if (n < 0 && errno == EINTR) continue;
      if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK) return NotSent(byte, SystemErrorText(errno));
      pollfd p{fd_, POLLOUT, 0};
      int r = ::poll(&p, 1, RemainingMs(deadline));
      if (r == 0) return NotSent(byte, "не ушел за " + std::to_string(timeouts_.write.count()) + " мс");
      if (r < 0 && errno != EINTR) return NotSent(byte, SystemErrorText(errno));
      if (r < 0 && RemainingMs(deadline) == 0) return NotSent(byte, "прерван");
    }
  }

  void Close() override {
    if (fd_ < 0) return;
    ::ioctl(fd_, TIOCNXCL);  // a pty stays open at its other end and would keep the claim
    ::close(fd_);
    fd_ = -1;
  }

 private:
  // A line that is gone is said once; every read after it fails the same way.
  std::size_t Gone(const std::string& why) {
    if (!gone_told_) Trace(trace_, kTraceCategory, device_ + ": " + why);
    gone_told_ = true;
    return 0;
  }
  bool NotSent(std::uint8_t byte, const std::string& why) {
    char hex[8];
    std::snprintf(hex, sizeof hex, "0x%02X", byte);
    Trace(trace_, kTraceCategory, device_ + ": байт " + hex + " не отправлен: " + why);
    return false;
  }

  int SetAttributes(const termios& t) {
    return control_.set_attributes ? control_.set_attributes(fd_, t) : ::tcsetattr(fd_, TCSANOW, &t);
  }
  int ModemControl(unsigned long request, int* bits) {
    return control_.modem_control ? control_.modem_control(fd_, request, bits) : ::ioctl(fd_, request, bits);
  }

  int fd_;
  TtyControl control_;
  std::string device_;
  TraceSink& trace_;
  bool gone_told_ = false;
  LinkTimeouts timeouts_;
  termios saved_settings_{};
  bool have_saved_settings_ = false;
  int saved_modem_ = 0;
  bool have_saved_modem_ = false;
};

}  // namespace

std::string NoAccessHint(const std::string& device) {
  std::string text = "Нет доступа к порту " + Quoted(device);
  struct stat st {};
  if (::stat(device.c_str(), &st) == 0 && st.st_gid != 0) {
    std::vector<char> buffer(4096);
    group entry{};
    group* found = nullptr;
    if (::getgrgid_r(st.st_gid, &entry, buffer.data(), buffer.size(), &found) == 0 && found) {
      std::string name = found->gr_name;
      return text + ": нужно членство в группе " + name + " (sudo usermod -aG " + name +
             " $USER, затем войти в систему заново).";
    }
  }
  return text + ": нет прав на чтение и запись.";
}

PosixPortOpener::PosixPortOpener(TtyControl control, TraceSink* trace)
    : control_(std::move(control)), trace_(trace ? *trace : ProcessTrace()) {}

OpenedLink PosixPortOpener::Open(const std::string& device) {
  // O_NONBLOCK: a port whose carrier line is low would otherwise block the open.
  const int flags = O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC;
  int fd = control_.open_device ? control_.open_device(device, flags) : ::open(device.c_str(), flags);
  if (fd < 0) {
    int err = errno;
    OpenedLink out;
    switch (err) {
      case ENOENT:
      case ENXIO:
      case ENODEV:
        out.failure = OpenFailure::kAbsent;
        break;
      case EBUSY:
        out.failure = OpenFailure::kBusy;
        break;
      case EACCES:
      case EPERM:
        out.failure = OpenFailure::kNoAccess;
        out.message = NoAccessHint(device);
        return out;
      default:
        out.failure = OpenFailure::kOther;
        break;
    }
    out.message = "Не удалось открыть порт " + Quoted(device) + ": " + SystemErrorText(err);
    return out;
  }
  if (!::isatty(fd)) {
    ::close(fd);
    return {nullptr, OpenFailure::kOther,
            "Не удалось открыть порт " + Quoted(device) + ": это не последовательный порт"};
  }
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK) {
    ::close(fd);
    return {nullptr, OpenFailure::kBusy, "Порт " + Quoted(device) + " занят другой программой"};
  }
  ::ioctl(fd, TIOCEXCL);
  return {std::make_unique<PosixSerialLink>(fd, control_, device, trace_), OpenFailure::kNone, {}};
}

std::unique_ptr<SerialPortOpener> SystemPortOpener(TraceSink* trace) {
  return std::make_unique<PosixPortOpener>(TtyControl{}, trace);
}

}  // namespace zorvel
