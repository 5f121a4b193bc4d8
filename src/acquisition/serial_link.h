#pragma once
// The serial port as the reader protocol needs it, and nothing more: a line
// setting, a first-byte timeout, single-byte writes and reads that return what
// has arrived. Small on purpose: termios (serial_link_posix.cpp) and Win32
// (CreateFileW, DCB, COMMTIMEOUTS, ReadFile/WriteFile in
// serial_link_windows.cpp) fit under it without touching the protocol.
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>

namespace zorvel {

enum class Parity { kNone, kEven, kOdd };

// Flow control is always off: the reader has no handshake lines.
struct LineSettings {
  int baud = 115200;
  int data_bits = 8;
  Parity parity = Parity::kEven;
  int stop_bits = 2;
  bool dtr = false;  // modem-control outputs, held off for the reader
  bool rts = false;
};

struct LinkTimeouts {
  // A read that gets no byte for this long returns empty-handed. Once a byte
  // has arrived the read returns at once with what is there.
  std::chrono::milliseconds read{100};
  // A one-byte write that cannot leave within this time is dropped.
  std::chrono::milliseconds write{100};
};

class SerialLink {
 public:
  virtual ~SerialLink() = default;

  // Remembers the port's own line settings and timeouts ...
  virtual void SaveOwnSettings() = 0;
  // ... and puts them back; the port is left as its owner had it.
  virtual void RestoreOwnSettings() = 0;

  // Failures here are not reported: a port that ignores them shows up as one
  // that does not answer.
  virtual void ApplyLine(const LineSettings& line) = 0;
  virtual void SetTimeouts(const LinkTimeouts& timeouts) = 0;

  // Abandons transfers in progress. Data already queued by the driver stays.
  virtual void Purge() = 0;

  // Up to buffer.size() bytes. 0 means the read timed out or the line is gone
  // (device unplugged, hang-up); either way no byte will come from this call.
  virtual std::size_t Read(std::span<std::uint8_t> buffer) = 0;
  virtual bool WriteByte(std::uint8_t byte) = 0;

  virtual void Close() = 0;
};

enum class OpenFailure {
  kNone,
  kAbsent,    // no such device
  kBusy,      // in use by another program
  kNoAccess,  // exists, but this user may not open it
  kOther,
};

struct OpenedLink {
  std::unique_ptr<SerialLink> link;  // null when the port could not be opened
  OpenFailure failure = OpenFailure::kNone;
  std::string message;  // Russian, names the device; for kNoAccess it says what access is missing
};

class SerialPortOpener {
 public:
  virtual ~SerialPortOpener() = default;
  virtual OpenedLink Open(const std::string& device) = 0;
};

class TraceSink;

// The system's serial ports: termios devices on Linux ("/dev/ttyUSB0"), COM
// ports on Windows ("COM5"). What the system refuses and the link otherwise
// passes over goes to `trace`, the process's trace when it is null.
std::unique_ptr<SerialPortOpener> SystemPortOpener(TraceSink* trace);

}  // namespace zorvel
