#include "acquisition/serial_link.h"

#include <string>
#include <utility>

#include "base/trace_log.h"
#include "base/utf8_path.h"
#include "base/windows_error_windows.h"

// The Win32 serial port the reader's driver gives: opened by CreateFileW on
// "\\.\COMn" for synchronous reads and writes, set with a DCB and
// COMMTIMEOUTS, read and written through ReadFile and WriteFile.

namespace zorvel {
namespace {

constexpr const char* kTraceCategory = "reader";

class WindowsSerialLink final : public SerialLink {
 public:
  WindowsSerialLink(HANDLE port, std::string device, TraceSink& trace)
      : port_(port), device_(std::move(device)), trace_(trace) {}
  ~WindowsSerialLink() override { Close(); }

  void SaveOwnSettings() override {
    saved_line_ = DCB{};
    saved_line_.DCBlength = sizeof(DCB);
    has_saved_line_ = ::GetCommState(port_, &saved_line_) != 0;
    saved_timeouts_ = COMMTIMEOUTS{};
    has_saved_timeouts_ = ::GetCommTimeouts(port_, &saved_timeouts_) != 0;
  }

  void RestoreOwnSettings() override {
    if (has_saved_line_) ::SetCommState(port_, &saved_line_);
    if (has_saved_timeouts_) ::SetCommTimeouts(port_, &saved_timeouts_);
  }

  // A zeroed DCB with only the line's members set: no flow control, DTR and
  // RTS held off unless the line asks for them, parity not checked.
  void ApplyLine(const LineSettings& line) override {
    DCB dcb{};
    dcb.DCBlength = sizeof(DCB);
    dcb.BaudRate = static_cast<DWORD>(line.baud);
    dcb.ByteSize = static_cast<BYTE>(line.data_bits);
    dcb.Parity = line.parity == Parity::kEven ? EVENPARITY : line.parity == Parity::kOdd ? ODDPARITY : NOPARITY;
    dcb.StopBits = line.stop_bits == 2 ? TWOSTOPBITS : ONESTOPBIT;
    dcb.fDtrControl = line.dtr ? DTR_CONTROL_ENABLE : DTR_CONTROL_DISABLE;
    dcb.fRtsControl = line.rts ? RTS_CONTROL_ENABLE : RTS_CONTROL_DISABLE;
    if (!::SetCommState(port_, &dcb)) Refused("SetCommState");
  }

  // Reads return at once with what has arrived, and wait up to the read
  // timeout only while nothing has: MAXDWORD, MAXDWORD and a constant.
  void SetTimeouts(const LinkTimeouts& timeouts) override {
    COMMTIMEOUTS t{};
    t.ReadIntervalTimeout = MAXDWORD;
    t.ReadTotalTimeoutMultiplier = MAXDWORD;
    t.ReadTotalTimeoutConstant = static_cast<DWORD>(timeouts.read.count());
    t.WriteTotalTimeoutMultiplier = 0;
    t.WriteTotalTimeoutConstant = static_cast<DWORD>(timeouts.write.count());
    if (!::SetCommTimeouts(port_, &t)) Refused("SetCommTimeouts");
  }

  void Purge() override { ::PurgeComm(port_, PURGE_TXABORT | PURGE_RXABORT); }

  std::size_t Read(std::span<std::uint8_t> buffer) override {
    if (port_ == INVALID_HANDLE_VALUE || buffer.empty()) return 0;
    DWORD got = 0;
    const DWORD size = buffer.size() > MAXDWORD ? MAXDWORD : static_cast<DWORD>(buffer.size());
    if (!::ReadFile(port_, buffer.data(), size, &got, nullptr)) {
      Refused("ReadFile");
      return 0;
    }
    return got;
  }

  bool WriteByte(std::uint8_t byte) override {
    if (port_ == INVALID_HANDLE_VALUE) return false;
    DWORD sent = 0;
    if (!::WriteFile(port_, &byte, 1, &sent, nullptr)) {
      Refused("WriteFile");
      return false;
    }
    return sent == 1;
  }

  void Close() override {
    if (port_ != INVALID_HANDLE_VALUE) ::CloseHandle(port_);
    port_ = INVALID_HANDLE_VALUE;
  }

 private:
  void Refused(const char* call) {
    const DWORD error = ::GetLastError();
    Trace(trace_, kTraceCategory, device_ + ": " + call + " не выполнен, код ошибки Windows " + std::to_string(error));
  }

  HANDLE port_;
  std::string device_;
  TraceSink& trace_;
  DCB saved_line_{};
  COMMTIMEOUTS saved_timeouts_{};
  bool has_saved_line_ = false;
  bool has_saved_timeouts_ = false;
};

// "COM5" and "\\.\COM5" name the same port; the first form is what a user
// types and what the system lists.
std::string DeviceName(const std::string& port) {
  if (port.rfind("\\\\.\\", 0) == 0) return port;
  return "\\\\.\\" + port;
}

class WindowsPortOpener final : public SerialPortOpener {
 public:
  explicit WindowsPortOpener(TraceSink& trace) : trace_(trace) {}

  OpenedLink Open(const std::string& port) override {
    OpenedLink opened;
    const std::wstring name = PathFromUtf8(DeviceName(port)).wstring();
    HANDLE handle = ::CreateFileW(name.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    if (handle != INVALID_HANDLE_VALUE) {
      opened.link = std::make_unique<WindowsSerialLink>(handle, port, trace_);
      return opened;
    }
    switch (const DWORD error = ::GetLastError()) {
      case ERROR_FILE_NOT_FOUND:
      case ERROR_PATH_NOT_FOUND:
        opened.failure = OpenFailure::kAbsent;
        opened.message = "Порт " + port + " не найден";
        break;
      // A serial port is opened by one program at a time; Windows answers a
      // second one with "access denied".
      case ERROR_ACCESS_DENIED:
      case ERROR_SHARING_VIOLATION:
        opened.failure = OpenFailure::kBusy;
        opened.message = "Порт " + port + " занят другой программой";
        break;
      default:
        opened.failure = OpenFailure::kOther;
        opened.message = "Не удалось открыть порт " + port + ": код ошибки Windows " + std::to_string(error);
        break;
    }
    return opened;
  }

 private:
  TraceSink& trace_;
};

}  // namespace

std::unique_ptr<SerialPortOpener> SystemPortOpener(TraceSink* trace) {
  return std::make_unique<WindowsPortOpener>(trace != nullptr ? *trace : ProcessTrace());
}

}  // namespace zorvel
