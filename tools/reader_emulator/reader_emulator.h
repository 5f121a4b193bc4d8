#pragma once
// A ПКД-8 reader on a pseudo-terminal, for tests and demonstrations: the
// program under test opens DevicePath() like a serial port. The emulator
// answers the presence probe, streams an image on request and can misbehave
// in the ways a real line does.
#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/result.h"

namespace zorvel {

struct EmulatorSettings {
  std::vector<std::uint8_t> image;  // what a request is answered with (normally a 270336-byte image)
  // Reply to the probe byte; nullopt makes a dead device that answers nothing.
  std::optional<std::uint8_t> reply = 0xA0;
  std::size_t stale_bytes = 0;  // sent once, before anything is asked
  // Bytes sent for a request; past the image they are 0x00. Default: the image.
  std::optional<std::size_t> transfer_length;
  bool corrupt_checksum = false;  // one byte of the checksummed range altered in transit
  std::size_t pause_at = std::numeric_limits<std::size_t>::max();
  std::chrono::milliseconds pause{600};
  std::size_t hang_up_at = std::numeric_limits<std::size_t>::max();  // the line goes dead before this byte
  bool pace = false;  // sent at a line rate, not as fast as the client reads
  // The rate when paced; the real line's by default: 12 bits a byte at 115200 baud.
  double paced_bytes_per_second = 115200.0 / 12.0;
};

class ReaderEmulator {
 public:
  static Result<std::unique_ptr<ReaderEmulator>> Create(EmulatorSettings settings);
  ~ReaderEmulator();
  ReaderEmulator(const ReaderEmulator&) = delete;
  ReaderEmulator& operator=(const ReaderEmulator&) = delete;

  // The device to open, "/dev/pts/N".
  const std::string& DevicePath() const { return device_; }

  // Serves requests until `stop` is set or the line was hung up.
  void Serve(const std::atomic<bool>& stop);

  // Progress seen from outside, for tests.
  int ProbesSeen() const { return probes_.load(); }
  int RequestsSeen() const { return requests_.load(); }
  std::size_t BytesStreamed() const { return streamed_.load(); }

 private:
  explicit ReaderEmulator(EmulatorSettings settings) : settings_(std::move(settings)) {}
  bool WriteAll(const std::uint8_t* data, std::size_t size, const std::atomic<bool>& stop);
  void Stream(const std::atomic<bool>& stop);
  void HangUp();

  EmulatorSettings settings_;
  int master_ = -1;
  int slave_ = -1;  // held open so the line stays up between the client's opens
  std::string device_;
  std::atomic<int> probes_{0};
  std::atomic<int> requests_{0};
  std::atomic<std::size_t> streamed_{0};
};

// The first 270336 bytes of a dump file; an error for a file that is shorter.
Result<std::vector<std::uint8_t>> LoadEmulatorImage(const std::filesystem::path& dump);

}  // namespace zorvel
